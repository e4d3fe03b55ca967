/*
 * Fetches a web page with the browser set-up and decodes its bytes. By default the charset comes
 * from the Content-Type header, then from the page itself, then UTF-8; the GB18030 mode skips that
 * chain. The fetch result echoes the film ID and the address.
 */
#include "online/HttpGetHTMLThread.h"

#include "app/AppGlobals.h"
#include "app/TextOps.h"
#include "online/HttpSetup.h"

#include <QNetworkReply>
#include <QStringDecoder>

#include <optional>

namespace {

// The name after "charset=" in a Content-Type value, without quotes.
QByteArray CharsetOf(const QByteArray& contentType) {
    // The key is matched case-insensitively and the value's case is kept: "text/html;
    // Charset=\"GBK\"" gives "GBK".
    for (const QByteArray& part : contentType.split(';')) {
        const QByteArray item = part.trimmed();
        if (item.toLower().startsWith("charset="))
            return item.mid(8).trimmed().replace('"', "").replace('\'', "");
    }
    return {};
}

bool IsChineseGBCharset(const QByteArray& name) {
    const QByteArray lower = name.toLower();
    return lower == "gb2312" || lower == "gbk" || lower == "x-gbk" || lower == "gb18030" ||
           lower == "cp936" || lower == "windows-936";
}

// The text, or nothing when the charset is not one we know.
std::optional<QString> DecodeWith(const QByteArray& body, const QByteArray& charset) {
    // Any GB-family name maps to GB18030. An empty or unknown name makes the decoder invalid, so
    // the caller moves on to the next source.
    QStringDecoder decoder(IsChineseGBCharset(charset) ? "GB18030" : charset.constData());
    if (!decoder.isValid())
        return std::nullopt;
    return decoder.decode(body);
}

} // namespace

QString DecodePageText(const QByteArray& body, const QByteArray& contentType) {
    // The header's charset is tried first.
    if (const auto text = DecodeWith(body, CharsetOf(contentType)))
        return *text;
    // decoderForHtml reads a byte-order mark or the <meta> charset, else takes UTF-8.
    const QStringDecoder page = QStringDecoder::decoderForHtml(body);
    // A page decoder with no usable name falls back to UTF-8 by name.
    if (const auto text = DecodeWith(body, page.isValid() ? QByteArray(page.name()) : "UTF-8"))
        return *text;
    // A last resort, so a body always yields some text.
    return QString::fromUtf8(body);
}

THttpGetHTMLThread::THttpGetHTMLThread(QObject* receiver, const QString& filmId, const QString& url,
                                       TDecoding decoding)
    : THttpJob(receiver)
    , m_filmId(filmId)
    , m_url(url)
    , m_decoding(decoding) {
    get(QUrl(url), BrowserSetup(CfgFilePath()));
}

void THttpGetHTMLThread::replyFinished(QNetworkReply& reply) {
    TFetchResult result;
    result.url = m_url;
    result.filmId = m_filmId;
    if (reply.error() != QNetworkReply::NoError) {
        result.text = ReplyErrorText(reply);
    } else {
        const QByteArray body = reply.readAll();
        // In both modes an empty decoded text is reported as code 1.
        result.text = m_decoding == TDecoding::GB18030
                          ? DecodeGB18030Text(body)
                          : DecodePageText(body, reply.rawHeader("Content-Type"));
        result.code = result.text.isEmpty() ? 1 : 0;
    }
    deliver(result);
}
