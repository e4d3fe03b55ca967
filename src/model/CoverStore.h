#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class TDatabase;
class TMovies;
class TTransaction;

// A film's cover: one JPEG picture kept inside the catalogue (FILM_COVER.COVER),
// referred to by FILM.COVERID (0 = none). Row 0 of FILM_COVER is the default
// picture of films without a cover and belongs to no film.

// The quality every picture is encoded with.
inline constexpr int JpegQuality = 70;

// The picture the bytes hold when they are a JPEG; a null image otherwise.
QImage DecodeJpeg(const QByteArray& bytes);
bool IsJpegPicture(const QByteArray& bytes);

// The bitmap as JPEG bytes at quality 70; empty for a null bitmap.
QByteArray BitmapToJpeg(const QImage& bitmap);

// A copy of the picture stretched to exactly width x height, encoded at
// quality 70. A picture that does not decode, or a size that is not positive,
// gives the bytes back unchanged.
QByteArray ResizeJpeg(const QByteArray& jpeg, int width, int height);

// Writes the picture held in a blob to the file, as it is, when it is a JPEG
// that decodes, through the file writer (an older file is replaced whole or not
// at all). False when nothing was written (empty or broken picture, file
// error); *error (when given) then says why.
bool SaveBlobPicture(const QString& path, const QByteArray& blob, QString* error = nullptr);

// Takes the first ".jpg" below the folder (ListFilesRecursive order) that
// decodes as the record's cover and sets HavCover. With none, HavCover becomes
// false and the picture is left as it was. True when a cover was taken.
bool LoadCoverFromFolder(const QString& folder, TMovies& movie);

// Replaces the film's cover: the old cover row (when the film has one) is
// deleted, the picture stored under a new ID (largest + 1) and the film pointed
// at it. The default picture (row 0) is never touched. Gives the new cover's ID,
// or 0 when nothing was stored because the picture is empty or the film does not
// exist. The first form works inside the caller's transaction and does not
// commit; the second runs in a transaction of its own and commits it.
int StoreFilmCover(TTransaction& transaction, int filmId, const QByteArray& jpeg);
int StoreFilmCover(TDatabase& database, int filmId, const QByteArray& jpeg);
