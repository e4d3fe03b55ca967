#include "mainwin/ClassificationNumbers.h"

#include "mainwin/ClassificationSql.h"
#include "mainwin/StandardTree.h"

#include "db/Lookups.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <array>
#include <vector>

// The rows each node's statements count and sum (ClassificationSql.cpp): a
// film with each of its copies, or alone when it has none; a child row (genre,
// country) with its film and that film's rows; a copy of an existing film,
// while the capacity of a copy column's node is every copy's with the value,
// as the copies table gives it. The engine reads each table once here, and the
// adding up is done in memory: grouped statements that join the films to their
// copies cost 0.2 to 1.5 s each at 50,000 films.

namespace {

// A node's count and capacity while they add up; no capacity (NULL) until a
// row with one comes, as the engine's sum.
struct TAcc {
    int films = 0;
    double capacity = 0;
    bool hasCapacity = false;

    void add(int rows, const TAcc& capacityOf) {
        films += rows;
        if (capacityOf.hasCapacity) {
            capacity += capacityOf.capacity;
            hasCapacity = true;
        }
    }
    TClassNodeNumbers numbers() const {
        return {films, CapacityText(hasCapacity ? QVariant(capacity) : QVariant())};
    }
};

// Text without a character set compares as if padded with spaces.
QString TextKey(const QString& text) {
    qsizetype size = text.size();
    while (size > 0 && text.at(size - 1) == u' ')
        --size;
    return text.left(size);
}

QString IntKey(const QVariant& value) {
    return QString::number(value.toLongLong());
}

QString IdOf(TDatabase& database, const QString& table, const QString& name) {
    bool ok = false;
    const qlonglong id = GetIDByName(database, table, name).toLongLong(&ok);
    return QString::number(ok ? id : 0);
}

// The copy columns with a node per reference row, in the order of CopyColumns.
const QStringList CopyBranches{QStringLiteral("收藏方式"),   QStringLiteral("硬盘保存"),
                               QStringLiteral("购买的光盘"), QStringLiteral("刻录保存"),
                               QStringLiteral("媒体类型"),   QStringLiteral("2D/3D"),
                               QStringLiteral("制作组")};
const QString CopyColumns =
    QStringLiteral("SAVEMODE, HD_HDID, CD_TYPEID, BURN_TYPEID, MEDIAID, THREEDID, GROUPID");

// The "无…" nodes of the copy columns: copies without a value and films
// without any copy.
enum TMissing { NoMedia, NoGroup, NoSubtitles, MissingCount };

const QStringList BoxOfficeBands{QStringLiteral("5亿以上"),   QStringLiteral("3亿以上"),
                                 QStringLiteral("1亿以上"),   QStringLiteral("5千万以上"),
                                 QStringLiteral("1千万以上"), QStringLiteral("1千万以下"),
                                 QStringLiteral("无票房信息")};

// The band of a box office (NULL: no figure); -1 for a negative one, which
// no band takes.
int BoxOfficeBand(const QVariant& value) {
    if (value.isNull())
        return 6;
    const qlonglong v = value.toLongLong();
    const qlonglong floors[] = {500000000, 300000000, 100000000, 50000000, 10000000, 1};
    for (int band = 0; band < 6; ++band)
        if (v >= floors[band])
            return band;
    return v == 0 ? 6 : -1;
}

struct TFilm {
    QVariant year, ratingPic, mpaa, hongKong, boxOffice;
    int copies = 0;
    TAcc copyCapacity; // the sum of its copies' capacities
    int rows() const { return copies > 0 ? copies : 1; }
};

struct TCopy {
    qint64 film = 0;
    TAcc capacity;
};

QVariant Text(const QVariant& value) {
    return value.isNull() ? QVariant() : QVariant(value.toString());
}

// The IDs a film's rating text names a row by: every ID but 0, as text.
QSet<QString> RatingIds(TTransaction& transaction, const QString& table) {
    TQuery query(transaction);
    query.open(QStringLiteral("select ID from %1 where ID <> 0").arg(table));
    QSet<QString> ids;
    while (query.next())
        ids.insert(IntKey(query.value(0)));
    return ids;
}

} // namespace

struct TClassificationNumbers::TTotals {
    QHash<QString, QHash<QString, TAcc>> branches; // parent text -> key -> numbers
    std::array<TAcc, MissingCount> missing;
    std::array<TAcc, 7> boxOffice;
    TAcc noMpaa, noHongKong;

    void read(TTransaction& transaction);

private:
    std::vector<TFilm> films;
    QHash<qint64, int> filmIndex;
    QHash<qint64, TCopy> copies;

    void readFilms(TTransaction& transaction);
    void readCopies(TTransaction& transaction);
    void addFilms(TTransaction& transaction);
    void addChildRows(TTransaction& transaction, const QString& branch, const QString& sql,
                      bool textKey);
    void addSubtitles(TTransaction& transaction);
};

