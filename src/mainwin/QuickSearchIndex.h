#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <climits>
#include <optional>
#include <vector>

class TDatabase;
class TQuery;
struct TPersonSearchRow;

// The LIKE pattern of a search text: trimmed, ".", "_" and "-" turned into the
// "%" wildcard (a "%" the user typed stays one), wrapped in "%". Empty when
// the text is empty or only spaces: such a text searches nothing.
QString QuickSearchPattern(const QString& text);
// Whether a pattern can be searched for: not empty, and not wider than the
// bound parameter (far wider than any searched column: "no match" loses
// nothing a user could want).
bool IsSearchablePattern(const QString& pattern);
// The bound parameter :PATTERN as the search statements compare it.
QString BoundQuickSearchPattern();

// The searched texts of every film and person, held in memory so that a
// keystroke costs a scan of a few megabytes instead of a scan of the wide FILM
// table. It answers exactly as the engine's LIKE does on the catalogue's byte
// texts (upper() of the catalogue's character set folds ASCII letters only).
// It follows later saves through the change log the catalogue's triggers keep
// (refresh()); a catalogue without the log (browse-only) cannot change under it.
//
// A copy can be kept in a folder (one file per part and catalogue) for the
// next process, which then reads a file instead of the tables; the catalogue
// records which copy is current (see TQuickSearchLog).
class TQuickSearchIndex {
public:
    // Reads every film and person. Call on an attachment of its own when run
    // in the background; the result may then be moved to another thread.
    // Either part may be left out when only the other is searched.
    static TQuickSearchIndex load(TDatabase& database, bool films = true, bool people = true);

    // The copy kept in `folder` for this catalogue, brought up to date from
    // the log; nothing when a part asked for has no current copy there (none
    // was kept, it is stale, damaged or of another catalogue), or when so many
    // saves were logged after it that reading everything is quicker.
    static std::optional<TQuickSearchIndex> restore(TDatabase& database, const QString& folder,
                                                    bool films = true, bool people = true);
    // Writes a copy of this index into `folder` (made when missing) and
    // records it in the catalogue. Whether it was kept: a copy only saves
    // time, so a failure leaves the next process to read the tables.
    bool keep(TDatabase& database, const QString& folder) const;
    // What a process starting cold wants: restore(), else load() and keep()
    // it. A restored copy that had to catch up on many saves is kept again.
    static TQuickSearchIndex open(TDatabase& database, const QString& folder, bool films = true,
                                  bool people = true);

    // Applies the saves logged since load or the last refresh. Many changes at
    // once (a renumbering of the whole list) are applied by reading all again.
    void refresh(TDatabase& database);

    int filmCount() const { return int(m_films.size()); }
    int personCount() const { return int(m_people.size()); }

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
    static constexpr quint16 NullText = 0xFFFF;

    // An entry's texts lie one after another in the arena from `offset`, each
    // `lengths[i]` bytes long (NullText: NULL, no bytes). Plain data: a kept
    // copy holds the entries as they are in memory.
    struct TFilmEntry {
        qint32 sortNo = 0;
        qint32 id = 0;
        qint32 offset = 0;
        quint16 lengths[FilmFields] = {};
    };
    struct TPersonEntry {
        qint32 id = 0;
        qint32 offset = 0;
        quint16 lengths[PersonFields] = {};
    };
    struct TKeptFile; // see QuickSearchIndex.cpp

    bool m_hasFilms = false, m_hasPeople = false; // which parts were read
    void loadFilms(TDatabase& database);
    void loadPeople(TDatabase& database);
    quint16 append(const QByteArray& bytes, bool null, bool upper);
    TFilmEntry readFilm(const TQuery& query);
    TPersonEntry readPerson(const TQuery& query);
    void reloadFilm(TDatabase& database, int id);
    void reloadPerson(TDatabase& database, int id);
    template <typename Entry> bool keepPart(TDatabase& database, const QString& folder) const;
    template <typename Entry>
    bool restorePart(TDatabase& database, const QString& folder, qint64& position);
    template <typename Entry> std::vector<Entry>& entries();
    template <typename Entry> const std::vector<Entry>& entries() const;

    QByteArray m_arena;                 // every text, entry after entry
    std::vector<TFilmEntry> m_films;    // by (SORTNO, ID)
    std::vector<TPersonEntry> m_people; // by ID
    qint64 m_lastChange = -1;           // -1: the catalogue keeps no change log
    qint64 m_caughtUp = 0;              // saves applied since read or restored
};
