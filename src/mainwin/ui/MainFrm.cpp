/*
 * Builds and runs the catalogue's main window: the ribbon commands, the classification panel with
 * its trees and filters, the page strip, the film views and details, the quick search and the
 * status bar, then reads the stored settings and opens the film list for the chosen node. A window
 * that opens on all films paints its first page before anything reads the whole catalogue; after
 * the first paint, the totals and trees are read on a background reader (readStartFill,
 * applyStartFill) or, failing that, here (finishStart). Every list opening goes through openList,
 * which applies the archive and hard-disk filters, opens the list and then refreshes the status,
 * the page label and the focused film. The flags m_isFormCreate, m_buildingTrees, m_fillingFilters
 * and m_scrollFilm stop the tree, filter and selection signals from reopening the list or
 * reloading details while the window changes them itself. closeEvent writes the window's state
 * back to the settings file.
 */
#include "mainwin/ui/MainFrm.h"

#include "app/AppGlobals.h"
#include "app/Failure.h"
#include "app/ui/FlashFrm.h"
#include "app/ui/MessageBoxPrompt.h"
#include "app/ui/Option_LoginFrm.h"
#include "app/ui/Skin.h"
#include "app/ui/UserFont.h"
#include "db/BackgroundReader.h"
#include "db/DataFrm.h"
#include "mainwin/CatalogueUpkeep.h"
#include "mainwin/ClassificationSql.h"
#include "mainwin/CustomTree.h"
#include "mainwin/FilmBrowser.h"
#include "mainwin/FilmDetails.h"
#include "mainwin/FilmListModel.h"
#include "mainwin/FilmPage.h"
#include "mainwin/FilmPictures.h"
#include "mainwin/ProgramFolders.h"
#include "mainwin/StandardTree.h"
#include "mainwin/StartFill.h"
#include "mainwin/WindowPlacement.h"
#include "mainwin/WindowStateStore.h"
#include "mainwin/ui/AwardsClassPanel.h"
#include "mainwin/ui/ClassTree.h"
#include "mainwin/ui/ClassificationPanel.h"
#include "mainwin/ui/CoverCardDelegate.h"
#include "mainwin/ui/CoverCardView.h"
#include "mainwin/ui/EditCommands.h"
#include "mainwin/ui/FileChooser.h"
#include "mainwin/ui/FilmDetailsPanel.h"
#include "mainwin/ui/FilmListStrip.h"
#include "mainwin/ui/FilmListView.h"
#include "mainwin/ui/FilmPageView.h"
#include "mainwin/ui/FilmViews.h"
#include "mainwin/ui/FilmWebCommands.h"
#include "mainwin/ui/MainCommands.h"
#include "mainwin/ui/MainStatusBar.h"
#include "mainwin/ui/OnlineCommands.h"
#include "mainwin/ui/OptionsCommands.h"
#include "mainwin/ui/PictureCommands.h"
#include "mainwin/ui/PosterStrip.h"
#include "mainwin/ui/QuickSearchPopup.h"
#include "mainwin/ui/SortMenu.h"
#include "mainwin/ui/StoragePanel.h"
#include "model/PosterStore.h"
#include "platform/IniFile.h"
#include "reference/ui/ReferenceCommands.h"
#include "widgets/Ribbon.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The window opens on the root of its tree: all films.
bool OpensOnAllFilms(const TStatusSettings& status) {
    // classFilm 1 means the custom tree was last in use, anything else the standard tree; a node
    // number of zero or less is the root. Example: classFilm 1 with classFilmCustom 0 gives true,
    // classFilm 0 with classFilmStandard 5 gives false.
    const int node = status.classFilm == 1 ? status.classFilmCustom : status.classFilmStandard;
    return node <= 0;
}

// Keeps the wait cursor for the lifetime of the object.
class TWaitCursor {
public:
    // Each set is undone by the destructor, also when the enclosing command leaves by an
    // exception; copying is removed so no second restore can pop someone else's cursor.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

} // namespace

// Uses the message-box prompt the window creates for itself; both constructors end in
// createWindow, so the window is complete when they return.
TmainFrm::TmainFrm(TDataFrm& data, QWidget* parent)
    : QMainWindow(parent)
    , m_data(data)
    , m_db(data.IBDB())
    , m_ownPrompt(std::make_unique<TMessageBoxPrompt>())
    , m_prompt(*m_ownPrompt)
    , m_chooser(std::make_unique<TFileChooser>()) {
    createWindow();
}

// Takes a prompt from the caller instead, so every message and failure report goes through it;
// m_ownPrompt stays empty.
TmainFrm::TmainFrm(TDataFrm& data, TUserPrompt& prompt, QWidget* parent)
    : QMainWindow(parent)
    , m_data(data)
    , m_db(data.IBDB())
    , m_prompt(prompt)
    , m_chooser(std::make_unique<TFileChooser>()) {
    createWindow();
}

// The grid layouts are stored before the browser's list is closed.
TmainFrm::~TmainFrm() {
    // Nothing may escape a destructor.
    RunCommand(m_prompt, QStringLiteral("无法保存列表布局。"), [this] { storeGridLayouts(); });
    m_browser->close();
}

void TmainFrm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Until the window is on screen the ribbon has not stepped its groups down
    // and asks for its full width; the window grown to that is placed again.
    if (!m_wasShown)
        QTimer::singleShot(0, this, &TmainFrm::restoreWindowPlacement);
    m_wasShown = true;
}

// ---- creation ---------------------------------------------------------------

