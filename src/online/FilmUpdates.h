#pragma once

#include "online/BoxOfficeDownload.h"
#include "online/BoxOfficeSearchResult.h"
#include "online/OnlineFlow.h"

class TDatabase;
class TUserPrompt;

// Refreshing one stored film from the network: its ratings, its cover, its
// box-office gross. Each operation reads what it needs from the film's row by
// its ID, waits for its download through the runner (a progress dialog in the
// desktop program, an event loop elsewhere), and writes the film in one
// transaction, by its ID, with bound values. A film whose answer brings
// nothing keeps what it had.
//
// Each returns false only when the collector cancelled, so that a batch over
// many films stops; outcome (when given) tells what happened to this film.

enum class TFilmUpdateOutcome {
    Updated,   // the film was changed
    Unchanged, // the answer brought nothing to store
    Failed,    // no answer, a refusal (the collector was told), or the write failed
    NotFound,  // no film has that ID
    Cancelled, // the collector cancelled (or closed the picker)
};

// Ratings and votes from the catalogue service. A rating answer without an
// IMDb rating or IMDb votes above 0 changes nothing. IMDBRATING and
// DOUBANRATING are kept to one decimal (7.46 → 7.5), RATINGPICID is the IMDb
// rating rounded to a whole star (halves away from zero: 7.46 → 7, 7.5 → 8);
// the Douban values only when the answer has a Douban rating, the service's
// number only when it sends one.
bool UpdateFilmRatings(TDatabase& db, TUserPrompt& prompt, int filmId, TOnlineFlowRunner& runner,
                       TFilmUpdateOutcome* outcome = nullptr);

// The cover from the catalogue service, stored as the film's cover
// (StoreFilmCover) when the download brought a picture.
bool StoreDownloadedCover(TDatabase& db, TUserPrompt& prompt, int filmId, TOnlineFlowRunner& runner,
                          TFilmUpdateOutcome* outcome = nullptr);

// What the box-office update needs from the collector besides yes/no
// questions (asked through the prompt): the picker, and the way downloads are
// waited for.
class TBoxOfficeChooser : public TOnlineFlowRunner {
public:
    // The picker, opened with the candidates (none after a search that found
    // nothing) and the English title to search again by. True when a film was
    // chosen and its gross downloaded into gross; false when it closed with Cancel.
    virtual bool pick(const QString& englishTitle, const TBoxOfficeSearchResultList& candidates,
                      TBoxOfficeGross& gross) = 0;
};

// The box-office gross from Box Office Mojo: from the film's stored page
// address when it has one, else by a search for its English title in its
// year: one candidate is taken, several go to the picker, none leads to the
// question whether to search again (then the picker opens empty). A gross of
// 0 (the page lists none) leaves BOXOFFICE as it was.
bool UpdateFilmBoxOffice(TDatabase& db, TUserPrompt& prompt, int filmId, TBoxOfficeChooser& chooser,
                         TFilmUpdateOutcome* outcome = nullptr);
