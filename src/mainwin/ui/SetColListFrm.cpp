/*
 * Fills a checkable list with the given captions, ticking those in checkedCaptions, and keeps the
 * ticked set in m_shown. On OK, onOk checks the current ticks against that set through
 * ColumnChoiceError, and only an empty error accepts. The caller reads checkedCaptions and
 * freezeOn once the dialog ends.
 */
#include "mainwin/ui/SetColListFrm.h"

#include "app/UserPrompt.h"
#include "mainwin/ColumnChoice.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

TSetColListFrm::TSetColListFrm(const QStringList& captions, const QStringList& checkedCaptions,
                               bool freezeOn, TUserPrompt& prompt, QWidget* parent)
    : QDialog(parent)
    , m_prompt(prompt) {
    setWindowTitle(QStringLiteral("请选择列表表头"));

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("chkList"));
    fillList(captions, checkedCaptions);
    // The set is read back from the list, not from the argument, so a pre-checked caption missing
    // from captions is left out. Captions A and B with A and X checked give {A}.
    const QStringList shown = this->checkedCaptions();
    m_shown = QSet<QString>(shown.cbegin(), shown.cend());

    m_freeze = new QCheckBox(QStringLiteral("启用列表左侧冻结功能"), this);
    m_freeze->setObjectName(QStringLiteral("chk_Freeze"));
    m_freeze->setChecked(freezeOn);

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btn_ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btn_Cancel"));
    connect(ok, &QPushButton::clicked, this, &TSetColListFrm::onOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_freeze);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(420, 520);
}

void TSetColListFrm::fillList(const QStringList& captions, const QStringList& checkedCaptions) {
    const QSet<QString> checked(checkedCaptions.cbegin(), checkedCaptions.cend());
    for (const QString& caption : captions) {
        auto* item = new QListWidgetItem(caption, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Duplicate captions each get their own row, and each is checked when the caption is in
        // the set.
        item->setCheckState(checked.contains(caption) ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList TSetColListFrm::checkedCaptions() const {
    QStringList result;
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem* item = m_list->item(row);
        if (item->checkState() == Qt::Checked)
            result.append(item->text());
    }
    return result;
}

bool TSetColListFrm::freezeOn() const {
    return m_freeze->isChecked();
}

void TSetColListFrm::onOk() {
    const QStringList checked = checkedCaptions();
    // This is true when every ticked caption was ticked on opening, and also when nothing is
    // ticked.
    const bool withinShown = std::all_of(checked.cbegin(), checked.cend(),
                                         [this](const QString& c) { return m_shown.contains(c); });
    const QString error = ColumnChoiceError(int(checked.size()), withinShown);
    if (!error.isEmpty()) {
        // The dialog stays open with the user's ticks kept.
        m_prompt.hint(error);
        return;
    }
    accept();
}
