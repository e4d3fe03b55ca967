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

const QString SelectFromFilm = QStringLiteral(" Select * from v_film where ");
const QString CapacityOfCopies =
    QStringLiteral(" Select Sum(CAPACITY) as CAPACITY from Collection where ");

// Counts and capacities are read from the tables whose rows make the film
// list's rows (a film with each of its copies, or alone), never through the
// view: it builds every film's fifteen joins only to count them (16 s for one
// storage mode at 50,000 films).
//
// The archive and hard-disk filters are appended to these statements by name.
// Offered as expressions, they are tested on the joined rows; offered as the
// copy's own columns, the engine would combine their indexes into each
// film's copy lookup, which reads the whole index once per film (7.6 s).
const QString FilterColumns =
    QStringLiteral("b.CAPACITY, b.FLAG_WATCH + 0 as FLAG_WATCH, b.HD_HDID + 0 as HD_HDID");
const QString FilmsWithCopies =
    QStringLiteral(" from FILM a left join COLLECTION b on a.ID = b.FILMID) f where ");

QString IdOf(TDatabase& database, const QString& table, const QString& name) {
    bool ok = false;
    const qlonglong id = GetIDByName(database, table, name).toLongLong(&ok);
    return QString::number(ok ? id : 0);
}

// Count and capacity over rows `from` names (its own "where" left open),
// offering `columns`, the copy's capacity and the filter columns.
TFilmListSql OverRows(const QString& top, const QString& columns, const QString& from,
                      const QString& condition, const QString& caption) {
    const QString rows = QStringLiteral(" from (select ") + columns + QStringLiteral(", ") +
                         FilterColumns + from + condition;
    return {top, QStringLiteral(" Select Count(*) as FilmSum") + rows,
            QStringLiteral(" Select Sum(CAPACITY) as CAPACITY") + rows, caption};
}

// A condition on V_FILM's film columns: the rows are the films it selects,
// each with its copies.
TFilmListSql OnFilm(const QString& condition, const QString& caption) {
    return OverRows(SelectFromFilm + condition,
                    QStringLiteral("a.FILMYEAR, a.RATINGPICID, a.MPAA_ID, a.HONGKONG_ID,"
                                   " a.BOXOFFICE, a.FLAG_AWARDS"),
                    FilmsWithCopies, condition, caption);
}

// A condition on one copy column that no copy-less film meets (column = ID):
// the rows are the matching copies of existing films, found by the column's
// index; the capacity is every matching copy's, as the copies table gives it.
TFilmListSql OnCopy(const QString& column, const QString& value, const QString& caption) {
    const QString condition = column + QStringLiteral(" = ") + value;
    const QString copies =
        QStringLiteral(" from COLLECTION b join FILM a on a.ID = b.FILMID where b.") + condition;
    return {SelectFromFilm + condition, QStringLiteral(" Select Count(*) as FilmSum") + copies,
            CapacityOfCopies + condition, caption, copies};
}

// A copy column's "无…" node: copies without a value and films without any
// copy (their row has none either).
TFilmListSql OnMissingCopyValue(const QString& column, const QString& condition,
                                const QString& caption) {
    const TFilmListSql rows =
        OverRows({}, QStringLiteral("b.") + column, FilmsWithCopies, condition, caption);
    return {SelectFromFilm + condition, rows.countSum, CapacityOfCopies + condition, caption};
}

