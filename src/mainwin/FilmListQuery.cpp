#include "mainwin/FilmListQuery.h"

#include "db/CatalogueSchema.h"
#include "db/Lookups.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "mainwin/SortKeys.h"

#include <QDebug>

QString FilmCountText(int films, const QString& caption, const QString& filterDescription) {
    QString text = QStringLiteral("  共 %1 部影片").arg(films);
    if (!caption.isEmpty() && !filterDescription.isEmpty())
        text += QStringLiteral(" (") + caption + u' ' + filterDescription + u')';
    else if (!caption.isEmpty())
        text += QStringLiteral(" (") + caption + u')';
    else if (!filterDescription.isEmpty())
        text += QStringLiteral(" (") + filterDescription + u')';
    return text;
}

QString FilterDescription(const TFilmListFilter& archive, const TFilmListFilter& hardDisk) {
    QString text;
    if (archive.chosen())
        text += QStringLiteral(" 归档：") + archive.name + u' ';
    if (hardDisk.chosen())
        text += QStringLiteral(" 硬盘：") + hardDisk.name + u' ';
    return text.trimmed();
}

QString SortText(const TFilmSort& sort) {
    const QString text = QStringLiteral("　当前排序：") + sort.display;
    if (sort.multi)
        return text;
    return text + (sort.ascending ? QStringLiteral(" ↓") : QStringLiteral(" ↑"));
}

namespace {

// The number of rows of V_FILM without a condition, without building them: one
// per film, plus one for every further copy of a film that has several (the
// view joins copies to films). Counting through the view, or even through the
// film-copy join, makes the engine look up each film's copy (0.4 s at 50,000
// films); this reads two tables once.
int CountAllFilmRows(TDatabase& database) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select count(*) from FILM"));
    query.next();
    int rows = query.value(0).toInt();
    TQuery film(transaction);
    film.prepare(QStringLiteral("select count(*) from FILM where ID = :ID"));
    query.open(QStringLiteral("select FILMID, count(*) - 1 from COLLECTION"
                              " where FILMID is not null group by FILMID having count(*) > 1"));
    while (query.next()) {
        film.bind(QStringLiteral("ID"), query.value(0));
        film.open();
        if (film.next() && film.value(0).toInt() > 0)
            rows += query.value(1).toInt();
    }
    return rows;
}

} // namespace

TFilmListQuery::TFilmListQuery(TDatabase& database)
    : m_database(database) {}

int TFilmListQuery::countFilms(const TFilmListSql& sql) const {
    if (sql.countSum == AllFilmsSql().countSum)
        return CountAllFilmRows(m_database);
    return QueryFilmSum(m_database, sql.countSum);
}

void TFilmListQuery::setSort(const TFilmSort& sort) {
    m_sort = sort;
    const QStringList columns = FilmViewColumnNames(ReadMyCategoryColumns(m_database));
    const QString checked = CheckedOrderBy(sort.orderBy, columns);
    if (!checked.isEmpty()) {
        m_sort.orderBy = checked;
        return;
    }
    qWarning().noquote() << "film list: unknown sort" << sort.orderBy << "- sorted by number";
    m_sort = TFilmSort{};
}

void TFilmListQuery::setFilters(const TFilmListFilter& archive, const TFilmListFilter& hardDisk) {
    m_archive = archive;
    m_hardDisk = hardDisk;
}

void TFilmListQuery::setPaging(bool on, int pageSize) {
    m_paging = on;
    m_pageSize = pageSize >= 1 ? pageSize : 100;
}

TFilmListSql TFilmListQuery::filtered() const {
    if (!m_archive.chosen() && !m_hardDisk.chosen())
        return m_classification;
    return FilterFilmListSql(m_classification, m_archive.chosen() ? m_archive.id : QString(),
                             m_hardDisk.chosen() ? m_hardDisk.id : QString());
}

TFilmListStatus TFilmListQuery::statusFor(int films, const QString& countText,
                                          const QString& capacitySql) {
    if (m_sort.orderBy.trimmed().isEmpty()) {
        m_sort.orderBy = QStringLiteral("SortNO");
        m_sort.display = QStringLiteral("序号");
    }
    m_films = films;
    m_pages = films / m_pageSize + (films % m_pageSize ? 1 : 0);
    TFilmListStatus status;
    status.countText = countText;
    status.capacityText =
        QStringLiteral("　可统计容量：") + FormatCapacity(m_database, capacitySql);
    status.sortText = SortText(m_sort);
    status.sortImage = !m_sort.multi && m_sort.ascending ? 39 : 40;
    return status;
}

TFilmListStatus TFilmListQuery::open() {
    const TFilmListSql sql = filtered();
    m_locateOrder = false;
    const int films = countFilms(sql);
    TFilmListStatus status = statusFor(
        films, FilmCountText(films, sql.caption, FilterDescription(m_archive, m_hardDisk)),
        sql.capacitySum);
    m_page = 1;
    return status;
}

TFilmListStatus TFilmListQuery::openAllAtFilm(int filmId) {
    m_classification = AllFilmsSql();
    m_archive = {};
    m_hardDisk = {};
    const int films = countFilms(m_classification);
    TFilmListStatus status = statusFor(films, QStringLiteral("  共收藏了 %1 部影片").arg(films),
                                       m_classification.capacitySum);
    m_locateOrder = m_paging;
    m_page = 1;
    if (!m_paging)
        return status;

    // The film's record number in the list's order decides its page.
    TTransaction transaction(m_database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral(" Select ID from v_Film") + u'\n' + orderClause());
    int record = 0;
    int found = 1;
    while (query.next()) {
        ++record;
        if (query.value(0).toInt() == filmId) {
            found = record;
            break;
        }
    }
    setCurrentPage(found / m_pageSize + (found % m_pageSize ? 1 : 0));
    return status;
}

void TFilmListQuery::setCurrentPage(int page) {
    m_page = qBound(1, page, qMax(1, m_pages));
}

QString TFilmListQuery::orderClause() const {
    QString clause;
    if (m_sort.multi)
        clause = QStringLiteral(" Order by ") + m_sort.orderBy;
    else if (m_sort.ascending)
        clause = QStringLiteral(" Order by ") + m_sort.orderBy + QStringLiteral(" ASC");
    else
        clause = QStringLiteral(" Order By ") + m_sort.orderBy + QStringLiteral(" Desc");
    if (m_locateOrder)
        clause += QStringLiteral(", SortNO");
    return clause;
}

QString TFilmListQuery::selectSql() const {
    QString sql = filtered().top + u'\n' + orderClause();
    if (m_paging)
        sql += QStringLiteral("\n rows :PageBegin to :PageEnd");
    return sql;
}

QVariantHash TFilmListQuery::parameters() const {
    if (!m_paging)
        return {};
    return {{QStringLiteral("PageBegin"), (m_page - 1) * m_pageSize + 1},
            {QStringLiteral("PageEnd"), m_page * m_pageSize}};
}

// An empty list has no page to be on: "0/0", not page 1 of 0.
QString TFilmListQuery::pageLabel() const {
    return QStringLiteral("%1/%2").arg(m_pages > 0 ? m_page : 0).arg(m_pages);
}

TPageButtons TFilmListQuery::pageButtons() const {
    if (m_pages <= 1)
        return {};
    const bool onFirst = m_page <= 1;
    const bool onLast = m_page >= m_pages;
    return {!onFirst, !onFirst, !onLast, !onLast};
}
