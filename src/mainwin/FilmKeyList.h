#pragma once

#include <QHash>
#include <QString>
#include <QVariantHash>
#include <QtGlobal>

#include <memory>
#include <vector>

class TDatabase;
class TQuery;
class TTransaction;

// One row of the film list: a film and one of its copies (-1 for a film
// without a copy, which the views show once with empty copy columns).
struct TFilmRowKey {
    int filmId = 0;
    qint64 copyId = -1;
    bool operator==(const TFilmRowKey&) const = default;
};

// The rows of a film list in its order, as keys only, read from one statement
// that yields the film and copy IDs. One statement gives every page, so pages
// never overlap or skip rows even where the sort has ties; a page is then read
// by its keys, which costs the same on the last page as on the first. The keys
// are read as far as they are needed (a page, a film to find) and the rest in
// steps between user actions, from one cursor kept open meanwhile.
class TFilmKeyList {
public:
    TFilmKeyList(TDatabase& database, const QString& sql);
    ~TFilmKeyList();
    TFilmKeyList(const TFilmKeyList&) = delete;
    TFilmKeyList& operator=(const TFilmKeyList&) = delete;

    const QString& sql() const { return m_sql; }
    // False once the catalogue was written after the keys were read.
    bool isCurrent() const;
    bool isComplete() const { return m_cursor == nullptr; }
    int loaded() const { return int(m_keys.size()); }

    // Reads at most `rows` further keys; true while more remain.
    bool loadMore(int rows);
    void loadAll();
    // The keys of rows first … first + count - 1, as far as the list has them.
    std::vector<TFilmRowKey> keys(int first, int count);
    // The position (from 0) of the film's first row; -1 when it is not in the list.
    int positionOfFilm(int filmId);

private:
    void loadUpTo(int count);

    TDatabase& m_database;
    QString m_sql;
    quint64 m_stamp = 0;
    std::unique_ptr<TTransaction> m_transaction;
    std::unique_ptr<TQuery> m_cursor;
    std::vector<TFilmRowKey> m_keys;
    QHash<int, int> m_firstRowOfFilm;
};
