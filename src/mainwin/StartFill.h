#pragma once

#include "db/ConnectParams.h"
#include "mainwin/ClassNode.h"

#include <QObject>
#include <QString>

#include <memory>

// What the main window shows once its first page is on screen: the films'
// totals and the classification trees. Read on an attachment of its own, so
// a thread can read them while the window answers the user.
struct TStartFill {
    TClassNode standardTree;
    TClassNode customTree;
    int films = 0;    // rows of the list of all films
    QString capacity; // all films' capacity, as the status bar shows it
};

// Errors are thrown (TDbError); the window then reads what it needs itself.
TStartFill ReadStartFill(const QString& path, const TConnectParams& params);

class QThread;
class TDatabase;

// Reads the start fill of a catalogue on a thread of its own; done() comes
// in the thread that started it. The destructor waits for the thread.
class TStartFillReader : public QObject {
    Q_OBJECT

public:
    explicit TStartFillReader(TDatabase& database, QObject* parent = nullptr);
    ~TStartFillReader() override;

    void start();
    // Null when reading failed (the failure is in the log).
    const TStartFill* fill() const { return m_fill.get(); }
    // False once the catalogue was written after reading began.
    bool isCurrent() const;
    quint64 stamp() const { return m_stamp; }

signals:
    void done();

private:
    TDatabase& m_database;
    quint64 m_stamp = 0;
    std::unique_ptr<TStartFill> m_fill;
    std::unique_ptr<QThread> m_thread;
};
