/*
 * Reads a folder once into a listing sorted by name and answers the scan's questions from that
 * listing: is it a disc container, does it hold a film, and which disc kind does it store. Each
 * question also has a path overload that lists the folder again, so a caller with several
 * questions should list once and pass the listing. The stream and size helpers instead go through
 * the whole tree with ListFilesRecursive and ask QFileInfo for each file's size.
 */
#include "acquire/FilmFolders.h"

#include "app/FileOps.h"
#include "app/TextOps.h"
#include "platform/PathUtils.h"

#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The path goes in with forward slashes and as UTF-16, so std::filesystem converts non-ASCII names
// itself rather than through a narrow code page.
fs::path ToFsPath(const QString& path) {
    return fs::path(ToSlashSeparators(path).toStdU16String());
}

// On Windows the native name is wide and is read as such; elsewhere the native bytes are taken as
// UTF-8.
QString FromFsName(const fs::path& path) {
#ifdef Q_OS_WIN
    return QString::fromStdWString(path.native());
#else
    return QString::fromUtf8(path.native().data(), qsizetype(path.native().size()));
#endif
}

// A leading dot hides an entry on every platform. Only on Windows is the hidden attribute also
// asked for, which needs the folder to build the full path.
bool IsHiddenEntry(const QString& folder, const QString& name) {
    if (name.startsWith(u'.'))
        return true;
#ifdef Q_OS_WIN
    return QFileInfo(JoinPath(folder, name)).isHidden();
#else
    Q_UNUSED(folder);
    return false;
#endif
}

// Folders with a dot name are skipped before the names are compared, and names are compared whole
// and case-insensitively.
bool SubfolderNamed(const TFolderListing& listing, const QStringList& names) {
    return std::any_of(listing.entries.cbegin(), listing.entries.cend(), [&](const auto& e) {
        return e.isFolder && !e.name.startsWith(u'.') &&
               names.contains(e.name, Qt::CaseInsensitive);
    });
}

bool HasExtension(const QString& path, const QStringList& extensions) {
    return extensions.contains(FileExtension(path), Qt::CaseInsensitive);
}

} // namespace