void TmainFrm::createWindow() {
    setObjectName(QStringLiteral("TmainFrm"));
    setWindowTitle(QStringLiteral("影匣"));

    ShowSplashStatus(QStringLiteral("数据库版本检测..."));
    // Runs before the settings are read at the lines below, so those reads see the file as it
    // stands afterwards.
    UpgradeSettingsDefaults(CfgFilePath());

    ShowSplashStatus(QStringLiteral("获奖影片数据库检测..."));
    setWindowTitle(QStringLiteral("影匣 - 我的电影收藏"));
    RunStartUpkeep(m_db, m_data.catalogueState(), m_prompt);

    ShowSplashStatus(QStringLiteral("读取基本设置..."));
    m_status = ReadStatusSettings(CfgFilePath());
    m_options = ReadOptionsSettings(CfgFilePath());
    // Skin and font first, so every widget measures its text with them; they
    // are applied again once the window is complete.
    ApplySkin(m_options.skinID);
    ApplyUserFont(this);
    // The browser and its model must exist before buildFilmPage: buildViews hands *m_model to the
    // views and the top strip's handlers use both.
    m_browser = new TFilmBrowser(m_db, this);
    // Released in event() after the first paint, or in finishStart.
    m_browser->holdKeyLoading(); // until the first page is painted (event())
    m_model = &m_browser->model();
    buildRibbon();
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_ribbon);
    m_pages = new QStackedWidget(central);
    m_pages->addWidget(buildFilmPage());
    // The artist and awards pages are placeholders; the stack's indices 0 to 2 match the ribbon
    // tabs that onRibbonTabChanged switches.
    for (const char* name : {"cxTS_Artist", "cxTS_Awards"}) {
        auto* page = new QLabel(QStringLiteral("尚无内容"), m_pages);
        page->setObjectName(QLatin1String(name));
        page->setAlignment(Qt::AlignCenter);
        m_pages->addWidget(page);
    }
    layout->addWidget(m_pages, 1);
    setCentralWidget(central);
    // Needs the search box and mode combo that buildTopStrip created, so it follows the film page.
    buildSearchGrid();
    buildStatusBar();

    ShowSplashStatus(QStringLiteral("创建临时文件夹..."));
    PrepareProgramFolders(AppPath());

    // Needs m_pageStrip and m_searchMode from the top strip.
    readPageSettings();
    ShowSplashStatus(QStringLiteral("初始化列表视图..."));
    InitListView();
    ShowSplashStatus(QStringLiteral("初始化封面视图..."));
    InitCoverView();
    ShowSplashStatus(QStringLiteral("初始化页面视图..."));
    restorePageGridLayout();
    m_details->restoreColumnWidths(CfgFilePath());

    ShowSplashStatus(QStringLiteral("初始化界面按钮..."));
    // Comes after the views, search and sort are built, since the command handlers use them.
    connectCommands();
    ShowSplashStatus(QStringLiteral("初始化标准分类..."));
    // The trees read the whole catalogue, the first page only its first rows:
    // a window that opens on all films shows that page first and fills the
    // trees once it is on screen (see event()).
    m_startPending = OpensOnAllFilms(m_status);
    // With a pending start each tree holds only a root captioned with the all-films text; the full
    // trees come later from applyStartFill or finishStart.
    if (m_startPending) {
        const TClassNode root{QString::fromUtf16(AllFilmsText), false, {}};
        FillClassTree(*m_standardTree, root);
        FillClassTree(*m_customTree, root);
    } else {
        fillClassTrees();
    }

    ShowSplashStatus(QStringLiteral("主界面初始化..."));
    ClearFilmDetails();
    ApplySkin(m_options.skinID);
    ApplyUserFont(this);
    m_classPanel->fitTabs();
    m_ribbon->setShowTabGroups(m_status.ribbonShowTabGroups != 0);
    m_statusBar->setTasks(QStringLiteral("活动任务：无"));

    // Also chooses the display view with no film (-1) and restores the browser's sort before any
    // list is opened.
    applyStatusSettings();
    m_ribbon->setCurrentIndex(0);
    m_pages->setCurrentIndex(0);
    if (BrowseOnlyMode())
        m_commands->applyBrowseOnlyMode();
    m_classPanel->restoreState(m_status, m_db);
    m_details->showFirstTabs();
    // The node handlers return at once while m_isFormCreate is set, so the list is opened once,
    // here, for the tab that is current; a root node ends in ShowAllFilms, which defers the totals
    // while the start is pending.
    m_isFormCreate = false;
    if (m_classTabs->currentIndex() == 1)
        onCustomNodeChanged(m_customTree->currentItem());
    else
        onStandardNodeChanged(m_standardTree->currentItem(), true);
    // Placed once complete: while it is being built its parts ask for more room
    // than they will need, and a window grown to that would stay too wide.
    restoreWindowPlacement();
}

bool TmainFrm::event(QEvent* event) {
    // The base class handles the event first; the check below only adds work and never changes
    // what is returned.
    const bool handled = QMainWindow::event(event);
    // Once the window's first paint is done, the first page is on screen:
    // only then do the list's remaining keys, the totals and the trees start
    // reading (begun earlier, they held the engine and the event loop while
    // the page was still to be painted).
    if (event->type() == QEvent::Paint && !m_startScheduled) {
        // m_startScheduled makes this happen on the first paint only; the zero-delay timer puts
        // the work after that paint has completed.
        m_startScheduled = true;
        QTimer::singleShot(0, this, [this] {
            RunCommand(m_prompt, QStringLiteral("无法读取菜单的选项。"),
                       [this] { m_commands->fillAssignmentMenus(m_db); });
            // Assignment menus first, then key loading released, then either the background start
            // fill or, when the trees were already filled at creation, the search index.
            m_browser->releaseKeyLoading();
            if (m_startPending)
                readStartFill(); // the search index follows the totals and trees
            else
                m_search->startIndex();
        });
    }
    return handled;
}

// The totals and the trees read the whole catalogue: a thread reads them on
// an attachment of its own while the window answers the user.
void TmainFrm::readStartFill() {
    // The result lives in a shared TStartFill so the thread's lambda and the completion lambda
    // both hold it; the thread writes it, and the completion hands it on only if the read
    // succeeded and the reader reports itself current, otherwise it passes null.
    m_startReader = std::make_unique<TBackgroundReader>(m_db);
    auto fill = std::make_shared<TStartFill>();
    m_startReader->start([fill](TDatabase& database) { *fill = ReadStartFill(database); },
                         [this, fill](bool ok) {
                             applyStartFill(ok && m_startReader->isCurrent() ? fill.get() : nullptr,
                                            m_startReader->stamp());
                         });
}