// Films through a child table (genre, country, director, actor): the view that
// repeats each film per child row lists them; the rows counted and summed are
// the same: each matching child row with its film and that film's copies.
// `condition` is written on the child's key column, which the view names alike.
TFilmListSql ThroughChild(const QString& view, const QString& childTable, const QString& key,
                          const QString& condition, const QString& caption) {
    TFilmListSql sql =
        OverRows(QStringLiteral(" Select * from ") + view + QStringLiteral(" where ") + condition,
                 QStringLiteral("c.") + key,
                 QStringLiteral(" from ") + childTable +
                     QStringLiteral(" c join FILM a on a.ID = c.FILMID"
                                    " left join COLLECTION b on a.ID = b.FILMID) f where "),
                 condition, caption);
    // The condition names the child's key column, which only the child has.
    sql.keyRows = QStringLiteral(" from ") + childTable +
                  QStringLiteral(" c join FILM a on a.ID = c.FILMID"
                                 " left join COLLECTION b on a.ID = b.FILMID where ") +
                  condition;
    return sql;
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
    return ThroughChild(QStringLiteral("v_film_byCountry"), QStringLiteral("FILM_COUNTRY"),
                        QStringLiteral("COUNTRYID"), AnyOf(QStringLiteral("CountryID"), ids),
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
        if (text == band)
            return OnFilm(condition, QStringLiteral("票房：") + band);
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
        return OnFilm(QStringLiteral("not exists (select 1 from %1 r where r.ID <> 0"
                                     " and cast(r.ID as varchar(16)) = %2)")
                          .arg(table, column),
                      caption + name);
    }
    // A name that no longer names exactly one row selects nothing, rather than
    // the films stored with "0".
    const QString id = IdOf(database, table, name);
    if (id == QStringLiteral("0"))
        return OnFilm(QStringLiteral("1 = 0"), caption + name);
    return OnFilm(column + QStringLiteral(" = '") + id + u'\'', caption + name);
}

std::optional<TFilmListSql> SaveModeSql(const QString& mode) {
    const QStringList modes{QStringLiteral("购买的光盘"), QStringLiteral("硬盘保存"),
                            QStringLiteral("刻录保存")};
    const qsizetype m = modes.indexOf(mode);
    if (m < 0)
        return std::nullopt;
    return OnCopy(QStringLiteral("SaveMode"), QString::number(m),
                  QStringLiteral("收藏方式：") + mode);
}

std::optional<TFilmListSql> RatingPicSql(const QString& text) {
    bool ok = false;
    const int band = text.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return OnFilm(QStringLiteral("RATINGPICID = %1").arg(band),
                  QStringLiteral("IMDB评分：") + text);
}

TFilmListSql YearSql(const QString& text) {
    const QString year = text == QString::fromUtf16(NoYearText) ? QString() : text;
    return OnFilm(QStringLiteral("filmYear = '") + QuoteSQL(year) + u'\'',
                  QStringLiteral("影片年代：") + text);
}

// A copy's reference column, with the extra "无…" node selecting copies that
// have none (-1 or NULL).
TFilmListSql CopyReferenceSql(TDatabase& database, const QString& table, const QString& column,
                              const QString& noneText, const QString& captionPrefix,
                              const QString& text) {
    if (!noneText.isEmpty() && text == noneText) {
        const QString condition = QStringLiteral("(%1 = -1 or %1 is null)").arg(column);
        return OnMissingCopyValue(column, condition, captionPrefix + text);
    }
    return OnCopy(column, IdOf(database, table, text), captionPrefix + text);
}

TFilmListSql SubtitleSql(TDatabase& database, const QString& text) {
    const QString caption = QStringLiteral("字幕：") + text;
    if (text == QStringLiteral("无字幕"))
        return OnMissingCopyValue(QStringLiteral("DIS_SUBTITLES"),
                                  QStringLiteral("(Dis_Subtitles is null or Dis_Subtitles = '')"),
                                  caption);
    const QString condition =
        QStringLiteral("SubTitlesID = ") + IdOf(database, QStringLiteral("DICT_SUBTITLES"), text);
    // The view's rows: each matching subtitle row with its copy and film.
    TFilmListSql sql =
        OverRows(QStringLiteral(" Select * from V_FILM_BYSUBTITLES where ") + condition,
                 QStringLiteral("s.SUBTITLESID"),
                 QStringLiteral(" from COLLECTION_SUBTITLES s join COLLECTION b on b.ID = s.COLLID"
                                " join FILM a on a.ID = b.FILMID) f where "),
                 condition, caption);
    sql.keyRows = QStringLiteral(" from COLLECTION_SUBTITLES s join COLLECTION b on b.ID = s.COLLID"
                                 " join FILM a on a.ID = b.FILMID where s.") +
                  condition;
    return sql;
}

} // namespace

