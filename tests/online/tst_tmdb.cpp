// The Movie Database: the readers of its API answers, the addresses asked, and
// the film source against a loopback server.

#include "CliRunner.h"
#include "FixtureServer.h"
#include "SeededCatalogue.h"
#include "TestFiles.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "online/EnglishNameTable.h"
#include "online/TmdbFilmSource.h"
#include "online/TmdbReader.h"
#include "online/TmdbRequests.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using TAnswer = TFixtureServer::TAnswer;
// These declarations let the types live in a QVariant, so QTest data columns and QFETCH can carry
// them and value<TSourceFilm>() can take a film out of a spied signal's arguments.
Q_DECLARE_METATYPE(TSourceFilm)
Q_DECLARE_METATYPE(TSourceOutcome)
Q_DECLARE_METATYPE(TPageReadStatus)
Q_DECLARE_METATYPE(TAnswer)

namespace {

// The saved answers (real ones, byte for byte) and the one written by hand.
const QString InceptionFind = QStringLiteral(
    "tmdb/neodb__https___api_themoviedb_org_3_find_tt1375666_api_key_8964_language_zh_CN_"
    "external_source_imdb_id");
// initTestCase also probes for this file to decide whether the saved real answers are present at
// all.
const QString InceptionChinese =
    QStringLiteral("tmdb/neodb__https___api_themoviedb_org_3_movie_27205_api_key_8964_language_"
                   "zh_CN_append_to_response_external_ids_credits");
// The "own:" prefix makes AnswerPath look in the tests' own data folder; ReadFilm merges this
// English answer with the Chinese one.
const QString InceptionEnglish = QStringLiteral("own:pages/tmdb-inception-en-US.json");
// The Billy Lynn answers come in both languages, and the tests merge them like Inception's.
const QString BillyLynnChinese =
    QStringLiteral("tmdb/neodb__https___api_themoviedb_org_3_movie_293767_api_key_8964_language_"
                   "zh_CN_append_to_response_external_ids_credits");
const QString BillyLynnEnglish =
    QStringLiteral("tmdb/neodb__https___api_themoviedb_org_3_movie_293767_api_key_8964_language_"
                   "en_append_to_response_external_ids_credits");
// Read as an English answer only, with no Chinese side.
const QString Matrix = QStringLiteral("tmdb/MovieDB__Matrix.json");
const QString Riddick = QStringLiteral("tmdb/php-tmdb-api__movie_all.json");
// The person answers feed hitsAndPersons and the command-line parse checks.
const QString ChinesePerson =
    QStringLiteral("tmdb/neodb__https___api_themoviedb_org_3_person_17419_api_key_8964_language_"
                   "zh_CN_append_to_response_external_ids");
const QString EnglishPerson = QStringLiteral("tmdb/tmdb-api__person-details.json");
// A search answer holding one page of twenty hits.
const QString Search = QStringLiteral("tmdb/themoviedbapi__search_movie.json");

// "own:" names a file of the tests' own data, anything else a saved real answer.
QString AnswerPath(const QString& name) {
    // mid(4) drops the four characters of "own:", so "own:pages/tmdb-inception-en-US.json" becomes
    // the test data folder plus "/pages/tmdb-inception-en-US.json". The folder macros join the "/"
    // by literal concatenation at compile time.
    return name.startsWith(u"own:") ? QStringLiteral(YINGXIA_TEST_DATA_DIR "/") + name.mid(4)
                                    : QStringLiteral(YINGXIA_FIXTURE_PAGES_DIR "/") + name;
}

// Raw bytes are what the fixture server serves and what statuses_data cuts short; the readers
// themselves take decoded text.
QByteArray AnswerBytes(const QString& name) {
    return ReadTestFile(AnswerPath(name));
}

// Decoded as UTF-8, because the readers take a QString.
QString Answer(const QString& name) {
    return QString::fromUtf8(AnswerBytes(name));
}

// An API error object in TMDb's shape: readers must report it as NotRecognised and keep its
// status_message as the message.
const QByteArray KeyRefused =
    R"({"status_code":7,"status_message":"Invalid API key: You must be granted a valid key.","success":false})";
const QByteArray UnknownResource =
    R"({"success":false,"status_code":34,"status_message":"The resource you requested could not be found."})";
// An HTML challenge page. Readers classify it as Blocked rather than NotRecognised, and its
// message stays empty.
const QByteArray RobotCheck =
    "<!DOCTYPE html><html><head><title>Just a moment...</title></head><body>"
    "<div id=\"challenge-platform\">Checking your browser</div></body></html>";
// HTML that is neither JSON nor a robot check, so it is only NotRecognised.
const QByteArray NotFoundPage =
    "<html><head><title>404 Not Found</title></head><body>nginx</body></html>";

// The reference tables a new catalogue is seeded with.
const TEnglishNameTable& SeedNames() {
    // The table is built once, on the first call, and then shared by every reader call in the run.
    static const TEnglishNameTable names = [] {
        TEnglishNameTable table;
        // Each name serves both as the table key and as the file stem, e.g. "DICT_GENRE" is read
        // from seed/DICT_GENRE.tsv.
        for (const char* name : {"DICT_COUNTRY", "DICT_LANGUAGE", "DICT_GENRE"})
            table.addSeedFile(QString::fromLatin1(name),
                              QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/seed/%1.tsv").arg(name));
        return table;
    }();
    return names;
}

// Each person becomes "Chinese/English" and persons are joined with ";", so an empty half still
// shows. A director with no Chinese name gives "/Lana Wachowski".
QString Names(const TPersonList& persons) {
    QStringList names;
    for (const TPerson& person : persons)
        names << person.Name_cn + u'/' + person.Name_en;
    return names.join(u';');
}

// The field of a read film the tables name.
QString Field(const TTmdbMovie& movie, const QString& field) {
    const TFilmInfo& i = movie.info;
    // The map is rebuilt on every call. It mixes info strings with derived text: director names,
    // the actor count as a number and the first three actors.
    const QHash<QString, QString> fields{
        {"Title", i.Title},
        {"Title_cn", i.Title_cn},
        {"Title_en", i.Title_en},
        {"FilmYear", i.FilmYear},
        {"Runtime", i.Runtime},
        {"PlotOutLine", i.PlotOutLine},
        {"WebSite", i.WebSite},
        {"IMDBID", i.IMDBID},
        {"Genre", i.Genre},
        {"Country", i.Country},
        {"Language", i.Language},
        {"company", i.company},
        {"ReleaseDate", i.ReleaseDate},
        {"MPAA", i.MPAA_Name},
        {"HK", i.HK_Name},
        {"directors", Names(movie.directors)},
        {"actors", QString::number(movie.actors.size())},
        {"first actors", Names(movie.actors.mid(0, 3))},
        {"poster", movie.posterPath},
    };
    // An unknown field name gives a marker that no expected value equals, so a misspelt field in a
    // data row fails instead of matching an empty string.
    return fields.value(field, QStringLiteral("<no such field>"));
}

// Either side may be empty, and then a default TTmdbMovie stands in for it in the merge.
// movieFields expects status Read for every row, including rows with one side empty.
TTmdbMovie ReadFilm(const QString& chinese, const QString& english) {
    const TTmdbMovie zh = chinese.isEmpty()
                              ? TTmdbMovie{}
                              : ReadTmdbMovie(Answer(chinese), TTmdbLanguage::Chinese, SeedNames());
    const TTmdbMovie en = english.isEmpty()
                              ? TTmdbMovie{}
                              : ReadTmdbMovie(Answer(english), TTmdbLanguage::English, SeedNames());
    return MergeTmdbLanguages(zh, en);
}

// A distinctive key, so the tests can check that it never appears in log lines or messages.
const QString ApiKey = QStringLiteral("k3y-0f-the-c0llector");

} // namespace

// Each test gets a fresh program folder, settings file and loopback server from init, while the
// catalogue is seeded once for the whole run. Reader tests call the parsing functions directly on
// saved answers. Source tests drive TTmdbFilmSource against m_server and then inspect the requests
// it received and the lines gathered in m_log.
class TestTmdb : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void movieFields_data();
    void movieFields();
    void genresAndCountriesCarryTheCatalogueRows();
    void untranslatedTitles_data();
    void untranslatedTitles();
    void hitsAndPersons();
    void statuses_data();
    void statuses();
    void addressesKeepTheKeyToTheQuery();
    void parseKinds();

