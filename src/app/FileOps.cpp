/*
 * Hashes files, lists files below a folder and reads the IMDb number and text of a folder's NFO
 * file. Each incoming path goes through ToSlashSeparators before Qt opens it, and each returned
 * path goes through ToPlatformSeparators, so callers may use either separator. The two hash
 * functions open the file through OpenRegularFile and report problems through an optional error
 * string that is cleared on entry. The NFO helpers fail quietly and return an empty string.
 */
#include "app/FileOps.h"

#include "app/TextOps.h"
#include "platform/CodePage.h"
#include "platform/PathUtils.h"
#include "platform/RegularFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

constexpr qint64 FingerprintBlockSize = 4096;
// The four block offsets, 4, 8, 12 and 16 MiB, are the points MediaFingerprintMinimumSize counts
// on: the last block ends exactly at that size.
constexpr qint64 FingerprintOffsets[] = {4194304, 8388608, 12582912, 16777216};

void SetError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

QString ReadError(const QString& path, const QFile& file) {
    return QStringLiteral("读取文件失败：%1（%2）")
        .arg(QDir::toNativeSeparators(path), file.errorString());
}

bool ExtensionMatches(const QString& fileName, const QString& ext) {
    return FileExtension(fileName).compare(ext, Qt::CaseInsensitive) == 0;
}

// Entries come sorted by name, ignoring case, with folders and files mixed in one order. A folder
// is searched in full at the place where its name falls. Folders reached through a symbolic link
// are skipped, so a link loop cannot recurse forever.
void CollectFiles(const QString& folder, const QString& ext, QStringList& files) {
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            if (!entry.isSymLink())
                CollectFiles(entry.absoluteFilePath(), ext, files);
        } else if (entry.isFile() && (ext == u".*" || ExtensionMatches(entry.fileName(), ext))) {
            files.append(ToPlatformSeparators(entry.absoluteFilePath()));
        }
    }
}

} // namespace

QString MD5OfFile(const QString& path, QString* error) {
    // The error is cleared first, so after a successful call the caller's string is empty even if
    // it held an older message.
    SetError(error, QString());
    QFile file;
    if (const QString problem = OpenRegularFile(file, ToSlashSeparators(path));
        !problem.isEmpty()) {
        SetError(error, problem);
        return QString();
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    // addData reads the file to its end in pieces. A read error during that stream makes the whole
    // result empty and not a hash of part of the file.
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError) {
        SetError(error, ReadError(path, file));
        return QString();
    }
    return QString::fromLatin1(hash.result().toHex().toUpper());
}

QString MediaFingerprint(const QString& path, QString* error) {
    SetError(error, QString());
    QFile file;
    if (const QString problem = OpenRegularFile(file, ToSlashSeparators(path));
        !problem.isEmpty()) {
        SetError(error, problem);
        return QString();
    }
    // A file that is too short is not a failure: the result is empty while *error stays cleared,
    // which tells callers "no fingerprint" apart from "could not read".
    if (file.size() < MediaFingerprintMinimumSize)
        return QString();
    QByteArray blocks;
    blocks.reserve(FingerprintBlockSize * 4);
    for (const qint64 offset : FingerprintOffsets) {
        // A failed seek or a read shorter than 4096 bytes counts as a read error, so the digest is
        // always taken over exactly 16384 bytes.
        const QByteArray block = file.seek(offset) ? file.read(FingerprintBlockSize) : QByteArray();
        if (block.size() != FingerprintBlockSize) {
            SetError(error, ReadError(path, file));
            return QString();
        }
        blocks += block;
    }
    // The MD5 is taken over the upper-case hexadecimal text of the blocks (32768 ASCII characters)
    // and not over the raw bytes. That text form is what the fingerprint is defined on.
    const QByteArray digest =
        QCryptographicHash::hash(blocks.toHex().toUpper(), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex().toUpper());
}

QStringList ListFilesRecursive(const QString& folder, const QString& ext) {
    QStringList files;
    const QString slashFolder = ToSlashSeparators(folder);
    if (!QFileInfo(slashFolder).isDir())
        return files;
    // A bare "jpg" becomes ".jpg", while ".jpg" and ".*" are kept as given.
    const QString wanted = ext.isEmpty() || ext.startsWith(u'.') ? ext : u'.' + ext;
    CollectFiles(slashFolder, wanted, files);
    return files;
}

QString FindNfoFile(const QString& folder) {
    const QDir dir(ToSlashSeparators(folder));
    const QFileInfoList nfoFiles = dir.entryInfoList(
        {QStringLiteral("*.nfo")}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    // Several NFO files give the last one in case-insensitive name order.
    return nfoFiles.isEmpty() ? QString()
                              : ToPlatformSeparators(nfoFiles.last().absoluteFilePath());
}

QString ReadIMDbIDFromNfo(const QString& folder, const QString& imdbHost) {
    const QString nfoPath = FindNfoFile(folder);
    if (nfoPath.isEmpty())
        return QString();
    QFile file(ToSlashSeparators(nfoPath));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // The address is ASCII whatever code page the rest of the file is in.
    const QString text = QString::fromLatin1(file.readAll());
    // Latin-1 maps each byte to one character, so a match is found however the rest of the file is
    // encoded. The host is matched without regard to case.
    const QString marker = imdbHost + QStringLiteral("/title/tt");
    const qsizetype at = text.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    // The seven characters after the marker must all be digits. For "…/title/tt0123456/" the
    // result is "0123456", while a six-digit number followed by "/" is refused.
    const QString id = text.mid(at + marker.size(), 7).trimmed();
    return IsAllDigits(id) ? id : QString();
}

QString DecodeNfoText(const QByteArray& bytes) {
    if (const auto encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding);
        return decoder(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8(bytes);
    // With no byte-order mark, the bytes are decoded as UTF-8 first. Any invalid sequence makes
    // the whole file be read again with code page 54936 (GB18030) instead.
    return utf8.hasError() ? CodePageToWide(bytes, 54936) : text;
}

QString ReadNfoText(const QString& nfoFile) {
    QFile file(ToSlashSeparators(nfoFile));
    return file.open(QIODevice::ReadOnly) ? DecodeNfoText(file.readAll()) : QString();
}
