#include "mainwin/FilmListQuery.h"

#include "db/CatalogueSchema.h"
#include "db/Database.h"
#include "db/Lookups.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "mainwin/SortKeys.h"

#include <QDebug>
#include <QSet>

#include <algorithm>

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

TFilmListQuery::~TFilmListQuery() = default;

// A list's totals only change with the catalogue: opening the same list again
// (all films after a located film, a node chosen again) reuses them.
int TFilmListQuery::countRows(const TFilmListSql& sql) {
    const quint64 stamp = m_database.changeStamp();
    const auto cached = m_counts.constFind(sql.countSum);
    if (cached != m_counts.cend() && cached->stamp == stamp)
        return cached->value.toInt();
    const int films = sql.countSum == AllFilmsSql().countSum
                          ? CountAllFilmRows(m_database)
                          : QueryFilmSum(m_database, sql.countSum);
    m_counts.insert(sql.countSum, {stamp, films});
    return films;
}

void TFilmListQuery::takeTotals(const TFilmListSql& sql, int rows, const QString& capacity,
                                quint64 stamp) {
    if (stamp != m_database.changeStamp())
        return;
    m_counts.insert(sql.countSum, {stamp, rows});
    m_counts.insert(sql.capacitySum, {stamp, capacity});
}

QString TFilmListQuery::capacityText(const QString& capacitySql) {
    const quint64 stamp = m_database.changeStamp();
    const auto cached = m_counts.constFind(capacitySql);
    if (cached != m_counts.cend() && cached->stamp == stamp)
        return cached->value.toString();
    const QString text = FormatCapacity(m_database, capacitySql);
    m_counts.insert(capacitySql, {stamp, text});
    return text;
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
    m_totalsKnown = true;
    TFilmListStatus status;
    status.countText = countText;
    status.capacityText = QStringLiteral("　可统计容量：") + capacityText(capacitySql);
    status.sortText = SortText(m_sort);
    status.sortImage = !m_sort.multi && m_sort.ascending ? 39 : 40;
    return status;
}

TFilmListStatus TFilmListQuery::open(TTotals totals) {
    m_page = 1;
    if (totals == TTotals::Later) {
        m_totalsKnown = false;
        m_films = 0;
        m_pages = 0;
        TFilmListStatus status;
        status.countText = QStringLiteral("  正在统计影片…");
        status.capacityText = QStringLiteral("　可统计容量：…");
        status.sortText = SortText(m_sort);
        status.sortImage = !m_sort.multi && m_sort.ascending ? 39 : 40;
        return status;
    }
    return countTotals();
}

TFilmListStatus TFilmListQuery::countTotals() {
    const TFilmListSql sql = filtered();
    const int films = countRows(sql);
    return statusFor(films,
                     FilmCountText(films, sql.caption, FilterDescription(m_archive, m_hardDisk)),
                     sql.capacitySum);
}

