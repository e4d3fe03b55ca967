/*
 * Fills a film record's box office from an online lookup. A search by English title and year runs
 * through the chooser. A single candidate's page is then downloaded, and several candidates go to
 * the chooser's pick. SetGross writes the gross found, or a default-constructed gross when nothing
 * was read.
 */
#include "online/NewFilmBoxOffice.h"

#include "model/Movies.h"
#include "online/BoxOfficeDownload.h"
#include "online/BoxOfficeSearch.h"
#include "online/FilmUpdates.h"

namespace {

void SetGross(TMovies& movie, const TBoxOfficeGross& gross) {
    movie.SetFilm_Boxoffice(gross.amount);
    movie.SetFilm_BoxOfficeURL(gross.address);
}

} // namespace

void LookUpNewFilmBoxOffice(TMovies& movie, TBoxOfficeChooser& chooser) {
    const QString englishTitle = movie.Film_info().Title_en.trimmed();
    if (englishTitle.isEmpty())
        return;
    TBoxOfficeSearch search;
    const int found = chooser.run(
        search, [&] { search.start(englishTitle, movie.Film_info().FilmYear.trimmed()); });
    // A search that ends other than Done returns before SetGross, so the record keeps the gross it
    // had.
    if (found != TOnlineFlow::Done)
        return;
    const TBoxOfficeSearchResultList& candidates = search.results();
    TBoxOfficeGross gross;
    if (candidates.size() == 1) {
        TBoxOfficeDownload download;
        if (chooser.run(download, [&] {
                download.start(candidates.first().Url, movie.Film_info().Title);
            }) == TOnlineFlow::Done)
            gross = download.gross();
    } else if (candidates.size() > 1) {
        if (!chooser.pick(englishTitle, candidates, gross))
            gross = {};
    }
    SetGross(movie, gross);
}
