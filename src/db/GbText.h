#pragma once

#include <QByteArray>
#include <QString>

// Texts of catalogues written by older releases are GB2312/GBK bytes. They are
// decoded as GB18030, the superset of both that the ICU build of Qt knows, so
// that every character a Chinese Windows could store comes back; a byte
// sequence that is not valid becomes U+FFFD, never an error.
QString DecodeGbText(const QByteArray& bytes);
QByteArray EncodeGbText(const QString& text);

// True when the bytes need no decoding (plain ASCII reads the same either way).
bool IsAsciiText(const QByteArray& bytes);

// The longest start of text whose bytes in the given form (GBK when gb is
// true, else UTF-8) fit into maxBytes, never cutting a character in two.
QByteArray FittedText(const QString& text, int maxBytes, bool gb);
