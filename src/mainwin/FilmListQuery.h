#pragma once

#include "mainwin/FilmListSql.h"

#include <QString>
#include <QVariantHash>

class TDatabase;

// The sort of the film list: one DICT_SORT column with a direction, or several
// columns (multi-key, no direction).
struct TFilmSort {
    QString orderBy = QStringLiteral("SortNO"); // one column, or "A, B" for multi-key
    QString display = QStringLiteral("序号");
    bool ascending = false;
    bool multi = false;
    QString sortById = QStringLiteral("1"); // DICT_SORT ID, or "3+1" for multi-key
};

// One filter drop-down's choice; a null id means "所有".
struct TFilmListFilter {
    QString name;
    QString id;
    bool chosen() const { return !id.isNull(); }
};

// The status bar's film texts after an opening of the list.
struct TFilmListStatus {
    QString countText;
    QString capacityText;
    QString sortText;
    int sortImage = 40; // large image of the sort button: 39 ascending, 40 descending
};

struct TPageButtons {
    bool first = false;
    bool previous = false;
    bool next = false;
    bool last = false;
};

// "  共 12 部影片 (影片类型：剧情 归档：已看)" and its variants.
QString FilmCountText(int films, const QString& caption, const QString& filterDescription);
// " 归档：已看  硬盘：D1 " joined and trimmed.
QString FilterDescription(const TFilmListFilter& archive, const TFilmListFilter& hardDisk);
QString SortText(const TFilmSort& sort);

// The film list query of the main window: which films (classification and
// filters), in which order, and which page. It builds the statements and
// computes the counts; the rows themselves are read by TFilmListModel.
class TFilmListQuery {
public:
    explicit TFilmListQuery(TDatabase& database);

    void setClassification(const TFilmListSql& sql) { m_classification = sql; }
    const TFilmListSql& classification() const { return m_classification; }
    void setFilters(const TFilmListFilter& archive, const TFilmListFilter& hardDisk);
    // A sort whose columns are not all film-list columns falls back to the
    // default sort (by number), with a line in the log.
    void setSort(const TFilmSort& sort);
    const TFilmSort& sort() const { return m_sort; }
    // Paging on or off; a page size below 1 counts as 100.
    void setPaging(bool on, int pageSize);
    bool pagingOn() const { return m_paging; }
    int pageSize() const { return m_pageSize; }

    // Counts the films of the classification with its filters, goes to page 1
    // and returns the status texts.
    TFilmListStatus open();
    // All films, positioned on the page that holds the film (page 1 when the
    // film is not in the list). Returns the status texts ("共收藏了").
    TFilmListStatus openAllAtFilm(int filmId);

    int filmCount() const { return m_films; }
    int pageCount() const { return m_pages; }
    int currentPage() const { return m_page; }
    // Goes to a page, kept within 1 … pageCount().
    void setCurrentPage(int page);

    // The statement of the current page: select, order clause and, with paging,
    // the rows clause; and its parameters.
    QString selectSql() const;
    QVariantHash parameters() const;

    // "current/pages"; "0/0" for an empty list (whose buttons are all off).
    QString pageLabel() const;
    TPageButtons pageButtons() const;

private:
    TFilmListSql filtered() const;
    int countFilms(const TFilmListSql& sql) const;
    QString orderClause() const;
    TFilmListStatus statusFor(int films, const QString& countText, const QString& capacitySql);

    TDatabase& m_database;
    TFilmListSql m_classification = AllFilmsSql();
    TFilmListFilter m_archive;
    TFilmListFilter m_hardDisk;
    TFilmSort m_sort;
    bool m_paging = true;
    int m_pageSize = 100;
    int m_films = 0;
    int m_pages = 0;
    int m_page = 1;
    bool m_locateOrder = false; // the order clause ends with ", SortNO" (after a locate)
};