// stamp is the reader's, passed with the totals to takeTotals so the query gets the stamp that
// belongs to them.
void TmainFrm::applyStartFill(const TStartFill* fill, quint64 stamp) {
    // finishStart or an earlier completion may have cleared m_startPending already; the fill is
    // then dropped.
    if (!m_startPending)
        return; // finished meanwhile
    if (!fill) {
        finishStart(); // read here: the catalogue changed meanwhile, or the thread failed
        return;
    }
    // The totals read by the thread are handed to the query for the all-films statement, then
    // counted and shown; the trees are built from the nodes the thread read instead of querying
    // again.
    m_browser->query().takeTotals(AllFilmsSql(), fill->films, fill->capacity, stamp);
    countStartTotals();
    fillClassTrees(&fill->standardTree, &fill->customTree);
    m_startPending = false;
    m_search->startIndex();
}

void TmainFrm::finishStart() {
    // Released here as well as in event(); this path is taken when the background result cannot be
    // used.
    m_browser->releaseKeyLoading();
    if (!m_startPending)
        return;
    // Same steps as applyStartFill, but the totals and both trees are read on this thread.
    countStartTotals();
    fillClassTrees();
    m_startPending = false;
    m_search->startIndex();
}

void TmainFrm::countStartTotals() {
    RunCommand(m_prompt, QStringLiteral("无法统计影片。"), [&] {
        m_browser->countTotals();
        showFilmStatus(m_browser->status());
        UpdatePageLabel();
    });
}

// A null node means that tree is built from the database here. Example: applyStartFill passes both
// nodes read by its thread, afterFilmAdded passes none and both trees are queried.
void TmainFrm::fillClassTrees(const TClassNode* standard, const TClassNode* custom) {
    RunCommand(m_prompt, QStringLiteral("无法读取影片分类。"), [&] {
        TWaitCursor wait;
        // Blocked signals and m_buildingTrees together keep refilling and reselecting from opening
        // a node; the scope guard clears the flag even if a step throws.
        const QSignalBlocker quietStandard(m_standardTree);
        const QSignalBlocker quietCustom(m_customTree);
        m_buildingTrees = true;
        const auto restoreBuilding = qScopeGuard([this] { m_buildingTrees = false; });
        FillClassTree(*m_standardTree, standard ? *standard : BuildStandardTree(m_db));
        ShowSplashStatus(QStringLiteral("初始化我的分类..."));
        FillClassTree(*m_customTree, custom ? *custom : BuildCustomTree(m_db));
        // Filled later only when the window opened on the roots: they stay chosen.
        m_standardTree->setCurrentItem(m_standardTree->topLevelItem(0));
        m_customTree->setCurrentItem(m_customTree->topLevelItem(0));
        ShowSplashStatus(QStringLiteral("初始化获奖影片分类..."));
        m_awardsPanel->fillAwards();
    });
}

void TmainFrm::afterFilmAdded(int filmId) {
    fillClassTrees();
    ShowAllAndLocateFilm(filmId);
}

// The node is remembered by text before the rebuild, since FillClassTree replaces the tree's
// items. Fallback: the node's text, then its parent's text, then the first top-level item; the
// ancestors are expanded so the chosen node is visible.
void TmainFrm::afterFilmEdited(int filmId) {
    // The film may have moved to other classification nodes: the standard
    // tree is built again and the node that was chosen is chosen again (by
    // its text, else its parent's), without opening it; the list then reads
    // its own statement again.
    const QTreeWidgetItem* chosen = m_standardTree->currentItem();
    const QString nodeText = chosen ? chosen->text(0) : QString();
    const QString parentText = chosen && chosen->parent() ? chosen->parent()->text(0) : QString();
    RunCommand(m_prompt, QStringLiteral("无法读取影片分类。"), [&] {
        TWaitCursor wait;
        // Blocked so choosing the node again does not open it; OpenFilmQuery below reopens the
        // list with the statement it already had.
        const QSignalBlocker quiet(m_standardTree);
        FillClassTree(*m_standardTree, BuildStandardTree(m_db));
        QTreeWidgetItem* again = LastNodeWithText(*m_standardTree, nodeText);
        if (!again && !parentText.isEmpty())
            again = LastNodeWithText(*m_standardTree, parentText);
        if (!again)
            again = m_standardTree->topLevelItem(0);
        for (QTreeWidgetItem* parent = again->parent(); parent; parent = parent->parent())
            parent->setExpanded(true);
        m_standardTree->setCurrentItem(again);
    });
    OpenFilmQuery();
    LocateFilm(filmId);
}

// creating is true only for the call from createWindow; it is what lets a category node with no
// statement fall back to all films.
void TmainFrm::onStandardNodeChanged(QTreeWidgetItem* item, bool creating) {
    RunCommand(m_prompt, QStringLiteral("无法打开这个分类。"), [&] {
        if (m_isFormCreate || m_buildingTrees || !item)
            return;
        // Move up and move down apply only at a root: there they follow their availability from
        // setAvailable, under any child node they are off.
        QAction* up = m_commands->action(QStringLiteral("MoveUp"));
        QAction* down = m_commands->action(QStringLiteral("MoveDown"));
        if (!item->parent()) {
            up->setEnabled(m_commands->isAvailable(up));
            down->setEnabled(m_commands->isAvailable(down));
            ShowAllFilms();
            return;
        }
        up->setEnabled(false);
        down->setEnabled(false);
        // The storage modes carry the category icon and still select films:
        // the statements, not the icon, say whether a node selects.
        TWaitCursor wait;
        const std::optional<TFilmListSql> sql =
            StandardClassificationSql(m_db, item->parent()->text(0), item->text(0));
        // No statement: the list keeps what it showed, except at creation on a category node,
        // where all films are shown rather than nothing.
        if (!sql) {
            if (creating && IsCategoryNode(item))
                ShowAllFilms();
            return;
        }
        showClassification(*sql);
    });
}

