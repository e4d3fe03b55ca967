/*
 * Shows one reference list in a grid and drives its edits through a TDictionaryEditor built for
 * that table. build lays out the grid, the side buttons and a status line. refresh reads all rows
 * into m_rows, refills the grid from them and picks the current row by ID, so after it m_rows and
 * the grid rows line up index for index. Add and edit open TDictionaryPropertyFrm and refresh on
 * the ID it wrote; delete and move call the editor, then refresh.
 */
#include "reference/ui/DictionaryListFrm.h"

#include "app/Failure.h"
#include "app/UserPrompt.h"
#include "reference/Refusal.h"
#include "reference/ui/DictionaryPropertyFrm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// The grid's columns: the fields that have a title, a unit shown by its name.
QList<std::pair<QString, QString>> GridColumns(const TDictionaryTable& table) {
    // Columns keep the field order; a Unit field's cells read the row's "UNIT" text instead of its
    // own column.
    QList<std::pair<QString, QString>> columns;
    for (const TDictionaryField& field : table.fields)
        if (!field.gridCaption.isEmpty())
            columns.append({field.gridCaption, field.kind == TDictionaryField::Kind::Unit
                                                   ? QStringLiteral("UNIT")
                                                   : field.column});
    return columns;
}

QPushButton* Button(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // Off, so no button becomes the dialog's default when focused and Enter does not press it.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TDictionaryListFrm::TDictionaryListFrm(TDatabase& database, const TDictionaryTable& table,
                                       TUserPrompt& prompt, QWidget* parent)
    : QDialog(parent)
    , m_editor(database, table)
    , m_prompt(prompt) {
    setWindowTitle(table.caption);
    setObjectName(QStringLiteral("DictionaryListFrm"));
    build();
    // refresh runs after build, since it fills the grid and buttons build made.
    refresh();
}

