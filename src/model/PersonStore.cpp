/*
 * Finds or creates the person-table row for each downloaded person while a film is saved, all
 * inside the caller's transaction. idOf first looks in m_stored, which is keyed by IdentityKey, so
 * a person met twice in one save is looked up once. On a miss, store asks matchingRow for an
 * existing row. It then updates that row with coalesce, so empty values keep the stored ones, or
 * inserts a new row at max(ID)+1. IdentityKey and matchingRow follow the same order: IMDb number,
 * then service number, then both names.
 */
#include "model/PersonStore.h"

#include "db/Pinyin.h"
#include "db/Query.h"
#include "db/QueryHelpers.h"
#include "db/Transaction.h"

namespace {

// Who the person is, for meeting them again within one save.
QString IdentityKey(const TPerson& person) {
    // The prefixes keep the three kinds apart, so an IMDb number that equals someone's service
    // number still gives a different key.
    if (!person.IMDBID.trimmed().isEmpty())
        return QStringLiteral("imdb:") + person.IMDBID.trimmed();
    if (!person.KVXID.trimmed().isEmpty())
        return QStringLiteral("kvx:") + person.KVXID.trimmed();
    // The names are taken untrimmed, English first, joined by '|'.
    return QStringLiteral("name:") + person.Name_en + u'|' + person.Name_cn;
}

// Empty text as NULL, so "keep the stored value" is coalesce(:new, stored).
QVariant TextOrNull(const QString& text) {
    return text.trimmed().isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

int TPersonStore::idOf(const TPerson& person) {
    // A person not from a download already has a row. The ID is returned without touching the
    // table or the cache.
    if (!person.Downloaded)
        return person.ID;
    const QString key = IdentityKey(person);
    if (const auto known = m_stored.constFind(key); known != m_stored.cend())
        return *known;
    const int id = store(person);
    m_stored.insert(key, id);
    return id;
}

int TPersonStore::store(const TPerson& person) {
    const int id = matchingRow(person);
    if (id == 0)
        return insert(person);
    update(id, person);
    return id;
}

int TPersonStore::matchingRow(const TPerson& person) {
    const auto byNumber = [&](const char* column, const QString& number) -> int {
        if (number.trimmed().isEmpty())
            return 0;
        const auto row = ReadSingleRow(
            m_transaction,
            QStringLiteral("select ID from DICT_PERSON where %1 = :N").arg(QLatin1String(column)),
            {{QStringLiteral("N"), number.trimmed()}});
        return row ? row->at(0).toInt() : 0;
    };
    // Only the first present number is tried. A person whose IMDb number is not stored is never
    // looked up by service number, so byNumber returns 0 and the person gets a new row.
    if (!person.IMDBID.trimmed().isEmpty())
        return byNumber("IMDBID", person.IMDBID);
    if (!person.KVXID.trimmed().isEmpty())
        return byNumber("KVXID", person.KVXID);
    // A source without numbers of its own: the same two names.
    if (person.Name_cn.trimmed().isEmpty() && person.Name_en.trimmed().isEmpty())
        return 0;
    // coalesce makes a stored NULL name equal to an empty one in the record, so a person with only
    // an English name matches a row whose NAME is NULL.
    const auto row =
        ReadSingleRow(m_transaction,
                      QStringLiteral("select ID from DICT_PERSON where coalesce(NAME, '') = :CN "
                                     "and coalesce(ENGLISHNAME, '') = :EN"),
                      {{QStringLiteral("CN"), person.Name_cn.trimmed()},
                       {QStringLiteral("EN"), person.Name_en.trimmed()}});
    return row ? row->at(0).toInt() : 0;
}

void TPersonStore::update(int id, const TPerson& person) {
    // The Chinese name decides PYM. When NAME is bound NULL and kept, PYM is bound NULL too, so
    // the stored initials stay with the stored name.
    const QVariant name = TextOrNull(person.Name_cn);
    TQuery query(m_transaction);
    // IMDBID is not in the SET list. A row found by IMDb number already holds it, and a row found
    // any other way was matched because the record has no IMDb number.
    query.exec(
        QStringLiteral("update DICT_PERSON set KVXID = coalesce(:KVXID, KVXID), "
                       "NAME = coalesce(:NAME, NAME), PYM = coalesce(:PYM, PYM), "
                       "ENGLISHNAME = coalesce(:ENGLISHNAME, ENGLISHNAME), "
                       "BIRTHDAY = coalesce(:BIRTHDAY, BIRTHDAY), "
                       "DEATHDATE = coalesce(:DEATHDATE, DEATHDATE), "
                       "BIOGRAPHY = coalesce(:BIOGRAPHY, BIOGRAPHY), "
                       "PHOTO = coalesce(:PHOTO, PHOTO) where ID = :ID"),
        {{QStringLiteral("KVXID"), TextOrNull(person.KVXID)},
         {QStringLiteral("NAME"), name},
         {QStringLiteral("PYM"),
          name.isNull() ? QVariant() : QVariant(PinyinInitials(person.Name_cn))},
         {QStringLiteral("ENGLISHNAME"), TextOrNull(person.Name_en)},
         {QStringLiteral("BIRTHDAY"), TextOrNull(person.BirthDate)},
         {QStringLiteral("DEATHDATE"), TextOrNull(person.DeathDate)},
         {QStringLiteral("BIOGRAPHY"), TextOrNull(person.Biography)},
         {QStringLiteral("PHOTO"), person.Photo.isEmpty() ? QVariant() : QVariant(person.Photo)},
         {QStringLiteral("ID"), id}});
}

int TPersonStore::insert(const TPerson& person) {
    TQuery query(m_transaction);
    query.open(QStringLiteral("select max(ID) from DICT_PERSON"));
    // An empty table gives a NULL maximum, read as 0, so the first row gets ID 1.
    const int id = (query.next() ? query.value(0).toInt() : 0) + 1;
    // The same query object runs the insert, so the select's cursor is closed first.
    query.close();
    // Both names are stored as given, empty rather than NULL, while the optional texts become NULL
    // when blank. IMDBID is trimmed so that a later lookup by the trimmed number finds this row.
    query.exec(
        QStringLiteral("insert into DICT_PERSON (ID, KVXID, IMDBID, NAME, BIRTHDAY, "
                       "DEATHDATE, PHOTO, BIOGRAPHY, ENGLISHNAME, PYM) values (:ID, "
                       ":KVXID, :IMDBID, :NAME, :BIRTHDAY, :DEATHDATE, :PHOTO, "
                       ":BIOGRAPHY, :ENGLISHNAME, :PYM)"),
        {{QStringLiteral("ID"), id},
         {QStringLiteral("KVXID"), TextOrNull(person.KVXID)},
         {QStringLiteral("IMDBID"), TextOrNull(person.IMDBID.trimmed())},
         {QStringLiteral("NAME"), person.Name_cn},
         {QStringLiteral("BIRTHDAY"), TextOrNull(person.BirthDate)},
         {QStringLiteral("DEATHDATE"), TextOrNull(person.DeathDate)},
         {QStringLiteral("PHOTO"), person.Photo.isEmpty() ? QVariant() : QVariant(person.Photo)},
         {QStringLiteral("BIOGRAPHY"), TextOrNull(person.Biography)},
         {QStringLiteral("ENGLISHNAME"), person.Name_en},
         {QStringLiteral("PYM"), PinyinInitials(person.Name_cn)}});
    return id;
}