void TmainFrm::onCustomNodeChanged(QTreeWidgetItem* item) {
    RunCommand(m_prompt, QStringLiteral("无法打开这个分类。"), [&] {
        if (m_isFormCreate || m_buildingTrees || !item)
            return;
        if (!item->parent()) {
            ShowAllFilms();
            return;
        }
        TWaitCursor wait;
        // A node is an item when it is neither a category node nor has children; with the parent's
        // text and both levels this decides the custom statement.
        const bool isItem = !IsCategoryNode(item) && item->childCount() == 0;
        const std::optional<TFilmListSql> sql =
            CustomClassificationSql(m_db, item->parent()->text(0), NodeLevel(item->parent()),
                                    item->text(0), NodeLevel(item), isItem);
        if (!sql)
            return;
        showClassification(*sql);
    });
}

void TmainFrm::buildRibbon() {
    m_ribbon = new TRibbon(this);
    m_ribbon->setObjectName(QStringLiteral("dxRibbon"));
    // The commands build into the ribbon; a tab change switches the page stack and status panels.
    m_commands = new TMainCommands(*m_ribbon, this);
    connect(m_ribbon, &TRibbon::currentChanged, this, &TmainFrm::onRibbonTabChanged);
}

QWidget* TmainFrm::buildClassificationPanel() {
    auto* panel = new TClassificationPanel(m_db);
    m_classPanel = panel;
    m_classTabs = panel->tabs();
    m_standardTree = panel->standardTree();
    m_customTree = panel->customTree();
    m_awardsPanel = panel->awardsPanel();
    m_storage = panel->storagePanel();
    m_archiveBox = panel->archiveBox();
    m_hardDiskBox = panel->hardDiskBox();
    // Ignored during creation, like the tree handlers, so that createWindow opens the list once.
    connect(m_awardsPanel, &TAwardsClassPanel::classificationChosen, this,
            [this](const TFilmListSql& sql) {
                if (m_isFormCreate)
                    return;
                showClassification(sql);
            });
    connect(m_standardTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { onStandardNodeChanged(item, false); });
    connect(m_customTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { onCustomNodeChanged(item); });
    // Switching tabs reopens the node current in the tree now shown; tab indices beyond 1 open
    // nothing.
    connect(m_classTabs, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == 0)
            onStandardNodeChanged(m_standardTree->currentItem(), false);
        else if (tab == 1)
            onCustomNodeChanged(m_customTree->currentItem());
    });
    // Both filter boxes lead to onFilterChanged, which reopens the list unless the window is
    // changing them itself.
    for (QComboBox* box : {m_archiveBox, m_hardDiskBox})
        connect(box, &QComboBox::currentIndexChanged, this, &TmainFrm::onFilterChanged);
    return m_classPanel;
}

QWidget* TmainFrm::buildTopStrip() {
    auto* strip = new TFilmListStrip;
    m_searchBox = strip->searchBox();
    m_searchMode = strip->searchMode();
    m_viewButtons = strip->viewButtons();
    m_cardHeight = strip->cardHeight();
    m_columnsButton = strip->columnsButton();
    m_pageStrip = strip->pageStrip();
    m_firstPage = strip->firstPage();
    m_previousPage = strip->previousPage();
    m_nextPage = strip->nextPage();
    m_lastPage = strip->lastPage();
    m_pageLabel = strip->pageLabel();
    // The current film is passed so the new view keeps it; an empty list passes -1 and no details
    // are loaded.
    connect(m_viewButtons, &QButtonGroup::idClicked, this,
            [this](int view) { SetDisplayView(view, m_model->isEmpty() ? -1 : currentFilmId()); });
    connect(m_columnsButton, &QPushButton::clicked, this, &TmainFrm::chooseListColumns);
    connect(m_firstPage, &QPushButton::clicked, this, [this] { gotoPage(1); });
    // The previous and next buttons compute the page from the query's current page;
    // UpdatePageLabel enables each button from the query's pageButtons.
    connect(m_previousPage, &QPushButton::clicked, this,
            [this] { gotoPage(m_browser->query().currentPage() - 1); });
    connect(m_nextPage, &QPushButton::clicked, this,
            [this] { gotoPage(m_browser->query().currentPage() + 1); });
    connect(m_lastPage, &QPushButton::clicked, this,
            [this] { gotoPage(m_browser->query().pageCount()); });
    return strip;
}

QWidget* TmainFrm::buildViews() {
    m_views = new TFilmViews(m_db, m_prompt, *m_chooser, *m_model);
    m_coverView = m_views->coverView();
    m_listView = m_views->listView();
    m_pageGrid = m_views->pageGrid();
    m_details = m_views->details();
    m_detailSplitter = m_views->detailSplitter();
    m_pageSplitter = m_views->pageSplitter();
    m_selection = m_views->selection();
    connect(m_details, &TFilmDetailsPanel::closeRequested, this, &TmainFrm::toggleInfoBar);
    connect(m_details, &TFilmDetailsPanel::coverChanged, this, &TmainFrm::refreshFilm);
    connect(m_details, &TFilmDetailsPanel::posterViewerRequested, this,
            &TmainFrm::ShowPosterViewer);
    m_pictures = new TPictureCommands(m_db, m_prompt, *m_chooser, *m_details, *this);
    connect(m_pictures, &TPictureCommands::filmChanged, this, &TmainFrm::refreshFilm);
    connect(m_details, &TFilmDetailsPanel::changeSaveDirRequested, m_pictures,
            &TPictureCommands::changeSaveDir);
    // The posters command is enabled whenever the strip reports whether it has any posters.
    connect(m_details->posterStrip(), &TPosterStrip::postersAvailable, this,
            [this](bool any) { m_commands->action(QStringLiteral("Posters"))->setEnabled(any); });
    connect(m_selection, &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { onCurrentRowChanged(current); });
    connect(m_coverView, &QAbstractItemView::doubleClicked, this,
            [this] { onFilmDoubleClicked(CoverView); });
    connect(m_listView, &QAbstractItemView::doubleClicked, this,
            [this] { onFilmDoubleClicked(ListView); });
    connect(m_pageGrid, &QAbstractItemView::doubleClicked, this,
            [this] { onFilmDoubleClicked(PageView); });
    connect(m_coverView, &TCoverCardView::deleteRequested, this, &TmainFrm::onDeleteKey);
    connect(m_listView, &TFilmListView::deleteRequested, this, &TmainFrm::onDeleteKey);
    // A new card height is written to the settings at once and the cards are resized, keeping the
    // delegate's current width.
    connect(m_cardHeight, &QSpinBox::valueChanged, this, [this](int lines) {
        TIniFile(CfgFilePath())
            .WriteInteger(QStringLiteral("Status"), QStringLiteral("CoverViewCardHeight"), lines);
        m_coverView->setCardSize(m_coverView->cardDelegate()->cardWidth(), lines);
    });
    return m_views;
}
QWidget* TmainFrm::buildFilmPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("cxTS_film"));
    m_filmSplitter = new QSplitter(Qt::Horizontal, page);
    m_filmSplitter->addWidget(buildClassificationPanel());
    auto* right = new QWidget(m_filmSplitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    rightLayout->addWidget(buildTopStrip());
    rightLayout->addWidget(buildViews(), 1);
    m_filmSplitter->addWidget(right);
    // Only the right side stretches, so widening the window widens the views and leaves the
    // classification panel's width alone.
    m_filmSplitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_filmSplitter);
    return page;
}

