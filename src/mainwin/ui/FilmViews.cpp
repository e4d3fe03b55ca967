/*
 * Builds the three film views in two sheets of this stack and keeps them on one model and one
 * selection model, so a film chosen in one is current in all. Sheet 0 is the detail splitter: a
 * two-level stack (0 cards, 1 list) above the detail panel. Sheet 1 is the page splitter, whose
 * right side stays a placeholder until ensurePageView puts the page view there. showView picks the
 * sheet and level from the view number. The restore methods read the grid files and settings into
 * the views, and storeLayouts and captureState write them back.
 */
#include "mainwin/ui/FilmViews.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "app/ui/UserFont.h"
#include "mainwin/CoverCardLayout.h"
#include "mainwin/FilmListColumns.h"
#include "mainwin/FilmListModel.h"
#include "mainwin/GridLayout.h"
#include "mainwin/ui/CoverCardDelegate.h"
#include "mainwin/ui/CoverCardView.h"
#include "mainwin/ui/FilmDetailsPanel.h"
#include "mainwin/ui/FilmListView.h"
#include "mainwin/ui/FilmPageView.h"
#include "mainwin/ui/SetColListFrm.h"
#include "model/PosterStore.h"
#include "widgets/HeaderLayout.h"

#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSet>
#include <QSplitter>
#include <QTableView>

namespace {

// Names come in model order, so a name's index in this list is its logical column; the grid files
// match columns by these names.
QStringList ColumnNames(const TFilmListModel& model) {
    QStringList names;
    for (const TFilmListColumn& column : model.columns())
        names << column.name;
    return names;
}

} // namespace

TFilmViews::TFilmViews(TDatabase& database, TUserPrompt& prompt, TFileChooser& chooser,
                       TFilmListModel& model, QWidget* parent)
    : QStackedWidget(parent)
    , m_model(model)
    , m_detailSplitter(new QSplitter(Qt::Vertical))
    , m_gridLevels(new QStackedWidget(m_detailSplitter))
    , m_coverView(new TCoverCardView(m_gridLevels))
    , m_listView(new TFilmListView(m_gridLevels))
    , m_details(new TFilmDetailsPanel(database, prompt, chooser, PosterFolder(AppPath()),
                                      m_detailSplitter))
    , m_pageSplitter(new QSplitter(Qt::Horizontal))
    , m_pageGrid(new QTableView(m_pageSplitter)) {
    // Sheet one: cards or list, with the detail panel below.
    m_coverView->setObjectName(QStringLiteral("cxDBCD_Film_Cover"));
    m_listView->setObjectName(QStringLiteral("cxDBTB_Film_List"));
    // The level order matters: showView sets index 0 for the cards and 1 for the list.
    m_gridLevels->addWidget(m_coverView);
    m_gridLevels->addWidget(m_listView);
    m_detailSplitter->addWidget(m_gridLevels);
    m_detailSplitter->addWidget(m_details);
    // Extra height goes to the cards or list; the detail panel keeps its share.
    m_detailSplitter->setStretchFactor(0, 1);
    // This becomes sheet 0 and the page splitter sheet 1, the indexes showView uses, so the two
    // addWidget calls keep this order.
    addWidget(m_detailSplitter);

    // Sheet two: the page view's narrow grid beside the film page, whose
    // browser comes when it is first needed.
    m_pageGrid->setObjectName(QStringLiteral("cxDBTB_Film_Page"));
    m_pageGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pageGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pageGrid->verticalHeader()->hide();
    m_pageGrid->horizontalHeader()->setStretchLastSection(true);
    m_pageSplitter->addWidget(m_pageGrid);
    // A placeholder: ensurePageView replaces index 1 and deletes it, so the page-view module is
    // not loaded at start.
    m_pageSplitter->addWidget(new QWidget(m_pageSplitter));
    m_pageSplitter->setStretchFactor(1, 1);
    addWidget(m_pageSplitter);

    // One selection for the three views: the current film is the same in each.
    m_listView->setModel(&m_model);
    // setModel gives the list view its own new selection model; the other two views take that one
    // only after their own setModel, which would otherwise replace it with a fresh one.
    m_selection = m_listView->selectionModel();
    for (QAbstractItemView* view :
         std::initializer_list<QAbstractItemView*>{m_coverView, m_pageGrid}) {
        view->setModel(&m_model);
        view->setSelectionModel(m_selection);
    }
    m_coverView->setModelColumn(0);
}

