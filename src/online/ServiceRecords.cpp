/*
 * Turns the service's film, custom, search, person and chart documents into records. The readers
 * only cut text: each list item is read with ReadElement, or with ReadCDATAElement for fields sent
 * as CDATA. The film reader also derives display text from its lists.
 * MapServiceFilmThroughCatalogue is the only step that queries the catalogue, and the two-argument
 * ReadServiceFilm runs it after reading.
 */
#include "online/ServiceRecords.h"

#include "db/Lookups.h"
#include "online/DoubanParser.h"
#include "online/ServiceDocument.h"

#include <QStringList>

namespace {

enum class TPersonRole { Director, Actor };

// Reads one person from the text of a single list item, so tags of other persons cannot match.
// Only directors get DeathDate.
TPerson ReadPerson(QStringView item, TPersonRole role) {
    TPerson person;
    person.KVXID = ReadElement(item, u"KVXID");
    person.IMDBID = ReadElement(item, u"IMDbID");
    person.PhotoURL = ReadElement(item, u"PhotoFile");
    person.Name_cn = ReadElement(item, u"name_cn");
    person.Name_en = ReadElement(item, u"name_en");
    person.BirthDate = ReadElement(item, u"BirthDate");
    if (role == TPersonRole::Director)
        person.DeathDate = ReadElement(item, u"DeathDate");
    person.Biography = ReadElement(item, u"Biography");
    return person;
}

TPersonList ReadPersons(QStringView document, QStringView listName, QStringView itemName,
                        TPersonRole role) {
    TPersonList persons;
    // The persons keep the document's order, which is also the order of their display text.
    for (const QString& item : ReadNestedList(document, listName, itemName))
        persons.append(ReadPerson(item, role));
    return persons;
}

TGenreList ReadGenres(QStringView document) {
    TGenreList genres;
    for (const QString& item : ReadNestedList(document, u"Genres", u"Genre"))
        genres.append({0, ReadElement(item, u"name_en"), ReadElement(item, u"name_cn")});
    return genres;
}

TCountryList ReadCountries(QStringView document) {
    TCountryList countries;
    // The tag names must match the document exactly, because the readers search case-sensitively.
    for (const QString& item : ReadNestedList(document, u"Countrys", u"Country"))
        countries.append({0, ReadElement(item, u"name_en"), ReadElement(item, u"name_cn")});
    return countries;
}

template <typename TItem, typename TName>
QString ChineseNames(const QList<TItem>& items, TName TItem::*name) {
    QStringList names;
    for (const TItem& item : items)
        names.append(item.*name);
    return names.join(u' ');
}

void ReadFilmFields(QStringView document, TFilmInfo& info) {
    info.KVXID = ReadElement(document, u"FilmKVXID");
    info.IMDBID = ReadElement(document, u"FilmIMDbID");
    info.DouBanID = ReadElement(document, u"FilmDoubanID");
    // Fields read with ReadCDATAElement come back empty when the service sends them as plain text.
    info.Title = ReadCDATAElement(document, u"Title");
    info.Title_cn = ReadCDATAElement(document, u"Title_cn");
    info.Title_en = ReadCDATAElement(document, u"Title_en");
    info.plot = ReadCDATAElement(document, u"Plot");
    // The outline is derived from the plot just read, so the plot must be read first.
    info.PlotOutLine = PlotOutline(info.plot);
    info.WebSite = ReadElement(document, u"WebSite");
    info.FilmYear = ReadElement(document, u"Year");
    info.Runtime = ReadElement(document, u"FilmRuntime");
    info.IMDBRating = ReadElement(document, u"IMDBRating");
    info.IMDBVotes = ReadElement(document, u"IMDBVotes");
    info.DoubanRating = ReadElement(document, u"DoubanRating");
    info.DoubanVotes = ReadElement(document, u"DoubanVotes");
    info.MPAA_Name = ReadElement(document, u"MPAA");
    info.HK_Name = ReadElement(document, u"HK");
    info.ReleaseDate = ReadElement(document, u"ReleaseDate");
    info.ReleaseCountry = ReadElement(document, u"ReleaseCountry");
    info.AspectRatio = ReadElement(document, u"Aspectratio");
    info.Sound = ReadElement(document, u"Sound");
    info.color = ReadElement(document, u"Color");
    info.Language = ReadElement(document, u"FilmLanguage");
    info.company = ReadCDATAElement(document, u"Company");
}

int IDByEnglishName(TDatabase& catalogue, const QString& table, const QString& english) {
    // A result that is not a number becomes 0 through toInt.
    return GetIDByEnglishName(catalogue, table, english).toInt();
}

} // namespace

