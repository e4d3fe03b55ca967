/*
 * Turns TMDb API JSON answers into the catalogue's film, hit and person records. Every reader
 * first calls Open, which tells the answer's kind by the members it must carry. Open sets the
 * status to Read, to NotRecognised (with the API's status_message when an object of another kind
 * came), or to Blocked for a robot-check page, and only Read answers are read further. A movie
 * answer is read once per language, with names translated through the English-name dictionary.
 * MergeTmdbLanguages then lays the English reading under the Chinese one, and the ToJson overloads
 * write each result with its status and message.
 */
#include "online/TmdbReader.h"

#include "online/DoubanParser.h"
#include "online/EnglishNameDictionary.h"
#include "online/OnlineJson.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

const QString StatusKey = QStringLiteral("status");

QString Text(const QJsonObject& object, const char* key) {
    // A missing or non-string member reads as empty text, and every value is trimmed.
    return object.value(QLatin1String(key)).toString().trimmed();
}

QJsonArray Array(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toArray();
}

bool HasChinese(QStringView text) {
    // toUcs4 joins surrogate pairs, so Han characters outside the BMP count too. One Han character
    // is enough.
    for (const char32_t c : text.toUcs4())
        if (QChar::script(c) == QChar::Script_Han)
            return true;
    return false;
}

// A web page may stand in for the API: a proxy's or a CDN's robot check.
bool IsRobotCheck(const QString& answer) {
    // Only the first 20000 characters are checked. The answer must look like an HTML page before
    // any robot-check word counts, so a JSON answer is never Blocked.
    const QString lower = answer.left(20000).toLower();
    if (!lower.contains(u"<html") && !lower.contains(u"<!doctype"))
        return false;
    return lower.contains(u"captcha") || lower.contains(u"challenge-platform") ||
           lower.contains(u"cf-chl") || lower.contains(u"just a moment") ||
           lower.contains(u"attention required");
}

// The answer's object and what the reader makes of it; isKind tells an answer
// of the reader's kind by the members every such answer carries.
struct TOpened {
    // The default is NotRecognised, so every path that does not set Read reports that status.
    TPageReadStatus status = TPageReadStatus::NotRecognised;
    QString message;
    QJsonObject object;
};

TOpened Open(const QString& answer, bool (*isKind)(const QJsonObject&)) {
    TOpened opened;
    const QJsonDocument document = QJsonDocument::fromJson(answer.toUtf8());
    // Arrays, scalars and unparsable text are all non-objects. An empty answer, for example, has
    // no HTML marker and gives NotRecognised.
    if (!document.isObject()) {
        opened.status =
            IsRobotCheck(answer) ? TPageReadStatus::Blocked : TPageReadStatus::NotRecognised;
        return opened;
    }
    opened.object = document.object();
    if (isKind(opened.object)) {
        // For an object of another kind the status stays NotRecognised and only the API's message
        // is kept.
        opened.status = TPageReadStatus::Read;
    } else {
        // The API's error object: {"success":false,"status_code":34,"status_message":…}.
        opened.message = Text(opened.object, "status_message");
    }
    return opened;
}

bool IsMovie(const QJsonObject& o) {
    return o.value(QLatin1String("id")).isDouble() &&
           (o.value(QLatin1String("title")).isString() ||
            o.value(QLatin1String("original_title")).isString());
}

bool IsFind(const QJsonObject& o) {
    return o.value(QLatin1String("movie_results")).isArray();
}

bool IsSearch(const QJsonObject& o) {
    // An error object carrying "results" is not taken as a search answer.
    return o.value(QLatin1String("results")).isArray() && !o.contains(QLatin1String("status_code"));
}

bool IsPerson(const QJsonObject& o) {
    return o.value(QLatin1String("id")).isDouble() && o.value(QLatin1String("name")).isString();
}

// "tt1375666" or "nm0186505" → its digits; anything else → empty.
QString Digits(const QString& number, QStringView prefix) {
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    // The prefix is required: "tt1375666" gives "1375666", while "1375666" or a bare "tt" gives
    // empty text, because the pattern needs at least one digit.
    const QString rest = number.startsWith(prefix) ? number.mid(prefix.size()) : QString();
    return digits.match(rest).hasMatch() ? rest : QString();
}

// TMDb names a few genres and countries differently from IMDb, whose spelling
// the catalogue's dictionaries hold.
QString ImdbGenreName(const QString& tmdb) {
    static const QHash<QString, QString> aliases{
        {QStringLiteral("Science Fiction"), QStringLiteral("Sci-Fi")},
    };
    // An unknown genre comes back unchanged, so for most genres both spellings that Translate
    // tries are the same.
    return aliases.value(tmdb, tmdb);
}