// The name is appended to AppPath() as it is, with no separator added.
QString TFilmViews::programFile(const char* name) const {
    return AppPath() + QLatin1String(name);
}

// Starts from the model's defaults: every list column at its own width, no frozen band. It stops
// there when Gridlist.ini is missing.
void TFilmViews::restoreListLayout() {
    QHeaderView& header = *m_listView->horizontalHeader();
    const QList<TFilmListColumn>& columns = m_model.columns();
    for (int i = 0; i < columns.size(); ++i) {
        // Columns at or past listColumnCount belong to the model but not to the list, so they
        // start hidden.
        m_listView->setColumnHidden(i, i >= m_model.listColumnCount());
        m_listView->setInitialColumnWidth(i, columns[i].width);
    }
    m_listView->setFrozenBandVisible(false);
    const QString file = programFile("Gridlist.ini");
    if (!QFile::exists(file))
        return;
    const TGridLayout layout = ReadGridLayout(file);
    const QStringList names = ColumnNames(m_model);
    // The saved order, widths and visibility are matched to columns by name.
    ApplyHeaderLayout(header, names, layout);
    QSet<int> frozen;
    // Band 0 marks a frozen column, and a saved name no longer in the model is dropped. E.g. a
    // saved TITLE in band 0 at model index 2 gives frozen = {2}.
    for (const TGridColumnLayout& column : layout.columns)
        if (column.band == 0 && names.contains(column.name))
            frozen.insert(int(names.indexOf(column.name)));
    // Hidden again after the file is applied, so whatever it says, no column past listColumnCount
    // is shown.
    for (int i = m_model.listColumnCount(); i < columns.size(); ++i)
        m_listView->setColumnHidden(i, true);
    // The band is turned on only when the file names a frozen column, and before its columns are
    // set.
    if (!frozen.isEmpty()) {
        m_listView->setFrozenBandVisible(true);
        m_listView->setFrozenColumns(frozen);
    }
}

void TFilmViews::restoreCoverLayout(int cardWidth, int cardLines) {
    // Card rows come from the cover view items in the config file; the card size is set after
    // them.
    m_coverView->cardDelegate()->setRows(CoverCardRows(ReadCoverViewItems(CfgFilePath())));
    m_coverView->setCardSize(cardWidth, cardLines);
}

void TFilmViews::restorePageGridLayout() {
    // The narrow grid shows only the sort number and title, with SORTNO 45 pixels wide; a saved
    // GridPage.ini applied afterwards overrides both.
    for (int i = 0; i < m_model.columnCount(); ++i) {
        const QString field = m_model.columns()[i].field;
        m_pageGrid->setColumnHidden(i, field != QLatin1String("SORTNO") &&
                                           field != QLatin1String("TITLE"));
    }
    m_pageGrid->setColumnWidth(m_model.columnOfField(QStringLiteral("SORTNO")), 45);
    const QString file = programFile("GridPage.ini");
    if (QFile::exists(file))
        ApplyHeaderLayout(*m_pageGrid->horizontalHeader(), ColumnNames(m_model),
                          ReadGridLayout(file));
}

void TFilmViews::storeLayouts() const {
    const QStringList names = ColumnNames(m_model);
    TGridLayout list = CaptureHeaderLayout(*m_listView->horizontalHeader(), names);
    // Each list column is saved as band 0 if frozen, else band 1, the convention restoreListLayout
    // reads back.
    for (TGridColumnLayout& column : list.columns)
        column.band = m_listView->frozenColumns().contains(int(names.indexOf(column.name))) ? 0 : 1;
    WriteGridLayout(programFile("Gridlist.ini"), list);
    WriteGridLayout(programFile("GridPage.ini"),
                    CaptureHeaderLayout(*m_pageGrid->horizontalHeader(), names));
    // The card rows are kept in the same grid-file format: one entry per row with its key and
    // layer and the current card width.
    TGridLayout cards;
    for (const TCoverCardRow& row : m_coverView->cardDelegate()->rows())
        cards.columns.append(
            {row.key, row.layer, m_coverView->cardDelegate()->cardWidth(), true, 1});
    WriteGridLayout(programFile("GridCover.ini"), cards);
}

