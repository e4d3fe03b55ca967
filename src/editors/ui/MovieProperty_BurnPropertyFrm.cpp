/*
 * Builds the dialog for adding or editing one burned disc. The number and the place are editable
 * combos offered the given lists, and the note is a line edit; all three start from the passed
 * disc, or from a default TBurn. "保存" goes through save(), which accepts only when the number is
 * not blank; otherwise it hints through the prompt and leaves the dialog open. disc() reads the
 * trimmed texts back once the dialog is accepted.
 */
#include "editors/ui/MovieProperty_BurnPropertyFrm.h"

#include "app/UserPrompt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// NoInsert keeps the offered history as passed in, and a typed answer stays only as edit text. The
// text is set after the items so the box does not start on the first entry.
QComboBox* HistoryCombo(QWidget* parent, const char* name, const QStringList& items,
                        const QString& text) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    combo->setEditText(text);
    return combo;
}

} // namespace

TMovieProperty_BurnPropertyFrm::TMovieProperty_BurnPropertyFrm(TUserPrompt& prompt,
                                                               const QStringList& names,
                                                               const QStringList& locations,
                                                               const std::optional<TBurn>& disc,
                                                               QWidget* parent)
    : QDialog(parent)
    , m_prompt(prompt) {
    setObjectName(QStringLiteral("MovieProperty_BurnPropertyFrm"));
    setWindowTitle(disc ? QStringLiteral("刻录碟属性 - 编辑")
                        : QStringLiteral("刻录碟属性 - 增加"));
    // A default TBurn lets the adding case use the same three calls as the editing case.
    const TBurn shown = disc.value_or(TBurn());
    m_name = HistoryCombo(this, "cbb_Burn_Name", names, shown.Name);
    m_locate = HistoryCombo(this, "cbb_Burn_Locate", locations, shown.Locate);
    m_note = new QLineEdit(shown.note, this);
    m_note->setObjectName(QStringLiteral("edt_Burn_Note"));
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("碟片编号："), m_name);
    form->addRow(QStringLiteral("保存位置："), m_locate);
    form->addRow(QStringLiteral("备注："), m_note);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btn_ok"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btn_cancel"));
    // "保存" goes to save() rather than to accept(), so a blank number is caught while the dialog is
    // still open.
    connect(ok, &QPushButton::clicked, this, &TMovieProperty_BurnPropertyFrm::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    form->addRow(buttons);
    setMinimumWidth(360);
}

TBurn TMovieProperty_BurnPropertyFrm::disc() const {
    TBurn disc;
    disc.Name = m_name->currentText().trimmed();
    disc.Locate = m_locate->currentText().trimmed();
    disc.note = m_note->text().trimmed();
    return disc;
}

void TMovieProperty_BurnPropertyFrm::save() {
    // The text is trimmed before the test, so a number typed as spaces only, such as "   ", counts
    // as empty and is refused.
    if (m_name->currentText().trimmed().isEmpty()) {
        m_prompt.hint(QStringLiteral("碟片编号不能为空，请输入！  "));
        // Focus goes back to the number box so the user can type it straight after the hint.
        m_name->setFocus();
        return;
    }
    accept();
}