QString ImdbCountryName(const QString& isoCode) {
    static const QHash<QString, QString> byCode{
        {QStringLiteral("US"), QStringLiteral("USA")},
        {QStringLiteral("GB"), QStringLiteral("UK")},
        {QStringLiteral("KR"), QStringLiteral("South Korea")},
        {QStringLiteral("KP"), QStringLiteral("North Korea")},
        {QStringLiteral("VN"), QStringLiteral("Vietnam")},
        {QStringLiteral("LA"), QStringLiteral("Laos")},
        {QStringLiteral("LY"), QStringLiteral("Libya")},
        {QStringLiteral("SY"), QStringLiteral("Syria")},
        {QStringLiteral("IR"), QStringLiteral("Iran")},
        {QStringLiteral("RU"), QStringLiteral("Russia")},
        {QStringLiteral("SU"), QStringLiteral("Soviet Union")},
        {QStringLiteral("CZ"), QStringLiteral("Czech Republic")},
        {QStringLiteral("XC"), QStringLiteral("Czechoslovakia")},
        {QStringLiteral("TZ"), QStringLiteral("Tanzania")},
        {QStringLiteral("MO"), QStringLiteral("Macao")},
        {QStringLiteral("CD"), QStringLiteral("The Democratic Republic of Congo")},
    };
    // An unknown code gives empty text, which Translate passes over.
    return byCode.value(isoCode);
}

// The dictionary's row for the first of the spellings it knows; the first
// spelling, untranslated, when it knows none.
std::pair<QString, QString> Translate(const TEnglishNameDictionary& names, const QString& table,
                                      const QStringList& spellings) {
    // A spelling counts as known when its dictionary id is not "0". Example: an unknown country
    // name with code "US" falls to "USA".
    for (const QString& english : spellings)
        if (!english.isEmpty() && names.idByEnglishName(table, english) != u"0")
            return {english, names.nameByEnglishName(table, english)};
    return {spellings.value(0), names.nameByEnglishName(table, spellings.value(0))};
}

void ReadCountries(const QJsonObject& o, const TEnglishNameDictionary& names, TTmdbMovie& movie) {
    const QString table = QStringLiteral("DICT_COUNTRY");
    QStringList chinese;
    for (const QJsonValue& value : Array(o, "production_countries")) {
        const QJsonObject country = value.toObject();
        const auto [english, name] = Translate(
            names, table, {Text(country, "name"), ImdbCountryName(Text(country, "iso_3166_1"))});
        // Empty only when the answer's own name is empty and the code mapped to nothing known.
        if (english.isEmpty())
            continue;
        movie.countries << TCountry{names.idByEnglishName(table, english).toInt(), english, name};
        chinese << name;
    }
    // The Chinese names are joined with single spaces, in the answer's order.
    movie.info.Country = chinese.join(u' ');
}

void ReadGenres(const QJsonObject& o, const TEnglishNameDictionary& names, TTmdbMovie& movie) {
    const QString table = QStringLiteral("DICT_GENRE");
    QStringList chinese;
    for (const QJsonValue& value : Array(o, "genres")) {
        const QString tmdb = Text(value.toObject(), "name");
        if (tmdb.isEmpty())
            continue;
        // The TMDb name is tried first, its IMDb alias second: "Science Fiction" becomes "Sci-Fi"
        // when the dictionary lacks the TMDb spelling.
        const auto [english, name] = Translate(names, table, {tmdb, ImdbGenreName(tmdb)});
        movie.genres << TGenre{names.idByEnglishName(table, english).toInt(), english, name};
        chinese << name;
    }
    movie.info.Genre = chinese.join(u' ');
}

QString ReadLanguages(const QJsonObject& o, const TEnglishNameDictionary& names) {
    QStringList chinese;
    for (const QJsonValue& value : Array(o, "spoken_languages")) {
        const QJsonObject language = value.toObject();
        // Older answers have only "name", then still in English.
        QString english = Text(language, "english_name");
        if (english.isEmpty())
            english = Text(language, "name");
        if (!english.isEmpty())
            chinese << names.nameByEnglishName(QStringLiteral("DICT_LANGUAGE"), english);
    }
    return chinese.join(u' ');
}

