#pragma once

class QTreeWidget;
class QTreeWidgetItem;
class TMyCategories;

// The tree of the collector's classification as its editor shows it: the
// root "我的分类", the nodes by layer, and (withClasses) the classes of each
// leaf node. Every item knows what it is and its row's ID, so that the editor
// never has to find a row again by its name.
enum class TMyCustomItem { Root = 0, Node = 1, Class = 2 };

void FillMyCustomTree(QTreeWidget& tree, TMyCategories& categories, bool withClasses);
TMyCustomItem MyCustomItemKind(const QTreeWidgetItem* item);
int MyCustomItemId(const QTreeWidgetItem* item);
// The item of that kind and ID; nullptr when there is none.
QTreeWidgetItem* FindMyCustomItem(QTreeWidget& tree, TMyCustomItem kind, int id);
