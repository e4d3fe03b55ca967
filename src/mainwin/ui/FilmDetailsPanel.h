#pragma once

#include "mainwin/FilmDetails.h"

#include <QFrame>
#include <optional>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TBasicInfoPage;
class TCopyTabPages;
class TDatabase;
class TFileChooser;
class TPeoplePage;
class TPosterStrip;
class TUserPrompt;

// The detail panel under the list and card views: a title bar with the copy's
// media facts, the cover with the ratings, the film tabs and the copy tabs.
// Only the tabs on show are loaded, each time they are shown.
class TFilmDetailsPanel : public QFrame {
    Q_OBJECT

public:
    enum FilmTab { BasicTab, PeopleTab, PlotTab, PostersTab, AwardsTab, FilmTabCount };
    // Below this width the copy tabs move into the film tabs' page control.
    static constexpr int NarrowCopyPanelWidth = 376;

    TFilmDetailsPanel(TDatabase& database, TUserPrompt& prompt, TFileChooser& chooser,
                      const QString& posterFolder, QWidget* parent = nullptr);

    // Loads the header and the tabs on show for the film; the copy comes from
    // the storage panel's query, which runs first.
    void loadFilm(int filmId, const std::optional<TCopyStorage>& copy);
    void clear();
    int filmId() const { return m_filmId; }

    // Activates the first film tab and the first copy tab ("基本资料", "媒体规格").
    void showFirstTabs();

    // The lists' column widths, kept in the settings file between runs.
    void restoreColumnWidths(const QString& settingsPath);
    void storeColumnWidths(const QString& settingsPath) const;

    // Parts the main window and the tests reach.
    QString titleText() const;
    QTabWidget* filmTabs() const { return m_filmTabs; }
    QTabWidget* copyTabs() const { return m_copyTabs; }
    bool copyTabsInFilmTabs() const { return m_narrow; }
    TBasicInfoPage* basicInfo() const { return m_basic; }
    TPeoplePage* people() const { return m_people; }
    TPosterStrip* posterStrip() const { return m_posters; }
    QTreeWidget* awardsList() const { return m_awards; }
    QPlainTextEdit* plotText() const { return m_plot; }
    TCopyTabPages* copyPagesInFilmTabs() const { return m_copyInFilmTabs; }
    TCopyTabPages* copyPagesInCopyTabs() const { return m_copyInCopyTabs; }
    QLabel* label(const QString& objectName) const;

    // The cover menu's commands.
    void clearCover();
    void saveCoverAs();
    void chooseCoverFile();

signals:
    void closeRequested();
    void coverChanged(int filmId);
    void posterViewerRequested(int filmId, int index);
    void changeSaveDirRequested(int filmId);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildTitleBar();
    QWidget* buildCoverColumn();
    void buildFilmTabs();
    void buildCopyTabs();
    void updateNarrowLayout();
    void loadHeader(const std::optional<TCopyStorage>& copy);
    void loadFilmTab(int index);
    void loadCopyTab(TCopyTabPages* pages, int page);
    void loadAwards();
    void showCoverPicture(const QByteArray& jpeg);
    void showCoverViewer();

    TDatabase& m_db;
    TUserPrompt& m_prompt;
    TFileChooser& m_chooser;
    int m_filmId = -1;
    bool m_narrow = false;
    bool m_layoutApplied = false; // the first layout always places the copy tabs
    QString m_coverTitle;

    QLabel* m_title = nullptr;
    QLabel* m_media = nullptr;
    QLabel* m_group = nullptr;
    QLabel* m_capacity = nullptr;
    QLabel* m_subtitles = nullptr;
    QLabel* m_cover = nullptr;
    QMenu* m_coverMenu = nullptr;
    QLabel* m_imdb = nullptr;
    QLabel* m_douban = nullptr;
    QLabel* m_boxOffice = nullptr;
    QWidget* m_coverColumn = nullptr;
    QTabWidget* m_filmTabs = nullptr;
    QWidget* m_copyPanel = nullptr;
    QTabWidget* m_copyTabs = nullptr;
    TBasicInfoPage* m_basic = nullptr;
    TPeoplePage* m_people = nullptr;
    QPlainTextEdit* m_plot = nullptr;
    TPosterStrip* m_posters = nullptr;
    QTreeWidget* m_awards = nullptr;
    TCopyTabPages* m_copyInFilmTabs = nullptr;
    TCopyTabPages* m_copyInCopyTabs = nullptr;
};
