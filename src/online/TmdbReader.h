#pragma once

#include "model/MovieTypes.h"
#include "online/PageReadStatus.h"

#include <QJsonObject>
#include <QList>
#include <QString>

class TEnglishNameDictionary;

// Readers of The Movie Database's API answers (JSON, version 3). Pure: no
// network, no catalogue except through the dictionary the caller passes. Each
// first decides whether the text is an answer of its kind: the API's error
// object ({"status_code":7,"status_message":"Invalid API key…"}) is not
// recognised and keeps the API's message; a web page standing in for the
// answer is blocked when it is a robot check, else not recognised.

// The language a film answer was asked in. TMDb localises the title, the
// plot, the genre names and the people's names; everything else is the same
// in both answers.
enum class TTmdbLanguage { Chinese, English };

struct TTmdbMovie {
    TPageReadStatus status = TPageReadStatus::NotRecognised;
    QString message; // the API's own status message, when it answered an error
    int tmdbId = 0;
    // Chinese answer: Title, Title_cn, plot and its outline; English answer:
    // Title, Title_en, plot. Both: the rest. MPAA_Name and HK_Name are the
    // certificates' texts; their IDs are the catalogue's business.
    TFilmInfo info;
    TGenreList genres; // English answer only: the Chinese names match no dictionary
    TCountryList countries;
    TPersonList directors, actors;    // Downloaded, no catalogue ID, names by the answer's language
    QList<int> directorIds, actorIds; // TMDb's numbers of those persons, in step with them
    QString posterPath;               // "/abc.jpg", relative to the image base
};

// One hit of a search or of a look-up by IMDb number.
struct TTmdbHit {
    int tmdbId = 0;
    QString title, originalTitle, releaseDate;
    bool operator==(const TTmdbHit&) const = default;
};

struct TTmdbHits {
    TPageReadStatus status = TPageReadStatus::NotRecognised;
    QString message;
    QList<TTmdbHit> hits; // in the answer's order (search: TMDb's relevance)
};

struct TTmdbPerson {
    TPageReadStatus status = TPageReadStatus::NotRecognised;
    QString message;
    int tmdbId = 0;
    TPerson person; // IMDBID without "nm"; the name as Name_cn when it is Chinese, else Name_en
    QString profilePath;
};

// The number of actors kept when the caller says nothing.
constexpr int TmdbDefaultActorsCount = 8;

// /movie/{id} with credits, release_dates and external_ids appended.
TTmdbMovie ReadTmdbMovie(const QString& answer, TTmdbLanguage language,
                         const TEnglishNameDictionary& names,
                         int actorsCount = TmdbDefaultActorsCount);
// The film of both answers: the Chinese one's texts, the English title, the
// English answer's genres, each person with both names (matched by TMDb's
// number); a field either answer lacks comes from the other. Read when either
// was read.
TTmdbMovie MergeTmdbLanguages(const TTmdbMovie& chinese, const TTmdbMovie& english);

// /find/tt…?external_source=imdb_id: its film results.
TTmdbHits ReadTmdbFind(const QString& answer);
// /search/movie: its results.
TTmdbHits ReadTmdbSearch(const QString& answer);
// /person/{id} (external_ids appended or not).
TTmdbPerson ReadTmdbPerson(const QString& answer);

// The language of a film answer read without knowing what was asked (the
// command line's saved answers): Chinese when its title or plot holds Chinese
// characters.
TTmdbLanguage GuessTmdbLanguage(const QString& answer);

// The readers' results as JSON for the command line ("status" as its word).
QJsonObject ToJson(const TTmdbMovie& movie);
QJsonObject ToJson(const TTmdbHits& hits);
QJsonObject ToJson(const TTmdbPerson& person);
