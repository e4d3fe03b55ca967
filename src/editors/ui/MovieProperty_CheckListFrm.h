#pragma once

#include "model/MovieReferenceLists.h"

#include <QDialog>
#include <QSet>

#include <functional>

class QListWidget;
class QPushButton;
class TUserPrompt;

// What the country, genre and subtitle pickers share: a check list of a
// reference table's rows, "确定" and "取消", and for some tables a button that
// opens the table's own editor and reads the rows again (the ticks stay).
// "确定" closes only when the editor takes the choice: the rule (at least one
// country…) belongs to the editor, which tells the collector why it refuses.
class TMovieProperty_CheckListFrm : public QDialog {
    Q_OBJECT

public:
    // Called by "确定" with the ticked rows; true closes the picker.
    void setAcceptor(std::function<bool()> acceptor) { m_acceptor = std::move(acceptor); }

    QListWidget* list() const { return m_list; }
    // The ticked rows, in the list's order.
    QList<TPickerChoice> tickedChoices() const;
    // Ticks exactly the rows whose ID is given (tests and the pickers' start).
    void setTickedIds(const QSet<int>& ids);

    void confirm();

protected:
    TMovieProperty_CheckListFrm(TUserPrompt& prompt, const QString& caption,
                                const QString& objectName,
                                std::function<QList<TPickerChoice>()> load,
                                QWidget* parent = nullptr);

    // Rows are read again after the table's editor closed.
    void addTableButton(const QString& caption, std::function<void()> openEditor);
    void reload();
    // Before the first reload: which rows start ticked.
    void fill(const std::function<bool(const TPickerChoice&)>& ticked);

private:
    TUserPrompt& m_prompt;
    std::function<QList<TPickerChoice>()> m_load;
    std::function<bool()> m_acceptor;
    QList<TPickerChoice> m_rows;
    QListWidget* m_list;
    QPushButton* m_tableButton = nullptr;
    class QHBoxLayout* m_buttons;
};