void TmainFrm::buildSearchGrid() {
    m_search = new TQuickSearchPopup(m_db, m_prompt, *m_searchBox, *m_searchMode, *this,
                                     QuickSearchFolder(AppPath()));
    connect(m_search, &TQuickSearchPopup::filmChosen, this, &TmainFrm::ShowAllAndLocateFilm);
    // Mode 1 filters by director, every other mode by actor.
    connect(m_search, &TQuickSearchPopup::personChosen, this, [this](int mode, int personId) {
        showClassification(mode == 1 ? DirectorFilter(m_db, personId)
                                     : ActorFilter(m_db, personId));
    });
}

void TmainFrm::buildStatusBar() {
    // The wrapper is built over QMainWindow's own status bar.
    m_statusBar = std::make_unique<TMainStatusBar>(*statusBar());
}

void TmainFrm::connectCommands() {
    // Every command reports its own failure and leaves the window usable.
    auto on = [this](const char* name, auto slot) {
        m_commands->setAvailable(QLatin1String(name));
        connect(m_commands->action(QLatin1String(name)), &QAction::triggered, this,
                [this, slot] { RunCommand(m_prompt, QString(), slot); });
    };
    on("ShowAllFilms", [this] { showAllFromRoots(); });
    m_sortMenu =
        new TSortMenu(*m_commands->menu(QStringLiteral("Sort")), *m_browser, m_db, m_prompt, *this);
    connect(m_sortMenu, &TSortMenu::sorted, this, [this] { showOpenedList(); });
    m_sortMenu->rebuild();
    m_commands->setAvailable(QStringLiteral("Sort"));
    // The sort command itself flips the sort direction; the sort menu's sorted signal refreshes
    // status, page label and focus.
    connect(m_commands->action(QStringLiteral("Sort")), &QAction::triggered, m_sortMenu,
            &TSortMenu::toggleDirection);
    on("ToggleInfoBar", [this] { toggleInfoBar(); });
    on("ToggleClassBar", [this] { toggleClassBar(); });
    on("LoginPassword", [this] { changeLoginPassword(); });
    on("About", [this] { showAbout(); });
    // A selected poster index is used only when the details panel shows the current film;
    // otherwise the viewer opens at index 0.
    on("Posters", [this] {
        // The strip's selected picture when it shows this film's posters.
        const QList<int> selected = m_details->filmId() == currentFilmId()
                                        ? m_details->posterStrip()->selectedRows()
                                        : QList<int>();
        ShowPosterViewer(currentFilmId(), selected.isEmpty() ? 0 : selected.first());
    });
    on("ImportPosters", [this] { m_pictures->importFolderPosters(currentFilmId()); });

    m_web = new TFilmWebCommands(
        *m_commands, m_prompt,
        [this](const QString& field) { return m_model->value(m_shownRow, field).toString(); },
        this);
    m_web->connectCommands();
    // The assignment menus are filled after the first paint (event()): six
    // statements no one can see before then.

    // The reference data's windows. The categories editor changes the film
    // views: the list is closed first, and afterwards its columns and the
    // trees are read again and all films shown.
    auto* reference = new TReferenceCommands(*m_commands, m_db, m_prompt, this,
                                             {[this] { m_browser->close(); },
                                              [this](bool categories) {
                                                  m_commands->fillAssignmentMenus(m_db);
                                                  m_classPanel->refillFilters(m_db);
                                                  // For other reference data the list is reopened as
                                                  // it was; after the categories editor the columns,
                                                  // the trees and the all-films list are rebuilt.
                                                  if (!categories) {
                                                      OpenFilmQuery();
                                                      return;
                                                  }
                                                  InitListView();
                                                  fillClassTrees();
                                                  ShowAllFilms();
                                              }});
    reference->connectCommands();

    auto* online =
        new TOnlineCommands(*m_commands, m_db, m_prompt, this,
                            {[this] { return chosenFilmIds(); }, [this] { return currentFilmId(); },
                             [this](int filmId) {
                                 OpenFilmQuery();
                                 LocateFilm(filmId);
                             },
                             [this](int filmId) { afterFilmAdded(filmId); }});
    online->connectCommands();
    (new TEditCommands(*m_commands, m_db, m_prompt, this,
                       {[this] { return currentFilmId(); },
                        [this](int filmId) { afterFilmAdded(filmId); },
                        [this](int filmId) { afterFilmEdited(filmId); },
                        [this] {
                            // Rebuilds the trees and shows all films.
                            fillClassTrees();
                            ShowAllFilms();
                        }}))
        ->connectCommands();
    (new TOptionsCommands(
         *m_commands, m_db, m_prompt, this, [this]() -> auto& { return m_options; }))
        ->connectCommands();
}

// ---- settings -----------------------------------------------------------------