    void inceptionByImdbNumber();
    void byTitle();
    void withoutNumberOrTitleNothingIsAsked();
    void noKeyAsksNothing();
    void answersThatEndTheLookup_data();
    void answersThatEndTheLookup();
    void rateLimitedOnceThenAnswered();
    void rateLimitedTwice();
    void timeOutsAfterTheRetries();

private:
    // A failed write is recorded as a test failure. QVERIFY returns only from this helper, though,
    // so the calling test goes on.
    void writeSettings(const QString& section, const QString& key, const QString& value);
    void serveInception();
    // Runs one lookup on a fresh source and returns its single result, or a default TSourceFilm on
    // timeout or on more than one emission.
    TSourceFilm lookUp(const TFilmLookup& lookup);

    // Seeded once in initTestCase. It stays null when the case is skipped.
    std::unique_ptr<TSeededCatalogue> m_catalogue;
    // Optional so that init can emplace a new temporary folder for every test.
    std::optional<QTemporaryDir> m_programFolder;
    std::optional<TFixtureServer> m_server;
    // Collects every logLine the sources emit during the current test.
    QStringList m_log;
};

void TestTmdb::initTestCase() {
    // Runtime registration lets QSignalSpy record lookedUp arguments of this type.
    qRegisterMetaType<TSourceFilm>();
    // QSKIP here skips the whole test case when the saved answers are absent.
    if (!QFile::exists(AnswerPath(InceptionChinese)))
        QSKIP("the saved real answers are not available");
    m_catalogue =
        std::make_unique<TSeededCatalogue>(QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/seed"));
}

void TestTmdb::init() {
    // emplace destroys the previous temporary folder, which removes it, before making a new one.
    // Each test therefore starts with no settings file.
    m_programFolder.emplace();
    // CfgFilePath is resolved from the app path, so the settings below land in the fresh folder.
    SetAppPath(m_programFolder->path());
    m_server.emplace();
    m_log.clear();
    writeSettings("TMDb", "APIKey", ApiKey);
    // The API base and the image base point at the loopback server, so no source test reaches the
    // real network.
    writeSettings("TMDb", "APIBase", m_server->url("/3"));
    writeSettings("TMDb", "ImageBase", m_server->url("/img/original"));
}

void TestTmdb::cleanup() {
    // Resetting the server stops it between tests; the folder is replaced only by the next init.
    m_server.reset();
}

void TestTmdb::writeSettings(const QString& section, const QString& key, const QString& value) {
    QVERIFY(TIniFile(CfgFilePath()).WriteString(section, key, value));
}

// Films × fields. Inception and Billy Lynn are read in both languages and
// merged; the Matrix and Riddick answers are English ones; the Chinese answer
// alone still gives the original English title.
void TestTmdb::movieFields_data() {
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    // Row names read "film: field", e.g. "Inception: Title".
    const auto row = [](const char* film, const QString& zh, const QString& en, const char* field,
                        const QString& expected) {
        QTest::addRow("%s: %s", film, field) << zh << en << QString::fromLatin1(field) << expected;
    };
    const QString zh = InceptionChinese, en = InceptionEnglish;
    row("Inception", zh, en, "Title", "盗梦空间");
    row("Inception", zh, en, "Title_cn", "盗梦空间");
    row("Inception", zh, en, "Title_en", "Inception");
    row("Inception", zh, en, "FilmYear", "2010");
    row("Inception", zh, en, "Runtime", "148 min");
    row("Inception", zh, en, "IMDBID", "1375666");
    row("Inception", zh, en, "Genre", "动作 科幻 冒险"); // "Science Fiction" is IMDb's "Sci-Fi"
    row("Inception", zh, en, "Country", "英国 美国");    // "United States of America" is "USA"
    row("Inception", zh, en, "Language", "英语 法语 日语 斯瓦希里语");
    row("Inception", zh, en, "company", "Legendary Pictures");
    row("Inception", zh, en, "ReleaseDate", "2010-07-15");
    row("Inception", zh, en, "MPAA", "PG-13"); // the premiere's empty certificate is passed over
    row("Inception", zh, en, "HK", "IIA");
    row("Inception", zh, en, "WebSite", "https://www.warnerbros.com/movies/inception");
    row("Inception", zh, en, "directors", "克里斯托弗·诺兰/Christopher Nolan");
    // Only eight actors are kept, as the Riddick rows also show.
    row("Inception", zh, en, "actors", "8");
    // Ken Watanabe's original name is Japanese: his English one comes from the English answer.
    row("Inception", zh, en, "first actors",
        "莱昂纳多·迪卡普里奥/Leonardo DiCaprio;约瑟夫·高登-莱维特/Joseph Gordon-Levitt;"
        "渡边谦/Ken Watanabe");
    row("Inception", zh, en, "poster", "/mQw9lsrMGlWDHdigLoGvCqX4tz6.jpg");
    // With only the Chinese answer, Title_en still comes from the original title, Genre comes out
    // empty and the third actor's English half is blank.
    row("Inception in Chinese only", zh, "", "Title_en", "Inception");
    row("Inception in Chinese only", zh, "", "Genre", "");
    row("Inception in Chinese only", zh, "", "first actors",
        "莱昂纳多·迪卡普里奥/Leonardo DiCaprio;约瑟夫·高登-莱维特/Joseph Gordon-Levitt;渡边谦/");
    row("Billy Lynn", BillyLynnChinese, BillyLynnEnglish, "Title", "比利·林恩的中场战事");
    row("Billy Lynn", BillyLynnChinese, BillyLynnEnglish, "Title_en",
        "Billy Lynn's Long Halftime Walk");
    row("Billy Lynn", BillyLynnChinese, BillyLynnEnglish, "Genre", "剧情 战争");
    row("Billy Lynn", BillyLynnChinese, BillyLynnEnglish, "Country", "中国大陆 英国 美国");
    row("Billy Lynn", BillyLynnChinese, BillyLynnEnglish, "directors", "李安/Ang Lee");
    row("Billy Lynn", BillyLynnChinese, BillyLynnEnglish, "company", "Bona Film Group");
    // English-only answers leave Title_cn empty, and names get an empty Chinese half.
    row("Matrix", "", Matrix, "Title", "The Matrix");
    row("Matrix", "", Matrix, "Title_cn", "");
    row("Matrix", "", Matrix, "MPAA", "R");
    row("Matrix", "", Matrix, "HK", "IIB");
    row("Matrix", "", Matrix, "Runtime", "136 min");
    row("Matrix", "", Matrix, "WebSite", "http://www.warnerbros.com/matrix");
    row("Matrix", "", Matrix, "directors", "/Lana Wachowski;/Lilly Wachowski");
    row("Matrix", "", Matrix, "Genre", "动作 科幻");
    // An answer of 2013 whose languages have no "english_name" and whose HK release has no
    // certificate.
    row("Riddick", "", Riddick, "Language", "英语");
    row("Riddick", "", Riddick, "HK", "");
    row("Riddick", "", Riddick, "IMDBID", "1411250");
    row("Riddick", "", Riddick, "actors", "8");
}

void TestTmdb::movieFields() {
    QFETCH(QString, chinese);
    QFETCH(QString, english);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    // Each row reads and merges its answers afresh.
    const TTmdbMovie movie = ReadFilm(chinese, english);
    QCOMPARE(movie.status, TPageReadStatus::Read);
    QCOMPARE(Field(movie, field), expected);
}

void TestTmdb::genresAndCountriesCarryTheCatalogueRows() {
    const TTmdbMovie movie = ReadFilm(InceptionChinese, InceptionEnglish);
    QCOMPARE(movie.genres.size(), 3);
    // Whole catalogue rows are compared (id, English name, Chinese name): TMDb's "Science Fiction"
    // maps to row 18, "Sci-Fi".
    QCOMPARE(movie.genres[1], (TGenre{18, "Sci-Fi", "科幻"}));
    QCOMPARE(movie.countries.size(), 2);
    QCOMPARE(movie.countries[0], (TCountry{9, "United Kingdom", "英国"}));
    QCOMPARE(movie.countries[1], (TCountry{1, "USA", "美国"}));
    // The outline is the plot's first 100 characters, as Douban's.
    QCOMPARE(movie.info.PlotOutLine, movie.info.plot.left(100) + "……");
    QVERIFY(movie.info.plot.startsWith("道姆·柯布"));
    // Persons from the readers are marked downloaded yet carry ID 0, since they have no catalogue
    // row yet.
    for (const TPerson& person : movie.directors + movie.actors) {
        QVERIFY(person.Downloaded);
        QCOMPARE(person.ID, 0);
    }
    // The TMDb ids of the actors are kept apart from the persons, in their order.
    QCOMPARE(movie.actorIds.mid(0, 3), (QList<int>{6193, 24045, 3899}));
    // A name TMDb has no genre row for stays English.
    const TTmdbMovie tvMovie =
        ReadTmdbMovie(R"({"id":1,"title":"T","genres":[{"id":10770,"name":"TV Movie"}]})",
                      TTmdbLanguage::English, SeedNames());
    // An unknown genre gets id 0 and its English name on both sides.
    QCOMPARE(tvMovie.genres, (TGenreList{{0, "TV Movie", "TV Movie"}}));
}

// A Chinese answer repeats the original title when TMDb has no translation:
// that is a Chinese title only for a Chinese film.
void TestTmdb::untranslatedTitles_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("Title_cn");
    QTest::addColumn<QString>("Title");
    // A Japanese title written in kanji that equals the original title is not taken as a Chinese
    // one.
    QTest::newRow("Japanese in kanji")
        << R"({"id":1,"title":"羅生門","original_title":"羅生門","original_language":"ja"})"
        << ""
        << "羅生門";
    QTest::newRow("Chinese film")
        << R"({"id":2,"title":"霸王别姬","original_title":"霸王别姬","original_language":"zh"})"
        << "霸王别姬"
        << "霸王别姬";
    QTest::newRow("English film") << R"({"id":3,"title":"Primer","original_title":"Primer",)"
                                     R"("original_language":"en"})"
                                  << ""
                                  << "Primer";
}

