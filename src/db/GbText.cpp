/*
 * Converts between QString and GB18030 bytes with stateless Qt codecs, tests for pure ASCII, and
 * cuts text to a byte budget in either form.
 */
#include "db/GbText.h"

#include <QStringDecoder>
#include <QStringEncoder>

QString DecodeGbText(const QByteArray& bytes) {
    QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QByteArray EncodeGbText(const QString& text) {
    QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

bool IsAsciiText(const QByteArray& bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

QByteArray FittedText(const QString& text, int maxBytes, bool gb) {
    const auto encode = [gb](const QString& part) {
        return gb ? EncodeGbText(part) : part.toUtf8();
    };
    QByteArray bytes = encode(text);
    if (bytes.size() <= maxBytes)
        return bytes;
    // Characters take at most four bytes in either form.
    qsizetype length = std::min<qsizetype>(text.size(), maxBytes);
    // Drops one character at a time and never ends on a high surrogate. In UTF-8, three CJK
    // characters with maxBytes 5 end at one character, three bytes.
    for (;; --length) {
        if (length > 0 && text.at(length - 1).isHighSurrogate())
            continue;
        bytes = encode(text.left(length));
        if (bytes.size() <= maxBytes || length == 0)
            return bytes;
    }
}
