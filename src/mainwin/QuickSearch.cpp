/*
 * Builds the film and person search statements around one bound LIKE pattern and pages through
 * their answers. A TQuickSearch is made once per typed text and then asked repeatedly for the next
 * screen. With an index it resumes after the last key handed out (m_lastFilm or m_lastPerson);
 * without one it asks the engine for rows m_read + 1 onward. Films are found as IDs first, and
 * their copy rows are read afterwards by ReadFilmRows. SearchFilms and SearchPeople give a whole
 * answer in one call from the same statements or index.
 */
#include "mainwin/QuickSearch.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace {

const QString& FilmWhere() {
    // Every %1 becomes the same bound :PATTERN, so one bound value serves all six comparisons; the
    // two numbers are compared without upper().
    static const QString where = QStringLiteral(" where upper(a.PYM) like upper(%1)"
                                                " or upper(a.TITLE) like upper(%1)"
                                                " or upper(a.TITLE_CN) like upper(%1)"
                                                " or upper(a.TITLE_EN) like upper(%1)"
                                                " or a.IMDBID like %1"
                                                " or a.DOUBANID like %1")
                                     .arg(BoundQuickSearchPattern());
    return where;
}

// Left joins keep a film with no copy as one row whose copy columns are NULL; a film with three
// copies gives three rows.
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
    // The engine's rows are 1-based and inclusive: with m_read = 200 and count = 200 the next
    // screen asks for rows 201 to 400.
    static const QString sql = QStringLiteral("select a.ID, a.SORTNO from FILM a") + FilmWhere() +
                               QStringLiteral(" order by a.SORTNO rows :FIRST to :LAST");
    return sql;
}

const QString& PersonWhere() {
    // NAME is compared as stored, PYM and ENGLISHNAME upper-cased.
    static const QString where = QStringLiteral(" where upper(PYM) like upper(%1)"
                                                " or upper(ENGLISHNAME) like upper(%1)"
                                                " or NAME like %1")
                                     .arg(BoundQuickSearchPattern());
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

// Matching films beyond which a whole answer is read by the engine's own
// statement rather than film by film.
constexpr int FilmsReadOneByOne = 2000;

template <typename Row, typename ReadRow>
QList<Row> ReadAll(TDatabase& database, const QString& sql, const QString& pattern,
                   ReadRow readRow) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.prepare(sql);
    query.bind(QStringLiteral("PATTERN"), pattern);
    query.open();
    QList<Row> rows;
    // Rows come in the statement's own order; the pattern is bound as PATTERN, the name the WHERE
    // texts refer to.
    while (query.next())
        rows.append(readRow(query));
    return rows;
}

// The value positions follow the select list of FilmRowColumns; changing one means changing the
// other.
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

// The rows of these films, in this order (a row per copy).
QList<TFilmSearchRow> ReadFilmRows(TDatabase& database, const QList<int>& ids) {
    QList<TFilmSearchRow> rows;
    if (ids.isEmpty())
        return rows;
    // One prepared statement run per film, in the order found: preparing a
    // statement with a long IN list costs the engine more than a screen of
    // key lookups.
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    // Within a film, its copies come in copy ID order.
    query.prepare(FilmRowColumns + QStringLiteral(" where a.ID = :ID order by b.ID"));
    for (int id : ids) {
        query.bind(QStringLiteral("ID"), id);
        query.open();
        while (query.next())
            rows.append(ReadFilmRow(query));
        // Closed before the next ID is bound and the statement is run again.
        query.close();
    }
    return rows;
}

} // namespace

// --- one search, screen by screen ------------------------------------------

TQuickSearch::TQuickSearch(TDatabase& database, const TQuickSearchIndex* index, const QString& text,
                           int mode)
    : m_database(database)
    , m_index(index)
    , m_pattern(QuickSearchPattern(text))
    , m_films(mode == 0)
    , m_atEnd(!IsSearchablePattern(m_pattern)) {
    // m_bytes is worked out once per search, and only when it will be used; an unsearchable text
    // already leaves the search at its end.
    if (m_index && !m_atEnd)
        m_bytes = TQuickSearchIndex::pattern(database, text);
}

QList<TFilmSearchRow> TQuickSearch::nextFilms(int count) {
    if (m_atEnd || !m_films)
        return {};
    QList<int> ids;
    if (m_index) {
        // The index resumes strictly after m_lastFilm, the key of the last film handed out, so
        // screens neither repeat nor skip films.
        const QList<TQuickSearchIndex::TFilmKey> keys = m_index->films(m_bytes, m_lastFilm, count);
        for (const auto& key : keys)
            ids << key.id;
        if (!keys.isEmpty())
            m_lastFilm = keys.back();
    } else {
        // Without an index the engine pages by position, m_read counting the films already handed
        // out.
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
    // count limits films, not rows, so a screen of 200 films with several copies gives more than
    // 200 rows. Fewer IDs than asked means the answer is exhausted; when exactly count remained,
    // the end comes one call later with an empty screen.
    m_read += int(ids.size());
    m_atEnd = ids.size() < count;
    return ReadFilmRows(m_database, ids);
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
    if (!IsSearchablePattern(pattern))
        return {};
    // The index finds the films, whose rows are then read one by one: for an
    // answer of many films the engine's one pass over everything is quicker.
    if (index) {
        // Asking for one key more than FilmsReadOneByOne shows whether the answer exceeds it:
        // 2,001 keys found means more than 2,000 films, and the engine's statement is used
        // instead. Starting at {INT_MIN, INT_MIN} takes films from the beginning.
        const QList<TQuickSearchIndex::TFilmKey> keys = index->films(
            TQuickSearchIndex::pattern(database, text), {INT_MIN, INT_MIN}, FilmsReadOneByOne + 1);
        if (keys.size() <= FilmsReadOneByOne) {
            QList<int> ids;
            for (const TQuickSearchIndex::TFilmKey& key : keys)
                ids << key.id;
            return ReadFilmRows(database, ids);
        }
    }
    return ReadAll<TFilmSearchRow>(database, FilmSearchSql(), pattern, ReadFilmRow);
}

QList<TPersonSearchRow> SearchPeople(TDatabase& database, const QString& text,
                                     const TQuickSearchIndex* index) {
    const QString pattern = QuickSearchPattern(text);
    if (!IsSearchablePattern(pattern))
        return {};
    if (!index)
        return ReadAll<TPersonSearchRow>(database, PersonSearchSql(), pattern, ReadPersonRow);
    // INT_MAX as the limit returns every matching person.
    return index->people(TQuickSearchIndex::pattern(database, text), INT_MIN, INT_MAX);
}
