#pragma once

#include "online/HttpJob.h"

#include <QString>

// GET of a catalogue-service picture (a cover or a person's photo) with the
// service set-up. Result: code 0 with the JPEG bytes as they came, or code 1
// with the error text: "无效图片" for a picture 10 pixels wide or less, empty
// for an empty answer; url echoes the address. The picture is checked away
// from the UI thread (see THttpJob for lifetimes).
class THttpGetJPEGFromKVXThread : public THttpJob {
    Q_OBJECT

public:
    // Starts at once. receiver owns the job and gets finished().
    THttpGetJPEGFromKVXThread(QObject* receiver, const QString& url);

private:
    void replyFinished(QNetworkReply& reply) override;

    QString m_url;
};
