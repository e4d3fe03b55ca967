/*
 * Converts online records and page-reader results into QJsonObject, with one overload per type.
 * Members map to keys of the same name. Nested records go through the other overloads, and lists
 * go through the header's QList template, which makes an array. Each page result adds its read
 * status as the word PageReadStatusName gives, under the shared "status" key. TFilmInfo reuses the
 * film export's field table instead of listing its members.
 */
#include "online/OnlineJson.h"

#include "model/MovieJson.h"
#include "model/Movies.h"

namespace {

// A single key string for every page reader's status, so all of them write the same name.
const QString StatusKey = QStringLiteral("status");

} // namespace

// Every member of the IMDb record goes out under its own member name, the cover's page link and
// picture link included; each value becomes a QJsonValue through its constructor.
QJsonObject ToJson(const TIMDBcomInfo& info) {
    return {{QStringLiteral("IMDBID"), info.IMDBID},
            {QStringLiteral("Title_en"), info.Title_en},
            {QStringLiteral("FilmYear"), info.FilmYear},
            {QStringLiteral("Rating"), info.Rating},
            {QStringLiteral("MPAA"), info.MPAA},
            {QStringLiteral("Runtime"), info.Runtime},
            {QStringLiteral("votes"), info.votes},
            {QStringLiteral("HongKong"), info.HongKong},
            {QStringLiteral("ReleaseDate"), info.ReleaseDate},
            {QStringLiteral("ReleaseCountry"), info.ReleaseCountry},
            {QStringLiteral("Country"), info.Country},
            {QStringLiteral("language"), info.language},
            {QStringLiteral("AspectRatio"), info.AspectRatio},
            {QStringLiteral("color"), info.color},
            {QStringLiteral("Sound"), info.Sound},
            {QStringLiteral("Genre"), info.Genre},
            {QStringLiteral("company"), info.company},
            {QStringLiteral("CoverPhotoPageLink"), info.CoverPhotoPageLink},
            {QStringLiteral("CoverPhotoLink"), info.CoverPhotoLink}};
}

// The Douban record carries both DouBanID and IMDBID, so a script can join it to the IMDb record.
QJsonObject ToJson(const TDouBanInfo& info) {
    return {{QStringLiteral("DouBanID"), info.DouBanID},
            {QStringLiteral("IMDBID"), info.IMDBID},
            {QStringLiteral("CoverPhotoLink"), info.CoverPhotoLink},
            {QStringLiteral("web"), info.web},
            {QStringLiteral("Title"), info.Title},
            {QStringLiteral("Title_cn"), info.Title_cn},
            {QStringLiteral("PlotOutLine"), info.PlotOutLine},
            {QStringLiteral("Plot"), info.Plot}};
}

// The film export already writes every field of the record (decimals as
// text); one table of those names is enough.
QJsonObject ToJson(const TFilmInfo& info) {
    // A scratch TMovies carries the info so that MovieToJson can build the export object. Only its
    // "Film_info" member is kept; toObject would give an empty object if that member were absent.
    TMovies movie;
    movie.SetFilmInfo(info);
    return MovieToJson(movie).value(QStringLiteral("Film_info")).toObject();
}

// A film search hit with every identifier it carries, plus FilmName and ByFPID as they stand.
QJsonObject ToJson(const TFilmSearchResult& result) {
    return {{QStringLiteral("ID"), result.ID},
            {QStringLiteral("KVXID"), result.KVXID},
            {QStringLiteral("IMDBID"), result.IMDBID},
            {QStringLiteral("DouBanID"), result.DouBanID},
            {QStringLiteral("FilmName"), result.FilmName},
            {QStringLiteral("ByFPID"), result.ByFPID}};
}

