/*
 * Fetches API answers with the browser set-up's proxy and time-out, but with the program's own
 * User-Agent and a JSON Accept header. The reply becomes a TFetchResult that also carries the HTTP
 * status and, for a 429, the retry delay.
 */
#include "online/HttpGetApiThread.h"

#include "app/AppGlobals.h"
#include "online/HttpSetup.h"

#include <QDateTime>
#include <QNetworkReply>

#include <algorithm>
#include <climits>

THttpGetApiThread::THttpGetApiThread(QObject* receiver, const QString& url)
    : THttpJob(receiver)
    , m_url(url) {
    THttpSetup setup = BrowserSetup(CfgFilePath());
    setup.userAgent = ApiUserAgent();
    setup.accept = "application/json";
    get(QUrl(url), setup);
}

void THttpGetApiThread::replyFinished(QNetworkReply& reply) {
    TFetchResult result;
    result.url = m_url;
    // The attribute is absent when no answer arrived, and toInt then gives 0.
    result.httpStatus = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (result.httpStatus == 429)
        result.retryAfterSeconds = RetryAfterSeconds(reply.rawHeader("Retry-After"));
    if (reply.error() != QNetworkReply::NoError) {
        result.text = ReplyErrorText(reply);
    } else {
        result.text = QString::fromUtf8(reply.readAll());
        // A successful but empty body is still reported as code 1.
        result.code = result.text.isEmpty() ? 1 : 0;
    }
    deliver(result);
}

QByteArray ApiUserAgent() {
    return QByteArrayLiteral("Yingxia/") + YINGXIA_VERSION +
           QByteArrayLiteral(" (desktop film catalogue) Qt/") + qVersion();
}

// A number is taken as seconds, with negatives raised to 0 ("120" gives 120, "-5" gives 0).
// Anything else is read as an RFC 2822 date, and a past date clamps to 0. An unreadable value
// gives -1.
int RetryAfterSeconds(const QByteArray& value) {
    const QByteArray text = value.trimmed();
    bool isNumber = false;
    const int seconds = text.toInt(&isNumber);
    if (isNumber)
        return std::max(0, seconds);
    const QDateTime date = QDateTime::fromString(QString::fromLatin1(text), Qt::RFC2822Date);
    if (!date.isValid())
        return -1;
    return int(std::clamp<qint64>(QDateTime::currentDateTimeUtc().secsTo(date), 0, INT_MAX));
}
