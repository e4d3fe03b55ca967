/*
 * Implements the shared catalogue lookups. Each one builds a SELECT and hands it to a helper that
 * reads one row, one scalar or a two-column list. Lookups by a single value go through SingleText,
 * which turns the first column of a lone matching row into text. Each public function then picks
 * its own fallback with value_or or an isEmpty test. Table names pass through CheckedSqlIdentifier
 * before they are spliced into the statement, column names come only from string literals in this
 * file, and lookup values are bound as named parameters.
 */
#include "db/Lookups.h"

#include "db/Decimal.h"
#include "db/Query.h"
#include "db/QueryHelpers.h"
#include "db/Transaction.h"

#include <cmath>

namespace {

// Returned by the ID lookups when no single row matches, so callers still get a text that toInt
// turns into 0.
const QString NotFoundID = QStringLiteral("0");

// The one column of the only matching row, as text; empty when not exactly one.
std::optional<QString> SingleText(TDatabase& database, const QString& sql,
                                  const QVariantHash& params) {
    const auto row = ReadSingleRow(database, sql, params);
    if (!row)
        return std::nullopt;
    // at(0) is the only selected column. A NULL there gives an empty text, which the callers below
    // treat like no row at all.
    return row->at(0).toString();
}

// Builds "select <select> from <table> where <column> = :VALUE". GetIDByName(db, "DICT_GENRE",
// name), for example, reads ID where NAME equals name. Every miss collapses to an empty text.
QString LookupInTable(TDatabase& database, const QString& select, const QString& table,
                      const QString& column, const QVariant& value) {
    return SingleText(database,
                      QStringLiteral("select %1 from %2 where %3 = :VALUE")
                          .arg(select, CheckedSqlIdentifier(table), column),
                      {{QStringLiteral("VALUE"), value}})
        .value_or(QString());
}

// Fills ids and names from the first two columns of every row, in the statement's order. Both
// lists are cleared first, so a caller may reuse them, and each row appends to both, so they stay
// the same length.
void LoadLists(TDatabase& database, const QString& sql, QStringList& ids, QStringList& names) {
    ids.clear();
    names.clear();
    // The read-only transaction outlives the query declared after it, which is destroyed first
    // when the function returns.
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(sql);
    while (query.next()) {
        ids << query.value(0).toString();
        names << query.value(1).toString();
    }
}

// column is one of the literals FNAME or DNAME given by the two sort lookups below; a miss gives
// an empty text.
QString SortDictValue(TDatabase& database, const QString& column, int id) {
    return SingleText(database,
                      QStringLiteral("select %1 from DICT_SORT where ID = :ID").arg(column),
                      {{QStringLiteral("ID"), id}})
        .value_or(QString());
}

// A person not found, or an ID text that is not a number, ends as 0 through toInt.
int PersonIDBy(TDatabase& database, const QString& column, const QString& value) {
    return SingleText(database,
                      QStringLiteral("select ID from DICT_PERSON where %1 = :VALUE").arg(column),
                      {{QStringLiteral("VALUE"), value}})
        .value_or(QString())
        .toInt();
}

// count(*) always yields one row, so this is the number of films whose column equals the value, 0
// when none.
int CountFilmsWhere(TDatabase& database, const QString& column, const QString& value) {
    return ReadScalar(database,
                      QStringLiteral("select count(*) from FILM where %1 = :VALUE").arg(column),
                      {{QStringLiteral("VALUE"), value}})
        .toInt();
}

// The first row of a SELECT the program built itself.
QVariant FirstRowValue(TDatabase& database, const QString& sql, const QString& column) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(sql);
    // Only the first row is read. With no row the invalid QVariant makes QueryFilmSum give 0 and
    // CapacityText give "0 G". A statement lacking the named column throws a usage error from
    // TQuery.
    return query.next() ? query.value(column) : QVariant();
}

// Up to 15 significant digits in 'g' form, so 1.5 prints as "1.5" and 3.0 as "3", without trailing
// zeros.
QString NumberText(double value) {
    return QString::number(value, 'g', 15);
}

} // namespace

