/*
 * Runs the category editor. build() makes the tree and one button per command. rebuild() refills
 * the tree from TMyCategories and can reselect an item by kind and ID. updateButtons() enables the
 * commands according to the current item's kind, its children and its place among its siblings.
 * Each command reads the current item's kind and ID and sends the change through run(), which
 * turns a refusal into a hint and any other exception into a failure report. On success it sets
 * m_changed and rebuilds the tree around the changed item, or around its parent after a delete.
 */
#include "reference/ui/MyCustomFrm.h"

#include "app/Failure.h"
#include "app/UserPrompt.h"
#include "reference/Refusal.h"
#include "reference/ui/MyCustomTree.h"
#include "reference/ui/MyCustom_ReNameFrm.h"
#include "reference/ui/MyCustom_addFrm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TMyCustomFrm::TMyCustomFrm(TDatabase& database, TUserPrompt& prompt, QWidget* parent)
    : QDialog(parent)
    , m_categories(database)
    , m_prompt(prompt) {
    setWindowTitle(QStringLiteral("我的分类"));
    setObjectName(QStringLiteral("MyCustomFrm"));
    build();
    // rebuild() calls updateButtons() only when an item is current; the loop below then enables
    // every button whatever that gave.
    rebuild();
    // Before anything is chosen every command is offered and asks for a choice.
    for (QPushButton* button : m_buttons)
        button->setEnabled(true);
}

void TMyCustomFrm::build() {
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tv_MyCustom"));
    m_tree->setHeaderHidden(true);
    // Any change of the current item outside rebuild()'s signal blocker recomputes which commands
    // are enabled.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });
    auto* buttons = new QVBoxLayout;
    const std::tuple<const char*, const char*, std::function<void()>> commands[] = {
        {"btn_Add", "增加", [this] { addItem(); }},
        {"btn_Rename", "重命名", [this] { renameItem(); }},
        {"btn_Delete", "删除", [this] { deleteItem(); }},
        {"btn_Up", "上移", [this] { moveItem(true); }},
        {"btn_Down", "下移", [this] { moveItem(false); }},
        {"btn_SortAsc", "正序排序", [this] { sortItems(false); }},
        {"btn_SortDesc", "逆序排序", [this] { sortItems(true); }}};
    for (const auto& [name, text, command] : commands) {
        auto* button = new QPushButton(QString::fromUtf8(text), this);
        button->setObjectName(QLatin1String(name));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, command);
        buttons->addWidget(button);
        // Buttons are keyed by object name without the "btn_" prefix; for example btn_SortAsc
        // becomes SortAsc, the key that updateButtons() and button() use.
        m_buttons.insert(QLatin1String(name).mid(4), button);
    }
    buttons->addStretch();
    auto* exit = new QPushButton(QStringLiteral("退出"), this);
    exit->setObjectName(QStringLiteral("btn_Exit"));
    exit->setAutoDefault(false);
    // Exit accepts the dialog whether or not anything changed; changed() carries that information.
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(exit);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    resize(460, 480);
}

void TMyCustomFrm::rebuild(int kind, int id) {
    RunCommand(m_prompt, QStringLiteral("无法读取我的分类。"), [&] {
        // Signals stay blocked while the tree is cleared, refilled and given its current item, so
        // updateButtons() is not called on a half-built tree. It runs once after the blocker ends,
        // and only if an item is current.
        const QSignalBlocker quiet(m_tree);
        FillMyCustomTree(*m_tree, m_categories, true);
        QTreeWidgetItem* chosen =
            kind == 0 ? nullptr : FindMyCustomItem(*m_tree, TMyCustomItem(kind), id);
        if (chosen) {
            m_tree->setCurrentItem(chosen);
            m_tree->scrollToItem(chosen);
        }
    });
    if (m_tree->currentItem())
        updateButtons();
}

// A null or top-level item gives {0, -1}, which disables every command that depends on siblings.
std::pair<int, int> TMyCustomFrm::siblingPlace(QTreeWidgetItem* item) const {
    QTreeWidgetItem* parent = item ? item->parent() : nullptr;
    if (!parent)
        return {0, -1};
    return {parent->childCount(), parent->indexOfChild(item)};
}

void TMyCustomFrm::updateButtons() {
    QTreeWidgetItem* item = m_tree->currentItem();
    const bool isRoot = !item || MyCustomItemKind(item) == TMyCustomItem::Root;
    const auto [count, place] = siblingPlace(item);
    m_buttons[QStringLiteral("Rename")]->setEnabled(!isRoot);
    // Delete is enabled only on an item without children in the tree, whether those children are
    // nodes or classes.
    m_buttons[QStringLiteral("Delete")]->setEnabled(!isRoot && item->childCount() == 0);
    const bool several = !isRoot && count > 1;
    m_buttons[QStringLiteral("SortAsc")]->setEnabled(several);
    m_buttons[QStringLiteral("SortDesc")]->setEnabled(several);
    // Example: the third of three siblings gives count 3 and place 2, so Up is enabled and Down is
    // not. An only child disables both sorting and moving.
    m_buttons[QStringLiteral("Up")]->setEnabled(several && place > 0);
    m_buttons[QStringLiteral("Down")]->setEnabled(several && place < count - 1);
}

