/*
 * Builds the form widgets used across the program through Named, so each control carries the
 * object name it is given. It also holds the small rules for writing and reading them. Dates use
 * 1900-01-01 as the blank value. Combo boxes and text boxes are refilled without losing what the
 * user typed. List selection is read by top-level row.
 */
#include "widgets/FormControls.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// This is the lowest date a DateBox accepts. With the special value text, a box at this date shows
// a blank, and ShowDate and ReadDate map it to and from an invalid QDate.
const QDate NoDate(1900, 1, 1);

} // namespace

QLineEdit* Edit(QWidget* parent, const char* name) {
    return Named(new QLineEdit(parent), name);
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* button = Named(new QPushButton(caption, parent), name);
    button->setAutoDefault(false);
    return button;
}

QComboBox* Combo(QWidget* parent, const char* name, bool editable) {
    auto* combo = Named(new QComboBox(parent), name);
    combo->setEditable(editable);
    if (editable)
        combo->setInsertPolicy(QComboBox::NoInsert);
    // The width follows a minimum of eight characters, not the longest item, so long item lists do
    // not widen the form.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(8);
    return combo;
}

QPlainTextEdit* Memo(QWidget* parent, const char* name) {
    auto* memo = Named(new QPlainTextEdit(parent), name);
    memo->setTabChangesFocus(true);
    return memo;
}

QDoubleSpinBox* Money(QWidget* parent, const char* name, const QString& symbol) {
    auto* box = Named(new QDoubleSpinBox(parent), name);
    // A fixed US English locale gives comma grouping and a dot for decimals whatever the system
    // locale is. For example, 12345.5 shows as the symbol followed by 12,345.50.
    box->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    box->setGroupSeparatorShown(true);
    box->setPrefix(symbol);
    box->setDecimals(2);
    box->setRange(-1e13, 1e13);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return box;
}

QDateEdit* DateBox(QWidget* parent, const char* name) {
    auto* box = Named(new QDateEdit(parent), name);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setMinimumDate(NoDate);
    box->setSpecialValueText(QStringLiteral(" "));
    return box;
}

void ShowDate(QDateEdit* box, const QDate& date) {
    // Invalid dates and dates not after the blank date are shown as blank. Examples are a null
    // QDate and 1899-12-31.
    box->setDate(date.isValid() && date > NoDate ? date : NoDate);
}

QDate ReadDate(const QDateEdit* box) {
    // A blank box returns a null QDate, so callers test isNull or isValid instead of comparing
    // with 1900-01-01.
    return box->date() == NoDate ? QDate() : box->date();
}

QTreeWidget* List(QWidget* parent, const char* name, const QStringList& columns,
                  int hiddenColumns) {
    auto* list = Named(new QTreeWidget(parent), name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // For example, three labels with hiddenColumns 2 make five columns, and columns 3 and 4 are
    // hidden.
    list->setColumnCount(int(columns.size()) + hiddenColumns);
    list->setHeaderLabels(columns);
    for (int i = 0; i < hiddenColumns; ++i)
        list->setColumnHidden(int(columns.size()) + i, true);
    list->header()->setStretchLastSection(true);
    return list;
}

QWidget* ButtonEdit(QWidget* parent, const char* editName, const char* buttonName, QLineEdit*& edit,
                    QToolButton*& button) {
    auto* box = new QWidget(parent);
    edit = Edit(box, editName);
    edit->setReadOnly(true);
    button = Named(new QToolButton(box), buttonName);
    button->setText(QStringLiteral("..."));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    return box;
}

void SetItems(QComboBox* combo, const QStringList& items) {
    // Signals are blocked so that clearing and refilling do not send index or text changes to the
    // form's handlers.
    const QSignalBlocker quiet(combo);
    // The typed text is read before clear, because clear wipes the edit text.
    const QString typed = combo->isEditable() ? combo->currentText() : QString();
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(typed);
}

void SetText(QLineEdit* edit, const QString& text) {
    if (edit->text() != text)
        edit->setText(text);
}

void SetText(QPlainTextEdit* memo, const QString& text) {
    if (memo->toPlainText() != text)
        memo->setPlainText(text);
}

// Only top-level items count, in row order, so the numbers returned are indexes for topLevelItem.
QList<int> SelectedRows(const QTreeWidget* list) {
    QList<int> rows;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        if (list->topLevelItem(row)->isSelected())
            rows << row;
    return rows;
}

std::optional<int> SelectedRow(const QTreeWidget* list) {
    const QList<int> rows = SelectedRows(list);
    // This returns the lowest selected row, not the current item. With nothing selected it returns
    // nullopt.
    return rows.isEmpty() ? std::nullopt : std::optional<int>(rows.first());
}
