#include "mainwin/SortKeys.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/QueryHelpers.h"
#include "db/Transaction.h"
#include "mainwin/FilmListColumns.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

struct TKeyColumn {
    QString caption;
    QString column;
    QString formerColumn; // the column older catalogues stored for this key, if any
};

// A statement waiting to run with its values.
struct TPendingStatement {
    QString sql;
    QVariantHash params;
};

// Titles sort by their pinyin keys, so the two title columns map to them.
TKeyColumn KeyColumnOf(const TFilmListColumn& column) {
    if (column.field == QLatin1String("TITLE"))
        return {column.caption, QStringLiteral("PYM_TITLE"), QStringLiteral("TITLE")};
    if (column.field == QLatin1String("TITLE_CN"))
        return {column.caption, QStringLiteral("PYM_TITLE_CN"), QStringLiteral("TITLE_CN")};
    // Standard columns keep the spelling the keys were stored with (FNAME is
    // matched exactly); category columns use their generated upper-case field.
    const bool isCategory = column.name.startsWith(QLatin1String("MyCustomCol_"));
    return {column.caption, isCategory ? column.field : column.name, {}};
}

QList<int> KeyIdsWithColumn(TTransaction& transaction, const QString& column) {
    TQuery query(transaction);
    query.open(QStringLiteral("select ID from DICT_SORT where FNAME = :FNAME"),
               {{QStringLiteral("FNAME"), column}});
    QList<int> ids;
    while (query.next())
        ids << query.value(0).toInt();
    return ids;
}

int LargestValue(TTransaction& transaction, const QString& column) {
    TQuery query(transaction);
    query.open(QStringLiteral("select max(%1) from DICT_SORT").arg(column));
    return query.next() ? query.value(0).toInt() : 0;
}

QString CaptionOf(TTransaction& transaction, int id) {
    TQuery query(transaction);
    query.open(QStringLiteral("select DNAME from DICT_SORT where ID = :ID"),
               {{QStringLiteral("ID"), id}});
    return query.next() ? query.value(0).toString() : QString();
}

TPendingStatement CaptionUpdate(int id, const TKeyColumn& key, const QString& column) {
    return {QStringLiteral("update DICT_SORT set DNAME = :DNAME, FNAME = :FNAME where ID = :ID"),
            {{QStringLiteral("DNAME"), key.caption},
             {QStringLiteral("FNAME"), column},
             {QStringLiteral("ID"), id}}};
}

TPendingStatement KeyInsert(int id, int sortNo, const TKeyColumn& key) {
    return {QStringLiteral("insert into DICT_SORT (ID, DNAME, FNAME, CHK, USECOUNT, SORTNO)"
                           " values (:ID, :DNAME, :FNAME, 1, 0, :SORTNO)"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("DNAME"), key.caption},
             {QStringLiteral("FNAME"), key.column},
             {QStringLiteral("SORTNO"), sortNo}}};
}

// The statements that bring every column's key up to date, read in one
// transaction before any of them runs.
QList<TPendingStatement> PlanKeyStatements(TDatabase& database) {
    const QList<TFilmListColumn> columns = FilmListColumns(database);
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    int nextId = LargestValue(transaction, QStringLiteral("ID"));
    int nextSortNo = LargestValue(transaction, QStringLiteral("SORTNO"));
    QList<TPendingStatement> plan;
    for (const TFilmListColumn& column : columns) {
        const TKeyColumn key = KeyColumnOf(column);
        const QList<int> ids = KeyIdsWithColumn(transaction, key.column);
        if (ids.size() == 1) {
            // A key already up to date is left alone: this runs at every start,
            // and each statement is a commit of its own.
            if (CaptionOf(transaction, ids.front()) != key.caption)
                plan << CaptionUpdate(ids.front(), key, key.column);
            continue;
        }
        if (!ids.isEmpty())
            continue;
        // An older catalogue's TITLE key is renamed below; adding a PYM_TITLE key
        // beside it would leave the title twice in the menu.
        const QList<int> formerIds = key.formerColumn.isEmpty()
                                         ? QList<int>()
                                         : KeyIdsWithColumn(transaction, key.formerColumn);
        if (formerIds.size() == 1)
            plan << CaptionUpdate(formerIds.front(), key, key.formerColumn);
        else if (formerIds.isEmpty())
            plan << KeyInsert(++nextId, ++nextSortNo, key);
    }
    return plan;
}

// Removes title keys left twice by earlier versions and renames the keys that
// still sort by the plain titles.
const QStringList& TitleKeyCleanup() {
    static const QStringList statements{
        QStringLiteral("delete from DICT_SORT where FNAME = 'PYM_TITLE' and ID > 64"),
        QStringLiteral("delete from DICT_SORT where FNAME = 'PYM_TITLE_CN' and ID > 64"),
        QStringLiteral("update DICT_SORT set FNAME = 'PYM_TITLE' where FNAME = 'TITLE'"),
        QStringLiteral("update DICT_SORT set FNAME = 'PYM_TITLE_CN' where FNAME = 'TITLE_CN'"),
    };
    return statements;
}

template <typename Row, typename ReadRow>
QList<Row> ReadKeys(TDatabase& database, const QString& sql, ReadRow readRow) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(sql);
    QList<Row> rows;
    while (query.next())
        rows.append(readRow(query));
    return rows;
}

} // namespace

void SynchroniseSortKeys(TDatabase& database) {
    for (const TPendingStatement& statement : PlanKeyStatements(database))
        ExecuteCommitted(database, statement.sql, statement.params);
    for (const QString& sql : TitleKeyCleanup())
        ExecuteCommitted(database, sql);
}

QList<TSortMenuEntry> SortMenuEntries(TDatabase& database) {
    return ReadKeys<TSortMenuEntry>(
        database,
        QStringLiteral("select ID, DNAME from DICT_SORT where CHK = 1"
                       " order by USECOUNT desc, SORTNO, ID"),
        [](const TQuery& query) {
            return TSortMenuEntry{query.value(0).toInt(), query.value(1).toString()};
        });
}

QList<TSortKey> AllSortKeys(TDatabase& database) {
    return ReadKeys<TSortKey>(
        database,
        QStringLiteral("select ID, DNAME, FNAME from DICT_SORT order by USECOUNT desc, SORTNO, ID"),
        [](const TQuery& query) {
            return TSortKey{query.value(0).toInt(), query.value(1).toString(),
                            query.value(2).toString()};
        });
}

TMultiSortChoice MultiSortChoice(const QList<TSortKey>& chosen) {
    QStringList ids, columns, captions;
    for (const TSortKey& key : chosen) {
        ids << QString::number(key.id);
        columns << key.column;
        captions << key.caption;
    }
    return {ids.join(u'+'), columns.join(QStringLiteral(", ")), captions.join(u'+')};
}

QString CheckedOrderBy(const QString& orderBy, const QStringList& columns) {
    static const QRegularExpression item(
        QStringLiteral("^([A-Za-z][A-Za-z0-9_]*)(?:\\s+(ASC|DESC))?$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList checked;
    for (const QString& part : orderBy.split(u',')) {
        const QRegularExpressionMatch match = item.match(part.trimmed());
        if (!match.hasMatch() || !columns.contains(match.captured(1), Qt::CaseInsensitive))
            return {};
        checked << (match.captured(2).isEmpty()
                        ? match.captured(1)
                        : match.captured(1) + u' ' + match.captured(2).toUpper());
    }
    return checked.join(QStringLiteral(", "));
}
