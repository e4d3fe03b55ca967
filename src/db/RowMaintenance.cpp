/*
 * Maintenance operations on catalogue rows: emptying a table, setting one COLLECTION column,
 * deleting a film with its dependent rows, deleting a person after a usage check, and moving a
 * film's copy to another folder. Each multi-statement operation runs in one transaction that is
 * committed only at its end, so a TDbError thrown midway skips the commit. Table and column names
 * come from fixed lists or pass CheckedSqlIdentifier before being placed in SQL text, and values
 * are passed as bound parameters.
 */
#include "db/RowMaintenance.h"

#include "app/UserPrompt.h"
#include "db/Lookups.h"
#include "db/PersonUsage.h"
#include "db/Query.h"
#include "db/QueryHelpers.h"
#include "db/Transaction.h"
#include "platform/PathUtils.h"
#include "platform/Volumes.h"

namespace {

// Child rows of a film, keyed by FILMID, in the order they are removed.
const char* const FilmChildTables[] = {"FILM_DIRECTOR", "FILM_GENRE", "FILM_PERSONATOR",
                                       "FILM_COUNTRY", "FILM_POSTER"};
// Child rows of a copy, keyed by COLLID.
const char* const CopyChildTables[] = {"COLLECTION_SUBTITLES", "COLLECTION_AUDIO",
                                       "COLLECTION_BURNS", "COLLECTION_FILES", "COLLECTION_WATCH"};

// One shared name, so every parameter hash key matches the ":FILMID" marker in the statements
// below.
const QString FilmIdParam = QStringLiteral("FILMID");

// One TQuery serves every delete, and each exec with SQL prepares again, dropping the previous
// statement's bindings.
void DeleteFilmRows(TQuery& query, int filmId) {
    const QVariantHash film{{FilmIdParam, filmId}};
    for (const char* table : FilmChildTables)
        query.exec(
            QStringLiteral("delete from %1 where FILMID = :FILMID").arg(QLatin1String(table)),
            film);
    // Every copy row of the film is cleared, so a damaged catalogue with more
    // than one copy row leaves no orphans behind.
    for (const char* table : CopyChildTables)
        query.exec(QStringLiteral("delete from %1 where COLLID in "
                                  "(select ID from COLLECTION where FILMID = :FILMID)")
                       .arg(QLatin1String(table)),
                   film);
    // The copy rows are removed only after their child tables, and the film row last.
    query.exec(QStringLiteral("delete from COLLECTION where FILMID = :FILMID"), film);
    query.exec(QStringLiteral("delete from FILM where ID = :FILMID"), film);
}

// The films sharing an IMDb number all carry their count; the awards data marks
// whether any is left. AWARDSFILM keeps 7 characters, so the number is widened
// to the width of FILM's column before the comparison (a longer one matches
// nothing there instead of being refused).
void UpdateDuplicateCounts(TQuery& query, const QString& imdbId) {
    const QVariantHash number{{QStringLiteral("IMDBID"), imdbId}};
    // In DeleteFilm this runs after the film's own row is deleted, so the count excludes it. With
    // three films sharing a number, deleting one leaves 2 as both REPETITION values and FLAG_COLL
    // at 1; deleting the last sets FLAG_COLL to 0 and updates no FILM row.
    query.open(QStringLiteral("select count(*) from FILM where IMDBID = :IMDBID"), number);
    query.next();
    const int remaining = query.value(0).toInt();
    // The cursor is closed before the same query object runs its updates.
    query.close();
    if (remaining > 0)
        query.exec(QStringLiteral("update FILM set REPETITION = :COUNT where IMDBID = :IMDBID"),
                   {{QStringLiteral("COUNT"), remaining}, {QStringLiteral("IMDBID"), imdbId}});
    query.exec(
        QStringLiteral("update AWARDSFILM set FLAG_COLL = :FLAG "
                       "where IMDBID = cast(:IMDBID as varchar(16))"),
        {{QStringLiteral("FLAG"), remaining > 0 ? 1 : 0}, {QStringLiteral("IMDBID"), imdbId}});
}

int RegisteredDiskID(TTransaction& transaction, const QString& label) {
    const auto row =
        ReadSingleRow(transaction, QStringLiteral("select ID from HARDDISK where NAME = :NAME"),
                      {{QStringLiteral("NAME"), label}});
    // -1 when the label is not registered, and also when more than one HARDDISK row carries it,
    // since ReadSingleRow then gives no row.
    return row ? row->at(0).toInt() : -1;
}

QString NewFolderOf(const QString& oldFolder, const QString& path, TRelocateMode mode) {
    // MovedInto keeps the old folder's last component under the new path; any other mode uses the
    // path itself as the new folder.
    if (mode == TRelocateMode::MovedInto)
        return AddTrailingBackslash(path) + LastPathComponent(oldFolder);
    return path;
}

} // namespace

void DeleteTableRows(TDatabase& database, const QString& table, int flag) {
    // The name is checked before it is placed into any statement text, including the emptiness
    // probe.
    const QString name = CheckedSqlIdentifier(table);
    // An empty table is left alone: the start-up empties the copy queue, and a
    // catalogue with nothing to remove is not written to.
    if (!ReadScalar(database, QStringLiteral("select first 1 1 from %1").arg(name)).isValid())
        return;
    // A negative flag empties the whole table; otherwise only rows whose FLAG1 equals the flag are
    // deleted.
    if (flag < 0)
        ExecuteCommitted(database, QStringLiteral("delete from %1").arg(name));
    else
        ExecuteCommitted(database, QStringLiteral("delete from %1 where FLAG1 = :FLAG").arg(name),
                         {{QStringLiteral("FLAG"), flag}});
}