// Dates and the biography are written as the record holds them; nothing is parsed or reformatted
// here.
QJsonObject ToJson(const TPerson& person) {
    return {{QStringLiteral("ID"), person.ID},
            {QStringLiteral("KVXID"), person.KVXID},
            {QStringLiteral("IMDBID"), person.IMDBID},
            {QStringLiteral("Name_en"), person.Name_en},
            {QStringLiteral("Name_cn"), person.Name_cn},
            {QStringLiteral("pym"), person.pym},
            {QStringLiteral("PhotoURL"), person.PhotoURL},
            {QStringLiteral("BirthDate"), person.BirthDate},
            {QStringLiteral("DeathDate"), person.DeathDate},
            {QStringLiteral("Biography"), person.Biography}};
}

// Only the ID and the two name fields; TCountry below has the same shape.
QJsonObject ToJson(const TGenre& genre) {
    return {{QStringLiteral("ID"), genre.ID},
            {QStringLiteral("Genre_en"), genre.Genre_en},
            {QStringLiteral("Genre_cn"), genre.Genre_cn}};
}

QJsonObject ToJson(const TCountry& country) {
    return {{QStringLiteral("ID"), country.ID},
            {QStringLiteral("Country_en"), country.Country_en},
            {QStringLiteral("Country_cn"), country.Country_cn}};
}

// A Top 250 chart row; TServiceTop250 wraps a list of these under "rows".
QJsonObject ToJson(const TIMDBTop250& row) {
    return {{QStringLiteral("ID"), row.ID},
            {QStringLiteral("IMDBID"), row.IMDBID},
            {QStringLiteral("Title_en"), row.Title_en},
            {QStringLiteral("Title_cn"), row.Title_cn},
            {QStringLiteral("Rating"), row.Rating},
            {QStringLiteral("Votes"), row.Votes},
            {QStringLiteral("Year"), row.Year}};
}

// A box office chart row, with Boxoffice written as the record holds it.
QJsonObject ToJson(const TBoxofficelist& row) {
    return {{QStringLiteral("ID"), row.ID},
            {QStringLiteral("IMDBID"), row.IMDBID},
            {QStringLiteral("Title_en"), row.Title_en},
            {QStringLiteral("Title_cn"), row.Title_cn},
            {QStringLiteral("Boxoffice"), row.Boxoffice},
            {QStringLiteral("Year"), row.Year}};
}

// One Box Office Mojo search candidate: the title, release date and page address that
// LookUpNewFilmBoxOffice downloads from.
QJsonObject ToJson(const TBoxOfficeSearchResult& result) {
    return {{QStringLiteral("Title"), result.Title},
            {QStringLiteral("ReleaseDate"), result.ReleaseDate},
            {QStringLiteral("Url"), result.Url}};
}

// The title page nests its info record and four lists. Each list goes through the QList template,
// so an empty list becomes an empty array rather than a missing key.
QJsonObject ToJson(const TIMDbTitlePage& page) {
    return {{StatusKey, PageReadStatusName(page.status)},
            {QStringLiteral("layout"), IMDbLayoutName(page.layout)},
            {QStringLiteral("info"), ToJson(page.info)},
            {QStringLiteral("genres"), ToJson(page.genres)},
            {QStringLiteral("countries"), ToJson(page.countries)},
            {QStringLiteral("directors"), ToJson(page.directors)},
            {QStringLiteral("actors"), ToJson(page.actors)}};
}

// The poster page yields just the status and the picture's link, which is empty when none was
// read.
QJsonObject ToJson(const TIMDbPosterPage& page) {
    return {{StatusKey, PageReadStatusName(page.status)},
            {QStringLiteral("coverPhotoLink"), page.coverPhotoLink}};
}

QJsonObject ToJson(const TDoubanIMDbSearch& search) {
    return {{StatusKey, PageReadStatusName(search.status)},
            {QStringLiteral("DouBanID"), search.DouBanID}};
}

// Douban title search results become an array of TFilmSearchResult objects.
QJsonObject ToJson(const TDoubanTitleSearch& search) {
    return {{StatusKey, PageReadStatusName(search.status)},
            {QStringLiteral("results"), ToJson(search.results)}};
}

QJsonObject ToJson(const TDoubanSubjectPage& page) {
    return {{StatusKey, PageReadStatusName(page.status)},
            {QStringLiteral("info"), ToJson(page.info)}};
}

