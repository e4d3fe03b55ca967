/*
 * Base dialog for the pickers: a check list of rows from a load function, with "确定" gated by an
 * optional acceptor. m_rows and the list items are kept parallel by index: fill rebuilds both from
 * a fresh load, and tickedChoices and setTickedIds walk them together. The constructor loads
 * nothing, so the list stays empty until a subclass calls fill. addTableButton puts a button at
 * the left of the button row; it opens the table's editor and then reloads the rows, keeping the
 * ticks by ID.
 */
#include "editors/ui/MovieProperty_CheckListFrm.h"

#include "app/Failure.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TMovieProperty_CheckListFrm::TMovieProperty_CheckListFrm(TUserPrompt& prompt,
                                                         const QString& caption,
                                                         const QString& objectName,
                                                         std::function<QList<TPickerChoice>()> load,
                                                         QWidget* parent)
    : QDialog(parent)
    , m_prompt(prompt)
    , m_load(std::move(load)) {
    setWindowTitle(caption);
    setObjectName(objectName);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lst_Check"));
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btn_ok"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btn_cancel"));
    // "确定" is the default button, so Enter runs confirm() and its acceptor check rather than
    // closing the dialog directly.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TMovieProperty_CheckListFrm::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The button row is kept as a member so that addTableButton can later insert into it.
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch(1);
    m_buttons->addWidget(ok);
    m_buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(m_buttons);
    resize(300, 420);
}

// Each call runs m_load again and clears the list, so items and m_rows always come from the same
// load. The predicate decides each row's starting tick.
void TMovieProperty_CheckListFrm::fill(const std::function<bool(const TPickerChoice&)>& ticked) {
    m_rows = m_load();
    m_list->clear();
    for (const TPickerChoice& row : m_rows) {
        auto* item = new QListWidgetItem(row.name, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(ticked(row) ? Qt::Checked : Qt::Unchecked);
    }
}

// Ticks are carried by row ID, not by position. A ticked row with ID 7 stays ticked even if the
// editor added a row before it, while a ticked row the editor deleted simply drops out.
void TMovieProperty_CheckListFrm::reload() {
    QSet<int> ticked;
    for (const TPickerChoice& row : tickedChoices())
        ticked << row.id;
    fill([&](const TPickerChoice& row) { return ticked.contains(row.id); });
}

QList<TPickerChoice> TMovieProperty_CheckListFrm::tickedChoices() const {
    QList<TPickerChoice> ticked;
    // Bounded by both counts so that a mismatch between items and rows cannot index past either
    // one.
    for (int i = 0; i < m_list->count() && i < m_rows.size(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            ticked << m_rows[i];
    return ticked;
}

// Row IDs that are not in the list are ignored.
void TMovieProperty_CheckListFrm::setTickedIds(const QSet<int>& ids) {
    for (int i = 0; i < m_list->count() && i < m_rows.size(); ++i)
        m_list->item(i)->setCheckState(ids.contains(m_rows[i].id) ? Qt::Checked : Qt::Unchecked);
}

void TMovieProperty_CheckListFrm::addTableButton(const QString& caption,
                                                 std::function<void()> openEditor) {
    m_tableButton = new QPushButton(caption, this);
    m_tableButton->setObjectName(QStringLiteral("btn_Table"));
    // autoDefault is off so that Enter keeps going to "确定" rather than opening the table editor.
    m_tableButton->setAutoDefault(false);
    // Index 0 puts the button before the stretch, so it sits at the far left, apart from "确定" and
    // "取消".
    m_buttons->insertWidget(0, m_tableButton);
    connect(m_tableButton, &QPushButton::clicked, this, [this, openEditor] {
        RunCommand(m_prompt, QString(), [&] {
            // reload runs right after the editor, so rows added or renamed there show up at once.
            openEditor();
            reload();
        });
    });
}

// With no acceptor set, "确定" accepts at once; when the acceptor returns false, the picker stays
// open.
void TMovieProperty_CheckListFrm::confirm() {
    if (!m_acceptor || m_acceptor())
        accept();
}
