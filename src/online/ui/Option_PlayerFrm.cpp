/*
 * Edits one player's name and program path in a small fixed-size dialog that serves both adding
 * (both fields start empty) and changing. "..." asks TOptionChooser for a program, and "确定"
 * accepts only once both fields hold text; callers then read name() and path().
 */
#include "online/ui/Option_PlayerFrm.h"

#include "app/UserPrompt.h"
#include "app/ui/UserFont.h"
#include "online/ui/OptionChooser.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TOption_PlayerFrm::TOption_PlayerFrm(TUserPrompt& prompt, TOptionChooser& chooser,
                                     const QString& name, const QString& path, QWidget* parent)
    : QDialog(parent)
    , m_prompt(prompt)
    , m_chooser(chooser)
    , m_name(new QLineEdit(name, this))
    , m_path(new QLineEdit(path, this)) {
    setObjectName(QStringLiteral("TOption_PlayerFrm"));
    // Both values empty means a new player, so the title says add; otherwise it says change.
    setWindowTitle(name.isEmpty() && path.isEmpty() ? QStringLiteral("添加播放器")
                                                    : QStringLiteral("修改播放器"));
    m_name->setObjectName(QStringLiteral("edt_PlayerName"));
    m_path->setObjectName(QStringLiteral("edt_PlayerPath"));
    m_path->setMinimumWidth(280);

    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("btn_PlayerPath"));
    browse->setFixedWidth(32);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path);
    pathRow->addWidget(browse);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("播放器名称："), m_name);
    fields->addRow(QStringLiteral("播放器主程序："), pathRow);

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btn_ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btn_Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // Fixes the dialog to its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(browse, &QPushButton::clicked, this, &TOption_PlayerFrm::chooseProgram);
    connect(ok, &QPushButton::clicked, this, &TOption_PlayerFrm::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyUserFont(this);
}

QString TOption_PlayerFrm::name() const {
    // Values are trimmed, so a name of only spaces counts as empty in confirm.
    return m_name->text().trimmed();
}

QString TOption_PlayerFrm::path() const {
    return m_path->text().trimmed();
}

void TOption_PlayerFrm::chooseProgram() {
    // Browsing starts from the path typed so far; an empty result, as when the choice is
    // cancelled, leaves the field unchanged.
    const QString chosen = m_chooser.chooseProgram(this, path());
    if (!chosen.isEmpty())
        m_path->setText(QDir::toNativeSeparators(chosen));
}

void TOption_PlayerFrm::confirm() {
    // The name is checked before the path; the first empty field gets a hint and the focus, and
    // the dialog stays open. Whether the program exists is not checked here.
    if (name().isEmpty()) {
        m_prompt.hint(QStringLiteral("请输入播放器名称！"));
        m_name->setFocus();
        return;
    }
    if (path().isEmpty()) {
        m_prompt.hint(QStringLiteral("请选择播放器主程序！"));
        m_path->setFocus();
        return;
    }
    accept();
}
