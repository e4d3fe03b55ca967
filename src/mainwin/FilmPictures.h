#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>

class TDatabase;
class TUserPrompt;
class TVolumeTable;

// The picture commands of the detail panel: the film's poster strip, its cover,
// the import of pictures from film folders, and moving a copy's files to another
// folder. Each call commits what it changes.

// One listed poster whose file exists in the poster folder.
struct TPosterPicture {
    QString fileName; // as listed in FILM_POSTER
    QString path;     // full path in the poster folder
    QSize size;       // pixel size; invalid when the file does not decode
};

// The film's posters in their order (SORTNO), skipping listed files that are
// missing from the poster folder.
QList<TPosterPicture> ListFilmPosters(TDatabase& database, int filmId, const QString& posterFolder);

// A thumbnail's caption: width + " x " + height.
QString PosterSizeCaption(const QSize& size);

// The film's stored cover (JPEG bytes); empty when it has none of its own.
QByteArray LoadFilmCover(TDatabase& database, int filmId);

// Removes the film's cover row (never the default picture, row 0) and sets its
// COVERID to 0. False when the film does not exist.
bool ClearFilmCover(TDatabase& database, int filmId);

// Makes a picture file the film's cover. NotJpeg when the file cannot be read as
// a JPEG ("不支持的图片格式！"); Failed when the film does not exist.
enum class TCoverFromFile { Stored, NotJpeg, Failed };
TCoverFromFile SetCoverFromFile(TDatabase& database, int filmId, const QString& file);
// The same for the commands: a picture that is not a JPEG is refused with
// "不支持的图片格式！". True when the cover was replaced.
bool ReplaceCoverFromFile(TDatabase& database, int filmId, const QString& file,
                          TUserPrompt& prompt);

// The film's copy folder (SAVEDIR of its first copy); empty when none.
QString FilmSaveDir(TDatabase& database, int filmId);

// Lists every ".jpg" directly in the film's copy folder as a poster of the film
// (extension compared case-insensitively). False, with nothing done, when the
// poster folder cannot be created (the user is told). addedCount, when given,
// receives the number of pictures newly listed.
bool ImportSaveDirPosters(TDatabase& database, int filmId, const QString& posterFolder,
                          TUserPrompt& prompt, int* addedCount = nullptr);

// Lists as posters every ".jpg" below each film's copy folder, sub-folders
// included ("select ID, SaveDir from v_Film"); folders that do not exist (disks
// not attached) are skipped. Before each row the progress callback gets the row
// number (1-based), the row count and the folder; when it returns false the scan
// stops. The number of pictures newly listed.
struct TPosterScanStep {
    int row = 0;
    int rowCount = 0;
    QString saveDir;
};
using TPosterScanProgress = std::function<bool(const TPosterScanStep&)>;
int ScanAllFilmFolderPosters(TDatabase& database, const QString& posterFolder,
                             const TPosterScanProgress& progress);

// Points the copy at another folder: every COLLECTION_FILES row's FULLFILENAME
// becomes folder + "/" + its FILENAME (the folder's own separator kept), SAVEDIR
// the folder without a trailing separator, FOLDERNAME the folder's own name and
// HD_HDID the hard disk whose NAME equals the folder volume's label (-1 unless
// exactly one matches). False when the copy does not exist.
bool ChangeCopySaveDir(TDatabase& database, int collectionId, const QString& folder,
                       const TVolumeTable& volumes);
