/*
 * Posts the fingerprint form, stamped with ServiceTokenDay, using the browser set-up; the reply is
 * not read, and end() closes the job.
 */
#include "online/HTTPPostFPID.h"

#include "app/AppGlobals.h"
#include "online/HttpSetup.h"

THTTPPostFPID::THTTPPostFPID(const QUrl& submitUrl, const TFingerprintSubmission& submission,
                             QObject* owner)
    : THttpJob(owner) {
    post(submitUrl, BrowserSetup(CfgFilePath()),
         FingerprintSubmissionForm(submission, ServiceTokenDay()));
}

void THTTPPostFPID::replyFinished(QNetworkReply&) {
    end();
}
