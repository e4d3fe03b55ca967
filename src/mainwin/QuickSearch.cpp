#include "mainwin/QuickSearch.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QSet>

#include <algorithm>
#include <string_view>

namespace {

// The pattern is bound, never written into the statement, so quotes in it need
// no doubling. It is cast to a wide text of the catalogue's own (byte) character
// set: compared with a narrow column such as IMDBID it would otherwise take that
// column's width and a longer pattern would be refused.
constexpr int PatternBytes = 4000;

QString BoundPattern() {
    return QStringLiteral("cast(:PATTERN as varchar(%1))").arg(PatternBytes);
}

const QString& FilmWhere() {
    static const QString where = QStringLiteral(" where upper(a.PYM) like upper(%1)"
                                                " or upper(a.TITLE) like upper(%1)"
                                                " or upper(a.TITLE_CN) like upper(%1)"
                                                " or upper(a.TITLE_EN) like upper(%1)"
                                                " or a.IMDBID like %1"
                                                " or a.DOUBANID like %1")
                                     .arg(BoundPattern());
    return where;
}

const QString FilmRowColumns =
    QStringLiteral("select a.ID, a.SORTNO, a.TITLE, a.FILMYEAR, a.TITLE_CN, b.CAPACITY,"
                   " c.NAME as MEDIA, d.NAME as FILMVERSION, e.NAME as HDNAME"
                   " from FILM a"
                   " left join COLLECTION b on a.ID = b.FILMID"
                   " left join DICT_MEDIA c on b.MEDIAID = c.ID"
                   " left join DICT_FILMVERSION d on b.FILMVERSIONID = d.ID"
                   " left join HARDDISK e on b.HD_HDID = e.ID");

const QString& FilmSearchSql() {
    static const QString sql = FilmRowColumns + FilmWhere() + QStringLiteral(" order by a.SORTNO");
    return sql;
}

// One screen of matching films straight from the engine: the sort-number index
// lets it stop after the screen when the text is common.
const QString& FilmPageSql() {
    static const QString sql = QStringLiteral("select a.ID, a.SORTNO from FILM a") + FilmWhere() +
                               QStringLiteral(" order by a.SORTNO rows :FIRST to :LAST");
    return sql;
}

const QString& PersonWhere() {
    static const QString where = QStringLiteral(" where upper(PYM) like upper(%1)"
                                                " or upper(ENGLISHNAME) like upper(%1)"
                                                " or NAME like %1")
                                     .arg(BoundPattern());
    return where;
}

const QString& PersonSearchSql() {
    static const QString sql = QStringLiteral("select ID, NAME, ENGLISHNAME from DICT_PERSON") +
                               PersonWhere() + QStringLiteral(" order by ID");
    return sql;
}

const QString& PersonPageSql() {
    static const QString sql = QStringLiteral("select ID, NAME, ENGLISHNAME from DICT_PERSON") +
                               PersonWhere() + QStringLiteral(" order by ID rows :FIRST to :LAST");
    return sql;
}

const QString FilmKeySql =
    QStringLiteral("select ID, SORTNO, PYM, TITLE, TITLE_CN, TITLE_EN, IMDBID, DOUBANID from FILM");
const QString PersonKeySql = QStringLiteral("select ID, PYM, ENGLISHNAME, NAME from DICT_PERSON");
const char* const FilmKeyColumns[] = {"PYM", "TITLE", "TITLE_CN", "TITLE_EN", "IMDBID", "DOUBANID"};
// Titles and pinyin are compared upper-cased; the IMDb and Douban numbers as they are.
constexpr bool FilmKeyUpper[] = {true, true, true, true, false, false};

// Saves logged at once beyond which reading everything again is quicker.
constexpr int ReloadThreshold = 2000;

// A pattern wider than the cast cannot be bound; it is also far wider than any
// searched column, so treating it as "no match" loses nothing a user could want.
bool IsSearchable(const QString& pattern) {
    return !pattern.isEmpty() && pattern.toUtf8().size() <= PatternBytes;
}

// The engine's upper() on the catalogue's stored byte texts: ASCII letters only.
QByteArray UpperAscii(QByteArray bytes) {
    for (char& c : bytes)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return bytes;
}

// A LIKE pattern made only of "%" and literal text (the search never leaves a
// "_"), as the literal pieces between the wildcards.
struct TPieces {
    std::vector<QByteArray> pieces;

    explicit TPieces(const QByteArray& pattern) {
        for (const QByteArray& piece : pattern.split('%'))
            if (!piece.isEmpty())
                pieces.push_back(piece);
    }

