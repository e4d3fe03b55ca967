/*
 * Builds the dialog for adding or editing one audio track: four editable combos, each offered the
 * matching reference list and starting on the given track's text, or a default TAudio's when there
 * is none. "保存" accepts and "取消" rejects with no check on the input. The caller reads track()
 * afterwards, which builds a new TAudio from what the combos show rather than returning the track
 * passed in.
 */
#include "editors/ui/MovieProperty_AudioPropertyFrm.h"

#include "model/MovieReferenceLists.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

namespace {

// Editable with NoInsert, so a typed value is never added to the offered entries. setEditText
// comes after addItems so the box starts on the given text and not on the first item.
QComboBox* ValueCombo(QWidget* parent, const char* name, const QStringList& items,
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

TMovieProperty_AudioPropertyFrm::TMovieProperty_AudioPropertyFrm(const TMovieReferenceLists& lists,
                                                                 const std::optional<TAudio>& track,
                                                                 QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("MovieProperty_AudioPropertyFrm"));
    setWindowTitle(track ? QStringLiteral("音轨属性 - 编辑") : QStringLiteral("音轨属性 - 增加"));
    // A default TAudio lets the same four calls fill both the adding and the editing case.
    const TAudio shown = track.value_or(TAudio());
    m_language = ValueCombo(this, "cbb_Audio_Language", lists.audioLanguages, shown.Language);
    m_format = ValueCombo(this, "cbb_Audio_Format", lists.audioFormats, shown.Format);
    m_channel = ValueCombo(this, "cbb_Audio_Channel", lists.audioChannels, shown.Channel);
    m_bitRate = ValueCombo(this, "cbb_Audio_BitRate", lists.audioBitRates, shown.BitRate);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("语言："), m_language);
    form->addRow(QStringLiteral("格式："), m_format);
    form->addRow(QStringLiteral("声道："), m_channel);
    form->addRow(QStringLiteral("码率："), m_bitRate);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btn_ok"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btn_cancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    form->addRow(buttons);
    setMinimumWidth(320);
}

// An editable combo's currentText is its edit text, so a value typed but not in the list is
// returned too. Blank input gives an empty string, since nothing here rejects it.
TAudio TMovieProperty_AudioPropertyFrm::track() const {
    TAudio track;
    track.Language = m_language->currentText().trimmed();
    track.Format = m_format->currentText().trimmed();
    track.Channel = m_channel->currentText().trimmed();
    track.BitRate = m_bitRate->currentText().trimmed();
    return track;
}
