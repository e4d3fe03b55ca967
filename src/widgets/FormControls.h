#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QWidget;

// The controls of the program's forms (the film editor, the add windows),
// made alike: named for tests and for the settings that refer to them, and
// filled and read the same way.

template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLineEdit* Edit(QWidget* parent, const char* name);
// Buttons never act on Enter: the boxes of a form take Enter as typing.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption);
// An editable combo keeps what is typed (no item is inserted).
QComboBox* Combo(QWidget* parent, const char* name, bool editable = false);
QPlainTextEdit* Memo(QWidget* parent, const char* name);
// An amount with two decimals and the currency symbol in front.
QDoubleSpinBox* Money(QWidget* parent, const char* name, const QString& symbol);
// Date boxes show an empty text for "no date": their lowest date stands for it.
QDateEdit* DateBox(QWidget* parent, const char* name);
void ShowDate(QDateEdit* box, const QDate& date);
QDate ReadDate(const QDateEdit* box);
// A list of rows with columns; hiddenColumns more columns carry values the
// rows need but do not show.
QTreeWidget* List(QWidget* parent, const char* name, const QStringList& columns,
                  int hiddenColumns = 0);
// A read-only box whose value comes from a picker behind its button.
QWidget* ButtonEdit(QWidget* parent, const char* editName, const char* buttonName, QLineEdit*& edit,
                    QToolButton*& button);

// Replaces the items without a selection; an editable combo keeps its text.
void SetItems(QComboBox* combo, const QStringList& items);
// Sets the text only when it differs (the cursor stays where the user left it).
void SetText(QLineEdit* edit, const QString& text);
void SetText(QPlainTextEdit* memo, const QString& text);
QList<int> SelectedRows(const QTreeWidget* list);
std::optional<int> SelectedRow(const QTreeWidget* list); // the first selected
