#include "model/MovieSave.h"

#include "app/Settings.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Decimal.h"
#include "db/Pinyin.h"
#include "db/Query.h"
#include "db/QueryHelpers.h"
#include "db/Transaction.h"
#include "model/Movies.h"
#include "model/PersonStore.h"
#include "platform/PathUtils.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>

#include <cstdlib>
#include <optional>
#include <utility>

namespace {

using TColumnValue = std::pair<QString, QVariant>;
using TColumnValues = QList<TColumnValue>;

// Texts that have no limit of their own beyond what their column holds.
constexpr int Whole = -1;

// The tables whose text columns Save writes; their widths are read from the
// catalogue itself, so an older catalogue with narrower columns is served too.
const char* const WrittenTables[] = {
    "FILM",       "COLLECTION", "COLLECTION_FILES", "COLLECTION_AUDIO", "COLLECTION_BURNS",
    "FILM_POSTER"};

// One user-defined category: where its mark goes and how it hangs in its tree.
struct TCategory {
    int id = 0;
    bool copyLevel = false; // the column is in COLLECTION, else in FILM
    QString column;         // "ID_0001", checked
    int parentId = 0;
    int layer = 0;
};

// What one call of Save works with: its transaction, the film's place in the
// catalogue and what was read from the catalogue before writing.
struct TSaveState {
    explicit TSaveState(TTransaction& t)
        : transaction(t)
        , query(t) {}

