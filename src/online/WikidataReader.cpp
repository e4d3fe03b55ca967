#include "online/WikidataReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace {

// ---------------------------------------------------------------- what answer is it

// Wikimedia refuses clients that break its robot policy (no User-Agent, too
// many requests) with a short page saying so; some proxies put a captcha there.
TPageReadStatus NotReadStatus(const QString& text) {
    return text.contains(u"robot policy", Qt::CaseInsensitive) ||
                   text.contains(u"captcha", Qt::CaseInsensitive)
               ? TPageReadStatus::Blocked
               : TPageReadStatus::NotRecognised;
}

std::optional<QJsonObject> JsonObject(const QString& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// The text of an error answer: the action API's {"error": {"code", "info"}},
// the REST API's {"code", "message"}; empty when the object is none.
QString ErrorText(const QJsonObject& answer) {
    const QJsonObject error = answer.value(u"error").toObject();
    if (!error.isEmpty()) {
        const QString info = error.value(u"info").toString();
        return info.isEmpty() ? error.value(u"code").toString() : info;
    }
    if (answer.value(u"code").isString() && answer.value(u"message").isString())
        return answer.value(u"message").toString();
    return {};
}

// ---------------------------------------------------------------- statements

// A value as the REST API writes it ("content") or as the action API writes
// it ("datavalue"."value"); nothing for "no value" and "unknown value".
std::optional<QJsonValue> StatementValue(const QJsonObject& statement) {
    if (statement.contains(u"mainsnak")) {
        const QJsonObject snak = statement.value(u"mainsnak").toObject();
        if (snak.value(u"snaktype").toString() != u"value")
            return std::nullopt;
        return snak.value(u"datavalue").toObject().value(u"value");
    }
    const QJsonObject value = statement.value(u"value").toObject();
    if (value.value(u"type").toString() != u"value")
        return std::nullopt;
    return value.value(u"content");
}

// The values of the best statements of a property, in their order.
QList<QJsonValue> BestValues(const QJsonObject& statements, const QString& property) {
    const QJsonArray all = statements.value(property).toArray();
    bool anyPreferred = false;
    for (const QJsonValue& statement : all)
        anyPreferred |= statement.toObject().value(u"rank").toString() == u"preferred";
    const QString wanted = anyPreferred ? QStringLiteral("preferred") : QStringLiteral("normal");
    QList<QJsonValue> values;
    for (const QJsonValue& statement : all) {
        const QJsonObject object = statement.toObject();
        // A statement without a rank is a normal one.
        if (object.value(u"rank").toString(QStringLiteral("normal")) != wanted)
            continue;
        if (const auto value = StatementValue(object))
            values << *value;
    }
    return values;
}

QString FirstText(const QJsonObject& statements, const QString& property) {
    for (const QJsonValue& value : BestValues(statements, property))
        if (!value.toString().trimmed().isEmpty())
            return value.toString().trimmed();
    return {};
}

// An item value: the REST API writes "Q25191", the action API an object
// with "id" (and "numeric-id").
QString ItemId(const QJsonValue& value) {
    if (value.isString())
        return value.toString();
    const QJsonObject object = value.toObject();
    if (object.value(u"id").isString())
        return object.value(u"id").toString();
    const qint64 number = object.value(u"numeric-id").toInteger();
    return number > 0 ? u'Q' + QString::number(number) : QString();
}

QStringList ItemIds(const QJsonObject& statements, const QString& property) {
    QStringList ids;
    for (const QJsonValue& value : BestValues(statements, property)) {
        const QString id = ItemId(value);
        if (!id.isEmpty() && !ids.contains(id))
            ids << id;
    }
    return ids;
}

// A time value as a date text as long as its precision allows: day (11),
// month (10) or year (9); nothing for a coarser or a BCE time.
struct TDateText {
    QString text;
    int precision = 0;
};

std::optional<TDateText> DateOf(const QJsonValue& value) {
    static const QRegularExpression time(QStringLiteral("^\\+(\\d{4})-(\\d{2})-(\\d{2})T"));
    const QJsonObject object = value.toObject();
    const QRegularExpressionMatch match = time.match(object.value(u"time").toString());
    const int precision = std::min(object.value(u"precision").toInt(), 11);
    if (!match.hasMatch() || precision < 9)
        return std::nullopt;
    QString text = match.captured(1);
    if (precision >= 10)
        text += u'-' + match.captured(2);
    if (precision >= 11)
        text += u'-' + match.captured(3);
    return TDateText{text, precision};
}

// Films are published on many dates (premiere, each country): the first one
// known to the day, as the year a film is known by is its first showing.
void ReadReleaseDate(const QJsonObject& statements, TWikidataItem& item) {
    std::optional<TDateText> best;
    for (const QJsonValue& value : BestValues(statements, QStringLiteral("P577"))) {
        const auto date = DateOf(value);
        if (!date)
            continue;
        if (!best || date->precision > best->precision ||
            (date->precision == best->precision && date->text < best->text))
            best = date;
    }
    if (best) {
        item.releaseDate = best->text;
        item.year = best->text.left(4);
    }
}

// The minutes of a duration given in minutes, seconds or hours (a duration
// without a unit is taken as minutes).
int Minutes(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    const double amount = object.value(u"amount").toString().toDouble();
    const QString unit = object.value(u"unit").toString();
    double minutes = amount;
    if (unit.endsWith(u"/Q11574")) // second
        minutes = amount / 60;
    else if (unit.endsWith(u"/Q25235")) // hour
        minutes = amount * 60;
    else if (unit != u"1" && !unit.endsWith(u"/Q7727")) // not a minute
        return 0;
    return minutes > 0 ? int(std::lround(minutes)) : 0;
}

int Runtime(const QJsonObject& statements) {
    for (const QJsonValue& value : BestValues(statements, QStringLiteral("P2047")))
        if (const int minutes = Minutes(value); minutes > 0)
            return minutes;
    return 0;
}

// ---------------------------------------------------------------- labels and entities

// The REST API writes a label as its text, the action API as an object
// with "language" and "value".
QString Label(const QJsonObject& labels, QStringView language) {
    const QJsonValue label = labels.value(language);
    return (label.isObject() ? label.toObject().value(u"value").toString() : label.toString())
        .trimmed();
}

// Simplified Chinese first, which the catalogue is written in; "zh" may hold
// either script.
QString ChineseLabel(const QJsonObject& labels) {
    for (QStringView language : {u"zh-hans", u"zh-cn", u"zh"})
        if (const QString label = Label(labels, language); !label.isEmpty())
            return label;
    return {};
}

TWikidataItem ReadEntity(const QJsonObject& entity) {
    TWikidataItem item;
    item.status = TPageReadStatus::Read;
    item.id = entity.value(u"id").toString();
    const QJsonObject labels = entity.value(u"labels").toObject();
    item.label_cn = ChineseLabel(labels);
    item.label_en = Label(labels, u"en");
    const QJsonObject statements = entity.contains(u"statements")
                                       ? entity.value(u"statements").toObject()
                                       : entity.value(u"claims").toObject();
    item.imdbId = FirstText(statements, QStringLiteral("P345"));
    item.doubanId = FirstText(statements, QStringLiteral("P4529"));
    item.directors = ItemIds(statements, QStringLiteral("P57"));
    item.cast = ItemIds(statements, QStringLiteral("P161"));
    item.genres = ItemIds(statements, QStringLiteral("P136"));
    item.countries = ItemIds(statements, QStringLiteral("P495"));
    ReadReleaseDate(statements, item);
    item.runtime = Runtime(statements);
    item.image = FirstText(statements, QStringLiteral("P18"));
    item.poster = FirstText(statements, QStringLiteral("P3383"));
    return item;
}

bool IsEntity(const QJsonObject& object) {
    return object.value(u"id").toString().startsWith(u'Q') &&
           (object.contains(u"labels") || object.contains(u"statements") ||
            object.contains(u"claims"));
}

QString MissingText(const QString& id) {
    return QStringLiteral("%1 missing").arg(id);
}

template <typename Result> Result NotRead(const QString& text) {
    Result result;
    result.status = NotReadStatus(text);
    return result;
}

template <typename Result> Result ErrorAnswer(const QString& message) {
    Result result;
    result.message = message;
    return result;
}

} // namespace