    // The pattern starts and ends with "%": the text matches when the pieces
    // occur in it in order, each after the previous one, and it is not NULL.
    bool matches(std::string_view text) const {
        size_t at = 0;
        for (const QByteArray& piece : pieces) {
            const size_t found = text.find(std::string_view(piece.constData(), piece.size()), at);
            if (found == std::string_view::npos)
                return false;
            at = found + size_t(piece.size());
        }
        return true;
    }
};

bool LogExists(TDatabase& database) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select count(*) from RDB$RELATIONS"
                              " where RDB$RELATION_NAME = 'QUICKSEARCH_LOG'"));
    return query.next() && query.value(0).toInt() > 0;
}

qint64 LastLogged(TDatabase& database) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select max(ID) from QUICKSEARCH_LOG"));
    return query.next() ? query.value(0).toLongLong() : 0;
}

template <typename Row, typename ReadRow>
QList<Row> ReadAll(TDatabase& database, const QString& sql, const QString& pattern,
                   ReadRow readRow) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.prepare(sql);
    query.bind(QStringLiteral("PATTERN"), pattern);
    query.open();
    QList<Row> rows;
    while (query.next())
        rows.append(readRow(query));
    return rows;
}

TFilmSearchRow ReadFilmRow(const TQuery& query) {
    TFilmSearchRow row;
    row.id = query.value(0).toInt();
    row.sortNo = query.value(1).toInt();
    row.title = query.value(2).toString();
    row.filmYear = query.value(3).toString();
    row.titleCn = query.value(4).toString();
    row.capacity = query.value(5);
    row.media = query.value(6).toString();
    row.filmVersion = query.value(7).toString();
    row.hdName = query.value(8).toString();
    return row;
}

TPersonSearchRow ReadPersonRow(const TQuery& query) {
    return TPersonSearchRow{query.value(0).toInt(), query.value(1).toString(),
                            query.value(2).toString()};
}

} // namespace

QString QuickSearchPattern(const QString& text) {
    QString core = text.trimmed();
    if (core.isEmpty())
        return {};
    for (const QChar wildcard : {u'.', u'_', u'-'})
        core.replace(wildcard, u'%');
    return u'%' + core + u'%';
}

// --- the in-memory index ---------------------------------------------------

TQuickSearchIndex TQuickSearchIndex::load(TDatabase& database, bool films, bool people) {
    TQuickSearchIndex index;
    // The log position is read first: a save committed while the texts are
    // read is then applied again by the next refresh, never missed.
    if (LogExists(database))
        index.m_lastChange = LastLogged(database);
    if (films)
        index.loadFilms(database);
    if (people)
        index.loadPeople(database);
    index.m_hasFilms = films;
    index.m_hasPeople = people;
    return index;
}

TQuickSearchIndex::TText TQuickSearchIndex::keep(const QByteArray& bytes, bool null, bool upper) {
    if (null)
        return {};
    TText text{qint32(m_arena.size()), qint32(bytes.size())};
    m_arena += upper ? UpperAscii(bytes) : bytes;
    return text;
}

TQuickSearchIndex::TFilmEntry TQuickSearchIndex::readFilm(const TQuery& query) {
    TFilmEntry entry;
    entry.id = query.value(0).toInt();
    entry.sortNo = query.value(1).toInt();
    for (int field = 0; field < FilmFields; ++field) {
        const QString column = QString::fromLatin1(FilmKeyColumns[field]);
        entry.texts[field] = keep(query.bytes(column), query.isNull(column), FilmKeyUpper[field]);
    }
    return entry;
}

TQuickSearchIndex::TPersonEntry TQuickSearchIndex::readPerson(const TQuery& query) {
    TPersonEntry entry;
    entry.id = query.value(0).toInt();
    const QString pym = QStringLiteral("PYM"), english = QStringLiteral("ENGLISHNAME"),
                  name = QStringLiteral("NAME");
    entry.texts[0] = keep(query.bytes(pym), query.isNull(pym), true);
    entry.texts[1] = keep(query.bytes(english), query.isNull(english), true);
    entry.texts[2] = keep(query.bytes(name), query.isNull(name), false);
    entry.texts[3] = keep(query.bytes(english), query.isNull(english), false);
    return entry;
}

void TQuickSearchIndex::loadFilms(TDatabase& database) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(FilmKeySql);
    m_films.clear();
    while (query.next())
        m_films.push_back(readFilm(query));
    std::sort(m_films.begin(), m_films.end(), [](const TFilmEntry& a, const TFilmEntry& b) {
        return std::tie(a.sortNo, a.id) < std::tie(b.sortNo, b.id);
    });
}

void TQuickSearchIndex::loadPeople(TDatabase& database) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(PersonKeySql + QStringLiteral(" order by ID"));
    m_people.clear();
    while (query.next())
        m_people.push_back(readPerson(query));
}

