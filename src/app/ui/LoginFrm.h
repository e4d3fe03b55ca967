#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TDatabase;
class TUserPrompt;

// The login dialog shown at start when the catalogue asks for a password.
// Accepted when the password matched (full access) or through 浏览登录
// (browse-only, offered only in login mode 2); rejected by 取消.
class TLoginFrm : public QDialog {
    Q_OBJECT

public:
    TLoginFrm(TDatabase& database, TUserPrompt& prompt, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void checkPassword();
    void enterBrowseOnly();

    TDatabase& m_database;
    TUserPrompt& m_prompt;
    QLineEdit* m_dbName;
    QLineEdit* m_password;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_browser;
};