TServiceFilm ReadServiceFilm(const QString& document) {
    TServiceFilm film;
    film.statusID = ReadStatusID(document);
    film.statusInfo = ReadElement(document, u"StatusInfo");
    film.logID = ReadElement(document, u"LogID");
    film.internetSourceID = ReadElement(document, u"InternetSourceID");
    film.internetFilmID = ReadElement(document, u"InternetFilmID");
    film.coverURL = ReadCoverURL(document);
    ReadFilmFields(document, film.info);
    // Keeping the English name apart lets the mapping translate from it even after
    // info.ReleaseCountry holds the Chinese name, so mapping twice gives the same result.
    film.releaseCountry_en = film.info.ReleaseCountry;
    film.genres = ReadGenres(document);
    film.countries = ReadCountries(document);
    film.directors = ReadPersons(document, u"Directors", u"Director", TPersonRole::Director);
    film.actors = ReadPersons(document, u"Actors", u"Actor", TPersonRole::Actor);
    // These are built from the lists, so they do not depend on the mapping, which changes only IDs
    // and the release country.
    film.info.Genre = ChineseNames(film.genres, &TGenre::Genre_cn);
    film.info.Country = ChineseNames(film.countries, &TCountry::Country_cn);
    film.info.DIS_DIRECTOR = PersonDisplayText(film.directors);
    film.info.DIS_PERSONATOR = PersonDisplayText(film.actors);
    return film;
}

void MapServiceFilmThroughCatalogue(TServiceFilm& film, TDatabase& catalogue) {
    TFilmInfo& info = film.info;
    // MPAA and HK are looked up by the name as sent, not by an English name.
    info.MPAA_ID = GetIDByName(catalogue, QStringLiteral("DICT_MPAA"), info.MPAA_Name);
    info.HK_ID = GetIDByName(catalogue, QStringLiteral("DICT_HK"), info.HK_Name);
    info.ReleaseCountry =
        GetNameByEnglishName(catalogue, QStringLiteral("DICT_COUNTRY"), film.releaseCountry_en);
    // Each genre and each country is looked up on its own. Duplicates in the document give
    // duplicate entries.
    for (TGenre& genre : film.genres)
        genre.ID = IDByEnglishName(catalogue, QStringLiteral("DICT_GENRE"), genre.Genre_en);
    for (TCountry& country : film.countries)
        country.ID = IDByEnglishName(catalogue, QStringLiteral("DICT_COUNTRY"), country.Country_en);
}

TServiceFilm ReadServiceFilm(const QString& document, TDatabase& catalogue) {
    TServiceFilm film = ReadServiceFilm(document);
    MapServiceFilmThroughCatalogue(film, catalogue);
    return film;
}

QString PersonDisplayText(const TPersonList& persons) {
    QStringList entries;
    for (const TPerson& person : persons)
        entries.append(person.Name_cn.isEmpty() ? person.Name_en
                                                : person.Name_cn + u' ' + person.Name_en);
    return entries.join(u'/');
}