void TestTmdb::untranslatedTitles() {
    QFETCH(QString, answer);
    QFETCH(QString, Title_cn);
    QFETCH(QString, Title);
    // Each row is read as a Chinese-language answer.
    const TTmdbMovie movie = ReadTmdbMovie(answer, TTmdbLanguage::Chinese, SeedNames());
    QCOMPARE(movie.status, TPageReadStatus::Read);
    QCOMPARE(movie.info.Title_cn, Title_cn);
    QCOMPARE(movie.info.Title, Title);
}

void TestTmdb::hitsAndPersons() {
    const TTmdbHits found = ReadTmdbFind(Answer(InceptionFind));
    QCOMPARE(found.status, TPageReadStatus::Read);
    // A find answer gives one hit carrying the TMDb id, the Chinese title, the original title and
    // the release date.
    QCOMPARE(found.hits, (QList<TTmdbHit>{{27205, "盗梦空间", "Inception", "2010-07-15"}}));
    // Empty result lists still read successfully with no hits: finding nothing is not a failure to
    // read.
    const TTmdbHits nothing = ReadTmdbFind(R"({"movie_results":[],"person_results":[]})");
    QCOMPARE(nothing.status, TPageReadStatus::Read);
    QVERIFY(nothing.hits.isEmpty());

    const TTmdbHits search = ReadTmdbSearch(Answer(Search));
    QCOMPARE(search.status, TPageReadStatus::Read);
    QCOMPARE(search.hits.size(), 20);
    QCOMPARE(search.hits[0].tmdbId, 550);
    QCOMPARE(search.hits[0].title, "Fight Club");

    const TTmdbPerson chinese = ReadTmdbPerson(Answer(ChinesePerson));
    QCOMPARE(chinese.status, TPageReadStatus::Read);
    QCOMPARE(chinese.tmdbId, 17419);
    QCOMPARE(chinese.person.Name_cn, "布莱恩·克兰斯顿");
    QCOMPARE(chinese.person.IMDBID, "0186505");
    QCOMPARE(chinese.person.BirthDate, "1956-03-07");
    // The person is living, so DeathDate stays empty.
    QVERIFY(chinese.person.DeathDate.isEmpty());
    QVERIFY(chinese.person.Downloaded);
    const TTmdbPerson english = ReadTmdbPerson(Answer(EnglishPerson));
    QCOMPARE(english.person.Name_en, "Brad Pitt");
    // An English person answer fills Name_en and leaves Name_cn empty.
    QVERIFY(english.person.Name_cn.isEmpty());
    QCOMPARE(english.person.IMDBID, "0000093");
}