TWikidataItem ReadWikidataItem(const QString& text) {
    const auto answer = JsonObject(text);
    if (!answer)
        return NotRead<TWikidataItem>(text);
    if (const QString error = ErrorText(*answer); !error.isEmpty())
        return ErrorAnswer<TWikidataItem>(error);
    if (IsEntity(*answer))
        return ReadEntity(*answer);
    // wbgetentities and Special:EntityData wrap the item in "entities".
    const QJsonObject entities = answer->value(u"entities").toObject();
    if (entities.isEmpty())
        return {};
    const QJsonObject entity = entities.begin().value().toObject();
    if (entity.contains(u"missing"))
        return ErrorAnswer<TWikidataItem>(MissingText(entities.begin().key()));
    return IsEntity(entity) ? ReadEntity(entity) : TWikidataItem{};
}

TWikidataLabels ReadWikidataLabels(const QString& text) {
    const auto answer = JsonObject(text);
    if (!answer)
        return NotRead<TWikidataLabels>(text);
    if (const QString error = ErrorText(*answer); !error.isEmpty())
        return ErrorAnswer<TWikidataLabels>(error);
    if (!answer->value(u"entities").isObject())
        return {};
    TWikidataLabels labels;
    labels.status = TPageReadStatus::Read;
    const QJsonObject entities = answer->value(u"entities").toObject();
    for (auto entity = entities.begin(); entity != entities.end(); ++entity) {
        const QJsonObject object = entity.value().toObject();
        if (!object.contains(u"missing") && IsEntity(object))
            labels.items.insert(object.value(u"id").toString(), ReadEntity(object));
    }
    return labels;
}