std::optional<TFilmListSql>
StandardClassificationSql(TDatabase& database, const QString& parentText, const QString& nodeText) {
    const QString& p = parentText;
    const QString& t = nodeText;
    if (p == QStringLiteral("影片类型")) {
        const QString id = IdOf(database, QStringLiteral("DICT_GENRE"), t);
        return ThroughChild(QStringLiteral("v_film_ByGenre"), QStringLiteral("FILM_GENRE"),
                            QStringLiteral("GENREID"), QStringLiteral("GenreID = ") + id,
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

TFilmListSql AwardsMarkSql(const QString& caption) {
    return OnFilm(QStringLiteral("flag_Awards = 1"), caption);
}

TFilmListSql DirectorFilter(TDatabase& database, int personId) {
    const QString id = QString::number(personId);
    return ThroughChild(QStringLiteral("V_FILM_BYDIRECTOR"), QStringLiteral("FILM_DIRECTOR"),
                        QStringLiteral("PERSONID"), QStringLiteral("personid = ") + id,
                        QStringLiteral("导演：") + GetPersonFullName(database, personId));
}

TFilmListSql ActorFilter(TDatabase& database, int personId) {
    const QString id = QString::number(personId);
    return ThroughChild(QStringLiteral("V_FILM_BYArtors"), QStringLiteral("FILM_PERSONATOR"),
                        QStringLiteral("PERSONID"), QStringLiteral("PERSONID = ") + id,
                        QStringLiteral("主演：") + GetPersonFullName(database, personId));
}

namespace {

struct TCustomRowRef {
    int id = 0;
    QString column;
    bool onCopy = false; // the column is the copy's (a classification of copies)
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
    query.open(
        QStringLiteral("select ID, FID, CLASSIFICATION from DICT_MYCUSTOM where DISNAME = :NAME"
                       " and LAYER = :LAYER order by SORTNO, ID"),
        {{QStringLiteral("NAME"), name}, {QStringLiteral("LAYER"), layer}});
    if (!query.next())
        return std::nullopt;
    const int id = query.value(0).toInt();
    return TCustomRowRef{id, CheckedFilmColumn(query.value(1), id), query.value(2).toInt() == 1};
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

// Films, or copies, whose column of the classification meets the condition.
// A copy column is only ever set on a copy, so its rows are the copies of
// existing films that meet it.
TFilmListSql OnCustomColumn(const TCustomRowRef& row, const QString& test, const QString& caption) {
    const QString condition = row.column + test;
    const QString top = QStringLiteral(" Select * from v_Film where ") + condition;
    if (!row.onCopy)
        return OverRows(top, QStringLiteral("a.") + row.column, FilmsWithCopies, condition,
                        caption);
    const QString rows =
        QStringLiteral(" from COLLECTION b join FILM a on a.ID = b.FILMID where b.") + condition;
    return {top, QStringLiteral(" Select Count(*) as FilmSum") + rows,
            QStringLiteral(" Select Sum(b.CAPACITY) as CAPACITY") + rows, caption};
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
        return OnCustomColumn(*row, QStringLiteral(" > 0"), nodeText);
    }
    const auto category = CustomRow(transaction, parentText, parentLevel);
    if (!category)
        return std::nullopt;
    const auto item = CustomItemId(transaction, nodeText, category->id);
    if (!item)
        return std::nullopt;
    return OnCustomColumn(*category, QStringLiteral(" = ") + QString::number(*item), nodeText);
}
