#pragma once

#include <QDialog>
#include <QHash>

class QComboBox;
class QLineEdit;
class QPushButton;
class TDictionaryEditor;
class TUserPrompt;

// The small dialog of a reference list that adds a row or edits one: a field
// per column of the list (TDictionaryTable), "保存" and "取消". A refused
// save keeps the dialog open with what was typed and the cursor in the field
// at fault. After OK, writtenId() is the row's ID.
class TDictionaryPropertyFrm : public QDialog {
    Q_OBJECT

public:
    // id 0: a new row.
    TDictionaryPropertyFrm(TDictionaryEditor& editor, TUserPrompt& prompt, int id,
                           QWidget* parent = nullptr);

    int writtenId() const { return m_id; }
    QLineEdit* edit(const QString& column) const { return m_edits.value(column); }
    QComboBox* units() const { return m_units; }

    // Tells "保存" what it did; the buttons call it.
    bool save();

private:
    void build();
    void load();

    TDictionaryEditor& m_editor;
    TUserPrompt& m_prompt;
    int m_id;
    QHash<QString, QLineEdit*> m_edits;
    QComboBox* m_units = nullptr;
    QString m_unitColumn;
};
