/*
 * Shows a one-line box holding the current name, all selected so typing replaces it, and closes
 * with accept only when confirm finds a non-blank name. The OK button and Enter in the box both go
 * through confirm, while Cancel rejects directly. After exec returns accepted, callers read the
 * new name from name().
 */
#include "reference/ui/MyCustom_ReNameFrm.h"

#include "app/UserPrompt.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TMyCustom_ReNameFrm::TMyCustom_ReNameFrm(const QString& current, TUserPrompt& prompt,
                                         QWidget* parent)
    : QDialog(parent)
    , m_prompt(prompt)
    , m_edit(new QLineEdit(current, this)) {
    setWindowTitle(QStringLiteral("请输入新名称"));
    setObjectName(QStringLiteral("MyCustom_ReNameFrm"));
    m_edit->setObjectName(QStringLiteral("edt_Name"));
    m_edit->setMinimumWidth(260);
    m_edit->selectAll();
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btn_OK"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btn_Cancel"));
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { confirm(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Neither button becomes a default button, so Enter in the box reaches only the returnPressed
    // connection above and does not also click OK, which would call confirm a second time.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入新名称："), this));
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
}

QString TMyCustom_ReNameFrm::name() const {
    // Leading and trailing blanks are dropped, so a name of only spaces counts as empty and
    // confirm refuses it.
    return m_edit->text().trimmed();
}

bool TMyCustom_ReNameFrm::confirm() {
    // On refusal the dialog stays open and focus returns to the box, so the user can type again
    // without clicking.
    if (name().isEmpty()) {
        m_prompt.hint(QStringLiteral("名称不能为空！"));
        m_edit->setFocus();
        return false;
    }
    accept();
    return true;
}
