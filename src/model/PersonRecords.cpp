/*
 * Reads and writes whole DICT_PERSON rows for the command line and scripts: loading one person,
 * listing people with their film counts, storing an imported record and reading a photo file. Each
 * call opens its own transaction, and the reads open it read-only. StoreImportedPerson either
 * overwrites a named row through ReplacePerson or hands the record to TPersonStore, so an import
 * is matched the same way as people saved with a film.
 */
#include "model/PersonRecords.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "db/QueryHelpers.h"
#include "db/Transaction.h"
#include "model/MovieImport.h"
#include "model/PersonJson.h"
#include "model/PersonStore.h"
#include "platform/RegularFile.h"

#include <QFile>

namespace {

// The widest searched column (NAME, ENGLISHNAME): a longer text is in none.
constexpr int SearchBytes = 512;

// Reads a column by name; a NULL column comes back as an empty string.
QString Text(const TQuery& query, const char* column) {
    return query.value(QLatin1String(column)).toString();
}

// Writes empty text as NULL. Unlike TPersonStore's version it does not trim, but
// StoreImportedPerson passes records that TrimmedPerson has already trimmed, except for Biography.
QVariant TextOrNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Overwrites every text column of the row. An empty KVXID, IMDBID, date or biography becomes NULL,
// while NAME, ENGLISHNAME and PYM are written as they are. PHOTO joins the SET clause only when
// the record carries a photo, so an import without a picture keeps the stored one.
void ReplacePerson(TTransaction& transaction, int id, const TPerson& person) {
    const bool photo = !person.Photo.isEmpty();
    QVariantHash values{{QStringLiteral("ID"), id},
                        {QStringLiteral("KVXID"), TextOrNull(person.KVXID)},
                        {QStringLiteral("IMDBID"), TextOrNull(person.IMDBID)},
                        {QStringLiteral("NAME"), person.Name_cn},
                        {QStringLiteral("ENGLISHNAME"), person.Name_en},
                        {QStringLiteral("BIRTHDAY"), TextOrNull(person.BirthDate)},
                        {QStringLiteral("DEATHDATE"), TextOrNull(person.DeathDate)},
                        {QStringLiteral("BIOGRAPHY"), TextOrNull(person.Biography)},
                        {QStringLiteral("PYM"), person.pym}};
    if (photo)
        values.insert(QStringLiteral("PHOTO"), person.Photo);
    TQuery query(transaction);
    const quint64 changed = query.exec(
        QStringLiteral("update DICT_PERSON set KVXID = :KVXID, IMDBID = :IMDBID, NAME = :NAME, "
                       "ENGLISHNAME = :ENGLISHNAME, BIRTHDAY = :BIRTHDAY, DEATHDATE = :DEATHDATE, "
                       "BIOGRAPHY = :BIOGRAPHY, PYM = :PYM%1 where ID = :ID")
            .arg(photo ? QStringLiteral(", PHOTO = :PHOTO") : QString()),
        values);
    // The count of changed rows is the only existence check. An ID with no row updates nothing and
    // becomes a usage error, thrown before the caller reaches its commit.
    if (changed == 0)
        throw TDbError(TDbError::Kind::Usage, QStringLiteral("人物 %1 不存在").arg(id));
}

} // namespace

std::optional<TPerson> LoadPerson(TDatabase& database, int personId) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select ID, KVXID, IMDBID, NAME, ENGLISHNAME, PYM, BIRTHDAY, "
                              "DEATHDATE, BIOGRAPHY, PHOTO from DICT_PERSON where ID = :ID"),
               {{QStringLiteral("ID"), personId}});
    // A missing row gives nullopt rather than an empty person, so an unknown ID can be told apart
    // from a blank record.
    if (!query.next())
        return std::nullopt;
    TPerson person;
    // The ID comes from the argument, which the where clause made equal to the row's ID.
    person.ID = personId;
    person.KVXID = Text(query, "KVXID");
    person.IMDBID = Text(query, "IMDBID");
    person.Name_cn = Text(query, "NAME");
    person.Name_en = Text(query, "ENGLISHNAME");
    person.pym = Text(query, "PYM");
    person.BirthDate = Text(query, "BIRTHDAY");
    person.DeathDate = Text(query, "DEATHDATE");
    person.Biography = Text(query, "BIOGRAPHY");
    // A NULL photo gives an empty QByteArray, which PersonToJson then writes as null.
    person.Photo = query.value(QStringLiteral("PHOTO")).toByteArray();
    return person;
}

