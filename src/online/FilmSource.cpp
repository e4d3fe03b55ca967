#include "online/FilmSource.h"

#include "online/FilmFieldCopy.h"
#include "online/HttpJob.h"

void TFilmSource::fetchCover(const TSourceFilm& film) {
    emit coverFetched(film.cover);
}

void TFilmSource::cancel() {
    THttpJob::CancelJobsOf(this);
}

TFilmFields NonEmptyFields(const TSourceFilm& film, const TFilmFields& declared) {
    TFilmFields fields;
    for (TFilmField field : RecordFilmFields())
        if (declared.contains(field) && HasFilmField(field, film.info))
            fields << field;
    const auto add = [&](TFilmField field, bool has) {
        if (declared.contains(field) && has)
            fields << field;
    };
    add(TFilmField::Genres, !film.genres.isEmpty());
    add(TFilmField::Countries, !film.countries.isEmpty());
    add(TFilmField::Directors, !film.directors.isEmpty());
    add(TFilmField::Actors, !film.actors.isEmpty());
    add(TFilmField::Cover, !film.cover.isEmpty());
    return fields;
}
