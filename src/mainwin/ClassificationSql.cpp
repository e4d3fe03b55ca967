#include "mainwin/ClassificationSql.h"

#include "mainwin/StandardTree.h"

#include "app/TextOps.h"
#include "db/DbError.h"
#include "db/Lookups.h"
#include "db/Query.h"
#include "db/QueryHelpers.h"
#include "db/Transaction.h"

#include <QRegularExpression>
#include <QStringList>

// Conditions that join alternatives with "or" are kept in brackets: the
// archive and hard-disk filters are appended with " and ", which would
// otherwise bind to the last alternative only.

namespace {

const QString CountFromFilm = QStringLiteral(" Select Count(*) as FilmSum from v_film where ");
const QString SelectFromFilm = QStringLiteral(" Select * from v_film where ");
const QString CapacityOfCopies =
    QStringLiteral(" Select Sum(CAPACITY) as CAPACITY from Collection where ");
// The copies of films selected by a condition on FILM written on "b.".
const QString CapacityByFilm = QStringLiteral(
    " Select Sum(a.CAPACITY) as CAPACITY from Collection a, film b where a.FilmiD = b.id   and ");

QString IdOf(TDatabase& database, const QString& table, const QString& name) {
    bool ok = false;
    const qlonglong id = GetIDByName(database, table, name).toLongLong(&ok);
    return QString::number(ok ? id : 0);
}

// A condition on one column of V_FILM and the same on COLLECTION.
TFilmListSql OnCopy(const QString& condition, const QString& copyCondition,
                    const QString& caption) {
    return {SelectFromFilm + condition, CountFromFilm + condition, CapacityOfCopies + copyCondition,
            caption};
}

TFilmListSql OnCopy(const QString& condition, const QString& caption) {
    return OnCopy(condition, condition, caption);
}

// A condition on V_FILM and the same written on FILM as "b.".
TFilmListSql OnFilm(const QString& condition, const QString& filmCondition,
                    const QString& caption) {
    return {SelectFromFilm + condition, CountFromFilm + condition, CapacityByFilm + filmCondition,
            caption};
}

// Films through a child table (genre, country, director, actor): the view that
// repeats each film per child row lists them. Count and capacity start from
// the child rows that match instead: through the view (or from FILM) the
// engine would build every film's joins only to drop most of them (4 s for one
// genre at 50,000 films). The rows counted and summed are the same: each
// matching child row with its film and that film's copies.
TFilmListSql ThroughChild(const QString& view, const QString& viewCondition,
                          const QString& childTable, const QString& childCondition,
                          const QString& caption) {
    const QString fromChild = QStringLiteral(" from ") + childTable +
                              QStringLiteral(" c join FILM a on a.ID = c.FilmID"
                                             " left join Collection b on a.ID = b.FilmID where ") +
                              childCondition;
    return {QStringLiteral(" Select * from ") + view + QStringLiteral(" where ") + viewCondition,
            QStringLiteral(" Select Count(*) as FilmSum") + fromChild,
            QStringLiteral(" select Sum(b.CAPACITY) as CAPACITY") + fromChild, caption};
}

// Every country row of the name: some countries are kept under two spellings
// with one Chinese name, and the user means both.
QStringList CountryIds(TDatabase& database, const QString& name) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select ID from DICT_COUNTRY where NAME = :NAME order by ID"),
               {{QStringLiteral("NAME"), name}});
    QStringList ids;
    for (const QVariant& id : query.firstColumn())
        ids << QString::number(id.toLongLong());
    transaction.commit();
    return ids.isEmpty() ? QStringList{QStringLiteral("0")} : ids;
}

QString AnyOf(const QString& column, const QStringList& ids) {
    QStringList parts;
    for (const QString& id : ids)
        parts << column + QStringLiteral(" = ") + id;
    return parts.size() == 1 ? parts.first() : u'(' + parts.join(QStringLiteral(" or ")) + u')';
}

TFilmListSql CountrySql(TDatabase& database, const QString& name) {
    const QStringList ids = CountryIds(database, name);
    return ThroughChild(QStringLiteral("v_film_byCountry"), AnyOf(QStringLiteral("CountryID"), ids),
                        QStringLiteral("FILM_COUNTRY"), AnyOf(QStringLiteral("c.COUNTRYID"), ids),
                        QStringLiteral("影片地区：") + name);
}

