/*
 * Turns the JSON text of an OMDb answer into a TOmdbTitle, and a TOmdbTitle back into JSON. Small
 * helpers normalise the fields: Text drops "N/A" and surrounding spaces, List splits at commas,
 * IsoDate and FirstYear reshape dates, and Digits keeps only digits. ReadOmdbTitle sets the status
 * to Read only for a parsed object whose Response is "True". Otherwise it keeps the default
 * status, with OMDb's Error as the message or a Blocked status.
 */
#include "online/OmdbReader.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>

namespace {

QString Text(const QJsonObject& answer, QStringView key) {
    const QString value = answer.value(key).toString().trimmed();
    // A missing key and OMDb's "N/A" both end as an empty string, so callers need only test
    // isEmpty.
    return value == u"N/A" ? QString() : value;
}

QStringList List(const QJsonObject& answer, QStringView key) {
    QStringList items;
    // Example: "Drama, , Sci-Fi" splits into "Drama", " " and " Sci-Fi". The trimmed check drops
    // the piece made of a space, leaving Drama and Sci-Fi.
    for (const QString& item : Text(answer, key).split(u',', Qt::SkipEmptyParts))
        if (const QString name = item.trimmed(); !name.isEmpty())
            items << name;
    return items;
}

// "16 Jul 2010" as "2010-07-16"; empty when OMDb wrote something else.
QString IsoDate(const QString& released) {
    // The C locale reads English month names whatever the system language is. The second format
    // accepts one-digit days such as "6 Jul 2010".
    for (const QString& format : {QStringLiteral("dd MMM yyyy"), QStringLiteral("d MMM yyyy")})
        if (const QDate date = QLocale::c().toDate(released, format); date.isValid())
            return date.toString(Qt::ISODate);
    return {};
}

QString FirstYear(const QString& year) {
    // Anchored at the start: "2008–2013" gives "2008", and text that does not begin with four
    // digits gives an empty capture.
    static const QRegularExpression first(QStringLiteral("^\\d{4}"));
    return first.match(year).captured();
}

QString Digits(QString text) {
    static const QRegularExpression nonDigit(QStringLiteral("\\D"));
    // Example: "2,523,987" becomes "2523987", and "tt1375666" becomes "1375666".
    return text.remove(nonDigit);
}

} // namespace

TOmdbTitle ReadOmdbTitle(const QString& text) {
    TOmdbTitle title;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    const QJsonObject answer = document.object();
    // object() of a failed parse or of a JSON array is empty, so the Response test also rejects
    // arrays and unrelated objects.
    if (error.error != QJsonParseError::NoError || !answer.contains(u"Response")) {
        // Only text that is no answer is searched for a captcha; anything else keeps the
        // NotRecognised status.
        if (text.contains(u"captcha", Qt::CaseInsensitive))
            title.status = TPageReadStatus::Blocked;
        return title;
    }
    // A "False" answer keeps status NotRecognised; only the copied Error message tells it apart
    // from unreadable text.
    if (answer.value(u"Response").toString() != u"True") {
        title.message = answer.value(u"Error").toString();
        return title;
    }
    title.status = TPageReadStatus::Read;
    title.title = Text(answer, u"Title");
    title.year = FirstYear(Text(answer, u"Year"));
    title.rated = Text(answer, u"Rated");
    title.released = IsoDate(Text(answer, u"Released"));
    title.runtime = Text(answer, u"Runtime");
    title.genres = List(answer, u"Genre");
    title.directors = List(answer, u"Director");
    title.actors = List(answer, u"Actors");
    title.plot = Text(answer, u"Plot");
    title.languages = List(answer, u"Language");
    title.countries = List(answer, u"Country");
    title.poster = Text(answer, u"Poster");
    title.imdbRating = Text(answer, u"imdbRating");
    title.imdbVotes = Digits(Text(answer, u"imdbVotes"));
    title.imdbId = Digits(Text(answer, u"imdbID"));
    return title;
}

QJsonObject ToJson(const TOmdbTitle& title) {
    return {
        {QStringLiteral("status"), PageReadStatusName(title.status)},
        {QStringLiteral("message"), title.message},
        {QStringLiteral("title"), title.title},
        {QStringLiteral("year"), title.year},
        {QStringLiteral("rated"), title.rated},
        {QStringLiteral("released"), title.released},
        {QStringLiteral("runtime"), title.runtime},
        {QStringLiteral("genres"), QJsonArray::fromStringList(title.genres)},
        {QStringLiteral("directors"), QJsonArray::fromStringList(title.directors)},
        {QStringLiteral("actors"), QJsonArray::fromStringList(title.actors)},
        {QStringLiteral("plot"), title.plot},
        {QStringLiteral("languages"), QJsonArray::fromStringList(title.languages)},
        {QStringLiteral("countries"), QJsonArray::fromStringList(title.countries)},
        {QStringLiteral("poster"), title.poster},
        {QStringLiteral("imdbRating"), title.imdbRating},
        {QStringLiteral("imdbVotes"), title.imdbVotes},
        {QStringLiteral("imdbId"), title.imdbId},
    };
}
