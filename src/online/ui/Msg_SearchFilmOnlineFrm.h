#pragma once

#include "online/FilmTitleSearch.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The small modal window shown while a title search runs: its caption (with
// the attempt on a retry) and "取消". It closes by itself when the search
// has finished.
class TMsg_SearchFilmOnlineFrm : public QDialog {
    Q_OBJECT

public:
    explicit TMsg_SearchFilmOnlineFrm(QWidget* parent = nullptr);

    // Starts the search and shows the window modally until it has finished;
    // returns the search's result (1 finished, 2 cancelled) and its candidates.
    int search(const QString& title, const QString& fingerprint, TFilmSearchResultList& results);
    TFilmTitleSearch& titleSearch() { return m_search; }

    // The whole search in one call, for the windows that need one.
    static int Run(QWidget* parent, const QString& title, const QString& fingerprint,
                   TFilmSearchResultList& results);

public slots:
    // Escape, closing the window and "取消" all cancel the search.
    void reject() override;

private:
    void showCaption(const QString& caption);

    TFilmTitleSearch m_search;
    QLabel* m_caption;
    QPushButton* m_cancel;
};
