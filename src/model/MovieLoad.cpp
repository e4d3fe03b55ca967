/*
 * Loads one stored film into a TMovies inside a read-only transaction. GetInfoOnDB reads the FILM
 * row first, then the cover, posters, people, genres and countries. It then reads the film's first
 * COLLECTION row with that copy's audio, files, burned discs and subtitles, and last the custom
 * categories. The list readers share one TQuery that each opens and closes, so they must run one
 * after another. KVXID and the film's nfo have no column and are carried over from the movie
 * passed in.
 */
#include "model/MovieLoad.h"

#include "db/Query.h"
#include "db/QueryHelpers.h"
#include "db/Transaction.h"
#include "model/CoverStore.h"
#include "model/Movies.h"

namespace {

// The number of decimal places money has in the record; Currency rescales every stored amount to
// it.
constexpr int CurrencyScale = 4;

// A value that is not valid gives empty text. A TDecimal is converted through its own toString
// rather than through QVariant's conversion.
QString Text(const QVariant& value) {
    if (!value.isValid())
        return QString();
    if (value.metaType() == QMetaType::fromType<TDecimal>())
        return value.value<TDecimal>().toString();
    return value.toString();
}

QString Text(const TQuery& query, const char* column) {
    return Text(query.value(QLatin1String(column)));
}

// toInt gives 0 for an empty or non-numeric value, so a missing ID reads as 0.
int Int(const TQuery& query, const char* column) {
    return query.value(QLatin1String(column)).toInt();
}

// Money as the record holds it: fixed point with 4 decimals, whatever scale the
// column has.
TDecimal Currency(const QVariant& value) {
    if (!value.isValid())
        return TDecimal();
    // A value that is not a TDecimal is taken as a whole number at scale 0, so 7 is rescaled to
    // 70000 units at scale 4. When unitsAtScale gives nothing, the stored value is returned at its
    // own scale.
    const TDecimal stored = value.metaType() == QMetaType::fromType<TDecimal>()
                                ? value.value<TDecimal>()
                                : TDecimal(value.toLongLong(), 0);
    if (const auto units = stored.unitsAtScale(CurrencyScale))
        return TDecimal(*units, CurrencyScale);
    return stored;
}

// NAME of the rating whose ID the film keeps as text; empty when there is none.
QString RatingName(TTransaction& transaction, const char* table, const QString& idText) {
    // The ID text is trimmed and must parse as an int, so " 3 " finds row 3, while empty or
    // non-numeric text returns an empty name without running a query. The table name is formatted
    // into the statement and comes only from the literals in ReadFilmInfo; the ID is bound.
    bool isNumber = false;
    const int id = idText.trimmed().toInt(&isNumber);
    if (!isNumber)
        return QString();
    const auto row = ReadSingleRow(
        transaction, QStringLiteral("select NAME from %1 where ID = :ID").arg(QLatin1String(table)),
        {{QStringLiteral("ID"), id}});
    return row ? Text(row->value(0)) : QString();
}

// Runs a SELECT taking one ":ID" and turns each row into a list element.
template <typename T, typename ReadRow>
QList<T> ReadList(TQuery& query, const QString& sql, int id, ReadRow readRow) {
    // The ID is bound, not formatted into sql. The query is closed before returning so the next
    // reader can open the shared TQuery.
    query.open(sql, {{QStringLiteral("ID"), id}});
    QList<T> list;
    while (query.next())
        list << readRow(query);
    query.close();
    return list;
}

// The stored film's fields; the fields the catalogue does not keep (KVXID, nfo)
// come from `kept`. All loaded fields are empty when the film does not exist.
TFilmInfo ReadFilmInfo(TTransaction& transaction, TQuery& query, int filmId, const TFilmInfo& kept,
                       int& coverId) {
    TFilmInfo info;
    info.KVXID = kept.KVXID;
    info.nfo = kept.nfo;
    // coverId is reset first, so a missing row never leaves a value from the caller; ReadCover
    // treats anything below 1 as no cover.
    coverId = 0;
    query.open(QStringLiteral("select * from FILM where ID = :ID"),
               {{QStringLiteral("ID"), filmId}});
    if (query.next()) {
        info.Title = Text(query, "TITLE");
        info.Title_cn = Text(query, "TITLE_CN");
        info.Title_en = Text(query, "TITLE_EN");
        info.FilmYear = Text(query, "FILMYEAR");
        info.PlotOutLine = Text(query, "PLOTOUTLINE");
        info.company = Text(query, "COMPANY");
        info.WebSite = Text(query, "WEBSITE");
        info.DouBanID = Text(query, "DOUBANID");
        info.IMDBID = Text(query, "IMDBID");
        // Ratings and votes are read as text whatever their column type, to match the QString
        // members; a decimal column yields the decimal's own text.
        info.IMDBRating = Text(query, "IMDBRATING");
        info.IMDBVotes = Text(query, "IMDBVOTES");
        info.DoubanRating = Text(query, "DOUBANRATING");
        info.DoubanVotes = Text(query, "DOUBANVOTES");
        info.DIS_DIRECTOR = Text(query, "DIS_DIRECTOR");
        info.DIS_PERSONATOR = Text(query, "DIS_PERSONATOR");
        info.BoxOffice = Currency(query.value(QStringLiteral("BOXOFFICE")));
        info.BoxOfficeURL = Text(query, "BOXOFFICEURL");
        info.ReleaseDate = Text(query, "RELEASEDATE");
        info.ReleaseCountry = Text(query, "RELEASECOUNTRY");
        info.Country = Text(query, "COUNTRY");
        info.Language = Text(query, "LANGUAGE");
        // Some members read columns with other names: Genre from DIS_GENRE, Runtime from
        // FILMRUNTIME and, below, HK_ID from HONGKONG_ID.
        info.Genre = Text(query, "DIS_GENRE");
        info.Runtime = Text(query, "FILMRUNTIME");
        info.AspectRatio = Text(query, "ASPECTRATIO");
        info.MPAA_ID = Text(query, "MPAA_ID");
        info.HK_ID = Text(query, "HONGKONG_ID");
        info.color = Text(query, "COLOR");
        info.Sound = Text(query, "SOUND");
        info.plot = Text(query, "PLOT");
        coverId = Int(query, "COVERID");
    }
    query.close();
    // Looked up with the IDs just read, so an empty ID text, or an ID with no row in the table,
    // gives an empty name.
    info.MPAA_Name = RatingName(transaction, "DICT_MPAA", info.MPAA_ID);
    info.HK_Name = RatingName(transaction, "DICT_HK", info.HK_ID);
    return info;
}

// The cover's JPEG bytes; empty when the row is missing or does not decode.
QByteArray ReadCover(TTransaction& transaction, int coverId) {
    // An ID below 1 means there is no cover, and no query runs.
    if (coverId < 1)
        return QByteArray();
    const auto row =
        ReadSingleRow(transaction, QStringLiteral("select COVER from FILM_COVER where ID = :ID"),
                      {{QStringLiteral("ID"), coverId}});
    const QByteArray jpeg = row ? row->value(0).toByteArray() : QByteArray();
    // Bytes that IsJpegPicture rejects are dropped, so GetInfoOnDB then reports the film as having
    // no cover.
    return IsJpegPicture(jpeg) ? jpeg : QByteArray();
}

// SORTNO keeps the stored poster order, and ID breaks ties so every read gives the same order.
QStringList ReadPosters(TQuery& query, int filmId) {
    return ReadList<QString>(query,
                             QStringLiteral("select POSTERFILENAME from FILM_POSTER"
                                            " where FILMID = :ID order by SORTNO, ID"),
                             filmId, [](const TQuery& q) { return Text(q, "POSTERFILENAME"); });
}

// The view name is formatted into the statement and comes only from the two literals in
// GetInfoOnDB. Only ID, IMDBID and the two names are filled; the other person texts stay empty.
TPersonList ReadPeople(TQuery& query, const char* view, int filmId) {
    return ReadList<TPerson>(query,
                             QStringLiteral("select PERSONID, IMDBID, NAME, ENGLISHNAME from %1"
                                            " where FILMID = :ID order by SUBID, ID")
                                 .arg(QLatin1String(view)),
                             filmId, [](const TQuery& q) {
                                 TPerson person;
                                 person.ID = Int(q, "PERSONID");
                                 person.IMDBID = Text(q, "IMDBID");
                                 person.Name_en = Text(q, "ENGLISHNAME");
                                 person.Name_cn = Text(q, "NAME");
                                 return person;
                             });
}

// Genres come by name only (ID 0): the film is saved back by the Chinese names.
TGenreList ReadGenres(TQuery& query, int filmId) {
    return ReadList<TGenre>(query,
                            QStringLiteral("select NAME, ENGLISHNAME from V_FILM_GENRE"
                                           " where FILMID = :ID order by SUBID, ID"),
                            filmId, [](const TQuery& q) {
                                TGenre genre;
                                genre.Genre_en = Text(q, "ENGLISHNAME");
                                genre.Genre_cn = Text(q, "NAME");
                                return genre;
                            });
}

// The inner join leaves out any link whose COUNTRYID has no DICT_COUNTRY row. The ID taken is the
// dictionary's, not the link row's.
TCountryList ReadCountries(TQuery& query, int filmId) {
    return ReadList<TCountry>(query,
                              QStringLiteral("select b.ID, b.NAME, b.ENGLISHNAME"
                                             " from FILM_COUNTRY a join DICT_COUNTRY b"
                                             " on a.COUNTRYID = b.ID"
                                             " where a.FILMID = :ID order by a.SUBID, a.ID"),
                              filmId, [](const TQuery& q) {
                                  TCountry country;
                                  country.ID = Int(q, "ID");
                                  country.Country_en = Text(q, "ENGLISHNAME");
                                  country.Country_cn = Text(q, "NAME");
                                  return country;
                              });
}

// Several members read columns with other names, such as GDID from FLAG_WATCH, FilmVerID from
// FILMVERSIONID and SavePath from SAVEDIR. A NULL date becomes an invalid QDate, which MovieToJson
// writes as null.
TCollInfo CollInfoOfRow(const TQuery& q) {
    TCollInfo info;
    info.MediaFileName = Text(q, "MEDIAINFOFILENAME");
    info.SubTitles = Text(q, "DIS_SUBTITLES");
    info.CollDate = q.value(QStringLiteral("COLLDATE")).toDate();
    info.MediaID = Int(q, "MEDIAID");
    info.Number = Text(q, "NUMBER");
    info.GroupID = Int(q, "GROUPID");
    info.GDID = Int(q, "FLAG_WATCH");
    info.FilmVerID = Int(q, "FILMVERSIONID");
    info.Capacity = q.value(QStringLiteral("CAPACITY")).toDouble();
    info.FileFormat = Text(q, "FORMAT");
    info.DPI = Text(q, "DPI");
    info.OverallBitRate = Text(q, "OVERALLBITRATE");
    info.OverallBitRate_Max = Text(q, "OVERALLBITRATE_MAX");
    info.FrameRate = Text(q, "FRAMERATE");
    info.VideoCode = Text(q, "VIDEOCODE");
    info.AspectRatio = Text(q, "ASPECTRATIO");
    info.ScanType = Text(q, "SCANTYPE");
    info.SAVEMODE = Int(q, "SAVEMODE");
    info.SavePath = Text(q, "SAVEDIR");
    info.CD_TYPEID = Int(q, "CD_TYPEID");
    info.CD_COUNT = Int(q, "CD_COUNT");
    info.CD_LOCATION = Text(q, "CD_LOCATION");
    info.CD_DATE = q.value(QStringLiteral("CD_DATE")).toDate();
    info.CD_Price = Currency(q.value(QStringLiteral("CD_PRICE")));
    info.HD_HDID = Int(q, "HD_HDID");
    info.BURN_TYPEID = Int(q, "BURN_TYPEID");
    info.BURN_COUNT = Int(q, "BURN_COUNT");
    info.NOTES = Text(q, "NOTES");
    info.nfo = Text(q, "NFO");
    info.ThreeDID = Int(q, "THREEDID");
    return info;
}

// The film's copy into `info`; gives the copy's ID, or 0 and empty fields
// (no dates, zeros) when the film has none.
int ReadCollInfo(TQuery& query, int filmId, TCollInfo& info) {
    // Only the copy with the lowest ID is read; any further COLLECTION rows of the film are not
    // loaded. info is reset first, so a film without a copy keeps none of the caller's values.
    query.open(QStringLiteral("select * from COLLECTION where FILMID = :ID order by ID"),
               {{QStringLiteral("ID"), filmId}});
    int collId = 0;
    info = TCollInfo();
    if (query.next()) {
        collId = Int(query, "ID");
        info = CollInfoOfRow(query);
    }
    query.close();
    return collId;
}

// The audio rows' own IDs are not read; the same holds for files and burns below.
TAudioList ReadAudio(TQuery& query, int collId) {
    return ReadList<TAudio>(query,
                            QStringLiteral("select FORMAT, LANGUAGE, CHANNEL, BITRATE"
                                           " from COLLECTION_AUDIO where COLLID = :ID"
                                           " order by SUBID, ID"),
                            collId, [](const TQuery& q) {
                                TAudio audio;
                                audio.Format = Text(q, "FORMAT");
                                audio.Language = Text(q, "LANGUAGE");
                                audio.Channel = Text(q, "CHANNEL");
                                audio.BitRate = Text(q, "BITRATE");
                                return audio;
                            });
}

TMediaFileList ReadMediaFiles(TQuery& query, int collId) {
    return ReadList<TMediaFile>(
        query,
        QStringLiteral("select FILENAME, FULLFILENAME, DISPLAYSIZE, FILESIZE"
                       " from COLLECTION_FILES where COLLID = :ID"
                       " order by SUBID, ID"),
        collId, [](const TQuery& q) {
            TMediaFile file;
            file.FileName = Text(q, "FILENAME");
            file.FullFileName = Text(q, "FULLFILENAME");
            file.DisplaySize = Text(q, "DISPLAYSIZE");
            // toLongLong gives 0 for a NULL size.
            file.FileSize = q.value(QStringLiteral("FILESIZE")).toLongLong();
            return file;
        });
}

TBurnList ReadBurns(TQuery& query, int collId) {
    return ReadList<TBurn>(query,
                           QStringLiteral("select NAME, LOCATION, NOTE from COLLECTION_BURNS"
                                          " where COLLID = :ID order by SUBID, ID"),
                           collId, [](const TQuery& q) {
                               TBurn burn;
                               burn.Name = Text(q, "NAME");
                               burn.Locate = Text(q, "LOCATION");
                               burn.note = Text(q, "NOTE");
                               return burn;
                           });
}

// The ID kept is the subtitle dictionary's, taken through the join. A link that points at a
// missing dictionary row is not listed.
TSubList ReadSubtitles(TQuery& query, int collId) {
    return ReadList<TSubTitle>(query,
                               QStringLiteral("select b.ID, b.NAME from COLLECTION_SUBTITLES a"
                                              " join DICT_SUBTITLES b on a.SUBTITLESID = b.ID"
                                              " where a.COLLID = :ID order by a.SUBID, a.ID"),
                               collId, [](const TQuery& q) {
                                   TSubTitle subtitle;
                                   subtitle.ID = Int(q, "ID");
                                   subtitle.Name = Text(q, "NAME");
                                   return subtitle;
                               });
}

// The view column a category names (FID "ID_0001", FNAME "NM_0001"); -1 when
// the name is not of that form or the view has no such column.
int ViewColumn(const TQuery& view, const QVariant& name, const char* prefix) {
    // The stored name is trimmed, and its prefix is compared without case, so " id_0001" passes.
    // The column is then looked up by fieldIndex on the open row.
    const QString column = Text(name).trimmed();
    if (!column.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
        return -1;
    return view.fieldIndex(column);
}

} // namespace

void GetInfoOnDB(TDatabase& database, int filmId, TMovies& movie) {
    // One read-only transaction covers every read below, including the custom categories, so all
    // parts come from the same transaction.
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);

