/*
 * Fetches a catalogue-service picture with the service set-up and hands the reply to
 * deliverPicture, which checks it with CheckServicePicture.
 */
#include "online/HttpGetJPEGFromKVXThread.h"

#include "app/AppGlobals.h"
#include "online/HttpSetup.h"

THttpGetJPEGFromKVXThread::THttpGetJPEGFromKVXThread(QObject* receiver, const QString& url)
    : THttpJob(receiver)
    , m_url(url) {
    get(QUrl(url), ServiceSetup(CfgFilePath()));
}

void THttpGetJPEGFromKVXThread::replyFinished(QNetworkReply& reply) {
    deliverPicture(reply, m_url, &CheckServicePicture);
}
