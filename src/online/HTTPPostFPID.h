#pragma once

#include "online/HttpJob.h"
#include "online/ServiceRequests.h"

#include <QCoreApplication>
#include <QUrl>

// Offers a media file's fingerprint to the catalogue service's collection: the
// form POST of FingerprintSubmissionForm (FPID, IMDBID, DoubanID, FilmTitle,
// FilmFileName, FilmDPI, APIKey) with the browser set-up. Fire and forget: the
// answer is ignored, failures are silent, the job deletes itself when done.
// Owned by the application object (or the owner given), so a post still
// running at exit is simply dropped.
class THTTPPostFPID : public THttpJob {
    Q_OBJECT

public:
    THTTPPostFPID(const QUrl& submitUrl, const TFingerprintSubmission& submission,
                  QObject* owner = QCoreApplication::instance());

private:
    void replyFinished(QNetworkReply& reply) override;
};
