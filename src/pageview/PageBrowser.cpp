#include "pageview/PageBrowser.h"

#include <QWebEnginePage>

#include <functional>

namespace {

using TOpenExternally = std::function<void(const QUrl&)>;

bool IsWebAddress(const QUrl& url) {
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// The window a link with target "_blank" asks for: its first web address goes
// to the user's browser and the page goes away.
class TExternalLinkPage : public QWebEnginePage {
public:
    TExternalLinkPage(TOpenExternally open, QObject* parent)
        : QWebEnginePage(parent)
        , m_open(std::move(open)) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        if (IsWebAddress(url))
            m_open(url);
        deleteLater();
        return false;
    }

private:
    TOpenExternally m_open;
};

// Keeps the page on local files: a clicked web address goes to the user's
// browser.
class TLocalPage : public QWebEnginePage {
public:
    TLocalPage(TOpenExternally open, QObject* parent)
        : QWebEnginePage(parent)
        , m_open(std::move(open)) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool) override {
        if (url.isLocalFile() || url.scheme() == QLatin1String("about") ||
            url.scheme() == QLatin1String("data"))
            return true;
        if (type == NavigationTypeLinkClicked && IsWebAddress(url))
            m_open(url);
        return false;
    }

    QWebEnginePage* createWindow(WebWindowType) override {
        return new TExternalLinkPage(m_open, this);
    }

private:
    TOpenExternally m_open;
};

} // namespace

TPageBrowser::TPageBrowser(QWidget* parent)
    : QWebEngineView(parent) {
    setObjectName(QStringLiteral("web_Page"));
    setPage(new TLocalPage([this](const QUrl& url) { emit externalLinkClicked(url); }, this));
    setContextMenuPolicy(Qt::NoContextMenu);
}

void TPageBrowser::showPageFile(const QString& path) {
    load(QUrl::fromLocalFile(path));
}

void TPageBrowser::clearPage() {
    setHtml(QString());
}

QWidget* YingxiaCreatePageBrowser(QWidget* parent) {
    return new TPageBrowser(parent);
}