// The first certificate a country's releases carry (TW's may end in a space).
QString Certification(const QJsonObject& o, QStringView country) {
    for (const QJsonValue& value :
         Array(o.value(QLatin1String("release_dates")).toObject(), "results")) {
        const QJsonObject releases = value.toObject();
        // Codes and certificates are trimmed by Text, so a trailing space does not stop a match or
        // count as a certificate.
        if (Text(releases, "iso_3166_1") != country)
            continue;
        for (const QJsonValue& release : Array(releases, "release_dates")) {
            const QString certification = Text(release.toObject(), "certification");
            if (!certification.isEmpty())
                return certification;
        }
    }
    return {};
}

// A credit's person. A Chinese answer gives a name without Chinese characters
// when TMDb has no translation: that is the original name, kept as English.
TPerson Person(const QJsonObject& credit, TTmdbLanguage language) {
    TPerson person;
    person.Downloaded = true;
    const QString name = Text(credit, "name");
    const QString original = Text(credit, "original_name");
    // Example for a Chinese answer: "克里斯托弗·诺兰" with original name "Christopher Nolan" fills both
    // names, while a plain "Christopher Nolan" fills only Name_en.
    if (language == TTmdbLanguage::English) {
        person.Name_en = name;
    } else if (HasChinese(name)) {
        person.Name_cn = name;
        if (!original.isEmpty() && !HasChinese(original))
            person.Name_en = original;
    } else {
        person.Name_en = name;
    }
    return person;
}

void ReadCredits(const QJsonObject& o, TTmdbLanguage language, int actorsCount, TTmdbMovie& movie) {
    const QJsonObject credits = o.value(QLatin1String("credits")).toObject();
    for (const QJsonValue& value : Array(credits, "crew")) {
        const QJsonObject credit = value.toObject();
        const int id = credit.value(QLatin1String("id")).toInt();
        // A person credited more than once as director is kept once, matched by TMDb id.
        if (Text(credit, "job") != u"Director" || movie.directorIds.contains(id))
            continue;
        movie.directors << Person(credit, language);
        // The id lists run parallel to the person lists, so MergePersons can match the same person
        // across both languages.
        movie.directorIds << id;
    }
    QList<QJsonObject> cast;
    for (const QJsonValue& value : Array(credits, "cast"))
        cast << value.toObject();
    // The sort is stable, so cast entries with equal "order" keep the answer's sequence. An entry
    // without "order" counts as 0 and sorts first.
    std::stable_sort(cast.begin(), cast.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QLatin1String("order")).toInt() < b.value(QLatin1String("order")).toInt();
    });
    for (const QJsonObject& credit : cast) {
        // An actorsCount of zero or less takes no actors.
        if (movie.actors.size() >= actorsCount)
            break;
        movie.actors << Person(credit, language);
        movie.actorIds << credit.value(QLatin1String("id")).toInt();
    }
}

void ReadTitles(const QJsonObject& o, TTmdbLanguage language, TFilmInfo& info) {
    const QString title = Text(o, "title");
    const QString original = Text(o, "original_title");
    const QString originalLanguage = Text(o, "original_language");
    if (language == TTmdbLanguage::English) {
        // The English reading falls back to the original title when TMDb gives no English one.
        info.Title_en = title.isEmpty() ? original : title;
        info.Title = info.Title_en;
        return;
    }
    // Without a translation TMDb repeats the original title, which is Chinese
    // only for a Chinese film (a Japanese one's may be written in kanji).
    const bool translated = !title.isEmpty() && (title != original || originalLanguage == u"zh" ||
                                                 originalLanguage == u"cn");
    if (translated)
        info.Title_cn = title;
    // The original title serves as the English title only for English-language films.
    if (originalLanguage == u"en")
        info.Title_en = original;
    info.Title = translated ? info.Title_cn : original;
}

void ReadFacts(const QJsonObject& o, const TEnglishNameDictionary& names, TFilmInfo& info) {
    static const QRegularExpression date(QStringLiteral("^(\\d{4})(-\\d{2}-\\d{2})?$"));
    info.ReleaseDate = Text(o, "release_date");
    // "2010-07-15" and "2010" both give the year "2010". Any other form leaves the year empty but
    // keeps the date text as given.
    const QRegularExpressionMatch match = date.match(info.ReleaseDate);
    info.FilmYear = match.hasMatch() ? match.captured(1) : QString();
    const int runtime = o.value(QLatin1String("runtime")).toInt();
    // 148 becomes "148 min". A missing or zero runtime leaves the field empty.
    info.Runtime = runtime > 0 ? QString::number(runtime) + QStringLiteral(" min") : QString();
    info.WebSite = Text(o, "homepage");
    info.IMDBID = Digits(Text(o, "imdb_id"), u"tt");
    if (info.IMDBID.isEmpty())
        info.IMDBID =
            Digits(Text(o.value(QLatin1String("external_ids")).toObject(), "imdb_id"), u"tt");
    const QJsonArray companies = Array(o, "production_companies");
    // Only the first production company is kept.
    info.company = companies.isEmpty() ? QString() : Text(companies.first().toObject(), "name");
    info.Language = ReadLanguages(o, names);
    info.MPAA_Name = Certification(o, u"US");
    info.HK_Name = Certification(o, u"HK");
}

