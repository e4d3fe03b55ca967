#pragma once

#include <QByteArray>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QString>

class QNetworkAccessManager;
class QUrl;

// How a worker talks HTTP: proxy, read time-out and the request headers.
// Two set-ups exist. The browser set-up presents the program as a web browser
// (the film sites serve their normal pages to it) and goes through the user's
// proxy. The service set-up, for the catalogue service, names the program and
// always connects directly. Both are read from the settings file at every
// request, so a change in the options dialog applies to the next request.
struct THttpSetup {
    QNetworkProxy proxy{QNetworkProxy::NoProxy};
    int timeOutMs = 15000; // longest wait for the next bytes of an answer
    QByteArray userAgent;
    QByteArray accept;
    QByteArray acceptLanguage;
};

// "Proxy" (used when UseProxy is 1 and a server is named) and
// "DownloadFilmInfo"/"TimeOut" of the settings file at settingsPath.
THttpSetup BrowserSetup(const QString& settingsPath);
// No proxy whatever the settings say; the same time-out.
THttpSetup ServiceSetup(const QString& settingsPath);

// Gives the manager the set-up's proxy.
void ApplySetup(QNetworkAccessManager& manager, const THttpSetup& setup);
// A request for the address with the set-up's headers and time-out that
// follows redirects (except from https to http).
QNetworkRequest MakeRequest(const QUrl& url, const THttpSetup& setup);
