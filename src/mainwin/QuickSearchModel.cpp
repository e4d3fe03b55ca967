/*
 * A table model holding the rows of one quick search, either films or people as m_films chooses,
 * which also picks the headers and cell mapping. start() resets the model with the first batch;
 * the view then calls canFetchMore/fetchMore, which append later batches from the same search
 * until it reports atEnd. A failure in start() is rethrown after the reset is closed; a failure in
 * a later batch drops the search and goes to the failure handler, and the rows already shown stay.
 */
#include "mainwin/QuickSearchModel.h"

namespace {

const QStringList FilmHeaders{QStringLiteral("序号"),     QStringLiteral("片名"),
                              QStringLiteral("中文名"),   QStringLiteral("年份"),
                              QStringLiteral("媒体格式"), QStringLiteral("容量"),
                              QStringLiteral("卷标"),     QStringLiteral("影片版本")};
const QStringList PersonHeaders{QStringLiteral("中文名"), QStringLiteral("英文名")};

// An invalid capacity gives an empty cell rather than "0.00"; otherwise two decimals, so 4.7 shows
// as "4.70".
QString CapacityText(const QVariant& capacity) {
    if (!capacity.isValid())
        return {};
    return QString::number(capacity.toDouble(), 'f', 2);
}

// Cases follow the order of FilmHeaders; the default serves column 7, the last header.
QString FilmCell(const TFilmSearchRow& row, int column) {
    switch (column) {
    case 0:
        return QString::number(row.sortNo);
    case 1:
        return row.title;
    case 2:
        return row.titleCn;
    case 3:
        return row.filmYear;
    case 4:
        return row.media;
    case 5:
        return CapacityText(row.capacity);
    case 6:
        return row.hdName;
    default:
        return row.filmVersion;
    }
}

} // namespace

TQuickSearchModel::TQuickSearchModel(QObject* parent)
    : QAbstractTableModel(parent) {}

TQuickSearchModel::~TQuickSearchModel() = default;

void TQuickSearchModel::start(std::unique_ptr<TQuickSearch> search) {
    beginResetModel();
    m_search = std::move(search);
    m_films = m_search->isFilmSearch();
    m_filmRows.clear();
    m_personRows.clear();
    // begin/endResetModel must stay paired even when the first batch throws, and the search is
    // dropped so canFetchMore reports nothing left to fetch.
    try {
        if (m_films)
            m_filmRows = m_search->nextFilms();
        else
            m_personRows = m_search->nextPeople();
    } catch (...) {
        m_search.reset();
        endResetModel();
        throw;
    }
    endResetModel();
}

void TQuickSearchModel::clear() {
    beginResetModel();
    m_search.reset();
    m_filmRows.clear();
    m_personRows.clear();
    endResetModel();
}

int TQuickSearchModel::idAt(int row) const {
    if (row < 0 || row >= rowCount())
        return -1;
    return m_films ? m_filmRows[row].id : m_personRows[row].id;
}

int TQuickSearchModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return int(m_films ? m_filmRows.size() : m_personRows.size());
}

int TQuickSearchModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return int(m_films ? FilmHeaders.size() : PersonHeaders.size());
}

QVariant TQuickSearchModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    if (m_films)
        return FilmCell(m_filmRows[index.row()], index.column());
    const TPersonSearchRow& row = m_personRows[index.row()];
    // People have two columns: column 0 is the name, any other the English name.
    return index.column() == 0 ? row.name : row.englishName;
}

QVariant TQuickSearchModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // value() gives an empty string for a section past the headers.
    return (m_films ? FilmHeaders : PersonHeaders).value(section);
}

bool TQuickSearchModel::canFetchMore(const QModelIndex& parent) const {
    // A cleared or failed search leaves m_search empty, which ends fetching; only the top level of
    // the flat table fetches.
    return !parent.isValid() && m_search && !m_search->atEnd();
}

void TQuickSearchModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    try {
        append();
    } catch (const std::exception& error) {
        m_search.reset(); // no endless retries while the view scrolls
        if (m_onFailure)
            m_onFailure(error);
    }
}

void TQuickSearchModel::append() {
    if (m_films) {
        const QList<TFilmSearchRow> rows = m_search->nextFilms();
        // An empty batch inserts nothing, since beginInsertRows needs last >= first.
        if (rows.isEmpty())
            return;
        // With 50 rows shown and 30 new ones, rows 50 to 79 are announced.
        beginInsertRows({}, rowCount(), rowCount() + int(rows.size()) - 1);
        m_filmRows += rows;
    } else {
        const QList<TPersonSearchRow> rows = m_search->nextPeople();
        if (rows.isEmpty())
            return;
        beginInsertRows({}, rowCount(), rowCount() + int(rows.size()) - 1);
        m_personRows += rows;
    }
    endInsertRows();
}
