#pragma once

#include "acquire/FileAddition.h"
#include "model/Movies.h"

#include <QDialog>

#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QWidget;
class TBoxOfficeChooser;
class TDatabase;
class TSaveModeBox;
class TUserPrompt;

// "通过媒体文件添加影片": one film from media files picked by hand. The window
// shows a TFileAddition and forwards clicks to it; "增加" hides the window,
// prepares the record (online data included) and hands it to the property
// editor, whose result closes the window. A step that fails (search or picker
// cancelled, download failed) shows the window again with its entries kept.
class TAddMovieByFilesFrm : public QDialog {
    Q_OBJECT

public:
    // What the window asks through other windows. The desktop program binds
    // the file dialogs, the disk register, the online windows and the
    // property editor; tests answer directly. A missing hook keeps the
    // desktop's.
    struct THooks {
        std::function<QStringList(QWidget*, const QString& start)> chooseFiles;
        std::function<QString(QWidget*, const QString& start)> chooseFolder;
        std::function<void(QWidget*)> manageHardDisks;
        // Opens the property editor on the prepared record; true when it saved
        // the film (savedId then holds its ID).
        std::function<bool(QWidget*, TMovies& record, int* savedId)> handOver;
        TAdditionOnlineHooks online;
    };

    TAddMovieByFilesFrm(TDatabase& database, TUserPrompt& prompt,
                        const TFileAddition::TPaths& paths, QWidget* parent = nullptr,
                        std::shared_ptr<const TVolumeTable> volumes = nullptr);
    ~TAddMovieByFilesFrm() override;

    void setHooks(const THooks& hooks);
    // Reads the lists and the settings and shows them; false, told, when the
    // catalogue cannot be read.
    bool load();

    TFileAddition& addition() { return m_addition; }
    // The film the property editor saved; 0 before (or without) a save.
    int savedFilmId() const { return m_savedId; }
    // The record as last handed to the property editor.
    const TMovies& record() const { return m_record; }

    // "增加" of the file list (also run as the window opens).
    void chooseFiles();
    // "增加": the checks, then the add.
    void addFilm();

protected:
    TAddMovieByFilesFrm(TAdditionKind kind, TDatabase& database, TUserPrompt& prompt,
                        const TFileAddition::TPaths& paths, QWidget* parent,
                        std::shared_ptr<const TVolumeTable> volumes);
    // "打开蓝光文件夹" of the Blu-ray window.
    void openBluRayFolder();

private:
    void build();
    QWidget* buildHeader();
    QWidget* buildFiles();
    QWidget* buildClasses();
    QWidget* buildSaveModes();
    QWidget* buildOptions();
    void bindDesktopHooks();
    void connectControls();

    // Controls → addition form, the command, form → controls.
    bool run(const std::function<void()>& command);
    void collect();
    void showForm();

    void removeFiles();
    void titleBoxClicked();
    void mediaChosen();
    void manageHardDisks();
    void pickSubtitles();
    void addBurn();
    void editBurn();
    void removeBurn();

    TDatabase& m_db;
    TUserPrompt& m_prompt;
    TFileAddition::TPaths m_paths;
    TFileAddition m_addition;
    THooks m_hooks;
    std::unique_ptr<TBoxOfficeChooser> m_boxOfficeChooser;
    TMovies m_record;
    int m_savedId = 0;
    bool m_busy = false;
    bool m_showing = false;

    QLineEdit *m_title = nullptr, *m_imdbLink = nullptr, *m_folderName = nullptr;
    QCheckBox* m_folderIsTitle = nullptr;
    QPushButton* m_openBluRay = nullptr;
    QTreeWidget* m_files = nullptr;
    QPushButton *m_fileAdd = nullptr, *m_fileDelete = nullptr;
    QDoubleSpinBox* m_capacity = nullptr;
    QDateEdit* m_collDate = nullptr;
    QLineEdit* m_number = nullptr;
    QComboBox *m_media = nullptr, *m_filmVersion = nullptr, *m_group = nullptr, *m_threeD = nullptr;
    QLineEdit* m_subtitles = nullptr;
    TSaveModeBox* m_saveModeBox = nullptr;
    QComboBox *m_cdType = nullptr, *m_cdLocation = nullptr, *m_hardDisk = nullptr,
              *m_burnType = nullptr;
    QSpinBox *m_cdCount = nullptr, *m_burnCount = nullptr;
    QDateEdit* m_cdDate = nullptr;
    QDoubleSpinBox* m_cdPrice = nullptr;
    QTreeWidget* m_burns = nullptr;
    QPushButton *m_burnEdit = nullptr, *m_burnDelete = nullptr;
    QCheckBox *m_importNfo = nullptr, *m_importPosters = nullptr, *m_coverFromFolder = nullptr,
              *m_downloadOnline = nullptr;
    TDecimal m_shownPrice;
};

// The main window's command: the window modally over parent, its file chooser
// opened at once. The saved film's ID, 0 when nothing was saved.
int RunAddMovieByFiles(QWidget* parent, TDatabase& database);
