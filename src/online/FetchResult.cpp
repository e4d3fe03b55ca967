/*
 * Writes and reads back the "|"-separated status lines of fetch results; the parser takes its
 * fields by position, so a field that is missing comes back empty.
 */
#include "online/FetchResult.h"

#include <QStringList>

namespace {

QString CodeText(int code) {
    return QString::number(code) + u'|';
}

} // namespace

QString TFetchResult::pageStatus() const {
    return CodeText(code) + url + u'|' + filmId + u'|';
}

QString TFetchResult::serviceStatus() const {
    return CodeText(code) + url + u'|';
}

TFetchStatus ParseFetchStatus(const QString& status) {
    const QStringList parts = status.split(u'|');
    TFetchStatus parsed;
    bool isNumber = false;
    const int code = parts.value(0).trimmed().toInt(&isNumber);
    // " 0 |u" trims to 0 and counts as success; "ok|u" is not a number and becomes 1.
    parsed.code = isNumber ? code : 1;
    parsed.url = parts.value(1);
    parsed.filmId = parts.value(2);
    return parsed;
}
