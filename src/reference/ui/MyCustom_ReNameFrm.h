#pragma once

#include <QDialog>

class QLineEdit;
class TUserPrompt;

// Asks for a node's or class's new name ("请输入新名称"); an empty name is
// refused and the dialog stays.
class TMyCustom_ReNameFrm : public QDialog {
    Q_OBJECT

public:
    TMyCustom_ReNameFrm(const QString& current, TUserPrompt& prompt, QWidget* parent = nullptr);

    QString name() const;
    QLineEdit* edit() const { return m_edit; }
    bool confirm();

private:
    TUserPrompt& m_prompt;
    QLineEdit* m_edit;
};
