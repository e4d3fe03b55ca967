#pragma once

#include "model/MovieTypes.h"
#include "online/IMDBcomInfo.h"
#include "online/PageReadStatus.h"

#include <QString>

class TEnglishNameDictionary;

// Readers of IMDb pages: the title page (in its "combined" form) and the
// poster page. Pure text processing by exact substring search on the page
// text; no network, no catalogue access except through the dictionary the
// caller passes for the Chinese names.

// The two rule sets of the title-page reader. Star-bar: the main page of
// 2010-2011 whose rating sits in a hidden star-bar span. Classic: every other
// title page: the "combined" page and the main page of the same years with
// their <h5> headings (with or without info-content blocks), and the later
// pages, of which these rules read what they still carry (the title and year
// at least). None: no title page was read.
enum class TIMDbLayout { None, Classic, StarBar };

struct TIMDbTitlePage {
    TPageReadStatus status = TPageReadStatus::NotRecognised;
    TIMDbLayout layout = TIMDbLayout::None;
    TIMDBcomInfo info; // every field except CoverPhotoLink
    TGenreList genres;
    TCountryList countries;
    TPersonList directors; // IMDBID and Name_en filled
    TPersonList actors;    // the first actorsCount of the page, IMDBID and Name_en filled
};

struct TIMDbPosterPage {
    TPageReadStatus status = TPageReadStatus::NotRecognised;
    QString coverPhotoLink; // absolute http(s) address of the cover image; empty when none
};

// The number of actors a download keeps when the settings say nothing.
constexpr int DefaultActorsCount = 8;

// Reads a title page. A page that is no IMDb title page at all (its canonical
// address names no title, and it carries none of a title's details) gives an
// empty result with the status saying why: blocked for a robot check, else not
// recognised.
TIMDbTitlePage ParseIMDbTitlePage(const QString& page, const TEnglishNameDictionary& names,
                                  int actorsCount = DefaultActorsCount);

// Reads the cover image address from a poster page.
TIMDbPosterPage ParseIMDbPosterPage(const QString& page);

// Replaces the HTML entities these sites write for quotes, ampersands, angle
// brackets and Latin-1 characters, in a fixed order (so an escaped entity such
// as "&amp;lt;" ends as "<"). Straight double quotes become U+201C; both forms
// of the apostrophe entity become an apostrophe; 160 becomes an ordinary space,
// the cent, pound and yen signs their full-width forms, the broken bar "|".
// Entities outside this set (other names, lower-case hexadecimal digits, code
// points above 255) stay as they are.
QString DecodeHTMLEntities(const QString& text);