void TmainFrm::restoreWindowPlacement() {
    // The stored place may lie off this screen (another monitor, a smaller
    // resolution, the -1,-1 a maximised window reports): the window comes back
    // inside what the screen offers.
    const bool hasPosition = m_status.windowTop != 0 || m_status.windowLeft != 0;
    // Without a screen an empty rectangle is passed as the available area.
    const QRect placed = FitWindowToScreen(
        QRect(m_status.windowLeft, m_status.windowTop, m_status.windowWidth, m_status.windowHeight),
        screen() ? screen()->availableGeometry() : QRect(), hasPosition);
    resize(placed.size());
    // windowState 1 maximises; the fitted size set above remains the normal geometry.
    if (m_status.windowState == 1)
        setWindowState(windowState() | Qt::WindowMaximized);
    else if (hasPosition)
        move(placed.topLeft());
}

void TmainFrm::readPageSettings() {
    const TPagesSettings pages = ReadPagesSettings(CfgFilePath());
    // Paging is on only for a pages status of 1, with the stored page size; the page strip is
    // visible only then.
    m_browser->query().setPaging(pages.status == 1, pages.pageSize);
    m_pageStrip->setVisible(m_browser->query().pagingOn());
    m_searchMode->setCurrentIndex(0);
}

void TmainFrm::InitListView() {
    m_model->setColumns(FilmListColumns(m_db));
    m_views->restoreListLayout();
}
void TmainFrm::InitCoverView() {
    m_views->restoreCoverLayout(m_status.coverViewCardWidth, m_status.coverViewCardHeight);
}
void TmainFrm::restorePageGridLayout() {
    m_views->restorePageGridLayout();
}
void TmainFrm::applyStatusSettings() {
    // Signals are blocked so restoring the value does not run the valueChanged handler, which
    // writes the setting and resizes the cards.
    m_cardHeight->blockSignals(true);
    m_cardHeight->setValue(m_status.coverViewCardHeight);
    m_cardHeight->blockSignals(false);
    // The list side gets at least 400. Example: width 1000 with navBarLeft 250 gives {250, 750};
    // width 500 gives {250, 400}.
    m_filmSplitter->setSizes({m_status.navBarLeft, qMax(400, width() - m_status.navBarLeft)});
    m_views->restoreState(m_status, size());
    m_classPanel->setVisible(m_status.displayFilmClassBar != 0);
    m_commands->showBarToggles(!m_details->isHidden(), !m_classPanel->isHidden());
    // Bounded to 0 to 2, the ids of the view buttons; the view is chosen with no film to load.
    const int view = qBound(0, m_status.displayViewID, 2);
    m_viewButtons->button(view)->setChecked(true);
    SetDisplayView(view, -1);

    m_browser->restoreSort(m_status);
}

void TmainFrm::storeGridLayouts() {
    m_views->storeLayouts();
}
void TmainFrm::closeEvent(QCloseEvent* event) {
    // Starts from the settings as read, so fields nothing here captures are written back
    // unchanged.
    TStatusSettings state = m_status;
    state.windowState = isMaximized() ? 1 : 0;
    // A maximised window stands at the screen's edge (-1,-1 with its frame):
    // the place it goes back to when restored is what is kept.
    const QRect normal = isMaximized() ? normalGeometry() : QRect(pos(), size());
    state.windowTop = normal.top();
    state.windowLeft = normal.left();
    state.windowWidth = normal.width();
    state.windowHeight = normal.height();
    m_views->captureState(state);
    // The width is taken only from a shown panel, since a hidden one's splitter size is not its
    // width; an empty size list keeps the stored width.
    if (!m_classPanel->isHidden())
        state.navBarLeft = m_filmSplitter->sizes().value(0, m_status.navBarLeft);
    m_classPanel->captureState(state);
    state.ribbonShowTabGroups = m_ribbon->showTabGroups() ? 1 : 0;
    m_browser->captureSort(state);
    WriteMainWindowState(CfgFilePath(), state);
    m_details->storeColumnWidths(CfgFilePath());
    // Kept as the current settings so a later read of m_status sees what was written.
    m_status = state;
    event->accept();
}

// ---- the film list --------------------------------------------------------------

void TmainFrm::ShowAllFilms() {
    // While the window starts on all films, the first page comes before the
    // totals too (see event()).
    const auto totals =
        m_startPending ? TFilmListQuery::TTotals::Later : TFilmListQuery::TTotals::Now;
    // While the start is pending the totals are deferred to the start fill; otherwise they are
    // counted with the list.
    openList([this, totals] { m_browser->showAll(totals); });
}

void TmainFrm::showClassification(const TFilmListSql& sql) {
    // Capturing by reference holds because openList runs the lambda before it returns.
    openList([&] { m_browser->showClassification(sql); });
}

void TmainFrm::OpenFilmQuery() {
    openList([this] { m_browser->reopen(); });
}

void TmainFrm::openList(const std::function<void()>& open) {
    RunCommand(m_prompt, QStringLiteral("无法读取影片列表。"), [&] {
        TWaitCursor wait;
        // Index 0 of each filter box means no filter and yields an empty string; any other index
        // filters by that entry's text.
        auto chosen = [](QComboBox* box) {
            return box->currentIndex() > 0 ? box->currentText() : QString();
        };
        m_browser->setFilters(chosen(m_archiveBox), chosen(m_hardDiskBox));
        open();
        showOpenedList();
    });
}

void TmainFrm::showOpenedList(int focusFilmId) {
    showFilmStatus(m_browser->status());
    UpdatePageLabel();
    focusAfterPageRead(focusFilmId);
}

void TmainFrm::showFilmStatus(const TFilmListStatus& status) {
    m_statusBar->showFilmStatus(status);
}

// Rereads the current page under the same statement and filters, keeping the page number, then
// focuses the given film or the first row.
void TmainFrm::reopenAtCurrentPage(int focusFilmId) {
    RunCommand(m_prompt, QStringLiteral("无法读取影片列表。"), [&] {
        TWaitCursor wait;
        m_scrollFilm = false;
        UpdatePageLabel();
        m_browser->readPage();
        focusAfterPageRead(focusFilmId);
    });
}