// Both failure paths return false, so callers skip the rebuild and m_changed keeps its value.
bool TMyCustomFrm::run(const QString& action, const std::function<void()>& change) {
    try {
        change();
    } catch (const TRefusal& refusal) {
        m_prompt.hint(refusal.text());
        return false;
    } catch (const std::exception& error) {
        ReportFailure(m_prompt, action, error);
        return false;
    }
    m_changed = true;
    return true;
}

// The wizard writes the new entry itself, so an accepted wizard sets m_changed directly instead of
// going through run(). A nonzero class ID selects the new class; otherwise the new node is
// selected.
void TMyCustomFrm::addItem() {
    TMyCustom_addFrm wizard(m_categories, m_prompt, this);
    if (wizard.exec() != QDialog::Accepted)
        return;
    m_changed = true;
    if (wizard.addedClassId())
        rebuild(int(TMyCustomItem::Class), wizard.addedClassId());
    else
        rebuild(int(TMyCustomItem::Node), wizard.addedNodeId());
}

void TMyCustomFrm::renameItem() {
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || MyCustomItemKind(item) == TMyCustomItem::Root) {
        m_prompt.hint(QStringLiteral("请选择需要重命名的对象！"));
        return;
    }
    TMyCustom_ReNameFrm dialog(item->text(0), m_prompt, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TMyCustomItem kind = MyCustomItemKind(item);
    const int id = MyCustomItemId(item);
    if (run(QStringLiteral("无法重命名。"), [&] {
            if (kind == TMyCustomItem::Class)
                m_categories.renameClass(id, dialog.name());
            else
                m_categories.renameNode(id, dialog.name());
        }))
        rebuild(int(kind), id);
}

void TMyCustomFrm::deleteItem() {
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || MyCustomItemKind(item) == TMyCustomItem::Root)
        return;
    const QString name = item->text(0);
    // Classes appear only under nodes without subnodes, so this check covers both child nodes and
    // classes.
    if (item->childCount() > 0) {
        m_prompt.hint(QStringLiteral("“%1”有子项，无法删除！").arg(name));
        return;
    }
    if (!m_prompt.askYesNo(QStringLiteral("提示"), QStringLiteral("是否确定删除“%1”？").arg(name)))
        return;
    const TMyCustomItem kind = MyCustomItemKind(item);
    const int id = MyCustomItemId(item);
    // The parent's kind and ID are read before deleting so that the rebuild can select the parent
    // in place of the deleted item.
    QTreeWidgetItem* parent = item->parent();
    const int parentKind = int(MyCustomItemKind(parent));
    const int parentId = MyCustomItemId(parent);
    if (run(QStringLiteral("无法删除。"), [&] {
            if (kind == TMyCustomItem::Class)
                m_categories.deleteClass(id);
            else
                m_categories.deleteNode(id);
        }))
        rebuild(parentKind, parentId);
}

void TMyCustomFrm::moveItem(bool up) {
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || MyCustomItemKind(item) == TMyCustomItem::Root) {
        m_prompt.hint(QStringLiteral("请选择需要移动的对象！"));
        return;
    }
    const TMyCustomItem kind = MyCustomItemKind(item);
    const int id = MyCustomItemId(item);
    // The direction goes to the store, and the moved item is reselected after the rebuild.
    if (run(QStringLiteral("无法移动。"), [&] {
            if (kind == TMyCustomItem::Class)
                m_categories.moveClass(id, up);
            else
                m_categories.moveNode(id, up);
        }))
        rebuild(int(kind), id);
}

void TMyCustomFrm::sortItems(bool descending) {
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || MyCustomItemKind(item) == TMyCustomItem::Root) {
        m_prompt.hint(QStringLiteral("请选择需要排序的对象！"));
        return;
    }
    const TMyCustomItem kind = MyCustomItemKind(item);
    const int id = MyCustomItemId(item);
    // Sorting acts on the whole sibling set, which is identified by the parent's ID; for a node
    // directly under the root this is the root's ID, 0.
    const int parentId = MyCustomItemId(item->parent());
    if (run(QStringLiteral("无法排序。"), [&] {
            if (kind == TMyCustomItem::Class)
                m_categories.sortClasses(parentId, descending);
            else
                m_categories.sortNodes(parentId, descending);
        }))
        rebuild(int(kind), id);
}
