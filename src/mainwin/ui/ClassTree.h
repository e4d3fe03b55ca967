#pragma once

class QString;
class QTreeWidget;
class QTreeWidgetItem;
struct TClassNode;

// Filling a classification tree widget from its core structure, and the node
// positions kept between runs (a node's position counts every node above it
// in the expanded-or-not tree, the root being 0).
void FillClassTree(QTreeWidget& tree, const TClassNode& root);
bool IsCategoryNode(const QTreeWidgetItem* item);
int NodeLevel(const QTreeWidgetItem* item);                                  // the root is level 0
int AbsoluteNodeIndex(const QTreeWidget& tree, const QTreeWidgetItem* item); // -1 for none
QTreeWidgetItem* NodeAtAbsoluteIndex(const QTreeWidget& tree, int index);    // nullptr past the end
// The last node (in tree order) showing the text; nullptr for none or no text.
QTreeWidgetItem* LastNodeWithText(const QTreeWidget& tree, const QString& text);
