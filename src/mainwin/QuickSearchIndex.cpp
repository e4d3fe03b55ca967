/*
 * Keeps the searched texts of FILM and DICT_PERSON in memory and answers the quick search from
 * them. Each entry holds its key, an offset into one shared byte arena and a length per text; an
 * entry's texts lie one after another, and NULL texts take no bytes. An index is loaded from the
 * tables or restored from files kept in a folder, which must match the token and log position
 * TQuickSearchLog recorded. refresh then replays the log after m_lastChange, reloading only the
 * changed rows.
 */
#include "mainwin/QuickSearchIndex.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/QuickSearchLog.h"
#include "db/Transaction.h"
#include "mainwin/QuickSearch.h"
#include "platform/FileWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace {

// The pattern is bound, never written into the statement, so quotes in it need
// no doubling. It is cast to a wide text of the catalogue's own (byte) character
// set: compared with a narrow column such as IMDBID it would otherwise take that
// column's width and a longer pattern would be refused.
constexpr int PatternBytes = 4000;

// The text columns are read by name, so their place in this list does not matter; ID and SORTNO
// are read by position, 0 and 1.
const QString FilmKeySql =
    QStringLiteral("select ID, SORTNO, PYM, TITLE, TITLE_CN, TITLE_EN, IMDBID, DOUBANID from FILM");
const QString PersonKeySql = QStringLiteral("select ID, PYM, ENGLISHNAME, NAME from DICT_PERSON");
// This field order is the order in which texts are laid in the arena and in which lengths are
// indexed; FilmKeyUpper must stay in step with it.
const char* const FilmKeyColumns[] = {"PYM", "TITLE", "TITLE_CN", "TITLE_EN", "IMDBID", "DOUBANID"};
// Titles and pinyin are compared upper-cased; the IMDb and Douban numbers as they are.
constexpr bool FilmKeyUpper[] = {true, true, true, true, false, false};

// Saves logged at once beyond which reading everything again is quicker.
constexpr int ReloadThreshold = 2000;
// Saves applied to a restored copy beyond which the next process is better
// served by a fresh one.
constexpr qint64 KeepAgainAfter = 200;

// The engine's upper() on the catalogue's stored byte texts: ASCII letters only.
QByteArray UpperAscii(QByteArray bytes) {
    // Every byte outside a to z is left as it is, so the length never changes.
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
        // Empty pieces from doubled or edge wildcards are dropped: "%star%%wars%" gives "star" and
        // "wars". A pattern of wildcards only gives no pieces and then matches any text.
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
            // The next piece is searched only after the end of this one, so pieces cannot overlap:
            // "abab" holds "ab" then "ab", but "aba" does not.
            at = found + size_t(piece.size());
        }
        return true;
    }
};

bool FilmOrder(int sortNoA, int idA, int sortNoB, int idB) {
    // This is the order of m_films and of paging keys: by sort number, then by ID among films with
    // equal sort numbers.
    return std::tie(sortNoA, idA) < std::tie(sortNoB, idB);
}

} // namespace

QString QuickSearchPattern(const QString& text) {
    // Example: " star.wars " becomes "%star%wars%"; a text of spaces only gives an empty pattern,
    // which IsSearchablePattern refuses.
    QString core = text.trimmed();
    if (core.isEmpty())
        return {};
    // Dot, underscore and hyphen become wildcards, which is why no "_" ever reaches a LIKE
    // comparison.
    for (const QChar wildcard : {u'.', u'_', u'-'})
        core.replace(wildcard, u'%');
    return u'%' + core + u'%';
}

bool IsSearchablePattern(const QString& pattern) {
    // Measured in UTF-8 bytes, not characters: 1,400 three-byte characters give 4,202 bytes with
    // the two wildcards and are refused.
    return !pattern.isEmpty() && pattern.toUtf8().size() <= PatternBytes;
}

QString BoundQuickSearchPattern() {
    return QStringLiteral("cast(:PATTERN as varchar(%1))").arg(PatternBytes);
}

// --- reading the tables ----------------------------------------------------

TQuickSearchIndex TQuickSearchIndex::load(TDatabase& database, bool films, bool people) {
    // m_lastChange is not set here when the catalogue has no log; refresh and keep both do nothing
    // while it is below zero.
    TQuickSearchIndex index;
    // The log position is read first: a save committed while the texts are
    // read is then applied again by the next refresh, never missed.
    if (TQuickSearchLog::exists(database)) {
        TTransaction transaction(database, TTransaction::Access::ReadOnly);
        index.m_lastChange = TQuickSearchLog::position(transaction);
    }
    if (films)
        index.loadFilms(database);
    if (people)
        index.loadPeople(database);
    index.m_hasFilms = films;
    index.m_hasPeople = people;
    return index;
}

