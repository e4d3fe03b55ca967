/*
 * Converts a TMovies record to a QJsonObject and back through static field tables. Each table
 * pairs JSON names with member pointers of one record type and one value type, so writing and
 * reading use the same names. MovieToJson writes every table of a part into one object and writes
 * each list as an array of objects. MovieFromJson hands each top-level key to a TReader with the
 * same tables, which refuses unknown keys and wrongly typed values, and then passes the parts to
 * the TMovies setters. The ToJsonValue and FromJsonValue overloads decide, for each member type,
 * how a value is written and what is accepted back.
 */
#include "model/MovieJson.h"

#include <QCryptographicHash>
#include <QJsonArray>

#include <cmath>
#include <optional>

namespace {

// One field of a record type: its JSON name and the member it maps to.
template <typename Record, typename Value> struct TField {
    // Compared with the JSON key through QLatin1String, case-sensitively, so "id" and "ID" are
    // different fields.
    const char* name;
    // Applied as record.*member, so one table entry serves both reading and writing for every
    // record of that type.
    Value Record::*member;
};

// JSON forms of the member types. Decimals travel as text so nothing passes
// through a binary floating point.
QJsonValue ToJsonValue(const QString& v) {
    return v;
}
QJsonValue ToJsonValue(int v) {
    return v;
}
QJsonValue ToJsonValue(bool v) {
    return v;
}
QJsonValue ToJsonValue(double v) {
    return v;
}
// A JSON number is a double, which holds integers exactly only up to 2^53, so 64-bit values are
// written as text to keep large sizes unchanged; the matching reader accepts both text and a whole
// number.
QJsonValue ToJsonValue(qint64 v) {
    return QString::number(v);
}
// An empty date column gives an invalid QDate, which is written as JSON null; the QDate reader
// turns null back into an invalid date.
QJsonValue ToJsonValue(const QDate& v) {
    return v.isValid() ? QJsonValue(v.toString(Qt::ISODate)) : QJsonValue();
}
QJsonValue ToJsonValue(const TDecimal& v) {
    return v.toString();
}

bool FromJsonValue(const QJsonValue& j, QString& v) {
    if (!j.isString())
        return false;
    v = j.toString();
    return true;
}
// Only a whole number passes: for 2.5, toInt gives 0 and 2.5 differs from 0, so it is refused,
// while 7.0 gives 7. Text such as "7" already fails isDouble.
bool FromJsonValue(const QJsonValue& j, int& v) {
    if (!j.isDouble() || j.toDouble() != double(j.toInt()))
        return false;
    v = j.toInt();
    return true;
}
bool FromJsonValue(const QJsonValue& j, bool& v) {
    if (!j.isBool())
        return false;
    v = j.toBool();
    return true;
}
bool FromJsonValue(const QJsonValue& j, double& v) {
    if (!j.isDouble())
        return false;
    v = j.toDouble();
    return true;
}
// The text form written by ToJsonValue is tried first. For a non-string, toString is empty, so
// toLongLong clears ok. A JSON number is then taken only if it is whole and below 9e18 in size,
// which keeps the cast inside the qint64 range of about 9.22e18: 1048576 passes, while 1.5 casts
// to 1, fails the comparison and is refused.
bool FromJsonValue(const QJsonValue& j, qint64& v) {
    bool ok = j.isString();
    const qint64 parsed = j.toString().toLongLong(&ok);
    if (ok)
        v = parsed;
    else if (const double d = j.toDouble();
             j.isDouble() && std::abs(d) < 9.0e18 && d == double(qint64(d)))
        v = qint64(d), ok = true;
    return ok;
}
// Null is how MovieToJson writes an invalid date. Anything else must be an ISO 8601 date text; a
// number has empty text and fails isValid.
bool FromJsonValue(const QJsonValue& j, QDate& v) {
    if (j.isNull()) {
        v = QDate();
        return true;
    }
    v = QDate::fromString(j.toString(), Qt::ISODate);
    return v.isValid();
}
// A JSON number is first formatted as fixed text with four decimals, so 12.5 is parsed from
// "12.5000" and the decimal is always built from text. v changes only when parsing succeeds.
bool FromJsonValue(const QJsonValue& j, TDecimal& v) {
    const auto parsed =
        TDecimal::fromString(j.isDouble() ? QString::number(j.toDouble(), 'f', 4) : j.toString());
    if (parsed)
        v = *parsed;
    return parsed.has_value();
}

// Reads a JSON object into a record through its field table; every key must be
// one of the fields.
class TReader {
public:
    // m_error may be null; then a failure is reported only by the false return.
    explicit TReader(QString* error)
        : m_error(error) {}

