#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;
class TUserPrompt;

// "请输入搜索路径": one path typed by hand. "确定" takes only an existing
// folder; otherwise the collector is told and the window stays open.
class TAddMovieBySearchHD_Dir_AddFrm : public QDialog {
    Q_OBJECT

public:
    TAddMovieBySearchHD_Dir_AddFrm(TUserPrompt& prompt, QWidget* parent);

    QString path() const;

    // The typed folder; std::nullopt when cancelled.
    static std::optional<QString> Ask(QWidget* parent, TUserPrompt& prompt);

private:
    void confirm();

    TUserPrompt& m_prompt;
    QLineEdit* m_path;
};
