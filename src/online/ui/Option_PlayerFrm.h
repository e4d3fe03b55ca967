#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TOptionChooser;
class TUserPrompt;

// Names a player program of the options dialog: "添加播放器" with empty fields,
// "修改播放器" with the player's name and program.
class TOption_PlayerFrm : public QDialog {
    Q_OBJECT

public:
    TOption_PlayerFrm(TUserPrompt& prompt, TOptionChooser& chooser, const QString& name,
                      const QString& path, QWidget* parent = nullptr);

    QString name() const;
    QString path() const;

private:
    void chooseProgram();
    void confirm();

    TUserPrompt& m_prompt;
    TOptionChooser& m_chooser;
    QLineEdit* m_name;
    QLineEdit* m_path;
};
