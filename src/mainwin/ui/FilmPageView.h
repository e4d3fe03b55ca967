#pragma once

#include <QWebEngineView>

class QUrl;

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

    // Hands a web address to the user's browser; browserFailed when none
    // takes it.
    void openExternally(const QUrl& url);

signals:
    void pageLoaded(bool ok);
    // No browser took a clicked link. The message, for the user, is
    // "无法打开网页浏览器：" + the address.
    void browserFailed(const QString& message);
};
