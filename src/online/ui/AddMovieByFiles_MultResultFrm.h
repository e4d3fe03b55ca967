#pragma once

#include "online/FilmPicker.h"
#include "online/FilmTitleSearch.h"

#include <QDialog>

#include <optional>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TUserPrompt;

// "请选择需要下载资料的影片": the candidates of a title search for a film being
// added from files, with the numbers the collector may type instead.
class TAddMovieByFiles_MultResultFrm : public QDialog {
    Q_OBJECT

public:
    TAddMovieByFiles_MultResultFrm(TUserPrompt& prompt, const QString& filmName,
                                   const QString& folderPath, const QString& imdbId,
                                   const QString& doubanId, const TFilmSearchResultList& candidates,
                                   QWidget* parent = nullptr);

    // How "重新搜索" searches; by default with the progress window.
    void setSearchRunner(TTitleSearchRunner runner) { m_searchTitle = std::move(runner); }

    const TFilmPickerModel& model() const { return m_model; }
    // What the collector chose, after the window closed with OK.
    const TFilmPickerChoice& choice() const { return m_choice; }

    // Shows the picker modally; std::nullopt when it was cancelled.
    static std::optional<TFilmPickerChoice> Pick(QWidget* parent, TUserPrompt& prompt,
                                                 const QString& filmName, const QString& folderPath,
                                                 const QString& imdbId, const QString& doubanId,
                                                 const TFilmSearchResultList& candidates);

private:
    void fillList();
    void showNumbers();
    void updateButtons();
    void rowSelected();
    void rowChosen();
    void confirm();
    void searchAgain();
    void openFolder();
    void openDoubanPage();

    TUserPrompt& m_prompt;
    TFilmPickerModel m_model;
    TFilmPickerChoice m_choice;
    TTitleSearchRunner m_searchTitle;
    QLineEdit* m_filmName;
    QLineEdit* m_folderPath;
    QGroupBox* m_group;
    QTreeWidget* m_list;
    QLineEdit* m_imdbId;
    QLineEdit* m_doubanId;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_searchAgain;
    QPushButton* m_openFolder;
    QPushButton* m_browse;
};