std::optional<TFilmListSql> BoxOfficeSql(const QString& band) {
    static const QList<std::pair<QString, QString>> bands{
        {QStringLiteral("5亿以上"), QStringLiteral("boxoffice >= 500000000")},
        {QStringLiteral("3亿以上"),
         QStringLiteral("(boxoffice >= 300000000 and boxoffice < 500000000)")},
        {QStringLiteral("1亿以上"),
         QStringLiteral("(boxoffice >= 100000000 and boxoffice < 300000000)")},
        {QStringLiteral("5千万以上"),
         QStringLiteral("(boxoffice >= 50000000 and boxoffice < 100000000)")},
        {QStringLiteral("1千万以上"),
         QStringLiteral("(boxoffice >= 10000000 and boxoffice < 50000000)")},
        {QStringLiteral("1千万以下"), QStringLiteral("(boxoffice > 0 and boxoffice < 10000000)")},
        {QStringLiteral("无票房信息"), QStringLiteral("(boxoffice = 0 or boxoffice is null)")}};
    for (const auto& [text, condition] : bands)
        if (text == band) {
            QString onFilm = condition;
            onFilm.replace(QStringLiteral("boxoffice"), QStringLiteral("b.BoxOffice"));
            return OnFilm(condition, onFilm, QStringLiteral("票房：") + band);
        }
    return std::nullopt;
}

// The film keeps its rating IDs as text (possibly empty); compared as text so
// that such a film is merely not matched instead of failing the statement.
// "无分级信息" is every film whose text names no rating row: empty, NULL, "0"
// (ID 0 is kept free for "no rating") or a row since deleted. It is the same
// test the tree uses to list a rating, negated, so that each film is counted
// under exactly one node.
TFilmListSql RatingSql(TDatabase& database, const QString& table, const QString& column,
                       const QString& caption, const QString& name) {
    if (name == QStringLiteral("无分级信息")) {
        const auto unrated = [&](const QString& filmColumn) {
            return QStringLiteral("not exists (select 1 from %1 r where r.ID <> 0"
                                  " and cast(r.ID as varchar(16)) = %2)")
                .arg(table, filmColumn);
        };
        return OnFilm(unrated(column), unrated(QStringLiteral("b.") + column), caption + name);
    }
    // A name that no longer names exactly one row selects nothing, rather than
    // the films stored with "0".
    const QString id = IdOf(database, table, name);
    if (id == QStringLiteral("0"))
        return OnFilm(QStringLiteral("1 = 0"), QStringLiteral("1 = 0"), caption + name);
    const QString value = QStringLiteral(" = '") + id + u'\'';
    return OnFilm(column + value, QStringLiteral("b.") + column + value, caption + name);
}

std::optional<TFilmListSql> SaveModeSql(const QString& mode) {
    const QStringList modes{QStringLiteral("购买的光盘"), QStringLiteral("硬盘保存"),
                            QStringLiteral("刻录保存")};
    const qsizetype m = modes.indexOf(mode);
    if (m < 0)
        return std::nullopt;
    return OnCopy(QStringLiteral("SaveMode = %1").arg(m), QStringLiteral("savemode = %1").arg(m),
                  QStringLiteral("收藏方式：") + mode);
}

std::optional<TFilmListSql> RatingPicSql(const QString& text) {
    bool ok = false;
    const int band = text.toInt(&ok);
    if (!ok)
        return std::nullopt;
    const QString value = QStringLiteral(" = %1").arg(band);
    return OnFilm(QStringLiteral("RATINGPICID") + value, QStringLiteral("b.RATINGPICID") + value,
                  QStringLiteral("IMDB评分：") + text);
}

TFilmListSql YearSql(const QString& text) {
    const QString year = text == QString::fromUtf16(NoYearText) ? QString() : text;
    const QString value = QStringLiteral(" = '") + QuoteSQL(year) + u'\'';
    return OnFilm(QStringLiteral("filmYear") + value, QStringLiteral("b.FilmYear") + value,
                  QStringLiteral("影片年代：") + text);
}

