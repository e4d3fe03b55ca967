/*
 * Builds the film list's column set: a fixed table of standard columns, then one column per leaf
 * of the user's own classification read from DICT_MYCUSTOM, plus the fixed key fields the views
 * also need. Each column pairs a view name, a caption and the upper-cased field it reads from the
 * statement's result.
 */
#include "mainwin/FilmListColumns.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QSet>

namespace {

// The field text also serves as the column name, with its case kept, while the field is
// upper-cased: "GroupName" gives the name "GroupName" and the field "GROUPNAME". Captions are read
// as UTF-8, names and formats as Latin-1.
TFilmListColumn Standard(const char* caption, const char* field, int width,
                         const char* format = "") {
    const QString name = QString::fromLatin1(field);
    return {name, QString::fromUtf8(caption), name.toUpper(), width, QString::fromLatin1(format)};
}

} // namespace

const QList<TFilmListColumn>& StandardFilmListColumns() {
    // Built on the first call as a function-local static and returned by reference; its order is
    // the list view's starting order.
    static const QList<TFilmListColumn> columns{
        Standard("序号", "SORTNO", 45),
        Standard("片名", "TITLE", 150),
        Standard("中文名", "TITLE_CN", 250),
        Standard("英文名", "TITLE_EN", 180),
        Standard("年代", "FILMYEAR", 40),
        Standard("简介", "PLOTOUTLINE", 100),
        Standard("出品公司", "COMPANY", 150),
        Standard("官方网站", "WEBSITE", 55),
        Standard("IMDB编号", "IMDBID", 55),
        Standard("IMDB评分", "IMDBRATING", 55, "#0.0"),
        Standard("IMDB投票数", "IMDBVOTES", 65),
        Standard("豆瓣评分", "DoubanRating", 55),
        Standard("豆瓣投票数", "DoubanVotes", 65),
        Standard("归档", "ARCHIVE", 55),
        Standard("媒体类型", "MEDIA", 120),
        Standard("影片版本", "FILMVERSION", 85),
        Standard("MPAA分级", "MPAA", 55),
        Standard("香港分级", "HK", 55),
        Standard("上映日期", "RELEASEDATE", 75),
        Standard("上映地区", "RELEASECOUNTRY", 75),
        Standard("地区", "COUNTRY", 150),
        Standard("对白", "LANGUAGE", 150),
        Standard("影片类型", "DIS_GENRE", 180),
        Standard("片长", "FILMRUNTIME", 100),
        Standard("影片画面比例", "FILMASPECTRATIO", 85),
        Standard("颜色", "COLOR", 45),
        Standard("声音", "SOUND", 75),
        Standard("导演", "DIS_DIRECTOR", 75),
        Standard("主演", "DIS_PERSONATOR", 75),
        Standard("剧情介绍", "PLOT", 100),
        Standard("备注", "NOTES", 100),
        Standard("票房链接", "BOXOFFICEURL", 120),
        Standard("票房", "BOXOFFICE", 120),
        Standard("豆瓣编号", "DOUBANID", 75),
        Standard("收藏数量", "repetition", 65),
        Standard("收藏编号", "NUMBER", 75),
        Standard("收藏日期", "COLLDATE", 75),
        Standard("制作组", "GroupName", 75),
        Standard("字幕", "DIS_SUBTITLES", 75),
        Standard("容量(G)", "CAPACITY", 75, "#0.00"),
        Standard("2D/3D", "ThreeDName", 75),
        Standard("封装格式", "FORMAT", 75),
        Standard("分辨率", "DPI", 75),
        Standard("平均码率", "OVERALLBITRATE", 75),
        Standard("最大混合码率", "OVERALLBITRATE_MAX", 75),
        Standard("视频编码", "VIDEOCODE", 75),
        Standard("媒体画面比例", "ASPECTRATIO", 75),
        Standard("扫描方式", "SCANTYPE", 75),
        Standard("帧率", "FRAMERATE", 75),
        Standard("音轨", "dis_audio", 120),
        Standard("收藏方式", "SAVEMODENAME", 75),
        Standard("硬盘编号", "HDNAME", 85),
        Standard("文件夹名", "FolderName", 150),
        Standard("保存路径", "SAVEDIR", 250),
        Standard("光盘类型", "CDTYPEName", 75),
        Standard("光盘碟数", "CD_COUNT", 55),
        Standard("光盘保存位置", "CD_LOCATION", 100),
        Standard("光盘购买日期", "CD_DATE", 75),
        Standard("光盘价格", "CD_PRICE", 75),
        Standard("刻录盘类型", "BurnTypeName", 75),
        Standard("刻录碟数", "BURN_COUNT", 55),
        Standard("刻录保存信息", "DIS_BURNS", 120),
    };
    return columns;
}

QList<TFilmListColumn> FilmListColumns(TDatabase& database) {
    QList<TFilmListColumn> columns = StandardFilmListColumns();
    // Holds every name taken so far, so a custom column never repeats a standard one or an earlier
    // custom row.
    QSet<QString> names;
    for (const TFilmListColumn& column : columns)
        names.insert(column.name);

    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    // Only leaves (HASCHILDREN = 0) become columns, ordered by SORTNO and then by ID.
    query.open(QStringLiteral("select ID, DISNAME, FNAME from DICT_MYCUSTOM"
                              " where HASCHILDREN = 0 order by SORTNO, ID"));
    while (query.next()) {
        // The name comes from the row ID (ID 17 gives "MyCustomCol_17"), and it is this name, not
        // the field, that keeps duplicates out.
        const QString name = QStringLiteral("MyCustomCol_") + query.value(0).toString();
        const QString field = query.value(2).toString().trimmed().toUpper();
        // A row whose FNAME is blank after trimming has no field to read and is skipped.
        if (field.isEmpty() || names.contains(name))
            continue;
        names.insert(name);
        // Custom columns get the default width 75 and no number format, so their values show as
        // stored.
        columns.append({name, query.value(1).toString(), field, 75, {}});
    }
    return columns;
}

const QStringList& FilmListKeyFields() {
    // The model appends these four after the list's own columns as hidden "Key_" columns of width
    // 0.
    static const QStringList fields{QStringLiteral("ID"), QStringLiteral("COVERID"),
                                    QStringLiteral("RATINGPICID"), QStringLiteral("COLLID")};
    return fields;
}
