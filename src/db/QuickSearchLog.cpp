/*
 * Implements the change-log reads and writes over QUICKSEARCH_LOG and QUICKSEARCH_STORE.
 * QUICKSEARCH_STORE holds one row per KIND: 0 and 1 record the kept copies of films and people
 * with their position and token, and FloorKind's row holds only the floor. The read methods take
 * the caller's transaction, so position, floor and a kept record can be read consistently
 * together. recordKept and prune open and commit transactions of their own.
 */
#include "db/QuickSearchLog.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace {

// The floor shares QUICKSEARCH_STORE with the Kind rows 0 and 1, so this value must stay distinct
// from every Kind.
constexpr int FloorKind = 2;

qint64 Scalar(TTransaction& transaction, const QString& sql, const QVariantHash& params = {}) {
    TQuery query(transaction);
    query.open(sql, params);
    // A missing row and a NULL both give 0: max(ID) on an empty log reads as 0.
    return query.next() ? query.value(0).toLongLong() : 0; // NULL: 0
}

} // namespace

bool TQuickSearchLog::exists(TDatabase& database) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    // Both tables must be present, hence a count of exactly 2; one table alone gives false.
    return Scalar(transaction, QStringLiteral("select count(*) from RDB$RELATIONS where"
                                              " RDB$RELATION_NAME in ('QUICKSEARCH_LOG',"
                                              " 'QUICKSEARCH_STORE')")) == 2;
}

qint64 TQuickSearchLog::floor(TTransaction& transaction) {
    return Scalar(transaction,
                  QStringLiteral("select LOG_POSITION from QUICKSEARCH_STORE where KIND = :KIND"),
                  {{QStringLiteral("KIND"), FloorKind}});
}

qint64 TQuickSearchLog::position(TTransaction& transaction) {
    // With entries 41 to 57 logged and a floor of 40 this gives 57; an empty log gives 0 from
    // max(ID), so the floor wins.
    return std::max(Scalar(transaction, QStringLiteral("select max(ID) from QUICKSEARCH_LOG")),
                    floor(transaction));
}

void TQuickSearchLog::readAfter(TTransaction& transaction, qint64 after,
                                const std::function<void(qint64, Kind, int)>& logged) {
    TQuery query(transaction);
    query.open(QStringLiteral("select ID, KIND, ROW_ID from QUICKSEARCH_LOG"
                              " where ID > :AFTER order by ID"),
               {{QStringLiteral("AFTER"), after}});
    while (query.next())
        logged(query.value(0).toLongLong(),
               query.value(1).toInt() == 0 ? Kind::Films : Kind::People, query.value(2).toInt());
}

qint64 TQuickSearchLog::countAfter(TTransaction& transaction, qint64 after) {
    return Scalar(transaction,
                  QStringLiteral("select count(*) from QUICKSEARCH_LOG where ID > :AFTER"),
                  {{QStringLiteral("AFTER"), after}});
}

std::optional<TQuickSearchLog::TKept> TQuickSearchLog::readKept(TTransaction& transaction,
                                                                Kind kind) {
    TQuery query(transaction);
    query.open(
        QStringLiteral("select LOG_POSITION, TOKEN from QUICKSEARCH_STORE where KIND = :KIND"),
        {{QStringLiteral("KIND"), int(kind)}});
    if (!query.next())
        return std::nullopt;
    TKept kept{query.value(0).toLongLong(), query.value(1).toString()};
    // Read after the record: a prune committed in between only deleted
    // entries the copy had applied, so the floor can only reveal a copy that
    // was stale already.
    if (kept.token.isEmpty() || kept.position < floor(transaction))
        return std::nullopt;
    return kept;
}

bool TQuickSearchLog::recordKept(TDatabase& database, Kind kind, const TKept& kept) {
    // The transaction is created inside the try, so a failure to start it, the write or the commit
    // all end as false; errors other than TDbError still propagate.
    try {
        TTransaction transaction(database);
        TQuery query(transaction);
        query.exec(
            QStringLiteral("update or insert into QUICKSEARCH_STORE (KIND, LOG_POSITION, TOKEN)"
                           " values (:KIND, :POSITION, :TOKEN) matching (KIND)"),
            {{QStringLiteral("KIND"), int(kind)},
             {QStringLiteral("POSITION"), kept.position},
             {QStringLiteral("TOKEN"), kept.token}});
        transaction.commit();
        return true;
    } catch (const TDbError&) {
        return false; // rolled back
    }
}

namespace {

// The entry up to which the log can go: the oldest kept copy's position, or
// the last entry when no copy is kept.
qint64 PruneLimit(TTransaction& transaction) {
    TQuery query(transaction);
    query.open(
        QStringLiteral("select min(LOG_POSITION) from QUICKSEARCH_STORE where KIND in (0, 1)"));
    // An aggregate always yields one row; with no kind 0 or 1 record, min() is NULL and the value
    // is invalid.
    query.next();
    const QVariant needed = query.value(0);
    // Kept positions 50 and 70 give 50, so entries up to 50 may go while 51 and later stay for the
    // copy at 50.
    return needed.isValid()
               ? needed.toLongLong()
               : Scalar(transaction, QStringLiteral("select max(ID) from QUICKSEARCH_LOG"));
}

} // namespace

void TQuickSearchLog::prune(TDatabase& database) {
    {
        // Most starts find nothing to delete: they then write nothing either.
        TTransaction transaction(database, TTransaction::Access::ReadOnly);
        const qint64 upTo = PruneLimit(transaction);
        // Nothing is written when no entry lies at or below the limit and the floor already
        // reaches it.
        if (Scalar(transaction,
                   QStringLiteral("select count(*) from QUICKSEARCH_LOG where ID <= :UPTO"),
                   {{QStringLiteral("UPTO"), upTo}}) == 0 &&
            floor(transaction) >= upTo)
            return;
    }
    TTransaction transaction(database);
    // The limit is computed again in the writing transaction, because a copy may have been
    // recorded after the read-only check.
    const qint64 upTo = PruneLimit(transaction);
    TQuery query(transaction);
    query.exec(QStringLiteral("delete from QUICKSEARCH_LOG where ID <= :UPTO"),
               {{QStringLiteral("UPTO"), upTo}});
    // maxvalue keeps the floor from moving down: a floor of 60 and a limit of 50 leave 60, and
    // coalesce gives 0 when no floor row exists yet. The one KIND binding serves both :KIND
    // markers.
    query.exec(QStringLiteral("update or insert into QUICKSEARCH_STORE (KIND, LOG_POSITION)"
                              " values (:KIND, maxvalue(:UPTO, coalesce((select LOG_POSITION"
                              " from QUICKSEARCH_STORE where KIND = :KIND), 0)))"
                              " matching (KIND)"),
               {{QStringLiteral("KIND"), FloorKind}, {QStringLiteral("UPTO"), upTo}});
    transaction.commit();
}
