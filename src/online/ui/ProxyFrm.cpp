/*
 * The proxy settings dialog. The constructor reads the current values from a TOptionsModel built
 * over the settings file and the IMDb address file, and puts them into a check box and four fields
 * inside a group box. The group is enabled only while the box is ticked. OK runs save(), which
 * copies every field back into the model and asks it to save. A failed save shows the model's
 * error and keeps the dialog open, and Cancel rejects without touching the model.
 */
#include "online/ui/ProxyFrm.h"

#include "app/AppGlobals.h"
#include "app/UserPrompt.h"
#include "app/ui/UserFont.h"
#include "online/ImdbAddressList.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using TOption = TOptionsModel::TOption;

namespace {

// Builds a line edit owned by parent, holding text and carrying the given object name; the name is
// read as Latin-1.
QLineEdit* Field(const QString& text, const char* name, QWidget* parent) {
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(QLatin1String(name));
    return field;
}

} // namespace

// Returns a fresh string on each call; this dialog shows it as the password field's tooltip.
QString ProxyPasswordNote() {
    return QStringLiteral("密码在设置文件中只做了简单的混淆，并没有加密：\n"
                          "能读取设置文件又有本程序的人仍可还原它。");
}

// Delegates so that both constructors build the same widgets and differ only in the paths handed
// to the model.
TProxyFrm::TProxyFrm(TUserPrompt& prompt, QWidget* parent)
    : TProxyFrm(prompt, CfgFilePath(), ImdbAddressFilePath(), parent) {}

// The field initializers call m_model.text(...) and use m_group as parent, so m_model and m_group
// must stay declared above the fields in the class, or those initializers would run on unbuilt
// members.
TProxyFrm::TProxyFrm(TUserPrompt& prompt, const QString& settingsPath,
                     const QString& imdbAddressPath, QWidget* parent)
    : QDialog(parent)
    , m_prompt(prompt)
    , m_model(settingsPath, imdbAddressPath)
    , m_useProxy(new QCheckBox(QStringLiteral("使用代理服务器"), this))
    , m_group(new QGroupBox(this))
    , m_server(Field(m_model.text(TOption::ProxyServer), "edt_ServerName", m_group))
    , m_port(Field(m_model.text(TOption::ProxyPort), "edt_Port", m_group))
    , m_user(Field(m_model.text(TOption::ProxyUser), "edt_UserName", m_group))
    , m_password(Field(m_model.proxyPassword(), "edt_Password", m_group)) {
    setObjectName(QStringLiteral("TProxyFrm"));
    setWindowTitle(QStringLiteral("代理服务器设置"));
    m_useProxy->setObjectName(QStringLiteral("chk_UseProxy"));
    m_group->setObjectName(QStringLiteral("gb_Proxy"));
    // The stored password is loaded into this field too, so it is shown masked like anything
    // typed.
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setToolTip(ProxyPasswordNote());
    m_server->setMinimumWidth(220);

    auto* fields = new QFormLayout(m_group);
    fields->addRow(QStringLiteral("服务器："), m_server);
    fields->addRow(QStringLiteral("端口："), m_port);
    fields->addRow(QStringLiteral("用户名："), m_user);
    fields->addRow(QStringLiteral("密码："), m_password);

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btn_ok"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btn_Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_useProxy);
    layout->addWidget(m_group);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint as a fixed size, so the collector cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_useProxy->setChecked(m_model.isOn(TOption::UseProxy));
    // The toggled connection is made only on the next line, so the setChecked above reaches nobody
    // and the group's first state has to be set here.
    m_group->setEnabled(m_useProxy->isChecked());
    connect(m_useProxy, &QCheckBox::toggled, m_group, &QGroupBox::setEnabled);
    connect(ok, &QPushButton::clicked, this, &TProxyFrm::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyUserFont(this);
}

void TProxyFrm::save() {
    m_model.setOn(TOption::UseProxy, m_useProxy->isChecked());
    m_model.setText(TOption::ProxyServer, m_server->text());
    m_model.setText(TOption::ProxyPort, m_port->text());
    m_model.setText(TOption::ProxyUser, m_user->text());
    // Only the password is trimmed; for example " secret " is stored as "secret", while server,
    // port and user go in exactly as typed.
    m_model.setProxyPassword(m_password->text().trimmed());
    // An empty error string means the model saved; only then does the dialog close with Accepted.
    const QString error = m_model.save();
    if (!error.isEmpty()) {
        m_prompt.error(QStringLiteral("无法保存代理服务器设置：%1").arg(error));
        return;
    }
    accept();
}
