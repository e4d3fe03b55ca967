#include "online/ImdbNumberText.h"

#include "app/TextOps.h"

namespace {

bool IsDigits(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

QString ImdbNumberFromUserText(const QString& text) {
    const QString lower = text.trimmed().toLower();
    QString number;
    if (lower.size() == 7) {
        number = lower;
    } else if (lower.size() == 9) {
        const qsizetype tt = lower.indexOf(QStringLiteral("tt"));
        number = tt >= 0 ? lower.mid(tt + 2) : QString();
    } else {
        number = ExtractIMDbIDFromURL(lower);
    }
    // A dot or anything else but digits would reach the sites as a number
    // they do not know.
    return number.size() == 7 && IsDigits(number) ? number : QString();
}
