#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

const QByteArray ActivateMessage = "activate\n";
constexpr int PingTimeoutMs = 2000;

// A folder only this user can write: the lock must not be taken by someone else.
QString DefaultFolder() {
#ifdef Q_OS_WIN
    const auto location = QStandardPaths::TempLocation;
#else
    const auto location = QStandardPaths::RuntimeLocation;
#endif
    const QString folder = QStandardPaths::writableLocation(location);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

QString MakeServerName(const QString& key, const QString& folder) {
#ifdef Q_OS_WIN
    // Pipe names are machine-wide: the per-user folder makes them per-user.
    const QByteArray hash =
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Md5).toHex().left(12);
    return key + u'-' + QString::fromLatin1(hash);
#else
    return QDir(folder).absoluteFilePath(key + QStringLiteral(".socket"));
#endif
}

} // namespace

TSingleInstance::TSingleInstance(QObject* parent)
    : TSingleInstance(QStringLiteral("Yingxia"), DefaultFolder(), parent) {}

TSingleInstance::TSingleInstance(const QString& key, const QString& folder, QObject* parent)
    : QObject(parent)
    , m_serverName(MakeServerName(key, folder))
    , m_lock(QDir(folder).absoluteFilePath(key + QStringLiteral(".lock"))) {
    // The lock is held for the whole run: only a dead owner makes it stale.
    m_lock.setStaleLockTime(0);
}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::TryStart() {
    if (m_lock.isLocked())
        return true;
    m_alreadyRunning = false;
    m_errorString.clear();
    if (m_lock.tryLock(0)) {
        Listen();
        return true;
    }
    if (m_lock.error() == QLockFile::LockFailedError) {
        m_alreadyRunning = true;
        PingFirstInstance();
        return false;
    }
    m_errorString = m_lock.error() == QLockFile::PermissionError
                        ? QStringLiteral("No permission to create the lock file")
                        : QStringLiteral("The lock file cannot be created");
    return false;
}

void TSingleInstance::Listen() {
    // A socket file left by a crashed copy would make listen() fail; we hold the
    // lock, so nobody else is using the name.
    QLocalServer::removeServer(m_serverName);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, &TSingleInstance::OnNewConnection);
    // Failing to listen leaves this copy running; it only cannot be raised.
    m_server->listen(m_serverName);
}

bool TSingleInstance::PingFirstInstance() const {
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(PingTimeoutMs))
        return false;
    socket.write(ActivateMessage);
    const bool written = socket.waitForBytesWritten(PingTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(PingTimeoutMs);
    return written;
}

void TSingleInstance::OnNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(m_server.get());
        auto readMessage = [this, socket] {
            if (!socket->canReadLine())
                return;
            if (socket->readLine() == ActivateMessage)
                emit activationRequested();
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, readMessage);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        readMessage();
    }
}
