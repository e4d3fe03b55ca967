/*
 * Reads a saved web page or service document of a named kind and prints what the matching reader
 * makes of it as indented JSON. RunParseVerb splits the arguments into a kind and a file, finds
 * the kind in the Kinds table, decodes the file with DecodeSavedPage and passes the text and a
 * TParseSources to that kind's reader. TParseSources opens the catalogue and builds the
 * English-name dictionary only when a reader first asks for them, so kinds that need neither never
 * open a catalogue. Once the JSON is printed, the exit code is 0 only when its status names a read
 * page; otherwise it is NotReadExitCode.
 */
#include "cli/CliVerbs.h"

#include "app/Settings.h"
#include "online/CatalogueEnglishNames.h"
#include "online/EnglishNameTable.h"
#include "online/OmdbReader.h"
#include "online/OnlineJson.h"
#include "online/SavedPage.h"
#include "online/ServiceDocument.h"
#include "online/TmdbReader.h"
#include "online/WikidataReader.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QUrl>

namespace {

// Printed for any malformed argument list: an unknown option, a missing value, or too few or too
// many positional arguments.
const QString Usage = QStringLiteral("用法: yingxia-cli parse 类型 文件 [--catalogue 影片库]");

// Exit code when the file was no page of the kind asked for (a bot wall, an
// error page, another kind): the JSON is printed all the same.
constexpr int NotReadExitCode = 3;

// The catalogue whose dictionaries translate English names, opened only by
// the kinds that need it: the one named, else the one the settings name when
// that file exists. Without one, names stay as the page writes them.
class TParseSources {
public:
    explicit TParseSources(TCliContext& context)
        : m_context(context) {}

    // m_tried makes the open happen at most once, so a catalogue found absent is not looked for
    // again on later calls; the result may be null.
    TDatabase* catalogue() {
        if (!m_tried) {
            m_tried = true;
            m_database = m_context.openCatalogueIfPresent();
        }
        return m_database.get();
    }

    // Built on first use and then kept. With a catalogue its dictionaries are used; without one,
    // the standalone TEnglishNameTable.
    const TEnglishNameDictionary& englishNames() {
        if (!m_names) {
            if (TDatabase* database = catalogue())
                m_names = std::make_unique<TCatalogueEnglishNames>(*database);
            else
                m_names = std::make_unique<TEnglishNameTable>();
        }
        return *m_names;
    }

    // Both settings getters read the settings file again on every call; nothing is cached.
    int actorsCount() const {
        return ReadDownloadSettings(m_context.home + QStringLiteral("vovo.cfg")).actorsCount;
    }

    QString boxOfficeMojoSite() const {
        return ReadWebSiteSettings(m_context.home + QStringLiteral("vovo.cfg")).boxOfficeMojo;
    }

