/*
 * Sends one timed GET of an IMDb address with the browser set-up. It then turns the reply into a
 * result whose code and elapsed time show whether the address answered with status 200.
 */
#include "online/HttpIMDBTestThread.h"

#include "app/AppGlobals.h"
#include "online/HttpSetup.h"

#include <QNetworkReply>

THttpIMDBTestThread::THttpIMDBTestThread(QObject* receiver, const QString& url)
    : THttpJob(receiver)
    , m_url(url) {
    get(QUrl(url), BrowserSetup(CfgFilePath()));
}

void THttpIMDBTestThread::replyFinished(QNetworkReply& reply) {
    const bool reached = reply.error() == QNetworkReply::NoError &&
                         reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    TFetchResult result;
    result.url = m_url;
    result.code = reached ? 0 : 1;
    // An address that was not reached gets -1, so a ranking by time can tell it apart from any
    // real time.
    result.elapsedMs = reached ? elapsedMs() : -1;
    if (!reached)
        result.text = ReplyErrorText(reply);
    deliver(result);
}
