/*
 * Handles a film's pictures: it reads, replaces and clears its stored cover, lists its poster
 * files with their pixel sizes, and adds ".jpg" files from the folders where its copies are kept
 * to its posters. It also moves a copy to a new folder by rewriting its files' full paths, its
 * folder name and its hard disk in one transaction. Paths are passed through ToSlashSeparators
 * before each Qt file call and are built with platform separators. The scan over every film reads
 * the whole folder list first and only then adds pictures, one call per file.
 */
#include "mainwin/FilmPictures.h"

#include "app/FileOps.h"
#include "app/UserPrompt.h"
#include "db/Query.h"
#include "db/QueryHelpers.h"
#include "db/Transaction.h"
#include "model/CoverStore.h"
#include "model/PosterStore.h"
#include "platform/PathUtils.h"
#include "platform/Volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>

namespace {

const QString JpgExtension = QStringLiteral(".jpg");

// An unreadable file gives an empty array, which SetCoverFromFile then passes to IsJpegPicture.
QByteArray ReadFileBytes(const QString& path) {
    QFile file(ToSlashSeparators(path));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// A stored folder that exists here. An empty or relative path is none: it
// would be taken relative to whatever the current folder happens to be.
bool IsFolder(const QString& path) {
    const QFileInfo info(ToSlashSeparators(path));
    return !path.isEmpty() && info.isAbsolute() && info.isDir();
}

// The pixel size from the picture's header, without decoding the picture.
QSize PictureSize(const QString& path) {
    // Only the header is read. A picture whose size cannot be determined gives an invalid QSize.
    QImageReader reader(ToSlashSeparators(path));
    return reader.size();
}

// The ".jpg" files directly in the folder, by name.
QStringList JpgFilesIn(const QString& folder) {
    // Only files directly in the folder are taken, sorted by name. The extension test ignores
    // case, so ".JPG" counts.
    QStringList files;
    const QDir dir(ToSlashSeparators(folder));
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files, QDir::Name)) {
        if (FileExtension(info.fileName()).compare(JpgExtension, Qt::CaseInsensitive) == 0)
            files << ToPlatformSeparators(info.absoluteFilePath());
    }
    return files;
}

int AddPosterFiles(TDatabase& database, int filmId, const QString& posterFolder,
                   const QStringList& files) {
    // Counts only the files that AddPosterFile reports as added.
    int added = 0;
    for (const QString& file : files)
        if (AddPosterFile(database, filmId, posterFolder, file))
            ++added;
    return added;
}

struct TFilmFolder {
    int filmId = 0;
    QString saveDir;
};

// Read completely before any picture is added: the list's cursor must not stay
// open across the many short transactions of the import.
QList<TFilmFolder> ReadFilmFolders(TDatabase& database) {
    // v_Film gives one row per copy, so a film appears once for each of its copies.
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral(" select ID, SaveDir from v_Film"));
    QList<TFilmFolder> folders;
    while (query.next())
        folders.append({query.value(0).toInt(), query.value(1).toString()});
    return folders;
}

// The separator a folder path is written with: its last one, or the platform's
// when it has none.
QChar SeparatorOf(const QString& folder) {
    // For example, "D:\Films\Heat" gives '\'; a bare "Films" gives the platform separator.
    for (qsizetype i = folder.size() - 1; i >= 0; --i)
        if (IsPathSeparator(folder.at(i)))
            return folder.at(i);
    return PathSeparator();
}

QString WithTrailingSeparator(const QString& folder) {
    // An empty folder stays empty, so the file rows get their bare file names as full paths.
    if (folder.isEmpty() || IsPathSeparator(folder.back()))
        return folder;
    return folder + SeparatorOf(folder);
}

// The hard disk of the register named like the folder's volume; -1 unless
// exactly one carries that name. A volume without a label names no disk.
int HardDiskOf(TTransaction& transaction, const QString& folder, const TVolumeTable& volumes) {
    // The folder's volume label is matched against the NAME column of HARDDISK.
    const QString label = GetVolumeLabel(ToSlashSeparators(folder), volumes);
    if (label.isEmpty())
        return -1;
    const auto row =
        ReadSingleRow(transaction, QStringLiteral("select ID from HARDDISK where NAME = :NAME"),
                      {{QStringLiteral("NAME"), label}});
    return row ? row->value(0).toInt() : -1;
}

