/*
 * Reads the film list's row keys from one cursor held open in its own read-only transaction, in
 * steps the caller asks for, and records where each film first appears so a film can be found by
 * ID. The cursor and transaction are dropped when the statement runs out, and that dropped cursor
 * is what marks the list as complete.
 */
#include "mainwin/FilmKeyList.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"

TFilmKeyList::TFilmKeyList(TDatabase& database, const QString& sql)
    : m_database(database)
    , m_sql(sql)
    , m_stamp(database.changeStamp()) {
    m_transaction = std::make_unique<TTransaction>(database, TTransaction::Access::ReadOnly);
    m_cursor = std::make_unique<TQuery>(*m_transaction);
    m_cursor->open(sql);
}

TFilmKeyList::~TFilmKeyList() = default;

bool TFilmKeyList::isCurrent() const {
    return m_database.changeStamp() == m_stamp;
}

bool TFilmKeyList::loadMore(int rows) {
    if (!m_cursor)
        return false;
    for (int i = 0; i < rows; ++i) {
        if (!m_cursor->next()) {
            // Releasing both ends the read-only transaction; isComplete is true from here on and
            // every later call returns false at once.
            m_cursor.reset();
            m_transaction.reset();
            return false;
        }
        const QVariant copy = m_cursor->value(1);
        // Column 0 must be the film ID and column 1 the copy ID; a null copy, a film without a
        // copy, becomes -1.
        const TFilmRowKey key{m_cursor->value(0).toInt(), copy.isValid() ? copy.toLongLong() : -1};
        if (!m_firstRowOfFilm.contains(key.filmId)) // a film's later copies keep its first row
            m_firstRowOfFilm.insert(key.filmId, int(m_keys.size()));
        m_keys.push_back(key);
    }
    return true;
}

void TFilmKeyList::loadAll() {
    while (loadMore(10000)) {
    }
}

void TFilmKeyList::loadUpTo(int count) {
    // Each pass asks only for the rows still missing: with 300 loaded and count 500 it reads up to
    // 200, and it stops early when the cursor ends.
    while (loaded() < count && loadMore(count - loaded())) {
    }
}

std::vector<TFilmRowKey> TFilmKeyList::keys(int first, int count) {
    if (first < 0 || count <= 0)
        return {};
    loadUpTo(first + count);
    if (first >= loaded())
        return {};
    const auto begin = m_keys.begin() + first;
    return {begin, begin + qMin(count, loaded() - first)};
}

int TFilmKeyList::positionOfFilm(int filmId) {
    while (true) {
        const auto found = m_firstRowOfFilm.constFind(filmId);
        if (found != m_firstRowOfFilm.cend())
            return found.value();
        if (isComplete())
            return -1;
        // Reads 2000 more keys per pass until the film appears or the list is complete.
        loadMore(2000);
    }
}
