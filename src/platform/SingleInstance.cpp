#include "platform/SingleInstance.h"

#include "platform/FileWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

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

} // namespace

TSingleInstance::TSingleInstance()
    : TSingleInstance(QStringLiteral("Yingxia"), DefaultFolder()) {}

TSingleInstance::TSingleInstance(const QString& key, const QString& folder)
    : m_lock(QDir(folder).absoluteFilePath(key + QStringLiteral(".lock")))
    , m_lockPath(QDir(folder).absoluteFilePath(key + QStringLiteral(".lock"))) {
    // The lock is held for the whole run: only a dead owner makes it stale.
    m_lock.setStaleLockTime(0);
}

bool TSingleInstance::TryStart() {
    if (m_lock.isLocked())
        return true;
    m_alreadyRunning = false;
    m_errorString.clear();
    if (m_lock.tryLock(0))
        return true;
    if (m_lock.error() == QLockFile::LockFailedError) {
        m_alreadyRunning = true;
        return false;
    }
    m_errorString = m_lock.error() == QLockFile::PermissionError
                        ? QStringLiteral("No permission to create the lock file")
                        : QStringLiteral("The lock file cannot be created");
    return false;
}

TSingleInstance::~TSingleInstance() {
    if (m_announcedClosing)
        QFile::remove(closingMarkPath());
}

QString TSingleInstance::closingMarkPath() const {
    return m_lockPath + QStringLiteral(".closing");
}

void TSingleInstance::AnnounceClosing() {
    if (!m_lock.isLocked())
        return;
    // The mark names this process, so a mark left by a copy that died does not
    // speak for whoever holds the lock later.
    m_announcedClosing =
        WriteWholeFile(closingMarkPath(), QByteArray::number(QCoreApplication::applicationPid()))
            .ok();
}

bool TSingleInstance::OwnerIsClosing() {
    qint64 owner = 0;
    QString host;
    QString application;
    if (!m_lock.getLockInfo(&owner, &host, &application))
        return false;
    QFile mark(closingMarkPath());
    if (!mark.open(QIODevice::ReadOnly))
        return false;
    return mark.read(32).trimmed().toLongLong() == owner;
}