void TDictionaryListFrm::build() {
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("cxGrid"));
    const auto columns = GridColumns(m_editor.table());
    m_grid->setColumnCount(int(columns.size()));
    QStringList titles;
    for (const auto& [title, column] : columns)
        titles << title;
    m_grid->setHorizontalHeaderLabels(titles);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    // The name takes the room; the other columns what they need.
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The filter on the viewport lets eventFilter turn wheel turns into row steps.
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] { updateButtons(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { editRow(); });

    m_add = Button(QStringLiteral("增加"), "btn_Add", this);
    m_edit = Button(QStringLiteral("编辑"), "btn_Edit", this);
    m_delete = Button(QStringLiteral("删除"), "btn_Delete", this);
    m_up = Button(QStringLiteral("上移"), "btn_Up", this);
    m_down = Button(QStringLiteral("下移"), "btn_Down", this);
    QPushButton* exit = Button(QStringLiteral("退出"), "btn_Exit", this);
    connect(m_add, &QPushButton::clicked, this, [this] { addRow(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { editRow(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteRow(); });
    connect(m_up, &QPushButton::clicked, this, [this] { moveRow(true); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveRow(false); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {m_add, m_edit, m_delete, m_up, m_down})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(exit);
    auto* body = new QHBoxLayout;
    body->addWidget(m_grid, 1);
    body->addLayout(buttons);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusBar"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(m_status);
    resize(480, 420);
}

int TDictionaryListFrm::currentId() const {
    const int row = m_grid->currentRow();
    // 0 when no row is current or the row index falls outside m_rows.
    return row >= 0 && row < m_rows.size() ? m_rows[row].id : 0;
}

void TDictionaryListFrm::refresh(int focusId) {
    RunCommand(m_prompt, QStringLiteral("无法读取资料。"), [&] {
        // focusId -1 means keeping the row that was current, by ID, across the reload.
        const int keep = focusId >= 0 ? focusId : currentId();
        m_rows = m_editor.rows();
        const auto columns = GridColumns(m_editor.table());
        // Blocks currentCellChanged while the grid is refilled, so updateButtons runs once, after
        // the lambda, on the final state.
        const QSignalBlocker quiet(m_grid);
        m_grid->setRowCount(int(m_rows.size()));
        // Falls back to the first row when the kept ID is gone; -1 leaves an empty list with no
        // current row.
        int current = m_rows.isEmpty() ? -1 : 0;
        for (int r = 0; r < m_rows.size(); ++r) {
            for (int c = 0; c < columns.size(); ++c)
                m_grid->setItem(r, c, new QTableWidgetItem(m_rows[r].text(columns[c].second)));
            if (m_rows[r].id == keep)
                current = r;
        }
        m_grid->setCurrentCell(current, 0);
    });
    updateButtons();
}

void TDictionaryListFrm::updateButtons() {
    const int row = m_grid->currentRow();
    const bool any = !m_rows.isEmpty() && row >= 0;
    m_edit->setEnabled(any);
    m_delete->setEnabled(any);
    // E.g. with three rows and row 0 current, up is off and down is on; with row 2 current it is
    // the reverse.
    m_up->setEnabled(any && m_rows.size() > 1 && row > 0);
    m_down->setEnabled(any && m_rows.size() > 1 && row < m_rows.size() - 1);
    // A brand shows its home page below the list.
    if (m_editor.table().field(QStringLiteral("HOMEPAGE")))
        m_status->setText(QStringLiteral("网址：") +
                          (any ? m_rows[row].text(QStringLiteral("HOMEPAGE")) : QString()));
}

bool TDictionaryListFrm::openDialog(int id) {
    TDictionaryPropertyFrm dialog(m_editor, m_prompt, id, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The new row's ID after an add, or the edited row's after an edit, becomes current.
    refresh(dialog.writtenId());
    return true;
}

void TDictionaryListFrm::addRow() {
    openDialog(0);
}

void TDictionaryListFrm::editRow() {
    const int row = m_grid->currentRow();
    if (row >= 0 && row < m_rows.size())
        openDialog(m_rows[row].id);
}

void TDictionaryListFrm::deleteRow() {
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_rows.size())
        return;
    const int id = m_rows[row].id;
    try {
        // A row still in use is refused here, before the collector is asked anything.
        m_editor.checkDeletable(id);
        if (!m_prompt.askYesNo(QStringLiteral("提示"), m_editor.deleteQuestion(id)))
            return;
        m_editor.remove(id);
    } catch (const TRefusal& refusal) {
        m_prompt.hint(refusal.text());
        return;
    } catch (const std::exception& error) {
        // The list stays as it was; the collector learns why.
        ReportFailure(m_prompt, QStringLiteral("无法删除。"), error);
        return;
    }
    // m_rows still holds the list from before the delete, so the row after the deleted one gets
    // focus, else the one before. E.g. with IDs [5, 8, 2], deleting 8 focuses 2, deleting 2
    // focuses 8, and deleting the only row passes -1.
    refresh(row + 1 < m_rows.size() ? m_rows[row + 1].id : (row > 0 ? m_rows[row - 1].id : -1));
}

void TDictionaryListFrm::moveRow(bool up) {
    const int id = currentId();
    if (m_grid->currentRow() < 0)
        return;
    // The list is read again only when RunCommand reports the move went through.
    if (RunCommand(m_prompt, QStringLiteral("无法移动。"), [&] { m_editor.move(id, up); }))
        refresh(id);
}

bool TDictionaryListFrm::eventFilter(QObject* watched, QEvent* event) {
    // Where the list moves with the wheel, the wheel walks the rows.
    if (watched == m_grid->viewport() && event->type() == QEvent::Wheel &&
        m_editor.table().wheelMoves && !m_rows.isEmpty()) {
        // A turn toward the collector (negative delta) steps down a row and away steps up. qBound
        // keeps the row in 0..count-1, so with no current row either direction lands on row 0.
        const int step = static_cast<QWheelEvent*>(event)->angleDelta().y() < 0 ? 1 : -1;
        m_grid->setCurrentCell(qBound(0, m_grid->currentRow() + step, int(m_rows.size()) - 1), 0);
        // Returning true keeps the grid from also scrolling.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