QString CollectionFieldColumn(TCollectionField field) {
    switch (field) {
    case TCollectionField::FilmVersion:
        return QStringLiteral("FILMVERSIONID");
    case TCollectionField::Media:
        return QStringLiteral("MEDIAID");
    case TCollectionField::Archive:
        return QStringLiteral("FLAG_WATCH");
    case TCollectionField::HardDisk:
        return QStringLiteral("HD_HDID");
    case TCollectionField::ThreeD:
        return QStringLiteral("THREEDID");
    case TCollectionField::Group:
        return QStringLiteral("GROUPID");
    }
    // Reached only with a value outside the listed enumerators; the empty name is then refused by
    // CheckedSqlIdentifier in SetCollectionValue.
    return QString();
}

void SetCollectionValue(TDatabase& database, TCollectionField field, int collectionId, int value) {
    ExecuteCommitted(database,
                     QStringLiteral("update COLLECTION set %1 = :VALUE where ID = :ID")
                         .arg(CheckedSqlIdentifier(CollectionFieldColumn(field))),
                     {{QStringLiteral("VALUE"), value}, {QStringLiteral("ID"), collectionId}});
}

void DeleteFilm(TDatabase& database, int filmId) {
    TTransaction transaction(database);
    const auto film = ReadSingleRow(
        transaction, QStringLiteral("select COVERID, IMDBID from FILM where ID = :FILMID"),
        {{FilmIdParam, filmId}});
    // A missing film gives cover 0 and an empty number, so only the row deletes run, finding
    // nothing to remove.
    const int coverId = film ? film->at(0).toInt() : 0;
    const QString imdbId = film ? film->at(1).toString() : QString();

    TQuery query(transaction);
    // Row 0 is the default picture shared by every film without a cover.
    if (coverId > 0)
        query.exec(QStringLiteral("delete from FILM_COVER where ID = :ID"),
                   {{QStringLiteral("ID"), coverId}});
    DeleteFilmRows(query, filmId);
    // The duplicate counts are refreshed after the film row is gone, so they reflect the remaining
    // films.
    if (!imdbId.isEmpty())
        UpdateDuplicateCounts(query, imdbId);
    query.close();
    transaction.commit();
}

bool DeletePerson(TDatabase& database, int personId, TUserPrompt& prompt) {
    const TPersonDeletion deletion = DeletePerson(database, personId);
    // Only InUse leads to the prompt; Deleted gives true and any other result false without a
    // message.
    if (deletion.result != TPersonDeletion::Result::InUse)
        return deletion.result == TPersonDeletion::Result::Deleted;
    // The collector learns which films keep the person, not only that some do.
    prompt.showMessage(TUserPrompt::Icon::Warning, QStringLiteral("提示"),
                       QStringLiteral("“") + GetPersonFullName(database, personId) +
                           QStringLiteral("”已经在收藏的影片资料中，请勿删除！\r\n") +
                           deletion.message);
    return false;
}

bool RelocateCollectionFiles(TDatabase& database, int filmId, const QString& path,
                             TRelocateMode mode, const TVolumeTable& volumes) {
    TTransaction transaction(database);
    TQuery query(transaction);
    // "first 1" takes a single copy, so only one COLLECTION row of the film is relocated even when
    // several exist.
    query.open(QStringLiteral("select first 1 ID, SAVEDIR from COLLECTION where FILMID = :FILMID"),
               {{FilmIdParam, filmId}});
    if (!query.next())
        return false;
    const int copyId = query.value(0).toInt();
    const QString newFolder = NewFolderOf(query.value(1).toString(), path, mode);
    query.close();

    // An unregistered or ambiguous volume label gives -1, which is then written to HD_HDID.
    const int diskId = RegisteredDiskID(transaction, GetVolumeLabel(newFolder, volumes));

    query.open(QStringLiteral("select ID, FILENAME from COLLECTION_FILES where COLLID = :COLLID"),
               {{QStringLiteral("COLLID"), copyId}});
    // The file rows are collected and the cursor is closed first, because the same query is then
    // prepared for the updates.
    QList<QPair<QVariant, QString>> files;
    while (query.next())
        files.append({query.value(0), query.value(1).toString()});
    query.close();
    const QString folderPrefix = AddTrailingBackslash(newFolder);
    // The update is prepared once and both parameters are bound again for each file before exec.
    query.prepare(QStringLiteral("update COLLECTION_FILES set FULLFILENAME = :FULLFILENAME "
                                 "where ID = :ID"));
    for (const auto& [id, fileName] : files) {
        query.bind(QStringLiteral("FULLFILENAME"), folderPrefix + fileName);
        query.bind(QStringLiteral("ID"), id);
        query.exec();
    }

    // SAVEDIR is stored without the trailing backslash, while each FULLFILENAME above was built on
    // the prefix that has one.
    query.exec(QStringLiteral("update COLLECTION set SAVEDIR = :SAVEDIR, FOLDERNAME = :FOLDERNAME, "
                              "HD_HDID = :HD_HDID where ID = :ID"),
               {{QStringLiteral("SAVEDIR"), RemoveTrailingBackslash(newFolder)},
                {QStringLiteral("FOLDERNAME"), LastPathComponent(newFolder)},
                {QStringLiteral("HD_HDID"), diskId},
                {QStringLiteral("ID"), copyId}});
    query.close();
    transaction.commit();
    return true;
}
