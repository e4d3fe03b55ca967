#pragma once

#include "online/FilmPicker.h"
#include "online/FilmSearchResult.h"
#include "online/FilmSource.h"
#include "online/FilmTitleSearch.h"

#include <functional>
#include <optional>

class TDatabase;
class TMovies;
class TUserPrompt;

// What a batch update leaves to its caller: the film information download
// into the record (returns 1 obtained, 2 failed or cancelled), the title
// search (defaults to RunFilmTitleSearch) and the picker shown when the search
// found several candidates (std::nullopt: cancelled; without a picker such a
// film is left alone).
struct TFilmUpdateHooks {
    std::function<int(TMovies& movie, const TFilmLookup& lookup)> downloadFilm;
    TTitleSearchRunner searchTitle;
    std::function<std::optional<TFilmPickerChoice>(const QString& title,
                                                   const TFilmSearchResultList& candidates)>
        pickFilm;
};

// Downloads a stored film's information again and saves it over the stored
// film, keeping its box office and box-office address (the download does not
// bring them). The film is asked for by its stored numbers; a film without
// numbers is searched by its title first (one candidate is taken as it is,
// several go to the picker, none leaves the film alone). A film that cannot
// be read or saved is reported through the prompt and left as it was.
// Returns false only when a download ended with result 2, so that a batch can
// stop when the collector cancelled.
bool UpdateFilmInformation(TDatabase& catalogue, TUserPrompt& prompt, int filmId,
                           TFilmUpdateHooks hooks);
