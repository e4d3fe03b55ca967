/*
 * Sends the speed report as a form POST with the browser set-up as soon as it is constructed. It
 * then ends silently, whatever the reply says.
 */
#include "online/HttpPostKVXSpeed.h"

#include "app/AppGlobals.h"
#include "online/HttpSetup.h"
#include "online/ServiceRequests.h"

THttpPostKVXSpeed::THttpPostKVXSpeed(const QUrl& speedUrl, const QString& logId,
                                     const QString& speed, QObject* owner)
    : THttpJob(owner) {
    post(speedUrl, BrowserSetup(CfgFilePath()), ServiceSpeedForm(logId, speed));
}

void THttpPostKVXSpeed::replyFinished(QNetworkReply&) {
    end();
}
