#pragma once

#include "model/MovieEditor.h"

#include <QDialog>

#include <QHash>
#include <memory>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class TBackgroundReader;
class TDatabase;
class TMoviePropertyPages;
class TRibbon;
class TUserPrompt;

// The film property editor: every field of one film and of its copy, on a
// ribbon window whose page "影片资料" holds nine tabs. The window is a view of
// TMovieEditor: each command copies the controls into the editor's form, runs
// the editor's command, and shows the form again; nothing is written to the
// catalogue before "保存并退出". A failing command is told and the window
// stays as it was.
class TMoviePropertyFrm : public QDialog {
    Q_OBJECT

public:
    // What the window asks the collector through other windows. The program
    // uses the system's file dialogs and the person picker; tests answer
    // directly. Each returns empty (or nothing) when cancelled.
    struct TChoosers {
        std::function<QStringList(QWidget*, const QString& start, const QString& filter)> openFiles;
        std::function<QString(QWidget*, const QString& start, const QString& filter)> openFile;
        std::function<QString(QWidget*, const QString& start)> chooseFolder;
        std::function<std::optional<TPerson>(QWidget*, bool director)> choosePerson;
    };

    // filmId 0: a new film prepared in record; else the stored film of that ID.
    TMoviePropertyFrm(TDatabase& database, TUserPrompt& prompt, const TMovies& record, int filmId,
                      const TMovieEditor::TPaths& paths, QWidget* parent = nullptr);
    ~TMoviePropertyFrm() override;

    // Reads the lists (and the stored film) and shows them; false, told, when
    // the catalogue cannot be read.
    bool load();

    TMovieEditor& editor() { return m_editor; }
    TMoviePropertyPages* pages() const { return m_pages; }
    TRibbon* ribbon() const { return m_ribbon; }
    // Ribbon commands by name: "Save", "Cancel", "UpdateInfo", "SearchAgain",
    // "UpdateRating", "UpdateBoxOffice", "UpdateCover", "ImportMediaFile",
    // "ImportNfo", "ImportBluRay", "WebSites", and the web sites' entries
    // "SiteImdb", "SiteImdbCn", "SiteDouban", "SiteBoxOffice".
    QAction* action(const QString& name) const { return m_actions.value(name); }
    void setChoosers(const TChoosers& choosers) { m_choosers = choosers; }

    // "保存并退出": closes with OK once the film is saved.
    void saveAndExit();

private:
    void buildRibbon();
    QAction* addCommand(const char* name, const QString& caption, const QString& glyph,
                        void (TMoviePropertyFrm::*slot)());
    void connectPages();
    void connectCover();
    void buildCategoryMenu();
    void readEarlierAnswers();
    void fillCategoryMenu(QMenu* menu, const TCategoryMenuNode& node);

    // Controls → form, the command, form → controls; false when it threw.
    bool run(const std::function<void()>& command, const QString& action = QString());
    void showForm();
    void updateCommands();
    void updateCaption();
    QString startFolder() const;

    // "收藏信息", "媒体信息", "NFO信息"
    void addMediaFiles();
    void removeMediaFiles();
    void chooseSavePath();
    void importMediaInfo();
    void importMediaFileInfo();
    void addAudio();
    void editAudio();
    void removeAudio();
    void addBurn();
    void editBurn();
    void removeBurn();
    void openHardDisks();
    void importNfo();
    void importBluRay();
    // "附加", "分类信息"
    void addPerson(TMovieEditor::Role role);
    void removePerson(TMovieEditor::Role role);
    void movePerson(TMovieEditor::Role role, int delta);
    void pickCountries();
    void pickGenres();
    void pickSubtitles();
    void removeCategories();
    // Cover and posters
    void replaceCover();
    void addPosters();
    void importPosters();
    void removePosters();
    // Online
    void updateInformation();
    void searchAgain();
    bool searchAndDownload();
    bool download(const QString& title, const QString& imdbId, const QString& doubanId);
    void updateRating();
    void updateBoxOffice();
    void updateCover();
    void openSite(const QString& url);

    TDatabase& m_db;
    TUserPrompt& m_prompt;
    TMovieEditor m_editor;
    // The combos' earlier answers, read on a thread of their own (see load());
    // the reader goes first when the window closes (it waits for the thread).
    TMovieReferenceLists m_answers;
    std::unique_ptr<TBackgroundReader> m_answersReader;
    TMovieEditor::TPaths m_paths;
    TChoosers m_choosers;
    TRibbon* m_ribbon = nullptr;
    TMoviePropertyPages* m_pages = nullptr;
    QMenu* m_categoryMenu = nullptr;
    QHash<QString, QAction*> m_actions;
    QAction* m_clearCover = nullptr;
};

// Opens the editor modally over parent: filmId 0 adds the film prepared in
// record, otherwise the stored film of that ID is edited. True when it was
// saved: record then holds the saved film and savedId (when given) its ID.
bool EditMovieProperties(QWidget* parent, TDatabase& database, TMovies& record, int filmId,
                         int* savedId = nullptr);
