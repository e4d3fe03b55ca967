/*
 * Maintains a user-built category tree: nodes in DICT_MYCUSTOM, and the classes of a leaf node in
 * DICT_MYCUSTOM_ITEM. Each node owns an integer column ID_nnnn, with an index, on FILM
 * (classification 0) or COLLECTION. The film views are rebuilt by FilmViewDdl from the list of
 * such columns. Adding commits the row and the column first, then the index and views in a second
 * transaction, which undoAdd tears down if it fails. Deleting commits the row removal and the view
 * rebuild first, then drops the index and column, restoring the row and views on failure. step()
 * is called with a TCategoryStep before each stage.
 */
#include "reference/MyCategories.h"

#include "db/CatalogueSchema.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/QueryHelpers.h"
#include "db/Transaction.h"
#include "reference/Refusal.h"
#include "reference/SortOrder.h"

#include <QDebug>

namespace {

// Names the root, ID 0, in messages; the root has no row of its own.
const QString RootName = QStringLiteral("我的分类");
// The order of these columns is the one ReadNode reads by position.
const QString NodeColumns =
    QStringLiteral("ID, DISNAME, CLASSIFICATION, PARENTID, LAYER, SORTNO, FID");

// FID is trimmed and upper-cased before it becomes the node's column, which is later written
// straight into SQL.
TCategoryNode ReadNode(const TQuery& query) {
    return {query.value(0).toInt(),
            query.value(1).toString(),
            query.value(2).toInt(),
            query.value(3).toInt(),
            query.value(4).toInt(),
            query.value(5).toInt(),
            query.value(6).toString().trimmed().toUpper()};
}

// The film views in the order they are re-created.
const TFilmView ViewOrder[] = {TFilmView::All,        TFilmView::ByGenre,  TFilmView::ByCountry,
                               TFilmView::ByDirector, TFilmView::ByActors, TFilmView::BySubtitles};

// Runs every view's DDL in ViewOrder inside the caller's transaction. The list decides which
// category columns the views carry.
void RecreateViewsIn(TTransaction& transaction, const QList<TMyCategoryColumns>& categories) {
    TQuery query(transaction);
    for (TFilmView view : ViewOrder)
        query.exec(FilmViewDdl(view, categories));
}

// True only when a row came back and its first value is above 0, which fits count(*) queries.
bool Exists(TTransaction& transaction, const QString& sql, const QVariantHash& params) {
    TQuery query(transaction);
    query.open(sql, params);
    return query.next() && query.value(0).toInt() > 0;
}

// Reads the engine's system table, which compares names as stored, so both table and column are
// passed in upper case.
bool HasColumn(TTransaction& transaction, const QString& table, const QString& column) {
    return Exists(transaction,
                  QStringLiteral("select count(*) from RDB$RELATION_FIELDS"
                                 " where RDB$RELATION_NAME = :T and RDB$FIELD_NAME = :C"),
                  {{QStringLiteral("T"), table}, {QStringLiteral("C"), column}});
}

bool HasIndex(TTransaction& transaction, const QString& name) {
    return Exists(transaction,
                  QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = :N"),
                  {{QStringLiteral("N"), name}});
}

// Classification 0 maps to FILM, and any other value to COLLECTION.
QString OwnerTable(int classification) {
    return classification == 0 ? QStringLiteral("FILM") : QStringLiteral("COLLECTION");
}

// The index of a node's column: FILM_IDX_ID_0006 or COLLECTION_IDX_ID_0006.
QString IndexName(const QString& table, const QString& column) {
    return table + QStringLiteral("_IDX_") + column;
}

// Numbers the listed rows 1..n in the given order.
void WriteOrder(TTransaction& transaction, const QString& table, const QVariantList& ids) {
    // Prepares once and binds per row: ids[0] gets SORTNO 1. The caller commits.
    TQuery query(transaction);
    query.prepare(QStringLiteral("update %1 set SORTNO = :SORTNO where ID = :ID").arg(table));
    for (int n = 0; n < ids.size(); ++n) {
        query.bind(QStringLiteral("SORTNO"), n + 1).bind(QStringLiteral("ID"), ids[n]);
        query.exec();
    }
}

// Gives the first column of every row, in the query's order.
QVariantList Ids(TTransaction& transaction, const QString& sql, const QVariantHash& params) {
    TQuery query(transaction);
    query.open(sql, params);
    return query.firstColumn();
}

// Reads the siblings in their current order, swaps the node with its neighbour and renumbers the
// whole set from 1. Moving 3 up in [7, 3, 9] writes 3, 7, 9 as 1, 2, 3, which also clears any gaps
// or ties. A first row moved up, a last row moved down or an ID not in the set returns without
// committing.
void SwapAndNumber(TDatabase& database, const QString& table, const QString& setSql,
                   const QVariantHash& params, int id, bool up) {
    TTransaction transaction(database);
    QVariantList ids = Ids(transaction, setSql, params);
    const qsizetype index = ids.indexOf(QVariant(id));
    const qsizetype other = up ? index - 1 : index + 1;
    if (index < 0 || other < 0 || other >= ids.size())
        return;
    ids.swapItemsAt(index, other);
    WriteOrder(transaction, table, ids);
    transaction.commit();
}

// Gives the trimmed name, or refuses against the NAME field when nothing but spaces was typed.
QString CheckedName(const QString& name, const QString& emptyMessage) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw TRefusal(emptyMessage, QStringLiteral("NAME"));
    return trimmed;
}

} // namespace

