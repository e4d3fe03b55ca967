/*
 * Shows the film rows in a table with an optional frozen band: a second QTableView laid over the
 * left edge that shows only the frozen columns. Both views share the model and the selection
 * model, and each vertical scroll bar drives the other. syncFrozenView keeps the band's hidden
 * columns, widths, column order, header height and position in step with the main view. It runs
 * after a model reset, a resize, a resize of a frozen column and every change to the freeze set.
 * The header's context menu freezes or unfreezes one column at a time, and column widths are kept
 * wide enough for their captions, measured again when the header font changes. The Delete key is
 * turned into deleteRequested instead of reaching the table.
 */
#include "mainwin/ui/FilmListView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QStyleOptionHeader>

TFilmListView::TFilmListView(QWidget* parent)
    : QTableView(parent)
    , m_frozenView(new QTableView(this)) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setAlternatingRowColors(true);
    setWordWrap(false);
    verticalHeader()->hide();
    // The row height is the font height plus 6. The band copies it so that its rows line up with
    // the main view's rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(horizontalHeader(), &QWidget::customContextMenuRequested, this,
            &TFilmListView::showHeaderMenu);

    m_frozenView->setObjectName(QStringLiteral("frozenBand"));
    m_frozenView->setFocusPolicy(Qt::NoFocus);
    m_frozenView->verticalHeader()->hide();
    m_frozenView->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    // The band has no scroll bars of its own. It scrolls vertically through the connection to the
    // main view and never scrolls sideways.
    m_frozenView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozenView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozenView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_frozenView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_frozenView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_frozenView->setAlternatingRowColors(true);
    m_frozenView->setWordWrap(false);
    m_frozenView->setStyleSheet(QStringLiteral("QTableView#frozenBand { border: none; "
                                               "border-right: 2px solid palette(mid); }"));
    m_frozenView->hide();
    // Placing the viewport under the band lets the band draw over the cells that scroll beneath
    // it.
    viewport()->stackUnder(m_frozenView);

    // The scroll bars are linked in both directions. QAbstractSlider emits valueChanged only when
    // the value really changes, so the pair does not loop.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozenView->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(m_frozenView->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    // Only a resize of a frozen column is copied to the band, and the band's width is recomputed
    // from it.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) {
                if (m_frozen.contains(logical)) {
                    m_frozenView->setColumnWidth(logical, size);
                    syncFrozenView();
                }
            });
    // A double-click in the band is re-emitted as the main view's own doubleClicked, so listeners
    // see one source.
    connect(m_frozenView, &QAbstractItemView::doubleClicked, this,
            &QAbstractItemView::doubleClicked);
    horizontalHeader()->installEventFilter(this);
}

int TFilmListView::captionWidth(int logical) const {
    const QHeaderView* header = horizontalHeader();
    // Without a model there is no caption to measure, so the result is 0.
    if (!model())
        return 0;
    QStyleOptionHeader option;
    option.initFrom(header);
    option.orientation = Qt::Horizontal;
    option.section = logical;
    option.text = model()->headerData(logical, Qt::Horizontal).toString();
    // Room for a sort arrow is reserved whenever indicators are shown, so a fitted caption is not
    // cut off later when the column is sorted.
    if (header->isSortIndicatorShown())
        option.sortIndicator = QStyleOptionHeader::SortDown;
    return header->style()
        ->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header)
        .width();
}

void TFilmListView::setInitialColumnWidth(int logical, int width) {
    // Example: a request for 40 with a caption that needs 72 gives a section of 72 and stores the
    // pair {40, 72} for refitCaptions.
    const int fitted = qMax(width, captionWidth(logical));
    horizontalHeader()->resizeSection(logical, fitted);
    m_initialWidths.insert(logical, {width, fitted});
}

// The widths were measured in the old font: the columns still at the width
// measured then are measured again.
void TFilmListView::refitCaptions() {
    // The map is copied because setInitialColumnWidth writes into m_initialWidths during the loop.
    const auto widths = m_initialWidths;
    for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
        const auto [tableWidth, fitted] = it.value();
        // A column the user has resized, for example to 100 when its fitted width was 72, no
        // longer matches and is left alone.
        if (horizontalHeader()->sectionSize(it.key()) == fitted)
            setInitialColumnWidth(it.key(), tableWidth);
    }
}

bool TFilmListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader() && event->type() == QEvent::FontChange)
        refitCaptions();
    return QTableView::eventFilter(watched, event);
}

void TFilmListView::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    m_frozenView->setModel(model);
    // The band shares the selection model, so a row selected in either view is highlighted in
    // both.
    m_frozenView->setSelectionModel(selectionModel());
    if (model)
        connect(model, &QAbstractItemModel::modelReset, this, [this] { syncFrozenView(); });
    syncFrozenView();
}

