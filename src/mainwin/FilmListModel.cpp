/*
 * Supplies the film list view with rows from a statement in one of two ways. open keeps a cursor
 * in its own read-only transaction and hands out rows in blocks as the view fetches more.
 * openKeyed reads the given films by ID and lays out their rows in the order of a key list. Every
 * row holds one value per visible column plus the hidden key columns that setColumns appends,
 * which all lookups by field depend on. Cover and rating pictures are read on demand and cached
 * until the rows are reset.
 */
#include "mainwin/FilmListModel.h"

#include "db/Database.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "db/QueryHelpers.h"
#include "db/Transaction.h"
#include "model/CoverStore.h"

#include <QDate>
#include <QLocale>

namespace {

// Covers are decoded at most this tall; the cache holds about 48 MB of them.
constexpr int CoverMaxHeight = 480;
constexpr int CoverCacheKilobytes = 48 * 1024;

// TDecimal values count as numbers too, so they get right alignment and number formats.
bool IsNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return value.metaType() == QMetaType::fromType<TDecimal>();
    }
}

double NumberOf(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<TDecimal>())
        return value.value<TDecimal>().toDouble();
    return value.toDouble();
}

} // namespace

// The decimals are the characters after the first point: "#0.00" gives 2, "#0.0" gives 1, no point
// gives 0. A comma anywhere switches to English-locale grouping, so 1234567.5 with "#,##0.0" gives
// "1,234,567.5", while "#0.00" on 4.836 gives "4.84". Nothing else in the pattern is read.
QString FormatDisplayNumber(double value, const QString& format) {
    const qsizetype point = format.indexOf(u'.');
    const int decimals = point < 0 ? 0 : int(format.size() - point - 1);
    if (!format.contains(u','))
        return QString::number(value, 'f', decimals);
    QLocale locale(QLocale::English);
    return locale.toString(value, 'f', decimals);
}

TFilmListModel::TFilmListModel(TDatabase& database, QObject* parent)
    : QAbstractTableModel(parent)
    , m_database(database) {
    m_covers.setMaxCost(CoverCacheKilobytes);
    setColumns(StandardFilmListColumns());
}

TFilmListModel::~TFilmListModel() {
    endCursor();
}

// Stored rows are indexed by the old columns, so the rows and the cursor are dropped inside a
// model reset.
void TFilmListModel::setColumns(const QList<TFilmListColumn>& columns) {
    beginResetModel();
    endCursor();
    m_rows.clear();
    m_columns = columns;
    m_listColumns = int(columns.size());
    // The key columns follow the visible ones, and m_listColumns counts only the visible ones.
    // Because they are in every row, value() finds ID, COVERID, RATINGPICID and COLLID whatever
    // the user shows.
    for (const QString& field : FilmListKeyFields())
        m_columns.append({QStringLiteral("Key_") + field, field, field, 0, {}});
    m_columnByField.clear();
    m_columnByName.clear();
    m_formats.clear();
    for (int i = 0; i < m_columns.size(); ++i) {
        // Both maps are keyed in upper case, so lookups ignore case; if two columns share a field,
        // the later one wins.
        m_columnByField.insert(m_columns[i].field.toUpper(), i);
        m_columnByName.insert(m_columns[i].name.toUpper(), i);
        if (!m_columns[i].format.isEmpty())
            m_formats.insert(i, m_columns[i].format);
    }
    endResetModel();
}

int TFilmListModel::columnOfField(const QString& field) const {
    return m_columnByField.value(field.toUpper(), -1);
}

int TFilmListModel::columnOfName(const QString& name) const {
    return m_columnByName.value(name.toUpper(), -1);
}

void TFilmListModel::setDisplayFormat(const QString& field, const QString& format) {
    const int column = columnOfField(field);
    if (column < 0)
        return;
    if (format.isEmpty())
        m_formats.remove(column);
    else
        m_formats.insert(column, format);
    // Only display text changes, so views repaint just that column.
    if (!m_rows.empty())
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::DisplayRole});
}

