#include "online/HttpGetJPEGFromKVXThread.h"

#include "app/AppGlobals.h"
#include "online/DownloadedPicture.h"
#include "online/HttpSetup.h"

#include <QNetworkReply>

THttpGetJPEGFromKVXThread::THttpGetJPEGFromKVXThread(QObject* receiver, const QString& url)
    : THttpJob(receiver)
    , m_url(url) {
    get(QUrl(url), ServiceSetup(CfgFilePath()));
}

void THttpGetJPEGFromKVXThread::replyFinished(QNetworkReply& reply) {
    TFetchResult result;
    result.url = m_url;
    if (reply.error() != QNetworkReply::NoError) {
        result.text = ReplyErrorText(reply);
        deliver(result);
        return;
    }
    runOffThread([bytes = reply.readAll()] { return CheckServicePicture(bytes); },
                 [this, result](const TDownloadedPicture& picture) {
                     TFetchResult delivered = result;
                     delivered.code = picture.ok ? 0 : 1;
                     delivered.text = picture.error;
                     delivered.jpeg = picture.jpeg;
                     deliver(delivered);
                 });
}
