#pragma once

#include "online/HttpJob.h"

#include <QByteArray>
#include <QString>

// GET of a web page (IMDb, Douban, Box Office Mojo, the catalogue service's
// search pages) with the browser set-up. Result: code 0 and the page text, or
// code 1 and the error text (an empty page is a failure with empty text); url
// and filmId echo what the creator gave (see THttpJob for lifetimes).
class THttpGetHTMLThread : public THttpJob {
    Q_OBJECT

public:
    enum class TDecoding {
        DeclaredCharset, // the charset the answer declares, else the page's <meta>, else UTF-8
        GB18030,         // always GB18030, lines joined with CR LF (DecodeGB18030Text)
    };

    // Starts at once. receiver owns the job and gets finished().
    THttpGetHTMLThread(QObject* receiver, const QString& filmId, const QString& url,
                       TDecoding decoding = TDecoding::DeclaredCharset);

private:
    void replyFinished(QNetworkReply& reply) override;

    QString m_filmId;
    QString m_url;
    TDecoding m_decoding;
};

// A page body as text: by the charset the Content-Type value names, else the
// one the page's <meta> names, else UTF-8. GB2312 and GBK are read as GB18030,
// which holds them both (pages labelled GB2312 often carry GBK characters).
QString DecodePageText(const QByteArray& body, const QByteArray& contentType);