void TQuickSearchIndex::reloadFilm(TDatabase& database, int id) {
    std::erase_if(m_films, [id](const TFilmEntry& entry) { return entry.id == id; });
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(FilmKeySql + QStringLiteral(" where ID = :ID"), {{QStringLiteral("ID"), id}});
    if (!query.next())
        return; // deleted
    const TFilmEntry entry = readFilm(query);
    const auto at = std::lower_bound(m_films.begin(), m_films.end(), entry,
                                     [](const TFilmEntry& a, const TFilmEntry& b) {
                                         return std::tie(a.sortNo, a.id) < std::tie(b.sortNo, b.id);
                                     });
    m_films.insert(at, entry);
}

void TQuickSearchIndex::reloadPerson(TDatabase& database, int id) {
    std::erase_if(m_people, [id](const TPersonEntry& entry) { return entry.id == id; });
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(PersonKeySql + QStringLiteral(" where ID = :ID"), {{QStringLiteral("ID"), id}});
    if (!query.next())
        return;
    const TPersonEntry entry = readPerson(query);
    const auto at =
        std::lower_bound(m_people.begin(), m_people.end(), entry.id,
                         [](const TPersonEntry& a, int wanted) { return a.id < wanted; });
    m_people.insert(at, entry);
}

void TQuickSearchIndex::refresh(TDatabase& database) {
    if (m_lastChange < 0)
        return;
    QSet<int> films, people;
    qint64 last = m_lastChange;
    {
        TTransaction transaction(database, TTransaction::Access::ReadOnly);
        TQuery query(transaction);
        query.open(QStringLiteral("select ID, KIND, ROW_ID from QUICKSEARCH_LOG"
                                  " where ID > :LAST order by ID"),
                   {{QStringLiteral("LAST"), m_lastChange}});
        while (query.next()) {
            last = query.value(0).toLongLong();
            (query.value(1).toInt() == 0 ? films : people).insert(query.value(2).toInt());
        }
    }
    if (last == m_lastChange)
        return;
    // Replaced texts stay in the arena until it is read again.
    if (films.size() + people.size() > ReloadThreshold || m_arena.size() > (256 << 20)) {
        *this = load(database, m_hasFilms, m_hasPeople);
        return;
    }
    if (m_hasFilms)
        for (int id : std::as_const(films))
            reloadFilm(database, id);
    if (m_hasPeople)
        for (int id : std::as_const(people))
            reloadPerson(database, id);
    m_lastChange = last;
}

QByteArray TQuickSearchIndex::textOf(const TText& text) const {
    return text.length < 0 ? QByteArray() : m_arena.mid(text.offset, text.length);
}

TQuickSearchIndex::TPattern TQuickSearchIndex::pattern(TDatabase& database, const QString& text) {
    const QString like = QuickSearchPattern(text);
    if (!IsSearchable(like))
        return {};
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select upper(%1) from RDB$DATABASE").arg(BoundPattern()),
               {{QStringLiteral("PATTERN"), like}});
    query.next();
    return {like.toUtf8(), query.bytes(query.fieldName(0))};
}

QList<TQuickSearchIndex::TFilmKey> TQuickSearchIndex::films(const TPattern& pattern, TFilmKey after,
                                                            int limit) const {
    QList<TFilmKey> found;
    if (pattern.exact.isEmpty())
        return found;
    const TPieces upper(pattern.upper), exact(pattern.exact);
    auto it = std::upper_bound(
        m_films.begin(), m_films.end(), after, [](const TFilmKey& key, const TFilmEntry& entry) {
            return std::tie(key.sortNo, key.id) < std::tie(entry.sortNo, entry.id);
        });
    const char* arena = m_arena.constData();
    for (; it != m_films.end() && found.size() < limit; ++it)
        for (int field = 0; field < FilmFields; ++field) {
            const TText& text = it->texts[field];
            if (text.length < 0)
                continue;
            const TPieces& pieces = FilmKeyUpper[field] ? upper : exact;
            if (pieces.matches(std::string_view(arena + text.offset, size_t(text.length)))) {
                found.append({it->sortNo, it->id});
                break;
            }
        }
    return found;
}

