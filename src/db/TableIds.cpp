/*
 * Maintains a table's ID and SORTNO columns: maximum lookups, compacting SORTNO to 1..n, and
 * swapping a row's place with its neighbour. The table name passes through CheckedSqlIdentifier
 * before it is spliced into the SQL text, while values are bound. Renumbering and moving each run
 * in one transaction that is committed at the end.
 */
#include "db/TableIds.h"

#include "db/Query.h"
#include "db/QueryHelpers.h"
#include "db/Transaction.h"

namespace {

int MaxOfColumn(TDatabase& database, const QString& table, const QString& column) {
    return ReadScalar(
               database,
               QStringLiteral("select max(%1) from %2").arg(column, CheckedSqlIdentifier(table)))
        .toInt();
}

} // namespace

int GetMaxID(TDatabase& database, const QString& table) {
    return MaxOfColumn(database, table, QStringLiteral("ID"));
}

int GetMaxSortNO(TDatabase& database, const QString& table) {
    return MaxOfColumn(database, table, QStringLiteral("SORTNO"));
}

void RenumberSortNO(TDatabase& database, const QString& table) {
    const QString name = CheckedSqlIdentifier(table);
    TTransaction transaction(database);
    TQuery query(transaction);
    // IDs are read in SORTNO order and then given 1, 2, 3 and so on, so places 5, 9 and 12 become
    // 1, 2 and 3 in the same order. Rows with equal SORTNO keep whatever order the engine returns.
    query.open(QStringLiteral("select ID from %1 order by SORTNO").arg(name));
    const QVariantList ids = query.firstColumn();
    query.prepare(QStringLiteral("update %1 set SORTNO = :SORTNO where ID = :ID").arg(name));
    for (int n = 0; n < ids.size(); ++n) {
        query.bind(QStringLiteral("SORTNO"), n + 1).bind(QStringLiteral("ID"), ids[n]);
        query.exec();
    }
    query.close();
    transaction.commit();
}

void MoveSortNO(TDatabase& database, const QString& table, int id, bool up) {
    const QString name = CheckedSqlIdentifier(table);
    TTransaction transaction(database);
    const auto moved =
        ReadSingleRow(transaction, QStringLiteral("select SORTNO from %1 where ID = :ID").arg(name),
                      {{QStringLiteral("ID"), id}});
    if (!moved)
        return;
    const int place = moved->at(0).toInt();
    // The row swaps with the one a place above or below: ID 42 at 5 moved up takes 4, and the row
    // at 4 takes 5. With no row at the target, only the moved row changes, so a row at 1 moved up
    // gets 0.
    const int target = up ? place - 1 : place + 1;

    TQuery query(transaction);
    query.open(QStringLiteral("select first 1 ID from %1 where SORTNO = :SORTNO").arg(name),
               {{QStringLiteral("SORTNO"), target}});
    const QVariant neighbour = query.next() ? query.value(0) : QVariant();

    const QString update =
        QStringLiteral("update %1 set SORTNO = :SORTNO where ID = :ID").arg(name);
    query.exec(update, {{QStringLiteral("SORTNO"), target}, {QStringLiteral("ID"), id}});
    if (neighbour.isValid())
        query.exec(update, {{QStringLiteral("SORTNO"), place}, {QStringLiteral("ID"), neighbour}});
    query.close();
    transaction.commit();
}