quint16 TQuickSearchIndex::append(const QByteArray& bytes, bool null, bool upper) {
    // A NULL text stores no bytes and records only the NullText marker; searches skip such fields.
    if (null)
        return NullText;
    // The searched columns hold at most 1,024 characters (3,072 bytes).
    const QByteArray text = bytes.left(NullText - 1);
    m_arena += upper ? UpperAscii(text) : text;
    return quint16(text.size());
}

TQuickSearchIndex::TFilmEntry TQuickSearchIndex::readFilm(const TQuery& query) {
    TFilmEntry entry;
    entry.id = query.value(0).toInt();
    entry.sortNo = query.value(1).toInt();
    // The offset is the arena's size before the first text is appended; each field then follows
    // the previous non-NULL one.
    entry.offset = qint32(m_arena.size());
    for (int field = 0; field < FilmFields; ++field) {
        const QString column = QString::fromLatin1(FilmKeyColumns[field]);
        entry.lengths[field] =
            append(query.bytes(column), query.isNull(column), FilmKeyUpper[field]);
    }
    return entry;
}

TQuickSearchIndex::TPersonEntry TQuickSearchIndex::readPerson(const TQuery& query) {
    TPersonEntry entry;
    entry.id = query.value(0).toInt();
    entry.offset = qint32(m_arena.size());
    const QString pym = QStringLiteral("PYM"), english = QStringLiteral("ENGLISHNAME"),
                  name = QStringLiteral("NAME");
    // Four texts per person: PYM and ENGLISHNAME upper-cased for searching, NAME as stored, and
    // ENGLISHNAME again as stored, which people() hands back for display but does not search.
    entry.lengths[0] = append(query.bytes(pym), query.isNull(pym), true);
    entry.lengths[1] = append(query.bytes(english), query.isNull(english), true);
    entry.lengths[2] = append(query.bytes(name), query.isNull(name), false);
    entry.lengths[3] = append(query.bytes(english), query.isNull(english), false);
    return entry;
}

