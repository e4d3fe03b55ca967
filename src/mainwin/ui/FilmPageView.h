#pragma once

#include <QWebEngineView>

// The page view's embedded browser. It shows the generated film page; links
// on it (IMDb pages of the film and its people) open in the user's browser,
// never inside the catalogue's window.
class TFilmPageView : public QWebEngineView {
    Q_OBJECT

public:
    explicit TFilmPageView(QWidget* parent = nullptr);

    // Navigates to a generated page file; pageLoaded follows when done.
    void showPageFile(const QString& path);
    void clearPage();

signals:
    void pageLoaded(bool ok);
};
