#pragma once

#include <QWebEngineView>

class QUrl;

// The film page's embedded browser. It lives in a module of its own (the
// web engine is large: loaded with the program it cost every start ~60 ms),
// loaded by TFilmPageView the first time a page is shown. It keeps to local
// files; a clicked web address is handed out through externalLinkClicked.
class TPageBrowser : public QWebEngineView {
    Q_OBJECT

public:
    explicit TPageBrowser(QWidget* parent = nullptr);

    Q_INVOKABLE void showPageFile(const QString& path);
    Q_INVOKABLE void clearPage();

signals:
    void externalLinkClicked(const QUrl& url);
};

// The module's one entry: a new browser in `parent`.
extern "C" Q_DECL_EXPORT QWidget* YingxiaCreatePageBrowser(QWidget* parent);