// Each reader tells its own kind from errors, robot checks and other answers.
void TestTmdb::statuses_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<TPageReadStatus>("status");
    QTest::addColumn<QString>("message");
    // Every row except the robot check expects NotRecognised.
    const auto NotRecognised = TPageReadStatus::NotRecognised;
    QTest::newRow("key refused") << KeyRefused << NotRecognised
                                 << "Invalid API key: You must be granted a valid key.";
    QTest::newRow("unknown number")
        << UnknownResource << NotRecognised << "The resource you requested could not be found.";
    QTest::newRow("robot check") << RobotCheck << TPageReadStatus::Blocked << "";
    QTest::newRow("web page") << NotFoundPage << NotRecognised << "";
    // An empty body must not count as a read answer.
    QTest::newRow("empty") << QByteArray() << NotRecognised << "";
    QTest::newRow("JSON array") << QByteArray("[1,2]") << NotRecognised << "";
    // The first 5000 bytes of a real answer make truncated JSON.
    QTest::newRow("cut short") << AnswerBytes(InceptionChinese).left(5000) << NotRecognised << "";
}

void TestTmdb::statuses() {
    QFETCH(QByteArray, answer);
    QFETCH(TPageReadStatus, status);
    QFETCH(QString, message);
    // The same text goes to all four readers, which must agree on the status.
    const QString text = QString::fromUtf8(answer);
    const TTmdbMovie movie = ReadTmdbMovie(text, TTmdbLanguage::Chinese, SeedNames());
    QCOMPARE(movie.status, status);
    QCOMPARE(movie.message, message);
    // A failed read leaves the film info at its default.
    QVERIFY(movie.info == TFilmInfo{});
    QCOMPARE(ReadTmdbFind(text).status, status);
    QCOMPARE(ReadTmdbSearch(text).status, status);
    QCOMPARE(ReadTmdbSearch(text).message, message);
    QCOMPARE(ReadTmdbPerson(text).status, status);
}

