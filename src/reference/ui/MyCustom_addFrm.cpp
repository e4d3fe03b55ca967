/*
 * A four-page wizard on one stacked widget. The kind page chooses node or class, the object page
 * (nodes only) chooses films or copies, the parent page shows the classification tree without
 * classes, and the name page takes the name. next and previous move between pages and check each
 * page's choice before leaving it. parentAccepted refuses parents that would break the layering of
 * the tree. save calls TMyCategories to add the row, then accepts. The item chosen in the tree
 * stays current through the name page, because save reads its ID from m_tree again.
 */
#include "reference/ui/MyCustom_addFrm.h"

#include "app/Failure.h"
#include "app/UserPrompt.h"
#include "reference/MyCategories.h"
#include "reference/Refusal.h"
#include "reference/ui/MyCustomTree.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QRadioButton* Choice(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QRadioButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// The note is wrapped and indented so its explanation reads as belonging to the radio button above
// it.
QLabel* Note(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setIndent(24);
    return label;
}

QPushButton* Button(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // Auto-default is off so that Enter in the name box triggers only save through returnPressed,
    // and does not also click a button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TMyCustom_addFrm::TMyCustom_addFrm(TMyCategories& categories, TUserPrompt& prompt, QWidget* parent)
    : QDialog(parent)
    , m_categories(categories)
    , m_prompt(prompt) {
    setWindowTitle(QStringLiteral("增加我的分类"));
    setObjectName(QStringLiteral("MyCustom_addFrm"));
    // Pages are added in the order of the Page enum, because showPage and page() use the enum
    // values directly as stack indexes.
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildKindPage());
    m_pages->addWidget(buildObjectPage());
    m_pages->addWidget(buildParentPage());
    m_pages->addWidget(buildNamePage());

    m_previous = Button(QStringLiteral("上一步"), "btn_Previous", this);
    m_next = Button(QStringLiteral("下一步"), "btn_Next", this);
    m_save = Button(QStringLiteral("保存"), "btn_Save", this);
    QPushButton* cancel = Button(QStringLiteral("取消"), "btn_Cancel", this);
    connect(m_previous, &QPushButton::clicked, this, [this] { previous(); });
    connect(m_next, &QPushButton::clicked, this, [this] { next(); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {m_previous, m_next, m_save, cancel})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    resize(440, 380);
    // Starting on KindPage also sets the buttons: Previous is disabled, Next is shown and Save is
    // hidden.
    showPage(KindPage);
}

QWidget* TMyCustom_addFrm::buildKindPage() {
    auto* group = new QGroupBox(QStringLiteral("请选择新建的类别"));
    // Both radio buttons share the group box as parent, so Qt's auto-exclusivity makes them one
    // choice. Neither is checked at first, and next refuses to leave the page until one is.
    m_node = Choice(QStringLiteral("结点"), "rb_Node", group);
    m_class = Choice(QStringLiteral("分类"), "rb_Class", group);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(m_node);
    layout->addWidget(
        Note(QStringLiteral("其下可以建立子节点或分类，只起分层和归类的作用。"), group));
    layout->addWidget(m_class);
    layout->addWidget(
        Note(QStringLiteral("归属于某结点，其下不能再建子项，用于自定义设置。"), group));
    layout->addStretch();
    return group;
}

QWidget* TMyCustom_addFrm::buildObjectPage() {
    auto* group = new QGroupBox(QStringLiteral("请选择新建结点的分类对象"));
    // These two form a choice of their own, separate from node and class, because they sit in a
    // different group box.
    m_film = Choice(QStringLiteral("影片"), "rb_Film", group);
    m_copy = Choice(QStringLiteral("收藏版本"), "rb_Copy", group);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(m_film);
    layout->addWidget(m_copy);
    layout->addWidget(Note(QStringLiteral("说明：一部影片可能有多个收藏版本。因此，需要您"
                                          "选择新建的结点类别是针对影片分类还是收藏版本分类。"
                                          "子节点与其父结点的分类对象相同。"),
                           group));
    layout->addStretch();
    return group;
}

QWidget* TMyCustom_addFrm::buildParentPage() {
    m_parentGroup = new QGroupBox;
    m_tree = new QTreeWidget(m_parentGroup);
    m_tree->setObjectName(QStringLiteral("tv_Parent"));
    m_tree->setHeaderHidden(true);
    auto* layout = new QVBoxLayout(m_parentGroup);
    layout->addWidget(m_tree);
    return m_parentGroup;
}

QWidget* TMyCustom_addFrm::buildNamePage() {
    m_nameGroup = new QGroupBox;
    m_name = new QLineEdit(m_nameGroup);
    m_name->setObjectName(QStringLiteral("edt_Name"));
    // The parent box is read-only. parentAccepted fills it with the text of the chosen tree item.
    m_parent = new QLineEdit(m_nameGroup);
    m_parent->setObjectName(QStringLiteral("edt_Parent"));
    m_parent->setReadOnly(true);
    m_nameLabel = new QLabel(m_nameGroup);
    m_parentLabel = new QLabel(m_nameGroup);
    auto* form = new QFormLayout(m_nameGroup);
    form->addRow(m_nameLabel, m_name);
    form->addRow(m_parentLabel, m_parent);
    // Enter in the name box saves at once, the same as the Save button.
    connect(m_name, &QLineEdit::returnPressed, this, [this] { save(); });
    return m_nameGroup;
}

int TMyCustom_addFrm::page() const {
    return m_pages->currentIndex();
}

// Only the node button is read, so with nothing checked this returns false. next never leaves
// KindPage in that state, however.
bool TMyCustom_addFrm::addsNode() const {
    return m_node->isChecked();
}

void TMyCustom_addFrm::showPage(Page page) {
    m_pages->setCurrentIndex(page);
    m_previous->setEnabled(page != KindPage);
    m_next->setVisible(page != NamePage);
    m_save->setVisible(page == NamePage);
    // The tree is filled without classes (false) and expanded each time the page is shown. The
    // read runs under RunCommand with its own message.
    if (page == ParentPage) {
        m_parentGroup->setTitle(addsNode() ? QStringLiteral("请选择结点的父结点")
                                           : QStringLiteral("请选择分类的父结点"));
        RunCommand(m_prompt, QStringLiteral("无法读取我的分类。"), [this] {
            FillMyCustomTree(*m_tree, m_categories, false);
            m_tree->expandAll();
        });
    } else if (page == NamePage) {
        // Labels depend on what is added: for a node the second row names its parent node, for a
        // class the node that will hold it.
        m_nameGroup->setTitle(addsNode() ? QStringLiteral("请输入结点的名称")
                                         : QStringLiteral("请输入分类的名称"));
        m_nameLabel->setText(addsNode() ? QStringLiteral("节点名称：")
                                        : QStringLiteral("分类名称："));
        m_parentLabel->setText(addsNode() ? QStringLiteral("父节点：") : QStringLiteral("节点："));
        m_name->setFocus();
    }
}

void TMyCustom_addFrm::next() {
    switch (page()) {
    case KindPage:
        if (!m_node->isChecked() && !m_class->isChecked()) {
            m_prompt.hint(QStringLiteral("请先选择新建的类别！  "));
            return;
        }
        // A class has no object of its own, so for a class the wizard skips ObjectPage. previous
        // takes the same route back.
        showPage(addsNode() ? ObjectPage : ParentPage);
        return;
    case ObjectPage:
        if (!m_film->isChecked() && !m_copy->isChecked()) {
            m_prompt.hint(QStringLiteral("请选择新建结点的分类对象！"));
            return;
        }
        showPage(ParentPage);
        return;
    case ParentPage:
        if (parentAccepted())
            showPage(NamePage);
        return;
    // NamePage has no Next button, because showPage hides it, so this branch matters only for a
    // direct call.
    default:
        return;
    }
}

bool TMyCustom_addFrm::parentAccepted() {
    // The checks below keep two rules: a node holds either sub-nodes or classes, never both, and
    // ID 0, the root, never holds classes. For example, adding a node under node 5 when node 5
    // already has classes is refused. Adding a class under node 5 when node 5 has sub-nodes is
    // refused too. A node may go under the root without the class check.
    QTreeWidgetItem* chosen = m_tree->currentItem();
    if (!chosen) {
        m_prompt.hint(QStringLiteral("请选择父结点！"));
        return false;
    }
    const int id = MyCustomItemId(chosen);
    QString refusal;
    // The message is only collected inside RunCommand and is shown after it returns, so the hint
    // is not raised while the data is being read.
    RunCommand(m_prompt, QStringLiteral("无法读取我的分类。"), [&] {
        if (addsNode() && id != 0 && !m_categories.classes(id).isEmpty())
            refusal = QStringLiteral("该节点下已经建立分类，无法建立子节点！　　");
        else if (!addsNode() && id == 0)
            refusal = QStringLiteral("“我的分类”下不能直接建分类！");
        else if (!addsNode() && m_categories.hasSubNodes(id))
            refusal = QStringLiteral("该节点下还有子节点，无法建立分类！　　\r\n\r\n"
                                     "分类必须建立的末枝节点上。");
    });
    if (!refusal.isEmpty()) {
        m_prompt.hint(refusal);
        return false;
    }
    m_parent->setText(chosen->text(0));
    return true;
}

void TMyCustom_addFrm::previous() {
    switch (page()) {
    case ObjectPage:
        showPage(KindPage);
        return;
    case ParentPage:
        showPage(addsNode() ? ObjectPage : KindPage);
        return;
    case NamePage:
        showPage(ParentPage);
        return;
    default:
        return;
    }
}

bool TMyCustom_addFrm::save() {
    // The parent is taken from the tree's current item again, not from a stored value. The name
    // page does not touch the tree, so this is the item parentAccepted checked.
    const int parent = MyCustomItemId(m_tree->currentItem());
    try {
        // The third argument is 1 when copies were chosen and 0 for films. ObjectPage required one
        // of the two, so an unchecked m_copy means films.
        if (addsNode())
            m_nodeId = m_categories.addNode(parent, m_name->text(), m_copy->isChecked() ? 1 : 0);
        else
            m_classId = m_categories.addClass(parent, m_name->text());
    } catch (const TRefusal& refusal) {
        // A refusal keeps the dialog open with focus on the name, so the user can change it and
        // save again.
        m_prompt.hint(refusal.text());
        m_name->setFocus();
        return false;
    } catch (const std::exception& error) {
        // Other errors are reported as a failure, and the dialog also stays open.
        ReportFailure(m_prompt, QStringLiteral("无法增加我的分类。"), error);
        return false;
    }
    accept();
    return true;
}
