#pragma once

#include <QDialog>

#include <memory>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TDatabase;
class TMovies;
class TSearchAndDownload;
class TUserPrompt;
struct TFilmLookup;
struct TSearchAndDownloadHooks;

// "搜索并下载": find a film by its title, or name it by its IMDb information,
// and download it. The window closes (OK) with the film to download chosen;
// Run() downloads it while the window is away and shows the window again when
// the download did not obtain the film, so one modal session covers retries.
class TSearchFilmsFromInternetFrm : public QDialog {
    Q_OBJECT

public:
    enum TTab { TitleSearchTab = 0, ImdbInformationTab = 1 };

    TSearchFilmsFromInternetFrm(TSearchAndDownload& logic, int firstTab, QWidget* parent = nullptr);
    ~TSearchFilmsFromInternetFrm() override;

    // The film chosen when the window closed with OK.
    const TFilmLookup& chosen() const { return *m_chosen; }

    // The whole window: true when the movie record holds the downloaded film
    // (with its box office); false when the collector closed the window.
    static bool Run(QWidget* parent, TDatabase& catalogue, TUserPrompt& prompt, TMovies& movie,
                    const TSearchAndDownloadHooks& hooks, int firstTab = TitleSearchTab);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeTitleTab();
    QWidget* makeImdbTab();
    void search();
    void fillList();
    void updateButtons();
    void downloadSelected();
    void downloadByImdb();
    void openDoubanPage();
    int selectedRow() const;

    TSearchAndDownload& m_logic;
    std::unique_ptr<TFilmLookup> m_chosen;
    QTabWidget* m_tabs;
    QLineEdit* m_title;
    QPushButton* m_search;
    QTreeWidget* m_list;
    QPushButton* m_download;
    QPushButton* m_browse;
    QLineEdit* m_imdbText;
    QPushButton* m_downloadByImdb;
};
