/*
 * Builds and reads the category tree shown in a QTreeWidget. Each item keeps its kind and ID in
 * two user-data roles. FillMyCustomTree() hangs nodes under their parents below a single root item
 * and, when asked, lists classes under nodes that have no subnodes. The other functions read those
 * roles back or search the tree for a kind and ID pair.
 */
#include "reference/ui/MyCustomTree.h"

#include "reference/MyCategories.h"

#include <QApplication>
#include <QHash>
#include <QStyle>
#include <QTreeWidget>

namespace {

// Column-0 roles that hold the item's kind as an int and its ID; the readers below use the same
// two roles.
constexpr int KindRole = Qt::UserRole;
constexpr int IdRole = Qt::UserRole + 1;

QTreeWidgetItem* Item(QTreeWidgetItem* parent, const QString& text, TMyCustomItem kind, int id) {
    auto* item = new QTreeWidgetItem(parent, {text});
    item->setData(0, KindRole, int(kind));
    item->setData(0, IdRole, id);
    const QStyle::StandardPixmap icon =
        kind == TMyCustomItem::Class ? QStyle::SP_FileIcon : QStyle::SP_DirIcon;
    item->setIcon(0, QApplication::style()->standardIcon(icon));
    return item;
}

} // namespace

void FillMyCustomTree(QTreeWidget& tree, TMyCategories& categories, bool withClasses) {
    tree.clear();
    auto* root = new QTreeWidgetItem(&tree, {QStringLiteral("我的分类")});
    root->setData(0, KindRole, int(TMyCustomItem::Root));
    root->setData(0, IdRole, 0);
    root->setIcon(0, QApplication::style()->standardIcon(QStyle::SP_DirHomeIcon));
    const QList<TCategoryNode> nodes = categories.nodes(); // parents come before children
    // Maps each node ID to its tree item. Parent ID 0 maps to the root, so top-level nodes hang
    // under it.
    QHash<int, QTreeWidgetItem*> items{{0, root}};
    QHash<int, bool> hasSubNodes;
    // Marks every ID that some node names as its parent. Only unmarked nodes receive classes, so a
    // node shows either child nodes or classes, never both.
    for (const TCategoryNode& node : nodes)
        hasSubNodes[node.parentId] = true;
    for (const TCategoryNode& node : nodes) {
        QTreeWidgetItem* parent = items.value(node.parentId);
        if (!parent)
            continue; // a node whose parent is gone has nowhere to show
        QTreeWidgetItem* item = Item(parent, node.name, TMyCustomItem::Node, node.id);
        items.insert(node.id, item);
        if (withClasses && !hasSubNodes.value(node.id))
            for (const TCategoryClass& entry : categories.classes(node.id))
                Item(item, entry.name, TMyCustomItem::Class, entry.id);
    }
    root->setExpanded(true);
}

TMyCustomItem MyCustomItemKind(const QTreeWidgetItem* item) {
    // A null item reads as Root with ID 0.
    return item ? TMyCustomItem(item->data(0, KindRole).toInt()) : TMyCustomItem::Root;
}

int MyCustomItemId(const QTreeWidgetItem* item) {
    return item ? item->data(0, IdRole).toInt() : 0;
}

QTreeWidgetItem* FindMyCustomItem(QTreeWidget& tree, TMyCustomItem kind, int id) {
    // Walks the whole tree in pre-order and returns the first item matching both kind and ID.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if (MyCustomItemKind(*it) == kind && MyCustomItemId(*it) == id)
            return *it;
    return nullptr;
}
