#pragma once

#include <QString>
#include <functional>

class TDatabase;
class TMovies;

// Writing a whole film: the one place where a movie record (Movies.h) goes
// into the catalogue, for a new film and for an edited one alike.

// How Save treats the stored film.
inline constexpr int SaveNewFilm = 0;     // add the record as a new film
inline constexpr int SaveReplaceFilm = 1; // replace the stored film of the given ID

struct TSaveOptions {
    // Keep the stored cover of a replaced film even when the record brings one
    // ("DownLoadFilmInfo"/"DonotUpdateCover").
    bool donotUpdateCover = false;
    // A replaced film whose record holds no cover loses its stored one (the
    // editor's "清空封面"). Otherwise such a record keeps the stored cover, so a
    // download without a picture never takes one away.
    bool removeStoredCover = false;

    // Called once the film is committed, when its copy lists at least one media
    // file: firstMediaFile is that file's full path, and the record gives the
    // identifiers the catalogue service wants with the file's fingerprint.
    // Whatever it does or throws cannot change the saved film or Save's result.
    std::function<void(int filmId, const QString& firstMediaFile, const TMovies& movie)>
        offerFingerprint;
};

// The options as the settings file gives them (the hook is the caller's to set).
TSaveOptions ReadSaveOptions(const QString& settingsPath);

// Writes the record as film currentFilmId (SaveReplaceFilm) or as a new film
// (SaveNewFilm), with its cover, people, genres, countries, posters, copy, the
// copy's subtitles, audio tracks, files and burned discs, and its my-category
// marks; returns the film's ID (the new one for a new film). Persons a download
// brought (TPerson::Downloaded) are stored in the person table first
// (PersonStore.h).
//
// Everything is one transaction: when any statement fails nothing is kept, a
// replaced film stays exactly as it was, and the TDbError reaches the caller.
// A replaced film keeps its ID, SORTNO, cover (unless a new one is stored) and
// the columns other parts of the program maintain (KVXID, NOTE, FLAG_AWARDS;
// the copy's VERID, VERNAME, FLAG_SELECT, FLAG_EXIST); its child rows get new
// IDs, and each my-category it is not listed in is cleared. Texts are cut to
// the lengths the film list works with and, for Chinese text, to what the
// column holds (at a character boundary), so a long text never fails the save.
// A cover that is not a picture, an unknown film to replace or a damaged
// category table is refused before anything is written.
int Save(TDatabase& db, const TMovies& movie, int saveMode, int currentFilmId,
         const TSaveOptions& options);
