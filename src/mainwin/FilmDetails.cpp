/*
 * Reads what the detail panes show about one film and turns raw column values into display text.
 * Each public loader opens its own read-only transaction. Loaders that read a copy first take the
 * film's copy with the lowest ID in COLLECTION. Small helpers turn NULL or unparsable values into
 * empty text or zero. TitleBarLabels and LoadDetailHeader build labels and the title from a
 * TCopyStorage that LoadCopyStorage has read.
 */
#include "mainwin/FilmDetails.h"

#include "db/Query.h"
#include "db/Transaction.h"

#include <QLocale>
#include <cmath>

// Every loader binds the film ID (and the IMDb number of the awards) as a
// parameter. The rating joins compare FILM's text columns with the dictionary
// IDs cast to text: an empty MPAA_ID would otherwise stop the whole query with a
// conversion error.

namespace {

const QString FilmIdParam = QStringLiteral("FILMID");

QString Text(const TQuery& query, const QString& column) {
    return query.value(column).toString();
}

// An integer column as text; empty when NULL.
QString CountText(const TQuery& query, const QString& column) {
    const QVariant value = query.value(column);
    return value.isValid() ? QString::number(value.toLongLong()) : QString();
}

QString DateText(const TQuery& query, const QString& column) {
    const QDate date = query.value(column).toDate();
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// The currency form of the Chinese locale ("¥1,234.50"); empty when NULL.
QString CurrencyText(const QVariant& value) {
    if (!value.isValid())
        return {};
    // An empty symbol argument makes QLocale use the locale's own currency symbol; the 2 fixes two
    // decimals.
    return QLocale(QLocale::Chinese, QLocale::China)
        .toCurrencyString(value.toDouble(), QString(), 2);
}

// A rating ("0.0", NULL as 0) followed by its votes in brackets.
QString RatingText(const QVariant& rating, const QString& votes) {
    // A NULL rating reads as 0.0. For example, 7.46 with votes "1200" gives "7.5 (1200)".
    const double value = rating.isValid() ? rating.toDouble() : 0.0;
    return QString::number(value, 'f', 1) + QStringLiteral(" (") + votes + u')';
}

QString IntegerOrZero(const QVariant& value) {
    bool ok = false;
    // Whitespace is trimmed before parsing, so " 42 " gives "42". Text that is not an integer,
    // such as "" or "12a", gives "0".
    const qlonglong number = value.toString().trimmed().toLongLong(&ok);
    return QString::number(ok ? number : 0);
}

// The folder part of a stored path, whichever separator it was written with.
QString FolderOf(const QString& path) {
    // The later of the two separators decides, so D:\films/a.mkv gives D:\films. A bare file name
    // has no folder and gives empty text.
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return cut < 0 ? QString() : path.left(cut);
}

std::optional<int> FirstCopyId(TTransaction& transaction, int filmId) {
    TQuery query(transaction);
    // "first 1" with "order by ID" picks the copy with the lowest ID. std::nullopt is returned
    // when the film has no copy.
    query.open(QStringLiteral("select first 1 ID from COLLECTION where FILMID = :FILMID"
                              " order by ID"),
               {{FilmIdParam, filmId}});
    if (!query.next())
        return std::nullopt;
    return query.value(0).toInt();
}

QList<TBurnedDisc> LoadBurnedDiscs(TTransaction& transaction, int collectionId) {
    TQuery query(transaction);
    // Burned discs are ordered by name, with ID breaking ties.
    query.open(QStringLiteral("select NAME, LOCATION, NOTE from COLLECTION_BURNS"
                              " where COLLID = :COLLID order by NAME, ID"),
               {{QStringLiteral("COLLID"), collectionId}});
    QList<TBurnedDisc> burns;
    while (query.next())
        burns.append({Text(query, QStringLiteral("NAME")), Text(query, QStringLiteral("LOCATION")),
                      Text(query, QStringLiteral("NOTE"))});
    return burns;
}

TCopyStorage ReadCopyStorage(const TQuery& query) {
    TCopyStorage storage;
    storage.collectionId = query.value(QStringLiteral("ID")).toInt();
    storage.capacity = query.value(QStringLiteral("CAPACITY")).toDouble();
    storage.number = Text(query, QStringLiteral("NUMBER"));
    const QVariant saveMode = query.value(QStringLiteral("SAVEMODE"));
    // A NULL SAVEMODE counts as 1, which StoragePanelCaption shows as hard-disk storage.
    storage.saveMode = saveMode.isValid() ? saveMode.toInt() : 1;
    storage.subtitles = Text(query, QStringLiteral("DIS_SUBTITLES"));
    storage.cdCount = CountText(query, QStringLiteral("CD_COUNT"));
    storage.cdLocation = Text(query, QStringLiteral("CD_LOCATION"));
    storage.cdDate = DateText(query, QStringLiteral("CD_DATE"));
    storage.cdPrice = CurrencyText(query.value(QStringLiteral("CD_PRICE")));
    storage.burnCount = CountText(query, QStringLiteral("BURN_COUNT"));
    storage.saveDir = Text(query, QStringLiteral("SAVEDIR"));
    storage.mediaName = Text(query, QStringLiteral("MEDIANAME"));
    storage.burnDiskName = Text(query, QStringLiteral("BURNDISKNAME"));
    storage.hardDiskName = Text(query, QStringLiteral("HDNAME"));
    storage.cdName = Text(query, QStringLiteral("CDNAME"));
    storage.filmVersion = Text(query, QStringLiteral("FILMVER"));
    storage.groupName = Text(query, QStringLiteral("GROUPNAME"));
    return storage;
}

QString LabelText(const QString& label, const QString& value) {
    // When the value is empty, the label is dropped too, not just the value.
    return value.isEmpty() ? QString() : label + value;
}

QList<TFilmPerson> LoadPeople(TDatabase& database, int filmId, const QString& linkTable,
                              TPersonPhotos photos) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    // The link table's name is placed into the statement text, not bound. The only callers are the
    // two loaders below, which pass FILM_DIRECTOR or FILM_PERSONATOR. People come in the link
    // table's SUBID order, then ID order.
    query.open(QStringLiteral("select b.ID, b.NAME, b.ENGLISHNAME, b.PHOTO, b.IMDBID"
                              " from %1 a join DICT_PERSON b on a.PERSONID = b.ID"
                              " where a.FILMID = :FILMID order by a.SUBID, a.ID")
                   .arg(linkTable),
               {{FilmIdParam, filmId}});
    QList<TFilmPerson> people;
    while (query.next())
        people.append(
            {query.value(QStringLiteral("ID")).toInt(), Text(query, QStringLiteral("NAME")),
             Text(query, QStringLiteral("ENGLISHNAME")), Text(query, QStringLiteral("IMDBID")),
             photos == TPersonPhotos::Read ? query.bytes(QStringLiteral("PHOTO")) : QByteArray()});
    return people;
}

// One text column of the film's first copy.
QString CopyText(TDatabase& database, int filmId, const QString& column) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    // The column name is placed into the statement text. The only callers here pass NFO or NOTES.
    query.open(QStringLiteral("select first 1 %1 from COLLECTION where FILMID = :FILMID"
                              " order by ID")
                   .arg(column),
               {{FilmIdParam, filmId}});
    return query.next() ? query.value(0).toString() : QString();
}