TServiceCustom ReadServiceCustom(const QString& document) {
    TServiceCustom custom;
    custom.statusID = ReadStatusID(document);
    custom.statusInfo = ReadElement(document, u"StatusInfo");
    custom.coverURL = ReadCoverURL(document);
    custom.KVXID = ReadElement(document, u"FilmKVXID");
    custom.IMDBRating = ReadElement(document, u"IMDBRating");
    custom.IMDBVotes = ReadElement(document, u"IMDBVotes");
    custom.DoubanRating = ReadElement(document, u"DoubanRating");
    custom.DoubanVotes = ReadElement(document, u"DoubanVotes");
    return custom;
}

TFilmSearchResultList ReadServiceSearch(const QString& document, bool byFingerprint) {
    TFilmSearchResultList results;
    // ReadElement trims the value, so surrounding spaces still match. The comparison is
    // case-sensitive, so "Success" gives no results.
    if (ReadSearchStatus(document) != u"success")
        return results;
    for (const QString& item : ReadNestedList(document, u"Items", u"Item")) {
        TFilmSearchResult result;
        // The ID is the 1-based position of the candidate in the list, written as text.
        result.ID = QString::number(results.size() + 1);
        result.KVXID = ReadElement(item, u"KVXID");
        result.IMDBID = ReadElement(item, u"IMDBID");
        result.DouBanID = ReadElement(item, u"DoubanID");
        // For example, Title T, Title_cn 中, Title_en E and FilmYear Y give "T/中 - E - (Y)".
        // Missing parts leave their separators in place.
        result.FilmName = ReadElement(item, u"Title") + u'/' + ReadElement(item, u"Title_cn") +
                          u" - " + ReadElement(item, u"Title_en") + u" - (" +
                          ReadElement(item, u"FilmYear") + u')';
        result.ByFPID = byFingerprint;
        results.append(result);
    }
    return results;
}

TServicePerson ReadServicePerson(const QString& document) {
    TServicePerson answer;
    // Compares the trimmed text, not ReadStatusID, so only exactly "0" counts as found. Anything
    // else returns an empty person.
    answer.found = ReadElement(document, u"StatusID") == u"0";
    if (!answer.found)
        return answer;
    TPerson& person = answer.person;
    person.Name_en = ReadCDATAElement(document, u"Name_en");
    person.Name_cn = ReadCDATAElement(document, u"Name_cn");
    person.BirthDate = ReadElement(document, u"BirthDate");
    person.Biography = ReadCDATAElement(document, u"Biography");
    person.PhotoURL = ReadElement(document, u"PhotoURL");
    return answer;
}

TServiceTop250 ReadServiceTop250(const QString& document) {
    TServiceTop250 chart;
    chart.statusID = ReadStatusID(document);
    chart.statusInfo = ReadElement(document, u"StatusInfo");
    chart.updateDate = ReadElement(document, u"UpdateDate");
    for (const QString& item : ReadNestedList(document, u"Top250s", u"Top250")) {
        // The values follow the member order of the row type. Rank, votes and year stay text.
        chart.rows.append({ReadElement(item, u"Rank"), ReadElement(item, u"IMDBID"),
                           ReadCDATAElement(item, u"Title_en"), ReadCDATAElement(item, u"Title_cn"),
                           ReadElement(item, u"Rating"), ReadElement(item, u"votes"),
                           ReadElement(item, u"FilmYear")});
    }
    return chart;
}

TServiceBoxOfficeChart ReadServiceBoxOfficeChart(const QString& document) {
    TServiceBoxOfficeChart chart;
    chart.statusID = ReadStatusID(document);
    chart.statusInfo = ReadElement(document, u"StatusInfo");
    chart.updateDate = ReadElement(document, u"UpdateDate");
    for (const QString& item : ReadNestedList(document, u"TopBoxoffices", u"TopBoxoffice")) {
        // Built like the Top 250 rows, but with box office in place of rating and votes.
        chart.rows.append({ReadElement(item, u"Rank"), ReadElement(item, u"IMDBID"),
                           ReadCDATAElement(item, u"Title_en"), ReadCDATAElement(item, u"Title_cn"),
                           ReadElement(item, u"boxoffice"), ReadElement(item, u"FilmYear")});
    }
    return chart;
}