// A copy's reference column, with the extra "无…" node selecting copies that
// have none (-1 or NULL).
TFilmListSql CopyReferenceSql(TDatabase& database, const QString& table, const QString& column,
                              const QString& noneText, const QString& captionPrefix,
                              const QString& text) {
    if (!noneText.isEmpty() && text == noneText) {
        const QString condition = QStringLiteral("(%1 = -1 or %1 is null)").arg(column);
        return OnCopy(condition, captionPrefix + text);
    }
    return OnCopy(column + QStringLiteral(" = ") + IdOf(database, table, text),
                  captionPrefix + text);
}

TFilmListSql SubtitleSql(TDatabase& database, const QString& text) {
    const QString caption = QStringLiteral("字幕：") + text;
    if (text == QStringLiteral("无字幕"))
        return OnCopy(QStringLiteral("(Dis_Subtitles is null or Dis_Subtitles = '')"), caption);
    const QString condition =
        QStringLiteral("SubTitlesID = ") + IdOf(database, QStringLiteral("DICT_SUBTITLES"), text);
    const QString view = QStringLiteral(" from V_FILM_BYSUBTITLES where ") + condition;
    // Counted from the matching subtitle rows (see ThroughChild): the same rows
    // as the view's, without building every film's joins.
    const QString fromChild =
        QStringLiteral(" from COLLECTION_SUBTITLES s join COLLECTION b on b.ID = s.COLLID"
                       " join FILM a on a.ID = b.FILMID where s.") +
        condition;
    return {QStringLiteral(" Select *") + view,
            QStringLiteral(" Select Count(*) as FilmSum") + fromChild,
            QStringLiteral(" Select Sum(b.CAPACITY) as CAPACITY") + fromChild, caption};
}

} // namespace

std::optional<TFilmListSql>
StandardClassificationSql(TDatabase& database, const QString& parentText, const QString& nodeText) {
    const QString& p = parentText;
    const QString& t = nodeText;
    if (p == QStringLiteral("影片类型")) {
        const QString id = IdOf(database, QStringLiteral("DICT_GENRE"), t);
        return ThroughChild(QStringLiteral("v_film_ByGenre"), QStringLiteral("GenreID = ") + id,
                            QStringLiteral("FILM_GENRE"), QStringLiteral("c.genreid = ") + id,
                            QStringLiteral("影片类型：") + t);
    }
    if (p == QStringLiteral("收藏方式"))
        return SaveModeSql(t);
    if (p == QStringLiteral("硬盘保存"))
        return CopyReferenceSql(database, QStringLiteral("HARDDISK"), QStringLiteral("HD_HDID"), {},
                                QStringLiteral("硬盘保存："), t);
    if (p == QStringLiteral("购买的光盘"))
        return CopyReferenceSql(database, QStringLiteral("DICT_CDTYPE"),
                                QStringLiteral("CD_TYPEID"), {}, QStringLiteral("购买的光盘："), t);
    if (p == QStringLiteral("刻录保存"))
        return CopyReferenceSql(database, QStringLiteral("DICT_BURNCDTYPE"),
                                QStringLiteral("BURN_TYPEID"), {}, QStringLiteral("刻录盘类型："),
                                t);
    if (p == QStringLiteral("媒体类型"))
        return CopyReferenceSql(database, QStringLiteral("DICT_MEDIA"), QStringLiteral("MEDIAID"),
                                QStringLiteral("无媒体类型"), QStringLiteral("媒体类型："), t);
    if (p == QStringLiteral("2D/3D"))
        return CopyReferenceSql(database, QStringLiteral("DICT_3D"), QStringLiteral("ThreeDID"), {},
                                QStringLiteral("2D/3D："), t);
    if (p == QStringLiteral("字幕"))
        return SubtitleSql(database, t);
    if (p == QStringLiteral("制作组"))
        return CopyReferenceSql(database, QStringLiteral("Dict_Group"), QStringLiteral("GroupID"),
                                QStringLiteral("无制作组信息"), QStringLiteral("制作组："), t);
    if (p == QStringLiteral("影片年代"))
        return YearSql(t);
    if (p == QStringLiteral("影片地区"))
        return CountrySql(database, t);
    if (p == QStringLiteral("IMDB评分"))
        return RatingPicSql(t);
    if (p == QStringLiteral("MPAA分级"))
        return RatingSql(database, QStringLiteral("DICT_MPAA"), QStringLiteral("MPAA_ID"),
                         QStringLiteral("MPAA分级："), t);
    if (p == QStringLiteral("香港分级"))
        return RatingSql(database, QStringLiteral("DICT_HK"), QStringLiteral("HONGKONG_ID"),
                         QStringLiteral("香港分级："), t);
    if (p == QStringLiteral("影片票房"))
        return BoxOfficeSql(t);
    return std::nullopt; // the root, a category node, or a text no branch knows
}