    TTransaction& transaction;
    TQuery query;
    bool replacing = false;
    int filmId = 0;
    int sortNo = 0;
    int coverId = 0;
    QString storedImdbId; // of the replaced film, before the save
    int copyId = 0;
    bool copyStored = false;
    QHash<QString, int> widths; // "TABLE.COLUMN" -> bytes
    QHash<int, TCategory> categories;
};

// ---- texts ------------------------------------------------------------------

// The first maxUnits UTF-16 units, one less when the cut would split a
// surrogate pair.
QString CutToChars(const QString& text, int maxUnits) {
    if (maxUnits < 0 || text.size() <= maxUnits)
        return text;
    qsizetype end = maxUnits;
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

// The longest start of the text whose UTF-8 form has at most maxBytes bytes,
// ending at a character boundary.
QString CutToBytes(const QString& text, int maxBytes) {
    qsizetype bytes = 0;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const char16_t unit = text.at(pos).unicode();
        const bool pair = QChar::isHighSurrogate(unit) && pos + 1 < text.size() &&
                          text.at(pos + 1).isLowSurrogate();
        const int length = pair ? 4 : unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        if (bytes + length > maxBytes)
            break;
        bytes += length;
        pos += pair ? 2 : 1;
    }
    return text.left(pos);
}

// The text as it is written to table.column: at most maxChars characters (the
// length the program works with) and at most the bytes the column holds, since
// the catalogue keeps UTF-8 and a Chinese character takes three.
QString Fit(const TSaveState& s, const QString& table, const QString& column, const QString& text,
            int maxChars = Whole) {
    const QString cut = CutToChars(text, maxChars);
    const int width = s.widths.value(table + u'.' + column, -1);
    return width < 0 ? cut : CutToBytes(cut, width);
}

// A long path shown in a message: its start and its end, which tell which
// file it is.
QString Abridged(const QString& path) {
    return path.size() <= 100 ? path : path.left(60) + u'…' + path.right(30);
}

// A path or file name as it is written to table.column. Cutting one would make
// it name another file, so one that does not fit refuses the save: the error
// rolls the whole save back.
QString FitPath(const TSaveState& s, const QString& table, const QString& column,
                const QString& what, const QString& path) {
    const int width = s.widths.value(table + u'.' + column, -1);
    if (width >= 0 && path.toUtf8().size() > width)
        throw TDbError(TDbError::Kind::Truncation,
                       QStringLiteral("%1太长（超过 %2 字节，一个汉字占 3 字节）：%3，影片未保存。")
                           .arg(what)
                           .arg(width)
                           .arg(QDir::toNativeSeparators(Abridged(path))));
    return path;
}

QHash<QString, int> ReadTextWidths(TQuery& query) {
    QStringList tables;
    for (const char* table : WrittenTables)
        tables << u'\'' + QLatin1String(table) + u'\'';
    query.open(QStringLiteral("select trim(rf.RDB$RELATION_NAME), trim(rf.RDB$FIELD_NAME), "
                              "f.RDB$FIELD_LENGTH from RDB$RELATION_FIELDS rf "
                              "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                              "where f.RDB$FIELD_TYPE in (14, 37) and rf.RDB$RELATION_NAME in (%1)")
                   .arg(tables.join(u", ")));
    QHash<QString, int> widths;
    while (query.next())
        widths.insert(query.value(0).toString() + u'.' + query.value(1).toString(),
                      query.value(2).toInt());
    return widths;
}

// ---- numbers ----------------------------------------------------------------

// A rating text as an exact number; nothing when it is no number or does not
// fit the rating columns (one decimal, below 100).
std::optional<TDecimal> ParseRating(const QString& text) {
    const auto value = TDecimal::fromString(text);
    if (!value)
        return std::nullopt;
    const auto tenths = value->unitsAtScale(1);
    if (!tenths || std::llabs(*tenths) > 999)
        return std::nullopt;
    return value;
}

// The rating as stored: rounded to one decimal, halves away from zero; 0 for
// a text that is no number.
TDecimal StoredRating(const QString& text) {
    const auto value = ParseRating(text);
    return TDecimal(value ? *value->unitsAtScale(1) : 0, 1);
}

// The rating picture: the IMDb rating rounded to a whole number when it is
// above 0, else the Douban rating likewise, else 0.
int RatingPicture(const TFilmInfo& info) {
    for (const QString& text : {info.IMDBRating, info.DoubanRating}) {
        const auto value = ParseRating(text);
        if (value && value->units() > 0)
            return static_cast<int>(*value->unitsAtScale(0));
    }
    return 0;
}

int Votes(const QString& text) {
    bool ok = false;
    const int votes = text.trimmed().toInt(&ok);
    return ok ? votes : 0;
}

QVariant DateOrNull(const QDate& date) {
    return date.isValid() ? QVariant(date) : QVariant();
}

// ---- statements -------------------------------------------------------------

QVariantHash ToParams(const TColumnValues& values) {
    QVariantHash params;
    for (const auto& [column, value] : values)
        params.insert(column, value);
    return params;
}

QString InsertSql(const QString& table, const TColumnValues& values) {
    QStringList columns, markers;
    for (const auto& entry : values) {
        columns << entry.first;
        markers << u':' + entry.first;
    }
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(table, columns.join(u", "), markers.join(u", "));
}

void Insert(TQuery& query, const QString& table, const TColumnValues& values) {
    query.exec(InsertSql(table, values), ToParams(values));
}

// Rows of one table with the same columns: one statement, run once per row.
void InsertRows(TQuery& query, const QString& table, const QList<TColumnValues>& rows) {
    if (rows.isEmpty())
        return;
    query.prepare(InsertSql(table, rows.first()));
    for (const TColumnValues& row : rows) {
        for (const auto& [column, value] : row)
            query.bind(column, value);
        query.exec();
    }
}

// Rewrites the row of the given ID (values[0] is the ID): the columns listed
// get their values, the columns in cleared become NULL, all others keep theirs.
quint64 Update(TQuery& query, const QString& table, const TColumnValues& values,
               const QStringList& cleared) {
    QStringList assignments;
    for (qsizetype i = 1; i < values.size(); ++i)
        assignments << values[i].first + QStringLiteral(" = :") + values[i].first;
    for (const QString& column : cleared)
        assignments << column + QStringLiteral(" = null");
    return query.exec(QStringLiteral("update %1 set %2 where ID = :%3")
                          .arg(table, assignments.join(u", "), values[0].first),
                      ToParams(values));
}

QVariant ValueOf(const TColumnValues& values, const char* column) {
    for (const auto& [name, value] : values)
        if (name == QLatin1String(column))
            return value;
    return QVariant();
}

QVariant Scalar(TQuery& query, const QString& sql, const QVariantHash& params = {}) {
    query.open(sql, params);
    const QVariant value = query.next() ? query.value(0) : QVariant();
    query.close();
    return value;
}

int MaxId(TQuery& query, const char* table) {
    return Scalar(query, QStringLiteral("select max(ID) from %1").arg(QLatin1String(table)))
        .toInt();
}

// ---- my categories ----------------------------------------------------------

// Every category with its column. The column names go into statements, so a
// name that is not of the program's own form ("ID_" and four digits) refuses
// the save before anything is written.
QHash<int, TCategory> ReadCategories(TQuery& query) {
    static const QRegularExpression generated(QStringLiteral("^ID_[0-9]{4}$"));
    query.open(QStringLiteral(
        "select ID, CLASSIFICATION, FID, PARENTID, LAYER from DICT_MYCUSTOM order by ID"));
    QHash<int, TCategory> categories;
    while (query.next()) {
        TCategory category;
        category.id = query.value(0).toInt();
        category.copyLevel = query.value(1).toInt() != 0;
        category.column = query.value(2).toString().trimmed().toUpper();
        category.parentId = query.value(3).toInt();
        category.layer = query.value(4).toInt();
        if (!generated.match(category.column).hasMatch())
            throw TDbError(TDbError::Kind::Engine,
                           QStringLiteral("我的分类 %1 的列名已损坏：%2，影片未保存。")
                               .arg(category.id)
                               .arg(category.column));
        categories.insert(category.id, category);
    }
    return categories;
}

QStringList CategoryColumns(const TSaveState& s, bool copyLevel) {
    QStringList columns;
    for (const TCategory& category : s.categories)
        if (category.copyLevel == copyLevel)
            columns << category.column;
    columns.sort();
    return columns;
}

void MarkCategory(TSaveState& s, const TCategory& category, int value) {
    const QString table =
        category.copyLevel ? QStringLiteral("COLLECTION") : QStringLiteral("FILM");
    s.query.exec(
        QStringLiteral("update %1 set %2 = :VALUE where ID = :ID").arg(table, category.column),
        {{QStringLiteral("VALUE"), value},
         {QStringLiteral("ID"), category.copyLevel ? s.copyId : s.filmId}});
}

// Each category from the item's own up to its root gets its own ID as a
// membership mark; the leaf category then holds the chosen item. An item that
// no longer exists marks nothing.
void WriteMyCategory(TSaveState& s, const TMyCustom& entry) {
    const QVariant owner =
        Scalar(s.query, QStringLiteral("select ITEM from DICT_MYCUSTOM_ITEM where ID = :ID"),
               {{QStringLiteral("ID"), entry.ID_Item}});
    if (!owner.isValid())
        return;
    QSet<int> visited; // a damaged tree must not loop
    for (int id = owner.toInt(); s.categories.contains(id) && !visited.contains(id);) {
        visited.insert(id);
        const TCategory& category = s.categories[id];
        MarkCategory(s, category, category.id);
        if (category.layer == 1)
            break;
        id = category.parentId;
    }
    if (s.categories.contains(entry.ID_Class))
        MarkCategory(s, s.categories[entry.ID_Class], entry.ID_Item);
}

// ---- the film ---------------------------------------------------------------

// The cover as it is stored: the record's JPEG as it is, any other picture
// made a JPEG; nothing to store when the record has no picture. Bytes that are
// no picture at all refuse the save.
std::optional<QByteArray> CoverToStore(const TMovies& movie) {
    if (!movie.Film_info().HavCover || movie.Film_CoverPhoto().isEmpty())
        return std::nullopt;
    QByteArray bytes = movie.Film_CoverPhoto();
    QBuffer input(&bytes);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input);
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull())
        throw TDbError(TDbError::Kind::Usage,
                       QStringLiteral("封面图片无法识别（不是有效的图片），影片未保存。"));
    if (format == "jpeg" || format == "jpg")
        return bytes;
    QByteArray jpeg;
    QBuffer output(&jpeg);
    output.open(QIODevice::WriteOnly);
    image.save(&output, "JPEG", 70);
    return jpeg;
}