TTmdbHits ReadHits(const QString& answer, bool (*isKind)(const QJsonObject&), const char* key) {
    const TOpened opened = Open(answer, isKind);
    TTmdbHits result;
    result.status = opened.status;
    result.message = opened.message;
    // Answers that were not Read hold an empty object, so they yield no hits. Hits without a
    // positive id are skipped and the rest keep the answer's order.
    for (const QJsonValue& value : Array(opened.object, key)) {
        const QJsonObject hit = value.toObject();
        const int id = hit.value(QLatin1String("id")).toInt();
        if (id > 0)
            result.hits << TTmdbHit{id, Text(hit, "title"), Text(hit, "original_title"),
                                    Text(hit, "release_date")};
    }
    return result;
}

// Copies what target lacks from source.
void FillEmpty(QString& target, const QString& source) {
    if (target.isEmpty())
        target = source;
}

// The Chinese answer's persons with the English names of the same persons.
void MergePersons(TPersonList& persons, const QList<int>& ids, const TPersonList& english,
                  const QList<int>& englishIds) {
    for (qsizetype i = 0; i < persons.size(); ++i) {
        // Persons are matched by TMDb id. Only a non-empty English name replaces the Chinese
        // reading's Name_en, and Name_cn is never touched.
        const qsizetype j = englishIds.indexOf(ids.value(i));
        if (j >= 0 && !english[j].Name_en.isEmpty())
            persons[i].Name_en = english[j].Name_en;
    }
}

} // namespace

TTmdbMovie ReadTmdbMovie(const QString& answer, TTmdbLanguage language,
                         const TEnglishNameDictionary& names, int actorsCount) {
    const TOpened opened = Open(answer, IsMovie);
    TTmdbMovie movie;
    movie.status = opened.status;
    movie.message = opened.message;
    if (opened.status != TPageReadStatus::Read)
        return movie;
    const QJsonObject& o = opened.object;
    movie.tmdbId = o.value(QLatin1String("id")).toInt();
    ReadTitles(o, language, movie.info);
    movie.info.plot = Text(o, "overview");
    // The outline is formed only from a non-empty plot.
    if (!movie.info.plot.isEmpty())
        movie.info.PlotOutLine = PlotOutline(movie.info.plot);
    ReadFacts(o, names, movie.info);
    ReadCountries(o, names, movie);
    // Genres are matched against the dictionary's English spellings, so only the English reading
    // fills them.
    if (language == TTmdbLanguage::English)
        ReadGenres(o, names, movie);
    ReadCredits(o, language, actorsCount, movie);
    movie.posterPath = Text(o, "poster_path");
    return movie;
}

TTmdbMovie MergeTmdbLanguages(const TTmdbMovie& chinese, const TTmdbMovie& english) {
    const bool hasChinese = chinese.status == TPageReadStatus::Read;
    const bool hasEnglish = english.status == TPageReadStatus::Read;
    if (!hasChinese || !hasEnglish)
        return hasChinese || !hasEnglish ? chinese : english;
    TTmdbMovie merged = chinese;
    TFilmInfo& info = merged.info;
    const TFilmInfo& other = english.info;
    // The English title of the English reading wins, and the Chinese reading's Title_en is kept
    // only when that is empty.
    info.Title_en = other.Title_en.isEmpty() ? info.Title_en : other.Title_en;
    FillEmpty(info.Title, other.Title);
    for (auto member :
         {&TFilmInfo::plot, &TFilmInfo::PlotOutLine, &TFilmInfo::FilmYear, &TFilmInfo::ReleaseDate,
          &TFilmInfo::Runtime, &TFilmInfo::WebSite, &TFilmInfo::IMDBID, &TFilmInfo::company,
          &TFilmInfo::Language, &TFilmInfo::MPAA_Name, &TFilmInfo::HK_Name, &TFilmInfo::Country})
        FillEmpty(info.*member, other.*member);
    // Genres and their text always come from the English reading, since the Chinese one reads
    // none.
    merged.genres = english.genres;
    info.Genre = other.Genre;
    // Countries, directors and actors come from the English reading only when the Chinese reading
    // found none.
    if (merged.countries.isEmpty())
        merged.countries = english.countries;
    if (merged.directors.isEmpty()) {
        merged.directors = english.directors;
        merged.directorIds = english.directorIds;
    } else {
        MergePersons(merged.directors, merged.directorIds, english.directors, english.directorIds);
    }
    if (merged.actors.isEmpty()) {
        merged.actors = english.actors;
        merged.actorIds = english.actorIds;
    } else {
        MergePersons(merged.actors, merged.actorIds, english.actors, english.actorIds);
    }
    FillEmpty(merged.posterPath, english.posterPath);
    return merged;
}

