/*
 * Builds a tree widget's items from a TClassNode tree, storing under CategoryRole whether each
 * item is a category. An absolute index is an item's position in the iterator's pre-order walk
 * over all items, with the root as 0, and NodeAtAbsoluteIndex turns that number back into the
 * item.
 */
#include "mainwin/ui/ClassTree.h"

#include "mainwin/ClassNode.h"
#include "widgets/GlyphIcon.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

constexpr int CategoryRole = Qt::UserRole + 1;

void AddChildren(QTreeWidgetItem& parent, const TClassNode& node) {
    // Both icons are made on the first call and shared by every item after it.
    static const QIcon category = GlyphIcon(QStringLiteral("类"), QColor(0x2f, 0x6f, 0xc4));
    static const QIcon leaf = GlyphIcon(QStringLiteral("片"), QColor(0x1f, 0x8a, 0x70));
    for (const TClassNode& child : node.children) {
        auto* item = new QTreeWidgetItem(&parent, {child.text});
        item->setData(0, CategoryRole, child.category);
        item->setIcon(0, child.category ? category : leaf);
        AddChildren(*item, child);
    }
}

} // namespace

void FillClassTree(QTreeWidget& tree, const TClassNode& root) {
    tree.clear();
    auto* top = new QTreeWidgetItem(&tree, {root.text});
    // The root item is always marked as no category, so IsCategoryNode is false for it even when
    // its node is one.
    top->setData(0, CategoryRole, false);
    top->setIcon(0, GlyphIcon(QStringLiteral("全"), QColor(0x55, 0x6b, 0x7d)));
    AddChildren(*top, root);
    top->setExpanded(true);
}

bool IsCategoryNode(const QTreeWidgetItem* item) {
    return item && item->data(0, CategoryRole).toBool();
}

// Counts ancestors, so the root item is 0 and its children are 1. A null item also gives 0.
int NodeLevel(const QTreeWidgetItem* item) {
    int level = 0;
    for (const QTreeWidgetItem* parent = item ? item->parent() : nullptr; parent;
         parent = parent->parent())
        ++level;
    return level;
}

int AbsoluteNodeIndex(const QTreeWidget& tree, const QTreeWidgetItem* item) {
    if (!item)
        return -1;
    int index = 0;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it, ++index)
        if (*it == item)
            return index;
    return -1;
}

QTreeWidgetItem* NodeAtAbsoluteIndex(const QTreeWidget& tree, int index) {
    if (index < 0)
        return nullptr;
    // Steps index down once per item, so index 2 returns the third item walked.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it, --index)
        if (index == 0)
            return *it;
    return nullptr;
}

QTreeWidgetItem* LastNodeWithText(const QTreeWidget& tree, const QString& text) {
    QTreeWidgetItem* found = nullptr;
    if (text.isEmpty())
        return found;
    // The loop runs to the end, so among equal texts the last one walked wins.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it)
        if ((*it)->text(0) == text)
            found = *it;
    return found;
}