QString CategoryColumnName(const char* prefix, int id) {
    // Pads the ID to four digits: ("ID_", 6) gives "ID_0006". IDs above 9999 would give five
    // digits, which addNode refuses.
    return QLatin1String(prefix) + QString::number(id).rightJustified(4, u'0');
}

TMyCategories::TMyCategories(TDatabase& database)
    : m_db(database) {}

// Ordering by LAYER first puts each parent before its children, since a child's layer is its
// parent's plus one.
QList<TCategoryNode> TMyCategories::nodes() {
    TTransaction transaction(m_db, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(
        QStringLiteral("select %1 from DICT_MYCUSTOM order by LAYER, SORTNO, ID").arg(NodeColumns));
    QList<TCategoryNode> nodes;
    while (query.next())
        nodes << ReadNode(query);
    return nodes;
}

QList<TCategoryClass> TMyCategories::classes(int nodeId) {
    TTransaction transaction(m_db, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select ID, NAME, SORTNO, ITEM from DICT_MYCUSTOM_ITEM"
                              " where ITEM = :ITEM order by SORTNO, ID"),
               {{QStringLiteral("ITEM"), nodeId}});
    QList<TCategoryClass> classes;
    while (query.next())
        classes << TCategoryClass{query.value(0).toInt(), query.value(1).toString(),
                                  query.value(2).toInt(), query.value(3).toInt()};
    return classes;
}

std::optional<TCategoryNode> TMyCategories::node(int id) {
    TTransaction transaction(m_db, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select %1 from DICT_MYCUSTOM where ID = :ID").arg(NodeColumns),
               {{QStringLiteral("ID"), id}});
    if (!query.next())
        return std::nullopt;
    return ReadNode(query);
}

