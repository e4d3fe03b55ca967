#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <climits>
#include <vector>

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

// The LIKE pattern of a search text: trimmed, ".", "_" and "-" turned into the
// "%" wildcard (a "%" the user typed stays one), wrapped in "%". Empty when
// the text is empty or only spaces: such a text searches nothing.
QString QuickSearchPattern(const QString& text);

// The searched texts of every film and person, held in memory so that a
// keystroke costs a scan of a few megabytes instead of a scan of the wide FILM
// table. It answers exactly as the engine's LIKE does on the catalogue's byte
// texts (upper() of the catalogue's character set folds ASCII letters only).
// It follows later saves through the change log the catalogue's triggers keep
// (refresh()); a catalogue without the log (browse-only) cannot change under it.
class TQuickSearchIndex {
public:
    // Reads every film and person. Call on an attachment of its own when run
    // in the background; the result may then be moved to another thread.
    // Either part may be left out when only the other is searched.
    static TQuickSearchIndex load(TDatabase& database, bool films = true, bool people = true);

    // Applies the saves logged since load or the last refresh. Many changes at
    // once (a renumbering of the whole list) are applied by reading all again.
    void refresh(TDatabase& database);

    int filmCount() const { return int(m_films.size()); }

    // A search pattern in the two forms the statement compares: as typed (the
    // IMDb and Douban numbers, a person's name) and upper-cased by the engine
    // (titles, pinyin, English names). The engine folds the pattern with its
    // Unicode rules but the stored byte texts in ASCII only, so "é" typed finds
    // a stored "É" and not a stored "é": only the engine's own upper() gives
    // the same answer.
    struct TPattern {
        QByteArray exact, upper; // empty: searches nothing
    };
    static TPattern pattern(TDatabase& database, const QString& text);

    // The IDs of the next matching films in sort-number order, at most
    // `limit`, after the film (afterSortNo, afterId); pass INT_MIN for both to
    // start at the first film.
    struct TFilmKey {
        int sortNo = 0;
        int id = 0;
    };
    QList<TFilmKey> films(const TPattern& pattern, TFilmKey after, int limit) const;
    // The next matching people by ID after afterId, at most `limit`.
    QList<TPersonSearchRow> people(const TPattern& pattern, int afterId, int limit) const;

private:
    static constexpr int FilmFields = 6;   // PYM, TITLE, TITLE_CN, TITLE_EN, IMDBID, DOUBANID
    static constexpr int PersonFields = 4; // PYM, ENGLISHNAME (both upper), NAME, ENGLISHNAME

    struct TText {
        qint32 offset = 0;
        qint32 length = -1; // -1: NULL
    };
    struct TFilmEntry {
        int sortNo = 0;
        int id = 0;
        TText texts[FilmFields];
    };
    struct TPersonEntry {
        int id = 0;
        TText texts[PersonFields];
    };

    bool m_hasFilms = false, m_hasPeople = false; // which parts were read
    void loadFilms(TDatabase& database);
    void loadPeople(TDatabase& database);
    TText keep(const QByteArray& bytes, bool null, bool upper);
    TFilmEntry readFilm(const TQuery& query);
    TPersonEntry readPerson(const TQuery& query);
    void reloadFilm(TDatabase& database, int id);
    void reloadPerson(TDatabase& database, int id);
    QByteArray textOf(const TText& text) const;

    QByteArray m_arena;                 // every text, one after the other
    std::vector<TFilmEntry> m_films;    // by (SORTNO, ID)
    std::vector<TPersonEntry> m_people; // by ID
    qint64 m_lastChange = -1;           // -1: the catalogue keeps no change log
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
    QList<TFilmSearchRow> filmRows(const QList<int>& ids);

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
