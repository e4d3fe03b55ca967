#pragma once

#include <QString>

class TDatabase;
class TMovies;
class TUserPrompt;

// Posters and stills: picture files in the poster folder beside the program,
// listed per film in FILM_POSTER by file name (no folder). A picture is stored
// under the upper-case hexadecimal MD5 of its bytes plus its own extension, so
// the same picture is stored once however often it is added, and one file can
// be listed for several films. Files are never removed: other films may list them.

// The poster folder of a program folder: programFolder + "Poster".
QString PosterFolder(const QString& programFolder);

// Creates the poster folder when it is missing. When it cannot be created the
// user is told so ("无法创建文件夹：…") and the result is false.
bool EnsurePosterFolder(const QString& posterFolder, TUserPrompt& prompt);

// The name a picture file is stored under: MD5 of its bytes + its extension;
// empty when the file cannot be read.
QString PosterFileName(const QString& sourceFile);

// Puts the picture into the poster folder under its stored name and gives that
// name; empty when the source cannot be read (*error, when given, says why). A
// file of that name already there is kept only when it holds the same bytes
// (size and MD5 equal the source's): one cut short by a full disk or a crash is
// replaced. The copy goes through the file writer and is checked (size and
// MD5) before it takes the name. A failed copy still gives the name, with the
// reason in *error: the picture is then listed and shows as missing.
QString StorePosterFile(const QString& sourceFile, const QString& posterFolder,
                        QString* error = nullptr);

// Copies every ".jpg" below the folder into the poster folder as StorePosterFile
// does and sets the record's poster list to the stored names, in the order
// found, each name once. The list is left as it was when the folder holds no
// picture. False, with nothing imported, when the poster folder cannot be created.
bool ImportFolderPosters(const QString& folder, TMovies& movie, const QString& posterFolder,
                         TUserPrompt& prompt);

// Stores the picture in the poster folder (StorePosterFile) and lists it for the
// film after its other posters. A picture the film already lists is not listed
// again, and one that cannot be read is not listed. A picture that cannot be
// copied is still listed; it then shows as missing. True when a row was added;
// committed.
bool AddPosterFile(TDatabase& database, int filmId, const QString& posterFolder,
                   const QString& sourceFile);

// How many of the film's listed posters exist in the poster folder.
int CountExistingPosters(TDatabase& database, int filmId, const QString& posterFolder);

// Copies the film's listed posters that exist into the target folder, replacing
// files of the same name, then tells the user "导出完成！". False, without that
// message, when the target folder cannot be made or a file cannot be copied.
bool ExportPosters(TDatabase& database, int filmId, const QString& posterFolder,
                   const QString& targetFolder, TUserPrompt& prompt);

// Takes one picture off the film's list; the file stays. The number of rows
// removed; committed.
int DeletePoster(TDatabase& database, int filmId, const QString& posterFileName);
