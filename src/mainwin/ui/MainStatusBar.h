#pragma once

#include <QString>

class QLabel;
class QStatusBar;
struct TFilmListStatus;

// The main window's four status panels: the film count, the capacity and the
// sort of the film list (shown on the film page only), and the active tasks.
class TMainStatusBar {
public:
    explicit TMainStatusBar(QStatusBar& bar);

    // The film list's texts, kept for when the film page is shown again.
    void showFilmStatus(const TFilmListStatus& status);
    // The panels' widths and texts for a ribbon page: 0 films, 1 artists, 2 awards.
    void showPage(int page);
    void setTasks(const QString& text);
    QString text(int panel) const;

private:
    QLabel* m_panels[4] = {};
    QString m_filmTexts[3];
    int m_page = 0;
};