    int coverId = 0;
    TFilmInfo info = ReadFilmInfo(transaction, query, filmId, movie.Film_info(), coverId);
    const QByteArray cover = ReadCover(transaction, coverId);
    // HavCover follows what actually decoded, not the film row: a COVERID that points at a missing
    // or non-JPEG row gives false.
    info.HavCover = !cover.isEmpty();
    movie.SetFilm_CoverPhoto(cover);
    movie.Set_PosterFiles(ReadPosters(query, filmId));
    movie.Set_Film_Directors(ReadPeople(query, "V_FILM_DIRECTOR", filmId));
    movie.Set_Film_Actors(ReadPeople(query, "V_FILM_PERSONATOR", filmId));
    movie.Set_Film_Genres(ReadGenres(query, filmId));
    movie.Set_Film_Countrys(ReadCountries(query, filmId));
    // After the lists: their setters rewrite the display texts, which are
    // taken as stored.
    movie.SetFilmInfo(info);

    TCollInfo collInfo;
    const int collId = ReadCollInfo(query, filmId, collInfo);
    // Without a copy, the four copy lists are set empty and none of their queries runs with ID 0.
    const bool hasCopy = collId != 0;
    movie.Set_Coll_Audio(hasCopy ? ReadAudio(query, collId) : TAudioList());
    movie.Set_Coll_MediaFiles(hasCopy ? ReadMediaFiles(query, collId) : TMediaFileList());
    movie.Set_Coll_Burns(hasCopy ? ReadBurns(query, collId) : TBurnList());
    movie.Set_Coll_SubTitles(hasCopy ? ReadSubtitles(query, collId) : TSubList());
    // Set after the copy's lists, in the same order MovieFromJson uses.
    movie.Set_Coll_Info(collInfo);

