#pragma once

#include "acquire/ScanAddRun.h"
#include "acquire/ScanLists.h"
#include "acquire/ScanQueueing.h"
#include "model/MovieReferenceLists.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TBoxOfficeChooser;
class TDatabase;
class TDiskScan;
class TUserPrompt;
class TVolumeTable;

// "搜索硬盘添加影片": finds films on the user's disks that the catalogue does
// not hold, lets the collector queue and identify them, and adds the queued
// ones one after another. The lists and their moves are TScanLists, the
// identification TScanQueueing, the walk TDiskScan and the add loop
// TScanAddRun; this window shows them and forwards clicks.
class TAddMovieBySearchHDFrm : public QDialog {
    Q_OBJECT

public:
    struct TPaths {
        QString settingsFile; // vovo.cfg
        QString posterFolder; // where a film's folder posters are copied
    };
    // What the window asks of the world; empty members get the desktop's own
    // (progress windows, the picker, the file browser, the shell).
    struct THooks {
        TScanQueueHooks queue;
        TScanAddHooks add;
        std::function<QString(QWidget*, const QString& start)> chooseFolder;
        std::function<QString(QWidget*)> typePath;
        std::function<void(const QString& folder)> openFolder;
        std::shared_ptr<const TVolumeTable> volumes;
    };

    TAddMovieBySearchHDFrm(TDatabase& catalogue, TUserPrompt& prompt, TPaths paths, THooks hooks,
                           QWidget* parent = nullptr);
    ~TAddMovieBySearchHDFrm() override;

    const TScanLists& lists() const { return m_lists; }
    TDiskScan& scan() { return *m_scan; }
    int addedFilmCount() const { return m_lists.addedFilmCount(); }

public slots:
    void reject() override; // asks first while films wait in the to-add list

private:
    void buildControls();
    QWidget* makeSearchBox();
    QWidget* makeCollectionBox();
    QWidget* makeResultTab();
    QWidget* makeQueueTab();
    QPushButton* button(const QString& text, const QString& name,
                        void (TAddMovieBySearchHDFrm::*slot)());
    void loadSettings();
    void writeSetting(const QString& section, const QString& key, int value);

    // Commands (each through RunCommand, refused while another runs).
    void command(const std::function<void()>& work);
    void search();
    void editPaths();
    void editOptions();
    void addSelected();
    void addAll();
    void mergeSelected();
    void unqueueSelected();
    void unqueueAll();
    void identifyAgain();
    void openSelectedFolders();
    void startAdding();
    void kindChanged(int index);
    void displayChanged(int index);

    void queueEntries(const QStringList& paths);
    TScanQueueChoices queueChoices() const;
    QList<int> selectedRows(const QTreeWidget* list) const;
    QStringList selectedResultPaths() const;
    void showResults();
    void showQueue();
    void showCaptions();
    void updateButtons();

    TDatabase& m_catalogue;
    TUserPrompt& m_prompt;
    TPaths m_paths;
    THooks m_hooks;
    std::unique_ptr<TBoxOfficeChooser> m_boxOffice;
    std::unique_ptr<TDiskScan> m_scan;
    TScanLists m_lists;
    TMovieReferenceLists m_references;
    bool m_busy = false;

    QComboBox* m_kind = nullptr;
    QComboBox* m_namingRule = nullptr;
    QLineEdit* m_searchPath = nullptr;
    QLineEdit* m_excludePath = nullptr;
    QCheckBox* m_online = nullptr;
    QComboBox* m_searchFilmInfo = nullptr;
    QComboBox* m_filmVersion = nullptr;
    QComboBox* m_media = nullptr;
    QComboBox* m_group = nullptr;
    QTabWidget* m_tabs = nullptr;
    QComboBox* m_display = nullptr;
    QTreeWidget* m_results = nullptr;
    QTreeWidget* m_queue = nullptr;
    QPushButton* m_merge = nullptr;
    QPushButton* m_identifyAgain = nullptr;
    QAction* m_mergeAction = nullptr;
    QAction* m_identifyAgainAction = nullptr;
};

// The window as the main window opens it: modal, with the desktop's hooks;
// returns the number of films added (the main window reloads its trees when
// it is above 0).
int RunAddMovieBySearchHD(QWidget* parent, TDatabase& database);
