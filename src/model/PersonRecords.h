#pragma once

#include "model/MovieTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class TDatabase;

// Persons of the person table read and written whole, for the command line
// and scripts (the film saves store their people through TPersonStore).

// The stored person with every field and the photo; nothing when there is no
// such ID.
std::optional<TPerson> LoadPerson(TDatabase& database, int personId);

// A row of the person list: who, and in how many films (as director, actor
// or both, each film once).
struct TPersonListRow {
    int id = 0;
    QString name, englishName, imdbId;
    int films = 0;
};

// Every person by ID, or with a text those whose pinyin initials, Chinese or
// English name contain it, in any letter case (as the person picker finds
// them); the text is matched as it is, "%" and "_" included.
QList<TPersonListRow> ListPersons(TDatabase& database, const QString& text = QString());

// Stores a person whose fields passed CheckPersonFields, trimmed as the artist
// editor stores them, in one transaction, and gives the person's ID.
// - replaceId > 0: every field of that person takes the record's value (an
//   empty one empties it); the photo only when the record has one.
// - replaceId 0: the person the film saves would find (TPersonStore: by IMDb
//   number, else by service number, else by both names) is updated with the
//   record's non-empty values; without one a person is added. So an exported
//   person imported again is the same person, never a twin.
// Throws TDbError when replaceId names no person.
int StoreImportedPerson(TDatabase& database, const TPerson& person, int replaceId);

// The largest photo taken, as a file.
inline constexpr qint64 MaxPhotoBytes = 20 * 1024 * 1024;

// A picture file of any format the program reads as the JPEG a photo is
// stored as (CoverPictureToJpeg); nothing when refused, and *error says why.
std::optional<QByteArray> ReadPersonPhoto(const QString& path, QString* error);
