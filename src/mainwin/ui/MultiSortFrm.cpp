/*
 * A dialog for choosing and ordering several sort keys. Each key is a checkable row, and the up
 * and down buttons reorder the rows. A label under the list shows the combined condition again
 * after every check or move. The chosen keys are the checked rows in their current list order, and
 * OK keeps the dialog open until at least one is checked.
 */
#include "mainwin/ui/MultiSortFrm.h"

#include "app/UserPrompt.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>

namespace {

QPushButton* MakeButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Without auto-default, Enter does not press whichever button has focus; only OK is made the
    // default below.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TMultiSortFrm::TMultiSortFrm(TDatabase& database, TUserPrompt& prompt, QWidget* parent)
    : QDialog(parent)
    , m_prompt(prompt) {
    setWindowTitle(QStringLiteral("请选择排序条件"));

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("chkList"));
    // The list is filled before itemChanged is connected, because m_condition does not exist yet
    // and showCondition would dereference it.
    fillList(AllSortKeys(database));
    connect(m_list, &QListWidget::itemChanged, this, &TMultiSortFrm::showCondition);

    m_condition = new QLabel(this);
    m_condition->setObjectName(QStringLiteral("lbl_Condition"));
    m_condition->setWordWrap(true);
    showCondition();

    auto* up = MakeButton(QStringLiteral("上移"), QStringLiteral("btn_Up"), this);
    auto* down = MakeButton(QStringLiteral("下移"), QStringLiteral("btn_Down"), this);
    auto* ok = MakeButton(QStringLiteral("确定"), QStringLiteral("btn_ok"), this);
    auto* cancel = MakeButton(QStringLiteral("取消"), QStringLiteral("btn_Cancel"), this);
    ok->setDefault(true);
    connect(up, &QPushButton::clicked, this, [this] { moveCurrent(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveCurrent(1); });
    connect(ok, &QPushButton::clicked, this, &TMultiSortFrm::onOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_list, 0, 0, 5, 1);
    layout->addWidget(up, 0, 1);
    layout->addWidget(down, 1, 1);
    layout->setRowStretch(2, 1);
    layout->addWidget(ok, 3, 1);
    layout->addWidget(cancel, 4, 1);
    layout->addWidget(m_condition, 5, 0, 1, 2);
    resize(380, 460);
}

void TMultiSortFrm::fillList(const QList<TSortKey>& keys) {
    for (const TSortKey& key : keys) {
        m_keysById.insert(key.id, key);
        auto* item = new QListWidgetItem(key.caption, m_list);
        // The key id travels with the row, so checkedKeys can find the key after the rows have
        // been reordered.
        item->setData(Qt::UserRole, key.id);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

QList<TSortKey> TMultiSortFrm::checkedKeys() const {
    QList<TSortKey> keys;
    // Row order is priority order. With rows A, B, C and only A and C checked, moving C up twice
    // yields C, A.
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem* item = m_list->item(row);
        if (item->checkState() == Qt::Checked)
            keys << m_keysById.value(item->data(Qt::UserRole).toInt());
    }
    return keys;
}

TMultiSortChoice TMultiSortFrm::choice() const {
    return MultiSortChoice(checkedKeys());
}

// Moves the selected entry one place; nothing happens at either end.
void TMultiSortFrm::moveCurrent(int step) {
    const int row = m_list->currentRow();
    const int target = row + step;
    // A row of -1 means nothing is selected.
    if (row < 0 || target < 0 || target >= m_list->count())
        return;
    QListWidgetItem* item = m_list->takeItem(row);
    m_list->insertItem(target, item);
    // Keeping the moved item current lets repeated clicks keep moving the same entry.
    m_list->setCurrentItem(item);
    showCondition();
}

void TMultiSortFrm::showCondition() {
    m_condition->setText(QStringLiteral("排序条件：") + choice().captions);
}

void TMultiSortFrm::onOk() {
    // The hint is shown and the dialog stays open, so an empty choice is never accepted.
    if (checkedKeys().isEmpty()) {
        m_prompt.hint(QStringLiteral("请至少选择一项排序条件！"));
        return;
    }
    accept();
}
