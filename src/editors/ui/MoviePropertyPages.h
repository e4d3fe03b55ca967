#pragma once

#include "model/MovieForm.h"
#include "model/MovieReferenceLists.h"

#include <QTabWidget>

#include <optional>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class QTreeWidget;
class TSaveModeBox;

// The nine tabs of the film editor's page "影片资料" and every control on them.
// It only copies a TMovieForm into the controls (showForm) and the editable
// controls back (collect); the lists (people, files, discs, tracks, posters,
// categories) are the editor's and change only through its commands. The
// window connects the buttons.
class TMoviePropertyPages : public QTabWidget {
    Q_OBJECT

public:
    enum TTab { Basic, Extra, Plot, Posters, Collection, Classes, Media, Nfo, Notes };

    explicit TMoviePropertyPages(QWidget* parent = nullptr);

    // The combos' entries; the hard disks come apart, as the register can
    // change while the editor is open.
    void setLists(const TMovieReferenceLists& lists);
    void setHardDisks(const TIdNameList& hardDisks);
    // The bought disc's earlier locations, offered once read; the typed text stays.
    void setCdLocations(const QStringList& locations);

    void showForm(const TMovieForm& form, const QString& posterFolder);
    void collect(TMovieForm& form) const;

    // Shows only the controls of the storage kind chosen.
    void showSaveMode(int saveMode);
    int saveMode() const;

    // The selected rows of a list, in order.
    static QList<int> selectedRows(const QTreeWidget* list);
    static std::optional<int> selectedRow(const QTreeWidget* list);
    // The poster indexes of the selected thumbnails.
    QList<int> selectedPosters() const;
    void updatePosterPosition();

    // "基本信息"
    QLineEdit *title, *year, *titleCn, *titleEn, *company, *webSite, *imdbId, *doubanId,
        *boxOfficeUrl;
    QPlainTextEdit* plotOutline;
    QDoubleSpinBox *imdbRating, *doubanRating, *boxOffice;
    QSpinBox *imdbVotes, *doubanVotes;
    QLabel* cover;
    // "附加"
    QLineEdit *releaseDate, *releaseCountry, *country, *language, *genre, *runtime, *aspectRatio,
        *color, *sound;
    QToolButton *countryButton, *genreButton;
    QComboBox *mpaa, *hk;
    QTreeWidget *directors, *actors;
    QPushButton *directorAdd, *directorDelete, *directorUp, *directorDown;
    QPushButton *actorAdd, *actorDelete, *actorUp, *actorDown;
    // "剧情介绍", "海报剧照"
    QPlainTextEdit* plot;
    QListWidget* posters;
    QLabel* posterPosition;
    QPushButton *posterAdd, *posterImport, *posterDelete;
    // "收藏信息"
    QTreeWidget* files;
    QPushButton *fileAdd, *fileDelete;
    QDoubleSpinBox* capacity;
    QLineEdit* savePath;
    QToolButton* savePathButton;
    QButtonGroup* saveModes;
    QWidget *discPanel, *hardDiskPanel, *burnPanel;
    QComboBox *cdType, *cdLocation, *hardDisk, *burnType;
    QSpinBox *cdCount, *burnCount;
    QDateEdit *cdDate, *collDate;
    QDoubleSpinBox* cdPrice;
    QPushButton* hardDiskManager;
    QTreeWidget* burns;
    QPushButton *burnAdd, *burnEdit, *burnDelete;
    QLineEdit* number;
    // "分类信息"
    QComboBox *media, *filmVersion, *group, *archive, *threeD;
    QLineEdit* subtitles;
    QToolButton* subtitlesButton;
    QTreeWidget* myCustom;
    QPushButton *myCustomAdd, *myCustomDelete;
    // "媒体信息"
    QLineEdit *mediaFileName, *fileFormat, *videoCode, *dpi, *mediaAspectRatio, *frameRate,
        *scanType, *overallBitRate, *overallBitRateMax;
    QTreeWidget* audio;
    QPushButton *audioAdd, *audioEdit, *audioDelete, *mediaImport, *mediaClear;
    // "NFO信息", "备注"
    QPlainTextEdit *nfo, *notes;
    QPushButton* nfoImport;

private:
    QWidget* buildBasic();
    QWidget* buildExtra();
    QWidget* buildPlot();
    QWidget* buildPosters();
    QWidget* buildCollection();
    QWidget* buildSaveModes();
    QWidget* buildClasses();
    QWidget* buildMedia();
    QWidget* buildNfo();
    QWidget* buildNotes();
    QGroupBox* buildPeople(const QString& caption, const char* name, QTreeWidget*& list,
                           QPushButton*& add, QPushButton*& remove, QPushButton*& up,
                           QPushButton*& down);

    void showFilm(const TMovieForm& form);
    void showCollection(const TMovieForm& form);
    void showLists(const TMovieForm& form, const QString& posterFolder);
    void showPosters(const QStringList& names, const QString& posterFolder);

    TSaveModeBox* m_saveModeBox = nullptr;
    TMovieReferenceLists m_lists;
    TIdNameList m_hardDisks;
    // What the money boxes showed, so that an untouched box keeps the exact
    // stored amount (the boxes show two decimals, the catalogue keeps four).
    TDecimal m_shownBoxOffice, m_shownPrice;
    QStringList m_shownPosters;
};
