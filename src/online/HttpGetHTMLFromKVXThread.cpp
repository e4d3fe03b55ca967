/*
 * Fetches a catalogue-service XML document with the service set-up. When logSpeed is set and the
 * document is good, its LogID and the elapsed time start a separate speed report to the service's
 * API host.
 */
#include "online/HttpGetHTMLFromKVXThread.h"

#include "app/AppGlobals.h"
#include "online/HttpPostKVXSpeed.h"
#include "online/HttpSetup.h"
#include "online/ServiceRequests.h"

#include <QLocale>
#include <QNetworkReply>

THttpGetHTMLFromKVXThread::THttpGetHTMLFromKVXThread(QObject* receiver, const QString& url,
                                                     bool logSpeed)
    : THttpJob(receiver)
    , m_url(url)
    , m_logSpeed(logSpeed) {
    get(QUrl(url), ServiceSetup(CfgFilePath()));
}

void THttpGetHTMLFromKVXThread::replyFinished(QNetworkReply& reply) {
    TFetchResult result;
    result.url = m_url;
    if (reply.error() != QNetworkReply::NoError) {
        result.text = ReplyErrorText(reply);
    } else {
        result.text = QString::fromUtf8(reply.readAll());
        result.code = result.text.isEmpty() ? 1 : 0;
        // Speed is reported only for a non-empty document fetched without error.
        if (result.ok() && m_logSpeed)
            reportSpeed(result.text);
    }
    deliver(result);
}

void THttpGetHTMLFromKVXThread::reportSpeed(const QString& document) {
    const QString logId = FirstElementText(document, QStringLiteral("LogID"));
    if (logId.isEmpty())
        return;
    // Without a valid speed address the report is skipped silently.
    const QUrl speedUrl = ServiceSpeedUrl(ReadServiceHostSettings(CfgFilePath()));
    if (speedUrl.isValid())
        new THttpPostKVXSpeed(speedUrl, logId, SecondsText(elapsedMs()));
}

// Plain text search with no XML parsing: "<a> x </a>" with name "a" gives "x", and attributes on
// the start tag prevent a match.
QString FirstElementText(const QString& document, const QString& name) {
    const QString startTag = u'<' + name + u'>';
    const qsizetype start = document.indexOf(startTag);
    if (start < 0)
        return {};
    const qsizetype from = start + startTag.size();
    const qsizetype end = document.indexOf(QString(u"</" + name + u'>'), from);
    if (end < 0)
        return {};
    return document.mid(from, end - from).trimmed();
}

QString SecondsText(qint64 milliseconds) {
    // FloatingPointShortest drops trailing zeros: 250 ms gives "0.25" and 2000 ms gives "2".
    return QString::number(double(milliseconds) / 1000.0, 'f', QLocale::FloatingPointShortest);
}
