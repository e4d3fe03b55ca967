#pragma once

#include <QStackedWidget>

class QAbstractItemView;
class QItemSelectionModel;
class QSplitter;
class QTableView;
class TCoverCardView;
class TDatabase;
class TFileChooser;
class TFilmDetailsPanel;
class TFilmListModel;
class TFilmListView;
class TFilmPageView;
class TUserPrompt;
struct TStatusSettings;

// The three views of the film list over one model and one selection: cover
// cards and list (sheet one, with the detail panel below) and the page view
// (sheet two: a narrow grid beside the film page). It builds the views,
// switches between them, and keeps their layouts in the program folder's
// grid files; the window connects them to its commands.
class TFilmViews : public QStackedWidget {
    Q_OBJECT

public:
    enum View { CoverView = 0, ListView = 1, PageView = 2 };

    TFilmViews(TDatabase& database, TUserPrompt& prompt, TFileChooser& chooser,
               TFilmListModel& model, QWidget* parent = nullptr);

    TCoverCardView* coverView() const { return m_coverView; }
    TFilmListView* listView() const { return m_listView; }
    QTableView* pageGrid() const { return m_pageGrid; }
    TFilmDetailsPanel* details() const { return m_details; }
    QSplitter* detailSplitter() const { return m_detailSplitter; }
    QSplitter* pageSplitter() const { return m_pageSplitter; }
    QItemSelectionModel* selection() const { return m_selection; }
    // The page view's browser; null until the page view is first shown.
    TFilmPageView* pageView() const { return m_pageView; }

    // The columns of the model and the layouts kept from the last run.
    void restoreListLayout();
    void restoreCoverLayout(int cardWidth, int cardLines);
    void restorePageGridLayout();
    void storeLayouts() const;

    // The sizes of the detail panel and the page view's grid, the detail
    // panel shown or hidden, the card width, as the settings keep them.
    void restoreState(const TStatusSettings& state, const QSize& window);
    void captureState(TStatusSettings& state) const;

    // Shows one of the three views; the list view gets its number formats.
    void showView(int view);
    int view() const { return m_view; }
    QAbstractItemView* activeView() const;

    // The column chooser over the list view's columns and frozen band.
    void chooseListColumns(TUserPrompt& prompt);

    // The browser of the page view, made the first time it is needed: a start
    // in the card or list view does not wait for its engine.
    TFilmPageView* ensurePageView();

private:
    QString programFile(const char* name) const;

    TFilmListModel& m_model;
    QSplitter* m_detailSplitter;
    QStackedWidget* m_gridLevels;
    TCoverCardView* m_coverView;
    TFilmListView* m_listView;
    TFilmDetailsPanel* m_details;
    QSplitter* m_pageSplitter;
    QTableView* m_pageGrid;
    TFilmPageView* m_pageView = nullptr;
    QItemSelectionModel* m_selection = nullptr;
    int m_view = CoverView;
};