TAwardRowKind AwardRowKind(const QString& category) {
    // 提名 is tested before #, so a category that contains both counts as nominated. Any other
    // category counts as won.
    if (category.contains(QStringLiteral("提名")))
        return TAwardRowKind::Nominated;
    if (category.contains(u'#'))
        return TAwardRowKind::Marked;
    return TAwardRowKind::Won;
}

QString FilmImdbId(TTransaction& transaction, int filmId) {
    TQuery query(transaction);
    query.open(QStringLiteral("select IMDBID from FILM where ID = :FILMID"),
               {{FilmIdParam, filmId}});
    // The number is trimmed, so an IMDb number made only of spaces reads as empty and gives no
    // award rows.
    return query.next() ? query.value(0).toString().trimmed() : QString();
}

} // namespace

std::optional<TCopyStorage> LoadCopyStorage(TDatabase& database, int filmId) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(
        QStringLiteral("select a.ID, a.CAPACITY, a.NUMBER, a.SAVEMODE, a.DIS_SUBTITLES, a.CD_COUNT,"
                       " a.CD_LOCATION, a.CD_DATE, a.CD_PRICE, a.COLLDATE, a.BURN_COUNT, a.SAVEDIR,"
                       " b.NAME as MEDIANAME, c.NAME as BURNDISKNAME, d.NAME as HDNAME,"
                       " e.NAME as CDNAME, f.NAME as FILMVER, g.NAME as GROUPNAME"
                       " from COLLECTION a"
                       " left join DICT_MEDIA b on a.MEDIAID = b.ID"
                       " left join DICT_BURNCDTYPE c on a.BURN_TYPEID = c.ID"
                       " left join HARDDISK d on a.HD_HDID = d.ID"
                       " left join DICT_CDTYPE e on a.CD_TYPEID = e.ID"
                       " left join DICT_FILMVERSION f on a.FILMVERSIONID = f.ID"
                       " left join DICT_GROUP g on a.GROUPID = g.ID"
                       " where a.FILMID = :FILMID"),
        {{FilmIdParam, filmId}});
    // Neither a film with no copy nor a film with more than one copy gives storage: the second
    // next() turns down a film with several copies.
    if (!query.next())
        return std::nullopt;
    TCopyStorage storage = ReadCopyStorage(query);
    if (query.next())
        return std::nullopt;
    query.close();
    storage.burns = LoadBurnedDiscs(transaction, storage.collectionId);
    return storage;
}

