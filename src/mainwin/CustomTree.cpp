/*
 * Builds the user's classification tree from DICT_MYCUSTOM and DICT_MYCUSTOM_ITEM, reading the
 * rows layer by layer. TFlatTree keeps the nodes in the order they were added, each with its
 * parent's index and level. Each row is attached to the most recently added node one level up
 * whose text equals its parent's name. Once every layer is placed, the flat list is turned into
 * nested TClassNode values.
 */
#include "mainwin/CustomTree.h"

#include "mainwin/StandardTree.h"

#include "db/Query.h"
#include "db/Transaction.h"

#include <QHash>
#include <vector>

namespace {

// The tree while it grows: nodes in the order they were added, each with its
// parent's index and its level (root 0), so "the last node at level L with
// text T" is a walk back through the list.
struct TFlatNode {
    QString text;
    bool category = true;
    int parent = -1;
    int level = 0;
};

class TFlatTree {
public:
    TFlatTree() { m_nodes.push_back({QString::fromUtf16(AllFilmsText), true, -1, 0}); }

    // Searches from the newest node backwards, so when several nodes at a level share a text, the
    // last one added wins. Returns -1 when none matches.
    int lastAt(int level, const QString& text) const {
        for (int i = static_cast<int>(m_nodes.size()) - 1; i >= 0; --i)
            if (m_nodes[i].level == level && m_nodes[i].text == text)
                return i;
        return -1;
    }

    int add(int parent, const QString& text, bool category) {
        m_nodes.push_back({text, category, parent, m_nodes[parent].level + 1});
        return static_cast<int>(m_nodes.size()) - 1;
    }

    // A child is always added after its parent, so scanning from index + 1 finds every child.
    // Children keep the order in which they were added.
    TClassNode toTree(int index = 0) const {
        TClassNode node{m_nodes[index].text, m_nodes[index].category, {}};
        for (int i = index + 1; i < static_cast<int>(m_nodes.size()); ++i)
            if (m_nodes[i].parent == index)
                node.children << toTree(i);
        return node;
    }

private:
    std::vector<TFlatNode> m_nodes;
};

struct TCustomRow {
    int id = 0;
    QString name;
    int parentId = 0;
    bool hasChildren = false;
};

QList<TCustomRow> RowsOfLayer(TQuery& query, int layer) {
    query.bind(QStringLiteral("LAYER"), layer);
    query.open();
    QList<TCustomRow> rows;
    while (query.next())
        rows << TCustomRow{query.value(0).toInt(), query.value(1).toString(),
                           query.value(2).toInt(), query.value(3).toInt() == 1};
    return rows;
}

QStringList ItemsOf(TQuery& query, int id) {
    query.bind(QStringLiteral("ITEM"), id);
    query.open();
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

} // namespace

TClassNode BuildCustomTree(TDatabase& database) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select max(LAYER) from DICT_MYCUSTOM"));
    const int maxLayer = query.next() ? query.value(0).toInt() : 0;

    // Maps IDs to names so that a row's PARENTID can be turned into the text its parent's node
    // carries.
    QHash<int, QString> names;
    query.open(QStringLiteral("select ID, DISNAME from DICT_MYCUSTOM"));
    while (query.next())
        names.insert(query.value(0).toInt(), query.value(1).toString());

    TQuery layerQuery(transaction);
    layerQuery.prepare(QStringLiteral("select ID, DISNAME, PARENTID, HASCHILDREN from DICT_MYCUSTOM"
                                      " where LAYER = :LAYER order by SORTNO, ID"));
    TQuery itemQuery(transaction);
    itemQuery.prepare(QStringLiteral(
        "select NAME from DICT_MYCUSTOM_ITEM where ITEM = :ITEM order by SORTNO, ID"));

    TFlatTree tree;
    for (int layer = 1; layer <= maxLayer; ++layer) {
        for (const TCustomRow& row : RowsOfLayer(layerQuery, layer)) {
            // Parents are matched by name, not by ID. Layer 1 hangs directly under the root at
            // index 0.
            const int parent = layer == 1 ? 0 : tree.lastAt(layer - 1, names.value(row.parentId));
            if (parent < 0)
                continue; // its parent has no node: nowhere to show it
            // A classification with children becomes a node even if nothing ends up under it. A
            // leaf classification appears only together with its items, which are added as
            // non-category children.
            if (row.hasChildren) {
                tree.add(parent, row.name, true);
                continue;
            }
            const QStringList items = ItemsOf(itemQuery, row.id);
            if (items.isEmpty())
                continue;
            const int node = tree.add(parent, row.name, true);
            for (const QString& item : items)
                tree.add(node, item, false);
        }
    }
    transaction.commit();
    return tree.toTree();
}
