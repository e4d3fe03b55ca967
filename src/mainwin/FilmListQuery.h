#pragma once

#include "mainwin/FilmKeyList.h"
#include "mainwin/FilmListSql.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>

#include <memory>
#include <vector>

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

// How to read the rows of the current page. Keyed: the statement returns the
// rows of one film (parameter FILMID) and is run for each of `films`; `keys`
// gives the rows and their order. Otherwise the statement with `parameters`
// returns the rows in order.
struct TFilmPageRead {
    bool keyed = false;
    QString statement;
    QList<int> films;
    std::vector<TFilmRowKey> keys;
    QVariantHash parameters;
};

// The film list query of the main window: which films (classification and
// filters), in which order, and which page. It builds the statements and
// computes the counts; the rows themselves are read by TFilmListModel.
//
// The order of a list is kept as keys (TFilmKeyList) read from a narrow
// statement with the list's own order: a page is then read by its films' IDs,
// and a film is found by its position, instead of the engine building and
// skipping every row before the page.
class TFilmListQuery {
public:
    explicit TFilmListQuery(TDatabase& database);
    ~TFilmListQuery();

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

    enum class TTotals { Now, Later };
    // Goes to page 1 of the classification with its filters and returns the
    // status texts: with the films counted, or (Later) with texts that say
    // they are being counted, for a caller that shows the first page before
    // it calls countTotals().
    TFilmListStatus open(TTotals totals = TTotals::Now);
    TFilmListStatus countTotals();
    bool totalsKnown() const { return m_totalsKnown; }

    // The rows of a list and its capacity as the status bar shows it, kept
    // per statement until the catalogue changes.
    int countRows(const TFilmListSql& sql);
    QString capacityText(const QString& capacitySql);
    // Totals read elsewhere (another attachment) while the catalogue had the
    // change stamp `stamp`; kept only when it still has.
    void takeTotals(const TFilmListSql& sql, int rows, const QString& capacity, quint64 stamp);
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

    // The statement of the list's keys (film ID, copy ID) in the list's order;
    // empty when the list's statement has a form it cannot be made from.
    QString keySql() const;
    // How to read the current page (keyed when paging and the keys can be had).
    TFilmPageRead pageRead();
    // Reads at most `rows` further keys of the current list; true while more remain.
    bool loadMoreKeys(int rows);
    // Ends the key cursors (before the film views are re-created).
    void dropKeys() { m_keyLists.clear(); }

    // "current/pages"; "0/0" for an empty list (whose buttons are all off).
    QString pageLabel() const;
    TPageButtons pageButtons() const;

private:
    TFilmListSql filtered() const;
    QString narrowAllFilmsKeySql() const;
    QString narrowKeySql(const QString& keyRows) const;
    // " order by …" on the FILM and COLLECTION columns of the sort, under
    // the given aliases; empty when a sort column is not one of theirs.
    QString narrowOrder(const QString& filmAlias, const QString& copyAlias) const;
    TFilmKeyList* currentKeys();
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
    bool m_totalsKnown = false;
    struct TCachedTotal {
        quint64 stamp = 0; // the catalogue's change stamp when counted
        QVariant value;
    };
    QHash<QString, TCachedTotal> m_counts; // by statement
    // The current list's keys first; the one before is kept too, so that going
    // back to all films (a located film) finds its keys read.
    std::vector<std::unique_ptr<TFilmKeyList>> m_keyLists;
};
