#pragma once

#include "mainwin/QuickSearchIndex.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <climits>

class TDatabase;
class TQuery;

// The quick search of the film page: what the user types in the search box is
// looked up while they type, in films (any title, pinyin initials, IMDb or
// Douban number) or in people (directors, actors).

// One copy of a film that matched: a film with several copies gives one row per copy.
struct TFilmSearchRow {
    int id = 0;
    int sortNo = 0;
    QString title, titleCn, filmYear, media, filmVersion, hdName;
    QVariant capacity; // gigabytes; invalid when the copy has none (or the film no copy)
};

struct TPersonSearchRow {
    int id = 0;
    QString name, englishName;
};

// One search as the user sees it: the first screen of rows, then more rows in
// the same order each time the user asks for them. Uses the in-memory index
// when one is given, else the engine (one screen at a time).
class TQuickSearch {
public:
    // Films (mode 0) or people (any other mode).
    TQuickSearch(TDatabase& database, const TQuickSearchIndex* index, const QString& text,
                 int mode);

    // Films per screen: a film with several copies gives several rows.
    static constexpr int ScreenRows = 200;

    bool isFilmSearch() const { return m_films; }
    bool atEnd() const { return m_atEnd; }
    // The rows of the next screen (nothing once at the end).
    QList<TFilmSearchRow> nextFilms(int count = ScreenRows);
    QList<TPersonSearchRow> nextPeople(int count = ScreenRows);

private:
    TDatabase& m_database;
    const TQuickSearchIndex* m_index;
    QString m_pattern;
    TQuickSearchIndex::TPattern m_bytes; // for the index
    bool m_films;
    bool m_atEnd;
    int m_read = 0; // films or people handed out so far
    TQuickSearchIndex::TFilmKey m_lastFilm{INT_MIN, INT_MIN};
    int m_lastPerson = INT_MIN;
};

// Every film whose title, Chinese or English title, pinyin initials, IMDb or
// Douban number contains the text, case-insensitively for the titles; by sort
// number, a row per copy. With an index it is used, else the engine's
// statement runs once over the whole catalogue.
QList<TFilmSearchRow> SearchFilms(TDatabase& database, const QString& text,
                                  const TQuickSearchIndex* index = nullptr);

// Every person whose pinyin initials or English name (case-insensitively) or
// name contains the text; by ID (the order they were added in).
QList<TPersonSearchRow> SearchPeople(TDatabase& database, const QString& text,
                                     const TQuickSearchIndex* index = nullptr);