    // Uses the overload that takes this transaction.
    movie.Set_MyCustom(GetMyCustomOnDB(transaction, filmId));
}

TMyCustomList GetMyCustomOnDB(TTransaction& transaction, int filmId) {
    // V_FILM carries, per category, its item column (named by FID) and the
    // item's name (named by FNAME). Columns are looked up by name in the row,
    // so no stored name ever becomes part of a statement.
    TQuery film(transaction);
    film.open(QStringLiteral("select * from V_FILM where ID = :ID"),
              {{QStringLiteral("ID"), filmId}});
    // A film with no V_FILM row gives an empty list before any category is read.
    if (!film.next())
        return TMyCustomList();
    // A second query is needed because the film row must stay open while the categories are
    // walked.
    TQuery categories(transaction);
    // Only categories without children are read, in SORTNO order with ID breaking ties.
    categories.open(QStringLiteral("select ID, DISNAME, FID, FNAME from DICT_MYCUSTOM"
                                   " where HASCHILDREN = 0 order by SORTNO, ID"));
    TMyCustomList list;
    while (categories.next()) {
        const int itemColumn = ViewColumn(film, categories.value(2), "ID_");
        // A category whose FID names no column of the view is skipped.
        if (itemColumn < 0)
            continue;
        const QVariant item = film.value(itemColumn);
        // An item value that is not valid, or is below zero, is skipped; 0 passes and gives an
        // entry with item 0.
        if (!item.isValid() || item.toInt() < 0)
            continue;
        // A missing name column does not drop the entry; Dis_Item is then left empty.
        const int nameColumn = ViewColumn(film, categories.value(3), "NM_");
        TMyCustom entry;
        entry.ID_Class = categories.value(0).toInt();
        entry.ID_Item = item.toInt();
        entry.Dis_Class = Text(categories.value(1));
        entry.Dis_Item = nameColumn < 0 ? QString() : Text(film.value(nameColumn));
        list << entry;
    }
    return list;
}

// Opens its own read-only transaction, for callers that do not have one.
TMyCustomList GetMyCustomOnDB(TDatabase& database, int filmId) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    return GetMyCustomOnDB(transaction, filmId);
}
