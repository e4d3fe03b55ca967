#pragma once

#include "model/MovieReferenceLists.h"
#include "model/MovieTypes.h"
#include "online/FilmPicker.h"
#include "online/FilmSource.h"
#include "online/FilmTitleSearch.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class TDatabase;
class TMovies;
class TUserPrompt;
class TVolumeTable;

// How the add window is filled: media files picked by hand, or a Blu-ray disc
// copied to a folder (its largest stream becomes the media file).
enum class TAdditionKind { MediaFiles, BluRay };

// What the add windows show, one member per control, as plain values. -1 is
// "nothing selected" for every reference choice.
struct TAdditionForm {
    QString title;
    QString imdbLink;
    QString folderName; // "文件夹名：" of the Blu-ray window
    bool folderNameIsTitle = true;
    bool importNfo = true;
    bool importPosters = true;
    bool coverFromFolder = true; // the media-file window only
    bool downloadOnline = true;
    TMediaFileList files;
    double capacity = 0; // GB, two decimals
    TSubList subtitles;
    int mediaId = -1, filmVersionId = -1, groupId = -1, threeDId = -1;
    int saveMode = 1; // 0 bought disc, 1 hard disk, 2 burned discs; -1 none
    int hardDiskId = -1;
    int cdTypeId = -1, cdCount = 1;
    QString cdLocation;
    QDate cdDate;
    TDecimal cdPrice;
    int burnTypeId = -1, burnCount = 1;
    TBurnList burns;
    QDate collDate;
    QString number;
};

// The online steps the add leaves to others: the film download into the
// record (1 obtained), the title search (1 finished, 2 cancelled), the picker
// for several candidates (nullopt: cancelled; note names the first file, empty
// for the Blu-ray window) and the box-office step.
struct TAdditionOnlineHooks {
    std::function<int(TMovies& movie, const TFilmLookup& lookup)> downloadFilm;
    TTitleSearchRunner searchTitle;
    std::function<std::optional<TFilmPickerChoice>(const TFilmSearchResultList& candidates,
                                                   const QString& title, const QString& note)>
        pickFilm;
    std::function<void(TMovies& movie)> lookUpBoxOffice;
};

// Adding one film from media files or a Blu-ray folder, without the window:
// the listed files and everything derived from the first of them (capacity,
// title, IMDb link from the NFO, subtitle languages, hard disk, release
// group), the checks before adding, and the record handed to the property
// editor. Every derivation runs again whenever the list changes, overwriting
// what the user typed, so the window always shows what its files say.
class TFileAddition {
public:
    struct TPaths {
        QString settingsPath; // vovo.cfg
        QString posterFolder;
    };

    // volumes: where the hard disk's label is read (tests give a fixed table);
    // null reads the machine's own volumes.
    TFileAddition(TDatabase& database, TUserPrompt& prompt, TAdditionKind kind, TPaths paths,
                  std::shared_ptr<const TVolumeTable> volumes = nullptr);
    ~TFileAddition();

    // Reads the reference lists and the settings the window opens with; false,
    // told, when the catalogue cannot be read.
    bool open();
    // After the disk register was edited: its list again, nothing selected.
    void reloadHardDisks();

    TAdditionKind kind() const { return m_kind; }
    const TMovieReferenceLists& lists() const { return m_lists; }
    TAdditionForm& form() { return m_form; }
    const TAdditionForm& form() const { return m_form; }
    // The subtitle box's text.
    QString subtitleText() const;
    // The disc folder "打开蓝光文件夹" chose; empty until one was.
    const QString& bluRayFolder() const { return m_bluRayFolder; }

    // Appends the files not yet listed (by full path); when the list holds
    // rows, everything is derived again from its first row. Rows added.
    int addFiles(const QStringList& paths);
    // Asks (the editor's questions) and removes the rows; sizes are read from
    // the disk again (a vanished file counts 0). False when nothing changed.
    bool removeFiles(const QList<int>& rows);
    // The title check box; remembered and applied when files are listed.
    void setFolderNameIsTitle(bool on);
    // The media-type choice; the Blu-ray window remembers it for next time.
    void setMediaId(int mediaId);
    // "打开蓝光文件夹": the disc folder's name (the title too with the check
    // box ticked), the hard disk, the whole tree's size and its largest stream
    // as the only media file.
    void openBluRayFolder(const QString& folder);

    // Burned discs, by the editor's rules (the count follows the rows).
    void addBurn(const TBurn& disc);
    bool canEditBurn(std::optional<int> row);
    void editBurn(int row, const TBurn& disc);
    bool removeBurn(std::optional<int> row);

    // The checks of "增加": title, files (or the Blu-ray folder), and the
    // question when the catalogue holds the title already. True to go on.
    bool confirmAdd();
    // Fills the record for the property editor: film title, the copy, NFO,
    // subtitles, burned discs, posters, media files and the first file's
    // technical data; then the online data and the cover from the folder.
    // False when the add must stop and the window show again (poster folder
    // not made, search or picker cancelled, download failed, "否").
    bool prepareRecord(TMovies& movie, const TAdditionOnlineHooks& online);

    // The steps of prepareRecord, for the window and tests.
    bool fillRecord(TMovies& movie);
    bool fetchOnline(TMovies& movie, const TAdditionOnlineHooks& online);
    void takeFolderCover(TMovies& movie);

private:
    void derive();
    void deriveTitle();
    void selectHardDisk(const QString& path);
    QString firstFile() const;
    // Where the NFO and the posters are looked for.
    QString filmFolder() const;
    QString savePath() const;
    void writeFolderNameSetting() const;
    bool download(TMovies& movie, const TAdditionOnlineHooks& online, const TFilmLookup& lookup);

    TDatabase& m_database;
    TUserPrompt& m_prompt;
    TAdditionKind m_kind;
    TPaths m_paths;
    std::shared_ptr<const TVolumeTable> m_volumes;
    TMovieReferenceLists m_lists;
    TAdditionForm m_form;
    QString m_bluRayFolder;
};

// The title a media file gives with "文件夹名为影片名称" ticked: the name of
// its film folder (a Blu-ray stream's disc folder, never "STREAM"); empty for
// a file in a volume's root.
QString FolderTitleOf(const QString& mediaFile);
