#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class TDatabase;
class TMovies;

// Films that come from outside the program (a JSON file of `yingxia-cli film
// import`, MovieJson.h) and go back out. A film from outside is checked whole
// before anything of it is written: a record that the catalogue would store
// differently from what it says (a reference to a row that does not exist, a
// number the column cannot hold, a text where a number belongs, a display copy
// of a reference that names something else) is refused, never quietly changed.

// The largest cover picture taken, as encoded bytes and as pixels a side. A
// picture is checked against both before it is decoded.
inline constexpr qint64 MaxCoverBytes = 20 * 1024 * 1024;
inline constexpr int MaxCoverSide = 10000;

// A cover picture of any format the program reads (JPEG, PNG, BMP, GIF, ...)
// as the JPEG it is stored as: a JPEG stays as it is, any other picture is
// encoded at quality 70 (transparent parts on white). The picture must decode
// completely: a truncated picture, or bytes after the end of a JPEG or PNG
// (zero padding, garbage), is refused. Nothing when refused, and *error says
// why in the user's words.
std::optional<QByteArray> CoverPictureToJpeg(const QByteArray& bytes, QString* error);
// The same for a file; a file larger than MaxCoverBytes is refused unread.
std::optional<QByteArray> ReadCoverPicture(const QString& path, QString* error);

// Everything that stops the record from being stored as it says, one line
// each, starting with the record's field ("Coll_Info.SAVEMODE：…", the same
// names as in the JSON); empty when the record may be saved. replaceId is the
// film the record is to replace, 0 for a new film.
//
// What is checked: a title (and a replace never blanks one); every ID that
// points at a reference table or a person, at a row that exists; the display
// copies of a referenced row (people's names, a genre's English name, the
// rating names, the category names, ...) empty or the same as the catalogue
// holds, since they are not stored with the film; ratings 0 to 10 with one
// decimal, votes, counts and sizes not negative and within their column, money
// within its column's digits; a cover present when the record says so; poster
// entries as bare file names, each once. The film-level nfo text has no column
// and is refused when not empty (the copy's Coll_Info.nfo is stored). The IDs
// of a copy's own rows (audio, files, burned discs) are not references: the
// catalogue numbers those rows on every save, and the values are ignored.
QStringList CheckMovieForImport(TDatabase& database, const TMovies& movie, int replaceId);

// Stores a record that passed CheckMovieForImport as a new film (replaceId 0)
// or in place of film replaceId, with its catalogue-service number (KVXID);
// gives the film's ID. A cover in the record replaces the stored one: it was
// asked for, so the download setting that keeps stored covers does not apply.
int StoreImportedMovie(TDatabase& database, const TMovies& movie, int replaceId);

// The stored film as it is exported: GetInfoOnDB and the film's
// catalogue-service number, which that leaves to the caller.
TMovies LoadMovieForExport(TDatabase& database, int filmId);
