/*
 * Builds the login-password settings dialog: a switch for password login, and a group holding the
 * two password fields and the browse-only option. The group is enabled only while the switch is
 * on. showStoredMode sets the controls from the stored login mode when the dialog opens. 确定 runs
 * save, which checks the two entries, writes or clears the password in the catalogue and then
 * accepts. A failed check or a database error keeps the dialog open.
 */
#include "app/ui/Option_LoginFrm.h"

#include "app/LoginPassword.h"
#include "app/UserPrompt.h"
#include "app/ui/KeyEvents.h"
#include "app/ui/UserFont.h"
#include "db/DbError.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The two stored modes that mean login is on; the second also allows browsing without a password.
constexpr int PasswordMode = 1;
constexpr int BrowseLoginMode = 2;

template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLineEdit* MakePasswordField(const char* name, QWidget* parent) {
    auto* field = Named(new QLineEdit(parent), name);
    field->setEchoMode(QLineEdit::Password);
    return field;
}

} // namespace

TOption_LoginFrm::TOption_LoginFrm(TDatabase& database, TUserPrompt& prompt, QWidget* parent)
    : QDialog(parent)
    , m_database(database)
    , m_prompt(prompt)
    , m_usePassword(Named(new QCheckBox(QStringLiteral("启用密码登录"), this), "cxChkBox_Password"))
    , m_group(Named(new QGroupBox(this), "cxGB1"))
    , m_password(MakePasswordField("cxEdt_Password", m_group))
    , m_password2(MakePasswordField("cxEdt_Password2", m_group))
    , m_allowBrowse(Named(new QCheckBox(QStringLiteral("允许无密码登录浏览数据库"), m_group),
                          "cxChkBox_Browser"))
    , m_ok(Named(new QPushButton(QStringLiteral("确定"), this), "btn_ok"))
    , m_cancel(Named(new QPushButton(QStringLiteral("取消"), this), "btn_Cancel")) {
    setObjectName(QStringLiteral("TOption_LoginFrm"));
    setWindowTitle(QStringLiteral("登录密码设置"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("请输入密码："), m_password);
    fields->addRow(QStringLiteral("请确认密码："), m_password2);
    auto* groupLayout = new QVBoxLayout(m_group);
    groupLayout->addLayout(fields);
    groupLayout->addWidget(m_allowBrowse);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_usePassword);
    layout->addWidget(m_group);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_password->setMinimumWidth(220);

    m_password->installEventFilter(this);
    m_password2->installEventFilter(this);
    // The group's enabled state follows the switch. The fields and the browse option are its
    // children, so they are disabled with it.
    connect(m_usePassword, &QCheckBox::toggled, m_group, &QGroupBox::setEnabled);
    connect(m_ok, &QPushButton::clicked, this, &TOption_LoginFrm::save);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    ApplyUserFont(this);
    showStoredMode();
}

// The password itself is never shown: only its hash is stored.
void TOption_LoginFrm::showStoredMode() {
    const int mode = ReadLoginMode(m_database);
    // Any other stored mode, such as 0, shows login as off.
    const bool on = mode == PasswordMode || mode == BrowseLoginMode;
    m_usePassword->setChecked(on);
    // setChecked emits toggled only on a change, so the group is also set directly. Otherwise an
    // unchanged switch would leave the group's state unset.
    m_group->setEnabled(on);
    m_allowBrowse->setChecked(mode == BrowseLoginMode);
    m_password->clear();
    m_password2->clear();
}

bool TOption_LoginFrm::eventFilter(QObject* watched, QEvent* event) {
    // Enter walks on to the next field and then to 确定 without pressing it.
    if (IsEnterKey(event) && (watched == m_password || watched == m_password2)) {
        (watched == m_password ? static_cast<QWidget*>(m_password2) : m_ok)->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TOption_LoginFrm::passwordsAreValid() {
    // Both entries are trimmed before the checks. An entry of only spaces counts as empty, and
    // "abc " matches "abc".
    const QString first = m_password->text().trimmed();
    const QString second = m_password2->text().trimmed();
    if (first.isEmpty()) {
        m_prompt.hint(QStringLiteral("请输入密码！"));
        m_password->setFocus();
        return false;
    }
    if (second.isEmpty()) {
        m_prompt.hint(QStringLiteral("请确认密码！"));
        m_password2->setFocus();
        return false;
    }
    if (first != second) {
        m_prompt.hint(QStringLiteral("两次输入的密码不同，请重新设置！"));
        // On a mismatch both fields are cleared, so the pair is typed again from the first field.
        m_password->clear();
        m_password2->clear();
        m_password->setFocus();
        return false;
    }
    return true;
}

void TOption_LoginFrm::save() {
    try {
        if (m_usePassword->isChecked()) {
            if (!passwordsAreValid())
                return;
            // The browse option is stored together with the password; when login is switched off
            // it is not read.
            SetLoginPassword(m_database, m_password->text(), m_allowBrowse->isChecked());
            m_prompt.hint(QStringLiteral("密码已经设置，将于下次登录生效！"));
        } else {
            ClearLoginPassword(m_database);
            m_prompt.hint(QStringLiteral("密码登录已经取消！"));
        }
    } catch (const TDbError& e) {
        // Nothing was confirmed to the user; the dialog stays open to try again.
        m_prompt.error(e.message());
        return;
    }
    // Reached only after the change was stored and confirmed to the user.
    accept();
}