void TClassificationNumbers::TTotals::readFilms(TTransaction& transaction) {
    TQuery query(transaction);
    query.open(QStringLiteral("select ID, FILMYEAR, RATINGPICID, MPAA_ID, HONGKONG_ID,"
                              " cast(BOXOFFICE as bigint) from FILM"));
    while (query.next()) {
        filmIndex.insert(query.value(0).toLongLong(), int(films.size()));
        films.push_back({Text(query.value(1)), query.value(2), Text(query.value(3)),
                         Text(query.value(4)), query.value(5)});
    }
}

void TClassificationNumbers::TTotals::readCopies(TTransaction& transaction) {
    TQuery query(transaction);
    query.open(QStringLiteral("select ID, FILMID, CAPACITY, DIS_SUBTITLES, ") + CopyColumns +
               QStringLiteral(" from COLLECTION"));
    constexpr int firstColumn = 4;
    while (query.next()) {
        TCopy copy{query.value(1).toLongLong(), {}};
        if (!query.value(2).isNull())
            copy.capacity = {0, query.value(2).toDouble(), true};
        copies.insert(query.value(0).toLongLong(), copy);
        const auto film = filmIndex.constFind(copy.film);
        const bool exists = film != filmIndex.constEnd();
        if (exists) {
            films[*film].copies += 1;
            films[*film].copyCapacity.add(0, copy.capacity);
        }
        const int counted = exists ? 1 : 0;
        for (int c = 0; c < CopyBranches.size(); ++c) {
            const QVariant value = query.value(firstColumn + c);
            if (!value.isNull())
                branches[CopyBranches[c]][IntKey(value)].add(counted, copy.capacity);
        }
        const auto noId = [&](int column) {
            const QVariant value = query.value(firstColumn + column);
            return value.isNull() || value.toLongLong() == -1;
        };
        const QVariant subtitles = query.value(3);
        const bool missing[] = {noId(4), noId(6),
                                subtitles.isNull() || TextKey(subtitles.toString()).isEmpty()};
        for (int m = 0; m < MissingCount; ++m)
            if (missing[m])
                this->missing[m].add(counted, copy.capacity);
    }
}

// The film columns' nodes, over each film's rows.
void TClassificationNumbers::TTotals::addFilms(TTransaction& transaction) {
    const QSet<QString> mpaaIds = RatingIds(transaction, QStringLiteral("DICT_MPAA"));
    const QSet<QString> hongKongIds = RatingIds(transaction, QStringLiteral("DICT_HK"));
    auto& years = branches[QStringLiteral("影片年代")];
    auto& ratingPics = branches[QStringLiteral("IMDB评分")];
    auto& mpaa = branches[QStringLiteral("MPAA分级")];
    auto& hongKong = branches[QStringLiteral("香港分级")];
    for (const TFilm& film : films) {
        const int rows = film.rows();
        if (film.copies == 0)
            for (TAcc& missingValue : missing)
                missingValue.films += 1;
        if (!film.year.isNull())
            years[TextKey(film.year.toString())].add(rows, film.copyCapacity);
        if (!film.ratingPic.isNull())
            ratingPics[IntKey(film.ratingPic)].add(rows, film.copyCapacity);
        const QString mpaaKey = TextKey(film.mpaa.toString());
        const QString hongKongKey = TextKey(film.hongKong.toString());
        if (!film.mpaa.isNull())
            mpaa[mpaaKey].add(rows, film.copyCapacity);
        if (!film.hongKong.isNull())
            hongKong[hongKongKey].add(rows, film.copyCapacity);
        if (film.mpaa.isNull() || !mpaaIds.contains(mpaaKey))
            noMpaa.add(rows, film.copyCapacity);
        if (film.hongKong.isNull() || !hongKongIds.contains(hongKongKey))
            noHongKong.add(rows, film.copyCapacity);
        if (const int band = BoxOfficeBand(film.boxOffice); band >= 0)
            boxOffice[band].add(rows, film.copyCapacity);
    }
}

// `sql` gives a film ID and the key of its child row.
void TClassificationNumbers::TTotals::addChildRows(TTransaction& transaction, const QString& branch,
                                                   const QString& sql, bool textKey) {
    auto& nodes = branches[branch];
    TQuery query(transaction);
    query.open(sql);
    while (query.next()) {
        const auto film = filmIndex.constFind(query.value(0).toLongLong());
        const QVariant key = query.value(1);
        if (film == filmIndex.constEnd() || key.isNull())
            continue;
        const TFilm& f = films[*film];
        nodes[textKey ? TextKey(key.toString()) : IntKey(key)].add(f.rows(), f.copyCapacity);
    }
}

// A subtitle row counts with its copy, when the copy's film exists.
void TClassificationNumbers::TTotals::addSubtitles(TTransaction& transaction) {
    auto& nodes = branches[QStringLiteral("字幕")];
    TQuery query(transaction);
    query.open(QStringLiteral("select COLLID, SUBTITLESID from COLLECTION_SUBTITLES"));
    while (query.next()) {
        const auto copy = copies.constFind(query.value(0).toLongLong());
        if (copy == copies.constEnd() || !filmIndex.contains(copy->film) || query.value(1).isNull())
            continue;
        nodes[IntKey(query.value(1))].add(1, copy->capacity);
    }
}