    // Where the page being read came from: a saved page's own file address.
    QString pageAddress;

private:
    TCliContext& m_context;
    // Needed beside m_database because a null pointer alone cannot tell "not yet tried" from
    // "tried and absent".
    bool m_tried = false;
    std::unique_ptr<TDatabase> m_database;
    std::unique_ptr<TEnglishNameDictionary> m_names;
};

// A service document carries its status element whatever it answers; text
// without one is no document of the service.
QJsonObject WithServiceStatus(QJsonObject json, bool recognised) {
    // insert replaces any status the reader's JSON already carried, so the service's own verdict
    // always wins here.
    json.insert(
        QStringLiteral("status"),
        PageReadStatusName(recognised ? TPageReadStatus::Read : TPageReadStatus::NotRecognised));
    return json;
}

// A document counts as the service's when its StatusID element holds any non-empty text, whatever
// the status says.
bool HasStatusID(const QString& document) {
    return !ReadElement(document, u"StatusID").isEmpty();
}

using TKindReader = QJsonObject (*)(const QString& text, TParseSources& sources);

// Pairs the name given on the command line with its reader. Names are compared as Latin-1 text.
struct TParseKind {
    const char* name;
    TKindReader read;
};

// FindKind returns the first entry with a matching name, so names must stay unique. KindNames
// lists them in this order when an unknown kind is given.
const TParseKind Kinds[] = {
    {"imdb-title",
     [](const QString& text, TParseSources& sources) {
         return ToJson(ParseIMDbTitlePage(text, sources.englishNames(), sources.actorsCount()));
     }},
    {"imdb-poster",
     [](const QString& text, TParseSources&) { return ToJson(ParseIMDbPosterPage(text)); }},
    {"douban-subject",
     [](const QString& text, TParseSources&) { return ToJson(ParseDoubanSubjectPage(text)); }},
    {"douban-search",
     [](const QString& text, TParseSources&) { return ToJson(ParseDoubanTitleSearch(text)); }},
    {"douban-imdb-search",
     [](const QString& text, TParseSources&) { return ToJson(ParseDoubanIMDbSearch(text)); }},
    {"douban-photos",
     [](const QString& text, TParseSources&) { return ToJson(ParseDoubanPhotoList(text)); }},
    {"boxofficemojo-search",
     [](const QString& text, TParseSources& sources) {
         return ToJson(ParseBoxOfficeMojoSearch(text, sources.boxOfficeMojoSite()));
     }},
    {"boxofficemojo-film",
     [](const QString& text, TParseSources& sources) {
         return ToJson(ParseBoxOfficeMojoFilm(text, sources.pageAddress));
     }},
    {"service-film",
     [](const QString& text, TParseSources& sources) {
         TDatabase* catalogue = sources.catalogue();
         // Uses the catalogue-aware reader when a catalogue could be opened, else the plain one.
         const TServiceFilm film =
             catalogue ? ReadServiceFilm(text, *catalogue) : ReadServiceFilm(text);
         return WithServiceStatus(ToJson(film), HasStatusID(text));
     }},
    {"service-custom",
     [](const QString& text, TParseSources&) {
         return WithServiceStatus(ToJson(ReadServiceCustom(text)), HasStatusID(text));
     }},
    {"service-search",
     [](const QString& text, TParseSources&) {
         const QJsonObject json{
             {QStringLiteral("results"), ToJson(ReadServiceSearch(text, false))}};
         // Search answers are recognised by their search status, not by a StatusID element.
         return WithServiceStatus(json, !ReadSearchStatus(text).isEmpty());
     }},
    {"service-person",
     [](const QString& text, TParseSources&) {
         return WithServiceStatus(ToJson(ReadServicePerson(text)), HasStatusID(text));
     }},
    {"service-top250",
     [](const QString& text, TParseSources&) {
         return WithServiceStatus(ToJson(ReadServiceTop250(text)), HasStatusID(text));
     }},
    {"service-boxoffice",
     [](const QString& text, TParseSources&) {
         return WithServiceStatus(ToJson(ReadServiceBoxOfficeChart(text)), HasStatusID(text));
     }},
    {"wikidata-item",
     [](const QString& text, TParseSources&) { return ToJson(ReadWikidataItem(text)); }},
    {"omdb-title", [](const QString& text, TParseSources&) { return ToJson(ReadOmdbTitle(text)); }},
    // TMDb film answers are read in the language their title or plot is written in.
    {"tmdb-movie",
     [](const QString& text, TParseSources& sources) {
         // The language is guessed from the answer text itself before reading.
         return ToJson(ReadTmdbMovie(text, GuessTmdbLanguage(text), sources.englishNames(),
                                     sources.actorsCount()));
     }},
    {"tmdb-find", [](const QString& text, TParseSources&) { return ToJson(ReadTmdbFind(text)); }},
    {"tmdb-search",
     [](const QString& text, TParseSources&) { return ToJson(ReadTmdbSearch(text)); }},
    {"tmdb-person",
     [](const QString& text, TParseSources&) { return ToJson(ReadTmdbPerson(text)); }},
};

// Linear scan; returns null for an unknown name.
const TParseKind* FindKind(const QString& name) {
    for (const TParseKind& kind : Kinds)
        if (name == QLatin1String(kind.name))
            return &kind;
    return nullptr;
}

QString KindNames() {
    QStringList names;
    for (const TParseKind& kind : Kinds)
        names << QLatin1String(kind.name);
    return names.join(QStringLiteral(", "));
}

} // namespace

// yingxia-cli parse KIND FILE [--catalogue F]: reads a saved page or service
// document as the download would and prints the reader's result as JSON.
int RunParseVerb(TCliContext& context, const QStringList& args) {
    // "--catalogue" with a following value sets the context's catalogue. Any other option, a
    // trailing "--catalogue" with no value, or a third positional argument is a usage error.
    QStringList positional;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--catalogue") && i + 1 < args.size())
            context.catalogue = args[++i];
        else if (args[i].startsWith(QLatin1String("--")) || positional.size() == 2)
            return context.fail(Usage);
        else
            positional << args[i];
    }
    if (positional.size() != 2)
        return context.fail(Usage);
    const QString kindName = positional[0];
    const QString fileName = positional[1];
    const TParseKind* kind = FindKind(kindName);
    if (!kind)
        return context.fail(QStringLiteral("未知的类型 %1（可用: %2）").arg(kindName, KindNames()));
    // An explicitly set catalogue must be an existing file; when none is set this check is skipped
    // and TParseSources may still find the settings' one.
    if (!context.catalogue.isEmpty() && !QFileInfo(context.catalogue).isFile())
        return context.fail(QStringLiteral("影片库 %1 不存在").arg(context.catalogue));
    QFile file(fileName);
    // isFile rejects directories and missing paths before the open is attempted.
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        return context.fail(QStringLiteral("无法读取 %1").arg(fileName));

    TParseSources sources(context);
    // A file: URL of the absolute path; boxofficemojo-film uses it as the page's own address.
    sources.pageAddress = QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()).toString();
    QJsonObject json = kind->read(DecodeSavedPage(file.readAll()), sources);
    // Added after reading, so it replaces any "kind" a reader produced.
    json.insert(QStringLiteral("kind"), kindName);
    context.out() << QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Indented));
    // Flushed before the exit code is returned, so the JSON is fully written whatever that code
    // is.
    context.out().flush();
    // JSON with no status, or any status other than Read, gives NotReadExitCode.
    const bool read = json.value(QStringLiteral("status")).toString() ==
                      PageReadStatusName(TPageReadStatus::Read);
    return read ? 0 : NotReadExitCode;
}
