/*
 * Implements the shared text helpers: SQL quoting, file-name cleanup, IMDb id and version parsing,
 * byte-size and date formatting, GB18030 decoding with line-end normalising, MD5 digests and title
 * extraction by naming rule. Every function is stateless and works only on its arguments. The
 * anonymous helpers serve the byte-size, date and title functions.
 */
#include "app/TextOps.h"

#include "platform/CodePage.h"
#include "platform/PathUtils.h"

#include <QCryptographicHash>
#include <QIODevice>

#include <cmath>

namespace {

QString UpperMD5(const QByteArray& bytes) {
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

// Rounds to two decimals, then drops trailing zeros and a bare point, so 700.50 gives "700.5" and
// 1.00 gives "1".
QString RoundedToTwoDecimals(double value) {
    QString text = QString::number(std::round(value * 100.0) / 100.0, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// Pads a one-character date part, so "3" becomes "03"; empty or longer parts pass unchanged.
QString TwoDigits(const QString& part) {
    return part.size() == 1 ? u'0' + part : part;
}

// The search for `close` starts after `open`, so "[Heat] 1995" gives "Heat"; if either mark is
// missing the whole text comes back.
QString TextBetween(const QString& text, QChar open, QChar close) {
    const qsizetype start = text.indexOf(open);
    if (start < 0)
        return text;
    const qsizetype end = text.indexOf(close, start + 1);
    if (end < 0)
        return text;
    return text.mid(start + 1, end - start - 1);
}

} // namespace

QString QuoteSQL(const QString& text) {
    QString result = text;
    return result.replace(u'\'', QStringLiteral("''"));
}

QString StripFileNameChars(const QString& text) {
    static const QString forbidden = QStringLiteral("<>/\\|:\"*?");
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!forbidden.contains(c))
            result.append(c);
    }
    return result;
}

QString TextAfterLastSlash(const QString& text) {
    // With no "/", lastIndexOf gives -1, so mid(0) returns the whole text.
    return text.mid(text.lastIndexOf(u'/') + 1);
}

QString ExtractIMDbIDFromURL(const QString& text) {
    static const QString marker = QStringLiteral("/title/tt");
    // Lower-casing lets "/Title/TT" match as well, and the returned id is lower-case.
    const QString lower = text.trimmed().toLower();
    const qsizetype at = lower.indexOf(marker);
    if (at < 0)
        return QString();
    QString id = lower.mid(at + marker.size()).trimmed();
    const qsizetype slash = id.indexOf(u'/');
    // "/title/tt123/" gives "123", padded below to "0000123"; with no later "/",
    // "/title/tt0111161?ref" is cut to its first 7 characters, "0111161".
    id = slash >= 0 ? id.left(slash) : id.left(7);
    // Padding nothing would make "0000000" out of an address without a number.
    if (id.isEmpty())
        return QString();
    while (id.size() < 7)
        id.prepend(u'0');
    return id;
}

int CompareVersions(const QString& a, const QString& b) {
    QStringList left = a.split(u'.');
    QStringList right = b.split(u'.');
    // Padding with "0" makes "1.2" equal "1.2.0"; a part that is not a number reads as 0 through
    // toLongLong.
    while (left.size() < right.size())
        left.append(QStringLiteral("0"));
    while (right.size() < left.size())
        right.append(QStringLiteral("0"));
    for (qsizetype i = 0; i < left.size(); ++i) {
        const qint64 x = left.at(i).trimmed().toLongLong();
        const qint64 y = right.at(i).trimmed().toLongLong();
        if (x != y)
            return x > y ? 1 : -1;
    }
    return 0;
}

bool IsAllDigits(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    for (const QChar c : trimmed) {
        // Only ASCII "0" to "9" pass; other Unicode digits are refused.
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString JoinStrings(const QStringList& list, const QString& separator) {
    return list.join(separator);
}

int IndexOfText(const QStringList& list, const QString& text) {
    return static_cast<int>(list.lastIndexOf(text));
}

QString FormatByteSize(qint64 bytes) {
    constexpr qint64 KiB = 1024;
    constexpr qint64 MiB = KiB * 1024;
    constexpr qint64 GiB = MiB * 1024;
    constexpr qint64 TiB = GiB * 1024;
    const double value = static_cast<double>(bytes);
    if (bytes >= TiB)
        return RoundedToTwoDecimals(value / TiB) + QStringLiteral(" TB");
    if (bytes >= GiB)
        return RoundedToTwoDecimals(value / GiB) + QStringLiteral(" GB");
    // Anything below 1 MiB, zero included, is shown in KB: 1536 bytes gives "1.5 KB" and 0 gives
    // "0 KB".
    if (bytes < MiB)
        return RoundedToTwoDecimals(value / KiB) + QStringLiteral(" KB");
    return RoundedToTwoDecimals(value / MiB) + QStringLiteral(" MB");
}

QString SlashDateToDash(const QString& text) {
    if (!text.contains(u'/'))
        return text;
    const QStringList parts = text.trimmed().split(u'/');
    if (parts.size() != 3)
        return text;
    // "3/7/2010" splits into "3", "7", "2010" and becomes "2010-03-07": the year first, then month
    // and day, each padded.
    return parts.at(2).trimmed() + u'-' + TwoDigits(parts.at(0).trimmed()) + u'-' +
           TwoDigits(parts.at(1).trimmed());
}

QString DecodeGB18030Text(QIODevice& stream) {
    // A sequential device cannot seek, so it is read from its current position.
    if (!stream.isSequential())
        stream.seek(0);
    return DecodeGB18030Text(stream.readAll());
}

QString DecodeGB18030Text(const QByteArray& bytes) {
    // Code page 54936 is GB18030.
    const QString text = CodePageToWide(bytes, 54936);
    QString result;
    result.reserve(text.size() + text.size() / 16);
    qsizetype lineStart = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') {
            ++i;
            continue;
        }
        result += QStringView(text).mid(lineStart, i - lineStart) + QStringLiteral("\r\n");
        // A CR LF pair counts as one break, and so does a lone CR or LF: "a\rb\n\nc" gives
        // "a\r\nb\r\n\r\nc\r\n".
        i += (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ? 2 : 1;
        lineStart = i;
    }
    if (lineStart < text.size())
        result += QStringView(text).mid(lineStart) + QStringLiteral("\r\n");
    return result;
}

QString MD5OfText(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes.append(c.unicode() < 128 ? static_cast<char>(c.unicode()) : '?');
    return UpperMD5(bytes);
}

QString MD5OfTextGBK(const QString& text) {
    return UpperMD5(WideToCodePage(text, 936));
}

QString ExtractTitleFromFolderName(int rule, const QString& text) {
    switch (rule) {
    case 0:
        return text;
    case 1:
        return TextBetween(text, u'[', u']');
    case 2:
        return TextBetween(text, u'【', u'】');
    case 3: {
        // Without "_", lastIndexOf gives -1 and the whole text is kept; "Movie_Heat" gives "Heat",
        // and a name ending in "_" falls back to the whole name.
        const QString after = text.mid(text.lastIndexOf(u'_') + 1);
        return after.isEmpty() ? text : after;
    }
    default:
        return QString();
    }
}

bool IsVideoFile(const QString& path) {
    static const QStringList extensions = {
        QStringLiteral(".avi"),  QStringLiteral(".mkv"), QStringLiteral(".ts"),
        QStringLiteral(".rmvb"), QStringLiteral(".rm"),  QStringLiteral(".m2ts"),
        QStringLiteral(".vob"),  QStringLiteral(".evo"), QStringLiteral(".mpeg"),
        QStringLiteral(".mpg"),  QStringLiteral(".mp4"), QStringLiteral(".mov"),
        QStringLiteral(".wmv"),  QStringLiteral(".asf"), QStringLiteral(".mts"),
        QStringLiteral(".iso"),  QStringLiteral(".mdf"), QStringLiteral(".tp"),
        QStringLiteral(".flv"),  QStringLiteral(".pmp"), QStringLiteral(".3gp"),
        QStringLiteral(".m4v")};
    // The extension is lower-cased before the lookup, so case does not matter.
    return extensions.contains(FileExtension(path).toLower());
}