QList<TPersonListRow> ListPersons(TDatabase& database, const QString& text) {
    const QString wanted = text.trimmed();
    // A text wider than the widest searched column cannot be contained in any of them, so no query
    // is run.
    if (wanted.toUtf8().size() > SearchBytes)
        return {};
    // Casting the parameter to the widest column's width keeps it from being limited to the width
    // of whichever column it is compared with.
    const QString pattern = QStringLiteral("cast(:TEXT as varchar(%1))").arg(SearchBytes);
    const QString where = wanted.isEmpty()
                              ? QString()
                              : QStringLiteral(" where p.PYM containing %1 or p.NAME containing %1"
                                               " or p.ENGLISHNAME containing %1")
                                    .arg(pattern);
    // The left join keeps people without films, who get a count of 0. The union all gathers
    // director and actor rows, and count(distinct FILMID) makes someone who directed and acted in
    // one film count 1, while directing two films counts 2.
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(
        QStringLiteral("select p.ID, p.NAME, p.ENGLISHNAME, p.IMDBID, count(distinct u.FILMID)"
                       " from DICT_PERSON p left join ("
                       " select PERSONID, FILMID from FILM_DIRECTOR"
                       " union all select PERSONID, FILMID from FILM_PERSONATOR"
                       ") u on u.PERSONID = p.ID%1"
                       " group by p.ID, p.NAME, p.ENGLISHNAME, p.IMDBID order by p.ID")
            .arg(where),
        wanted.isEmpty() ? QVariantHash{} : QVariantHash{{QStringLiteral("TEXT"), wanted}});
    QList<TPersonListRow> rows;
    while (query.next())
        rows.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                     query.value(3).toString(), query.value(4).toInt()});
    return rows;
}

int StoreImportedPerson(TDatabase& database, const TPerson& imported, int replaceId) {
    // Trimming happens before either path, so pym is recomputed from the Chinese name whichever
    // path stores the record.
    TPerson person = TrimmedPerson(imported);
    TTransaction transaction(database);
    int id = replaceId;
    if (replaceId > 0) {
        ReplacePerson(transaction, replaceId, person);
    } else {
        // Clearing ID and setting Downloaded makes TPersonStore::idOf match and store this record;
        // otherwise it would return the record's own ID untouched.
        person.ID = 0;
        person.Downloaded = true; // found or made by the store, as a download's people are
        id = TPersonStore(transaction).idOf(person);
    }
    // Reached only when the replace or the store returned normally; a TDbError thrown by either
    // skips the commit.
    transaction.commit();
    return id;
}

std::optional<QByteArray> ReadPersonPhoto(const QString& path, QString* error) {
    QFile file;
    QString problem = OpenRegularFile(file, path);
    // The size is checked before anything is read. A file of 31,457,280 bytes is reported as 30.0
    // MB against the 20 MB limit, which is MaxPhotoBytes >> 20.
    if (problem.isEmpty() && file.size() > MaxPhotoBytes)
        problem = QStringLiteral("文件有 %1 MB，照片最多 %2 MB")
                      .arg(double(file.size()) / (1024 * 1024), 0, 'f', 1)
                      .arg(MaxPhotoBytes >> 20);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return std::nullopt;
    }
    // At most one byte beyond the limit is read. Decoding the picture and reporting its errors are
    // left to CoverPictureToJpeg.
    return CoverPictureToJpeg(file.read(MaxPhotoBytes + 1), error);
}
