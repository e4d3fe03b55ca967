#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TDatabase;
class TUserPrompt;

// Sets or clears the catalogue's login password (opened from the system
// settings). The stored password is a hash, so the fields always start empty:
// keeping the login on means typing the password again.
class TOption_LoginFrm : public QDialog {
    Q_OBJECT

public:
    TOption_LoginFrm(TDatabase& database, TUserPrompt& prompt, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showStoredMode();
    void save();
    bool passwordsAreValid();

    TDatabase& m_database;
    TUserPrompt& m_prompt;
    QCheckBox* m_usePassword;
    QGroupBox* m_group;
    QLineEdit* m_password;
    QLineEdit* m_password2;
    QCheckBox* m_allowBrowse;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
