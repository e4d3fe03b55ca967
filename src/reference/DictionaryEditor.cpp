/*
 * Implements TDictionaryEditor, which reads and changes one reference table described by a
 * TDictionaryTable, building each statement from the table's key, field columns and list SQL and
 * binding every value. Reads open their own read-only transaction. add, edit, remove and move each
 * open one write transaction and commit after the last statement. Every TRefusal from the checks
 * is thrown before that transaction opens. Incoming values pass through checkedValues, which keeps
 * only the table's field columns, and only add runs refuseDuplicate. Deletion is split into
 * checkDeletable, deleteQuestion and remove so the window can ask its question in between.
 */
#include "reference/DictionaryEditor.h"

#include "db/Database.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "db/QueryHelpers.h"
#include "db/Transaction.h"
#include "reference/Refusal.h"
#include "reference/SortOrder.h"

namespace {

using Kind = TDictionaryField::Kind;

// Copies every column of the current query row under its upper-case name, so a lookup by "name" or
// "NAME" finds the same value; ID and SORTNO are also lifted into the struct, and become 0 when
// the statement lacks them.
TDictionaryRow ReadRow(const TQuery& query) {
    TDictionaryRow row;
    for (int i = 0; i < query.fieldCount(); ++i)
        row.values.insert(query.fieldName(i).toUpper(), query.value(i));
    row.id = row.values.value(QStringLiteral("ID")).toInt();
    row.sortNo = row.values.value(QStringLiteral("SORTNO")).toInt();
    return row;
}

// A typed capacity: a number above 0, as the column keeps it.
std::optional<TDecimal> Capacity(const QVariant& value) {
    // Parses the trimmed text as a TDecimal and refuses both unparsable text and a number whose
    // units() is not above 0, so "", "abc", "0" and "-1" all give nullopt.
    const auto number = TDecimal::fromString(value.toString().trimmed());
    if (!number || number->units() <= 0)
        return std::nullopt;
    return number;
}

} // namespace