void TmainFrm::focusAfterPageRead(int focusFilmId) {
    // m_scrollFilm is off while the selection is set, so currentRowChanged does not load details;
    // they are loaded once, for the located film or for row 0. An empty list only has its film
    // commands disabled and details cleared.
    m_scrollFilm = false;
    applyFilmCommandAvailability();
    if (focusFilmId >= 0) {
        LocateFilm(focusFilmId); // loads that film's details, and only those
    } else if (!m_model->isEmpty()) {
        m_selection->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
        showDetailsOfRow(0);
    }
    m_scrollFilm = true;
}

// The page goes to the query unchanged; the buttons are enabled only while their page makes sense.
void TmainFrm::gotoPage(int page) {
    m_browser->query().setCurrentPage(page);
    reopenAtCurrentPage();
}

void TmainFrm::ShowAllAndLocateFilm(int filmId) {
    // The search results are hidden, the first tab, the standard root and both filter boxes reset
    // under the guard flags so no handler reopens the list, then one all-films list opened at the
    // film.
    RunCommand(m_prompt, QStringLiteral("无法读取影片列表。"), [&] {
        m_search->hideResults(true);
        m_buildingTrees = true;
        m_classTabs->setCurrentIndex(0);
        m_standardTree->setCurrentItem(m_standardTree->topLevelItem(0));
        m_buildingTrees = false;
        m_fillingFilters = true;
        m_archiveBox->setCurrentIndex(0);
        m_hardDiskBox->setCurrentIndex(0);
        m_fillingFilters = false;
        m_browser->showAllAtFilm(filmId);
        showOpenedList(filmId);
    });
}

