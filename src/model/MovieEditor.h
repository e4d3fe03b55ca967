#pragma once

#include "model/MovieForm.h"
#include "model/MovieReferenceLists.h"
#include "model/Movies.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class TDatabase;
class TUserPrompt;
class TVolumeTable;

// The film property editor without its window: one film and its copy as the
// editor holds them until "保存并退出". It owns a copy of the caller's record
// and the form the window shows; every command changes only those two, so
// nothing reaches the catalogue before save() (posters copied into the poster
// folder excepted), and a failed save leaves form, record and catalogue as
// they were. Questions and messages go through the prompt, with the texts and
// the title "提示" the editor shows.
class TMovieEditor {
public:
    enum class Role { Director, Actor };

    struct TPaths {
        QString posterFolder; // where poster files are stored
        QString settingsPath; // vovo.cfg (DefaultDir, DefaultBDMVMovieType, …)
    };

    // New film (record prepared by the caller, filmId 0) or edit (filmId > 0:
    // the record is read from the catalogue by open()).
    TMovieEditor(TDatabase& database, TUserPrompt& prompt, const TMovies& record, int filmId,
                 const TPaths& paths);

    // Loads the reference lists (and, in edit mode, the film); false, told,
    // when the catalogue cannot be read.
    bool open();

    // The earlier answers the editable combos offer, read off the window's
    // thread (ReadEarlierAnswers) after open(); until they come the combos
    // offer none.
    void setEarlierAnswers(const TMovieReferenceLists& answers);

    bool isNew() const { return m_filmId == 0; }
    int filmId() const { return m_filmId; }
    const TMovies& record() const { return m_record; }
    TMovies& record() { return m_record; }
    const TMovieReferenceLists& lists() const { return m_lists; }
    TMovieForm& form() { return m_form; }
    const TMovieForm& form() const { return m_form; }

    // Checks, writes the form into a copy of the record and saves it (new or
    // replacing the film). True when committed: the record then is the saved
    // one and filmId() the film's ID. False after a refused check or a failed
    // write (told); form, record and catalogue stay as they were.
    bool save();

    // What Save runs once the film is committed (TSaveOptions::offerFingerprint).
    using TFingerprintOffer =
        std::function<void(int filmId, const QString& firstMediaFile, const TMovies& movie)>;
    void setFingerprintOffer(TFingerprintOffer offer);

    // "收藏信息": media files.
    // Appends the files not yet listed (by full path) with their sizes;
    // recomputes capacity and save path; reads the first file's technical data
    // when "媒体文件：" is empty; selects the release group named in the first
    // file's name. The number of rows added.
    int addMediaFiles(const QStringList& paths);
    // Asks and removes the given rows (none: "请先选择需要从列表中删除的文件！  ").
    bool removeMediaFiles(const QList<int>& rows);
    // The new save path: every listed file moves into that folder.
    void setSavePath(const QString& folder);

    // "媒体信息".
    void importMediaInfo(const QString& file);     // "从文件导入媒体信息"
    void importMediaFileInfo(const QString& file); // ribbon "导入媒体文件信息"
    void clearMediaInfo();                         // "清空当前媒体信息"
    void addAudio(const TAudio& track);            // numbered with its position
    bool editAudio(std::optional<int> row, const TAudio& track);
    bool removeAudio(std::optional<int> row); // asks "是否确定删除？"
    // True with a selection; false after telling "请先选择需要编辑的音轨！  ".
    bool canEditAudio(std::optional<int> row);

    // Burned discs.
    void addBurn(const TBurn& disc); // disc count becomes the number of rows
    bool canEditBurn(std::optional<int> row);
    void editBurn(int row, const TBurn& disc);
    bool removeBurn(std::optional<int> row);

    // People: append, remove (asks), move one place up (-1) or down (+1).
    void addPerson(Role role, const TPerson& person);
    bool removePerson(Role role, std::optional<int> row);
    bool movePerson(Role role, int row, int delta);

    // Pickers: false, told, when the rule refuses the choice (at least one
    // country, at least one genre); the form is changed only when accepted.
    bool setCountries(const TCountryList& countries);
    bool setGenres(const TGenreList& genres);
    void setSubtitles(const TSubList& subtitles);

    // Cover: a JPEG file of at most 100 KB is taken as it is; a larger one only
    // after the size question, re-encoded (quality 70); an undecodable one is
    // refused with "不支持的图片格式！". True when the cover changed.
    bool replaceCoverFromFile(const QString& file);
    void clearCover();
    // A downloaded picture (not empty) replaces the cover.
    void setCover(const QByteArray& jpeg);

    // Posters: copied into the poster folder under their MD5 names and listed.
    bool addPosters(const QStringList& files);
    bool importSavePathPosters(); // every .jpg below the save path
    bool removePosters(const QList<int>& rows);

    // NFO text from a file (its code page detected), replacing the memo's.
    bool loadNfo(const QString& file);

    // My categories: a value replaces the row its category already has.
    void chooseCategoryValue(int categoryId, const QString& categoryName, int valueId,
                             const QString& valueName);
    bool removeCategories(const QList<int>& rows);

    // "导入蓝光原盘信息" on a chosen folder: media type, capacity, main file,
    // save path cut before BDMV (its case kept), technical data, hard disk by
    // the folder's exact volume label.
    bool importBluRayFolder(const QString& folder);
    // The same with the volumes given (tests use a fixed table).
    bool importBluRayFolder(const QString& folder, const TVolumeTable& volumes);

    // After an online download into record(): the film side is shown again;
    // keepBoxOffice puts back the amount and address the boxes held before.
    void showDownloadedFilm(bool keepBoxOffice, const TDecimal& boxOffice,
                            const QString& boxOfficeUrl);

private:
    TPersonList& people(Role role);
    // Capacity from the listed sizes; an empty list has no save path.
    void listedFilesChanged();
    // "媒体文件：", the eight format fields and the audio list from the record.
    void showMediaSection(const TMovies& movie);
    // The folder a chooser gave becomes the next chooser's start ("DefaultDir").
    void rememberFolder(const QString& folder);

    TDatabase& m_database;
    TUserPrompt& m_prompt;
    TMovies m_record;
    int m_filmId = 0;
    TPaths m_paths;
    TMovieReferenceLists m_lists;
    TMovieForm m_form;
    TFingerprintOffer m_offerFingerprint;
};
