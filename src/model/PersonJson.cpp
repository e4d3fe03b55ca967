/*
 * Converts person records between TPerson and JSON, and checks them against the person table's
 * limits. One table, PersonTexts, drives this: it lists each text field's JSON key, its TPerson
 * member pointer and its column width in UTF-8 bytes. PersonToJson writes that set of fields,
 * PersonFromJson reads it and CheckPersonFields measures it. TrimmedPerson gives the stored form
 * and recomputes the pinyin initials from the Chinese name; CheckPersonFields requires pym to
 * equal those initials or be empty.
 */
#include "model/PersonJson.h"

#include "db/Pinyin.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <algorithm>

namespace {

// One text field of TPerson. The member pointer lets one loop read or write any field, and the
// width is the limit CheckPersonFields measures the trimmed text against.
struct TPersonText {
    const char* key;
    QString TPerson::*member;
    int columnBytes; // the column's width in bytes (the columns keep UTF-8 bytes); 0: a blob
};

constexpr int PymColumnBytes = 256;

// This order is the order in which PersonToJson inserts the keys and CheckPersonFields reports
// them. Biography's width of 0 exempts it from the byte check.
const TPersonText PersonTexts[] = {
    {"KVXID", &TPerson::KVXID, 16},         {"IMDBID", &TPerson::IMDBID, 16},
    {"Name_cn", &TPerson::Name_cn, 512},    {"Name_en", &TPerson::Name_en, 512},
    {"pym", &TPerson::pym, PymColumnBytes}, {"BirthDate", &TPerson::BirthDate, 64},
    {"DeathDate", &TPerson::DeathDate, 64}, {"Biography", &TPerson::Biography, 0},
};

// An empty photo becomes JSON null. Otherwise only the byte count and the upper-case hex MD5 are
// written, so two exports of the same picture compare equal without carrying its bytes.
QJsonValue PhotoToJson(const QByteArray& jpeg) {
    if (jpeg.isEmpty())
        return QJsonValue();
    return QJsonObject{
        {QStringLiteral("size"), jpeg.size()},
        {QStringLiteral("md5"),
         QString::fromLatin1(
             QCryptographicHash::hash(jpeg, QCryptographicHash::Md5).toHex().toUpper())}};
}

// Always yields nullopt, so callers return it directly. error may be null when the caller only
// needs to know that reading failed.
std::optional<TPerson> Failed(QString* error, const QString& where, const QString& what) {
    if (error)
        *error = where + QStringLiteral("：") + what;
    return std::nullopt;
}

} // namespace

QJsonObject PersonToJson(const TPerson& person) {
    QJsonObject json{{QStringLiteral("ID"), person.ID},
                     {QStringLiteral("Photo"), PhotoToJson(person.Photo)}};
    for (const TPersonText& text : PersonTexts)
        json.insert(QLatin1String(text.key), person.*text.member);
    return json;
}

std::optional<TPerson> PersonFromJson(const QJsonObject& json, QString* error) {
    TPerson person;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const QString key = it.key();
        // These keys are skipped before any type check, so their values may be of any JSON type.
        if (key == u"ID" || key == u"Photo" || key == u"Films")
            continue;
        // A key must match a table key exactly, letter case included; for example "name_cn" is
        // refused as unknown.
        const auto text =
            std::find_if(std::begin(PersonTexts), std::end(PersonTexts),
                         [&](const TPersonText& t) { return key == QLatin1String(t.key); });
        if (text == std::end(PersonTexts))
            return Failed(error, key, QStringLiteral("未知的字段"));
        if (!it.value().isString())
            return Failed(error, key, QStringLiteral("应为文字"));
        // Fields absent from the JSON keep the values of a default-constructed TPerson.
        person.*text->member = it.value().toString();
    }
    return person;
}

QStringList CheckPersonFields(const TPerson& person) {
    QStringList problems;
    const auto refuse = [&](const char* field, const QString& what) {
        problems << QLatin1String(field) + QStringLiteral("：") + what;
    };
    if (person.Name_cn.trimmed().isEmpty() && person.Name_en.trimmed().isEmpty())
        refuse("Name_cn", QStringLiteral("中文名或英文名至少需要输入一项"));
    for (const TPersonText& text : PersonTexts) {
        // Measured after trimming and in UTF-8, as the record will be stored. A Chinese name of
        // 171 characters at 3 bytes each is 513 bytes, which exceeds Name_cn's 512.
        const qsizetype bytes = (person.*text.member).trimmed().toUtf8().size();
        if (text.columnBytes > 0 && bytes > text.columnBytes)
            refuse(text.key,
                   QStringLiteral("有 %1 个字节，最多 %2 个").arg(bytes).arg(text.columnBytes));
    }
    // The * allows zero digits, so an empty IMDBID passes, while "nm0000123" fails on its letters.
    static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
    const QString imdbId = person.IMDBID.trimmed();
    if (!digits.match(imdbId).hasMatch())
        refuse("IMDBID", QStringLiteral("“%1”不是 IMDB 编号：只写 nm 之后的数字").arg(imdbId));
    // The given pym is compared untrimmed with the initials of the trimmed Chinese name. Only when
    // pym is empty or already right are the computed initials measured, and then the problem is
    // reported on Name_cn because that is where they come from.
    const QString pym = PinyinInitials(person.Name_cn.trimmed());
    if (!person.pym.isEmpty() && person.pym != pym)
        refuse("pym", QStringLiteral("拼音首字母由中文名生成，应为“%1”或留空").arg(pym));
    else if (pym.toUtf8().size() > PymColumnBytes)
        refuse("Name_cn", QStringLiteral("中文名的拼音首字母超过 %1 个字节").arg(PymColumnBytes));
    return problems;
}

// Biography is left as it is. Any pym the caller gave is replaced by the initials of the trimmed
// Chinese name.
TPerson TrimmedPerson(TPerson person) {
    for (QString* text : {&person.KVXID, &person.IMDBID, &person.Name_cn, &person.Name_en,
                          &person.BirthDate, &person.DeathDate})
        *text = text->trimmed();
    person.pym = PinyinInitials(person.Name_cn);
    return person;
}
