#pragma once

#include <QDialog>

class QLineEdit;
class TUserPrompt;

// Asks for the place (1..last) a disk moves to in the register's order.
class THDManager_MoveToFrm : public QDialog {
    Q_OBJECT

public:
    THDManager_MoveToFrm(int last, TUserPrompt& prompt, QWidget* parent = nullptr);

    int target() const { return m_target; }
    QLineEdit* edit() const { return m_edit; }
    // "移动": checks the place and closes with OK when it is one.
    bool tryMove();

private:
    TUserPrompt& m_prompt;
    int m_last;
    int m_target = 0;
    QLineEdit* m_edit;
};
