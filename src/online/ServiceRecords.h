#pragma once

#include "model/MovieTypes.h"
#include "online/Boxofficelist.h"
#include "online/FilmSearchResult.h"
#include "online/IMDBTop250.h"

#include <QString>

class TDatabase;

// The catalogue service's documents turned into records. The readers are pure
// text processing (ServiceDocument.h); only MapServiceFilmThroughCatalogue
// touches the catalogue, for the dictionary IDs and names of a film. Every
// reader takes any text: a document of another kind, a broken or empty one
// gives records with empty fields and the error status, never a failure.

// StatusID of the film, custom and chart documents (missing or unreadable = error).
constexpr int ServiceStatusData = 0;   // the document holds the data
constexpr int ServiceStatusNoData = 1; // film: collect it from the web; chart: retry
constexpr int ServiceStatusError = 2;  // show StatusInfo

// Film document (movie.asp).
struct TServiceFilm {
    int statusID = ServiceStatusError;
    QString statusInfo;
    QString logID; // the request's log number, for the speed report
    // With status 1: "1" when internetFilmID is an IMDb number, "2" a Douban number.
    QString internetSourceID;
    QString internetFilmID;
    QString coverURL;          // without scheme
    QString releaseCountry_en; // ReleaseCountry as sent, before translation
    // The film fields the document fills. Genre and Country are the Chinese
    // names of the lists joined by single spaces, DIS_DIRECTOR and
    // DIS_PERSONATOR the PersonDisplayText of the lists, PlotOutLine the
    // plot's first 100 characters and "……". Until the film is mapped through
    // the catalogue, MPAA_ID and HK_ID are empty and ReleaseCountry is English.
    TFilmInfo info;
    TGenreList genres;      // ID 0 until mapped
    TCountryList countries; // ID 0 until mapped
    TPersonList directors;  // KVXID, IMDBID, PhotoURL (without scheme), names, dates, Biography
    TPersonList actors;     // the same without DeathDate
};
TServiceFilm ReadServiceFilm(const QString& document);

// Fills what the catalogue's dictionaries give: MPAA_ID and HK_ID (the ID of
// the DICT_MPAA / DICT_HK row of that name, "0" unless exactly one), the
// Chinese ReleaseCountry (DICT_COUNTRY by English name; the English name when
// not found), and the genre and country IDs (DICT_GENRE / DICT_COUNTRY by
// English name, 0 unless exactly one row). Values are bound, never spliced
// into SQL. Mapping twice gives the same record.
void MapServiceFilmThroughCatalogue(TServiceFilm& film, TDatabase& catalogue);
TServiceFilm ReadServiceFilm(const QString& document, TDatabase& catalogue);

// Directors' or actors' display text: for each person the Chinese and the
// English name separated by a space (only the English name when the Chinese
// one is empty), the persons separated by "/".
QString PersonDisplayText(const TPersonList& persons);

// Custom document (custom.asp): cover address and ratings, as sent.
struct TServiceCustom {
    int statusID = ServiceStatusError; // 1 = the service does not know the film
    QString statusInfo;
    QString coverURL; // without scheme
    QString KVXID;
    QString IMDBRating, IMDBVotes;
    QString DoubanRating, DoubanVotes;
};
TServiceCustom ReadServiceCustom(const QString& document);

// Search document (search.asp, searchbyfpid.asp): the candidates in document
// order, numbered from 1, FilmName = Title + "/" + Title_cn + " - " + Title_en
// + " - (" + FilmYear + ")". Empty unless SearchResultInfo is "success" and an
// Items element holds Item elements. byFingerprint sets ByFPID.
TFilmSearchResultList ReadServiceSearch(const QString& document, bool byFingerprint);

// Person document (person.asp). found only when StatusID is the text "0"; a
// person not found has every field empty. Name_en, Name_cn, BirthDate,
// Biography and PhotoURL (without scheme) are filled; the IMDb number is the
// one the request carried, not part of the answer.
struct TServicePerson {
    bool found = false;
    TPerson person;
};
TServicePerson ReadServicePerson(const QString& document);

// The charts (IMDBTop250.asp, IMDBTopBoxoffice.asp), rows in document order.
struct TServiceTop250 {
    int statusID = ServiceStatusError;
    QString statusInfo;
    QString updateDate;
    TIMDBTop250List rows;
};
TServiceTop250 ReadServiceTop250(const QString& document);

struct TServiceBoxOfficeChart {
    int statusID = ServiceStatusError;
    QString statusInfo;
    QString updateDate;
    TBoxofficeChartList rows;
};
TServiceBoxOfficeChart ReadServiceBoxOfficeChart(const QString& document);
