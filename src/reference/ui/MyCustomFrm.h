#pragma once

#include "reference/MyCategories.h"

#include <QDialog>
#include <QHash>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TUserPrompt;

// The editor of the collector's classification ("我的分类"): the tree of
// nodes and classes, and the commands to add (the wizard), rename, delete,
// move and sort them. Adding or deleting a node changes the catalogue's
// structure, so no list may be open on the film views while it is shown.
class TMyCustomFrm : public QDialog {
    Q_OBJECT

public:
    TMyCustomFrm(TDatabase& database, TUserPrompt& prompt, QWidget* parent = nullptr);

    QTreeWidget* tree() const { return m_tree; }
    QPushButton* button(const QString& name) const { return m_buttons.value(name); }
    // Whether anything was changed (the main window then reads its trees again).
    bool changed() const { return m_changed; }
    void rebuild(int kind = 0, int id = 0);

    void addItem();
    void renameItem();
    void deleteItem();
    void moveItem(bool up);
    void sortItems(bool descending);

private:
    void build();
    void updateButtons();
    // Siblings of the current item: how many and its place among them.
    std::pair<int, int> siblingPlace(QTreeWidgetItem* item) const;
    bool run(const QString& action, const std::function<void()>& change);

    TMyCategories m_categories;
    TUserPrompt& m_prompt;
    QTreeWidget* m_tree = nullptr;
    QHash<QString, QPushButton*> m_buttons;
    bool m_changed = false;
};
