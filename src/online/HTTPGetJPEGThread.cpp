/*
 * Starts a cover GET with the browser set-up and hands the reply to deliverPicture, which uses
 * FitCoverPicture to produce the result.
 */
#include "online/HTTPGetJPEGThread.h"

#include "app/AppGlobals.h"
#include "online/HttpSetup.h"

THTTPGetJPEGThread::THTTPGetJPEGThread(QObject* receiver, const QString& url)
    : THttpJob(receiver)
    , m_url(url) {
    get(QUrl(url), BrowserSetup(CfgFilePath()));
}

void THTTPGetJPEGThread::replyFinished(QNetworkReply& reply) {
    deliverPicture(reply, m_url, &FitCoverPicture);
}