void TestTmdb::addressesKeepTheKeyToTheQuery() {
    // With only the key set, the expected addresses sit on TMDb's public API and image hosts.
    TTmdbSettings settings;
    settings.apiKey = ApiKey;
    const QUrl movie = TmdbMovieUrl(settings, 27205, TmdbChinese);
    // RemoveQuery strips the query, so the path is compared alone and the items are checked one by
    // one.
    QCOMPARE(movie.toString(QUrl::RemoveQuery), "https://api.themoviedb.org/3/movie/27205");
    QCOMPARE(QUrlQuery(movie).queryItemValue("api_key"), ApiKey);
    QCOMPARE(QUrlQuery(movie).queryItemValue("append_to_response"),
             "credits,release_dates,external_ids");
    // The logged form drops api_key but keeps the other items, here external_source and language.
    const QString logged = TmdbLoggedAddress(TmdbFindUrl(settings, "1375666", TmdbChinese));
    QCOMPARE(logged, "https://api.themoviedb.org/3/find/tt1375666?external_source=imdb_id&"
                     "language=zh-CN");
    // An empty poster path gives an empty address, not the bare image base.
    QCOMPARE(TmdbImageAddress(settings, "/a.jpg"), "https://image.tmdb.org/t/p/original/a.jpg");
    QCOMPARE(TmdbImageAddress(settings, ""), "");
    // A title's "&", "+" and "=" stay inside its query item.
    const QUrl search = TmdbSearchUrl(settings, "Fast & Furious+ =2", TmdbEnglish);
    // FullyDecoded returns the title exactly as it was given, showing it was encoded as a single
    // item.
    QCOMPARE(QUrlQuery(search).queryItemValue("query", QUrl::FullyDecoded), "Fast & Furious+ =2");
    QCOMPARE(QUrlQuery(search).queryItemValue("language"), "en-US");
}