std::optional<TCategoryClass> TMyCategories::categoryClass(int id) {
    TTransaction transaction(m_db, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(
        QStringLiteral("select ID, NAME, SORTNO, ITEM from DICT_MYCUSTOM_ITEM where ID = :ID"),
        {{QStringLiteral("ID"), id}});
    if (!query.next())
        return std::nullopt;
    return TCategoryClass{query.value(0).toInt(), query.value(1).toString(), query.value(2).toInt(),
                          query.value(3).toInt()};
}

// With 0, it asks whether any root-level node exists.
bool TMyCategories::hasSubNodes(int nodeId) {
    return ReadScalar(m_db,
                      QStringLiteral("select count(*) from DICT_MYCUSTOM where PARENTID = :P"),
                      {{QStringLiteral("P"), nodeId}})
               .toInt() > 0;
}

// Turns a missing node into a refusal naming the ID.
TCategoryNode TMyCategories::requireNode(int id) {
    const auto found = node(id);
    if (!found)
        throw TRefusal(QStringLiteral("编号为 %1 的节点不存在！").arg(id));
    return *found;
}

TCategoryClass TMyCategories::requireClass(int id) {
    const auto found = categoryClass(id);
    if (!found)
        throw TRefusal(QStringLiteral("编号为 %1 的分类不存在！").arg(id));
    return *found;
}

// All checks run before anything is written. Classification is taken from the caller only at the
// root; under a parent it is inherited.
int TMyCategories::addNode(int parentId, const QString& rawName, int classification) {
    const QString name = CheckedName(rawName, QStringLiteral("请输入名称！  　"));
    TCategoryNode added;
    added.name = name;
    added.parentId = parentId;
    QString parentName = RootName;
    bool parentHadChildren = false;
    if (parentId != 0) {
        const TCategoryNode parent = requireNode(parentId);
        // A node holding classes is a leaf and takes no sub-nodes.
        if (!classes(parentId).isEmpty())
            throw TRefusal(QStringLiteral("该节点下已经建立分类，无法建立子节点！　　"));
        // What a sub-node classifies is what its parent classifies: the marks
        // of a film's classes run down one table.
        classification = parent.classification;
        added.layer = parent.layer + 1;
        parentName = parent.name;
        // Remembered so undoAdd can put back the parent's HASCHILDREN as it was.
        parentHadChildren = hasSubNodes(parentId);
    } else if (classification != 0 && classification != 1) {
        throw TRefusal(QStringLiteral("请选择新建结点的分类对象！"));
    }
    added.classification = classification;
    // Sibling names are compared exactly, after trimming.
    if (ReadScalar(m_db,
                   QStringLiteral("select count(*) from DICT_MYCUSTOM"
                                  " where PARENTID = :P and DISNAME = :N"),
                   {{QStringLiteral("P"), parentId}, {QStringLiteral("N"), name}})
            .toInt() > 0)
        throw TRefusal(
            QStringLiteral("在节点“%1”中已经存在“%2”子节点，无法添加！").arg(parentName, name),
            QStringLiteral("NAME"));

    // Read before the writes, and later extended with the new node for the view rebuild.
    QList<TMyCategoryColumns> categories = ReadMyCategoryColumns(m_db);
    const QString table = OwnerTable(classification);
    TTransaction transaction(m_db);
    // A number whose column or index is already there (left by another
    // program, or by hand) is passed over: nothing is ever added twice.
    int id = MaxIDIn(transaction, QStringLiteral("DICT_MYCUSTOM")) + 1;
    // Both tables are checked whatever the node classifies, for a column or an index, so an ID is
    // skipped if either table has either.
    const auto taken = [&](int candidate) {
        const QString column = CategoryColumnName("ID_", candidate);
        for (const QString& owner : {QStringLiteral("FILM"), QStringLiteral("COLLECTION")})
            if (HasColumn(transaction, owner, column) ||
                HasIndex(transaction, IndexName(owner, column)))
                return true;
        return false;
    };
    while (taken(id))
        ++id;
    // The limit follows from the four-digit column names.
    if (id > 9999)
        throw TRefusal(QStringLiteral("我的分类的节点已经太多，无法再添加！"));
    added.id = id;
    added.column = CategoryColumnName("ID_", id);
    TQuery query(transaction);
    query.open(QStringLiteral("select max(SORTNO) from DICT_MYCUSTOM where PARENTID = :P"),
               {{QStringLiteral("P"), parentId}});
    // With no siblings, max() is null and reads as 0, so the first child gets SORTNO 1.
    added.sortNo = (query.next() ? query.value(0).toInt() : 0) + 1;
    query.close();

    step(TCategoryStep::InsertRow);
    // FNAME, FID and TNAME share the same number under different prefixes, and a new node starts
    // with HASCHILDREN 0.
    query.exec(QStringLiteral("insert into DICT_MYCUSTOM (ID, FNAME, DISNAME, CLASSIFICATION, FID,"
                              " SORTNO, PARENTID, LAYER, HASCHILDREN, TNAME) values (:ID, :FNAME,"
                              " :DISNAME, :CLASSIFICATION, :FID, :SORTNO, :PARENTID, :LAYER, 0,"
                              " :TNAME)"),
               {{QStringLiteral("ID"), id},
                {QStringLiteral("FNAME"), CategoryColumnName("NM_", id)},
                {QStringLiteral("DISNAME"), name},
                {QStringLiteral("CLASSIFICATION"), classification},
                {QStringLiteral("FID"), added.column},
                {QStringLiteral("SORTNO"), added.sortNo},
                {QStringLiteral("PARENTID"), parentId},
                {QStringLiteral("LAYER"), added.layer},
                {QStringLiteral("TNAME"), CategoryColumnName("TB_", id)}});
    step(TCategoryStep::MarkParent);
    if (parentId != 0)
        query.exec(QStringLiteral("update DICT_MYCUSTOM set HASCHILDREN = 1 where ID = :ID"),
                   {{QStringLiteral("ID"), parentId}});
    // The row and its column are committed together; the index and the views
    // use the column, which the engine allows only once it is committed.
    step(TCategoryStep::AddColumn);
    query.exec(QStringLiteral("alter table %1 add %2 integer").arg(table, added.column));
    query.close();
    step(TCategoryStep::CommitRow);
    transaction.commit();

    // Any failure from here on, including the commit, undoes the committed row and column before
    // the error goes on.
    try {
        TTransaction schema(m_db);
        TQuery ddl(schema);
        step(TCategoryStep::CreateIndex);
        ddl.exec(QStringLiteral("create index %1 on %2 (%3)")
                     .arg(IndexName(table, added.column), table, added.column));
        ddl.close();
        step(TCategoryStep::AddViewColumns);
        TMyCategoryColumns columns{id, classification, CategoryColumnName("TB_", id), added.column,
                                   CategoryColumnName("NM_", id)};
        // The views list film-level categories by ID, then copy-level ones.
        qsizetype at = 0;
        while (at < categories.size() && categories[at].classification <= classification)
            ++at;
        categories.insert(at, columns);
        RecreateViewsIn(schema, categories);
        step(TCategoryStep::CommitSchema);
        schema.commit();
    } catch (...) {
        undoAdd(added, parentHadChildren);
        throw;
    }
    return id;
}

// Each part is dropped only if it exists, since the failure may have come before or after the
// index. Errors are only logged, so the caller's original exception is the one that goes on.
void TMyCategories::undoAdd(const TCategoryNode& node, bool parentHadChildren) {
    try {
        const QString table = OwnerTable(node.classification);
        TTransaction transaction(m_db);
        TQuery query(transaction);
        if (HasIndex(transaction, IndexName(table, node.column)))
            query.exec(QStringLiteral("drop index %1").arg(IndexName(table, node.column)));
        // The row goes in the same transaction as the column drop, so the undo commits as a whole.
        query.exec(QStringLiteral("delete from DICT_MYCUSTOM where ID = :ID"),
                   {{QStringLiteral("ID"), node.id}});
        if (node.parentId != 0)
            query.exec(QStringLiteral("update DICT_MYCUSTOM set HASCHILDREN = :H where ID = :ID"),
                       {{QStringLiteral("H"), parentHadChildren ? 1 : 0},
                        {QStringLiteral("ID"), node.parentId}});
        if (HasColumn(transaction, table, node.column))
            query.exec(QStringLiteral("alter table %1 drop %2").arg(table, node.column));
        query.close();
        transaction.commit();
    } catch (const std::exception& error) {
        qWarning().noquote() << "my categories: could not take back node" << node.id
                             << error.what();
    }
}

void TMyCategories::deleteNode(int id) {
    // Refused while the node has sub-nodes or classes. A node missing from ReadMyCategoryColumns
    // raises TDbError before anything is written.
    const TCategoryNode node = requireNode(id);
    if (hasSubNodes(id) || !classes(id).isEmpty())
        throw TRefusal(QStringLiteral("“%1”有子项，无法删除！").arg(node.name));
    QList<TMyCategoryColumns> categories = ReadMyCategoryColumns(m_db);
    QList<TMyCategoryColumns> after = categories;
    after.removeIf([id](const TMyCategoryColumns& c) { return c.id == id; });
    if (after.size() == categories.size())
        throw TDbError(TDbError::Kind::Engine,
                       QStringLiteral("我的分类 %1 没有出现在影片视图中").arg(id));

    // Keeps every column of the row, upper-cased, so the names serve both as the column list and
    // as parameter names if the row must be put back.
    QVariantHash row;
    {
        TTransaction transaction(m_db, TTransaction::Access::ReadOnly);
        TQuery query(transaction);
        query.open(QStringLiteral("select * from DICT_MYCUSTOM where ID = :ID"),
                   {{QStringLiteral("ID"), id}});
        query.next();
        for (int i = 0; i < query.fieldCount(); ++i)
            row.insert(query.fieldName(i).toUpper(), query.value(i));
    }

    TTransaction transaction(m_db);
    TQuery query(transaction);
    step(TCategoryStep::DeleteRow);
    query.exec(QStringLiteral("delete from DICT_MYCUSTOM where ID = :ID"),
               {{QStringLiteral("ID"), id}});
    step(TCategoryStep::UnmarkParent);
    // HASCHILDREN is cleared only when no other child remains; the deleted row is already gone
    // inside this transaction.
    if (node.parentId != 0)
        query.exec(QStringLiteral("update DICT_MYCUSTOM set HASCHILDREN = 0 where ID = :ID and"
                                  " not exists (select 1 from DICT_MYCUSTOM c where"
                                  " c.PARENTID = :ID)"),
                   {{QStringLiteral("ID"), node.parentId}});
    query.close();
    // The views stop using the column before it can go.
    step(TCategoryStep::DropViewColumns);
    // Rebuilt from the list without this node before the column is dropped.
    RecreateViewsIn(transaction, after);
    step(TCategoryStep::CommitDelete);
    transaction.commit();

    try {
        TTransaction schema(m_db);
        TQuery ddl(schema);
        // What the system tables hold is dropped, whichever table the row named.
        for (const QString& table : {QStringLiteral("FILM"), QStringLiteral("COLLECTION")}) {
            step(TCategoryStep::DropIndex);
            if (HasIndex(schema, IndexName(table, node.column)))
                ddl.exec(QStringLiteral("drop index %1").arg(IndexName(table, node.column)));
            step(TCategoryStep::DropColumn);
            if (HasColumn(schema, table, node.column))
                ddl.exec(QStringLiteral("alter table %1 drop %2").arg(table, node.column));
        }
        ddl.close();
        step(TCategoryStep::CommitDrop);
        schema.commit();
    } catch (...) {
        // Re-inserts the saved row, marks the parent again and rebuilds the views from the full
        // list, so the still-existing column is used again. Only a failure here is logged; the
        // drop's error is rethrown.
        try {
            TTransaction undo(m_db);
            QStringList markers;
            for (const QString& column : row.keys())
                markers << u':' + column;
            TQuery restore(undo);
            restore.exec(
                QStringLiteral("insert into DICT_MYCUSTOM (%1) values (%2)")
                    .arg(row.keys().join(QStringLiteral(", ")), markers.join(QStringLiteral(", "))),
                row);
            if (node.parentId != 0)
                restore.exec(
                    QStringLiteral("update DICT_MYCUSTOM set HASCHILDREN = 1 where ID = :ID"),
                    {{QStringLiteral("ID"), node.parentId}});
            restore.close();
            RecreateViewsIn(undo, categories);
            undo.commit();
        } catch (const std::exception& error) {
            qWarning().noquote() << "my categories: could not put back node" << id << error.what();
        }
        throw;
    }
}

// The duplicate test leaves out the node itself, so keeping the same name passes.
void TMyCategories::renameNode(int id, const QString& rawName) {
    const QString name = CheckedName(rawName, QStringLiteral("名称不能为空！"));
    const TCategoryNode node = requireNode(id);
    if (ReadScalar(m_db,
                   QStringLiteral("select count(*) from DICT_MYCUSTOM"
                                  " where PARENTID = :P and DISNAME = :N and ID <> :ID"),
                   {{QStringLiteral("P"), node.parentId},
                    {QStringLiteral("N"), name},
                    {QStringLiteral("ID"), id}})
            .toInt() > 0) {
        // The parent's name is looked up only for the message; the root shows as RootName.
        const QString parent = node.parentId == 0 ? RootName : requireNode(node.parentId).name;
        throw TRefusal(
            QStringLiteral("在节点“%1”中已经存在“%2”子节点，无法重命名！").arg(parent, name),
            QStringLiteral("NAME"));
    }
    ExecuteCommitted(m_db, QStringLiteral("update DICT_MYCUSTOM set DISNAME = :N where ID = :ID"),
                     {{QStringLiteral("N"), name}, {QStringLiteral("ID"), id}});
}

// Classes go only on nodes other than the root that have no sub-nodes. Names are compared exactly
// against the node's other classes.
int TMyCategories::addClass(int nodeId, const QString& rawName) {
    const QString name = CheckedName(rawName, QStringLiteral("请输入名称！  　"));
    if (nodeId == 0)
        throw TRefusal(QStringLiteral("“我的分类”下不能直接建分类！"));
    const TCategoryNode node = requireNode(nodeId);
    if (hasSubNodes(nodeId))
        throw TRefusal(QStringLiteral("该节点下还有子节点，无法建立分类！　　\r\n\r\n"
                                      "分类必须建立的末枝节点上。"));
    for (const TCategoryClass& existing : classes(nodeId))
        if (existing.name == name)
            throw TRefusal(
                QStringLiteral("在节点“%1”中已经存在“%2”分类，无法添加！").arg(node.name, name),
                QStringLiteral("NAME"));
    TTransaction transaction(m_db);
    // The ID is unique across all classes, while SORTNO counts only within this node: max()+1, or
    // 1 when it has none.
    const int id = MaxIDIn(transaction, QStringLiteral("DICT_MYCUSTOM_ITEM")) + 1;
    TQuery query(transaction);
    query.open(QStringLiteral("select max(SORTNO) from DICT_MYCUSTOM_ITEM where ITEM = :ITEM"),
               {{QStringLiteral("ITEM"), nodeId}});
    const int sortNo = (query.next() ? query.value(0).toInt() : 0) + 1;
    query.exec(QStringLiteral("insert into DICT_MYCUSTOM_ITEM (ID, NAME, SORTNO, ITEM)"
                              " values (:ID, :NAME, :SORTNO, :ITEM)"),
               {{QStringLiteral("ID"), id},
                {QStringLiteral("NAME"), name},
                {QStringLiteral("SORTNO"), sortNo},
                {QStringLiteral("ITEM"), nodeId}});
    query.close();
    transaction.commit();
    return id;
}

void TMyCategories::renameClass(int id, const QString& rawName) {
    const QString name = CheckedName(rawName, QStringLiteral("名称不能为空！"));
    const TCategoryClass found = requireClass(id);
    for (const TCategoryClass& other : classes(found.nodeId))
        if (other.id != id && other.name == name)
            throw TRefusal(QStringLiteral("在节点“%1”中已经存在“%2”分类，无法重命名！")
                               .arg(requireNode(found.nodeId).name, name),
                           QStringLiteral("NAME"));
    ExecuteCommitted(m_db, QStringLiteral("update DICT_MYCUSTOM_ITEM set NAME = :N where ID = :ID"),
                     {{QStringLiteral("N"), name}, {QStringLiteral("ID"), id}});
}

// The table comes from ReadMyCategoryColumns rather than the node's own CLASSIFICATION. A node
// missing there raises TDbError.
QString TMyCategories::nodeTable(const TCategoryNode& node) {
    for (const TMyCategoryColumns& columns : ReadMyCategoryColumns(m_db))
        if (columns.id == node.id)
            return OwnerTable(columns.classification);
    throw TDbError(TDbError::Kind::Engine,
                   QStringLiteral("我的分类 %1 没有出现在影片视图中").arg(node.id));
}

// A node's column holds the ID of the chosen class. At copy level, distinct FILMID makes a film
// with several copies count once.
int TMyCategories::filmsInClass(int classId) {
    const TCategoryClass found = requireClass(classId);
    const TCategoryNode node = requireNode(found.nodeId);
    const QString table = nodeTable(node);
    // ReadMyCategoryColumns has checked the column's name is the program's own.
    const QString sql = table == u"FILM"
                            ? QStringLiteral("select count(*) from FILM where %1 = :ID")
                            : QStringLiteral("select count(distinct FILMID) from COLLECTION"
                                             " where %1 = :ID");
    return ReadScalar(m_db, sql.arg(node.column), {{QStringLiteral("ID"), classId}}).toInt();
}

// Refused while any film uses the class. The rest of the node's classes are renumbered from 1 in
// the delete's transaction.
void TMyCategories::deleteClass(int id) {
    const TCategoryClass found = requireClass(id);
    if (const int films = filmsInClass(id); films > 0)
        throw TRefusal(QStringLiteral("“%1”已经在使用中，不能删除！\n有 %2 部影片使用它。")
                           .arg(found.name)
                           .arg(films));
    TTransaction transaction(m_db);
    TQuery query(transaction);
    query.exec(QStringLiteral("delete from DICT_MYCUSTOM_ITEM where ID = :ID"),
               {{QStringLiteral("ID"), id}});
    query.close();
    WriteOrder(transaction, QStringLiteral("DICT_MYCUSTOM_ITEM"),
               Ids(transaction,
                   QStringLiteral("select ID from DICT_MYCUSTOM_ITEM where ITEM = :ITEM"
                                  " order by SORTNO, ID"),
                   {{QStringLiteral("ITEM"), found.nodeId}}));
    transaction.commit();
}

// Swaps only among nodes sharing the same PARENTID.
void TMyCategories::moveNode(int id, bool up) {
    const TCategoryNode node = requireNode(id);
    SwapAndNumber(m_db, QStringLiteral("DICT_MYCUSTOM"),
                  QStringLiteral("select ID from DICT_MYCUSTOM where PARENTID = :P"
                                 " order by SORTNO, ID"),
                  {{QStringLiteral("P"), node.parentId}}, id, up);
}

void TMyCategories::moveClass(int id, bool up) {
    const TCategoryClass found = requireClass(id);
    SwapAndNumber(m_db, QStringLiteral("DICT_MYCUSTOM_ITEM"),
                  QStringLiteral("select ID from DICT_MYCUSTOM_ITEM where ITEM = :ITEM"
                                 " order by SORTNO, ID"),
                  {{QStringLiteral("ITEM"), found.nodeId}}, id, up);
}

// Orders by DISNAME in the chosen direction, with ties always by ascending ID, then writes SORTNO
// from 1.
void TMyCategories::sortNodes(int parentId, bool descending) {
    TTransaction transaction(m_db);
    WriteOrder(transaction, QStringLiteral("DICT_MYCUSTOM"),
               Ids(transaction,
                   QStringLiteral("select ID from DICT_MYCUSTOM where PARENTID = :P"
                                  " order by DISNAME %1, ID")
                       .arg(descending ? QStringLiteral("desc") : QStringLiteral("asc")),
                   {{QStringLiteral("P"), parentId}}));
    transaction.commit();
}

void TMyCategories::sortClasses(int nodeId, bool descending) {
    TTransaction transaction(m_db);
    WriteOrder(transaction, QStringLiteral("DICT_MYCUSTOM_ITEM"),
               Ids(transaction,
                   QStringLiteral("select ID from DICT_MYCUSTOM_ITEM where ITEM = :ITEM"
                                  " order by NAME %1, ID")
                       .arg(descending ? QStringLiteral("desc") : QStringLiteral("asc")),
                   {{QStringLiteral("ITEM"), nodeId}}));
    transaction.commit();
}