TFilmListSql DirectorFilter(TDatabase& database, int personId) {
    const QString id = QString::number(personId);
    return ThroughChild(QStringLiteral("V_FILM_BYDIRECTOR"), QStringLiteral("personid = ") + id,
                        QStringLiteral("FILM_DIRECTOR"), QStringLiteral("c.PERSONID = ") + id,
                        QStringLiteral("导演：") + GetPersonFullName(database, personId));
}

TFilmListSql ActorFilter(TDatabase& database, int personId) {
    const QString id = QString::number(personId);
    return ThroughChild(QStringLiteral("V_FILM_BYArtors"), QStringLiteral("PERSONID = ") + id,
                        QStringLiteral("FILM_PERSONATOR"), QStringLiteral("c.PERSONID = ") + id,
                        QStringLiteral("主演：") + GetPersonFullName(database, personId));
}

namespace {

struct TCustomRowRef {
    int id = 0;
    QString column;
};

// The film column of a classification: only the program's own generated
// names ("ID_" and four digits) may stand in a statement.
QString CheckedFilmColumn(const QVariant& fid, int id) {
    static const QRegularExpression generated(QStringLiteral("^ID_[0-9]{4}$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QString column = fid.toString().trimmed().toUpper();
    if (!generated.match(column).hasMatch())
        throw TDbError(TDbError::Kind::Engine,
                       QStringLiteral("我的分类 %1 的名称已损坏：%2").arg(id).arg(column));
    return column;
}

// The first classification row of that name on that layer.
std::optional<TCustomRowRef> CustomRow(TTransaction& transaction, const QString& name, int layer) {
    TQuery query(transaction);
    query.open(QStringLiteral("select ID, FID from DICT_MYCUSTOM where DISNAME = :NAME"
                              " and LAYER = :LAYER order by SORTNO, ID"),
               {{QStringLiteral("NAME"), name}, {QStringLiteral("LAYER"), layer}});
    if (!query.next())
        return std::nullopt;
    const int id = query.value(0).toInt();
    return TCustomRowRef{id, CheckedFilmColumn(query.value(1), id)};
}

std::optional<int> CustomItemId(TTransaction& transaction, const QString& name, int category) {
    TQuery query(transaction);
    query.open(QStringLiteral("select ID from DICT_MYCUSTOM_ITEM where NAME = :NAME"
                              " and ITEM = :ITEM order by SORTNO, ID"),
               {{QStringLiteral("NAME"), name}, {QStringLiteral("ITEM"), category}});
    if (!query.next())
        return std::nullopt;
    return query.value(0).toInt();
}

TFilmListSql OnView(const QString& condition, const QString& caption) {
    return {QStringLiteral(" Select * from v_Film where ") + condition, CountFromFilm + condition,
            QStringLiteral(" Select Sum(CAPACITY) as CAPACITY from v_film where ") + condition,
            caption};
}

} // namespace

std::optional<TFilmListSql> CustomClassificationSql(TDatabase& database, const QString& parentText,
                                                    int parentLevel, const QString& nodeText,
                                                    int nodeLevel, bool isItem) {
    if (nodeLevel <= 0)
        return std::nullopt;
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    if (!isItem) {
        const auto row = CustomRow(transaction, nodeText, nodeLevel);
        if (!row)
            return std::nullopt;
        return OnView(row->column + QStringLiteral(" > 0"), nodeText);
    }
    const auto category = CustomRow(transaction, parentText, parentLevel);
    if (!category)
        return std::nullopt;
    const auto item = CustomItemId(transaction, nodeText, category->id);
    if (!item)
        return std::nullopt;
    return OnView(category->column + QStringLiteral(" = ") + QString::number(*item), nodeText);
}
