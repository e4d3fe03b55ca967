#include "mainwin/SortKeys.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/QueryHelpers.h"
#include "db/Transaction.h"
#include "mainwin/FilmListColumns.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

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

// DICT_SORT as stored, read once: the start compares every list column with
// it, and a statement per column cost more than the whole table.
class TStoredKeys {
public:
    explicit TStoredKeys(TDatabase& database) {
        TTransaction transaction(database, TTransaction::Access::ReadOnly);
        TQuery query(transaction);
        query.open(QStringLiteral("select ID, DNAME, FNAME, SORTNO from DICT_SORT"));
        while (query.next())
            m_rows.append({query.value(0).toInt(), query.value(1).toString(),
                           WithoutTrailingBlanks(query.value(2).toString()),
                           query.value(3).toInt()});
    }

    // The keys of a column, as "FNAME = :FNAME" finds them (the engine
    // compares texts as if padded with blanks).
    QList<int> idsWithColumn(const QString& column) const {
        const QString wanted = WithoutTrailingBlanks(column);
        QList<int> ids;
        for (const TRow& row : m_rows)
            if (row.column == wanted)
                ids << row.id;
        return ids;
    }
    QString captionOf(int id) const {
        for (const TRow& row : m_rows)
            if (row.id == id)
                return row.caption;
        return {};
    }
    int largestId() const {
        int largest = 0;
        for (const TRow& row : m_rows)
            largest = std::max(largest, row.id);
        return largest;
    }
    int largestSortNo() const {
        int largest = 0;
        for (const TRow& row : m_rows)
            largest = std::max(largest, row.sortNo);
        return largest;
    }
    // Whether a title key of earlier versions is left for the cleanup below.
    bool hasFormerTitleKeys() const {
        for (const TRow& row : m_rows)
            if (((row.column == QLatin1String("PYM_TITLE") ||
                  row.column == QLatin1String("PYM_TITLE_CN")) &&
                 row.id > 64) ||
                row.column == QLatin1String("TITLE") || row.column == QLatin1String("TITLE_CN"))
                return true;
        return false;
    }

private:
    struct TRow {
        int id;
        QString caption, column;
        int sortNo;
    };
    static QString WithoutTrailingBlanks(QString text) {
        while (text.endsWith(u' '))
            text.chop(1);
        return text;
    }
    QList<TRow> m_rows;
};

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

// The statements that bring every column's key up to date, planned from the
// keys as stored before any of them runs.
QList<TPendingStatement> PlanKeyStatements(const QList<TFilmListColumn>& columns,
                                           const TStoredKeys& stored) {
    int nextId = stored.largestId();
    int nextSortNo = stored.largestSortNo();
    QList<TPendingStatement> plan;
    for (const TFilmListColumn& column : columns) {
        const TKeyColumn key = KeyColumnOf(column);
        const QList<int> ids = stored.idsWithColumn(key.column);
        if (ids.size() == 1) {
            // A key already up to date is left alone: this runs at every start,
            // and each statement is a commit of its own.
            if (stored.captionOf(ids.front()) != key.caption)
                plan << CaptionUpdate(ids.front(), key, key.column);
            continue;
        }
        if (!ids.isEmpty())
            continue;
        // An older catalogue's TITLE key is renamed below; adding a PYM_TITLE key
        // beside it would leave the title twice in the menu.
        const QList<int> formerIds =
            key.formerColumn.isEmpty() ? QList<int>() : stored.idsWithColumn(key.formerColumn);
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
    const TStoredKeys stored(database);
    const QList<TPendingStatement> plan = PlanKeyStatements(FilmListColumns(database), stored);
    for (const TPendingStatement& statement : plan)
        ExecuteCommitted(database, statement.sql, statement.params);
    // Nothing to clean up unless a title key of an earlier version is there
    // or was just written.
    if (plan.isEmpty() && !stored.hasFormerTitleKeys())
        return;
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