QList<TPersonSearchRow> TQuickSearchIndex::people(const TPattern& pattern, int afterId,
                                                  int limit) const {
    QList<TPersonSearchRow> found;
    if (pattern.exact.isEmpty())
        return found;
    const TPieces upper(pattern.upper), exact(pattern.exact);
    auto it = std::upper_bound(m_people.begin(), m_people.end(), afterId,
                               [](int id, const TPersonEntry& entry) { return id < entry.id; });
    const char* arena = m_arena.constData();
    for (; it != m_people.end() && found.size() < limit; ++it)
        for (int field = 0; field < 3; ++field) {
            const TText& text = it->texts[field];
            if (text.length < 0)
                continue;
            if ((field < 2 ? upper : exact)
                    .matches(std::string_view(arena + text.offset, size_t(text.length)))) {
                found.append({it->id, QString::fromUtf8(textOf(it->texts[2])),
                              QString::fromUtf8(textOf(it->texts[3]))});
                break;
            }
        }
    return found;
}

// --- one search, screen by screen ------------------------------------------

TQuickSearch::TQuickSearch(TDatabase& database, const TQuickSearchIndex* index, const QString& text,
                           int mode)
    : m_database(database)
    , m_index(index)
    , m_pattern(QuickSearchPattern(text))
    , m_films(mode == 0)
    , m_atEnd(!IsSearchable(m_pattern)) {
    if (m_index && !m_atEnd)
        m_bytes = TQuickSearchIndex::pattern(database, text);
}

QList<TFilmSearchRow> TQuickSearch::filmRows(const QList<int>& ids) {
    QList<TFilmSearchRow> rows;
    if (ids.isEmpty())
        return rows;
    // One prepared statement run per film, in the order found: preparing a
    // statement with a long IN list costs the engine more than a screen of
    // key lookups.
    TTransaction transaction(m_database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.prepare(FilmRowColumns + QStringLiteral(" where a.ID = :ID order by b.ID"));
    for (int id : ids) {
        query.bind(QStringLiteral("ID"), id);
        query.open();
        while (query.next())
            rows.append(ReadFilmRow(query));
        query.close();
    }
    return rows;
}

QList<TFilmSearchRow> TQuickSearch::nextFilms(int count) {
    if (m_atEnd || !m_films)
        return {};
    QList<int> ids;
    if (m_index) {
        const QList<TQuickSearchIndex::TFilmKey> keys = m_index->films(m_bytes, m_lastFilm, count);
        for (const auto& key : keys)
            ids << key.id;
        if (!keys.isEmpty())
            m_lastFilm = keys.back();
    } else {
        TTransaction transaction(m_database, TTransaction::Access::ReadOnly);
        TQuery query(transaction);
        query.open(FilmPageSql(), {{QStringLiteral("PATTERN"), m_pattern},
                                   {QStringLiteral("FIRST"), m_read + 1},
                                   {QStringLiteral("LAST"), m_read + count}});
        while (query.next()) {
            ids << query.value(0).toInt();
            m_lastFilm = {query.value(1).toInt(), ids.back()};
        }
    }
    m_read += int(ids.size());
    m_atEnd = ids.size() < count;
    return filmRows(ids);
}

QList<TPersonSearchRow> TQuickSearch::nextPeople(int count) {
    if (m_atEnd || m_films)
        return {};
    QList<TPersonSearchRow> rows;
    if (m_index) {
        rows = m_index->people(m_bytes, m_lastPerson, count);
    } else {
        TTransaction transaction(m_database, TTransaction::Access::ReadOnly);
        TQuery query(transaction);
        query.open(PersonPageSql(), {{QStringLiteral("PATTERN"), m_pattern},
                                     {QStringLiteral("FIRST"), m_read + 1},
                                     {QStringLiteral("LAST"), m_read + count}});
        while (query.next())
            rows.append(ReadPersonRow(query));
    }
    if (!rows.isEmpty())
        m_lastPerson = rows.back().id;
    m_read += int(rows.size());
    m_atEnd = rows.size() < count;
    return rows;
}

// --- whole answers ---------------------------------------------------------

QList<TFilmSearchRow> SearchFilms(TDatabase& database, const QString& text,
                                  const TQuickSearchIndex* index) {
    const QString pattern = QuickSearchPattern(text);
    if (!IsSearchable(pattern))
        return {};
    if (!index)
        return ReadAll<TFilmSearchRow>(database, FilmSearchSql(), pattern, ReadFilmRow);
    TQuickSearch search(database, index, text, 0);
    QList<TFilmSearchRow> rows;
    while (!search.atEnd())
        rows += search.nextFilms(1000);
    return rows;
}

QList<TPersonSearchRow> SearchPeople(TDatabase& database, const QString& text,
                                     const TQuickSearchIndex* index) {
    const QString pattern = QuickSearchPattern(text);
    if (!IsSearchable(pattern))
        return {};
    if (!index)
        return ReadAll<TPersonSearchRow>(database, PersonSearchSql(), pattern, ReadPersonRow);
    return index->people(TQuickSearchIndex::pattern(database, text), INT_MIN, INT_MAX);
}
