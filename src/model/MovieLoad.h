#pragma once

#include "model/MovieTypes.h"

class TDatabase;
class TMovies;
class TTransaction;

// Reading a stored film into a movie record, in one read-only transaction.

// Fills the record with the film: its fields, cover, posters, people, genres,
// countries, copy with its audio tracks, files, burned discs and subtitles,
// and its my-category assignments. Every list is replaced, never appended to,
// and child rows come in their stored order (SUBID). Genres come back with ID 0
// and their names only. The cover is taken only when it decodes as a JPEG
// picture; otherwise the record holds no cover. A film that does not exist
// leaves the record empty; a film without a copy row leaves the copy's fields
// empty (no dates, zeros) and its lists empty. The film's KVXID and nfo are not
// kept in the catalogue: the record's own values stay.
void GetInfoOnDB(TDatabase& database, int filmId, TMovies& movie);

// The film's my-category assignments: one entry per leaf category whose column
// holds an item (not NULL, not negative), in the categories' SORTNO order.
TMyCustomList GetMyCustomOnDB(TDatabase& database, int filmId);
TMyCustomList GetMyCustomOnDB(TTransaction& transaction, int filmId);
