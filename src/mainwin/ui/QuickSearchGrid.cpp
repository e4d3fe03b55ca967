/*
 * Shows TQuickSearchModel's rows as a read-only table with one selected row. It turns Enter,
 * double-click, Escape and Backspace into signals for the popup that owns it. Every other key
 * keeps the table's own handling, so the arrow keys move the current row.
 */
#include "mainwin/ui/QuickSearchGrid.h"

#include "mainwin/QuickSearchModel.h"

#include <QHeaderView>
#include <QKeyEvent>

TQuickSearchGrid::TQuickSearchGrid(TQuickSearchModel& model, QWidget* parent)
    : QTableView(parent)
    , m_model(model) {
    setObjectName(QStringLiteral("cxDBTB_film_search"));
    setModel(&model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    verticalHeader()->hide();
    // Fixed row heights: the view never measures rows it does not show.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is one text line plus 6 pixels, so a 14-pixel font gives 20-pixel rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
    // Fitting a column to its contents measures the rows in sight, not all rows.
    horizontalHeader()->setResizeContentsPrecision(0);
    setFrameShape(QFrame::Box);
    // The grid stays hidden until a search finds rows.
    hide();
    connect(this, &QAbstractItemView::doubleClicked, this, [this] {
        if (currentId() >= 0)
            emit activated(currentId());
    });
}

int TQuickSearchGrid::rowCount() const {
    return m_model.rowCount();
}

void TQuickSearchGrid::setCurrentRow(int row) {
    setCurrentIndex(m_model.index(row, 0));
}

int TQuickSearchGrid::currentId() const {
    return currentIndex().isValid() ? m_model.idAt(currentIndex().row()) : -1;
}

void TQuickSearchGrid::showFirstRows() {
    // Scrolling to the top comes first because the column fit measures only the rows in sight, and
    // these must be the first rows.
    scrollToTop();
    for (int column = 0; column < m_model.columnCount(); ++column)
        resizeColumnToContents(column);
    if (rowCount() > 0)
        setCurrentRow(0);
}

void TQuickSearchGrid::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter with no current row is swallowed and nothing is emitted.
        if (currentId() >= 0)
            emit activated(currentId());
        return;
    case Qt::Key_Escape:
        emit escapePressed();
        return;
    case Qt::Key_Backspace:
        emit backspacePressed();
        return;
    default:
        QTableView::keyPressEvent(event);
    }
}