void TFilmListModel::resetRows() {
    endCursor();
    m_rows.clear();
    // The picture caches are cleared along with the rows, so a new listing rereads covers and
    // rating pictures.
    m_covers.clear();
    m_ratingPictures.clear();
}

void TFilmListModel::startCursor(const QString& sql, const QVariantHash& parameters) {
    m_transaction = std::make_unique<TTransaction>(m_database, TTransaction::Access::ReadOnly);
    m_query = std::make_unique<TQuery>(*m_transaction);
    m_query->prepare(sql);
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        m_query->bind(it.key(), it.value());
    m_query->open();
    // Field positions are looked up once per statement; a column the statement lacks maps to -1
    // and stays an invalid QVariant in every row.
    mapFields(*m_query);
}

void TFilmListModel::mapFields(const TQuery& query) {
    m_fieldOfColumn.assign(m_columns.size(), -1);
    for (int i = 0; i < m_columns.size(); ++i)
        m_fieldOfColumn[i] = query.fieldIndex(m_columns[i].field);
}

std::vector<QVariant> TFilmListModel::readRow(const TQuery& query) const {
    std::vector<QVariant> row(m_columns.size());
    for (size_t column = 0; column < row.size(); ++column)
        if (m_fieldOfColumn[column] >= 0)
            row[column] = query.value(m_fieldOfColumn[column]);
    return row;
}

// On failure the cursor is closed and the reset still ended before rethrowing, leaving an empty
// model.
void TFilmListModel::open(const QString& sql, const QVariantHash& parameters) {
    beginResetModel();
    resetRows();
    try {
        startCursor(sql, parameters);
        m_rows = readBlock();
    } catch (...) {
        endCursor();
        endResetModel();
        throw;
    }
    endResetModel();
}

void TFilmListModel::openKeyed(const QString& sql, const QList<int>& films,
                               const std::vector<TFilmRowKey>& keys) {
    beginResetModel();
    resetRows();
    try {
        const int filmColumn = columnOfField(QStringLiteral("ID"));
        const int copyColumn = columnOfField(QStringLiteral("COLLID"));
        // Rows are collected per film under their (film, copy) pair and then placed in the order
        // of keys; a key with no matching row is left out, so the model can hold fewer rows than
        // keys. The statement must take a :FILMID parameter.
        QHash<QPair<int, qint64>, std::vector<QVariant>> byKey;
        TTransaction transaction(m_database, TTransaction::Access::ReadOnly);
        TQuery query(transaction);
        query.prepare(sql);
        mapFields(query);
        for (int film : films) {
            query.bind(QStringLiteral("FILMID"), film);
            query.open();
            while (query.next()) {
                std::vector<QVariant> row = readRow(query);
                // A null copy becomes -1, matching the form TFilmRowKey uses for films without a
                // copy.
                const QVariant copy = row[copyColumn];
                byKey.insert({row[filmColumn].toInt(), copy.isValid() ? copy.toLongLong() : -1},
                             std::move(row));
            }
        }
        m_rows.reserve(keys.size());
        for (const TFilmRowKey& key : keys) {
            const auto found = byKey.constFind(qMakePair(key.filmId, key.copyId));
            if (found != byKey.cend())
                m_rows.push_back(found.value());
        }
    } catch (...) {
        m_rows.clear();
        endResetModel();
        throw;
    }
    endResetModel();
}

void TFilmListModel::close() {
    beginResetModel();
    endCursor();
    m_rows.clear();
    endResetModel();
}

void TFilmListModel::endCursor() {
    m_query.reset();
    m_transaction.reset();
}

// Reads up to BlockSize rows; reaching the end closes the cursor, which turns canFetchMore false.
std::vector<std::vector<QVariant>> TFilmListModel::readBlock() {
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(BlockSize);
    while (int(rows.size()) < BlockSize) {
        if (!m_query->next()) {
            endCursor();
            break;
        }
        rows.push_back(readRow(*m_query));
    }
    return rows;
}

bool TFilmListModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && m_query != nullptr;
}

void TFilmListModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    // The views learn of the rows only once the block is complete.
    std::vector<std::vector<QVariant>> block = readBlock();
    // An empty block means the statement ended exactly where the previous block stopped.
    if (block.empty())
        return;
    const int before = rowCount();
    beginInsertRows({}, before, before + int(block.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(block.begin()),
                  std::make_move_iterator(block.end()));
    endInsertRows();
}

int TFilmListModel::filmId(int row) const {
    return value(row, QStringLiteral("ID")).toInt();
}

// Fetches further blocks whenever the scan reaches the end of what is loaded, so finding a late
// film can read the whole result; returns -1 once the cursor is spent with no match.
int TFilmListModel::rowOfFilm(int id) {
    for (int row = 0;; ++row) {
        while (row >= rowCount() && canFetchMore({}))
            fetchMore({});
        if (row >= rowCount())
            return -1;
        if (filmId(row) == id)
            return row;
    }
}

QVariant TFilmListModel::value(int row, const QString& field) const {
    const int column = columnOfField(field);
    if (row < 0 || row >= rowCount() || column < 0)
        return {};
    return m_rows[row][column];
}

int TFilmListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TFilmListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString TFilmListModel::displayText(int column, const QVariant& value) const {
    const auto format = m_formats.constFind(column);
    // A format applies only to numeric values; text in a formatted column shows as stored.
    if (format != m_formats.constEnd() && value.isValid() && IsNumber(value))
        return FormatDisplayNumber(NumberOf(value), *format);
    return ValueAsText(value);
}

QVariant TFilmListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const QVariant& stored = m_rows[index.row()][index.column()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return displayText(index.column(), stored);
    case Qt::TextAlignmentRole:
        // Only numbers are right-aligned; other values keep the view's default alignment.
        return IsNumber(stored) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case RawValueRole:
        return stored;
    case FilmIdRole:
        return filmId(index.row());
    case CoverRole:
        // The cover and rating picture IDs come from the row's hidden key columns.
        return coverPicture(value(index.row(), QStringLiteral("COVERID")).toInt());
    case RatingPictureRole:
        return ratingPicture(value(index.row(), QStringLiteral("RATINGPICID")).toInt());
    default:
        return {};
    }
}

QVariant TFilmListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[section].caption;
    return {};
}

// IDs of 0 or below give an empty image without a read. Covers taller than 480 are scaled down
// before caching. The cost is the image size in kilobytes, at least 1, so a failed decode is
// cached as an empty image and not read again.
QImage TFilmListModel::coverPicture(int coverId) const {
    if (coverId <= 0)
        return {};
    if (const QImage* cached = m_covers.object(coverId))
        return *cached;
    QImage picture;
    {
        TTransaction transaction(m_database, TTransaction::Access::ReadOnly);
        TQuery query(transaction);
        query.open(QStringLiteral("select COVER from FILM_COVER where ID = :ID"),
                   {{QStringLiteral("ID"), coverId}});
        if (query.next())
            picture = DecodeJpeg(query.bytes(QStringLiteral("COVER")));
    }
    if (picture.height() > CoverMaxHeight)
        picture = picture.scaledToHeight(CoverMaxHeight, Qt::SmoothTransformation);
    const int cost = qMax<qsizetype>(1, picture.sizeInBytes() / 1024);
    m_covers.insert(coverId, new QImage(picture), cost);
    return picture;
}

QImage TFilmListModel::ratingPicture(int ratingPictureId) const {
    // The whole DICT_RATINGPIC table is read on first use. The -1 entry marks an empty table as
    // read so it is not queried again, and unknown IDs give an empty image.
    if (m_ratingPictures.isEmpty()) {
        TTransaction transaction(m_database, TTransaction::Access::ReadOnly);
        TQuery query(transaction);
        query.open(QStringLiteral("select ID, PIC from DICT_RATINGPIC"));
        while (query.next())
            m_ratingPictures.insert(query.value(0).toInt(),
                                    QImage::fromData(query.bytes(QStringLiteral("PIC"))));
        if (m_ratingPictures.isEmpty())
            m_ratingPictures.insert(-1, QImage()); // read once even when the table is empty
    }
    return m_ratingPictures.value(ratingPictureId);
}