void TFilmListView::setSelectionModel(QItemSelectionModel* selectionModel) {
    QTableView::setSelectionModel(selectionModel);
    // Setting the model passes through here before the band has the model.
    if (selectionModel && m_frozenView->model() == selectionModel->model())
        m_frozenView->setSelectionModel(selectionModel);
}

void TFilmListView::setFrozenBandVisible(bool visible) {
    m_frozenVisible = visible;
    if (!visible) {
        // The band's columns go back to the front of the scrolling band.
        m_frozen.clear();
    }
    syncFrozenView();
}

void TFilmListView::setFrozenColumns(const QSet<int>& columns) {
    m_frozen = columns;
    // Frozen columns lead the visual order.
    int position = 0;
    // The frozen columns are sorted by their current visual position so they keep their relative
    // order at the front. For example, logical 1 at visual 2 goes to position 0 and logical 3 at
    // visual 5 goes to position 1.
    QList<int> ordered(m_frozen.begin(), m_frozen.end());
    std::sort(ordered.begin(), ordered.end(), [this](int a, int b) {
        return horizontalHeader()->visualIndex(a) < horizontalHeader()->visualIndex(b);
    });
    for (int logical : ordered)
        horizontalHeader()->moveSection(horizontalHeader()->visualIndex(logical), position++);
    syncFrozenView();
}

int TFilmListView::frozenWidth() const {
    int width = 0;
    // Frozen columns that are hidden add nothing to the width.
    for (int logical : m_frozen)
        if (!isColumnHidden(logical))
            width += columnWidth(logical);
    return width;
}

void TFilmListView::syncFrozenView() {
    if (!model())
        return;
    // The band is hidden when it is switched off, or when all frozen columns are hidden or have
    // zero width.
    const bool show = m_frozenVisible && frozenWidth() > 0;
    m_frozenView->setVisible(show);
    if (!show)
        return;
    // In the band, every column except the visible frozen ones is hidden, and each frozen column
    // takes its width from the main view.
    for (int column = 0; column < model()->columnCount(); ++column) {
        const bool inBand = m_frozen.contains(column) && !isColumnHidden(column);
        m_frozenView->setColumnHidden(column, !inBand);
        if (inBand)
            m_frozenView->setColumnWidth(column, columnWidth(column));
    }
    // The main header's visual order is copied into the band, so frozen columns appear there in
    // the same order.
    for (int visual = 0; visual < horizontalHeader()->count(); ++visual) {
        const int logical = horizontalHeader()->logicalIndex(visual);
        const int frozenVisual = m_frozenView->horizontalHeader()->visualIndex(logical);
        if (frozenVisual != visual)
            m_frozenView->horizontalHeader()->moveSection(frozenVisual, visual);
    }
    // Matching header heights keep the band's first row level with the main view's first row.
    m_frozenView->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // The band sits inside the frame, right of the vertical header, and reaches down over the
    // header and the viewport.
    m_frozenView->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), frozenWidth(),
                              viewport()->height() + horizontalHeader()->height());
}

void TFilmListView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    syncFrozenView();
}

void TFilmListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        emit deleteRequested();
        return;
    }
    QTableView::keyPressEvent(event);
}

QModelIndex TFilmListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = QTableView::moveCursor(action, modifiers);
    if (!m_frozenView->isVisible() || action != MoveLeft || !current.isValid())
        return current;
    // Keep the cell the cursor moved to out from under the band.
    const int x = visualRect(current).topLeft().x();
    // When the left move lands on a non-frozen cell hidden under the band, the view scrolls back
    // by the overlap. A cell at x = 30 under a band 120 pixels wide lowers the scroll value by 90.
    if (x < frozenWidth() && !m_frozen.contains(current.column()))
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + x - frozenWidth());
    return current;
}

void TFilmListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // A frozen column is always on show in the band, so scroll requests for its cells are not
    // passed to the base view.
    if (!m_frozen.contains(index.column()))
        QTableView::scrollTo(index, hint);
}

void TFilmListView::showHeaderMenu(const QPoint& position) {
    // The menu is offered only while the band is enabled and a model is set.
    if (!m_frozenVisible || !model())
        return;
    const int logical = horizontalHeader()->logicalIndexAt(position);
    // logicalIndexAt returns -1 for a click past the last section.
    if (logical < 0)
        return;
    QMenu menu(this);
    const bool frozen = m_frozen.contains(logical);
    QAction* toggle =
        menu.addAction(frozen ? QStringLiteral("取消冻结此列") : QStringLiteral("冻结此列"));
    if (menu.exec(horizontalHeader()->mapToGlobal(position)) != toggle)
        return;
    QSet<int> columns = m_frozen;
    if (frozen)
        columns.remove(logical);
    else
        columns.insert(logical);
    // The whole set goes back through setFrozenColumns, so a newly frozen column also moves to the
    // front of the visual order.
    setFrozenColumns(columns);
}
