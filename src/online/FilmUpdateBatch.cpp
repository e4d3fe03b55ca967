/*
 * Runs one kind of update over a list of films in order. For each film it calls the caller's step
 * functions, skipping steps that the film's stored IMDb and Douban numbers make pointless, and it
 * stops at the first step that fails.
 */
#include "online/FilmUpdateBatch.h"

#include "db/QueryHelpers.h"

namespace {

struct TFilmNumbers {
    QString imdbId;
    QString doubanId;
};

TFilmNumbers NumbersOf(TDatabase& catalogue, int filmId) {
    const auto row =
        ReadSingleRow(catalogue, QStringLiteral("select IMDBID, DOUBANID from FILM where ID = :ID"),
                      {{QStringLiteral("ID"), filmId}});
    // A missing row gives both numbers empty, which the cover and rating cases treat as nothing to
    // do.
    if (!row)
        return {};
    return {row->at(0).toString().trimmed(), row->at(1).toString().trimmed()};
}

bool UpdateOne(TDatabase& catalogue, TFilmUpdateKind kind, int filmId,
               const TFilmUpdateSteps& steps) {
    const TFilmNumbers numbers = NumbersOf(catalogue, filmId);
    switch (kind) {
    case TFilmUpdateKind::Information:
        return steps.information(filmId);
    case TFilmUpdateKind::RatingsAndBoxOffice:
        // Ratings run only with an IMDb number, and a failed rating stops before box office. A
        // film without the number goes straight to box office.
        if (!numbers.imdbId.isEmpty() && !steps.ratings(filmId))
            return false;
        return steps.boxOffice(filmId);
    case TFilmUpdateKind::Cover:
        // Without either number the film counts as done, and the cover step is not called.
        return numbers.imdbId.isEmpty() && numbers.doubanId.isEmpty() ? true : steps.cover(filmId);
    case TFilmUpdateKind::Ratings:
        return numbers.imdbId.isEmpty() ? true : steps.ratings(filmId);
    case TFilmUpdateKind::BoxOffice:
        return steps.boxOffice(filmId);
    }
    return true;
}

} // namespace

int RunFilmUpdateBatch(TDatabase& catalogue, TFilmUpdateKind kind, const QList<int>& filmIds,
                       const TFilmUpdateSteps& steps) {
    int done = 0;
    for (int filmId : filmIds) {
        // done counts the film before it runs, so the failing film is included: ids 7, 8, 9
        // failing on 8 return 2. An empty list returns 0.
        ++done;
        if (!UpdateOne(catalogue, kind, filmId, steps))
            break;
    }
    return done;
}
