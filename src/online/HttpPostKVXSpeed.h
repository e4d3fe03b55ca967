#pragma once

#include "online/HttpJob.h"

#include <QCoreApplication>
#include <QUrl>

// Tells the catalogue service how long its answer took: the form POST of
// ServiceSpeedForm ("LogID", "Speed" in seconds as decimal text) with the
// browser set-up. Fire and forget: the answer is ignored, failures are silent,
// and the job deletes itself when done. Owned by the application object (or
// the owner given), so a post still running at exit is simply dropped.
class THttpPostKVXSpeed : public THttpJob {
    Q_OBJECT

public:
    THttpPostKVXSpeed(const QUrl& speedUrl, const QString& logId, const QString& speed,
                      QObject* owner = QCoreApplication::instance());

private:
    void replyFinished(QNetworkReply& reply) override;
};
