#pragma once

#include "app/Settings.h"
#include "mainwin/FilmBrowser.h"
#include "mainwin/FilmListQuery.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QAbstractItemView;
struct TClassNode;
struct TStartFill;
class TBackgroundReader;
class QButtonGroup;
class QComboBox;
class QItemSelectionModel;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QSpinBox;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TQuickSearchPopup;
class TSortMenu;
class TMainStatusBar;
class TFilmWebCommands;
class TPictureCommands;
class TAwardsClassPanel;
class TClassificationPanel;
class TCoverCardView;
class TDataFrm;
class TDatabase;
class TFileChooser;
class TFilmDetailsPanel;
class TFilmPageView;
class TFilmViews;
class TFilmListModel;
class TFilmListView;
class TMainCommands;
class TRibbon;
class TStoragePanel;
class TUserPrompt;

// The main window: the ribbon, the classification panel, the film list in
// its three views (cover cards, list, page), the detail panel and the status
// bar. It owns the film list query; every view shows the same model and the
// same current film.
class TmainFrm : public QMainWindow {
    Q_OBJECT

public:
    enum View { CoverView = 0, ListView = 1, PageView = 2 };

    // Runs the rest of the start-up (announced on the splash) and opens the
    // film list. The prompt answers the window's questions and messages.
    TmainFrm(TDataFrm& data, QWidget* parent = nullptr);
    TmainFrm(TDataFrm& data, TUserPrompt& prompt, QWidget* parent = nullptr);
    // Stores the grid layouts. The backup and the temporary folder belong to
    // the program's end, after the window (see main).
    ~TmainFrm() override;

    void OpenFilmQuery();
    void ShowAllFilms();
    void ShowAllAndLocateFilm(int filmId);
    void LocateFilm(int filmId);
    void ShowFilmDetails(int filmId);
    void ClearFilmDetails();
    void SetDisplayView(int view, int filmId);
    void SetStatusPanels(int kind);
    void UpdatePageLabel();
    void gotoPage(int page);