    // Each key is offered to every table through a fold over &&. The fold stops at the first table
    // whose matching field fails to convert, and whichever table holds the name sets known. A key
    // that no table names is an error, so a misspelt field is never dropped silently. Fields
    // missing from the object leave the record's members as they were.
    template <typename Record, typename... Tables>
    bool read(const QJsonValue& json, const QString& where, Record& record,
              const Tables&... tables) {
        if (!json.isObject())
            return fail(where, QStringLiteral("应为对象"));
        const QJsonObject object = json.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool known = false;
            if (!(readKey(it.key(), it.value(), where, record, tables, known) && ...))
                return false;
            if (!known)
                return fail(where + u'.' + it.key(), QStringLiteral("未知的字段"));
        }
        return true;
    }

    // The list is cleared first and then filled only with elements that read completely. Each
    // element is named by its index for errors, so a bad actor field is reported as
    // Film_Actors[2].ID.
    template <typename Record, typename... Tables>
    bool readList(const QJsonValue& json, const QString& where, QList<Record>& list,
                  const Tables&... tables) {
        if (!json.isArray())
            return fail(where, QStringLiteral("应为数组"));
        list.clear();
        const QJsonArray array = json.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            Record record;
            if (!read(array[i], QStringLiteral("%1[%2]").arg(where).arg(i), record, tables...))
                return false;
            list << record;
        }
        return true;
    }

    // Returns false so a caller can write return fail(...). The message is where, then a
    // full-width colon, then what.
    bool fail(const QString& where, const QString& what) {
        if (m_error)
            *m_error = where + QStringLiteral("：") + what;
        return false;
    }

private:
    // Sets known only when this table holds the key. A key from another table returns true without
    // any change, so the fold goes on to the next table.
    template <typename Record, typename Value, size_t N>
    bool readKey(const QString& key, const QJsonValue& value, const QString& where, Record& record,
                 const TField<Record, Value> (&table)[N], bool& known) {
        for (const auto& field : table) {
            if (key != QLatin1String(field.name))
                continue;
            known = true;
            if (!FromJsonValue(value, record.*field.member))
                return fail(where + u'.' + key, QStringLiteral("值的类型不对"));
        }
        return true;
    }

    QString* m_error;
};

// A QJsonObject keeps its keys sorted, so the order of the table has no effect on the order of the
// output.
template <typename Record, typename Value, size_t N>
void WriteFields(QJsonObject& json, const Record& record, const TField<Record, Value> (&table)[N]) {
    for (const auto& field : table)
        json.insert(QLatin1String(field.name), ToJsonValue(record.*field.member));
}

// Ratings, votes, year and runtime are QString members of TFilmInfo, so they travel as JSON
// strings, and the QString reader refuses a JSON number for them.
const TField<TFilmInfo, QString> FilmTexts[] = {
    {"Title", &TFilmInfo::Title},
    {"KVXID", &TFilmInfo::KVXID},
    {"DouBanID", &TFilmInfo::DouBanID},
    {"IMDBID", &TFilmInfo::IMDBID},
    {"IMDBRating", &TFilmInfo::IMDBRating},
    {"IMDBVotes", &TFilmInfo::IMDBVotes},
    {"DoubanRating", &TFilmInfo::DoubanRating},
    {"DoubanVotes", &TFilmInfo::DoubanVotes},
    {"BoxOfficeURL", &TFilmInfo::BoxOfficeURL},
    {"Title_cn", &TFilmInfo::Title_cn},
    {"Title_en", &TFilmInfo::Title_en},
    {"FilmYear", &TFilmInfo::FilmYear},
    {"PlotOutLine", &TFilmInfo::PlotOutLine},
    {"plot", &TFilmInfo::plot},
    {"Runtime", &TFilmInfo::Runtime},
    {"company", &TFilmInfo::company},
    {"WebSite", &TFilmInfo::WebSite},
    {"DIS_DIRECTOR", &TFilmInfo::DIS_DIRECTOR},
    {"DIS_PERSONATOR", &TFilmInfo::DIS_PERSONATOR},
    {"MPAA_ID", &TFilmInfo::MPAA_ID},
    {"MPAA_Name", &TFilmInfo::MPAA_Name},
    {"HK_ID", &TFilmInfo::HK_ID},
    {"HK_Name", &TFilmInfo::HK_Name},
    {"ReleaseDate", &TFilmInfo::ReleaseDate},
    {"ReleaseCountry", &TFilmInfo::ReleaseCountry},
    {"Language", &TFilmInfo::Language},
    {"Country", &TFilmInfo::Country},
    {"AspectRatio", &TFilmInfo::AspectRatio},
    {"color", &TFilmInfo::color},
    {"Sound", &TFilmInfo::Sound},
    {"Genre", &TFilmInfo::Genre},
    {"nfo", &TFilmInfo::nfo},
};
// HavCover is written as it stands, although the cover bytes themselves never go into the JSON.
const TField<TFilmInfo, bool> FilmFlags[] = {{"HavCover", &TFilmInfo::HavCover}};
const TField<TFilmInfo, TDecimal> FilmDecimals[] = {{"BoxOffice", &TFilmInfo::BoxOffice}};

