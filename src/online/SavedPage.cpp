#include "online/SavedPage.h"

#include <QByteArrayView>
#include <QStringDecoder>

namespace {

struct TSplitResponse {
    QByteArrayView header; // empty when the file holds the body alone
    QByteArrayView body;
};

TSplitResponse SplitResponse(QByteArrayView bytes) {
    if (!bytes.startsWith("HTTP/"))
        return {{}, bytes};
    for (const QByteArrayView blankLine : {QByteArrayView("\r\n\r\n"), QByteArrayView("\n\n")}) {
        const qsizetype at = bytes.indexOf(blankLine);
        if (at >= 0)
            return {bytes.first(at), bytes.sliced(at + blankLine.size())};
    }
    return {bytes, {}};
}

// The name after the first "charset=" of a text, up to a quote, ";", ">" or space.
QByteArray CharsetIn(QByteArrayView text) {
    const QByteArray lower = text.toByteArray().toLower();
    const qsizetype at = lower.indexOf("charset=");
    if (at < 0)
        return {};
    qsizetype from = at + 8;
    while (from < lower.size() && (lower[from] == '"' || lower[from] == '\''))
        ++from;
    qsizetype to = from;
    while (to < lower.size() && !QByteArrayView("\"'; >\r\n").contains(lower[to]))
        ++to;
    return lower.mid(from, to - from);
}

// The page's own declaration sits in its head, near the start.
constexpr qsizetype MetaSearchLength = 64 * 1024;

} // namespace

QString DecodeSavedPage(const QByteArray& bytes) {
    const TSplitResponse response = SplitResponse(bytes);
    QByteArray charset = CharsetIn(response.header);
    if (charset.isEmpty())
        charset = CharsetIn(response.body.first(std::min(response.body.size(), MetaSearchLength)));
    QStringDecoder decoder(charset.isEmpty() ? "UTF-8" : charset.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(response.body);
}