bool CopyExists(TTransaction& transaction, int collectionId) {
    return ReadSingleRow(transaction, QStringLiteral("select ID from COLLECTION where ID = :ID"),
                         {{QStringLiteral("ID"), collectionId}})
        .has_value();
}

// All rows are read and the cursor closed before any update runs. The update is prepared once and
// bound again for each file.
void RepointCopyFiles(TTransaction& transaction, int collectionId, const QString& folder) {
    TQuery files(transaction);
    files.open(QStringLiteral("select ID, FILENAME from COLLECTION_FILES where COLLID = :COLLID"),
               {{QStringLiteral("COLLID"), collectionId}});
    QList<QPair<int, QString>> rows;
    while (files.next())
        rows.append({files.value(0).toInt(), files.value(1).toString()});
    files.close();

    // For example, folder "E:\Movies\Heat" and FILENAME "heat.mkv" give "E:\Movies\Heat\heat.mkv";
    // a folder that already ends in a separator gets none added.
    const QString prefix = WithTrailingSeparator(folder);
    TQuery update(transaction);
    update.prepare(QStringLiteral("update COLLECTION_FILES set FULLFILENAME = :FULLFILENAME"
                                  " where ID = :ID"));
    for (const auto& [id, fileName] : rows) {
        update.bind(QStringLiteral("FULLFILENAME"), prefix + fileName);
        update.bind(QStringLiteral("ID"), id);
        update.exec();
    }
}

} // namespace

QList<TPosterPicture> ListFilmPosters(TDatabase& database, int filmId,
                                      const QString& posterFolder) {
    QStringList names;
    {
        // The transaction ends with the block, before the file checks on disk.
        TTransaction transaction(database, TTransaction::Access::ReadOnly);
        TQuery query(transaction);
        query.open(QStringLiteral(" Select PosterFileName from Film_Poster where FilmID = :id"
                                  " order by SortNO"),
                   {{QStringLiteral("id"), filmId}});
        for (const QVariant& name : query.firstColumn())
            names << name.toString();
    }
    QList<TPosterPicture> pictures;
    // Posters whose file is missing from the folder are skipped; the rest keep their SortNO order.
    for (const QString& name : names) {
        const QString path = JoinPath(posterFolder, name);
        if (!QFileInfo(ToSlashSeparators(path)).isFile())
            continue;
        pictures.append({name, path, PictureSize(path)});
    }
    return pictures;
}

// For example, "1920 x 1080". An invalid size gives "-1 x -1".
QString PosterSizeCaption(const QSize& size) {
    return QString::number(size.width()) + QStringLiteral(" x ") + QString::number(size.height());
}

// COVERID > 0 excludes the shared default picture. A film without a cover of its own, or an
// unknown ID, gives an empty array.
QByteArray LoadFilmCover(TDatabase& database, int filmId) {
    const auto row = ReadSingleRow(
        database,
        QStringLiteral("select b.COVER from FILM a join FILM_COVER b on a.COVERID = b.ID"
                       " where a.ID = :ID and a.COVERID > 0"),
        {{QStringLiteral("ID"), filmId}});
    return row ? row->value(0).toByteArray() : QByteArray();
}

bool ClearFilmCover(TDatabase& database, int filmId) {
    TTransaction transaction(database);
    const auto row =
        ReadSingleRow(transaction, QStringLiteral("select COVERID from FILM where ID = :ID"),
                      {{QStringLiteral("ID"), filmId}});
    // An unknown film returns false and changes nothing.
    if (!row)
        return false;
    TQuery query(transaction);
    // Row 0 is the default picture of every film without a cover of its own.
    const int coverId = row->value(0).toInt();
    if (coverId > 0)
        query.exec(QStringLiteral("delete from FILM_COVER where ID = :ID"),
                   {{QStringLiteral("ID"), coverId}});
    query.exec(QStringLiteral("update FILM set COVERID = 0 where ID = :ID"),
               {{QStringLiteral("ID"), filmId}});
    query.close();
    // Deleting the cover row and resetting COVERID commit together.
    transaction.commit();
    return true;
}