TDbError FilmNotFound(int filmId) {
    return TDbError(TDbError::Kind::NotFound,
                    QStringLiteral("要替换的影片（ID %1）不在影片库中，影片未保存。").arg(filmId));
}

void ReadPlace(TSaveState& s, int saveMode, int currentFilmId) {
    if (saveMode == SaveReplaceFilm) {
        s.replacing = true;
        s.filmId = currentFilmId;
        s.query.open(QStringLiteral("select COVERID, SORTNO, IMDBID from FILM where ID = :ID"),
                     {{QStringLiteral("ID"), currentFilmId}});
        if (!s.query.next())
            throw FilmNotFound(currentFilmId);
        s.coverId = s.query.value(0).toInt();
        s.sortNo = s.query.value(1).toInt();
        s.storedImdbId = s.query.value(2).toString();
        s.query.close();
        return;
    }
    s.filmId = MaxId(s.query, "FILM") + 1;
    const QVariant maxSortNo = Scalar(s.query, QStringLiteral("select max(SORTNO) from FILM"));
    s.sortNo = maxSortNo.isValid() ? maxSortNo.toInt() + 1 : 1;
}

void WriteCover(TSaveState& s, const std::optional<QByteArray>& cover,
                const TSaveOptions& options) {
    if (!cover && s.replacing && options.removeStoredCover && s.coverId > 0) {
        s.query.exec(QStringLiteral("delete from FILM_COVER where ID = :ID"),
                     {{QStringLiteral("ID"), s.coverId}});
        s.coverId = 0;
        return;
    }
    if (!cover || (s.replacing && options.donotUpdateCover))
        return;
    if (s.replacing && s.coverId > 0)
        s.query.exec(QStringLiteral("delete from FILM_COVER where ID = :ID"),
                     {{QStringLiteral("ID"), s.coverId}});
    s.coverId = MaxId(s.query, "FILM_COVER") + 1;
    s.query.exec(QStringLiteral("insert into FILM_COVER (ID, COVER) values (:ID, :COVER)"),
                 {{QStringLiteral("ID"), s.coverId}, {QStringLiteral("COVER"), *cover}});
}

