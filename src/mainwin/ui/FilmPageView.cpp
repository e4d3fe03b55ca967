#include "mainwin/ui/FilmPageView.h"

#include "platform/Shell.h"

#include <QWebEnginePage>
#include <QWebEngineSettings>

namespace {

bool IsWebAddress(const QUrl& url) {
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// The window a link with target "_blank" asks for: its first web address goes
// to the user's browser and the page goes away.
class TExternalLinkPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        if (IsWebAddress(url))
            OpenUrl(url.toString());
        deleteLater();
        return false;
    }
};

// Keeps the page on local files: a clicked web address goes to the user's
// browser.
class TLocalPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool) override {
        if (url.isLocalFile() || url.scheme() == QLatin1String("about") ||
            url.scheme() == QLatin1String("data"))
            return true;
        if (type == NavigationTypeLinkClicked && IsWebAddress(url))
            OpenUrl(url.toString());
        return false;
    }

    QWebEnginePage* createWindow(WebWindowType) override { return new TExternalLinkPage(this); }
};

} // namespace

TFilmPageView::TFilmPageView(QWidget* parent)
    : QWebEngineView(parent) {
    setObjectName(QStringLiteral("web_Page"));
    setPage(new TLocalPage(this));
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QWebEngineView::loadFinished, this, &TFilmPageView::pageLoaded);
}

void TFilmPageView::showPageFile(const QString& path) {
    load(QUrl::fromLocalFile(path));
}

void TFilmPageView::clearPage() {
    setHtml(QString());
}