QString GetIDByName(TDatabase& database, const QString& table, const QString& name) {
    const QString id =
        LookupInTable(database, QStringLiteral("ID"), table, QStringLiteral("NAME"), name);
    // An empty result also covers a row whose ID is NULL.
    return id.isEmpty() ? NotFoundID : id;
}

// Empty text when the ID is absent or its NAME is NULL.
QString GetNameByID(TDatabase& database, const QString& table, int id) {
    return LookupInTable(database, QStringLiteral("NAME"), table, QStringLiteral("ID"), id);
}

QString GetIDByEnglishName(TDatabase& database, const QString& table, const QString& english) {
    const QString id = LookupInTable(database, QStringLiteral("ID"), table,
                                     QStringLiteral("ENGLISHNAME"), english);
    return id.isEmpty() ? NotFoundID : id;
}

// A miss returns the English text itself, so the caller always has something to show. A row with a
// NULL NAME still gives an empty text, because value_or applies only when no row was read.
QString GetNameByEnglishName(TDatabase& database, const QString& table, const QString& english) {
    return SingleText(database,
                      QStringLiteral("select NAME from %1 where ENGLISHNAME = :VALUE")
                          .arg(CheckedSqlIdentifier(table)),
                      {{QStringLiteral("VALUE"), english}})
        .value_or(english);
}

// The "……" entry is added to names only, so with withMore names is one longer than ids and its
// last index has no ID.
void LoadIdNameLists(TDatabase& database, const QString& table, QStringList& ids,
                     QStringList& names, bool withMore) {
    LoadLists(
        database,
        QStringLiteral("select ID, NAME from %1 order by SORTNO").arg(CheckedSqlIdentifier(table)),
        ids, names);
    if (withMore)
        names << QStringLiteral("……");
}

void LoadHardDiskLists(TDatabase& database, QStringList& ids, QStringList& names) {
    LoadLists(database, QStringLiteral("select ID, NAME from V_HARDDISK order by SORTNO"), ids,
              names);
}

QString GetLanguageName(TDatabase& database, const QString& code) {
    return SingleText(database,
                      QStringLiteral("select NAME from DICT_ISO639 where ABRIDGE = :CODE"),
                      {{QStringLiteral("CODE"), code}})
        .value_or(QString());
}

QString GetSortFieldName(TDatabase& database, int id) {
    return SortDictValue(database, QStringLiteral("FNAME"), id);
}

QString GetSortDisplayName(TDatabase& database, int id) {
    return SortDictValue(database, QStringLiteral("DNAME"), id);
}

// "3+x+1" splits into "3", "x" and "1". "x" fails toInt and is skipped, as is any id whose display
// name is empty, so the result is the names of 3 and 1 joined by "+". An empty input splits into
// one empty part and gives an empty result. Each number costs one lookup.
QString SortIdsToNames(TDatabase& database, const QString& ids) {
    QStringList names;
    for (const QString& part : ids.split(u'+')) {
        bool isNumber = false;
        const int id = part.trimmed().toInt(&isNumber);
        const QString name = isNumber ? GetSortDisplayName(database, id) : QString();
        if (!name.isEmpty())
            names << name;
    }
    return names.join(u'+');
}

void IncSortUseCount(TDatabase& database, int id) {
    // A choice never counted yet may hold NULL, which "+ 1" would keep NULL.
    ExecuteCommitted(database,
                     QStringLiteral("update DICT_SORT set USECOUNT = coalesce(USECOUNT, 0) + 1 "
                                    "where ID = :ID"),
                     {{QStringLiteral("ID"), id}});
}

// Trimming after the join means a person with only NAME or only ENGLISHNAME gives that name alone,
// without a stray blank. NULL columns read as empty text.
QString GetPersonFullName(TDatabase& database, int id) {
    const auto row = ReadSingleRow(
        database, QStringLiteral("select NAME, ENGLISHNAME from DICT_PERSON where ID = :ID"),
        {{QStringLiteral("ID"), id}});
    if (!row)
        return QString();
    return QString(row->at(0).toString() + u' ' + row->at(1).toString()).trimmed();
}