void TQuickSearchIndex::loadFilms(TDatabase& database) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(FilmKeySql);
    m_films.clear();
    while (query.next())
        m_films.push_back(readFilm(query));
    // FilmKeySql has no order by, so the entries are sorted here. upper_bound in films(),
    // lower_bound in reloadFilm and the order check in restorePart all rely on this order.
    std::sort(m_films.begin(), m_films.end(), [](const TFilmEntry& a, const TFilmEntry& b) {
        return FilmOrder(a.sortNo, a.id, b.sortNo, b.id);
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
    // The old entry is removed first, so a film missing from the table simply stays out. Its sort
    // number may have changed, so the new entry is placed anew by lower_bound.
    std::erase_if(m_films, [id](const TFilmEntry& entry) { return entry.id == id; });
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(FilmKeySql + QStringLiteral(" where ID = :ID"), {{QStringLiteral("ID"), id}});
    if (!query.next())
        return; // deleted
    const TFilmEntry entry = readFilm(query);
    const auto at = std::lower_bound(m_films.begin(), m_films.end(), entry,
                                     [](const TFilmEntry& a, const TFilmEntry& b) {
                                         return FilmOrder(a.sortNo, a.id, b.sortNo, b.id);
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
    // The sets collapse repeated saves of one row: ten saves of one film reload it once.
    QSet<int> films, people;
    qint64 last = m_lastChange;
    bool pruned = false;
    {
        TTransaction transaction(database, TTransaction::Access::ReadOnly);
        // Entries this index had not applied were deleted: it cannot catch up.
        pruned = TQuickSearchLog::floor(transaction) > m_lastChange;
        if (!pruned)
            TQuickSearchLog::readAfter(
                transaction, m_lastChange,
                [&](qint64 position, TQuickSearchLog::Kind kind, int row) {
                    // last ends at the position of the newest entry read; when none was read it
                    // stays at m_lastChange and nothing is done.
                    last = position;
                    (kind == TQuickSearchLog::Kind::Films ? films : people).insert(row);
                });
    }
    if (!pruned && last == m_lastChange)
        return;
    // Replaced texts stay in the arena until it is read again.
    if (pruned || films.size() + people.size() > ReloadThreshold || m_arena.size() > (256 << 20)) {
        *this = load(database, m_hasFilms, m_hasPeople);
        return;
    }
    if (m_hasFilms)
        for (int id : std::as_const(films))
            reloadFilm(database, id);
    if (m_hasPeople)
        for (int id : std::as_const(people))
            reloadPerson(database, id);
    // m_caughtUp counts the rows reloaded one by one; open compares it with KeepAgainAfter to
    // decide whether to write a fresh copy.
    m_caughtUp += films.size() + people.size();
    m_lastChange = last;
}

// --- the copy kept in a folder ---------------------------------------------
//
// One file per part: the header, the entries as they are in memory (their
// texts renumbered to follow one another), then the texts. The header names
// the entry's layout, so a file of another build or byte order is read from
// the tables instead; the token and log position must be those the catalogue
// recorded.

struct TQuickSearchIndex::TKeptFile {
    // The header is written and read as raw bytes. entryBytes = sizeof(Entry) and the magic let a
    // file of another layout be refused; token holds the 36-character UUID text followed by zero
    // bytes.
    char magic[8] = {'Y', 'X', 'Q', 'S', 'I', 'D', 'X', '1'};
    quint32 kind = 0;
    quint32 entryBytes = 0;
    qint64 position = 0;
    char token[40] = {};
    quint64 count = 0;
    quint64 textBytes = 0;
};

template <> std::vector<TQuickSearchIndex::TFilmEntry>& TQuickSearchIndex::entries() {
    return m_films;
}
template <> std::vector<TQuickSearchIndex::TPersonEntry>& TQuickSearchIndex::entries() {
    return m_people;
}
template <> const std::vector<TQuickSearchIndex::TFilmEntry>& TQuickSearchIndex::entries() const {
    return m_films;
}
template <> const std::vector<TQuickSearchIndex::TPersonEntry>& TQuickSearchIndex::entries() const {
    return m_people;
}

namespace {

// The bytes of an entry's texts together (NULL texts have none).
template <typename Entry> qint64 TextBytes(const Entry& entry) {
    qint64 bytes = 0;
    for (const quint16 length : entry.lengths)
        if (length != 0xFFFF)
            bytes += length;
    return bytes;
}

QString KeptFilePath(const QString& folder, const QString& cataloguePath,
                     TQuickSearchLog::Kind kind) {
    const QFileInfo catalogue(cataloguePath);
    const QString canonical = catalogue.canonicalFilePath();
    // The files are named by the first 20 hexadecimal characters of the SHA-1 of the catalogue's
    // canonical path (its absolute path when there is no canonical one), so several catalogues can
    // share one folder.
    const QByteArray name =
        QCryptographicHash::hash(
            (canonical.isEmpty() ? catalogue.absoluteFilePath() : canonical).toUtf8(),
            QCryptographicHash::Sha1)
            .toHex()
            .left(20);
    return QDir(folder).filePath(QString::fromLatin1(name) + (kind == TQuickSearchLog::Kind::Films
                                                                  ? QStringLiteral("-films.idx")
                                                                  : QStringLiteral("-people.idx")));
}

} // namespace

template <typename Entry>
bool TQuickSearchIndex::keepPart(TDatabase& database, const QString& folder) const {
    constexpr TQuickSearchLog::Kind kind = std::is_same_v<Entry, TFilmEntry>
                                               ? TQuickSearchLog::Kind::Films
                                               : TQuickSearchLog::Kind::People;
    const std::vector<Entry>& list = entries<Entry>();
    // A new token for every write ties this file to the record made below; a file left by an
    // earlier write no longer matches.
    TQuickSearchLog::TKept kept{m_lastChange, QUuid::createUuid().toString(QUuid::WithoutBraces)};
    TKeptFile header;
    header.kind = quint32(kind);
    header.entryBytes = sizeof(Entry);
    header.position = kept.position;
    const QByteArray token = kept.token.toLatin1();
    std::memcpy(header.token, token.constData(),
                std::min(sizeof header.token, size_t(token.size())));
    header.count = list.size();

    QByteArray texts;
    // The entries are copied and their offsets renumbered, so the file holds only the texts still
    // in use, one entry's after another; texts left behind by reloads are not written.
    std::vector<Entry> renumbered(list);
    for (Entry& entry : renumbered) {
        const qint64 bytes = TextBytes(entry);
        const qint32 offset = qint32(texts.size());
        texts.append(m_arena.constData() + entry.offset, qsizetype(bytes));
        entry.offset = offset;
    }
    header.textBytes = quint64(texts.size());
    QByteArray file;
    file.reserve(qsizetype(sizeof header + renumbered.size() * sizeof(Entry)) + texts.size());
    // Entries are written as their in-memory bytes, which is why restorePart checks entryBytes and
    // the magic before reading them back.
    file.append(reinterpret_cast<const char*>(&header), sizeof header);
    file.append(reinterpret_cast<const char*>(renumbered.data()),
                qsizetype(renumbered.size() * sizeof(Entry)));
    file += texts;
    // The file first: a record without its file is only a copy not found.
    return QDir().mkpath(folder) &&
           WriteWholeFile(KeptFilePath(folder, database.path(), kind), file).ok() &&
           TQuickSearchLog::recordKept(database, kind, kept);
}

template <typename Entry>
bool TQuickSearchIndex::restorePart(TDatabase& database, const QString& folder, qint64& position) {
    constexpr TQuickSearchLog::Kind kind = std::is_same_v<Entry, TFilmEntry>
                                               ? TQuickSearchLog::Kind::Films
                                               : TQuickSearchLog::Kind::People;
    std::optional<TQuickSearchLog::TKept> kept;
    {
        TTransaction transaction(database, TTransaction::Access::ReadOnly);
        kept = TQuickSearchLog::readKept(transaction, kind);
    }
    if (!kept)
        return false;
    QFile file(KeptFilePath(folder, database.path(), kind));
    TKeptFile header;
    if (!file.open(QIODevice::ReadOnly) ||
        file.read(reinterpret_cast<char*>(&header), sizeof header) != qint64(sizeof header))
        return false;
    const TKeptFile expected;
    const QByteArray token = kept->token.toLatin1();
    // The file must carry the record's position and token, and its size must be exactly header +
    // count × sizeof(Entry) + textBytes. A file that is truncated or was written for another
    // record is refused before anything is read.
    if (std::memcmp(header.magic, expected.magic, sizeof header.magic) != 0 ||
        header.kind != quint32(kind) || header.entryBytes != sizeof(Entry) ||
        header.position != kept->position ||
        QByteArray(header.token, qsizetype(strnlen(header.token, sizeof header.token))) != token ||
        header.count > quint64(INT_MAX) || header.textBytes > quint64(INT_MAX) - m_arena.size() ||
        quint64(file.size()) != sizeof header + header.count * sizeof(Entry) + header.textBytes)
        return false;
    std::vector<Entry> list(header.count);
    // The texts go after whatever the arena already holds, because the people part is restored
    // after the film part; offsets are shifted by base below.
    const qint64 base = m_arena.size();
    m_arena.resize(qsizetype(base + qint64(header.textBytes)));
    const qint64 listBytes = qint64(header.count * sizeof(Entry));
    if (file.read(reinterpret_cast<char*>(list.data()), listBytes) != listBytes ||
        file.read(m_arena.data() + base, qint64(header.textBytes)) != qint64(header.textBytes)) {
        // Trimming back to base leaves the arena as it was, with any part restored earlier intact.
        m_arena.resize(qsizetype(base));
        return false;
    }
    // The entries must stay inside the texts and in the order searched.
    bool sound = true;
    for (size_t i = 0; i < list.size() && sound; ++i) {
        Entry& entry = list[i];
        sound = entry.offset >= 0 &&
                qint64(entry.offset) + TextBytes(entry) <= qint64(header.textBytes);
        if (sound)
            entry.offset += qint32(base);
        // FilmOrder is strict, so a repeated key fails the check as well as a key out of order.
        if constexpr (kind == TQuickSearchLog::Kind::Films)
            sound = sound && (i == 0 || FilmOrder(list[i - 1].sortNo, list[i - 1].id, entry.sortNo,
                                                  entry.id));
        else
            sound = sound && (i == 0 || list[i - 1].id < entry.id);
    }
    if (!sound) {
        m_arena.resize(qsizetype(base));
        return false;
    }
    entries<Entry>() = std::move(list);
    position = std::min(position, kept->position);
    return true;
}

std::optional<TQuickSearchIndex>
TQuickSearchIndex::restore(TDatabase& database, const QString& folder, bool films, bool people) {
    // There is nothing to restore when no part is wanted or the catalogue keeps no log, since the
    // copies are checked against the log's positions.
    if ((!films && !people) || !TQuickSearchLog::exists(database))
        return std::nullopt;
    TQuickSearchIndex index;
    // Parts kept at different times catch up from the older one: applying a
    // save twice is harmless.
    qint64 position = LLONG_MAX;
    // The people part is not tried once the film part fails; either failure makes open read the
    // tables.
    if ((films && !index.restorePart<TFilmEntry>(database, folder, position)) ||
        (people && !index.restorePart<TPersonEntry>(database, folder, position)))
        return std::nullopt;
    {
        TTransaction transaction(database, TTransaction::Access::ReadOnly);
        // More than ReloadThreshold saves since the copy means a fresh read beats catching up, so
        // the copy is not used.
        if (TQuickSearchLog::countAfter(transaction, position) > ReloadThreshold)
            return std::nullopt;
    }
    index.m_lastChange = position;
    index.m_hasFilms = films;
    index.m_hasPeople = people;
    // If the log was pruned past position, this refresh reads everything instead of replaying.
    index.refresh(database);
    return index;
}

bool TQuickSearchIndex::keep(TDatabase& database, const QString& folder) const {
    if (m_lastChange < 0)
        return false;
    bool kept = true;
    // keepPart runs before the &&, so a failed film part does not stop the people part from being
    // written.
    if (m_hasFilms)
        kept = keepPart<TFilmEntry>(database, folder) && kept;
    if (m_hasPeople)
        kept = keepPart<TPersonEntry>(database, folder) && kept;
    return kept;
}

TQuickSearchIndex TQuickSearchIndex::open(TDatabase& database, const QString& folder, bool films,
                                          bool people) {
    if (std::optional<TQuickSearchIndex> restored = restore(database, folder, films, people)) {
        // A copy that needed more than KeepAgainAfter saves applied is written again, so the next
        // start has fewer to catch up; a failed write is ignored.
        if (restored->m_caughtUp > KeepAgainAfter)
            restored->keep(database, folder);
        return std::move(*restored);
    }
    TQuickSearchIndex index = load(database, films, people);
    index.keep(database, folder);
    return index;
}

// --- searching -------------------------------------------------------------

TQuickSearchIndex::TPattern TQuickSearchIndex::pattern(TDatabase& database, const QString& text) {
    const QString like = QuickSearchPattern(text);
    if (!IsSearchablePattern(like))
        return {};
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    // The upper-cased pattern comes from the engine's own upper() on the same bound cast, read as
    // raw bytes; the exact one is the pattern's UTF-8.
    query.open(QStringLiteral("select upper(%1) from RDB$DATABASE").arg(BoundQuickSearchPattern()),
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
    // upper_bound starts strictly after the given key, so a screen resumes right after the last
    // film of the previous one; {INT_MIN, INT_MIN} starts at the first film.
    auto it = std::upper_bound(m_films.begin(), m_films.end(), after,
                               [](const TFilmKey& key, const TFilmEntry& entry) {
                                   return FilmOrder(key.sortNo, key.id, entry.sortNo, entry.id);
                               });
    const char* arena = m_arena.constData();
    for (; it != m_films.end() && found.size() < limit; ++it) {
        const char* text = arena + it->offset;
        for (int field = 0; field < FilmFields; ++field) {
            const quint16 length = it->lengths[field];
            // A NULL text takes no bytes, so the text pointer is not advanced past it.
            if (length == NullText)
                continue;
            const TPieces& pieces = FilmKeyUpper[field] ? upper : exact;
            if (pieces.matches(std::string_view(text, length))) {
                found.append({it->sortNo, it->id});
                break;
            }
            text += length;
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
    for (; it != m_people.end() && found.size() < limit; ++it) {
        // Where each text starts (NULL texts take no bytes).
        const char* texts[PersonFields];
        const char* at = arena + it->offset;
        // All four start points are needed even though only three fields are searched, because a
        // match hands back fields 2 and 3 for display.
        for (int field = 0; field < PersonFields; ++field) {
            texts[field] = at;
            if (it->lengths[field] != NullText)
                at += it->lengths[field];
        }
        const auto text = [&](int field) {
            return it->lengths[field] == NullText
                       ? QString()
                       : QString::fromUtf8(texts[field], it->lengths[field]);
        };
        // Fields 0 to 2 are searched (PYM and the English name upper-cased, NAME as stored); field
        // 3, the English name as stored, only supplies the row.
        for (int field = 0; field < 3; ++field) {
            const quint16 length = it->lengths[field];
            if (length == NullText)
                continue;
            if ((field < 2 ? upper : exact).matches(std::string_view(texts[field], length))) {
                found.append({it->id, text(2), text(3)});
                break;
            }
        }
    }
    return found;
}
