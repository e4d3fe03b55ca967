#pragma once

#include "online/HttpJob.h"

#include <QString>

// GET of a cover picture from IMDb or Douban with the browser set-up. Result:
// code 0 with the JPEG bytes (wider than 800 pixels: scaled to 800 wide and
// encoded at quality 70), or code 1; the text holds the error of a failed
// request or of data that is not a JPEG, and is empty when the picture was
// empty or 10 pixels wide or less. url echoes the address. The picture is
// handed over as bytes, never written into the receiver's objects, and is
// processed away from the UI thread (see THttpJob for lifetimes).
class THTTPGetJPEGThread : public THttpJob {
    Q_OBJECT

public:
    // Starts at once. receiver owns the job and gets finished().
    THTTPGetJPEGThread(QObject* receiver, const QString& url);

private:
    void replyFinished(QNetworkReply& reply) override;

    QString m_url;
};
