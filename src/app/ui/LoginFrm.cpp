/*
 * Builds the start-up login dialog: a banner, the catalogue path shown read-only, a password field
 * and three buttons. The 登录 button and Enter in the password field both lead to checkPassword. It
 * accepts with full access only when the typed text matches the catalogue's password. 浏览登录 accepts
 * in browse-only mode. A database error during the check is shown, and the dialog stays open.
 */
#include "app/ui/LoginFrm.h"

#include "app/AppGlobals.h"
#include "app/LoginPassword.h"
#include "app/UserPrompt.h"
#include "app/ui/BrandPicture.h"
#include "app/ui/KeyEvents.h"
#include "app/ui/UserFont.h"
#include "db/DbError.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The login mode in which the browse-only button is enabled; in any other mode it stays disabled.
constexpr int BrowseLoginMode = 2;
constexpr QSize BannerSize(420, 110);

QPushButton* MakeButton(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

TLoginFrm::TLoginFrm(TDatabase& database, TUserPrompt& prompt, QWidget* parent)
    : QDialog(parent)
    , m_database(database)
    , m_prompt(prompt)
    , m_dbName(new QLineEdit(this))
    , m_password(new QLineEdit(this))
    , m_ok(MakeButton(QStringLiteral("登录"), "btn_ok", this))
    , m_cancel(MakeButton(QStringLiteral("取消"), "btn_cancel", this))
    , m_browser(MakeButton(QStringLiteral("浏览登录"), "btn_browser", this)) {
    setObjectName(QStringLiteral("TLoginFrm"));
    setWindowTitle(QStringLiteral("影匣 - 登录"));

    auto* banner = new QLabel(this);
    banner->setPixmap(DrawBrandPicture(BannerSize));

    m_dbName->setObjectName(QStringLiteral("cxEdt_dbName"));
    m_dbName->setReadOnly(true);
    m_dbName->setText(QDir::toNativeSeparators(DBFileName()));
    // Shows the start of a long path rather than its end.
    m_dbName->setCursorPosition(0);
    // Click focus keeps the path out of the Tab order.
    m_dbName->setFocusPolicy(Qt::ClickFocus);
    // Shown on the window's colour: the path is information, not an entry.
    QPalette readOnly = m_dbName->palette();
    readOnly.setColor(QPalette::Base, readOnly.color(QPalette::Window));
    m_dbName->setPalette(readOnly);
    m_password->setObjectName(QStringLiteral("cxEdt_Password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->clear();
    m_password->installEventFilter(this);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("数据库："), m_dbName);
    fields->addRow(QStringLiteral("密码："), m_password);
    fields->setContentsMargins(16, 12, 16, 4);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 4, 16, 14);
    buttons->addWidget(m_browser);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(banner);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // The dialog takes exactly its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_browser->setEnabled(ReadLoginMode(database) == BrowseLoginMode);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &TLoginFrm::checkPassword);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_browser, &QPushButton::clicked, this, &TLoginFrm::enterBrowseOnly);

    ApplyUserFont(this);
    // Focus goes to the password field, so typing goes straight into it.
    m_password->setFocus();
}

bool TLoginFrm::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the password field logs in, and only once (the dialog's own
    // default-button handling would otherwise run the check a second time).
    if (watched == m_password && IsEnterKey(event)) {
        checkPassword();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TLoginFrm::checkPassword() {
    bool matches = false;
    // A database failure is shown as an error and the dialog stays open, with the typed password
    // kept.
    try {
        matches = CheckLoginPassword(m_database, m_password->text());
    } catch (const TDbError& e) {
        m_prompt.error(e.message());
        return;
    }
    if (!matches) {
        // After a wrong password the field is emptied and focused before the message, so the next
        // try starts clean.
        m_password->clear();
        m_password->setFocus();
        m_prompt.showMessage(TUserPrompt::Icon::Error, QStringLiteral("警告"),
                             QStringLiteral("密码错误！！！"));
        return;
    }
    // The mode is set before accept(), so it is already in place when the dialog's exec() returns
    // to the start-up.
    SetBrowseOnlyMode(false);
    accept();
}

void TLoginFrm::enterBrowseOnly() {
    SetBrowseOnlyMode(true);
    accept();
}
