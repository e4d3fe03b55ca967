#pragma once

#include <QString>

// The English-language data of a film read from its IMDb title page (and the
// cover address from its poster page). All values are text as the page gives
// them, except where the reader translates them into Chinese names through the
// catalogue's dictionaries.
struct TIMDBcomInfo {
    QString IMDBID; // 7 digits, no "tt"
    QString Title_en;
    QString FilmYear;
    QString Rating; // e.g. "8.7"; "0" when the page has no rating yet
    QString MPAA;   // rating name, e.g. "R"
    QString Runtime;
    QString votes;          // without thousands separators; "0" while awaiting votes
    QString HongKong;       // Hong Kong certificate, e.g. "IIB"
    QString ReleaseDate;    // "2010-12-15", or shorter when the page gives less
    QString ReleaseCountry; // Chinese name (the English one when the dictionary lacks it)
    QString Country;        // Chinese country names separated by single spaces
    QString language;       // Chinese language names separated by single spaces
    QString AspectRatio;
    QString color;              // Chinese colour names separated by "|"
    QString Sound;              // sound mix names separated by "|"
    QString Genre;              // Chinese genre names separated by single spaces
    QString company;            // first production company
    QString CoverPhotoPageLink; // site-relative link of the poster page
    QString CoverPhotoLink;     // absolute address of the cover image (poster page)

    bool operator==(const TIMDBcomInfo&) const = default;
};
