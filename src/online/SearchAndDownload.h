#pragma once

#include "online/FilmSearchResult.h"
#include "online/FilmSource.h"
#include "online/FilmTitleSearch.h"

#include <QString>

#include <functional>
#include <optional>

class TDatabase;
class TMovies;
class TUserPrompt;

// The steps the "搜索并下载" window leaves to others, bound by whoever opens
// it: the film information download into the movie record (returns its
// result: 1 obtained, 2 failed or cancelled) and the box-office step that
// fills the record's box office. searchTitle defaults to RunFilmTitleSearch.
struct TSearchAndDownloadHooks {
    std::function<int(TMovies& movie, const TFilmLookup& lookup)> downloadFilm;
    std::function<void(TMovies& movie)> lookUpBoxOffice;
    TTitleSearchRunner searchTitle;
};

// What the "搜索并下载" window does, without the window: the title search and
// its candidates, the question before adding a film the catalogue already
// holds, the checks of the IMDb-information tab, and the download with the
// box-office step into the shared movie record, from which the caller adds
// the film.
class TSearchAndDownload {
public:
    TSearchAndDownload(TDatabase& catalogue, TUserPrompt& prompt, TMovies& movie,
                       TSearchAndDownloadHooks hooks);

    static bool CanSearch(const QString& title) { return !title.trimmed().isEmpty(); }

    // Searches the trimmed title; the candidates replace the list (a
    // cancelled search leaves it empty). Tells the collector when a finished
    // search found nothing. Returns the search's result code.
    int search(const QString& title);
    const TFilmSearchResultList& candidates() const { return m_candidates; }
    TUserPrompt& prompt() { return m_prompt; }

    // The lookup for a candidate, once the collector agreed to add it again
    // when the catalogue already holds it; std::nullopt when they declined.
    std::optional<TFilmLookup> chooseCandidate(int row);
    // The lookup for the IMDb-information tab's text, after its checks and
    // the same question; std::nullopt when the text is refused or declined.
    std::optional<TFilmLookup> chooseImdbText(const QString& text);

    // Downloads into the movie record, then its box office when the settings
    // ask for it and the film has an English title. True when the film was
    // obtained (the window closes with OK); false: the window shows again.
    bool download(const TFilmLookup& lookup);

private:
    bool confirmDuplicate(const QString& imdbId, const QString& doubanId);

    TDatabase& m_catalogue;
    TUserPrompt& m_prompt;
    TMovies& m_movie;
    TSearchAndDownloadHooks m_hooks;
    TFilmSearchResultList m_candidates;
};

// The question before adding a film the catalogue holds count times.
QString DuplicateFilmQuestion(int count);