// 0 when no single person has that KVXID.
int FindPersonIDByKVXID(TDatabase& database, const QString& kvxid) {
    return PersonIDBy(database, QStringLiteral("KVXID"), kvxid);
}

int FindPersonIDByIMDbID(TDatabase& database, const QString& imdbid) {
    return PersonIDBy(database, QStringLiteral("IMDBID"), imdbid);
}

QString GetPersonNameByIMDbID(TDatabase& database, const QString& imdbid) {
    return SingleText(database,
                      QStringLiteral("select NAME from DICT_PERSON where IMDBID = :IMDBID"),
                      {{QStringLiteral("IMDBID"), imdbid}})
        .value_or(QString());
}

bool PersonHasPhoto(TDatabase& database, const QString& kvxid, const QString& imdbid) {
    const auto row = ReadSingleRow(
        database,
        QStringLiteral("select iif(PHOTO is null, 0, 1) from DICT_PERSON "
                       "where KVXID = :KVXID or IMDBID = :IMDBID"),
        // An empty number matches nobody (it would match every
        // person stored without one): NULL equals nothing.
        {{QStringLiteral("KVXID"), kvxid.isEmpty() ? QVariant() : QVariant(kvxid)},
         {QStringLiteral("IMDBID"), imdbid.isEmpty() ? QVariant() : QVariant(imdbid)}});
    // No row read gives false. iif yields 1 only for a non-NULL PHOTO, so a found person without a
    // photo is also false.
    return row && row->at(0).toInt() == 1;
}

int CountFilms(TDatabase& database) {
    return ReadScalar(database, QStringLiteral("select count(*) from FILM")).toInt();
}

int CountFilmsByIMDbID(TDatabase& database, const QString& imdbid) {
    return CountFilmsWhere(database, QStringLiteral("IMDBID"), imdbid);
}

int CountFilmsByDoubanID(TDatabase& database, const QString& doubanid) {
    return CountFilmsWhere(database, QStringLiteral("DOUBANID"), doubanid);
}

int CountFilmsByTitle(TDatabase& database, const QString& title) {
    return CountFilmsWhere(database, QStringLiteral("TITLE"), title);
}

// TQuery looks the column up case-insensitively, so the SELECT may spell it filmSum or FILMSUM. A
// NULL or absent row gives 0 through toInt.
int QueryFilmSum(TDatabase& database, const QString& sql) {
    return FirstRowValue(database, sql, QStringLiteral("filmSum")).toInt();
}

QString FormatCapacity(TDatabase& database, const QString& sql) {
    return CapacityText(FirstRowValue(database, sql, QStringLiteral("CAPACITY")));
}

QString CapacityText(const QVariant& value) {
    const QString text = value.metaType() == QMetaType::fromType<TDecimal>()
                             ? value.value<TDecimal>().toString()
                         : value.typeId() == QMetaType::Double ? NumberText(value.toDouble())
                                                               : value.toString();
    if (text.isEmpty())
        return QStringLiteral("0 G");
    // A text that is not a number reads as 0 here and so prints "0 G".
    const double gigabytes = value.toDouble();
    if (gigabytes >= 1024)
        return NumberText(std::round(gigabytes / 1024 * 100) / 100) + QStringLiteral(" T");
    // Sizes add up in binary fractions ("4.8388671875"): two places, as the
    // terabytes have.
    return NumberText(std::round(gigabytes * 100) / 100) + QStringLiteral(" G");
}

// Only a count of exactly 1 counts as existing; 0 means the ID is absent.
bool FilmExists(TDatabase& database, int filmId) {
    return ReadScalar(database, QStringLiteral("select count(*) from FILM where ID = :ID"),
                      {{QStringLiteral("ID"), filmId}})
               .toInt() == 1;
}
