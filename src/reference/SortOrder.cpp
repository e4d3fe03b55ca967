/*
 * Keeps the SORTNO display order of a reference table dense as 1..n. It reads the current order as
 * a list of IDs, rearranges that list in memory, then writes it back row by row as 1, 2, 3 and so
 * on. RenumberSortNOIn works inside the caller's transaction, while MoveToSortNO opens and commits
 * its own.
 */
#include "reference/SortOrder.h"

#include "db/Query.h"
#include "db/QueryHelpers.h"
#include "db/Transaction.h"
#include "reference/Refusal.h"

namespace {

// Ties on SORTNO fall back to ID, so duplicate numbers still give one fixed order.
QVariantList IdsInOrder(TTransaction& transaction, const QString& table) {
    TQuery query(transaction);
    query.open(
        QStringLiteral("select ID from %1 order by SORTNO, ID").arg(CheckedSqlIdentifier(table)));
    return query.firstColumn();
}

void WriteOrder(TTransaction& transaction, const QString& table, const QVariantList& ids) {
    TQuery query(transaction);
    query.prepare(QStringLiteral("update %1 set SORTNO = :SORTNO where ID = :ID")
                      .arg(CheckedSqlIdentifier(table)));
    for (int n = 0; n < ids.size(); ++n) {
        query.bind(QStringLiteral("SORTNO"), n + 1).bind(QStringLiteral("ID"), ids[n]);
        query.exec();
    }
}

int MaxOf(TTransaction& transaction, const QString& table, const char* column) {
    TQuery query(transaction);
    query.open(QStringLiteral("select max(%1) from %2")
                   .arg(QLatin1String(column), CheckedSqlIdentifier(table)));
    // Max over an empty table gives one NULL row, which reads as 0.
    return query.next() ? query.value(0).toInt() : 0;
}

} // namespace

void RenumberSortNOIn(TTransaction& transaction, const QString& table) {
    WriteOrder(transaction, table, IdsInOrder(transaction, table));
}

void MoveToSortNO(TDatabase& database, const QString& table, int id, int target) {
    TTransaction transaction(database);
    QVariantList ids = IdsInOrder(transaction, table);
    const qsizetype index = ids.indexOf(QVariant(id));
    if (index < 0)
        throw TRefusal(QStringLiteral("要移动的资料已不存在！"));
    if (target < 1)
        throw TRefusal(QStringLiteral("目标序号必须大等于1！  "));
    if (target > ids.size())
        throw TRefusal(QStringLiteral("目标序号必须小等于%1！  ").arg(ids.size()));
    // E.g. with IDs [7, 3, 9, 4], moving 9 to place 1 takes index 2 to index 0, giving [9, 7, 3,
    // 4], which is written as SORTNO 1..4.
    ids.move(index, target - 1);
    WriteOrder(transaction, table, ids);
    transaction.commit();
}

int MaxSortNOIn(TTransaction& transaction, const QString& table) {
    return MaxOf(transaction, table, "SORTNO");
}

int MaxIDIn(TTransaction& transaction, const QString& table) {
    return MaxOf(transaction, table, "ID");
}
