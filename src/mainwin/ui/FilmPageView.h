#pragma once

#include <QWidget>

class QUrl;

// The page view: the generated film page in an embedded browser. Links on it
// (IMDb pages of the film and its people) open in the user's browser, never
// inside the catalogue's window. The browser comes from the page-view module
// (pageview/), loaded when the first page view is made; without the module
// the view says why and shows nothing.
class TFilmPageView : public QWidget {
    Q_OBJECT

public:
    explicit TFilmPageView(QWidget* parent = nullptr);

    // Navigates to a generated page file; pageLoaded follows when done.
    void showPageFile(const QString& path);
    void clearPage();

    // The embedded browser (a QWebEngineView); nullptr when the module could
    // not be loaded.
    QWidget* browser() const { return m_browser; }

public slots:
    // Hands a web address to the user's browser; browserFailed when none
    // takes it.
    void openExternally(const QUrl& url);

signals:
    void pageLoaded(bool ok);
    // No browser took a clicked link. The message, for the user, is
    // "无法打开网页浏览器：" + the address.
    void browserFailed(const QString& message);

private:
    QWidget* m_browser = nullptr;
};