TColumnValues FilmValues(const TSaveState& s, const TFilmInfo& f) {
    const QString film = QStringLiteral("FILM");
    auto text = [&](const char* column, const QString& value, int maxChars) {
        const QString name = QLatin1String(column);
        return TColumnValue(name, Fit(s, film, name, value, maxChars));
    };
    auto value = [](const char* column, const QVariant& v) {
        return TColumnValue(QLatin1String(column), v);
    };
    return {value("ID", s.filmId),
            text("TITLE", f.Title, 256),
            text("FILMYEAR", f.FilmYear, 4),
            text("TITLE_CN", f.Title_cn, 256),
            text("TITLE_EN", f.Title_en, 256),
            text("PLOTOUTLINE", f.PlotOutLine, 512),
            text("COMPANY", f.company, 256),
            text("WEBSITE", f.WebSite, 256),
            text("DOUBANID", f.DouBanID, 16),
            text("IMDBID", f.IMDBID, 16),
            value("IMDBRATING", QVariant::fromValue(StoredRating(f.IMDBRating))),
            value("RATINGPICID", RatingPicture(f)),
            value("IMDBVOTES", Votes(f.IMDBVotes)),
            value("DOUBANRATING", QVariant::fromValue(StoredRating(f.DoubanRating))),
            value("DOUBANVOTES", Votes(f.DoubanVotes)),
            value("BOXOFFICE", QVariant::fromValue(f.BoxOffice)),
            text("BOXOFFICEURL", f.BoxOfficeURL, 512),
            text("RELEASEDATE", f.ReleaseDate, 16),
            text("RELEASECOUNTRY", f.ReleaseCountry, 64),
            text("COUNTRY", f.Country, 128),
            text("LANGUAGE", f.Language, 512),
            text("DIS_GENRE", f.Genre, 128),
            text("FILMRUNTIME", f.Runtime, 512),
            text("ASPECTRATIO", f.AspectRatio, 32),
            text("MPAA_ID", f.MPAA_ID, 16),
            text("HONGKONG_ID", f.HK_ID, 16),
            text("DIS_DIRECTOR", f.DIS_DIRECTOR, 1024),
            text("DIS_PERSONATOR", f.DIS_PERSONATOR, 1024),
            text("COLOR", f.color, 128),
            text("SOUND", f.Sound, 128),
            value("COVERID", s.coverId),
            value("PLOT", f.plot),
            value("SORTNO", s.sortNo),
            text("PYM", PinyinInitials(f.Title + f.Title_cn), 256),
            text("PYM_TITLE", PinyinInitials(f.Title), 256),
            text("PYM_TITLE_CN", PinyinInitials(f.Title_cn), 256)};
}