QString TDictionaryRow::text(const QString& column) const {
    const QVariant value = values.value(column.toUpper());
    QString text = ValueAsText(value);
    // A capacity reads as typed: "4.7", not the column's "4.70".
    if (value.userType() == qMetaTypeId<TDecimal>() && text.contains(u'.')) {
        // Zeros are stripped only when the text has a decimal point, so "500" stays whole, "4.70"
        // becomes "4.7", and "500.00" becomes "500." and then "500".
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

TDictionaryEditor::TDictionaryEditor(TDatabase& database, const TDictionaryTable& table)
    : m_db(database)
    , m_table(table) {}

QList<TDictionaryRow> TDictionaryEditor::rows() {
    // Rows come in the order of the table's listSql, which the catalogue sorts by SORTNO then ID;
    // joined columns such as UNIT in a capacity list arrive in values too.
    TTransaction transaction(m_db, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(m_table.listSql);
    QList<TDictionaryRow> rows;
    while (query.next())
        rows << ReadRow(query);
    return rows;
}

std::optional<TDictionaryRow> TDictionaryEditor::row(int id) {
    TTransaction transaction(m_db, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    // Selects ID, SORTNO and each field column, plus FLAG for tables with built-in rows, which
    // isBuiltIn and edit read; elsewhere FLAG is absent and reads as 0.
    QStringList columns{QStringLiteral("ID"), QStringLiteral("SORTNO")};
    for (const TDictionaryField& field : m_table.fields)
        columns << field.column;
    if (m_table.builtIn != TDictionaryTable::BuiltIn::None)
        columns << QStringLiteral("FLAG");
    query.open(QStringLiteral("select %1 from %2 where ID = :ID")
                   .arg(columns.join(QStringLiteral(", ")), m_table.key),
               {{QStringLiteral("ID"), id}});
    // An unknown ID gives nullopt; requireRow turns that into a refusal.
    if (!query.next())
        return std::nullopt;
    TDictionaryRow found = ReadRow(query);
    // The unit's name, for the messages that show a capacity with its unit.
    for (const TDictionaryField& field : m_table.fields)
        if (field.kind == Kind::Unit)
            for (const auto& [unitId, name] : units())
                if (unitId == found.values.value(field.column).toInt())
                    found.values.insert(QStringLiteral("UNIT"), name);
    // The unit ID is matched against units(), which runs its own read; a row whose unit ID matches
    // no unit comes back with no UNIT value.
    return found;
}

QString TDictionaryEditor::displayName(const TDictionaryRow& row) const {
    // Only tables with nameWithUnit append the unit, with no space: NAME 500 and UNIT GB give
    // "500GB", after text() has stripped any trailing decimal zeros.
    QString name = row.text(QStringLiteral("NAME"));
    if (m_table.nameWithUnit)
        name += row.text(QStringLiteral("UNIT"));
    return name;
}

QList<std::pair<int, QString>> TDictionaryEditor::units() {
    TTransaction transaction(m_db, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select ID, NAME from DICT_HD_UNIT order by SORTNO, ID"));
    QList<std::pair<int, QString>> units;
    while (query.next())
        units.append({query.value(0).toInt(), query.value(1).toString()});
    return units;
}

int TDictionaryEditor::defaultUnit() {
    const auto all = units();
    // A new capacity starts on GB; a new burned-disc type on the second unit.
    if (m_table.nameWithUnit)
        for (const auto& [id, name] : all)
            if (name.compare(QLatin1String("GB"), Qt::CaseInsensitive) == 0)
                return id;
    // Without a GB entry, or for tables without nameWithUnit, the second unit in SORTNO order is
    // chosen: units [MB, GB, TB] give GB's ID either way, [TB] alone gives TB's, and an empty unit
    // table gives 0.
    if (all.size() > 1)
        return all[1].first;
    return all.isEmpty() ? 0 : all.first().first;
}

QVariantHash TDictionaryEditor::checkedValues(const QVariantHash& values, bool adding) {
    // Builds a new hash from the table's fields in order, so any key that is not a field column is
    // dropped; the first failing field throws with its column so the dialog can point at it.
    QVariantHash checked;
    for (const TDictionaryField& field : m_table.fields) {
        const QVariant given = values.value(field.column);
        switch (field.kind) {
        case Kind::Text: {
            const QString text = given.toString().trimmed();
            // A text field with no emptyMessage is optional and is stored as the trimmed string,
            // possibly empty.
            if (text.isEmpty() && !field.emptyMessage.isEmpty())
                throw TRefusal(field.emptyMessage, field.column);
            checked.insert(field.column, text);
            break;
        }
        case Kind::Number: {
            const QString text = given.toString().trimmed();
            const auto number = Capacity(text);
            // The value is refused unless it parses above 0. The one exception is empty text in a
            // field with no emptyMessage, which is stored as a null QVariant. A NAME of "4.70" is
            // kept as that text, while CAPACITY gets the parsed TDecimal.
            if (!number && !(text.isEmpty() && field.emptyMessage.isEmpty()))
                throw TRefusal(field.emptyMessage.isEmpty() ? QStringLiteral("请输入正确的容量！  ")
                                                            : field.emptyMessage,
                               field.column);
            // A capacity kept as text keeps what was typed; a numeric column the number.
            checked.insert(field.column, !number                   ? QVariant()
                                         : field.column == u"NAME" ? QVariant(text)
                                                                   : QVariant::fromValue(*number));
            break;
        }
        case Kind::Unit: {
            // A missing unit falls back to defaultUnit() only when adding; edit has already filled
            // it from the row, and a unit still missing becomes 0, which passes only if some unit
            // has ID 0.
            const int unit = given.isValid() ? given.toInt() : (adding ? defaultUnit() : 0);
            bool known = false;
            for (const auto& [id, name] : units())
                known = known || id == unit;
            if (!known)
                throw TRefusal(field.emptyMessage.isEmpty() ? QStringLiteral("请选择容量单位！  ")
                                                            : field.emptyMessage,
                               field.column);
            checked.insert(field.column, unit);
            break;
        }
        }
    }
    return checked;
}

void TDictionaryEditor::refuseDuplicate(const QVariantHash& values) {
    // Only add calls this, after checkedValues, so the compared value is already trimmed; tables
    // with no duplicateColumn, such as the interface types, skip the count.
    if (m_table.duplicateColumn.isEmpty())
        return;
    const QString value = values.value(m_table.duplicateColumn).toString();
    const QVariant found = ReadScalar(m_db,
                                      QStringLiteral("select count(*) from %1 where %2 = :VALUE")
                                          .arg(m_table.key, m_table.duplicateColumn),
                                      {{QStringLiteral("VALUE"), value}});
    if (found.toInt() > 0)
        throw TRefusal(QStringLiteral("“%1”已经存在，请不要重复！").arg(value),
                       m_table.duplicateColumn);
}

int TDictionaryEditor::add(const QVariantHash& values) {
    QVariantHash row = checkedValues(values, true);
    refuseDuplicate(row);
    TTransaction transaction(m_db);
    // ID and SORTNO are each one above what MaxIDIn and MaxSortNOIn give, read inside the write
    // transaction, so a new row takes the last place in display order.
    const int id = MaxIDIn(transaction, m_table.key) + 1;
    row.insert(QStringLiteral("ID"), id);
    row.insert(QStringLiteral("SORTNO"), MaxSortNOIn(transaction, m_table.key) + 1);
    if (m_table.builtIn != TDictionaryTable::BuiltIn::None)
        row.insert(QStringLiteral("FLAG"), 0); // what the user adds is never built in
    // Column list and markers both come from row.keys() with row unchanged in between, so they
    // line up in whatever order the hash yields: keys NAME, ID, SORTNO give "(NAME, ID, SORTNO)
    // values (:NAME, :ID, :SORTNO)".
    QStringList markers;
    for (const QString& column : row.keys())
        markers << u':' + column;
    TQuery query(transaction);
    query.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                   .arg(m_table.key, row.keys().join(QStringLiteral(", ")),
                        markers.join(QStringLiteral(", "))),
               row);
    query.close();
    transaction.commit();
    return id;
}

void TDictionaryEditor::edit(int id, const QVariantHash& values) {
    // requireRow refuses an unknown ID before any check; the current row also feeds the merge and
    // the FLAG test below.
    const TDictionaryRow current = requireRow(id);
    // A field not given keeps what the row holds.
    QVariantHash merged = values;
    // An invalid QVariant counts as not given too, so a field cannot be cleared that way; an empty
    // string is a valid QVariant and does clear an optional text field.
    for (const TDictionaryField& field : m_table.fields)
        if (!merged.value(field.column).isValid())
            merged.insert(field.column, current.values.value(field.column));
    QVariantHash row = checkedValues(merged, false);
    // For a built-in genre (FLAG 1), ENGLISHNAME is left out of the update, so the stored English
    // name survives even when the dialog sends a new one.
    if (m_table.builtInKeepsEnglishName &&
        current.values.value(QStringLiteral("FLAG")).toInt() == 1)
        row.remove(QStringLiteral("ENGLISHNAME"));
    // The SET list is built before ID joins row, so ID is bound only for the WHERE clause and
    // never rewritten: a genre gives "NAME = :NAME, ENGLISHNAME = :ENGLISHNAME" in hash order.
    QStringList sets;
    for (const QString& column : row.keys())
        sets << QStringLiteral("%1 = :%1").arg(column);
    row.insert(QStringLiteral("ID"), id);
    TTransaction transaction(m_db);
    TQuery query(transaction);
    query.exec(QStringLiteral("update %1 set %2 where ID = :ID")
                   .arg(m_table.key, sets.join(QStringLiteral(", "))),
               row);
    query.close();
    transaction.commit();
}

// Used by edit, the delete steps, isBuiltIn and moveTo to refuse an ID that no longer exists, with
// a message that names the ID.
TDictionaryRow TDictionaryEditor::requireRow(int id) {
    const auto found = row(id);
    if (!found)
        throw TRefusal(QStringLiteral("编号为 %1 的资料不存在！").arg(id));
    return *found;
}

bool TDictionaryEditor::isBuiltIn(int id) {
    // Tables without built-in rows answer false without a read; otherwise a missing row throws
    // through requireRow rather than giving false.
    return m_table.builtIn != TDictionaryTable::BuiltIn::None &&
           requireRow(id).values.value(QStringLiteral("FLAG")).toInt() == 1;
}

void TDictionaryEditor::checkDeletable(int id) {
    const TDictionaryRow found = requireRow(id);
    // Only RefusedBeforeQuestion tables (genres) refuse here, so the window stops before asking;
    // remove calls this again, so the rule holds even if the question step is skipped.
    if (m_table.builtIn == TDictionaryTable::BuiltIn::RefusedBeforeQuestion && isBuiltIn(id))
        throw TRefusal(m_table.builtInMessage.arg(displayName(found)));
}

QString TDictionaryEditor::deleteQuestion(int id) {
    // The table's question has one %1, filled with displayName, such as "500GB" for a capacity.
    return m_table.question.arg(displayName(requireRow(id)));
}

int TDictionaryEditor::usageCount(int id) {
    using Usage = TDictionaryTable::Usage;
    QString sql;
    // CopyColumn and DiskColumn count rows of COLLECTION or HARDDISK whose usedBy column holds the
    // ID. FilmGenres and CopySubtitles count distinct films or collections through their link
    // tables. None answers 0 with no query.
    switch (m_table.usage) {
    case Usage::None:
        return 0;
    case Usage::CopyColumn:
        sql = QStringLiteral("select count(*) from COLLECTION where %1 = :ID").arg(m_table.usedBy);
        break;
    case Usage::FilmGenres:
        sql = QStringLiteral("select count(distinct FILMID) from FILM_GENRE where GENREID = :ID");
        break;
    case Usage::CopySubtitles:
        sql = QStringLiteral(
            "select count(distinct COLLID) from COLLECTION_SUBTITLES where SUBTITLESID = :ID");
        break;
    case Usage::DiskColumn:
        sql = QStringLiteral("select count(*) from HARDDISK where %1 = :ID").arg(m_table.usedBy);
        break;
    }
    return ReadScalar(m_db, sql, {{QStringLiteral("ID"), id}}).toInt();
}

void TDictionaryEditor::remove(int id) {
    // The checks run in a fixed order: existence, the before-question built-in rule, the
    // after-question one (3D categories), then usage, and only then the delete.
    const TDictionaryRow found = requireRow(id);
    const QString name = displayName(found);
    checkDeletable(id);
    if (m_table.builtIn == TDictionaryTable::BuiltIn::RefusedAfterQuestion && isBuiltIn(id))
        throw TRefusal(m_table.builtInMessage.arg(name));
    // A used row is refused with the table's message plus a second line giving the count, worded
    // for disks under DiskColumn and for films otherwise: a brand used 3 times adds "有 3 块硬盘使用它。".
    if (const int used = usageCount(id); used > 0) {
        const QString who = m_table.usage == TDictionaryTable::Usage::DiskColumn
                                ? QStringLiteral("有 %1 块硬盘使用它。")
                                : QStringLiteral("有 %1 部影片使用它。");
        throw TRefusal(m_table.usedMessage.arg(name) + u'\n' + who.arg(used));
    }
    TTransaction transaction(m_db);
    TQuery query(transaction);
    query.exec(QStringLiteral("delete from %1 where ID = :ID").arg(m_table.key),
               {{QStringLiteral("ID"), id}});
    query.close();
    // The remaining SORTNO values are renumbered in the same transaction, so the gap left by the
    // deleted row is closed before commit.
    RenumberSortNOIn(transaction, m_table.key);
    transaction.commit();
}

void TDictionaryEditor::move(int id, bool up) {
    TTransaction transaction(m_db);
    TQuery query(transaction);
    // All IDs are read in display order inside the write transaction; ties in SORTNO fall back to
    // ID, matching the listSql order.
    query.open(QStringLiteral("select ID from %1 order by SORTNO, ID").arg(m_table.key));
    QVariantList ids = query.firstColumn();
    query.close();
    const qsizetype index = ids.indexOf(QVariant(id));
    const qsizetype other = up ? index - 1 : index + 1;
    // Nothing happens for an unknown ID, for the first row moving up or for the last row moving
    // down.
    if (index < 0 || other < 0 || other >= ids.size())
        return;
    ids.swapItemsAt(index, other);
    query.prepare(QStringLiteral("update %1 set SORTNO = :SORTNO where ID = :ID").arg(m_table.key));
    // After the swap every row is rewritten with SORTNO 1..n in list order, which also closes gaps
    // and repeats: IDs [7, 3, 9] with move(3, true) become [3, 7, 9], written as 3→1, 7→2, 9→3.
    for (int n = 0; n < ids.size(); ++n) {
        query.bind(QStringLiteral("SORTNO"), n + 1).bind(QStringLiteral("ID"), ids[n]);
        query.exec();
    }
    query.close();
    transaction.commit();
}

void TDictionaryEditor::moveTo(int id, int position) {
    // Here requireRow only refuses an unknown ID; the placement and its database work are left to
    // MoveToSortNO.
    requireRow(id);
    MoveToSortNO(m_db, m_table.key, id, position);
}
