/*
 * Opens a named path for reading only when it is a regular file, and gives a reason the user can
 * be shown otherwise. On Unix the file is first opened with a non-blocking descriptor, fstat then
 * checks that very object, and the descriptor is handed to QFile. Elsewhere QFileInfo checks the
 * name before QFile opens it. On Unix, errors from open and stat both go through OpenError, so
 * both entry points report them alike.
 */
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString NotRegular(const QString& path, const QString& kind) {
    return QStringLiteral("“%1”是%2，不是普通文件，不能读取").arg(Shown(path), kind);
}

QString Missing(const QString& path) {
    return QStringLiteral("文件不存在：%1").arg(Shown(path));
}

#ifdef Q_OS_UNIX

QString KindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("文件夹");
    if (S_ISFIFO(mode))
        return QStringLiteral("命名管道");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("设备");
    if (S_ISSOCK(mode))
        return QStringLiteral("套接字");
    return QStringLiteral("特殊文件");
}

QString OpenError(const QString& path, int error) {
    switch (error) {
    case ENOENT:
    // ENOTDIR, a path component that is not a folder, is reported as a missing file, like ENOENT.
    case ENOTDIR:
        return Missing(path);
    case EACCES:
    case EPERM:
        return QStringLiteral("没有读取权限：%1").arg(Shown(path));
    default:
        return QStringLiteral("无法打开文件：%1（%2）")
            .arg(Shown(path), QString::fromLocal8Bit(std::strerror(error)));
    }
}

#endif

} // namespace

#ifdef Q_OS_UNIX

QString OpenRegularFile(QFile& file, const QString& path) {
    // Non-blocking: opening a pipe for reading would otherwise wait for a writer.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return OpenError(path, errno);
    struct stat status {};
    // fstat on the descriptor inspects what was opened, so a name swapped after the open cannot
    // slip through.
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return OpenError(path, error);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return NotRegular(path, KindOf(status.st_mode));
    }
    // Blocking mode is restored for the reads that follow; if F_GETFL fails, the descriptor stays
    // non-blocking.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file.setFileName(path);
    // With AutoCloseHandle the QFile owns the descriptor once it is open; on failure the
    // descriptor is closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QStringLiteral("无法打开文件：%1（%2）").arg(Shown(path), file.errorString());
    }
    return QString();
}

QString RegularFileProblem(const QString& path) {
    struct stat status {};
    // stat follows symbolic links, so a link to a plain file reports no problem.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return OpenError(path, errno);
    return S_ISREG(status.st_mode) ? QString() : NotRegular(path, KindOf(status.st_mode));
}

#else

QString RegularFileProblem(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return Missing(path);
    if (info.isDir())
        return NotRegular(path, QStringLiteral("文件夹"));
    if (!info.isFile())
        return NotRegular(path, QStringLiteral("特殊文件"));
    return QString();
}

QString OpenRegularFile(QFile& file, const QString& path) {
    if (const QString problem = RegularFileProblem(path); !problem.isEmpty())
        return problem;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("无法打开文件：%1（%2）").arg(Shown(path), file.errorString());
    return QString();
}

#endif