const TField<TCollInfo, QString> CopyTexts[] = {
    {"MediaFileName", &TCollInfo::MediaFileName},
    {"SubTitles", &TCollInfo::SubTitles},
    {"Number", &TCollInfo::Number},
    {"FileFormat", &TCollInfo::FileFormat},
    {"DPI", &TCollInfo::DPI},
    {"OverallBitRate", &TCollInfo::OverallBitRate},
    {"OverallBitRate_Max", &TCollInfo::OverallBitRate_Max},
    {"FrameRate", &TCollInfo::FrameRate},
    {"VideoCode", &TCollInfo::VideoCode},
    {"AspectRatio", &TCollInfo::AspectRatio},
    {"ScanType", &TCollInfo::ScanType},
    {"SavePath", &TCollInfo::SavePath},
    {"CD_LOCATION", &TCollInfo::CD_LOCATION},
    {"NOTES", &TCollInfo::NOTES},
    {"nfo", &TCollInfo::nfo},
};
// The copy's IDs go through the int reader, so an ID given as text is a type error.
const TField<TCollInfo, int> CopyInts[] = {
    {"MediaID", &TCollInfo::MediaID},
    {"GroupID", &TCollInfo::GroupID},
    {"FilmVerID", &TCollInfo::FilmVerID},
    {"ThreeDID", &TCollInfo::ThreeDID},
    {"GDID", &TCollInfo::GDID},
    {"SAVEMODE", &TCollInfo::SAVEMODE},
    {"CD_TYPEID", &TCollInfo::CD_TYPEID},
    {"CD_COUNT", &TCollInfo::CD_COUNT},
    {"HD_HDID", &TCollInfo::HD_HDID},
    {"BURN_TYPEID", &TCollInfo::BURN_TYPEID},
    {"BURN_COUNT", &TCollInfo::BURN_COUNT},
};
const TField<TCollInfo, QDate> CopyDates[] = {{"CollDate", &TCollInfo::CollDate},
                                              {"CD_DATE", &TCollInfo::CD_DATE}};
const TField<TCollInfo, double> CopyDoubles[] = {{"Capacity", &TCollInfo::Capacity}};
const TField<TCollInfo, TDecimal> CopyDecimals[] = {{"CD_Price", &TCollInfo::CD_Price}};

// Each list element type has an int table and a text table. Both are always passed together to
// readList and ListToJson, and a key is found in whichever table names it.
const TField<TPerson, int> PersonInts[] = {{"ID", &TPerson::ID}};
const TField<TPerson, QString> PersonTexts[] = {
    {"KVXID", &TPerson::KVXID},
    {"IMDBID", &TPerson::IMDBID},
    {"Name_en", &TPerson::Name_en},
    {"Name_cn", &TPerson::Name_cn},
    {"pym", &TPerson::pym},
    {"PhotoURL", &TPerson::PhotoURL},
    {"BirthDate", &TPerson::BirthDate},
    {"DeathDate", &TPerson::DeathDate},
    {"Biography", &TPerson::Biography},
};
const TField<TGenre, int> GenreInts[] = {{"ID", &TGenre::ID}};
const TField<TGenre, QString> GenreTexts[] = {{"Genre_en", &TGenre::Genre_en},
                                              {"Genre_cn", &TGenre::Genre_cn}};
const TField<TCountry, int> CountryInts[] = {{"ID", &TCountry::ID}};
const TField<TCountry, QString> CountryTexts[] = {{"Country_en", &TCountry::Country_en},
                                                  {"Country_cn", &TCountry::Country_cn}};