TFolderListing ListFolder(const QString& folder) {
    TFolderListing listing;
    std::error_code ec;
    // The error_code overload makes a missing or unreadable folder return a listing with readable
    // false and the message, instead of throwing.
    fs::directory_iterator it(ToFsPath(folder), fs::directory_options::none, ec);
    if (ec) {
        listing.error = QString::fromLocal8Bit(ec.message());
        return listing;
    }
    // readable stays true even if a later step fails: the entries read so far are kept, and error
    // is set beside them.
    listing.readable = true;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        const fs::directory_entry& entry = *it;
        TFolderEntry e;
        e.name = FromFsName(entry.path().filename());
        // When an entry's type cannot be read, both tests return false, so the entry is kept as a
        // plain file.
        std::error_code typeError;
        e.isSymLink = entry.is_symlink(typeError);
        e.isFolder = entry.is_directory(typeError); // follows a link
        e.isHidden = IsHiddenEntry(folder, e.name);
        listing.entries.append(e);
    }
    if (ec)
        listing.error = QString::fromLocal8Bit(ec.message());
    // directory_iterator gives no order, so the entries are sorted here. Because the sort ignores
    // case, "a" comes before "B" on every platform.
    std::sort(listing.entries.begin(), listing.entries.end(), [](const auto& a, const auto& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return listing;
}

bool IsDiscContainer(const TFolderListing& listing) {
    static const QStringList names = {QStringLiteral("bdmv"), QStringLiteral("VIDEO_TS"),
                                      QStringLiteral("AUDIO_TS"), QStringLiteral("sample"),
                                      QStringLiteral("!sample")};
    return SubfolderNamed(listing, names);
}

bool IsDiscContainer(const QString& folder) {
    return IsDiscContainer(ListFolder(folder));
}

// Unlike IsDiscContainer, only BDMV and VIDEO_TS count as disc folders here. Otherwise any entry
// that is not a folder and whose name IsVideoFile accepts makes the folder a film.
bool HoldsFilm(const TFolderListing& listing) {
    static const QStringList discs = {QStringLiteral("BDMV"), QStringLiteral("Video_ts")};
    if (SubfolderNamed(listing, discs))
        return true;
    return std::any_of(listing.entries.cbegin(), listing.entries.cend(),
                       [](const auto& e) { return !e.isFolder && IsVideoFile(e.name); });
}

bool HoldsFilm(const QString& folder) {
    return HoldsFilm(ListFolder(folder));
}

// Names are matched by substring, so "MY_BDMV_COPY" also gives BluRay. Every subfolder is checked,
// so with both kinds present the later one in name order wins: "BDMV" and "VIDEO_TS" give Dvd. An
// .iso is looked for only when no disc subfolder was found.
TDiscKind DiscStructureKind(const TFolderListing& listing) {
    TDiscKind kind = TDiscKind::Files;
    for (const TFolderEntry& e : listing.entries) {
        if (!e.isFolder)
            continue;
        const QString upper = e.name.toUpper();
        if (upper.contains(QStringLiteral("BDMV")))
            kind = TDiscKind::BluRay;
        else if (upper.contains(QStringLiteral("VIDEO_TS")))
            kind = TDiscKind::Dvd;
    }
    if (kind != TDiscKind::Files)
        return kind;
    const bool hasIso = std::any_of(listing.entries.cbegin(), listing.entries.cend(), [](auto& e) {
        return !e.isFolder && FileExtension(e.name).compare(u".iso", Qt::CaseInsensitive) == 0;
    });
    return hasIso ? TDiscKind::DiscImage : TDiscKind::Files;
}

TDiscKind DiscStructureKind(const QString& folder) {
    return DiscStructureKind(ListFolder(folder));
}

// The sample filter matches a substring, so "Sampler.mkv" is left out too.
QStringList ListMediaFiles(const QString& folder, bool filterSample) {
    QStringList files;
    for (const TFolderEntry& e : ListFolder(folder).entries) {
        if (e.isFolder || !IsVideoFile(e.name))
            continue;
        if (filterSample && e.name.contains(QStringLiteral("sample"), Qt::CaseInsensitive))
            continue;
        files << JoinPath(ToPlatformSeparators(folder), e.name);
    }
    return files;
}

// DiscImage shares the Blu-ray extension list. The size starts at -1 so that even a 0-byte match
// is returned, and the strict greater-than keeps the first of equal sizes.
QString LargestDiscStream(const QString& folder, TDiscKind kind) {
    static const QStringList dvd = {QStringLiteral(".vob")};
    static const QStringList bluRay = {QStringLiteral(".m2ts"), QStringLiteral(".mts"),
                                       QStringLiteral(".mdf"), QStringLiteral(".nrg"),
                                       QStringLiteral(".iso")};
    if (kind == TDiscKind::Files)
        return QString();
    const QStringList& wanted = kind == TDiscKind::Dvd ? dvd : bluRay;
    QString largest;
    qint64 largestSize = -1;
    for (const QString& file : ListFilesRecursive(folder, QStringLiteral(".*"))) {
        if (!HasExtension(file, wanted))
            continue;
        const qint64 size = QFileInfo(ToSlashSeparators(file)).size();
        if (size > largestSize) {
            largest = file;
            largestSize = size;
        }
    }
    return largest;
}

// The marker is found in the slash form but cut from the original, which assumes swapping
// separators keeps the length. For example, "D:\Film\BDMV\STREAM\00001.m2ts" gives
// "D:\Film\BDMV\STREAM", the marker is at 7, and the result is "D:\Film". A marker at position 0
// leaves the folder uncut.
QString DiscSaveFolder(const QString& streamFile, TDiscKind kind) {
    QString folder = RemoveTrailingBackslash(ParentPath(streamFile));
    const QString slashFolder = ToSlashSeparators(folder);
    const QString marker =
        kind == TDiscKind::Dvd ? QStringLiteral("/VIDEO_TS") : QStringLiteral("/BDMV/STREAM");
    // For Files nothing is cut: the stream's own folder is the save folder.
    if (kind == TDiscKind::Files)
        return folder;
    const qsizetype at = slashFolder.indexOf(marker, 0, Qt::CaseInsensitive);
    return at > 0 ? folder.left(at) : folder;
}

// Every file is counted whatever its extension, and the total is in bytes.
qint64 TreeSize(const QString& folder) {
    qint64 total = 0;
    for (const QString& file : ListFilesRecursive(folder, QStringLiteral(".*")))
        total += QFileInfo(ToSlashSeparators(file)).size();
    return total;
}
