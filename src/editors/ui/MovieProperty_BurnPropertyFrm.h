#pragma once

#include "model/MovieTypes.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLineEdit;
class TUserPrompt;

// One burned disc of the copy: its number, where it is kept and a note. The
// number and place offer the answers given before (when the history is on).
class TMovieProperty_BurnPropertyFrm : public QDialog {
    Q_OBJECT

public:
    // Without a disc: "刻录碟属性 - 增加", else "刻录碟属性 - 编辑" showing it.
    TMovieProperty_BurnPropertyFrm(TUserPrompt& prompt, const QStringList& names,
                                   const QStringList& locations, const std::optional<TBurn>& disc,
                                   QWidget* parent = nullptr);

    // The three texts, trimmed.
    TBurn disc() const;
    // "保存": refuses an empty number.
    void save();

private:
    TUserPrompt& m_prompt;
    QComboBox* m_name;
    QComboBox* m_locate;
    QLineEdit* m_note;
};
