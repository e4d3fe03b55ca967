/*
 * Drives TFilmListQuery and TFilmListModel for the film list. The classification and sort commands
 * end in reopen, which applies the stored archive and hard-disk filters, opens the query and reads
 * its first page. readPage hands the page's statement to the model, either keyed, with films and
 * keys, or with parameters. After a keyed page, a zero-interval timer reads the remaining keys in
 * steps unless holdKeyLoading is in effect.
 */
#include "mainwin/FilmBrowser.h"

#include "app/Settings.h"
#include "db/Lookups.h"
#include "mainwin/FilmListModel.h"

#include <QDebug>

#include <utility>

TFilmBrowser::TFilmBrowser(TDatabase& database, QObject* parent)
    : QObject(parent)
    , m_database(database)
    , m_query(database)
    , m_model(new TFilmListModel(database, this)) {
    // With interval 0, the timer fires each time the event loop has no other events to handle.
    m_keyLoader.setInterval(0);
    connect(&m_keyLoader, &QTimer::timeout, this, &TFilmBrowser::loadKeysStep);
}

void TFilmBrowser::restoreSort(const TStatusSettings& settings) {
    TFilmSort sort;
    sort.ascending = settings.sortByASC == 1;
    sort.multi = settings.sortByMulti == 1;
    sort.sortById = settings.sortByID;
    sort.orderBy = settings.sortBy;
    // A multi-key sort stores a list of IDs, which is turned into names; a single-key sort stores
    // one ID. When no name is found, SortNO shows as 序号 and any other column shows as its own
    // name.
    sort.display = sort.multi ? SortIdsToNames(m_database, sort.sortById)
                              : GetSortDisplayName(m_database, sort.sortById.toInt());
    if (sort.display.isEmpty())
        sort.display = sort.orderBy.compare(QStringLiteral("SortNO"), Qt::CaseInsensitive) == 0
                           ? QStringLiteral("序号")
                           : sort.orderBy;
    m_query.setSort(sort);
}

void TFilmBrowser::captureSort(TStatusSettings& settings) const {
    const TFilmSort& sort = m_query.sort();
    settings.sortByASC = sort.ascending ? 1 : 0;
    settings.sortByMulti = sort.multi ? 1 : 0;
    settings.sortByID = sort.sortById;
    settings.sortBy = sort.orderBy;
}

void TFilmBrowser::setFilters(const QString& archiveName, const QString& hardDiskName) {
    auto filter = [this](const QString& name, const char* table) {
        if (name.isEmpty())
            return TFilmListFilter{};
        // A name is kept together with the ID looked up in its table. An empty name gives a
        // default-constructed filter.
        return TFilmListFilter{name, GetIDByName(m_database, QLatin1String(table), name)};
    };
    m_archive = filter(archiveName, "DICT_ARCHIVE");
    m_hardDisk = filter(hardDiskName, "HARDDISK");
}

void TFilmBrowser::showAll(TFilmListQuery::TTotals totals) {
    m_query.setClassification(AllFilmsSql());
    reopen(totals);
}

void TFilmBrowser::countTotals() {
    // Nothing is counted when the query already knows its totals, and then no signal is emitted.
    if (m_query.totalsKnown())
        return;
    m_status = m_query.countTotals();
    emit statusChanged();
}

void TFilmBrowser::showClassification(const TFilmListSql& sql) {
    m_query.setClassification(sql);
    reopen();
}

void TFilmBrowser::reopen(TFilmListQuery::TTotals totals) {
    m_query.setFilters(m_archive, m_hardDisk);
    openFirstPage(m_query.open(totals));
}

void TFilmBrowser::showAllAtFilm(int filmId) {
    m_archive = {};
    m_hardDisk = {};
    // The stored filters are cleared as well, so a later reopen also runs unfiltered.
    m_query.setFilters({}, {});
    m_status = m_query.openAllAtFilm(filmId);
    readPage();
}

void TFilmBrowser::openFirstPage(const TFilmListStatus& status) {
    m_status = status;
    readPage();
}

void TFilmBrowser::readPage() {
    // Any running key step stops before the model is re-opened. Loading restarts only for a keyed
    // page, and only while it is not held.
    m_keyLoader.stop();
    const TFilmPageRead read = m_query.pageRead();
    if (read.keyed)
        m_model->openKeyed(read.statement, read.films, read.keys);
    else
        m_model->open(read.statement, read.parameters);
    if (read.keyed && !m_keysHeld)
        m_keyLoader.start();
    emit statusChanged();
}

// One step reads about as many keys as take a few milliseconds, so input is
// answered between steps.
void TFilmBrowser::loadKeysStep() {
    constexpr int KeysPerStep = 5000;
    try {
        if (!m_query.loadMoreKeys(KeysPerStep))
            m_keyLoader.stop();
    } catch (const std::exception& e) {
        // The keys are read again when a page needs them; nothing is lost.
        m_keyLoader.stop();
        qWarning().noquote() << "film list: reading the list's keys failed:" << e.what();
    }
}

void TFilmBrowser::holdKeyLoading() {
    m_keysHeld = true;
    m_keyLoader.stop();
}

// A step finds nothing left to read when the list is complete or not keyed.
void TFilmBrowser::releaseKeyLoading() {
    // exchange clears the hold and reports whether it was set, so a release without a preceding
    // hold starts nothing.
    if (!std::exchange(m_keysHeld, false))
        return;
    m_keyLoader.start();
}

void TFilmBrowser::close() {
    m_keyLoader.stop();
    m_query.dropKeys();
    m_model->close();
}

void TFilmBrowser::finishKeys() {
    m_keyLoader.stop();
    // Reads in large steps until loadMoreKeys reports that nothing is left. Unlike loadKeysStep,
    // this catches no exception, so a failure reaches the caller.
    while (m_query.loadMoreKeys(100000)) {
    }
}

void TFilmBrowser::gotoPage(int page) {
    m_query.setCurrentPage(page);
    readPage();
}

void TFilmBrowser::sortByKey(int sortId) {
    IncSortUseCount(m_database, sortId);
    // The current sort's direction is kept; only the key changes, and it is a single-key sort from
    // now on.
    TFilmSort sort = m_query.sort();
    sort.multi = false;
    sort.sortById = QString::number(sortId);
    sort.orderBy = GetSortFieldName(m_database, sortId);
    sort.display = GetSortDisplayName(m_database, sortId);
    m_query.setSort(sort);
    reopen();
}

void TFilmBrowser::sortByKeys(const TMultiSortChoice& choice) {
    TFilmSort sort = m_query.sort();
    sort.multi = true;
    sort.sortById = choice.ids;
    sort.orderBy = choice.columns;
    sort.display = choice.captions;
    m_query.setSort(sort);
    reopen();
}

void TFilmBrowser::toggleDirection() {
    TFilmSort sort = m_query.sort();
    // Only the direction changes, and the list opens again on its first page.
    sort.ascending = !sort.ascending;
    m_query.setSort(sort);
    reopen();
}