TWikidataSearch ReadWikidataSearch(const QString& text) {
    const auto answer = JsonObject(text);
    if (!answer)
        return NotRead<TWikidataSearch>(text);
    if (const QString error = ErrorText(*answer); !error.isEmpty())
        return ErrorAnswer<TWikidataSearch>(error);
    const QJsonValue hits = answer->value(u"query").toObject().value(u"search");
    if (!hits.isArray())
        return {};
    static const QRegularExpression itemTitle(QStringLiteral("^Q\\d+$"));
    TWikidataSearch search;
    search.status = TPageReadStatus::Read;
    for (const QJsonValue& hit : hits.toArray()) {
        const QString title = hit.toObject().value(u"title").toString();
        if (itemTitle.match(title).hasMatch())
            search.ids << title;
    }
    return search;
}

QJsonObject ToJson(const TWikidataItem& item) {
    return {
        {QStringLiteral("status"), PageReadStatusName(item.status)},
        {QStringLiteral("message"), item.message},
        {QStringLiteral("id"), item.id},
        {QStringLiteral("label_cn"), item.label_cn},
        {QStringLiteral("label_en"), item.label_en},
        {QStringLiteral("imdbId"), item.imdbId},
        {QStringLiteral("doubanId"), item.doubanId},
        {QStringLiteral("directors"), QJsonArray::fromStringList(item.directors)},
        {QStringLiteral("cast"), QJsonArray::fromStringList(item.cast)},
        {QStringLiteral("genres"), QJsonArray::fromStringList(item.genres)},
        {QStringLiteral("countries"), QJsonArray::fromStringList(item.countries)},
        {QStringLiteral("releaseDate"), item.releaseDate},
        {QStringLiteral("year"), item.year},
        {QStringLiteral("runtime"), item.runtime},
        {QStringLiteral("image"), item.image},
        {QStringLiteral("poster"), item.poster},
    };
}