// A replaced film's row is rewritten in place, so the columns this save does
// not own keep their values; the duplicate count and every film-level
// category mark start empty as they do for a new row.
void WriteFilmRow(TSaveState& s, const TColumnValues& values) {
    if (!s.replacing) {
        Insert(s.query, QStringLiteral("FILM"), values);
        return;
    }
    const QStringList cleared =
        QStringList{QStringLiteral("REPETITION")} + CategoryColumns(s, false);
    if (Update(s.query, QStringLiteral("FILM"), values, cleared) == 0)
        throw FilmNotFound(s.filmId);
}

int CountFilmsWithImdbId(TSaveState& s, const QString& imdbId) {
    return Scalar(s.query, QStringLiteral("select count(*) from FILM where IMDBID = :IMDBID"),
                  {{QStringLiteral("IMDBID"), imdbId}})
        .toInt();
}

void SetRepetition(TSaveState& s, const QString& imdbId, int count) {
    s.query.exec(QStringLiteral("update FILM set REPETITION = :COUNT where IMDBID = :IMDBID"),
                 {{QStringLiteral("COUNT"), count}, {QStringLiteral("IMDBID"), imdbId}});
}

// The awards data notes whether a film of the number is in the catalogue. The
// cast keeps a number longer than the awards column from being refused: it
// simply matches no row.
void SetAwardsMark(TSaveState& s, const QString& imdbId, bool inCatalogue) {
    s.query.exec(
        QStringLiteral("update AWARDSFILM set FLAG_COLL = :FLAG "
                       "where IMDBID = cast(:IMDBID as varchar(16))"),
        {{QStringLiteral("FLAG"), inCatalogue ? 1 : 0}, {QStringLiteral("IMDBID"), imdbId}});
}

// A replaced film that changed its IMDb number leaves the films of its old
// number: they get their new count, and the awards data forgets the number
// when no film has it any more.
void RecountFormerImdbId(TSaveState& s, const QString& newImdbId) {
    if (!s.replacing || s.storedImdbId.isEmpty() || s.storedImdbId == newImdbId)
        return;
    const int remaining = CountFilmsWithImdbId(s, s.storedImdbId);
    if (remaining > 0)
        SetRepetition(s, s.storedImdbId, remaining);
    SetAwardsMark(s, s.storedImdbId, remaining > 0);
}

void DeleteOwnRows(TSaveState& s, const char* table, const char* owner, int ownerId) {
    if (s.replacing)
        s.query.exec(QStringLiteral("delete from %1 where %2 = :ID")
                         .arg(QLatin1String(table), QLatin1String(owner)),
                     {{QStringLiteral("ID"), ownerId}});
}

// Replaces the rows of a child table: new IDs after the table's largest, SUBID
// the position in the list, the other columns given by rowOf.
template <typename List, typename RowOf>
void WriteChildRows(TSaveState& s, const char* table, const char* owner, int ownerId,
                    const List& list, RowOf rowOf) {
    DeleteOwnRows(s, table, owner, ownerId);
    const int base = MaxId(s.query, table);
    QList<TColumnValues> rows;
    for (qsizetype i = 0; i < list.size(); ++i) {
        TColumnValues values{{QStringLiteral("ID"), base + int(i) + 1},
                             {QLatin1String(owner), ownerId},
                             {QStringLiteral("SUBID"), int(i) + 1}};
        values += rowOf(list[i]);
        rows << values;
    }
    InsertRows(s.query, QLatin1String(table), rows);
}

