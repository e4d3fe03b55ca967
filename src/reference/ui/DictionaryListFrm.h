#pragma once

#include "reference/DictionaryEditor.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;
class TUserPrompt;

// The list window of one reference list: its rows in display order, "增加",
// "编辑", "删除", "上移", "下移" and "退出". Every change is committed at
// once; the list is read again after each and the changed row stays current.
class TDictionaryListFrm : public QDialog {
    Q_OBJECT

public:
    TDictionaryListFrm(TDatabase& database, const TDictionaryTable& table, TUserPrompt& prompt,
                       QWidget* parent = nullptr);

    QTableWidget* grid() const { return m_grid; }
    int currentId() const;
    void refresh(int focusId = -1);

    // The buttons' commands (tests call them too).
    void addRow();
    void editRow();
    void deleteRow();
    void moveRow(bool up);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void updateButtons();
    bool openDialog(int id);

    TDictionaryEditor m_editor;
    TUserPrompt& m_prompt;
    QTableWidget* m_grid = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QList<TDictionaryRow> m_rows;
};