void TClassificationNumbers::TTotals::read(TTransaction& transaction) {
    readFilms(transaction);
    readCopies(transaction);
    addFilms(transaction);
    addChildRows(transaction, QStringLiteral("影片类型"),
                 QStringLiteral("select FILMID, GENREID from FILM_GENRE"), false);
    // A country node counts every row of its name.
    addChildRows(transaction, QStringLiteral("影片地区"),
                 QStringLiteral("select c.FILMID, n.NAME from FILM_COUNTRY c"
                                " join DICT_COUNTRY n on n.ID = c.COUNTRYID"),
                 true);
    addSubtitles(transaction);
    films.clear();
    filmIndex.clear();
    copies.clear();
}

TClassNodeNumbers StatementNumbers(TDatabase& database, const TFilmListSql& sql) {
    return {QueryFilmSum(database, sql.countSum), FormatCapacity(database, sql.capacitySum)};
}

TClassificationNumbers::TClassificationNumbers(TDatabase& database)
    : m_database(database) {}

TClassificationNumbers::~TClassificationNumbers() = default;

const TClassificationNumbers::TTotals& TClassificationNumbers::totals() {
    if (!m_totals) {
        auto totals = std::make_unique<TTotals>();
        TTransaction transaction(m_database, TTransaction::Access::ReadOnly);
        totals->read(transaction);
        transaction.commit();
        m_totals = std::move(totals);
    }
    return *m_totals;
}

std::optional<TClassNodeNumbers> TClassificationNumbers::standardNode(const QString& parentText,
                                                                      const QString& nodeText) {
    const QString& p = parentText;
    const QString& t = nodeText;
    // The reference table whose row a node names, and the branch's "无…" node.
    struct TReference {
        QString table;
        QString noneText;
        int missing = -1;
    };
    static const QHash<QString, TReference> references{
        {QStringLiteral("影片类型"), {QStringLiteral("DICT_GENRE")}},
        {QStringLiteral("硬盘保存"), {QStringLiteral("HARDDISK")}},
        {QStringLiteral("购买的光盘"), {QStringLiteral("DICT_CDTYPE")}},
        {QStringLiteral("刻录保存"), {QStringLiteral("DICT_BURNCDTYPE")}},
        {QStringLiteral("媒体类型"),
         {QStringLiteral("DICT_MEDIA"), QStringLiteral("无媒体类型"), NoMedia}},
        {QStringLiteral("2D/3D"), {QStringLiteral("DICT_3D")}},
        {QStringLiteral("制作组"),
         {QStringLiteral("Dict_Group"), QStringLiteral("无制作组信息"), NoGroup}},
        {QStringLiteral("字幕"),
         {QStringLiteral("DICT_SUBTITLES"), QStringLiteral("无字幕"), NoSubtitles}}};
    static const QHash<QString, QString> ratingTables{
        {QStringLiteral("MPAA分级"), QStringLiteral("DICT_MPAA")},
        {QStringLiteral("香港分级"), QStringLiteral("DICT_HK")}};

    const auto node = [&](const QString& key) {
        return totals().branches.value(p).value(key).numbers();
    };
    if (const auto r = references.constFind(p); r != references.constEnd()) {
        if (r->missing >= 0 && t == r->noneText)
            return totals().missing[r->missing].numbers();
        return node(IdOf(m_database, r->table, t));
    }
    if (p == QStringLiteral("收藏方式")) {
        // Indexed by the stored SAVEMODE value.
        const qsizetype mode = QStringList{QStringLiteral("购买的光盘"), QStringLiteral("硬盘保存"),
                                           QStringLiteral("刻录保存")}
                                   .indexOf(t);
        if (mode < 0)
            return std::nullopt;
        return node(QString::number(mode));
    }
    if (p == QStringLiteral("影片年代"))
        return node(TextKey(t == QString::fromUtf16(NoYearText) ? QString() : t));
    if (p == QStringLiteral("影片地区") && totals().branches.value(p).contains(TextKey(t)))
        return node(TextKey(t));
    if (p == QStringLiteral("IMDB评分")) {
        bool ok = false;
        const int band = t.toInt(&ok);
        if (!ok)
            return std::nullopt;
        return node(QString::number(band));
    }
    if (const auto table = ratingTables.constFind(p); table != ratingTables.constEnd()) {
        if (t == QStringLiteral("无分级信息"))
            return p == QStringLiteral("MPAA分级") ? totals().noMpaa.numbers()
                                                   : totals().noHongKong.numbers();
        // A name that names no single row selects nothing.
        const QString id = IdOf(m_database, *table, t);
        return id == QStringLiteral("0") ? TAcc().numbers() : node(id);
    }
    if (p == QStringLiteral("影片票房")) {
        const qsizetype band = BoxOfficeBands.indexOf(t);
        if (band < 0)
            return std::nullopt;
        return totals().boxOffice[band].numbers();
    }
    // Anything else, and a country name no in-use row has, by its own
    // statements.
    const auto sql = StandardClassificationSql(m_database, p, t);
    if (!sql)
        return std::nullopt;
    return StatementNumbers(m_database, *sql);
}
