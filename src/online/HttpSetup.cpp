/*
 * Builds the two HTTP set-ups from the settings file and turns a set-up into a manager proxy and a
 * request. The settings are read anew on each BrowserSetup or ServiceSetup call. ApplySetup then
 * puts the proxy on the job's manager, and MakeRequest carries the headers and time-out into the
 * request.
 */
#include "online/HttpSetup.h"

#include "app/Settings.h"

#include <QNetworkAccessManager>
#include <QUrl>

namespace {

constexpr char kBrowserAgent[] =
    "Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; Trident/4.0; GTB7.1; .NET CLR 1.1.4322; "
    ".NET CLR 2.0.50727; .NET CLR 3.0.4506.2152; .NET CLR 3.5.30729)";
constexpr char kBrowserAccept[] =
    "image/jpeg, application/x-ms-application, image/gif, application/xaml+xml, image/pjpeg, "
    "application/x-ms-xbap, */*";
constexpr char kServiceAgent[] = "Yingxia";
constexpr char kServiceAccept[] = "image/jpeg, application/xml, */*";
constexpr char kAcceptLanguage[] = "en-US,zh-CN;q=0.5";

int TimeOutMs(const QString& settingsPath) {
    // The setting is in seconds, so a value of 20 becomes 20000 ms.
    return ReadDownloadSettings(settingsPath).timeOut * 1000;
}

QNetworkProxy ProxyOf(const TProxySettings& settings) {
    // Any useProxy value other than 1, or a server name made only of spaces, means a direct
    // connection.
    if (settings.useProxy != 1 || settings.serverName.trimmed().isEmpty())
        return QNetworkProxy(QNetworkProxy::NoProxy);
    // Only an HTTP proxy is built, and it uses the trimmed server name.
    return QNetworkProxy(QNetworkProxy::HttpProxy, settings.serverName.trimmed(),
                         static_cast<quint16>(settings.port), settings.userName, settings.password);
}

} // namespace

THttpSetup BrowserSetup(const QString& settingsPath) {
    THttpSetup setup;
    setup.proxy = ProxyOf(ReadProxySettings(settingsPath));
    setup.timeOutMs = TimeOutMs(settingsPath);
    setup.userAgent = kBrowserAgent;
    setup.accept = kBrowserAccept;
    setup.acceptLanguage = kAcceptLanguage;
    return setup;
}

THttpSetup ServiceSetup(const QString& settingsPath) {
    THttpSetup setup;
    // The proxy keeps THttpSetup's default of no proxy, so the proxy settings are never read here.
    setup.timeOutMs = TimeOutMs(settingsPath);
    setup.userAgent = kServiceAgent;
    setup.accept = kServiceAccept;
    setup.acceptLanguage = kAcceptLanguage;
    return setup;
}

void ApplySetup(QNetworkAccessManager& manager, const THttpSetup& setup) {
    // Only the proxy lives on the manager; headers and the time-out are set per request in
    // MakeRequest.
    manager.setProxy(setup.proxy);
}

QNetworkRequest MakeRequest(const QUrl& url, const THttpSetup& setup) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, setup.userAgent);
    request.setRawHeader("Accept", setup.accept);
    request.setRawHeader("Accept-Language", setup.acceptLanguage);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // A time-out of 0 would mean "wait forever"; a settings file saying 0 or
    // less gets Qt's default of no transfer time-out replaced by the usual 15 s.
    request.setTransferTimeout(setup.timeOutMs > 0 ? setup.timeOutMs : 15000);
    return request;
}
