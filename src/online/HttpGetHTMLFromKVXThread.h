#pragma once

#include "online/HttpJob.h"

#include <QString>

// GET of a catalogue-service XML document with the service set-up, read as
// UTF-8. Result: code 0 and the document, or code 1 and the error text (an
// empty answer is a failure with empty text); url echoes the address. With
// logSpeed, a document carrying a LogID is followed by a THttpPostKVXSpeed to
// the service's API host reporting how long it took (see THttpJob for lifetimes).
class THttpGetHTMLFromKVXThread : public THttpJob {
    Q_OBJECT

public:
    // Starts at once. receiver owns the job and gets finished().
    THttpGetHTMLFromKVXThread(QObject* receiver, const QString& url, bool logSpeed);

private:
    void replyFinished(QNetworkReply& reply) override;
    void reportSpeed(const QString& document);

    QString m_url;
    bool m_logSpeed;
};

// The text between the first <name> and the first </name> after it, trimmed;
// empty when either tag is missing.
QString FirstElementText(const QString& document, const QString& name);

// Elapsed milliseconds as seconds in the shortest decimal text ("0.25", "2").
QString SecondsText(qint64 milliseconds);