// Gigabytes as the status bar writes them: at most two decimals, no trailing
// zeros (a size from the media files, 4.8388671875, reads "4.84").
QString GigabytesText(double gigabytes) {
    return QString::number(std::round(gigabytes * 100) / 100, 'g', 15);
}

TTitleBarLabels TitleBarLabels(const TCopyStorage& storage) {
    TTitleBarLabels labels;
    labels.media = LabelText(QStringLiteral("媒体："), storage.mediaName);
    labels.group = LabelText(QStringLiteral("制作组："), storage.groupName);
    // A capacity of 0 or less gives no capacity label. For example, 7.5 gives 容量：7.5G.
    if (storage.capacity > 0)
        labels.capacity = QStringLiteral("容量：") + GigabytesText(storage.capacity) + u'G';
    labels.subtitles = LabelText(QStringLiteral("字幕："), storage.subtitles);
    return labels;
}

QString StoragePanelCaption(int saveMode) {
    // Mode 0 is bought discs and 2 is burned discs. Every other value, including the 1 that
    // ReadCopyStorage gives for NULL, is shown as hard-disk storage.
    switch (saveMode) {
    case 0:
        return QStringLiteral("我的收藏：购买的光盘");
    case 2:
        return QStringLiteral("我的收藏：刻录保存");
    default:
        return QStringLiteral("我的收藏：硬盘保存");
    }
}

std::optional<TDetailHeader> LoadDetailHeader(TDatabase& database, int filmId,
                                              const std::optional<TCopyStorage>& storage) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    // This is an inner join with FILM_COVER, so a film whose COVERID names no cover row gives no
    // header at all.
    query.open(QStringLiteral("select a.TITLE, a.IMDBVOTES, a.IMDBRATING, a.DOUBANVOTES,"
                              " a.DOUBANRATING, a.BOXOFFICE, b.COVER"
                              " from FILM a, FILM_COVER b where a.COVERID = b.ID"
                              " and a.ID = :FILMID"),
               {{FilmIdParam, filmId}});
    if (!query.next())
        return std::nullopt;
    TDetailHeader header;
    header.title = Text(query, QStringLiteral("TITLE"));
    // The version is added in full-width brackets, then the copy number. For example, title A,
    // version X and number 12 give "A（X） - 12".
    if (storage && !storage->filmVersion.isEmpty())
        header.title += QStringLiteral("（") + storage->filmVersion + QStringLiteral("）");
    if (storage && !storage->number.isEmpty())
        header.title += QStringLiteral(" - ") + storage->number;
    header.cover = query.bytes(QStringLiteral("COVER"));
    header.imdbRating = RatingText(query.value(QStringLiteral("IMDBRATING")),
                                   Text(query, QStringLiteral("IMDBVOTES")));
    header.doubanRating = RatingText(query.value(QStringLiteral("DOUBANRATING")),
                                     IntegerOrZero(query.value(QStringLiteral("DOUBANVOTES"))));
    const QString boxOffice = BoxOfficeText(query.value(QStringLiteral("BOXOFFICE")).toDouble());
    // When there is no positive box office, the header shows "$0" rather than empty text.
    header.boxOffice = boxOffice.isEmpty() ? QStringLiteral("$0") : boxOffice;
    return header;
}

QString BoxOfficeText(double amount) {
    // !(amount > 0) also rejects NaN. An amount that rounds to 0 (below 0.5) gives empty text as
    // well. For example, 1234567.6 gives $1,234,568.
    if (!(amount > 0))
        return {};
    const qint64 rounded = static_cast<qint64>(std::llround(amount));
    if (rounded <= 0)
        return {};
    return u'$' + QLocale(QLocale::English, QLocale::UnitedStates).toString(rounded);
}

