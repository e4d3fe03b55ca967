#pragma once

#include "db/Decimal.h"
#include "online/BoxOfficeSearchResult.h"
#include "online/PageReadStatus.h"

#include <QString>

// Readers of Box Office Mojo pages: the title search and a film's page with
// its lifetime grosses. Pure text processing by substring search, like the
// IMDb and Douban readers. Each first decides whether it got a page of the
// site at all: a robot check or another site's page gives an empty result and
// a status that says so.

struct TBoxOfficeMojoSearch {
    TPageReadStatus status = TPageReadStatus::NotRecognised;
    TBoxOfficeSearchResultList results; // in page order
};

struct TBoxOfficeMojoFilm {
    TPageReadStatus status = TPageReadStatus::NotRecognised;
    TDecimal BoxOffice; // whole dollars; 0 when the page lists no lifetime gross
    QString Url;        // the address the page came from, as the caller gave it
};

// The search page's address for an English title. The title is sent as UTF-8,
// percent-encoded (a space, also an ideographic one, as "%20"), so that no
// character of it can end the query or start another parameter.
QString BoxOfficeMojoSearchAddress(const QString& site, const QString& englishTitle);

// The films of a search page; site is the Box Office Mojo address the film
// pages' paths are appended to (no final "/").
TBoxOfficeMojoSearch ParseBoxOfficeMojoSearch(const QString& page, const QString& site);

// The films released in the year, when there is a year and any was; else all.
TBoxOfficeSearchResultList BoxOfficeResultsOfYear(const TBoxOfficeSearchResultList& results,
                                                  const QString& year);

// A film page's gross: the worldwide total, else the domestic one, else the
// foreign one, the first of them above 0.
TBoxOfficeMojoFilm ParseBoxOfficeMojoFilm(const QString& page, const QString& url);
