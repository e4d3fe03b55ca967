#include "platform/Shell.h"

#include "platform/FileWriter.h"
#include "platform/PathUtils.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// QDesktopServices reaches the desktop through the GUI application's platform
// plugin; without one there is nothing to ask.
bool OpenWithDesktop(const QUrl& url) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || !url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

QString SlashPath(const QString& path) {
    return QDir::cleanPath(ToSlashSeparators(path));
}

// Through the file writer: a file of the same name is replaced only by a
// complete, checked copy, and a pipe or device among the sources is refused
// instead of blocking the copy.
bool CopyFileOverwriting(const QString& from, const QString& to) {
    const TFileWriteResult copied = CopyWholeFile(from, to);
    if (!copied)
        qWarning().noquote() << copied.error();
    return copied.ok();
}

bool CopyTree(const QString& from, const QString& to) {
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    const QFileInfoList entries =
        source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    bool ok = true;
    for (const QFileInfo& entry : entries) {
        const QString target = to + u'/' + entry.fileName();
        if (entry.isDir() && !entry.isSymLink())
            ok = CopyTree(entry.absoluteFilePath(), target) && ok;
        else
            ok = CopyFileOverwriting(entry.absoluteFilePath(), target) && ok;
    }
    return ok;
}

// True when `inner` is `outer` or lies below it: copying a folder into itself
// would never end.
bool IsSameOrBelow(const QString& inner, const QString& outer) {
    return inner == outer || inner.startsWith(outer + u'/');
}

} // namespace

bool OpenUrl(const QString& url) {
    return OpenWithDesktop(QUrl(url.trimmed(), QUrl::TolerantMode));
}

QString OpenUrlProblem(const QString& url) {
    return OpenUrl(url) ? QString() : QStringLiteral("无法打开网页浏览器：") + url;
}

bool OpenFolder(const QString& folder) {
    return QFileInfo(SlashPath(folder)).isDir() &&
           OpenWithDesktop(QUrl::fromLocalFile(SlashPath(folder)));
}

bool OpenDocument(const QString& path) {
    return QFileInfo::exists(SlashPath(path)) &&
           OpenWithDesktop(QUrl::fromLocalFile(SlashPath(path)));
}

bool RunProgram(const QString& path) {
    const QFileInfo info(SlashPath(path));
    if (info.isFile() && info.isExecutable())
        return StartProgram(info.absoluteFilePath(), {});
    return OpenDocument(path);
}

bool StartProgram(const QString& program, const QStringList& arguments,
                  const QString& workingFolder) {
    const QString slashProgram = SlashPath(program);
    const QString folder =
        workingFolder.isEmpty() ? QFileInfo(slashProgram).absolutePath() : SlashPath(workingFolder);
    return QProcess::startDetached(slashProgram, arguments, folder);
}

bool MoveToTrash(const QString& path) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Qt sets up the home trash only inside an existing data folder; without one
    // it moves the file into "files" and "info" folders of the working directory
    // and reports success.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
#endif
    return QFile::moveToTrash(SlashPath(path));
}

bool DeleteFolderTree(const QString& folder) {
    QDir dir(SlashPath(folder));
    return dir.exists() && dir.removeRecursively();
}

bool CopyIntoFolder(const QString& source, const QString& targetFolder) {
    const QFileInfo from(SlashPath(source));
    const QString toFolder = SlashPath(targetFolder);
    if (!from.exists() || !QDir().mkpath(toFolder))
        return false;
    const QString target = toFolder + u'/' + from.fileName();
    if (!from.isDir())
        return CopyFileOverwriting(from.absoluteFilePath(), target);
    if (IsSameOrBelow(QDir(toFolder).absolutePath(), from.absoluteFilePath()))
        return false;
    return CopyTree(from.absoluteFilePath(), target);
}

bool MoveIntoFolder(const QString& source, const QString& targetFolder) {
    const QFileInfo from(SlashPath(source));
    const QString toFolder = SlashPath(targetFolder);
    if (!from.exists() || !QDir().mkpath(toFolder))
        return false;
    if (from.isDir() && IsSameOrBelow(QDir(toFolder).absolutePath(), from.absoluteFilePath()))
        return false;
    const QString target = toFolder + u'/' + from.fileName();
    // Same volume and nothing in the way: a rename.
    if (!QFileInfo::exists(target) && QDir().rename(from.absoluteFilePath(), target))
        return true;
    if (!CopyIntoFolder(from.absoluteFilePath(), toFolder))
        return false;
    return from.isDir() ? QDir(from.absoluteFilePath()).removeRecursively()
                        : QFile::remove(from.absoluteFilePath());
}

bool CopyFolderFiles(const QString& from, const QString& to) {
    const QDir source(SlashPath(from));
    const QString toFolder = SlashPath(to);
    if (!source.exists() || !QDir().mkpath(toFolder))
        return false;
    bool ok = true;
    const QFileInfoList files = source.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files)
        ok = CopyFileOverwriting(file.absoluteFilePath(), toFolder + u'/' + file.fileName()) && ok;
    return ok;
}