int GenreId(TSaveState& s, const TGenre& genre) {
    const auto row =
        ReadSingleRow(s.transaction, QStringLiteral("select ID from DICT_GENRE where NAME = :NAME"),
                      {{QStringLiteral("NAME"), genre.Genre_cn}});
    return row ? row->at(0).toInt() : 0;
}

void WriteFilmChildren(TSaveState& s, const TMovies& movie) {
    const char* film = "FILMID";
    TPersonStore persons(s.transaction);
    auto person = [&persons](const TPerson& p) {
        return TColumnValues{{QStringLiteral("PERSONID"), persons.idOf(p)}};
    };
    WriteChildRows(s, "FILM_DIRECTOR", film, s.filmId, movie.Film_Directors(), person);
    WriteChildRows(s, "FILM_GENRE", film, s.filmId, movie.Film_Genres(), [&](const TGenre& g) {
        return TColumnValues{{QStringLiteral("GENREID"), GenreId(s, g)}};
    });
    WriteChildRows(s, "FILM_COUNTRY", film, s.filmId, movie.Film_Countrys(), [](const TCountry& c) {
        return TColumnValues{{QStringLiteral("COUNTRYID"), c.ID}};
    });
    WriteChildRows(s, "FILM_PERSONATOR", film, s.filmId, movie.Film_Actors(), person);
}

// ---- the copy ---------------------------------------------------------------

