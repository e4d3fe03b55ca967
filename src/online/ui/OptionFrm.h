#pragma once

#include "online/OptionsModel.h"

#include <QByteArray>
#include <QDialog>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class TDatabase;
class TOptionChooser;
class TUserPrompt;

// "首选项": the program's preferences on six pages chosen by the toggle buttons
// on the left. Controls change a TOptionsModel as the user works them;
// "保存" checks the values, writes what changed and closes with OK, "取消"
// closes without writing. The colour scheme and the double-click actions
// take effect in the running program as soon as they are chosen.
class TOptionFrm : public QDialog {
    Q_OBJECT

public:
    enum Page { General, Operation, FilmInfo, Backup, CoverView, Sources, PageCount };

    // The settings file and "IMDb.ini" default to those in the program folder
    // ("IMDb.ini" is made when missing).
    TOptionFrm(TDatabase& database, TUserPrompt& prompt, TOptionChooser& chooser,
               QWidget* parent = nullptr);
    TOptionFrm(TDatabase& database, TUserPrompt& prompt, TOptionChooser& chooser,
               const QString& settingsPath, const QString& imdbAddressPath,
               QWidget* parent = nullptr);

    // Shows the double-click actions the running program uses (they may have
    // been changed without saving).
    void showDoubleClickInUse(int coverView, int gridView, int pageView);

    Page currentPage() const;
    void showPage(Page page);
    // Captions of the toggle buttons, in page order.
    static QStringList PageCaptions();

signals:
    void skinChosen(int skinId);
    // view: 0 cover, 1 list, 2 page view; action as the lists number it.
    void doubleClickChosen(int view, int action);

private:
    QWidget* buildGeneralPage();
    QWidget* buildOperationPage();
    QWidget* buildFilmInfoPage();
    QWidget* buildBackupPage();
    QWidget* buildCoverViewPage();
    QWidget* buildSourcesPage();
    QWidget* buildPlayers(QWidget* parent);

    QComboBox* combo(const char* name, const QStringList& items, TOptionsModel::TOption option);
    QCheckBox* check(const char* name, const QString& caption, TOptionsModel::TOption option);
    QSpinBox* spin(const char* name, int minimum, int maximum, TOptionsModel::TOption option);
    QLineEdit* edit(const char* name, TOptionsModel::TOption option);
    QPushButton* button(const char* name, const QString& caption);

    void chooseTmtFolder();
    void chooseFastCopy();
    void chooseBackupFolder();
    void chooseDatasetsFolder();
    void chooseNoCoverPicture();
    void showCopyMethod();
    void addPlayer();
    void editPlayer();
    void deletePlayer();
    void showPlayers(const QList<TOptionsModel::TPlayer>& players, const QString& defaultName);
    void openSpeedTest();
    void showImdbAddresses();
    void moveCoverItem(int step);
    void storeCoverItems();
    void moveSource(int step);
    void testSource(const QString& id);
    void save();
    void showProblem(const TOptionsModel::TProblem& problem);

    TDatabase& m_db;
    TUserPrompt& m_prompt;
    TOptionChooser& m_chooser;
    QString m_settingsPath;
    QString m_imdbPath;
    TOptionsModel m_model;
    QByteArray m_noCover; // the picture shown
    bool m_noCoverChosen = false;

    QButtonGroup* m_pageButtons;
    QStackedWidget* m_pages;
    QComboBox* m_dbClick[3] = {};
    QLineEdit* m_tmtPath = nullptr;
    QRadioButton* m_copySystem = nullptr;
    QRadioButton* m_copyFast = nullptr;
    QLineEdit* m_fastCopyExe = nullptr;
    QPushButton* m_fastCopyButton = nullptr;
    QCheckBox* m_moveByFastCopy = nullptr;
    QListWidget* m_players = nullptr;
    QPushButton* m_editPlayer = nullptr;
    QPushButton* m_deletePlayer = nullptr;
    QComboBox* m_defaultPlayer = nullptr;
    QComboBox* m_imdbUrl = nullptr;
    QLineEdit* m_backupPath = nullptr;
    QListWidget* m_coverItems = nullptr;
    QLabel* m_noCoverView = nullptr;
    QListWidget* m_sources = nullptr;
    QLineEdit* m_datasetsFolder = nullptr;
};