// The lowercase "id" here and in FileInts is the exact JSON name, so an audio entry with an "ID"
// key fails as an unknown field.
const TField<TAudio, int> AudioInts[] = {{"id", &TAudio::id}};
const TField<TAudio, QString> AudioTexts[] = {{"Format", &TAudio::Format},
                                              {"BitRate", &TAudio::BitRate},
                                              {"Channel", &TAudio::Channel},
                                              {"Language", &TAudio::Language}};
const TField<TBurn, int> BurnInts[] = {{"ID", &TBurn::ID}};
const TField<TBurn, QString> BurnTexts[] = {
    {"Name", &TBurn::Name}, {"Locate", &TBurn::Locate}, {"note", &TBurn::note}};
const TField<TMediaFile, int> FileInts[] = {{"id", &TMediaFile::id}};
const TField<TMediaFile, QString> FileTexts[] = {{"FileName", &TMediaFile::FileName},
                                                 {"FullFileName", &TMediaFile::FullFileName},
                                                 {"DisplaySize", &TMediaFile::DisplaySize}};
// FileSize uses the qint64 overloads, so it is written as text and read back from text or from a
// whole JSON number.
const TField<TMediaFile, qint64> FileSizes[] = {{"FileSize", &TMediaFile::FileSize}};
const TField<TSubTitle, int> SubtitleInts[] = {{"ID", &TSubTitle::ID}};
const TField<TSubTitle, QString> SubtitleTexts[] = {{"Name", &TSubTitle::Name}};
const TField<TMyCustom, int> CustomInts[] = {{"ID_Class", &TMyCustom::ID_Class},
                                             {"ID_Item", &TMyCustom::ID_Item}};
const TField<TMyCustom, QString> CustomTexts[] = {{"Dis_Class", &TMyCustom::Dis_Class},
                                                  {"Dis_Item", &TMyCustom::Dis_Item}};

// The comma fold runs WriteFields for every table into the same object, so each element's object
// holds the fields of all its tables. An empty list gives an empty array.
template <typename Record, typename... Tables>
QJsonArray ListToJson(const QList<Record>& list, const Tables&... tables) {
    QJsonArray array;
    for (const Record& record : list) {
        QJsonObject object;
        (WriteFields(object, record, tables), ...);
        array.append(object);
    }
    return array;
}

// With no cover the value is JSON null. Otherwise only the byte count and the upper-case hex MD5
// are written, which is enough to compare two exports without carrying the picture.
QJsonValue CoverToJson(const QByteArray& jpeg) {
    if (jpeg.isEmpty())
        return QJsonValue();
    return QJsonObject{
        {QStringLiteral("size"), jpeg.size()},
        {QStringLiteral("md5"),
         QString::fromLatin1(
             QCryptographicHash::hash(jpeg, QCryptographicHash::Md5).toHex().toUpper())}};
}

} // namespace

// The film part and the copy part each merge several tables into one object. The top-level keys
// are the names that MovieFromJson matches one by one.
QJsonObject MovieToJson(const TMovies& movie) {
    QJsonObject film;
    WriteFields(film, movie.Film_info(), FilmTexts);
    WriteFields(film, movie.Film_info(), FilmFlags);
    WriteFields(film, movie.Film_info(), FilmDecimals);
    QJsonObject copy;
    WriteFields(copy, movie.Coll_Info(), CopyTexts);
    WriteFields(copy, movie.Coll_Info(), CopyInts);
    WriteFields(copy, movie.Coll_Info(), CopyDates);
    WriteFields(copy, movie.Coll_Info(), CopyDoubles);
    WriteFields(copy, movie.Coll_Info(), CopyDecimals);
    return QJsonObject{
        {QStringLiteral("Film_info"), film},
        {QStringLiteral("Film_CoverPhoto"), CoverToJson(movie.Film_CoverPhoto())},
        {QStringLiteral("Film_Directors"),
         ListToJson(movie.Film_Directors(), PersonInts, PersonTexts)},
        {QStringLiteral("Film_Actors"), ListToJson(movie.Film_Actors(), PersonInts, PersonTexts)},
        {QStringLiteral("Film_Genres"), ListToJson(movie.Film_Genres(), GenreInts, GenreTexts)},
        {QStringLiteral("Film_Countrys"),
         ListToJson(movie.Film_Countrys(), CountryInts, CountryTexts)},
        {QStringLiteral("Coll_Info"), copy},
        {QStringLiteral("Coll_Audio"), ListToJson(movie.Coll_Audio(), AudioInts, AudioTexts)},
        {QStringLiteral("Coll_BurnDisk"), ListToJson(movie.Coll_BurnDisk(), BurnInts, BurnTexts)},
        {QStringLiteral("Coll_MediaFiles"),
         ListToJson(movie.Coll_MediaFiles(), FileInts, FileTexts, FileSizes)},
        {QStringLiteral("Coll_SubTitles"),
         ListToJson(movie.Coll_SubTitles(), SubtitleInts, SubtitleTexts)},
        {QStringLiteral("MyCustom"), ListToJson(movie.MyCustom(), CustomInts, CustomTexts)},
        {QStringLiteral("PosterFiles"), QJsonArray::fromStringList(movie.PosterFiles())},
    };
}