QString DisplayAudio(const TAudioList& audio) {
    QStringList parts;
    for (const TAudio& track : audio) {
        QString part = track.Format;
        if (!track.Language.isEmpty())
            part += u'(' + track.Language + u')';
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(u' ');
}

QString DisplayBurns(const TBurnList& burns) {
    QStringList parts;
    for (const TBurn& disc : burns) {
        QString part = disc.Name;
        part = part.isEmpty() ? disc.Locate : part + QStringLiteral(" - ") + disc.Locate;
        part = part.isEmpty() ? disc.note : part + QStringLiteral(" - ") + disc.note;
        if (!part.isEmpty())
            parts << u'[' + part + u']';
    }
    return parts.join(u' ');
}

void ReadCopyPlace(TSaveState& s) {
    if (s.replacing) {
        const QVariant stored = Scalar(s.query,
                                       QStringLiteral("select first 1 ID from COLLECTION "
                                                      "where FILMID = :ID order by ID"),
                                       {{QStringLiteral("ID"), s.filmId}});
        s.copyStored = stored.isValid();
        if (s.copyStored) {
            s.copyId = stored.toInt();
            return;
        }
    }
    s.copyId = MaxId(s.query, "COLLECTION") + 1;
}

TColumnValues CopyValues(const TSaveState& s, const TMovies& movie) {
    const TCollInfo& c = movie.Coll_Info();
    const QString copy = QStringLiteral("COLLECTION");
    auto text = [&](const char* column, const QString& value) {
        const QString name = QLatin1String(column);
        return TColumnValue(name, Fit(s, copy, name, value));
    };
    auto path = [&](const char* column, const QString& what, const QString& value) {
        const QString name = QLatin1String(column);
        return TColumnValue(name, FitPath(s, copy, name, what, value));
    };
    auto value = [](const char* column, const QVariant& v) {
        return TColumnValue(QLatin1String(column), v);
    };
    return {value("ID", s.copyId),
            value("FILMID", s.filmId),
            value("COLLDATE", DateOrNull(c.CollDate)),
            text("NUMBER", c.Number),
            text("DIS_SUBTITLES", c.SubTitles),
            value("GROUPID", c.GroupID),
            value("MEDIAID", c.MediaID),
            value("FILMVERSIONID", c.FilmVerID),
            value("CAPACITY", c.Capacity),
            path("MEDIAINFOFILENAME", QStringLiteral("媒体信息文件路径"), c.MediaFileName),
            text("FORMAT", c.FileFormat),
            text("DPI", c.DPI),
            text("OVERALLBITRATE", c.OverallBitRate),
            text("OVERALLBITRATE_MAX", c.OverallBitRate_Max),
            text("VIDEOCODE", c.VideoCode),
            text("ASPECTRATIO", c.AspectRatio),
            text("FRAMERATE", c.FrameRate),
            text("SCANTYPE", c.ScanType),
            value("THREEDID", c.ThreeDID),
            value("SAVEMODE", c.SAVEMODE),
            value("CD_TYPEID", c.CD_TYPEID),
            value("CD_COUNT", c.CD_COUNT),
            text("CD_LOCATION", c.CD_LOCATION),
            value("CD_DATE", DateOrNull(c.CD_DATE)),
            value("CD_PRICE", QVariant::fromValue(c.CD_Price)),
            value("HD_HDID", c.HD_HDID),
            value("BURN_TYPEID", c.BURN_TYPEID),
            value("BURN_COUNT", c.BURN_COUNT),
            value("NOTES", c.NOTES),
            value("NFO", c.nfo),
            value("FLAG_WATCH", c.GDID),
            path("SAVEDIR", QStringLiteral("保存路径"), c.SavePath),
            path("FOLDERNAME", QStringLiteral("文件夹名"), LastPathComponent(c.SavePath)),
            text("DIS_AUDIO", DisplayAudio(movie.Coll_Audio())),
            text("DIS_BURNS", DisplayBurns(movie.Coll_BurnDisk()))};
}

// A stored copy is rewritten in place (the columns other parts maintain keep
// their values, the copy-level category marks start empty); a film that had no
// copy row gets one.
void WriteCopyRow(TSaveState& s, const TMovies& movie) {
    const TColumnValues values = CopyValues(s, movie);
    if (s.copyStored)
        Update(s.query, QStringLiteral("COLLECTION"), values, CategoryColumns(s, true));
    else
        Insert(s.query, QStringLiteral("COLLECTION"), values);
}

// Posters are listed by file name, each name once, numbered in list order.
void WritePosters(TSaveState& s, const QStringList& posterFiles) {
    DeleteOwnRows(s, "FILM_POSTER", "FILMID", s.filmId);
    int nextId = MaxId(s.query, "FILM_POSTER") + 1;
    int sortNo = 0;
    for (const QString& entry : posterFiles) {
        const QString name =
            FitPath(s, QStringLiteral("FILM_POSTER"), QStringLiteral("POSTERFILENAME"),
                    QStringLiteral("海报文件名"), LastPathComponent(entry));
        if (name.isEmpty())
            continue;
        const int listed =
            Scalar(s.query,
                   QStringLiteral("select count(*) from FILM_POSTER where "
                                  "FILMID = :FILMID and POSTERFILENAME = :NAME"),
                   {{QStringLiteral("FILMID"), s.filmId}, {QStringLiteral("NAME"), name}})
                .toInt();
        if (listed > 0)
            continue;
        Insert(s.query, QStringLiteral("FILM_POSTER"),
               {{QStringLiteral("ID"), nextId++},
                {QStringLiteral("FILMID"), s.filmId},
                {QStringLiteral("SORTNO"), ++sortNo},
                {QStringLiteral("POSTERFILENAME"), name}});
    }
}

void WriteCopyChildren(TSaveState& s, const TMovies& movie) {
    const char* copy = "COLLID";
    auto text = [&](const char* table, const char* column, const QString& value) {
        return TColumnValue(QLatin1String(column),
                            Fit(s, QLatin1String(table), QLatin1String(column), value));
    };
    auto path = [&](const char* table, const char* column, const QString& what,
                    const QString& value) {
        return TColumnValue(QLatin1String(column),
                            FitPath(s, QLatin1String(table), QLatin1String(column), what, value));
    };
    WriteChildRows(s, "COLLECTION_SUBTITLES", copy, s.copyId, movie.Coll_SubTitles(),
                   [](const TSubTitle& sub) {
                       return TColumnValues{{QStringLiteral("SUBTITLESID"), sub.ID}};
                   });
    WriteChildRows(s, "COLLECTION_AUDIO", copy, s.copyId, movie.Coll_Audio(), [&](const TAudio& a) {
        const char* t = "COLLECTION_AUDIO";
        return TColumnValues{text(t, "LANGUAGE", a.Language), text(t, "FORMAT", a.Format),
                             text(t, "CHANNEL", a.Channel), text(t, "BITRATE", a.BitRate)};
    });
    WritePosters(s, movie.PosterFiles());
    WriteChildRows(s, "COLLECTION_FILES", copy, s.copyId, movie.Coll_MediaFiles(),
                   [&](const TMediaFile& f) {
                       const char* t = "COLLECTION_FILES";
                       return TColumnValues{
                           path(t, "FILENAME", QStringLiteral("媒体文件名"), f.FileName),
                           path(t, "FULLFILENAME", QStringLiteral("媒体文件路径"), f.FullFileName),
                           text(t, "DISPLAYSIZE", f.DisplaySize),
                           {QStringLiteral("FILESIZE"), f.FileSize}};
                   });
    WriteChildRows(s, "COLLECTION_BURNS", copy, s.copyId, movie.Coll_BurnDisk(),
                   [&](const TBurn& b) {
                       const char* t = "COLLECTION_BURNS";
                       return TColumnValues{text(t, "NAME", b.Name), text(t, "LOCATION", b.Locate),
                                            text(t, "NOTE", b.note)};
                   });
}

void OfferFingerprint(const TSaveOptions& options, int filmId, const TMovies& movie) {
    if (!options.offerFingerprint || movie.Coll_MediaFiles().isEmpty())
        return;
    try {
        options.offerFingerprint(filmId, movie.Coll_MediaFiles().first().FullFileName, movie);
    } catch (const std::exception& e) {
        qWarning() << "fingerprint offer failed:" << e.what();
    } catch (...) {
        qWarning() << "fingerprint offer failed";
    }
}

} // namespace

