#pragma once

#include <QString>

class TDatabase;
class TUserPrompt;
class TVolumeTable;

// Maintenance of catalogue rows that spans several tables. Each operation runs
// in one transaction: it is committed whole or, on an error, not at all.

// Empties a work table (flag < 0) or removes its rows whose FLAG1 equals flag
// (the copy and move queue TMP_COPY). Committed; an empty table is not
// written to.
void DeleteTableRows(TDatabase& database, const QString& table, int flag);

// The columns of a copy (COLLECTION) that the film list's context menus set.
enum class TCollectionField {
    FilmVersion, // FILMVERSIONID -> DICT_FILMVERSION
    Media,       // MEDIAID -> DICT_MEDIA
    Archive,     // FLAG_WATCH -> DICT_ARCHIVE
    HardDisk,    // HD_HDID -> HARDDISK
    ThreeD,      // THREEDID -> DICT_3D
    Group,       // GROUPID -> DICT_GROUP
};
QString CollectionFieldColumn(TCollectionField field);

// Sets one of those columns of the copy; committed.
void SetCollectionValue(TDatabase& database, TCollectionField field, int collectionId, int value);

// Removes a film with everything that belongs to it: its cover picture (never
// the shared default picture of row 0), directors, genres, actors, countries,
// poster rows, its copy and the copy's subtitles, audio tracks, burned discs,
// files and watch records. Then the films left with the same IMDb number get
// their new count in REPETITION, and the awards data notes whether such a film
// is still in the catalogue. Poster and media files on disk are not touched.
void DeleteFilm(TDatabase& database, int filmId);

// Removes a person who appears in no film. A person still listed as an actor
// or director of a film is kept, and the user is told why. True when deleted.
bool DeletePerson(TDatabase& database, int personId, TUserPrompt& prompt);

// Where a film's folder went after a copy or move of its files.
enum class TRelocateMode {
    MovedInto = 0, // the folder now lies inside the given folder, under its old name
    NewFolder = 1, // the given folder is the film's folder itself
};

// Points the film's copy at its new folder: the folder and its last component,
// every file's full path, and the registered hard disk whose name equals the
// label of the new folder's volume (-1 when none or several). False when the
// film has no copy row.
bool RelocateCollectionFiles(TDatabase& database, int filmId, const QString& path,
                             TRelocateMode mode, const TVolumeTable& volumes);