// std::nullopt means no FILM row has this ID. The left joins keep the film when its MPAA or HK
// rating has no dictionary row, and those two fields are then empty.
std::optional<TFilmBasicInfo> LoadFilmBasicInfo(TDatabase& database, int filmId) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral(
                   "select a.TITLE, a.FILMYEAR, a.TITLE_CN, a.TITLE_EN, a.PLOTOUTLINE, a.COMPANY,"
                   " a.WEBSITE, a.RELEASEDATE, a.RELEASECOUNTRY, a.COUNTRY, a.LANGUAGE,"
                   " a.DIS_GENRE, a.FILMRUNTIME, a.ASPECTRATIO, a.SOUND, a.COLOR,"
                   " b.NAME as MPAA, c.NAME as HK from FILM a"
                   " left join DICT_MPAA b on a.MPAA_ID = cast(b.ID as varchar(16))"
                   " left join DICT_HK c on a.HONGKONG_ID = cast(c.ID as varchar(16))"
                   " where a.ID = :FILMID"),
               {{FilmIdParam, filmId}});
    if (!query.next())
        return std::nullopt;
    const auto text = [&query](const char* column) {
        return Text(query, QString::fromLatin1(column));
    };
    TFilmBasicInfo info;
    info.title = text("TITLE");
    info.year = text("FILMYEAR");
    info.titleCn = text("TITLE_CN");
    info.titleEn = text("TITLE_EN");
    info.outline = text("PLOTOUTLINE");
    info.company = text("COMPANY");
    info.website = text("WEBSITE");
    info.releaseDate = text("RELEASEDATE");
    info.releaseCountry = text("RELEASECOUNTRY");
    info.country = text("COUNTRY");
    info.language = text("LANGUAGE");
    info.genre = text("DIS_GENRE");
    info.runtime = text("FILMRUNTIME");
    info.aspectRatio = text("ASPECTRATIO");
    info.sound = text("SOUND");
    info.color = text("COLOR");
    info.mpaa = text("MPAA");
    info.hk = text("HK");
    return info;
}

QList<TFilmPerson> LoadFilmDirectors(TDatabase& database, int filmId, TPersonPhotos photos) {
    return LoadPeople(database, filmId, QStringLiteral("FILM_DIRECTOR"), photos);
}

QList<TFilmPerson> LoadFilmActors(TDatabase& database, int filmId, TPersonPhotos photos) {
    return LoadPeople(database, filmId, QStringLiteral("FILM_PERSONATOR"), photos);
}

QString LoadFilmPlot(TDatabase& database, int filmId) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select PLOT from FILM where ID = :FILMID"), {{FilmIdParam, filmId}});
    // An unknown film and an empty plot both give empty text.
    return query.next() ? query.value(0).toString() : QString();
}

QList<TFilmAwardRow> LoadFilmAwards(TDatabase& database, int filmId) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    const QString imdbId = FilmImdbId(transaction, filmId);
    if (imdbId.isEmpty())
        return {};
    // The view's column is shorter than a film's IMDb number may be: the cast
    // lets a longer number simply match nothing.
    TQuery query(transaction);
    // Rows come grouped by award, then period, then category, each ordered by its sort number with
    // ID breaking ties.
    query.open(QStringLiteral("select AWARDSID, AWARDSNAME, PERIODNAME, CATEGORIESNAME, ARTIST,"
                              " NOTES from V_AWARDS_BYFILM"
                              " where FILMIMDBID = cast(:IMDBID as varchar(16))"
                              " order by AWARDSSORTNO, AWARDSID, PERIODIDSORTNO, PERIODID,"
                              " CATEGORIESSORTNO, ID"),
               {{QStringLiteral("IMDBID"), imdbId}});
    QList<TFilmAwardRow> rows;
    while (query.next()) {
        const int awardId = query.value(QStringLiteral("AWARDSID")).toInt();
        const QString award = Text(query, QStringLiteral("AWARDSNAME"));
        const QString period = Text(query, QStringLiteral("PERIODNAME"));
        TFilmAwardRow row;
        // Award 1 puts the award name before the period; other awards put the period first. Notes
        // are shown only for awards with an ID above 1.
        row.caption = awardId == 1 ? award + u' ' + period : period + u' ' + award;
        row.category = Text(query, QStringLiteral("CATEGORIESNAME"));
        row.artist = Text(query, QStringLiteral("ARTIST"));
        if (awardId > 1)
            row.notes = Text(query, QStringLiteral("NOTES"));
        row.kind = AwardRowKind(row.category);
        rows.append(row);
    }
    return rows;
}