TSaveOptions ReadSaveOptions(const QString& settingsPath) {
    TSaveOptions options;
    options.donotUpdateCover = ReadDownloadSettings(settingsPath).donotUpdateCover;
    return options;
}

int Save(TDatabase& db, const TMovies& movie, int saveMode, int currentFilmId,
         const TSaveOptions& options) {
    if (saveMode != SaveNewFilm && saveMode != SaveReplaceFilm)
        throw TDbError(TDbError::Kind::Usage, QStringLiteral("未知的保存方式：%1").arg(saveMode));
    const std::optional<QByteArray> cover = CoverToStore(movie);
    const TFilmInfo& info = movie.Film_info();

    TTransaction transaction(db);
    TSaveState s(transaction);
    s.widths = ReadTextWidths(s.query);
    s.categories = ReadCategories(s.query);
    ReadPlace(s, saveMode, currentFilmId);
    WriteCover(s, cover, options);

    const TColumnValues filmValues = FilmValues(s, info);
    const QString imdbId = ValueOf(filmValues, "IMDBID").toString(); // as stored
    const int duplicates =
        imdbId.isEmpty()
            ? 0
            : Scalar(
                  s.query,
                  QStringLiteral("select count(*) from FILM where IMDBID = :IMDBID and ID <> :ID"),
                  {{QStringLiteral("IMDBID"), imdbId}, {QStringLiteral("ID"), s.filmId}})
                  .toInt();
    WriteFilmRow(s, filmValues);
    if (!imdbId.isEmpty())
        SetRepetition(s, imdbId, duplicates + 1);
    RecountFormerImdbId(s, imdbId);

    WriteFilmChildren(s, movie);
    ReadCopyPlace(s);
    WriteCopyRow(s, movie);
    WriteCopyChildren(s, movie);
    if (!imdbId.isEmpty())
        SetAwardsMark(s, imdbId, true);
    for (const TMyCustom& entry : movie.MyCustom())
        WriteMyCategory(s, entry);

    s.query.close();
    transaction.commit();
    OfferFingerprint(options, s.filmId, movie);
    return s.filmId;
}
