#pragma once

#include "online/HttpJob.h"

#include <QByteArray>
#include <QString>

class QNetworkReply;

// GET of an open data API's answer (Wikidata): the user's proxy and time-out
// as for the web pages, but a User-Agent naming the program, as such APIs ask
// of their clients, and an Accept of JSON. Result: code 0 and the body as
// UTF-8 text for an answer of status 2xx that is not empty; otherwise code 1
// and the error text. Either way httpStatus holds the answer's status (0 when
// none came) and, for a 429, retryAfterSeconds its "Retry-After" (see THttpJob
// for lifetimes).
class THttpGetApiThread : public THttpJob {
    Q_OBJECT

public:
    // Starts at once. receiver owns the job and gets finished().
    THttpGetApiThread(QObject* receiver, const QString& url);

private:
    void replyFinished(QNetworkReply& reply) override;

    QString m_url;
};

// "Yingxia/<version> (desktop film catalogue) Qt/<version>".
QByteArray ApiUserAgent();

// A "Retry-After" value in seconds from now: delay-seconds or an HTTP date
// (a past date gives 0); -1 when the value is neither.
int RetryAfterSeconds(const QByteArray& value);
