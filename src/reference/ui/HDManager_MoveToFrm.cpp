/*
 * Asks for the 1-based place a disk should move to and closes with OK only for a place between 1
 * and the given last one. The validator limits typing to whole numbers, and tryMove() checks the
 * range against m_last. On a bad value it hints the problem and refocuses the field; on a good one
 * it stores the place in m_target and accepts.
 */
#include "reference/ui/HDManager_MoveToFrm.h"

#include "app/UserPrompt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

THDManager_MoveToFrm::THDManager_MoveToFrm(int last, TUserPrompt& prompt, QWidget* parent)
    : QDialog(parent)
    , m_prompt(prompt)
    , m_last(last)
    , m_edit(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("移动到..."));
    setObjectName(QStringLiteral("HDManager_MoveToFrm"));
    m_edit->setObjectName(QStringLiteral("edt_Target"));
    // The validator still lets an empty field or 0 through, so tryMove() does the real range
    // check.
    m_edit->setValidator(new QIntValidator(0, 999999, m_edit));
    auto* note = new QLabel(
        QStringLiteral("说明：目标序号为【1】移动至首位，为【%1】移动至末位").arg(last), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("请输入目标序号："), m_edit);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* move = buttons->addButton(QStringLiteral("移动"), QDialogButtonBox::AcceptRole);
    move->setObjectName(QStringLiteral("btn_Move"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(move, &QPushButton::clicked, this, [this] { tryMove(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

bool THDManager_MoveToFrm::tryMove() {
    const QString text = m_edit->text().trimmed();
    // toInt() on an empty string gives 0, which is why emptiness is tested first, to get its own
    // message. With last 5: "0" is below 1, "7" is above 5, and "3" is accepted as target 3.
    const int target = text.toInt();
    QString problem;
    if (text.isEmpty())
        problem = QStringLiteral("请输入目标序号！  ");
    else if (target < 1)
        problem = QStringLiteral("目标序号必须大等于1！  ");
    else if (target > m_last)
        problem = QStringLiteral("目标序号必须小等于%1！  ").arg(m_last);
    if (!problem.isEmpty()) {
        m_prompt.hint(problem);
        m_edit->setFocus();
        return false;
    }
    // m_target stays 0 until a valid place is accepted, so target() after a cancel reads 0.
    m_target = target;
    accept();
    return true;
}