TTmdbHits ReadTmdbFind(const QString& answer) {
    return ReadHits(answer, IsFind, "movie_results");
}

TTmdbHits ReadTmdbSearch(const QString& answer) {
    return ReadHits(answer, IsSearch, "results");
}

TTmdbPerson ReadTmdbPerson(const QString& answer) {
    const TOpened opened = Open(answer, IsPerson);
    TTmdbPerson result;
    result.status = opened.status;
    result.message = opened.message;
    if (opened.status != TPageReadStatus::Read)
        return result;
    const QJsonObject& o = opened.object;
    result.tmdbId = o.value(QLatin1String("id")).toInt();
    TPerson& person = result.person;
    person.Downloaded = true;
    // The name fills Name_cn when it holds a Han character and Name_en otherwise, never both.
    const QString name = Text(o, "name");
    (HasChinese(name) ? person.Name_cn : person.Name_en) = name;
    person.IMDBID = Digits(Text(o, "imdb_id"), u"nm");
    if (person.IMDBID.isEmpty())
        person.IMDBID =
            Digits(Text(o.value(QLatin1String("external_ids")).toObject(), "imdb_id"), u"nm");
    person.BirthDate = Text(o, "birthday");
    person.DeathDate = Text(o, "deathday");
    person.Biography = Text(o, "biography");
    result.profilePath = Text(o, "profile_path");
    return result;
}

TTmdbLanguage GuessTmdbLanguage(const QString& answer) {
    // Invalid JSON gives an empty object, which has no Chinese title or overview, so the guess is
    // English.
    const QJsonObject o = QJsonDocument::fromJson(answer.toUtf8()).object();
    return HasChinese(Text(o, "title")) || HasChinese(Text(o, "overview")) ? TTmdbLanguage::Chinese
                                                                           : TTmdbLanguage::English;
}

QJsonObject ToJson(const TTmdbMovie& movie) {
    // The id arrays are written in the same order as the person lists they run parallel to.
    QJsonArray directorIds, actorIds;
    for (int id : movie.directorIds)
        directorIds.append(id);
    for (int id : movie.actorIds)
        actorIds.append(id);
    return {{StatusKey, PageReadStatusName(movie.status)},
            {QStringLiteral("message"), movie.message},
            {QStringLiteral("tmdbId"), movie.tmdbId},
            {QStringLiteral("info"), ToJson(movie.info)},
            {QStringLiteral("genres"), ToJson(movie.genres)},
            {QStringLiteral("countries"), ToJson(movie.countries)},
            {QStringLiteral("directors"), ToJson(movie.directors)},
            {QStringLiteral("actors"), ToJson(movie.actors)},
            {QStringLiteral("directorIds"), directorIds},
            {QStringLiteral("actorIds"), actorIds},
            {QStringLiteral("posterPath"), movie.posterPath}};
}

QJsonObject ToJson(const TTmdbHits& hits) {
    QJsonArray array;
    for (const TTmdbHit& hit : hits.hits)
        array.append(QJsonObject{{QStringLiteral("tmdbId"), hit.tmdbId},
                                 {QStringLiteral("title"), hit.title},
                                 {QStringLiteral("originalTitle"), hit.originalTitle},
                                 {QStringLiteral("releaseDate"), hit.releaseDate}});
    return {{StatusKey, PageReadStatusName(hits.status)},
            {QStringLiteral("message"), hits.message},
            {QStringLiteral("hits"), array}};
}

QJsonObject ToJson(const TTmdbPerson& person) {
    return {{StatusKey, PageReadStatusName(person.status)},
            {QStringLiteral("message"), person.message},
            {QStringLiteral("tmdbId"), person.tmdbId},
            {QStringLiteral("person"), ToJson(person.person)},
            {QStringLiteral("profilePath"), person.profilePath}};
}