QJsonObject ToJson(const TDoubanPhotoList& list) {
    return {{StatusKey, PageReadStatusName(list.status)},
            {QStringLiteral("coverPhotoLink"), list.coverPhotoLink}};
}

QJsonObject ToJson(const TBoxOfficeMojoSearch& search) {
    return {{StatusKey, PageReadStatusName(search.status)},
            {QStringLiteral("results"), ToJson(search.results)}};
}

// The gross goes out as the text its toString gives, not as a JSON number, so no double rounding
// changes it.
QJsonObject ToJson(const TBoxOfficeMojoFilm& film) {
    return {{StatusKey, PageReadStatusName(film.status)},
            {QStringLiteral("BoxOffice"), film.BoxOffice.toString()},
            {QStringLiteral("Url"), film.Url}};
}

// The service's own statusID and statusInfo sit beside the film's nested records; every nested
// part is written even when the status reports a failure.
QJsonObject ToJson(const TServiceFilm& film) {
    return {{QStringLiteral("statusID"), film.statusID},
            {QStringLiteral("statusInfo"), film.statusInfo},
            {QStringLiteral("logID"), film.logID},
            {QStringLiteral("internetSourceID"), film.internetSourceID},
            {QStringLiteral("internetFilmID"), film.internetFilmID},
            {QStringLiteral("coverURL"), film.coverURL},
            {QStringLiteral("releaseCountry_en"), film.releaseCountry_en},
            {QStringLiteral("info"), ToJson(film.info)},
            {QStringLiteral("genres"), ToJson(film.genres)},
            {QStringLiteral("countries"), ToJson(film.countries)},
            {QStringLiteral("directors"), ToJson(film.directors)},
            {QStringLiteral("actors"), ToJson(film.actors)}};
}

// Ratings and vote counts for both sites are written as they stand, next to the cover address and
// KVXID.
QJsonObject ToJson(const TServiceCustom& custom) {
    return {{QStringLiteral("statusID"), custom.statusID},
            {QStringLiteral("statusInfo"), custom.statusInfo},
            {QStringLiteral("coverURL"), custom.coverURL},
            {QStringLiteral("KVXID"), custom.KVXID},
            {QStringLiteral("IMDBRating"), custom.IMDBRating},
            {QStringLiteral("IMDBVotes"), custom.IMDBVotes},
            {QStringLiteral("DoubanRating"), custom.DoubanRating},
            {QStringLiteral("DoubanVotes"), custom.DoubanVotes}};
}

// The person object is written even when found is false, so a script must test found first.
QJsonObject ToJson(const TServicePerson& answer) {
    return {{QStringLiteral("found"), answer.found},
            {QStringLiteral("person"), ToJson(answer.person)}};
}

// The two chart documents share one shape: status, update date and an array of rows.
QJsonObject ToJson(const TServiceTop250& chart) {
    return {{QStringLiteral("statusID"), chart.statusID},
            {QStringLiteral("statusInfo"), chart.statusInfo},
            {QStringLiteral("updateDate"), chart.updateDate},
            {QStringLiteral("rows"), ToJson(chart.rows)}};
}

QJsonObject ToJson(const TServiceBoxOfficeChart& chart) {
    return {{QStringLiteral("statusID"), chart.statusID},
            {QStringLiteral("statusInfo"), chart.statusInfo},
            {QStringLiteral("updateDate"), chart.updateDate},
            {QStringLiteral("rows"), ToJson(chart.rows)}};
}

// Every enumerator has its case, so a compiler can warn when one is added. None, and any value
// outside the enum, end at the final return as "none".
QString IMDbLayoutName(TIMDbLayout layout) {
    switch (layout) {
    case TIMDbLayout::Classic:
        return QStringLiteral("classic");
    case TIMDbLayout::StarBar:
        return QStringLiteral("star-bar");
    case TIMDbLayout::None:
        break;
    }
    return QStringLiteral("none");
}