void TestTmdb::parseKinds() {
    const auto parse = [](const QString& kind, const QString& file) {
        const TCliResult result = RunCli({"parse", kind, file});
        return std::make_pair(result.exitCode,
                              QJsonDocument::fromJson(result.out.toUtf8()).object());
    };
    auto [code, json] = parse("tmdb-movie", AnswerPath(InceptionChinese));
    QCOMPARE(code, 0);
    QCOMPARE(json.value("status").toString(), "read");
    QCOMPARE(json.value("info").toObject().value("Title_cn").toString(), "盗梦空间");
    // std::tie reassigns the two names bound above for each further parse.
    std::tie(code, json) = parse("tmdb-movie", AnswerPath(Matrix));
    QCOMPARE(json.value("info").toObject().value("Title_en").toString(), "The Matrix");
    std::tie(code, json) = parse("tmdb-find", AnswerPath(InceptionFind));
    QCOMPARE(code, 0);
    QCOMPARE(json.value("hits").toArray().at(0).toObject().value("tmdbId").toInt(), 27205);
    std::tie(code, json) = parse("tmdb-search", AnswerPath(Search));
    QCOMPARE(code, 0);
    std::tie(code, json) = parse("tmdb-person", AnswerPath(ChinesePerson));
    QCOMPARE(code, 0);
    QCOMPARE(json.value("person").toObject().value("IMDBID").toString(), "0186505");
    // A film answer is no person; the API's error is no film.
    std::tie(code, json) = parse("tmdb-person", AnswerPath(InceptionFind));
    QCOMPARE(code, 3);
    // The error body goes into a temporary file, because the command line reads a path.
    QTemporaryDir folder;
    const QString error = folder.filePath("error.json");
    QFile file(error);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(KeyRefused) > 0);
    file.close();
    std::tie(code, json) = parse("tmdb-movie", error);
    QCOMPARE(code, 3);
    QCOMPARE(json.value("status").toString(), "not recognised");
    QCOMPARE(json.value("message").toString(), "Invalid API key: You must be granted a valid key.");
}

void TestTmdb::serveInception() {
    // Answers are matched by path plus query item, so the Chinese and English movie requests get
    // different bodies.
    m_server->answer("/3/find/tt1375666", {{"language", "zh-CN"}},
                     TAnswer::Page(AnswerBytes(InceptionFind), "application/json"));
    m_server->answer("/3/movie/27205", {{"language", "zh-CN"}},
                     TAnswer::Page(AnswerBytes(InceptionChinese), "application/json"));
    m_server->answer("/3/movie/27205", {{"language", "en-US"}},
                     TAnswer::Page(AnswerBytes(InceptionEnglish), "application/json"));
}

TSourceFilm TestTmdb::lookUp(const TFilmLookup& lookup) {
    // The source works on the catalogue's database and lives only for this call.
    TTmdbFilmSource source(m_catalogue->db());
    connect(&source, &TFilmSource::logLine, this, [this](const QString& line) { m_log << line; });
    QSignalSpy looked(&source, &TFilmSource::lookedUp);
    source.lookUp(lookup);
    // When lookedUp was already emitted during lookUp the spy is not empty and no wait is made.
    // Otherwise the wait lasts up to 30 s.
    if (looked.isEmpty() && !looked.wait(30000))
        return {};
    // The short wait lets a second, unwanted emission be counted before the size check.
    QTest::qWait(50); // nothing further arrives
    if (looked.size() != 1)
        return {};
    // The first argument of the first emission.
    const TSourceFilm film = looked.first().first().value<TSourceFilm>();
    // The download's log names why the source gave nothing.
    if (!film.delivered())
        m_log << SourceOutcomeLine(source, film);
    return film;
}