void TFilmViews::showView(int view) {
    // Out-of-range numbers are clamped: 5 gives the page view, -1 the cover view.
    m_view = qBound(0, view, 2);
    // The number formats are set again on every switch to the list view.
    if (m_view == ListView) {
        m_model.setDisplayFormat(QStringLiteral("IMDBRATING"), QStringLiteral("#,##0.0"));
        m_model.setDisplayFormat(QStringLiteral("CAPACITY"), QStringLiteral("#,##0.00"));
        m_model.setDisplayFormat(QStringLiteral("BOXOFFICE"), QStringLiteral("#,##0"));
    }
    // The page view takes sheet 1, the others sheet 0. The card/list level changes only for those
    // two, so it keeps its last choice while the page view is shown.
    setCurrentIndex(m_view == PageView ? 1 : 0);
    if (m_view != PageView)
        m_gridLevels->setCurrentIndex(m_view == CoverView ? 0 : 1);
}

QAbstractItemView* TFilmViews::activeView() const {
    // PageView falls to the default branch and gives the page grid.
    switch (m_view) {
    case CoverView:
        return m_coverView;
    case ListView:
        return m_listView;
    default:
        return m_pageGrid;
    }
}

TFilmPageView* TFilmViews::ensurePageView() {
    // Built only once; later calls return the same view.
    if (m_pageView)
        return m_pageView;
    m_pageView = new TFilmPageView;
    // Shown after any finished load, whether it succeeded or not, and only while the page view is
    // the current view.
    connect(m_pageView, &TFilmPageView::pageLoaded, this, [this] {
        if (m_view == PageView)
            m_pageView->show();
    });
    // replaceWidget hands back the constructor's placeholder, which is deleted; the splitter takes
    // the page view in its place.
    delete m_pageSplitter->replaceWidget(1, m_pageView);
    return m_pageView;
}

void TFilmViews::chooseListColumns(TUserPrompt& prompt) {
    QStringList captions;
    QStringList visible;
    // Only list columns are offered, and they are matched back by caption, so two columns with the
    // same caption are shown or hidden together.
    for (int i = 0; i < m_model.listColumnCount(); ++i) {
        captions << m_model.columns()[i].caption;
        if (!m_listView->isColumnHidden(i))
            visible << m_model.columns()[i].caption;
    }
    TSetColListFrm dialog(captions, visible, m_listView->frozenBandVisible(), prompt, this);
    ApplyUserFont(&dialog);
    // Cancelling leaves columns and frozen band as they were.
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_listView->setFrozenBandVisible(dialog.freezeOn());
    const QStringList chosen = dialog.checkedCaptions();
    for (int i = 0; i < m_model.listColumnCount(); ++i)
        m_listView->setColumnHidden(i, !chosen.contains(m_model.columns()[i].caption));
}

void TFilmViews::restoreState(const TStatusSettings& state, const QSize& window) {
    // Example: a window 1200 wide with navBarLeft2 250 gives {250, 950}. At 500 wide the page
    // still gets 400: {250, 400}.
    m_pageSplitter->setSizes({state.navBarLeft2, qMax(400, window.width() - state.navBarLeft2)});
    // The cards or list get at least 200; e.g. height 800 and movieInfoBar 180 give {620, 180}.
    m_detailSplitter->setSizes(
        {qMax(200, window.height() - state.movieInfoBar), state.movieInfoBar});
    m_details->setVisible(state.displayFilmInfoBar != 0);
}

void TFilmViews::captureState(TStatusSettings& state) const {
    // A hidden panel has no height worth keeping, so the stored one is left as it was. value()
    // also keeps it when the splitter reports fewer sizes.
    if (!m_details->isHidden())
        state.movieInfoBar = m_detailSplitter->sizes().value(1, state.movieInfoBar);
    state.coverViewCardWidth = m_coverView->cardDelegate()->cardWidth();
    state.navBarLeft2 = m_pageSplitter->sizes().value(0, state.navBarLeft2);
}
