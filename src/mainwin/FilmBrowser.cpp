#include "mainwin/FilmBrowser.h"

#include "app/Settings.h"
#include "db/Lookups.h"
#include "mainwin/FilmListModel.h"

TFilmBrowser::TFilmBrowser(TDatabase& database, QObject* parent)
    : QObject(parent)
    , m_database(database)
    , m_query(database)
    , m_model(new TFilmListModel(database, this)) {}

void TFilmBrowser::restoreSort(const TStatusSettings& settings) {
    TFilmSort sort;
    sort.ascending = settings.sortByASC == 1;
    sort.multi = settings.sortByMulti == 1;
    sort.sortById = settings.sortByID;
    sort.orderBy = settings.sortBy;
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
        return TFilmListFilter{name, GetIDByName(m_database, QLatin1String(table), name)};
    };
    m_archive = filter(archiveName, "DICT_ARCHIVE");
    m_hardDisk = filter(hardDiskName, "HARDDISK");
}

void TFilmBrowser::showAll() {
    showClassification(AllFilmsSql());
}

void TFilmBrowser::showClassification(const TFilmListSql& sql) {
    m_query.setClassification(sql);
    reopen();
}

void TFilmBrowser::reopen() {
    m_query.setFilters(m_archive, m_hardDisk);
    openFirstPage(m_query.open());
}

void TFilmBrowser::showAllAtFilm(int filmId) {
    m_archive = {};
    m_hardDisk = {};
    m_query.setFilters({}, {});
    m_status = m_query.openAllAtFilm(filmId);
    readPage();
}

void TFilmBrowser::openFirstPage(const TFilmListStatus& status) {
    m_status = status;
    readPage();
}

void TFilmBrowser::readPage() {
    m_model->open(m_query.selectSql(), m_query.parameters());
    emit statusChanged();
}

void TFilmBrowser::gotoPage(int page) {
    m_query.setCurrentPage(page);
    readPage();
}

void TFilmBrowser::sortByKey(int sortId) {
    IncSortUseCount(m_database, sortId);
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
    sort.ascending = !sort.ascending;
    m_query.setSort(sort);
    reopen();
}
