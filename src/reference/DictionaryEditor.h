#pragma once

#include "reference/DictionaryTable.h"

#include <QList>
#include <QString>
#include <QVariantHash>
#include <optional>

class TDatabase;

// One row of a reference list as the list shows it: every column of the
// list's statement by its upper-case name.
struct TDictionaryRow {
    int id = 0;
    int sortNo = 0;
    QVariantHash values;

    QString text(const QString& column) const;
};

// The editing of one reference list (see TDictionaryTable): the rows in
// display order, add, edit, delete and move, each committed at once. The rules
// turn a change down with TRefusal and nothing written; an engine error is
// thrown as TDbError, also with nothing written. Every value is bound.
class TDictionaryEditor {
public:
    TDictionaryEditor(TDatabase& database, const TDictionaryTable& table);

    const TDictionaryTable& table() const { return m_table; }

    QList<TDictionaryRow> rows();
    std::optional<TDictionaryRow> row(int id);
    // The row's name as the messages show it ("500GB" for a capacity).
    QString displayName(const TDictionaryRow& row) const;

    // The units a capacity may have (DICT_HD_UNIT in order) and the one a new
    // row starts with.
    QList<std::pair<int, QString>> units();
    int defaultUnit();

    // Adds a row from the dialog's values (by column; texts are trimmed) and
    // gives its ID; edits one. Both check the fields first.
    int add(const QVariantHash& values);
    void edit(int id, const QVariantHash& values);

    // Deleting, in the window's steps: a refusal before any question (a
    // built-in genre), the question, then remove(), which refuses built-in and
    // used rows and otherwise deletes and renumbers the rest 1..n together.
    void checkDeletable(int id);
    QString deleteQuestion(int id);
    void remove(int id);
    // How many films (or, for the disk lists, disks) use the row.
    int usageCount(int id);
    bool isBuiltIn(int id);

    void move(int id, bool up);
    void moveTo(int id, int position);

private:
    TDictionaryRow requireRow(int id);
    QVariantHash checkedValues(const QVariantHash& values, bool adding);
    void refuseDuplicate(const QVariantHash& values);

    TDatabase& m_db;
    const TDictionaryTable& m_table;
};