void TmainFrm::LocateFilm(int filmId) {
    // On an empty list nothing is selected; a film not on this page falls back to row 0.
    if (m_model->isEmpty())
        return;
    int row = m_model->rowOfFilm(filmId);
    if (row < 0)
        row = 0;
    // m_scrollFilm is off while the row is selected and scrolled to, so details are loaded once,
    // below.
    m_scrollFilm = false;
    const QModelIndex index = m_model->index(row, 0);
    m_selection->setCurrentIndex(index,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (QAbstractItemView* view = activeView())
        view->scrollTo(index);
    m_scrollFilm = true;
    showDetailsOfRow(row);
}

void TmainFrm::ShowFilmDetails(int filmId) {
    // The current row is the usual one: no search through the list for it.
    const int current = m_selection->currentIndex().row();
    // The current row is checked first; otherwise rowOfFilm searches, and a film not found (-1)
    // clears the details.
    showDetailsOfRow(
        current >= 0 && m_model->filmId(current) == filmId ? current : m_model->rowOfFilm(filmId));
}

void TmainFrm::showDetailsOfRow(int row) {
    RunCommand(m_prompt, QStringLiteral("无法读取影片资料。"), [&] {
        // An out-of-range row, -1 included, clears the details instead of loading.
        if (row < 0 || row >= m_model->rowCount()) {
            ClearFilmDetails();
            return;
        }
        const int filmId = m_model->filmId(row);
        // m_shownRow is what the web commands read their fields from.
        m_shownRow = row;
        m_web->enableForFilm();
        // The storage panel's query runs first: the detail header's title uses the
        // copy's version and number. A film without a copy leaves the panel as it was.
        const std::optional<TCopyStorage> copy = LoadCopyStorage(m_db, filmId);
        if (copy)
            m_storage->showCopy(*copy);
        // The page view shows a generated page for the film; the other views load the details
        // panel only while it is shown, so toggleInfoBar loads them when it is opened.
        if (m_view == PageView)
            showFilmPage(filmId);
        else if (!m_details->isHidden())
            m_details->loadFilm(filmId, copy);
    });
}

void TmainFrm::ensurePageView() {
    // The page view is created on first use and its browser failures shown as hints.
    if (m_pageView)
        return;
    m_pageView = m_views->ensurePageView();
    connect(m_pageView, &TFilmPageView::browserFailed, this,
            [this](const QString& message) { m_prompt.hint(message); });
}
void TmainFrm::showFilmPage(int filmId) {
    ensurePageView();
    // The page file is written and then shown; its path is kept until ClearFilmDetails.
    const TFilmPageFile page =
        WriteFilmPage(m_db, AppPath(), filmId, ReadWebSiteSettings(CfgFilePath()).imdb);
    m_pageFile = page.path;
    m_pageView->showPageFile(page.path);
}

void TmainFrm::ClearFilmDetails() {
    m_details->clear();
    // The storage panel goes back to the default save type from the options.
    m_storage->clear(m_options.defaultFilmSaveType);
    m_pageFile.clear();
    if (m_pageView)
        m_pageView->clearPage();
}

void TmainFrm::ShowPosterViewer(int filmId, int index) {
    m_pictures->showPosters(filmId, index);
}

// Re-reads the open page of the list (the film's row changed) and focuses the
// film again.
void TmainFrm::refreshFilm(int filmId) {
    // The film's row may have changed, so the current page is reread and the film focused again.
    reopenAtCurrentPage(filmId);
}

QList<int> TmainFrm::chosenFilmIds() const {
    // Rows are sorted so the ids follow list order. Example: selected rows 5 and 2 give the ids of
    // rows 2 then 5; with nothing selected the current film is used if its id is above 0.
    QList<int> rows;
    for (const QModelIndex& index : m_selection->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    QList<int> films;
    for (int row : rows)
        films << m_model->filmId(row);
    if (films.isEmpty() && currentFilmId() > 0)
        films << currentFilmId();
    return films;
}

int TmainFrm::currentFilmId() const {
    const QModelIndex current = m_selection->currentIndex();
    // -1 when no row is current.
    return current.isValid() ? m_model->filmId(current.row()) : -1;
}

void TmainFrm::onCurrentRowChanged(const QModelIndex& current) {
    // Only selection changes made by the user load details; the window's own changes clear
    // m_scrollFilm first.
    if (m_scrollFilm && current.isValid() && !m_model->isEmpty())
        showDetailsOfRow(current.row());
}

void TmainFrm::UpdatePageLabel() {
    m_pageLabel->setText(m_browser->query().pageLabel());
    const TPageButtons buttons = m_browser->query().pageButtons();
    m_firstPage->setEnabled(buttons.first);
    m_previousPage->setEnabled(buttons.previous);
    m_nextPage->setEnabled(buttons.next);
    m_lastPage->setEnabled(buttons.last);
}

void TmainFrm::SetStatusPanels(int kind) {
    m_statusBar->showPage(kind);
}

QString TmainFrm::statusText(int panel) const {
    return m_statusBar->text(panel);
}

void TmainFrm::applyFilmCommandAvailability() {
    // An empty list disables the film commands and clears the details.
    const bool hasFilms = !m_model->isEmpty();
    m_commands->setFilmCommandsEnabled(hasFilms);
    if (!hasFilms)
        ClearFilmDetails();
}

void TmainFrm::onFilterChanged() {
    // Filter changes made by the window itself, or during creation, do not reopen the list.
    if (!m_fillingFilters && !m_isFormCreate)
        OpenFilmQuery();
}

// ---- views --------------------------------------------------------------------

QAbstractItemView* TmainFrm::activeView() const {
    return m_views->activeView();
}
void TmainFrm::SetDisplayView(int view, int filmId) {
    // Out-of-range views are clamped: 5 becomes 2, -1 becomes 0; the view is written to the
    // settings at once.
    view = qBound(0, view, 2);
    TIniFile(CfgFilePath())
        .WriteInteger(QStringLiteral("Status"), QStringLiteral("DisplayViewID"), view);
    m_scrollFilm = false;
    m_view = view;
    m_views->showView(view);
    // The card-height spin shows only in the cover view, the columns button only in the list view,
    // and the info-bar toggle is off in the page view.
    m_cardHeight->setVisible(view == CoverView);
    m_columnsButton->setVisible(view == ListView);
    m_commands->action(QStringLiteral("ToggleInfoBar"))->setEnabled(view != PageView);
    if (filmId >= 0)
        ShowFilmDetails(filmId);
    const QModelIndex current = m_selection->currentIndex();
    // The active view is scrolled to the current row, if there is one.
    if (current.isValid())
        activeView()->scrollTo(current);
    m_scrollFilm = true;
}
void TmainFrm::onFilmDoubleClicked(int view) {
    // Indexed by the view that was double-clicked, in cover, list, page order.
    const int actions[] = {m_options.dbClickCoverView, m_options.dbClickGridView,
                           m_options.dbClickPageView};
    const char* commands[] = {"Play", "EditFilm", "Posters", "Posters"};
    const int choice = actions[view];
    // Choices 0 to 3 map onto the commands array; any other value does nothing, as does an empty
    // list or editing (1) in browse-only mode. Example: dbClickGridView 2 on the list view runs
    // Posters.
    if (choice >= 0 && choice <= 3 && !m_model->isEmpty() && !(choice == 1 && BrowseOnlyMode()))
        m_commands->triggerIfOffered(QLatin1String(commands[choice]));
}

void TmainFrm::onDeleteKey() {
    m_commands->triggerIfOffered(QStringLiteral("DeleteFilm"));
}

void TmainFrm::keyPressEvent(QKeyEvent* event) {
    // F3 focuses the search box only on the film page; elsewhere F3 is swallowed, since the last
    // branch passes every other key to the base class.
    if (event->key() == Qt::Key_F3 && m_pages->currentIndex() == 0)
        m_searchBox->setFocus();
    else if (event->key() == Qt::Key_F5)
        m_commands->triggerIfOffered(QStringLiteral("Play"));
    else if (event->key() == Qt::Key_F9)
        m_commands->triggerIfOffered(QStringLiteral("Remote"));
    else if (event->key() != Qt::Key_F3)
        QMainWindow::keyPressEvent(event);
}

void TmainFrm::onRibbonTabChanged(int index) {
    // Only the three pages in the stack are switched to; any other tab index leaves page and
    // status panels as they are.
    if (index < 0 || index > 2)
        return;
    m_pages->setCurrentIndex(index);
    SetStatusPanels(index);
}

void TmainFrm::chooseListColumns() {
    m_views->chooseListColumns(m_prompt);
}

void TmainFrm::toggleInfoBar() {
    // Hidden by the user, not merely not yet on screen.
    const bool show = m_details->isHidden();
    m_details->setVisible(show);
    // The new state is written to the settings at once, and both toggles are recaptioned.
    TIniFile(CfgFilePath())
        .WriteInteger(QStringLiteral("Status"), QStringLiteral("DisplayFilmInfoBar"), show ? 1 : 0);
    m_commands->showBarToggles(show, !m_classPanel->isHidden());
    // Opening the panel loads the current film, since showDetailsOfRow skips the panel while it is
    // hidden.
    if (show && currentFilmId() >= 0)
        ShowFilmDetails(currentFilmId());
}

void TmainFrm::toggleClassBar() {
    const bool show = m_classPanel->isHidden();
    m_classPanel->setVisible(show);
    TIniFile(CfgFilePath())
        .WriteInteger(QStringLiteral("Status"), QStringLiteral("DisplayFilmClassBar"),
                      show ? 1 : 0);
    m_commands->showBarToggles(!m_details->isHidden(), show);
}

void TmainFrm::changeLoginPassword() {
    TOption_LoginFrm dialog(m_db, m_prompt, this);
    dialog.exec();
}

void TmainFrm::showAbout() {
    m_prompt.showMessage(TUserPrompt::Icon::Information, QStringLiteral("关于"),
                         QStringLiteral("影匣 4.40\n私人电影收藏目录\n\n影片库：%1")
                             .arg(QDir::toNativeSeparators(DBFileName())));
}

// ---- all films, quick search, sort ------------------------------------------------

void TmainFrm::showAllFromRoots() {
    // The trees, tab and filters are reset under the guard flags, so their signals open nothing
    // and ShowAllFilms opens the list once.
    m_buildingTrees = true;
    m_standardTree->setCurrentItem(m_standardTree->topLevelItem(0));
    m_customTree->setCurrentItem(m_customTree->topLevelItem(0));
    m_classTabs->setCurrentIndex(0);
    m_buildingTrees = false;
    m_fillingFilters = true;
    m_archiveBox->setCurrentIndex(0);
    m_hardDiskBox->setCurrentIndex(0);
    m_fillingFilters = false;
    ShowAllFilms();
}