void TestTmdb::inceptionByImdbNumber() {
    serveInception();
    // A generated 200×300 JPEG is served as the cover, so its bytes can be compared after
    // fetchCover.
    const QByteArray cover = TestJpeg(200, 300);
    m_server->answer("/img/original/mQw9lsrMGlWDHdigLoGvCqX4tz6.jpg",
                     TAnswer::Page(cover, "image/jpeg"));

    TTmdbFilmSource source(m_catalogue->db());
    connect(&source, &TFilmSource::logLine, this, [this](const QString& line) { m_log << line; });
    QSignalSpy looked(&source, &TFilmSource::lookedUp);
    // Only the number is given, without "tt"; the expected find path adds the prefix.
    source.lookUp({"", "1375666", ""});
    QVERIFY(looked.wait(30000));
    const TSourceFilm film = looked.first().first().value<TSourceFilm>();
    QCOMPARE(film.outcome, TSourceOutcome::Delivered);
    QCOMPARE(film.info.Title_cn, "盗梦空间");
    QCOMPARE(film.info.Title_en, "Inception");
    QCOMPARE(film.info.FilmYear, "2010");
    QCOMPARE(film.info.MPAA_Name, "PG-13");
    // MPAA_ID and HK_ID are the ids of catalogue rows, not TMDb values.
    QCOMPARE(film.info.MPAA_ID, "3"); // the catalogue's row
    QCOMPARE(film.info.HK_ID, "2");
    QCOMPARE(film.info.Genre, "动作 科幻 冒险");
    QCOMPARE(film.genres.size(), 3);
    QCOMPARE(film.info.Country, "英国 美国");
    QCOMPARE(film.countries.size(), 2);
    QCOMPARE(Names(film.directors), "克里斯托弗·诺兰/Christopher Nolan");
    QCOMPARE(film.actors.size(), 8);
    QCOMPARE(film.actors[0].Name_cn, "莱昂纳多·迪卡普里奥");
    // The cover address is built from the ImageBase setting and the poster path.
    QCOMPARE(film.coverAddress, m_server->url("/img/original/mQw9lsrMGlWDHdigLoGvCqX4tz6.jpg"));
    for (TFilmField field : {TFilmField::Title_cn, TFilmField::Title_en, TFilmField::Plot,
                             TFilmField::Genres, TFilmField::Countries, TFilmField::Directors,
                             TFilmField::Actors, TFilmField::MPAA, TFilmField::IMDBID})
        QVERIFY(film.fields.contains(field));
    // subtract works in place, hence the copy. Every field the source fills must be among those it
    // declares.
    TFilmFields undeclared = film.fields;
    QVERIFY(undeclared.subtract(source.declaredFields()).isEmpty());

    // find, then the film in Chinese and in English, each with the key.
    const auto requests = m_server->requests();
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests[0].path, "/3/find/tt1375666");
    QCOMPARE(requests[0].query.queryItemValue("external_source"), "imdb_id");
    QCOMPARE(requests[1].query.queryItemValue("language"), "zh-CN");
    QCOMPARE(requests[2].query.queryItemValue("language"), "en-US");
    for (const auto& request : requests)
        QCOMPARE(request.query.queryItemValue("api_key"), ApiKey);
    // The log must show addresses without the key, yet still name the English movie request.
    QVERIFY(!m_log.join(u'\n').contains(ApiKey));
    QVERIFY(m_log.join(u'\n').contains("/3/movie/27205?language=en-US"));

    QSignalSpy fetched(&source, &TFilmSource::coverFetched);
    // fetchCover uses the film's coverAddress and delivers the bytes through coverFetched.
    source.fetchCover(film);
    QVERIFY(fetched.wait(30000));
    QCOMPARE(fetched.first().first().toByteArray(), cover);
}

void TestTmdb::byTitle() {
    serveInception();
    // "&" and "+" in the title check that the search query reaches the server intact.
    const QString title = "盗梦空间 & Co+";
    // No query items are given, so any search request gets this answer; the first result's id,
    // 27205, is then looked up.
    m_server->answer("/3/search/movie",
                     TAnswer::Page(R"({"page":1,"results":[{"id":27205,"title":"盗梦空间"},)"
                                   R"({"id":64956,"title":"盗梦空间：幕后"}],"total_results":2})",
                                   "application/json"));
    const TSourceFilm film = lookUp({title, "", ""});
    QCOMPARE(film.outcome, TSourceOutcome::Delivered);
    // The IMDb number is filled although the lookup gave none, since the source goes on to the
    // movie answers.
    QCOMPARE(film.info.IMDBID, "1375666");
    const auto requests = m_server->requests();
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests[0].path, "/3/search/movie");
    QCOMPARE(requests[0].query.queryItemValue("query", QUrl::FullyDecoded), title);
    QCOMPARE(requests[1].path, "/3/movie/27205");
}

void TestTmdb::withoutNumberOrTitleNothingIsAsked() {
    // Only the third member is set, so with neither a title nor a number the result is NotFound
    // and nothing is asked.
    const TSourceFilm film = lookUp({"", "", "3541415"});
    QCOMPARE(film.outcome, TSourceOutcome::NotFound);
    QCOMPARE(m_server->requestCount(), 0);
}

void TestTmdb::noKeyAsksNothing() {
    serveInception();
    // A key made of a single space counts as no key at all.
    writeSettings("TMDb", "APIKey", " ");
    const TSourceFilm film = lookUp({"", "1375666", ""});
    QCOMPARE(film.outcome, TSourceOutcome::Unconfigured);
    QCOMPARE(m_server->requestCount(), 0);
    // Exactly one log line, and no request.
    QCOMPARE(m_log, QStringList{"TMDb：尚未设置 API 密钥"});
}

// Answers to the look-up by number that end the lookup: how, and after how many requests.
void TestTmdb::answersThatEndTheLookup_data() {
    QTest::addColumn<TAnswer>("answer");
    QTest::addColumn<TSourceOutcome>("outcome");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("logLine");
    // A JSON page whose HTTP status is replaced with an error status.
    const auto error = [](int status, const QByteArray& body) {
        TAnswer answer = TAnswer::Page(body, "application/json");
        answer.status = status;
        return answer;
    };
    QTest::newRow("401: the key is refused, not asked again")
        << error(401, KeyRefused) << TSourceOutcome::Unconfigured << 1
        << "TMDb：API 密钥被拒绝（HTTP 401），请在选项中检查";
    QTest::newRow("404: TMDb does not know the number")
        << error(404, UnknownResource) << TSourceOutcome::NotFound << 1 << "TMDb：没有该影片";
    QTest::newRow("nothing found") << TAnswer::Page(R"({"movie_results":[]})", "application/json")
                                   << TSourceOutcome::NotFound << 1 << "TMDb：没有该影片";
    QTest::newRow("robot check") << TAnswer::Page(RobotCheck) << TSourceOutcome::Blocked << 1
                                 << "TMDb：被网站拦截（机器人验证）";
    QTest::newRow("error object with 200")
        << TAnswer::Page(KeyRefused, "application/json") << TSourceOutcome::NotRecognised << 1
        << "TMDb：无法识别网站的回应：Invalid API key: You must be granted a valid key.";
    // A 500 and an empty answer are each asked once more, making two requests, before the lookup
    // gives Unreachable; these rows check no log line.
    QTest::newRow("500: asked again, then unreachable")
        << TAnswer::Error(500) << TSourceOutcome::Unreachable << 2 << "";
    QTest::newRow("empty: asked again, then unreachable")
        << TAnswer::Empty() << TSourceOutcome::Unreachable << 2 << "";
}