std::optional<TMovies> MovieFromJson(const QJsonObject& json, QString* error) {
    TMovies movie;
    TReader reader(error);
    TFilmInfo film;
    // film starts empty, but copy starts from a fresh TMovies's copy, so a Coll_Info key left out
    // keeps that default. A part left out entirely leaves its list empty. Reading stops at the
    // first bad key and returns nothing.
    TCollInfo copy = movie.Coll_Info();
    TPersonList directors, actors;
    TGenreList genres;
    TCountryList countries;
    TAudioList audio;
    TBurnList burns;
    TMediaFileList files;
    TSubList subtitles;
    TMyCustomList custom;
    QStringList posters;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const QString key = it.key();
        const QJsonValue value = it.value();
        bool ok = true;
        if (key == QLatin1String("Film_info"))
            ok = reader.read(value, key, film, FilmTexts, FilmFlags, FilmDecimals);
        else if (key == QLatin1String("Coll_Info"))
            ok = reader.read(value, key, copy, CopyTexts, CopyInts, CopyDates, CopyDoubles,
                             CopyDecimals);
        else if (key == QLatin1String("Film_Directors"))
            ok = reader.readList(value, key, directors, PersonInts, PersonTexts);
        else if (key == QLatin1String("Film_Actors"))
            ok = reader.readList(value, key, actors, PersonInts, PersonTexts);
        else if (key == QLatin1String("Film_Genres"))
            ok = reader.readList(value, key, genres, GenreInts, GenreTexts);
        else if (key == QLatin1String("Film_Countrys"))
            ok = reader.readList(value, key, countries, CountryInts, CountryTexts);
        else if (key == QLatin1String("Coll_Audio"))
            ok = reader.readList(value, key, audio, AudioInts, AudioTexts);
        else if (key == QLatin1String("Coll_BurnDisk"))
            ok = reader.readList(value, key, burns, BurnInts, BurnTexts);
        else if (key == QLatin1String("Coll_MediaFiles"))
            ok = reader.readList(value, key, files, FileInts, FileTexts, FileSizes);
        else if (key == QLatin1String("Coll_SubTitles"))
            ok = reader.readList(value, key, subtitles, SubtitleInts, SubtitleTexts);
        else if (key == QLatin1String("MyCustom"))
            ok = reader.readList(value, key, custom, CustomInts, CustomTexts);
        else if (key == QLatin1String("PosterFiles")) {
            // Every element must be a string. The array is still converted, but a false ok makes
            // the function return nothing.
            ok = value.isArray();
            for (const QJsonValue& name : value.toArray())
                ok = ok && name.isString();
            posters = value.toVariant().toStringList();
            if (!ok)
                reader.fail(key, QStringLiteral("应为文字的数组"));
        } else if (key != QLatin1String("Film_CoverPhoto") && key != QLatin1String("ID")) {
            // Any top-level key other than the parts above, Film_CoverPhoto and ID is refused.
            ok = reader.fail(key, QStringLiteral("未知的字段"));
        }
        if (!ok)
            return std::nullopt;
    }
    // The lists come first so the record's display texts stay those of the file.
    movie.Set_Film_Genres(genres);
    movie.Set_Film_Countrys(countries);
    movie.Set_Coll_SubTitles(subtitles);
    movie.SetFilmInfo(film);
    movie.Set_Coll_Info(copy);
    movie.Set_Film_Directors(directors);
    movie.Set_Film_Actors(actors);
    movie.Set_Coll_Audio(audio);
    movie.Set_Coll_Burns(burns);
    movie.Set_Coll_MediaFiles(files);
    movie.Set_MyCustom(custom);
    movie.Set_PosterFiles(posters);
    return movie;
}