    // State for the other windows and the tests.
    TFilmListQuery& filmQuery() { return m_browser->query(); }
    TFilmBrowser& browser() { return *m_browser; }
    TFilmListModel& filmModel() { return *m_model; }
    TMainCommands& commands() { return *m_commands; }
    TFilmDetailsPanel& detailsPanel() { return *m_details; }
    TStoragePanel& storagePanel() { return *m_storage; }
    // The page view's browser; null until the page view is first shown.
    TFilmPageView* pageView() const { return m_pageView; }
    // The page file the page view shows last.
    QString pageFile() const { return m_pageFile; }
    void ShowPosterViewer(int filmId, int index);
    int currentFilmId() const;
    // The selected films in the list's order, else the focused one.
    QList<int> chosenFilmIds() const;
    int displayView() const { return m_view; }
    QString statusText(int panel) const;
    // True once the window has been on screen.
    bool wasShown() const { return m_wasShown; }
    // A window that opens on all films shows its first page before it counts
    // the films and fills the classification trees: it does both as soon as
    // that page is on screen, or when this is called.
    void finishStart();
    bool startFinished() const { return !m_startPending; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void createWindow();
    void countStartTotals();
    void readStartFill();
    void applyStartFill(const TStartFill* fill, quint64 stamp);
    void fillClassTrees(const TClassNode* standard = nullptr, const TClassNode* custom = nullptr);
    // After the property editor saved a film: what shows it is read again.
    void afterFilmAdded(int filmId);
    void afterFilmEdited(int filmId);
    void buildRibbon();
    QWidget* buildFilmPage();
    QWidget* buildClassificationPanel();
    QWidget* buildTopStrip();
    QWidget* buildViews();
    void buildStatusBar();
    void buildSearchGrid();
    void connectCommands();
    void onStandardNodeChanged(QTreeWidgetItem* item, bool creating);
    void onCustomNodeChanged(QTreeWidgetItem* item);
    void showAllFromRoots();

    void restoreWindowPlacement();
    void readPageSettings();
    void InitListView();
    void InitCoverView();
    void restorePageGridLayout();
    void applyStatusSettings();
    void storeGridLayouts();

    void onFilterChanged();
    void onCurrentRowChanged(const QModelIndex& current);
    void onFilmDoubleClicked(int view);
    void onDeleteKey();
    void onRibbonTabChanged(int index);
    void chooseListColumns();
    void toggleInfoBar();
    void toggleClassBar();
    void changeLoginPassword();
    void showAbout();
    void applyFilmCommandAvailability();
    // Re-reads the current page and focuses a film on it (the first row when
    // none is given or it is not there).
    void reopenAtCurrentPage(int focusFilmId = -1);
    // Shows the counts and the page of a list just opened, and focuses a film.
    void showOpenedList(int focusFilmId = -1);
    // Opens the list with the filter boxes' choices: a classification, or the
    // current one again.
    void showClassification(const TFilmListSql& sql);
    void openList(const std::function<void()>& open);
    void focusAfterPageRead(int focusFilmId);
    void showDetailsOfRow(int row);
    void showFilmPage(int filmId);
    void ensurePageView();
    void refreshFilm(int filmId);
    void showFilmStatus(const TFilmListStatus& status);
    QAbstractItemView* activeView() const;

    TDataFrm& m_data;
    TDatabase& m_db;
    std::unique_ptr<TUserPrompt> m_ownPrompt;
    TUserPrompt& m_prompt;
    TFilmBrowser* m_browser = nullptr;
    TStatusSettings m_status;
    TOptionsSettings m_options;

    TFilmListModel* m_model = nullptr;
    QItemSelectionModel* m_selection = nullptr;
    TRibbon* m_ribbon = nullptr;
    TMainCommands* m_commands = nullptr;
    QStackedWidget* m_pages = nullptr;
    QSplitter* m_filmSplitter = nullptr; // classification panel | views
    TClassificationPanel* m_classPanel = nullptr;
    QTabWidget* m_classTabs = nullptr;
    QTreeWidget* m_standardTree = nullptr;
    QTreeWidget* m_customTree = nullptr;
    QComboBox* m_archiveBox = nullptr;
    QComboBox* m_hardDiskBox = nullptr;
    QLineEdit* m_searchBox = nullptr;
    QComboBox* m_searchMode = nullptr;
    QButtonGroup* m_viewButtons = nullptr;
    QSpinBox* m_cardHeight = nullptr;
    QPushButton* m_columnsButton = nullptr;
    QWidget* m_pageStrip = nullptr;
    QPushButton* m_firstPage = nullptr;
    QPushButton* m_previousPage = nullptr;
    QPushButton* m_nextPage = nullptr;
    QPushButton* m_lastPage = nullptr;
    QLabel* m_pageLabel = nullptr;
    QSplitter* m_detailSplitter = nullptr;
    TFilmViews* m_views = nullptr;
    TCoverCardView* m_coverView = nullptr;
    TFilmListView* m_listView = nullptr;
    QSplitter* m_pageSplitter = nullptr;
    QTableView* m_pageGrid = nullptr;
    TFilmPageView* m_pageView = nullptr;
    QString m_pageFile;
    std::unique_ptr<TFileChooser> m_chooser;
    TFilmDetailsPanel* m_details = nullptr;
    TStoragePanel* m_storage = nullptr;
    std::unique_ptr<TMainStatusBar> m_statusBar;

    int m_view = CoverView;
    bool m_scrollFilm = false; // Flag_Scroll_film
    bool m_fillingFilters = false;
    bool m_wasShown = false;
    bool m_buildingTrees = false;
    bool m_startPending = false; // totals and trees wait for the first page to be painted
    bool m_startScheduled = false;
    std::unique_ptr<TBackgroundReader> m_startReader;
    bool m_isFormCreate = true; // until the first classification has been opened
    TQuickSearchPopup* m_search = nullptr;
    TAwardsClassPanel* m_awardsPanel = nullptr;
    TSortMenu* m_sortMenu = nullptr;
    TFilmWebCommands* m_web = nullptr;
    TPictureCommands* m_pictures = nullptr;
    int m_shownRow = -1; // the row whose film the details show
};
