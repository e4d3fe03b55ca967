/*
 * Builds the catalogue service's request addresses and form bodies. Every value is percent-encoded
 * by EncodeServiceValue and joined as key=value pairs. Address adds the host setting and checks
 * that the result is a valid http(s) URL, and it returns an invalid QUrl when it is not. Requests
 * that carry a number or a chart name end with an apikey, an MD5 token of the client name, the UTC
 * day and a subject, which the server can compute the same way.
 */
#include "online/ServiceRequests.h"

#include "online/TextCut.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <QList>

#include <utility>

namespace {

using TQueryItem = std::pair<QStringView, QString>; // key, value not yet encoded

// The first part of every token's material.
const QString ClientName = QStringLiteral("yingxia");

bool IsSentAsIs(char byte) {
    // These bytes are sent as they are. Every other byte, including each byte of a multi-byte
    // UTF-8 character, is percent-encoded.
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || QByteArrayView("!$'()*-.@_").contains(byte);
}

// key=value&key=value with every value encoded.
QString EncodedItems(const QList<TQueryItem>& items) {
    QString encoded;
    for (const auto& [key, value] : items) {
        if (!encoded.isEmpty())
            encoded += u'&';
        // Keys go in unencoded, so they must already be plain ASCII.
        encoded += key;
        encoded += u'=';
        encoded += EncodeServiceValue(value);
    }
    return encoded;
}

// The host setting as the start of an address: with scheme, without a final
// "/". Empty when the setting cannot start one.
QString AddressBase(const QString& host) {
    QString base = host.trimmed();
    // Paths and queries are appended to the host, so a host that already holds a query or a
    // fragment is refused.
    if (base.isEmpty() || base.contains(u'?') || base.contains(u'#'))
        return {};
    if (!base.contains(u"://"))
        base.prepend(u"http://");
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

// host + path + "?" + query (already encoded); invalid when the host setting
// gives no usable http(s) address.
QUrl Address(const QString& host, QStringView path, const QString& encodedQuery = {}) {
    const QString base = AddressBase(host);
    if (base.isEmpty())
        return {};
    // The path starts with "/", which is why AddressBase drops the final slashes.
    QString text = base + path;
    if (!encodedQuery.isEmpty())
        text += u'?' + encodedQuery;
    // The query is already percent-encoded, so the text is parsed as encoded in strict mode, and a
    // malformed escape makes the URL invalid.
    QUrl url = QUrl::fromEncoded(text.toUtf8(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return {};
    return url;
}

// A request by film number: the number, any further items, then the token.
QUrl FilmNumberAddress(const QString& host, QStringView path, const TServiceFilmNumber& number,
                       QList<TQueryItem> items, const QDate& tokenDay) {
    if (!number.isValid())
        return {};
    // The number goes first and the token last, for example
    // "imdbid=0111161&ActorCount=8&apikey=…". The token's subject is the number alone.
    items.prepend({number.key, number.number});
    items.append({u"apikey", ServiceToken(number.number, tokenDay)});
    return Address(host, path, EncodedItems(items));
}

QUrl ChartAddress(const QString& host, QStringView path, const QString& chartName,
                  const QDate& tokenDay) {
    // The token's subject is the chart's name, not a number.
    return Address(host, path, EncodedItems({{u"apikey", ServiceToken(chartName, tokenDay)}}));
}

} // namespace

QDate ServiceTokenDay() {
    // The UTC date, so the token's day matches the one computed on the server side.
    return QDateTime::currentDateTimeUtc().date();
}

QString ServiceToken(const QString& subject, const QDate& day) {
    // The material is "yingxia|" + the day as yyyyMMdd + "|" + subject, hashed from its UTF-8
    // bytes and written as 32 lowercase hex digits.
    const QString material =
        ClientName + u'|' + day.toString(QStringLiteral("yyyyMMdd")) + u'|' + subject;
    return QString::fromLatin1(
        QCryptographicHash::hash(material.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString EncodeServiceValue(const QString& value) {
    static constexpr char HexDigits[] = "0123456789abcdef";
    const QByteArray bytes = value.toUtf8();
    QString encoded;
    // Reserving three characters per byte covers the worst case, where every byte is escaped.
    encoded.reserve(bytes.size() * 3);
    for (const char byte : bytes) {
        if (IsSentAsIs(byte)) {
            encoded += QLatin1Char(byte);
            continue;
        }
        const auto code = static_cast<unsigned char>(byte);
        encoded += u'%';
        // Lowercase hex is used. A space becomes "%20", and "é" (UTF-8 C3 A9) becomes "%c3%a9".
        encoded += QLatin1Char(HexDigits[code >> 4]);
        encoded += QLatin1Char(HexDigits[code & 0x0f]);
    }
    return encoded;
}

QString EncodeTitleSearchKey(const QString& title) {
    QString key = TrimControls(title).toString();
    // The full-width space U+3000 is turned into an ordinary space first, so both kinds of space
    // become "+" before the value is encoded.
    key.replace(QChar(0x3000), u' ');
    key.replace(u' ', u'+');
    return EncodeServiceValue(key);
}

TServiceFilmNumber ChooseServiceFilmNumber(const QString& kvxId, const QString& imdbId,
                                           const QString& doubanId) {
    // The order decides precedence: a 7-character KVX number wins over an IMDb number, which wins
    // over a Douban number of 7 or 8 characters. When none fits, the result is invalid.
    if (kvxId.size() == 7)
        return {QStringLiteral("kvxid"), kvxId};
    if (imdbId.size() == 7)
        return {QStringLiteral("imdbid"), imdbId};
    if (doubanId.size() == 7 || doubanId.size() == 8)
        return {QStringLiteral("doubanid"), doubanId};
    return {};
}

QUrl ServiceFilmUrl(const TServiceHostSettings& hosts, const TServiceFilmNumber& number,
                    int actorCount, const QDate& tokenDay) {
    return FilmNumberAddress(hosts.apiHost, u"/movie.asp", number,
                             {{u"ActorCount", QString::number(actorCount)}}, tokenDay);
}

QUrl ServiceCustomUrl(const TServiceHostSettings& hosts, const TServiceFilmNumber& number,
                      const QDate& tokenDay) {
    return FilmNumberAddress(hosts.apiHost, u"/custom.asp", number, {}, tokenDay);
}

QUrl ServiceSearchUrl(const TServiceHostSettings& hosts, const QString& title) {
    const QString key = EncodeTitleSearchKey(title);
    if (key.isEmpty())
        return {};
    // The title search carries no token. A title that gives an empty key gives an invalid URL.
    return Address(hosts.apiHost, u"/search.asp", u"Searchkey=" + key);
}

QUrl ServiceFingerprintSearchUrl(const TServiceHostSettings& hosts, const QString& fingerprint) {
    if (fingerprint.isEmpty())
        return {};
    return Address(hosts.apiHost, u"/searchbyfpid.asp", EncodedItems({{u"fpid", fingerprint}}));
}

QUrl ServicePersonUrl(const TServiceHostSettings& hosts, const QString& imdbId,
                      const QDate& tokenDay) {
    // The check uses the trimmed number, but the untrimmed one is sent and hashed as given.
    if (imdbId.trimmed().isEmpty())
        return {};
    return Address(
        hosts.apiHost, u"/person.asp",
        EncodedItems({{u"IMDBID", imdbId}, {u"apikey", ServiceToken(imdbId, tokenDay)}}));
}

QUrl ServiceTop250Url(const TServiceHostSettings& hosts, const QDate& tokenDay) {
    return ChartAddress(hosts.apiHost, u"/IMDBTop250.asp", QStringLiteral("IMDBTop250"), tokenDay);
}

QUrl ServiceBoxOfficeChartUrl(const TServiceHostSettings& hosts, const QDate& tokenDay) {
    return ChartAddress(hosts.apiHost, u"/IMDBTopBoxoffice.asp", QStringLiteral("IMDBTopBoxoffice"),
                        tokenDay);
}

QUrl ServiceSpeedUrl(const TServiceHostSettings& hosts) {
    // The speed report is sent as a form body from ServiceSpeedForm, so its address has no query.
    return Address(hosts.apiHost, u"/speed.asp");
}

QByteArray ServiceSpeedForm(const QString& logId, const QString& seconds) {
    // The encoded text is pure ASCII, so converting it to Latin-1 loses nothing.
    return EncodedItems({{u"LogID", logId}, {u"Speed", seconds}}).toLatin1();
}

QUrl FingerprintSubmissionUrl(const TServiceHostSettings& hosts) {
    return Address(hosts.webHost, u"/film/Submit/FPofFile.asp");
}

QByteArray FingerprintSubmissionForm(const TFingerprintSubmission& submission,
                                     const QDate& tokenDay) {
    // The token covers the fingerprint and both numbers, joined by "|". The title, file name and
    // DPI are not part of it.
    const QString subject =
        submission.fingerprint + u'|' + submission.imdbId + u'|' + submission.doubanId;
    return EncodedItems({{u"FPID", submission.fingerprint},
                         {u"IMDBID", submission.imdbId},
                         {u"DoubanID", submission.doubanId},
                         {u"FilmTitle", submission.title},
                         {u"FilmFileName", submission.fileName},
                         {u"FilmDPI", submission.dpi},
                         {u"APIKey", ServiceToken(subject, tokenDay)}})
        .toLatin1();
}

QUrl AwardsArchiveUrl(const TServiceHostSettings& hosts) {
    // The award files come from the web host, not from the API host.
    return Address(hosts.webHost, u"/Upgrader/Awards/Awards2.zip");
}

QUrl AwardsVersionUrl(const TServiceHostSettings& hosts) {
    return Address(hosts.webHost, u"/Upgrader/awards/awards2.inf");
}
