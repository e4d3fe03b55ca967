#pragma once

#include <QObject>
#include <QtGlobal>

#include <functional>
#include <memory>

class QThread;
class TDatabase;

// Runs a long read of the catalogue on a thread with an attachment of its
// own, so the window's attachment and the window stay free meanwhile. `done`
// is called on the thread that started the read, with false when the read
// failed (the failure is logged: whoever waits reads the data itself). The
// destructor waits for the thread.
class TBackgroundReader : public QObject {
public:
    explicit TBackgroundReader(TDatabase& database, QObject* parent = nullptr);
    ~TBackgroundReader() override;

    // Starts `read` (on the thread) unless a read was started before.
    void start(std::function<void(TDatabase&)> read, std::function<void(bool ok)> done);
    bool wasStarted() const { return m_thread != nullptr; }
    // False once the catalogue was written after the read began.
    bool isCurrent() const;
    quint64 stamp() const { return m_stamp; }

private:
    TDatabase& m_database;
    quint64 m_stamp = 0;
    std::unique_ptr<QThread> m_thread;
};
