#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

// Guards against a second running copy of the program for the same user. The
// first copy holds a lock file and listens on a local socket; a later copy finds
// the lock taken, asks the first copy through the socket to raise its window and
// then ends. A lock left by a crashed copy is taken over.
class TSingleInstance : public QObject {
    Q_OBJECT

public:
    // The program's own guard, in the user's runtime folder.
    explicit TSingleInstance(QObject* parent = nullptr);
    // A guard named `key` whose lock file and socket live in `folder`.
    TSingleInstance(const QString& key, const QString& folder, QObject* parent = nullptr);
    ~TSingleInstance() override;

    // True when this is the first copy: it now holds the lock and listens. False
    // when another copy holds the lock (AlreadyRunning(); that copy has been asked
    // to raise its window) or when the lock file cannot be created (ErrorString()).
    bool TryStart();

    bool AlreadyRunning() const { return m_alreadyRunning; }
    QString ErrorString() const { return m_errorString; }

    // The name of the local socket the first copy listens on.
    QString ServerName() const { return m_serverName; }

signals:
    // A later copy asked this one to show itself.
    void activationRequested();

private:
    void Listen();
    bool PingFirstInstance() const;
    void OnNewConnection();

    QString m_serverName;
    QLockFile m_lock;
    // Declared after the lock: the socket closes before the lock is given up.
    std::unique_ptr<QLocalServer> m_server;
    bool m_alreadyRunning = false;
    QString m_errorString;
};
