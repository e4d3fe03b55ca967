/*
 * Builds a form from the list's field descriptions, fills it from the editor for an existing row,
 * and writes it back through the editor on save. Each non-unit field gets a line edit keyed by its
 * column in m_edits. A Unit field that follows one becomes a combo box beside it, with its column
 * kept in m_unitColumn. save gathers every edit's text and the unit's ID, adds or edits by m_id,
 * and accepts the dialog only when the editor does not throw.
 */
#include "reference/ui/DictionaryPropertyFrm.h"

#include "app/Failure.h"
#include "app/UserPrompt.h"
#include "reference/DictionaryEditor.h"
#include "reference/Refusal.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDictionaryPropertyFrm::TDictionaryPropertyFrm(TDictionaryEditor& editor, TUserPrompt& prompt,
                                               int id, QWidget* parent)
    : QDialog(parent)
    , m_editor(editor)
    , m_prompt(prompt)
    , m_id(id) {
    // id 0 selects add; the table's dialog prefix, when set, goes before the mode.
    const QString mode = id == 0 ? QStringLiteral("增加") : QStringLiteral("编辑");
    const QString prefix = editor.table().dialogPrefix;
    setWindowTitle(prefix.isEmpty() ? mode : prefix + QStringLiteral(" - ") + mode);
    setObjectName(QStringLiteral("DictionaryPropertyFrm"));
    build();
    // load runs after build, since it fills the controls build made.
    RunCommand(m_prompt, QStringLiteral("无法读取资料。"), [this] { load(); });
}

void TDictionaryPropertyFrm::build() {
    auto* form = new QFormLayout;
    using Kind = TDictionaryField::Kind;
    const QList<TDictionaryField>& fields = m_editor.table().fields;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const TDictionaryField& field = fields[i];
        if (field.kind == Kind::Unit)
            continue; // beside the number it measures, below
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edt_") + field.column);
        edit->setMinimumWidth(240);
        // Enter saves, as "保存" does.
        connect(edit, &QLineEdit::returnPressed, this, [this] { save(); });
        m_edits.insert(field.column, edit);
        if (i + 1 < fields.size() && fields[i + 1].kind == Kind::Unit) {
            m_unitColumn = fields[i + 1].column;
            m_units = new QComboBox(this);
            m_units->setObjectName(QStringLiteral("cbb_") + m_unitColumn);
            auto* row = new QHBoxLayout;
            row->addWidget(edit, 1);
            row->addWidget(m_units);
            form->addRow(field.label, row);
        } else {
            form->addRow(field.label, edit);
        }
        for (const QString& note : field.notes)
            form->addRow(QString(), new QLabel(note, this));
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btn_Save"));
    ok->setAutoDefault(false);
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btn_Cancel"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, [this] { save(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void TDictionaryPropertyFrm::load() {
    if (m_units) {
        for (const auto& [id, name] : m_editor.units())
            m_units->addItem(name, id);
        // The unit list is filled before the row is read, so a new row starts on the default unit
        // and an edited one can select its own. findData gives -1 when the ID is not in the list,
        // leaving nothing selected.
        m_units->setCurrentIndex(m_units->findData(m_editor.defaultUnit()));
    }
    if (m_id == 0)
        return;
    const auto row = m_editor.row(m_id);
    // A row gone since the list was read leaves the fields empty.
    if (!row)
        return;
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it)
        it.value()->setText(row->text(it.key()));
    if (m_units)
        m_units->setCurrentIndex(m_units->findData(row->values.value(m_unitColumn).toInt()));
    // A built-in genre keeps the English name films are matched on.
    if (m_editor.table().builtInKeepsEnglishName && m_editor.isBuiltIn(m_id))
        if (QLineEdit* english = edit(QStringLiteral("ENGLISHNAME")))
            english->setReadOnly(true), english->setEnabled(false);
}

bool TDictionaryPropertyFrm::save() {
    QVariantHash values;
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it)
        values.insert(it.key(), it.value()->text());
    if (m_units)
        values.insert(m_unitColumn,
                      m_units->currentIndex() >= 0 ? m_units->currentData() : QVariant(0));
    try {
        if (m_id == 0)
            m_id = m_editor.add(values);
        else
            m_editor.edit(m_id, values);
    } catch (const TRefusal& refusal) {
        m_prompt.hint(refusal.text());
        // An empty or unknown field name finds no edit, so focus moves only when the refusal names
        // a column of the form.
        if (QWidget* field = m_edits.value(refusal.field()))
            field->setFocus();
        else if (m_units && refusal.field() == m_unitColumn)
            m_units->setFocus();
        return false;
    } catch (const std::exception& error) {
        ReportFailure(m_prompt, QStringLiteral("无法保存。"), error);
        return false;
    }
    // Only a save that did not throw closes the dialog as accepted.
    accept();
    return true;
}
