/*
 * Re-downloads one stored film and saves it over itself. The film is looked up by its stored
 * numbers, or, when it has none, through a title search and an optional picker. The download,
 * search and picker come from the caller's hooks. The box office and its address are read before
 * the download and written back before the save. The Boolean result tells a batch whether to go
 * on.
 */
#include "online/FilmInformationUpdate.h"

#include "app/AppGlobals.h"
#include "app/Failure.h"
#include "model/MovieLoad.h"
#include "model/MovieSave.h"
#include "model/Movies.h"

namespace {

// These match TFilmDownloadFlow's Obtained and Failed.
constexpr int DownloadObtained = 1;
constexpr int DownloadFailed = 2;

// Downloads into the loaded record and saves it; returns the download's result.
int Redownload(TDatabase& catalogue, TUserPrompt& prompt, int filmId, TMovies& movie,
               const TFilmUpdateHooks& hooks, const TFilmLookup& lookup) {
    // These are saved first because the download writes into this same record.
    const TDecimal boxOffice = movie.Film_info().BoxOffice;
    const QString boxOfficeUrl = movie.Film_info().BoxOfficeURL;
    const int result = hooks.downloadFilm(movie, lookup);
    // On failure or cancel nothing is saved, and the record stays as it was loaded.
    if (result != DownloadObtained)
        return result;
    movie.SetFilm_Boxoffice(boxOffice);
    movie.SetFilm_BoxOfficeURL(boxOfficeUrl);
    // A failed save is reported through the prompt, and the download's result is still returned.
    RunCommand(prompt, QStringLiteral("无法保存影片资料。"), [&] {
        Save(catalogue, movie, SaveReplaceFilm, filmId, ReadSaveOptions(CfgFilePath()));
    });
    return result;
}

// The lookup a title search leads to, when it leads to one film; a single
// candidate keeps the stored title.
std::optional<TFilmLookup> LookupByTitle(const QString& title, const QString& storedTitle,
                                         const TFilmUpdateHooks& hooks) {
    TFilmSearchResultList candidates;
    // Without a search hook, the default search runs with an empty second argument.
    const int searched = hooks.searchTitle ? hooks.searchTitle(title, candidates)
                                           : RunFilmTitleSearch(title, QString(), candidates);
    if (searched != TFilmTitleSearch::Finished || candidates.isEmpty())
        return std::nullopt;
    // A single candidate supplies its numbers but keeps the stored, untrimmed title.
    if (candidates.size() == 1)
        return TFilmLookup{storedTitle, candidates.first().IMDBID, candidates.first().DouBanID};
    if (!hooks.pickFilm)
        return std::nullopt;
    const std::optional<TFilmPickerChoice> choice = hooks.pickFilm(title, candidates);
    if (!choice)
        return std::nullopt;
    return TFilmLookup{choice->filmName, choice->imdbId, choice->doubanId};
}

} // namespace

// A record that cannot be read returns true, so the batch goes on.
bool UpdateFilmInformation(TDatabase& catalogue, TUserPrompt& prompt, int filmId,
                           TFilmUpdateHooks hooks) {
    TMovies movie;
    if (!RunCommand(prompt, QStringLiteral("无法读取影片资料。"),
                    [&] { GetInfoOnDB(catalogue, filmId, movie); }))
        return true;
    const TFilmInfo& stored = movie.Film_info();
    const QString imdbId = stored.IMDBID.trimmed();
    const QString doubanId = stored.DouBanID.trimmed();
    const QString title = stored.Title.trimmed();

    std::optional<TFilmLookup> lookup;
    // Stored numbers take precedence over the title. The numbers are trimmed, while the title is
    // passed as stored.
    if (!imdbId.isEmpty() || !doubanId.isEmpty())
        lookup = TFilmLookup{stored.Title, imdbId, doubanId};
    else if (!title.isEmpty())
        lookup = LookupByTitle(title, stored.Title, hooks);
    // A film with neither numbers nor title, a search with no choice, or a missing download hook
    // leaves the film alone and returns true.
    if (!lookup || !hooks.downloadFilm)
        return true;
    // Only Failed stops a batch; a cancelled picker or an empty search does not.
    return Redownload(catalogue, prompt, filmId, movie, hooks, *lookup) != DownloadFailed;
}
