#pragma once

#include "mainwin/FilmListQuery.h"
#include "mainwin/SortKeys.h"

#include <QObject>
#include <QString>
#include <QTimer>

class TDatabase;
class TFilmListModel;
struct TStatusSettings;

// The film list as the main window browses it, without the window: which
// films (a classification, the archive and hard-disk filters), in which order,
// which page, and the status texts. The window shows the model in its three
// views and forwards the user's choices here; tests and tools drive the same
// commands directly.
class TFilmBrowser : public QObject {
    Q_OBJECT

public:
    explicit TFilmBrowser(TDatabase& database, QObject* parent = nullptr);

    TFilmListModel& model() { return *m_model; }
    TFilmListQuery& query() { return m_query; }
    const TFilmListStatus& status() const { return m_status; }

    // The sort stored in the settings (a sort the film list does not have
    // falls back to its own order).
    void restoreSort(const TStatusSettings& settings);
    void captureSort(TStatusSettings& settings) const;

    // The filters by the names the drop-downs show; an empty name is "所有".
    void setFilters(const QString& archiveName, const QString& hardDiskName);

    // Opens the list on the first page: all films, or one classification.
    // With TTotals::Later the films are counted only by countTotals().
    void showAll(TFilmListQuery::TTotals totals = TFilmListQuery::TTotals::Now);
    void countTotals();
    void showClassification(const TFilmListSql& sql);
    // Re-opens the current classification with the current filters and sort.
    void reopen(TFilmListQuery::TTotals totals = TFilmListQuery::TTotals::Now);
    // All films with the filters cleared, on the page that holds the film.
    void showAllAtFilm(int filmId);

    // Reads the current page again (a film's row changed).
    void readPage();
    void gotoPage(int page);

    // Sorts by one key of DICT_SORT (counted as used), by several, or turns
    // the direction of a single-key sort around; the list is re-opened.
    void sortByKey(int sortId);
    void sortByKeys(const TMultiSortChoice& choice);
    void toggleDirection();

    // Reads the rest of the list's keys now (tests, tools), instead of in
    // steps while the window is idle.
    void finishKeys();
    // The idle steps wait until released (a starting window releases them
    // once its first page is painted: run before, they delay that paint).
    void holdKeyLoading();
    void releaseKeyLoading();
    // Ends every cursor on the film views and empties the list (before the
    // views are re-created, and at the end).
    void close();

signals:
    // The counts, the sort text or the page changed.
    void statusChanged();

private:
    void openFirstPage(const TFilmListStatus& status);
    void loadKeysStep();

    TDatabase& m_database;
    TFilmListQuery m_query;
    TFilmListModel* m_model;
    TFilmListStatus m_status;
    TFilmListFilter m_archive;
    TFilmListFilter m_hardDisk;
    // Reads the list's remaining keys a step at a time while the event loop is
    // idle, so that a far page or a located film is at hand without a wait.
    QTimer m_keyLoader;
    bool m_keysHeld = false;
};