TFilmListStatus TFilmListQuery::openAllAtFilm(int filmId) {
    m_classification = AllFilmsSql();
    m_archive = {};
    m_hardDisk = {};
    const int films = countRows(m_classification);
    TFilmListStatus status = statusFor(films, QStringLiteral("  共收藏了 %1 部影片").arg(films),
                                       m_classification.capacitySum);
    m_page = 1;
    if (!m_paging)
        return status;
    // The film's row number in the list's order decides its page (the list of
    // all films always has its keys).
    if (TFilmKeyList* keys = currentKeys()) {
        const int row = keys->positionOfFilm(filmId);
        setCurrentPage(row < 0 ? 1 : row / m_pageSize + 1);
    }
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

// An empty list has no page to be on: "0/0", not page 1 of 0. Until the
// totals are counted the number of pages is not known yet.
QString TFilmListQuery::pageLabel() const {
    if (!m_totalsKnown)
        return QStringLiteral("1/…");
    return QStringLiteral("%1/%2").arg(m_pages > 0 ? m_page : 0).arg(m_pages);
}

TPageButtons TFilmListQuery::pageButtons() const {
    if (!m_totalsKnown || m_pages <= 1)
        return {};
    const bool onFirst = m_page <= 1;
    const bool onLast = m_page >= m_pages;
    return {!onFirst, !onFirst, !onLast, !onLast};
}

namespace {

// A filter's ID comes from the catalogue's own integer keys; anything else
// selects nothing rather than reaching the statement.
QString FilterId(const TFilmListFilter& filter) {
    bool ok = false;
    const qlonglong id = filter.id.trimmed().toLongLong(&ok);
    return QString::number(ok ? id : 0);
}

bool IsAllFilms(const TFilmListSql& sql) {
    return sql.top == AllFilmsSql().top;
}

} // namespace

// All films: FILM and its copies alone, without the view's other joins, when
// every sort column is a column of those two tables (names of joined tables,
// pictures and similar are ordered through the view).
QString TFilmListQuery::narrowOrder(const QString& filmAlias, const QString& copyAlias) const {
    const QList<TMyCategoryColumns> categories = ReadMyCategoryColumns(m_database);
    QStringList order;
    for (const QString& column : m_sort.orderBy.split(u',', Qt::SkipEmptyParts)) {
        QString source = FilmViewColumnSource(column, categories);
        if (source.isEmpty())
            return {};
        if (source.startsWith(QStringLiteral("FILM.")))
            source = filmAlias + source.mid(4);
        else if (source.startsWith(QStringLiteral("COLLECTION.")))
            source = copyAlias + source.mid(10);
        order << source;
    }
    if (order.isEmpty())
        return {};
    QString clause = QStringLiteral(" order by ") + order.join(QStringLiteral(", "));
    if (!m_sort.multi)
        clause += m_sort.ascending ? QStringLiteral(" asc") : QStringLiteral(" desc");
    return clause;
}

// A classification's own narrow rows, ordered by FILM and COLLECTION columns.
QString TFilmListQuery::narrowKeySql(const QString& keyRows) const {
    const QString order = narrowOrder(QStringLiteral("a"), QStringLiteral("b"));
    if (order.isEmpty())
        return {};
    return QStringLiteral("select a.ID, b.ID") + keyRows + order;
}

QString TFilmListQuery::narrowAllFilmsKeySql() const {
    const QString order = narrowOrder(QStringLiteral("FILM"), QStringLiteral("COLLECTION"));
    if (order.isEmpty())
        return {};
    QString sql = QStringLiteral("select FILM.ID, COLLECTION.ID from FILM"
                                 " left join COLLECTION on FILM.ID = COLLECTION.FILMID");
    QStringList conditions;
    if (m_archive.chosen())
        conditions << QStringLiteral("COLLECTION.FLAG_WATCH + 0 = ") + FilterId(m_archive);
    if (m_hardDisk.chosen())
        conditions << QStringLiteral("COLLECTION.HD_HDID + 0 = ") + FilterId(m_hardDisk);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    return sql + order;
}

QString TFilmListQuery::keySql() const {
    if (IsAllFilms(m_classification)) {
        const QString narrow = narrowAllFilmsKeySql();
        if (!narrow.isEmpty())
            return narrow;
    }
    if (!m_classification.keyRows.isEmpty()) {
        const QString narrow = narrowKeySql(filtered().keyRows);
        if (!narrow.isEmpty())
            return narrow;
    }
    // Every list statement of the program reads "Select * from <view> where …";
    // the same with the two key columns gives the same rows in the same order.
    static const QString SelectAll = QStringLiteral("Select *");
    const QString top = filtered().top.trimmed();
    if (!top.startsWith(SelectAll, Qt::CaseInsensitive))
        return {};
    return QStringLiteral("Select ID, COLLID") + top.mid(SelectAll.size()) + u'\n' + orderClause();
}

TFilmKeyList* TFilmListQuery::currentKeys() {
    const QString sql = keySql();
    if (sql.isEmpty())
        return nullptr;
    for (auto it = m_keyLists.begin(); it != m_keyLists.end(); ++it) {
        if ((*it)->sql() != sql || !(*it)->isCurrent())
            continue;
        std::rotate(m_keyLists.begin(), it, it + 1);
        return m_keyLists.front().get();
    }
    m_keyLists.insert(m_keyLists.begin(), std::make_unique<TFilmKeyList>(m_database, sql));
    constexpr size_t KeptLists = 2;
    if (m_keyLists.size() > KeptLists)
        m_keyLists.resize(KeptLists);
    return m_keyLists.front().get();
}

// A page's films are read one by one through one prepared statement: a film
// is found by its key at once, where a list of a page's IDs costs the engine
// more to prepare than the reading itself.
TFilmPageRead TFilmListQuery::pageRead() {
    TFilmPageRead read;
    TFilmKeyList* keys = m_paging ? currentKeys() : nullptr;
    if (!keys) {
        read.statement = selectSql();
        read.parameters = parameters();
        return read;
    }
    read.keyed = true;
    read.keys = keys->keys((m_page - 1) * m_pageSize, m_pageSize);
    QSet<int> seen;
    for (const TFilmRowKey& key : read.keys) {
        if (!seen.contains(key.filmId))
            read.films << key.filmId;
        seen.insert(key.filmId);
    }
    read.statement = AddFilmCondition(filtered().top, QStringLiteral("ID = :FILMID"));
    return read;
}

bool TFilmListQuery::loadMoreKeys(int rows) {
    if (!m_paging || m_keyLists.empty())
        return false;
    TFilmKeyList& keys = *m_keyLists.front();
    return keys.isCurrent() && keys.loadMore(rows);
}