void TestTmdb::answersThatEndTheLookup() {
    QFETCH(TAnswer, answer);
    QFETCH(TSourceOutcome, outcome);
    QFETCH(int, requests);
    QFETCH(QString, logLine);
    // The find path gets the row's answer for any query.
    m_server->answer("/3/find/tt1375666", answer);
    // Both a title and a number are given. The request counts show that only the find request is
    // made for these answers, retried at most once, and the title search is not tried.
    const TSourceFilm film = lookUp({"盗梦空间", "1375666", ""});
    QCOMPARE(film.outcome, outcome);
    QCOMPARE(m_server->requestCount(), requests);
    if (!logLine.isEmpty())
        QCOMPARE(m_log.last(), logLine);
    // One log line names the skip; none shows the key.
    QVERIFY(m_log.last().startsWith("TMDb："));
    QVERIFY(!m_log.join(u'\n').contains(ApiKey));
    QVERIFY(!film.message.contains(ApiKey));
}

void TestTmdb::rateLimitedOnceThenAnswered() {
    serveInception();
    TAnswer tooMany = TAnswer::Error(429);
    // Retry-After asks for one second of waiting.
    tooMany.headers << std::pair<QByteArray, QByteArray>("Retry-After", "1");
    // Only the English movie request, with the key, gets 429; find and the Chinese movie request
    // are served by serveInception.
    m_server->answer("/3/movie/27205", {{"language", "en-US"}, {"api_key", ApiKey}}, tooMany);

    TTmdbFilmSource source(m_catalogue->db());
    connect(&source, &TFilmSource::logLine, this, [this](const QString& line) { m_log << line; });
    QSignalSpy looked(&source, &TFilmSource::lookedUp);
    source.lookUp({"", "1375666", ""});
    // Three requests means find, the Chinese film and the first English attempt have been made;
    // the answer is then swapped while the source waits.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requestCount(), 3, 30000);
    // While the source waits, the limit passes.
    m_server->answer("/3/movie/27205", {{"language", "en-US"}, {"api_key", ApiKey}},
                     TAnswer::Page(AnswerBytes(InceptionEnglish), "application/json"));
    QVERIFY(looked.wait(30000));
    const TSourceFilm film = looked.first().first().value<TSourceFilm>();
    QCOMPARE(film.outcome, TSourceOutcome::Delivered);
    QCOMPARE(film.info.Title_en, "Inception");
    // The fourth request is the retry of the English movie.
    QCOMPARE(m_server->requestCount(), 4);
    QVERIFY(m_log.contains("TMDb 请求过于频繁，1 秒后再试..."));
}

void TestTmdb::rateLimitedTwice() {
    TAnswer tooMany = TAnswer::Error(429);
    tooMany.headers << std::pair<QByteArray, QByteArray>("Retry-After", "1");
    // Every find request gets 429, retry included.
    m_server->answer("/3/find/tt1375666", tooMany);
    const TSourceFilm film = lookUp({"", "1375666", ""});
    QCOMPARE(film.outcome, TSourceOutcome::Unreachable);
    QCOMPARE(m_server->requestCount(), 2); // asked once more after the wait, not again
    QCOMPARE(m_log.last(), "TMDb：无法连接：请求过于频繁（HTTP 429）");
}

void TestTmdb::timeOutsAfterTheRetries() {
    // A TimeOut of "1" against an answer delayed by 3000 ms makes the attempts time out.
    writeSettings("DownloadFilmInfo", "TimeOut", "1");
    m_server->answer("/3/find/tt1375666",
                     TAnswer::Page(AnswerBytes(InceptionFind), "application/json").slow(3000));
    const TSourceFilm film = lookUp({"", "1375666", ""});
    QCOMPARE(film.outcome, TSourceOutcome::Unreachable);
    // The first attempt and one retry, then Unreachable.
    QCOMPARE(m_server->requestCount(), 2);
    QVERIFY(m_log.last().startsWith("TMDb：无法连接："));
    QVERIFY(!film.message.contains(ApiKey));
}

// The test runs with a non-GUI application object, whose event loop drives the network replies and
// the signal waits.
QTEST_GUILESS_MAIN(TestTmdb)
#include "tst_tmdb.moc"
