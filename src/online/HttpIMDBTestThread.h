#pragma once

#include "online/HttpJob.h"

#include <QString>

// A timed GET that ranks IMDb addresses, with the browser set-up. Result: url
// echoes the address; elapsedMs is the time to the complete page when the
// answer's status was 200 (code 0), else -1 (code 1) (see THttpJob for lifetimes).
class THttpIMDBTestThread : public THttpJob {
    Q_OBJECT

public:
    // Starts at once. receiver owns the job and gets finished().
    THttpIMDBTestThread(QObject* receiver, const QString& url);

private:
    void replyFinished(QNetworkReply& reply) override;

    QString m_url;
};