TCoverFromFile SetCoverFromFile(TDatabase& database, int filmId, const QString& file) {
    const QByteArray jpeg = ReadFileBytes(file);
    if (!IsJpegPicture(jpeg))
        return TCoverFromFile::NotJpeg;
    // Any StoreFilmCover result above 0 counts as stored.
    return StoreFilmCover(database, filmId, jpeg) > 0 ? TCoverFromFile::Stored
                                                      : TCoverFromFile::Failed;
}

bool ReplaceCoverFromFile(TDatabase& database, int filmId, const QString& file,
                          TUserPrompt& prompt) {
    // Only a file that is not a JPEG is reported to the user; a failed store returns false without
    // a message.
    const TCoverFromFile result = SetCoverFromFile(database, filmId, file);
    if (result == TCoverFromFile::NotJpeg)
        prompt.error(QStringLiteral("不支持的图片格式！"));
    return result == TCoverFromFile::Stored;
}

QString FilmSaveDir(TDatabase& database, int filmId) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    // The copy with the lowest ID decides. A film without copies gives a null string.
    query.open(QStringLiteral("select SAVEDIR from COLLECTION where FILMID = :FILMID order by ID"),
               {{QStringLiteral("FILMID"), filmId}});
    return query.next() ? query.value(0).toString() : QString();
}

bool ImportSaveDirPosters(TDatabase& database, int filmId, const QString& posterFolder,
                          TUserPrompt& prompt, int* addedCount) {
    // The count is reset first so that it reads 0 on every early return.
    if (addedCount)
        *addedCount = 0;
    if (!EnsurePosterFolder(posterFolder, prompt))
        return false;
    const QString saveDir = FilmSaveDir(database, filmId);
    // A film without a usable folder is not an error: it returns true with 0 added.
    if (!IsFolder(saveDir))
        return true;
    const int added = AddPosterFiles(database, filmId, posterFolder, JpgFilesIn(saveDir));
    if (addedCount)
        *addedCount = added;
    return true;
}

int ScanAllFilmFolderPosters(TDatabase& database, const QString& posterFolder,
                             const TPosterScanProgress& progress) {
    const QList<TFilmFolder> folders = ReadFilmFolders(database);
    // The list names a film once per copy; a folder already scanned for the
    // film would only be read again to list nothing.
    QSet<QPair<int, QString>> scanned;
    int added = 0;
    for (qsizetype row = 0; row < folders.size(); ++row) {
        const TFilmFolder& folder = folders.at(row);
        // The progress callback gets a 1-based row, the total and the folder. When it returns
        // false, the scan stops and keeps the posters added so far.
        if (progress && !progress({static_cast<int>(row + 1), static_cast<int>(folders.size()),
                                   folder.saveDir}))
            break;
        if (!IsFolder(folder.saveDir) || scanned.contains({folder.filmId, folder.saveDir}))
            continue;
        scanned.insert({folder.filmId, folder.saveDir});
        // Unlike ImportSaveDirPosters, this scan also searches subfolders.
        added += AddPosterFiles(database, folder.filmId, posterFolder,
                                ListFilesRecursive(folder.saveDir, JpgExtension));
    }
    return added;
}

bool ChangeCopySaveDir(TDatabase& database, int collectionId, const QString& folder,
                       const TVolumeTable& volumes) {
    TTransaction transaction(database);
    if (!CopyExists(transaction, collectionId))
        return false;
    // The file paths are rewritten before the copy's own row, inside the same transaction.
    RepointCopyFiles(transaction, collectionId, folder);
    TQuery query(transaction);
    // SAVEDIR is stored without a trailing backslash, FOLDERNAME as the folder's last component,
    // and HD_HDID as -1 when no single disk matches.
    query.exec(QStringLiteral("update COLLECTION set SAVEDIR = :SAVEDIR,"
                              " FOLDERNAME = :FOLDERNAME, HD_HDID = :HD_HDID where ID = :ID"),
               {{QStringLiteral("SAVEDIR"), RemoveTrailingBackslash(folder)},
                {QStringLiteral("FOLDERNAME"), LastPathComponent(folder)},
                {QStringLiteral("HD_HDID"), HardDiskOf(transaction, folder, volumes)},
                {QStringLiteral("ID"), collectionId}});
    query.close();
    transaction.commit();
    return true;
}
