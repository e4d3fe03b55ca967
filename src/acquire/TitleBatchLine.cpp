/*
 * Splits the typed list into lines and sorts each trimmed line into blank, title or web address,
 * keeping an address's IMDb number only when it is exactly seven digits.
 */
#include "acquire/TitleBatchLine.h"

#include "app/TextOps.h"

#include <QRegularExpression>

TTitleBatchLine ParseTitleBatchLine(const QString& line) {
    TTitleBatchLine parsed;
    parsed.text = line.trimmed();
    if (parsed.text.isEmpty())
        return parsed;
    const QString lower = parsed.text.toLower();
    // The scheme may appear anywhere in the line and in any case.
    if (!lower.contains(QStringLiteral("http://")) && !lower.contains(QStringLiteral("https://"))) {
        parsed.kind = TTitleBatchLine::Title;
        return parsed;
    }
    parsed.kind = TTitleBatchLine::Address;
    const QString number = ExtractIMDbIDFromURL(parsed.text);
    static const QRegularExpression sevenDigits(QStringLiteral("^[0-9]{7}$"));
    // A number of any other length, e.g. eight digits, leaves imdbId empty, but the line still
    // counts as an address.
    if (sevenDigits.match(number).hasMatch())
        parsed.imdbId = number;
    return parsed;
}

QStringList TitleBatchLines(const QString& text) {
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    // "\r\n" is tried first, so a CR LF pair gives one line break and not an extra empty line.
    return text.split(lineEnd);
}
