#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class TDatabase;
class TTransaction;

// The quick search's change log and the record of the copies of its texts
// kept for the next process (tables QUICKSEARCH_LOG and QUICKSEARCH_STORE).
// The catalogue's triggers log every film and person whose searched texts
// change; an index in memory, or a kept copy, is as of one log entry and
// catches up by re-reading the rows logged after it.
//
// The log is pruned at start to what the kept copies still need; the highest
// entry ever deleted is kept as the floor. A copy older than the floor may
// miss a change and is not used: read in one transaction with the copy's
// record, that rule makes a copy recorded while the log was pruned harmless.
class TQuickSearchLog {
public:
    enum class Kind { Films = 0, People = 1 };

    // Whether the catalogue has the log and the table of kept copies (a
    // catalogue opened read-only before they were added has neither).
    static bool exists(TDatabase& database);

    // The position an index read now is as of: the last entry logged, or the
    // floor when the log is empty. Read it before the texts, so that a save
    // committed meanwhile is applied again later rather than missed.
    static qint64 position(TTransaction& transaction);
    static qint64 floor(TTransaction& transaction);

    // Calls `logged(position, kind, rowId)` for every entry after `after`, in order.
    static void readAfter(TTransaction& transaction, qint64 after,
                          const std::function<void(qint64, Kind, int)>& logged);
    static qint64 countAfter(TTransaction& transaction, qint64 after);

    // A kept copy: the log entry it is as of and the token its file carries.
    struct TKept {
        qint64 position = 0;
        QString token;
    };
    // The record of the copy of one kind, when there is one the log can still
    // bring up to date.
    static std::optional<TKept> readKept(TTransaction& transaction, Kind kind);
    // Records a copy just written (it replaces the record of the one before).
    // A copy is only a saving of time: a refusal by the engine (read-only
    // file, a lock) leaves the old record, whose token no file carries any
    // more, and is answered with false.
    static bool recordKept(TDatabase& database, Kind kind, const TKept& kept);

    // Deletes the entries every kept copy has already applied (all of them
    // when no copy is kept) and raises the floor to match.
    static void prune(TDatabase& database);
};
