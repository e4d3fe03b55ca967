/*
 * Both public functions follow the same chain: resolve the target, check it with TargetProblem,
 * create a TTempFile beside it, fill it, flush and sync it, then rename it over the target. Each
 * step returns an empty text on success or a reason, and the first reason stops the chain. Failed
 * then turns that reason into the user message. Whatever happens, the TTempFile destructor deletes
 * the temporary file unless the rename succeeded. CopyWholeFile adds a size check and the caller's
 * check between the sync and the rename.
 */
#include "platform/FileWriter.h"

#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <optional>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// The copy buffer is allocated once per copy at this size, so memory use stays the same for a film
// copy of any size.
constexpr qint64 CopyChunkSize = 1024 * 1024;

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The path is shown with native separators, so on Windows the user sees backslashes.
TFileWriteResult Failed(const QString& target, const QString& reason) {
    return TFileWriteResult::Failed(
        QStringLiteral("无法写入文件“%1”：%2").arg(Shown(target), reason));
}

// On Windows the wide string keeps non-ASCII names intact; elsewhere QFile::encodeName gives the
// local 8-bit bytes the file system expects.
std::filesystem::path NativePath(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// Where the bytes go: the file itself or, for a symbolic link, the file it
// points at, so that the link survives the rename.
QString ResolvedTarget(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    const QString canonical = info.canonicalFilePath();
    // A dangling link has no canonical path, so the path the link names is used and the new file
    // is created there.
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

// Gives an empty text when the target can be written.
QString TargetProblem(const QString& target) {
    const QFileInfo info(target);
    if (info.isDir())
        return QStringLiteral("同名的文件夹已经存在");
    if (info.exists() && !info.isFile())
        return QStringLiteral("它不是普通文件（可能是管道或设备）");
    // The folder is only checked, never created.
    if (!QFileInfo(info.absolutePath()).isDir())
        return QStringLiteral("文件夹“%1”不存在").arg(Shown(info.absolutePath()));
    return QString();
}

// Flushes the operating system's buffers, so the rename never comes before the data has reached
// the disk.
bool SyncToDisk(QFile& file) {
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// The temporary file beside the target: a hidden name of its own in the same
// folder (so the rename stays on one volume), removed unless it became the
// target.
class TTempFile {
public:
    explicit TTempFile(QString target)
        : m_target(std::move(target)) {}
    ~TTempFile() {
        m_file.close();
        if (!m_renamed && !m_file.fileName().isEmpty())
            QFile::remove(m_file.fileName());
    }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;

    QString create() {
        const QFileInfo target(m_target);
        const QString stem = target.fileName().left(32);
        // It retries only when the open failed because a file of that name already exists. Any
        // other error ends the loop at once.
        for (int attempt = 0; attempt < 20; ++attempt) {
            const QString name =
                QStringLiteral(".%1.%2.tmp")
                    .arg(stem)
                    .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
            m_file.setFileName(target.absoluteDir().filePath(name));
            if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                return QString();
            if (m_file.error() != QFileDevice::OpenError || !QFileInfo::exists(m_file.fileName()))
                break;
        }
        const QString reason = QStringLiteral("不能在文件夹“%1”中创建文件（%2）")
                                   .arg(Shown(target.absolutePath()), m_file.errorString());
        // Clears the name so the destructor does not delete a colliding file that belongs to
        // someone else.
        m_file.setFileName(QString());
        return reason;
    }

    QFile& file() { return m_file; }
    QString path() const { return m_file.fileName(); }

    QString write(const char* data, qint64 size) {
        if (m_file.write(data, size) != size)
            return QStringLiteral("写入失败（%1）").arg(m_file.errorString());
        return QString();
    }

    // Everything on the disk and the file closed.
    QString finish() {
        // flush moves Qt's buffer to the operating system and SyncToDisk moves it to the disk.
        // Close can still fail, so its error is checked as well.
        if (!m_file.flush() || !SyncToDisk(m_file))
            return QStringLiteral("写入磁盘失败（%1）").arg(m_file.errorString());
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            return QStringLiteral("写入磁盘失败（%1）").arg(m_file.errorString());
        return QString();
    }

    QString takeTargetName(std::optional<QFileDevice::Permissions> permissions) {
        // Permissions are set before the rename, so the target never appears with the temporary
        // file's default permissions.
        if (permissions && !QFile::setPermissions(path(), *permissions))
            return QStringLiteral("无法设置文件权限");
        std::error_code error;
        // Unlike QFile::rename, this replaces an existing target. The error_code overload reports
        // failure without throwing.
        std::filesystem::rename(NativePath(path()), NativePath(m_target), error);
        if (error)
            return QStringLiteral("新内容无法替换原文件（%1）")
                .arg(QString::fromLocal8Bit(error.message().c_str()));
        m_renamed = true;
        return QString();
    }

private:
    QString m_target;
    QFile m_file;
    bool m_renamed = false;
};

// A new target gives nullopt, so the temporary file keeps the permissions it was created with.
std::optional<QFileDevice::Permissions> ExistingPermissions(const QString& target) {
    const QFileInfo info(target);
    if (!info.exists())
        return std::nullopt;
    return info.permissions();
}

QString CopyContent(QFile& in, TTempFile& temp) {
    QByteArray buffer(CopyChunkSize, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(buffer.data(), buffer.size());
        // A negative count is a read error; zero means the end of the source.
        if (read < 0)
            return QStringLiteral("读取源文件失败（%1）").arg(in.errorString());
        if (read == 0)
            return QString();
        if (const QString error = temp.write(buffer.constData(), read); !error.isEmpty())
            return error;
    }
}

QString VerifyCopy(const QString& copy, qint64 sourceSize, const TCopyCheck& check) {
    // The size is read from the disk after finish, so a short write that went unreported is still
    // caught. The caller's check runs only when the sizes match.
    const qint64 copied = QFileInfo(copy).size();
    if (copied != sourceSize)
        return QStringLiteral("复制出的文件大小（%1 字节）与源文件（%2 字节）不符")
            .arg(copied)
            .arg(sourceSize);
    return check ? check(copy) : QString();
}

bool SameFile(const QString& a, const QString& b) {
    const QString canonical = QFileInfo(a).canonicalFilePath();
    // A missing file has an empty canonical path, so a target that does not yet exist never counts
    // as the source.
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

} // namespace

TFileWriteResult WriteWholeFile(const QString& path, const QByteArray& bytes) {
    const QString target = ResolvedTarget(path);
    if (const QString problem = TargetProblem(target); !problem.isEmpty())
        return Failed(target, problem);
    TTempFile temp(target);
    QString error = temp.create();
    if (error.isEmpty())
        error = temp.write(bytes.constData(), bytes.size());
    if (error.isEmpty())
        error = temp.finish();
    if (error.isEmpty())
        error = temp.takeTargetName(ExistingPermissions(target));
    return error.isEmpty() ? TFileWriteResult() : Failed(target, error);
}

TFileWriteResult CopyWholeFile(const QString& source, const QString& target,
                               const TCopyCheck& check) {
    QFile in;
    if (const QString problem = OpenRegularFile(in, source); !problem.isEmpty())
        return Failed(target, problem);
    const QString resolved = ResolvedTarget(target);
    // This runs before the temporary file exists, so copying a file onto itself, even through a
    // link, writes nothing.
    if (SameFile(source, resolved))
        return TFileWriteResult();
    if (const QString problem = TargetProblem(resolved); !problem.isEmpty())
        return Failed(resolved, problem);
    // The size is taken when the source is opened; the copy must match it exactly.
    const qint64 sourceSize = in.size();
    TTempFile temp(resolved);
    QString error = temp.create();
    if (error.isEmpty())
        error = CopyContent(in, temp);
    if (error.isEmpty())
        error = temp.finish();
    if (error.isEmpty())
        error = VerifyCopy(temp.path(), sourceSize, check);
    if (error.isEmpty())
        error = temp.takeTargetName(in.permissions());
    return error.isEmpty() ? TFileWriteResult() : Failed(resolved, error);
}