std::optional<TMediaData> LoadMediaData(TDatabase& database, int filmId) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    // Technical data come from the first copy only. No copy, or a copy that is gone by the second
    // read, gives std::nullopt.
    const std::optional<int> copyId = FirstCopyId(transaction, filmId);
    if (!copyId)
        return std::nullopt;
    TQuery query(transaction);
    query.open(QStringLiteral("select MEDIAINFOFILENAME, FORMAT, OVERALLBITRATE,"
                              " OVERALLBITRATE_MAX, DPI, FRAMERATE, VIDEOCODE, ASPECTRATIO,"
                              " SCANTYPE from COLLECTION where ID = :COLLID"),
               {{QStringLiteral("COLLID"), *copyId}});
    if (!query.next())
        return std::nullopt;
    TMediaData technical;
    technical.mediaFile = Text(query, QStringLiteral("MEDIAINFOFILENAME"));
    technical.format = Text(query, QStringLiteral("FORMAT"));
    technical.overallBitRate = Text(query, QStringLiteral("OVERALLBITRATE"));
    technical.overallBitRateMax = Text(query, QStringLiteral("OVERALLBITRATE_MAX"));
    technical.dpi = Text(query, QStringLiteral("DPI"));
    technical.frameRate = Text(query, QStringLiteral("FRAMERATE"));
    technical.videoCodec = Text(query, QStringLiteral("VIDEOCODE"));
    technical.aspectRatio = Text(query, QStringLiteral("ASPECTRATIO"));
    technical.scanType = Text(query, QStringLiteral("SCANTYPE"));
    // The same query object is reopened for the audio tracks, which are numbered from 1 in SUBID,
    // then ID, order.
    query.open(QStringLiteral("select LANGUAGE, FORMAT, CHANNEL, BITRATE from COLLECTION_AUDIO"
                              " where COLLID = :COLLID order by SUBID, ID"),
               {{QStringLiteral("COLLID"), *copyId}});
    while (query.next())
        technical.audio.append(
            {static_cast<int>(technical.audio.size()) + 1, Text(query, QStringLiteral("LANGUAGE")),
             Text(query, QStringLiteral("FORMAT")), Text(query, QStringLiteral("CHANNEL")),
             Text(query, QStringLiteral("BITRATE"))});
    return technical;
}

std::optional<TMediaFiles> LoadMediaFiles(TDatabase& database, int filmId) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    const std::optional<int> copyId = FirstCopyId(transaction, filmId);
    if (!copyId)
        return std::nullopt;
    TMediaFiles media;
    media.collectionId = *copyId;
    TQuery query(transaction);
    query.open(QStringLiteral("select SAVEDIR from COLLECTION where ID = :COLLID"),
               {{QStringLiteral("COLLID"), *copyId}});
    // A missing copy row leaves saveDir empty instead of failing. A copy without files still gives
    // a TMediaFiles with an empty list.
    if (query.next())
        media.saveDir = query.value(0).toString();
    query.open(QStringLiteral("select FILENAME, DISPLAYSIZE, FULLFILENAME from COLLECTION_FILES"
                              " where COLLID = :COLLID order by FILENAME, ID"),
               {{QStringLiteral("COLLID"), *copyId}});
    while (query.next()) {
        // The folder is cut from the stored full path rather than read from a column of its own.
        const QString fullPath = Text(query, QStringLiteral("FULLFILENAME"));
        media.files.append({Text(query, QStringLiteral("FILENAME")),
                            Text(query, QStringLiteral("DISPLAYSIZE")), FolderOf(fullPath),
                            fullPath});
    }
    return media;
}

QList<TWatchRecord> LoadWatchRecords(TDatabase& database, int filmId) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    const std::optional<int> copyId = FirstCopyId(transaction, filmId);
    // A film without a copy has no watch records.
    if (!copyId)
        return {};
    TQuery query(transaction);
    // The newest watch comes first; watches on the same date come in descending ID order.
    query.open(QStringLiteral("select ID, WATCHDATE, NOTE from COLLECTION_WATCH"
                              " where COLLID = :COLLID order by WATCHDATE desc, ID desc"),
               {{QStringLiteral("COLLID"), *copyId}});
    QList<TWatchRecord> records;
    while (query.next())
        records.append({query.value(QStringLiteral("ID")).toInt(),
                        query.value(QStringLiteral("WATCHDATE")).toDate(),
                        Text(query, QStringLiteral("NOTE"))});
    return records;
}

QString LoadCopyNfo(TDatabase& database, int filmId) {
    return CopyText(database, filmId, QStringLiteral("NFO"));
}

QString LoadCopyNotes(TDatabase& database, int filmId) {
    return CopyText(database, filmId, QStringLiteral("NOTES"));
}
