#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class TDatabase;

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

// The LIKE pattern of a search text: trimmed, ".", "_" and "-" turned into the
// "%" wildcard (a "%" the user typed stays one), wrapped in "%". Empty when
// the text is empty or only spaces: such a text searches nothing.
QString QuickSearchPattern(const QString& text);

// Films whose title, Chinese or English title, pinyin initials, IMDb or Douban
// number contain the text, case-insensitively for the titles; by sort number.
QList<TFilmSearchRow> SearchFilms(TDatabase& database, const QString& text);

// People whose pinyin initials or English name (case-insensitively) or name
// contain the text; by ID (the order they were added in).
QList<TPersonSearchRow> SearchPeople(TDatabase& database, const QString& text);
