/*
 * Tests the Wikidata and OMDb answer readers on saved and hand-built texts, and the Wikidata film
 * source against a loopback fixture server. initTestCase builds a seeded catalogue template once.
 * init then gives each test a new program folder, server, catalogue copy and empty log, and writes
 * settings that point the source's API and Commons bases at that server. Reader tests call the
 * Read functions directly and compare their fields. Source tests register answers by path and
 * query, run a lookup through lookUp, and check the outcome, the fields filled, the log lines
 * collected in m_log and the requests the server saw.
 */
#include "CliRunner.h"
#include "FixtureServer.h"
#include "SeededCatalogue.h"
#include "TestFiles.h"

#include "app/AppGlobals.h"
#include "online/OmdbReader.h"
#include "online/WikidataFilmSource.h"
#include "online/WikidataReader.h"
#include "platform/IniFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using TAnswer = TFixtureServer::TAnswer;
// These declarations let the types sit in QTest data columns read with QFETCH, and let lookUp pull
// a TSourceFilm out of the QVariant a QSignalSpy records.
Q_DECLARE_METATYPE(TSourceFilm)
Q_DECLARE_METATYPE(TPageReadStatus)
Q_DECLARE_METATYPE(TSourceOutcome)
Q_DECLARE_METATYPE(TFixtureServer::TAnswer)

namespace {

// Saved REST item answers are named by this prefix with the item id appended, e.g. ItemFile +
// "Q25188"; savedItems, commandLine and the source tests all build file names this way.
const QString ItemFile =
    QStringLiteral("neodb__https___www_wikidata_org_w_rest_php_wikibase_v1_entities_items_");

// Yields an empty string when the file cannot be opened, so callers check isEmpty with QVERIFY2
// first; a missing fixture then fails as "saved answer missing" rather than as a reader error.
QString SavedAnswer(const QString& relative) {
    QFile file(QStringLiteral(YINGXIA_FIXTURE_PAGES_DIR "/") + relative);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QByteArray PagesFile(const QString& name) {
    return ReadTestFile(QStringLiteral(YINGXIA_TEST_DATA_DIR "/pages/") + name);
}

// Builds an action API search answer with one hit per id, in the given order, and totalhits set to
// the count; the other hit fields are fixed. For {"Q25188", "Q4115189"} the search array holds two
// objects separated by one comma. An empty list gives totalhits 0 and an empty array, which the
// search test expects to be read as an answer with no ids.
QByteArray SearchAnswer(const QStringList& ids) {
    QByteArray hits;
    // The comma goes before each hit but the first, since hits is empty only while the first hit
    // is being added.
    for (const QString& id : ids)
        hits += QByteArray(hits.isEmpty() ? "" : ",") + R"({"ns":0,"title":")" + id.toUtf8() +
                R"(","pageid":27556,"size":173718,"wordcount":0,"snippet":""})";
    return R"({"batchcomplete":true,"query":{"searchinfo":{"totalhits":)" +
           QByteArray::number(ids.size()) + R"(},"search":[)" + hits + "]}}";
}

// A statement of the action API's form with a time value.
QByteArray TimeClaim(const char* time, int precision, const char* rank = "normal") {
    // The precision is the Wikidata time precision: 11 for a day, 10 for a month, 8 for a decade,
    // as the rows below use them. The rank defaults to normal, so a row spells it out only for
    // preferred or deprecated statements.
    return QByteArray(R"({"mainsnak":{"snaktype":"value","property":"P577","datavalue":)"
                      R"({"value":{"time":")") +
           time + R"(","timezone":0,"before":0,"after":0,"precision":)" +
           QByteArray::number(precision) +
           R"(,"calendarmodel":"http://www.wikidata.org/entity/Q1985727"},"type":"time"}},)"
           R"("type":"statement","rank":")" +
           rank + R"("})";
}

// Builds a P2047 statement of normal rank whose quantity has the given amount string and unit
// entity address; the releaseDateAndRuntime rows show how the reader converts each unit to
// minutes.
QByteArray DurationClaim(const char* amount, const char* unit) {
    return QByteArray(R"({"mainsnak":{"snaktype":"value","property":"P2047","datavalue":)"
                      R"({"value":{"amount":")") +
           amount + R"(","unit":")" + unit + R"("},"type":"quantity"}},"rank":"normal"})";
}

// An item of the action API's form (Special:EntityData) with the given claims.
QString ClassicItem(const QByteArray& claims) {
    // Labels are empty, so the fields these items are checked on come from the claims alone;
    // claims must be one or more comma-separated "property":[...] members.
    return QString::fromUtf8(
        R"({"entities":{"Q1":{"type":"item","id":"Q1","labels":{},"claims":{)" + claims + "}}}}");
}

// 429 asking to come back in a second.
TAnswer TooManyRequests() {
    // The one-second Retry-After keeps the waiting tests short: waitsOnceAsTooManyRequestsAsks
    // expects the wait to show in its timing, and cancelWhileWaiting cancels during it.
    TAnswer answer = TAnswer::Error(429);
    answer.headers.append(std::pair<QByteArray, QByteArray>("Retry-After", "1"));
    return answer;
}

// Takes one QString member, chosen by pointer to member, from each person in list order; e.g.
// Names(film.actors, &TPerson::Name_en) gives the actors' English names in the order of the list.
QStringList Names(const TPersonList& persons, QString TPerson::*name) {
    QStringList names;
    for (const TPerson& person : persons)
        names << person.*name;
    return names;
}

} // namespace

// QTest runs these private slots in declaration order. It calls init before and cleanup after each
// test function, and runs a function once per data row when it has a _data companion.
class TestWikidata : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // The readers.
    void savedItems_data();
    void savedItems();
    void actionApiForm();
    void releaseDateAndRuntime_data();
    void releaseDateAndRuntime();
    void labels();
    void search();
    void notRead_data();
    void notRead();
    void omdbAnswers_data();
    void omdbAnswers();
    void omdbNotRead_data();
    void omdbNotRead();
    void commandLine();

    // The source against a loopback Wikidata.
    void inceptionByImdbNumber();
    void doubanNumberWhenImdbNumberFindsNothing();
    void notFound();
    void failures_data();
    void failures();
    void waitsOnceAsTooManyRequestsAsks();
    void cancelWhileWaiting();
    void namesLostStillDelivers();

private:
    void writeSettings(const QString& section, const QString& key, const QString& value);
    void serveInception();
    // With no source given, lookUp uses one of its own on the test's catalogue;
    // waitsOnceAsTooManyRequestsAsks passes its own so that it can connect to the source before
    // the lookup starts.
    TSourceFilm lookUp(const TFilmLookup& lookup, TWikidataFilmSource* source = nullptr);

    // Holds the template catalogue built once for the whole run; it is optional so initTestCase
    // can create it in place.
    std::optional<QTemporaryDir> m_templateFolder;
    QString m_template;
    // Replaced by init for each test; its path goes to SetAppPath and, in commandLine, to the CLI
    // as --home.
    std::optional<QTemporaryDir> m_programFolder;
    // A fresh loopback server per test, so registered answers and counted requests never carry
    // over between tests.
    std::optional<TFixtureServer> m_server;
    std::unique_ptr<TSeededCatalogue> m_catalogue;
    // Lines from lookUp's logLine connection, plus its outcome line when a film is not delivered;
    // cleared in init.
    QStringList m_log;
};

void TestWikidata::initTestCase() {
    // The full reference tables: genres and countries are matched on their English names.
    m_templateFolder.emplace();
    TSeededCatalogue seeded(QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/seed"));
    // Closed before its file is copied; the copy is the template that init copies for each test,
    // so the seed folder is read only once per run.
    seeded.close();
    m_template = m_templateFolder->filePath("template.fdb");
    QVERIFY(QFile::copy(seeded.path(), m_template));
}

// Each test starts from a new folder, server, catalogue copy and empty log. The settings come
// last: they point both Wikidata bases at this test's server, and ActorsCount 3 is what limits
// inceptionByImdbNumber's people request to three actors.
void TestWikidata::init() {
    m_programFolder.emplace();
    SetAppPath(m_programFolder->path());
    m_server.emplace();
    m_catalogue = TSeededCatalogue::copyOf(m_template);
    m_log.clear();
    writeSettings("Wikidata", "APIBase", m_server->baseUrl());
    writeSettings("Wikidata", "CommonsBase", m_server->url("/commons"));
    writeSettings("DownloadFilmInfo", "ActorsCount", "3");
}

// The catalogue is released before the server is stopped; the program folder stays until the next
// init replaces it.
void TestWikidata::cleanup() {
    m_catalogue.reset();
    m_server.reset();
}

// A failed write is recorded as a test failure, but QVERIFY returns only from this helper, so the
// calling test goes on.
void TestWikidata::writeSettings(const QString& section, const QString& key, const QString& value) {
    QVERIFY(TIniFile(CfgFilePath()).WriteString(section, key, value));
}

// ---------------------------------------------------------------- readers

void TestWikidata::savedItems_data() {
    // Each row names a saved REST item by its id, which must also come back as item.id; the list
    // columns pair values so that one QCOMPARE checks them together.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("labels");  // Chinese, English
    QTest::addColumn<QStringList>("numbers"); // IMDb, Douban
    QTest::addColumn<QStringList>("directors");
    QTest::addColumn<int>("castCount");
    QTest::addColumn<QStringList>("countries");
    QTest::addColumn<QString>("firstGenre");
    QTest::addColumn<QStringList>("date"); // release date, year
    QTest::addColumn<int>("runtime");
    QTest::addColumn<QString>("image");

    // Only a "zh" label; the earliest of five release dates (the London premiere).
    QTest::newRow("Inception") << "Q25188" << QStringList{"盗梦空间", "Inception"}
                               << QStringList{"tt1375666", "3541415"} << QStringList{"Q25191"} << 21
                               << QStringList{"Q145", "Q30"} << "Q496523"
                               << QStringList{"2010-07-08", "2010"} << 148
                               << "InceptionCast2July10.jpg";
    // The preferred picture wins over the normal one, though that one is a JPEG.
    QTest::newRow("The Matrix") << "Q83495" << QStringList{"黑客帝国", "The Matrix"}
                                << QStringList{"tt0133093", "1291843"}
                                << QStringList{"Q9545711", "Q9544977"} << 19
                                << QStringList{"Q30", "Q408"} << "Q2484376"
                                << QStringList{"1999-03-31", "1999"} << 136
                                << "The.Matrix.glmatrix.1.png";
    // zh-hans (simplified) before the traditional "zh" label; a year-only date
    // earlier than the day-precise ones loses to them; two cuts' runtimes: the first.
    QTest::newRow("Blade Runner") << "Q184843" << QStringList{"银翼杀手", "Blade Runner"}
                                  << QStringList{"tt0083658", "1291839"} << QStringList{"Q56005"}
                                  << 13 << QStringList{"Q30", "Q8646"} << "Q1894374"
                                  << QStringList{"1982-06-25", "1982"} << 112 << "";
}

void TestWikidata::savedItems() {
    QFETCH(QString, file);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, numbers);
    QFETCH(QStringList, directors);
    QFETCH(int, castCount);
    QFETCH(QStringList, countries);
    QFETCH(QString, firstGenre);
    QFETCH(QStringList, date);
    QFETCH(int, runtime);
    QFETCH(QString, image);
    // Loaded from the saved answer file named by ItemFile and the row's id.
    const QString text = SavedAnswer(QStringLiteral("wikidata/") + ItemFile + file);
    QVERIFY2(!text.isEmpty(), "saved answer missing");
    const TWikidataItem item = ReadWikidataItem(text);
    QCOMPARE(item.status, TPageReadStatus::Read);
    QCOMPARE(item.id, file);
    // The extra parentheses keep the braced list's comma from splitting the QCOMPARE macro's
    // arguments.
    QCOMPARE((QStringList{item.label_cn, item.label_en}), labels);
    QCOMPARE((QStringList{item.imdbId, item.doubanId}), numbers);
    QCOMPARE(item.directors, directors);
    QCOMPARE(item.cast.size(), castCount);
    QCOMPARE(item.countries, countries);
    QCOMPARE(item.genres.value(0), firstGenre);
    QCOMPARE((QStringList{item.releaseDate, item.year}), date);
    QCOMPARE(item.runtime, runtime);
    QCOMPARE(item.image, image);
    // No row expects a poster, unlike actionApiForm, whose item carries a P3383 statement.
    QCOMPARE(item.poster, "");
}

// The action API writes labels as objects, values inside "mainsnak", item
// values as objects; "no value" statements carry nothing.
void TestWikidata::actionApiForm() {
    // Covers the form's cases. The zh-cn label is taken over zh. The first P345 statement is
    // novalue and carries nothing, so the IMDb number comes from the second. The second director
    // has only numeric-id 42, and the expected "Q42" shows the id is rebuilt from that number when
    // "id" is absent. The P3383 string becomes the poster.
    const QString text = QString::fromUtf8(R"({"entities":{"Q7":{"type":"item","id":"Q7",
        "labels":{"zh-cn":{"language":"zh-cn","value":"某片"},"zh":{"language":"zh","value":"某片（繁）"},
                  "en":{"language":"en","value":"Some Film"}},
        "claims":{
          "P345":[{"mainsnak":{"snaktype":"novalue","property":"P345"},"rank":"normal"},
                  {"mainsnak":{"snaktype":"value","property":"P345",
                     "datavalue":{"value":"tt0000007","type":"string"}},"rank":"normal"}],
          "P57":[{"mainsnak":{"snaktype":"value","property":"P57","datavalue":
                   {"value":{"entity-type":"item","numeric-id":25191,"id":"Q25191"},
                    "type":"wikibase-entityid"}},"rank":"normal"},
                 {"mainsnak":{"snaktype":"value","property":"P57","datavalue":
                   {"value":{"entity-type":"item","numeric-id":42},"type":"wikibase-entityid"}},
                  "rank":"normal"}],
          "P3383":[{"mainsnak":{"snaktype":"value","property":"P3383",
                     "datavalue":{"value":"Some Film poster.jpg","type":"string"}},"rank":"normal"}]
        }}}})");
    const TWikidataItem item = ReadWikidataItem(text);
    QCOMPARE(item.status, TPageReadStatus::Read);
    QCOMPARE(item.id, "Q7");
    QCOMPARE(item.label_cn, "某片");
    QCOMPARE(item.label_en, "Some Film");
    QCOMPARE(item.imdbId, "tt0000007");
    QCOMPARE(item.directors, (QStringList{"Q25191", "Q42"}));
    QCOMPARE(item.poster, "Some Film poster.jpg");
}

// Each row is a claims fragment for ClassicItem together with the release date and runtime
// expected; the year is checked as the date's first four characters.
void TestWikidata::releaseDateAndRuntime_data() {
    QTest::addColumn<QByteArray>("claims");
    QTest::addColumn<QString>("releaseDate");
    QTest::addColumn<int>("runtime");

    // The minute unit address, used as the time unit that does count in the last row.
    const QByteArray minute = "http://www.wikidata.org/entity/Q7727";
    // Precision 10 keeps only the year and month: "+1999-03-00…" gives "1999-03" and year "1999";
    // there is no runtime claim, so runtime is 0.
    QTest::newRow("month precision, day zeroed")
        << ("\"P577\":[" + TimeClaim("+1999-03-00T00:00:00Z", 10) + "]") << "1999-03" << 0;
    // The preferred statement is taken although its date is the later one, so rank is weighed
    // before the date.
    QTest::newRow("preferred beats an earlier normal")
        << ("\"P577\":[" + TimeClaim("+1999-03-31T00:00:00Z", 11) + "," +
            TimeClaim("+1999-06-11T00:00:00Z", 11, "preferred") + "]")
        << "1999-06-11" << 0;
    // The deprecated statement is skipped even though its date is the earliest.
    QTest::newRow("deprecated never counts")
        << ("\"P577\":[" + TimeClaim("+1899-01-01T00:00:00Z", 11, "deprecated") + "," +
            TimeClaim("+1999-03-31T00:00:00Z", 11) + "]")
        << "1999-03-31" << 0;
    // Neither statement yields a date, so releaseDate and year are both empty.
    QTest::newRow("decade precision and BCE are no date")
        << ("\"P577\":[" + TimeClaim("+1990-00-00T00:00:00Z", 8) + "," +
            TimeClaim("-0044-03-15T00:00:00Z", 11) + "]")
        << "" << 0;
    // 8890 seconds divided by 60 is 148.17, given as 148.
    QTest::newRow("seconds round to minutes")
        << ("\"P2047\":[" + DurationClaim("+8890", "http://www.wikidata.org/entity/Q11574") + "]")
        << "" << 148;
    // 2.5 hours times 60 is 150 minutes.
    QTest::newRow("hours") << ("\"P2047\":[" +
                               DurationClaim("+2.5", "http://www.wikidata.org/entity/Q25235") + "]")
                           << "" << 150;
    // The first statement's unit is not a unit of time, so it is skipped and the minute
    // statement's 136 is taken.
    QTest::newRow("a unit that is no time is passed over")
        << ("\"P2047\":[" + DurationClaim("+3", "http://www.wikidata.org/entity/Q11573") + "," +
            DurationClaim("+136", minute) + "]")
        << "" << 136;
}

void TestWikidata::releaseDateAndRuntime() {
    QFETCH(QByteArray, claims);
    QFETCH(QString, releaseDate);
    QFETCH(int, runtime);
    const TWikidataItem item = ReadWikidataItem(ClassicItem(claims));
    QCOMPARE(item.status, TPageReadStatus::Read);
    QCOMPARE(item.releaseDate, releaseDate);
    // An empty date gives an empty year, since left(4) of an empty string is empty.
    QCOMPARE(item.year, releaseDate.left(4));
    QCOMPARE(item.runtime, runtime);
}

// Reads a saved answer about four people; the trailing comments name the language each Chinese
// label came from, and a person with only an English label keeps label_cn empty.
void TestWikidata::labels() {
    const TWikidataLabels people =
        ReadWikidataLabels(QString::fromUtf8(PagesFile("wikidata-inception-people.json")));
    QCOMPARE(people.status, TPageReadStatus::Read);
    QCOMPARE(people.items.keys(), (QStringList{"Q177311", "Q211553", "Q25191", "Q38111"}));
    QCOMPARE(people.items["Q25191"].label_cn, "克里斯托弗·诺兰");
    QCOMPARE(people.items["Q211553"].label_cn, "渡边谦");             // zh-cn
    QCOMPARE(people.items["Q38111"].label_cn, "莱昂纳多·迪卡普里奥"); // zh
    // The deprecated IMDb number is passed over for the other statement; here the number keeps its
    // "nm" prefix, unlike the TPerson numbers in inceptionByImdbNumber.
    QCOMPARE(people.items["Q38111"].imdbId, "nm0000138"); // the deprecated number passed over
    QCOMPARE(people.items["Q177311"].label_cn, "");
    QCOMPARE(people.items["Q177311"].label_en, "Joseph Gordon-Levitt");

    // An entity marked missing is dropped from items, while the answer still counts as read.
    const TWikidataLabels missing = ReadWikidataLabels(QStringLiteral(
        R"({"entities":{"Q1":{"id":"Q1","labels":{"en":{"language":"en","value":"universe"}}},)"
        R"("Q999999999999":{"id":"Q999999999999","missing":""}},"success":1})"));
    QCOMPARE(missing.status, TPageReadStatus::Read);
    QCOMPARE(missing.items.keys(), QStringList{"Q1"});
}

// Hit ids come back in answer order. An answer with no hits is still read and has no ids, unlike
// notRead's "search: no query" row, whose answer lacks the query object.
void TestWikidata::search() {
    const TWikidataSearch found =
        ReadWikidataSearch(QString::fromUtf8(SearchAnswer({"Q25188", "Q4115189"})));
    QCOMPARE(found.status, TPageReadStatus::Read);
    QCOMPARE(found.ids, (QStringList{"Q25188", "Q4115189"}));
    const TWikidataSearch none = ReadWikidataSearch(QString::fromUtf8(SearchAnswer({})));
    QCOMPARE(none.status, TPageReadStatus::Read);
    QVERIFY(none.ids.isEmpty());
}

// The reader column chooses ReadWikidataItem, ReadWikidataLabels or ReadWikidataSearch; message is
// the text a not-read result should carry, empty where the answer names no error.
void TestWikidata::notRead_data() {
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("text");
    QTest::addColumn<TPageReadStatus>("status");
    QTest::addColumn<QString>("message");

    // Blocked is expected for robot-policy and captcha pages, and NotRecognised for everything
    // else that is not an answer of the kind.
    const auto blocked = TPageReadStatus::Blocked;
    const auto other = TPageReadStatus::NotRecognised;
    const QString robot =
        QStringLiteral("Please set a user-agent and respect our robot policy https://w.wiki/4wJS. "
                       "See https://phabricator.wikimedia.org/T400119.");
    QTest::newRow("item: robot policy") << "item" << robot << blocked << "";
    QTest::newRow("search: robot policy") << "search" << robot << blocked << "";
    QTest::newRow("labels: captcha page")
        << "labels"
        << "<html><form id=\"captcha-form\"></form></html>" << blocked << "";
    QTest::newRow("item: error page")
        << "item"
        << "<!DOCTYPE html><title>Wikimedia Error</title>" << other << "";
    QTest::newRow("item: empty") << "item"
                                 << "" << other << "";
    QTest::newRow("item: JSON of another kind") << "item"
                                                << "[1,2]" << other << "";
    // For error answers the server's own text becomes the message: info in the action API form,
    // message in the REST form, and "<id> missing" for a missing entity.
    QTest::newRow("item: action API error")
        << "item"
        << R"({"error":{"code":"no-such-entity","info":"Could not find an entity with the ID \"Q0\"."}})"
        << other << "Could not find an entity with the ID \"Q0\".";
    QTest::newRow("item: REST API error")
        << "item"
        << R"({"code":"item-not-found","message":"Could not find an item with the ID: Q0"})"
        << other << "Could not find an item with the ID: Q0";
    QTest::newRow("item: missing")
        << "item"
        << R"({"entities":{"Q0":{"id":"Q0","missing":""}}})" << other << "Q0 missing";
    QTest::newRow("search: no query") << "search"
                                      << R"({"batchcomplete":true})" << other << "";
    QTest::newRow("labels: no entities") << "labels"
                                         << R"({"success":1})" << other << "";
}

// Any reader name other than item or labels falls through to the search reader.
void TestWikidata::notRead() {
    QFETCH(QString, reader);
    QFETCH(QString, text);
    QFETCH(TPageReadStatus, status);
    QFETCH(QString, message);
    if (reader == u"item") {
        const TWikidataItem item = ReadWikidataItem(text);
        QCOMPARE(item.status, status);
        QCOMPARE(item.message, message);
        // A not-read item keeps its id empty.
        QCOMPARE(item.id, "");
    } else if (reader == u"labels") {
        const TWikidataLabels labels = ReadWikidataLabels(text);
        QCOMPARE(labels.status, status);
        QCOMPARE(labels.message, message);
    } else {
        const TWikidataSearch search = ReadWikidataSearch(text);
        QCOMPARE(search.status, status);
        QCOMPARE(search.message, message);
    }
}

// texts holds six strings in the order of the column comment; the last is only the start of the
// plot and is compared as a prefix.
void TestWikidata::omdbAnswers_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("texts"); // title, year, rated, released, runtime, plot start
    QTest::addColumn<QStringList>("genres");
    QTest::addColumn<QStringList>("actors");
    QTest::addColumn<QStringList>("countries");
    QTest::addColumn<QStringList>("numbers"); // IMDb number, rating, votes
    QTest::addColumn<QString>("poster");

    // Released is expected as an ISO date, e.g. "1992-10-23", and the IMDb number as bare digits.
    QTest::newRow("2014, one line")
        << "Anchovies__omdb.json"
        << QStringList{"Reservoir Dogs", "1992", "R", "1992-10-23", "99 min", "Six criminals"}
        << QStringList{"Crime", "Drama"}
        << QStringList{"Harvey Keitel", "Tim Roth", "Michael Madsen", "Chris Penn"}
        << QStringList{"USA"} << QStringList{"0105236", "8.4", "508293"}
        << "http://ia.media-imdb.com/images/M/"
           "MV5BMTQxMTAwMDQ3Nl5BMl5BanBnXkFtZTcwODMwNTgzMQ@@._V1_SX300.jpg";
    QTest::newRow("with ratings")
        << "movie-web__omdb-api-shawshank.json"
        << QStringList{"The Shawshank Redemption", "1994", "R", "1994-10-14", "142 min",
                       "Two imprisoned men"}
        << QStringList{"Drama"} << QStringList{"Tim Robbins", "Morgan Freeman", "Bob Gunton"}
        << QStringList{"United States"} << QStringList{"0111161", "9.3", "2523987"}
        << "https://m.media-amazon.com/images/M/"
           "MV5BMDFkYTc0MGEtZmNhMC00ZDIzLWFmNTEtODM1ZmRlYWMwMWFmXkEyXkFqc"
           "GdeQXVyMTMxODk2OTU@._V1_SX300.jpg";
    // "N/A" is no rating.
    QTest::newRow("no IMDb rating yet")
        << "populate-movies__omdb-sample-movie.json"
        << QStringList{"Black Adam", "2022", "PG-13", "2022-10-21", "124 min", "Nearly 5,000 years"}
        << QStringList{"Action", "Fantasy", "Sci-Fi"}
        << QStringList{"Dwayne Johnson", "Sarah Shahi", "Viola Davis"}
        << QStringList{"United States"} << QStringList{"6443346", "", "504"}
        << "https://m.media-amazon.com/images/M/"
           "MV5BYzZkOGUwMzMtMTgyNS00YjFlLTg5NzYtZTE3Y2E5YTA5NWIyXkEyXkFqcGdeQXVyMjkwOTAyMDU@._V1_"
           "SX300.jpg";
    // The day written with a leading zero must still give the ISO date "2012-03-09".
    QTest::newRow("day with a leading zero")
        << "scenepeek-android__omdb-details.json"
        << QStringList{"John Carter", "2012", "PG-13", "2012-03-09", "132 min", "A war-weary"}
        << QStringList{"Action", "Adventure", "Sci-Fi"}
        << QStringList{"Taylor Kitsch", "Lynn Collins", "Willem Dafoe"}
        << QStringList{"United States"} << QStringList{"0401729", "6.6", "289715"}
        << "https://m.media-amazon.com/images/M/"
           "MV5BZWNmZGYzZjUtODRmOS00ODgzLWE4NWQtMDI3MGUwNjRjYjY0XkEyXkFqcGc@._V1_SX300.jpg";
}

void TestWikidata::omdbAnswers() {
    QFETCH(QString, file);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, genres);
    QFETCH(QStringList, actors);
    QFETCH(QStringList, countries);
    QFETCH(QStringList, numbers);
    QFETCH(QString, poster);
    const QString text = SavedAnswer(QStringLiteral("omdb/") + file);
    QVERIFY2(!text.isEmpty(), "saved answer missing");
    const TOmdbTitle title = ReadOmdbTitle(text);
    QCOMPARE(title.status, TPageReadStatus::Read);
    // Taking left() of the plot at the length of the expected start lets one QCOMPARE check all
    // six texts, although the plots run much longer.
    QCOMPARE((QStringList{title.title, title.year, title.rated, title.released, title.runtime,
                          title.plot.left(texts[5].size())}),
             texts);
    QCOMPARE(title.genres, genres);
    QCOMPARE(title.actors, actors);
    QCOMPARE(title.countries, countries);
    // Each saved answer here lists English alone and one director, so these two are checked
    // outside the data rows.
    QCOMPARE(title.languages, QStringList{"English"});
    QCOMPARE(title.directors.size(), 1);
    QCOMPARE((QStringList{title.imdbId, title.imdbRating, title.imdbVotes}), numbers);
    QCOMPARE(title.poster, poster);
}

// Each row is a text that is not a title answer; a "Response":"False" answer passes its Error text
// on as the message.
void TestWikidata::omdbNotRead_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<TPageReadStatus>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("not found") << R"({"Response":"False","Error":"Movie not found!"})"
                               << TPageReadStatus::NotRecognised << "Movie not found!";
    QTest::newRow("key refused") << R"({"Response":"False","Error":"Invalid API key!"})"
                                 << TPageReadStatus::NotRecognised << "Invalid API key!";
    QTest::newRow("JSON without Response")
        << R"({"Title":"Inception"})" << TPageReadStatus::NotRecognised << "";
    QTest::newRow("captcha page") << "<html><div class=\"g-recaptcha\"></div></html>"
                                  << TPageReadStatus::Blocked << "";
    QTest::newRow("empty") << "" << TPageReadStatus::NotRecognised << "";
}

void TestWikidata::omdbNotRead() {
    QFETCH(QString, text);
    QFETCH(TPageReadStatus, status);
    QFETCH(QString, message);
    const TOmdbTitle title = ReadOmdbTitle(text);
    QCOMPARE(title.status, status);
    QCOMPARE(title.message, message);
    // The title stays empty whenever the answer is not read.
    QCOMPARE(title.title, "");
}

// yingxia-cli parse prints the readers' results; a text that is no answer of
// the kind exits with 3.
void TestWikidata::commandLine() {
    const QString home = m_programFolder->path();
    const QString pages = QStringLiteral(YINGXIA_FIXTURE_PAGES_DIR "/");
    // --home points the CLI at this test's program folder; the parse subcommand reads the file and
    // prints the result, which is checked by one of its JSON lines.
    TCliResult item = RunCli({"--home", home, "parse", "wikidata-item",
                              pages + QStringLiteral("wikidata/") + ItemFile + "Q25188"});
    QCOMPARE(item.exitCode, 0);
    QVERIFY2(item.out.contains(u"\"label_cn\": \"盗梦空间\""), qPrintable(item.out));
    TCliResult omdb = RunCli({"--home", home, "parse", "omdb-title",
                              pages + QStringLiteral("omdb/Anchovies__omdb.json")});
    QCOMPARE(omdb.exitCode, 0);
    QVERIFY2(omdb.out.contains(u"\"imdbId\": \"0105236\""), qPrintable(omdb.out));
    // A README is no OMDb answer, so the CLI exits with 3 and prints the status as "not
    // recognised".
    omdb = RunCli({"--home", home, "parse", "omdb-title", pages + QStringLiteral("README.md")});
    QCOMPARE(omdb.exitCode, 3);
    QVERIFY(omdb.out.contains(u"\"status\": \"not recognised\""));
}

// ---------------------------------------------------------------- the source

void TestWikidata::serveInception() {
    // Registers the four answers of a full lookup: the search by the IMDb statement, the film's
    // REST item, the people with labels and claims, and the names with labels only. The query
    // items limit each api.php answer to requests that carry them, which is how the last two share
    // one path.
    m_server->answer("/w/api.php", {{"srsearch", "haswbstatement:P345=tt1375666"}},
                     TAnswer::Page(SearchAnswer({"Q25188"}), "application/json"));
    m_server->answer(
        "/w/rest.php/wikibase/v1/entities/items/Q25188",
        TAnswer::Page(SavedAnswer(QStringLiteral("wikidata/") + ItemFile + "Q25188").toUtf8(),
                      "application/json"));
    m_server->answer("/w/api.php", {{"action", "wbgetentities"}, {"props", "labels|claims"}},
                     TAnswer::Page(PagesFile("wikidata-inception-people.json"),
                                   "application/json; charset=utf-8"));
    m_server->answer("/w/api.php", {{"action", "wbgetentities"}, {"props", "labels"}},
                     TAnswer::Page(PagesFile("wikidata-inception-names.json"),
                                   "application/json; charset=utf-8"));
}

// Returns a default TSourceFilm if no lookedUp signal arrives within 20 seconds; the spy is
// checked first, so a signal sent during lookUp itself is not waited for.
TSourceFilm TestWikidata::lookUp(const TFilmLookup& lookup, TWikidataFilmSource* given) {
    TWikidataFilmSource own(m_catalogue->db());
    TWikidataFilmSource& source = given ? *given : own;
    // Each log line goes to m_log, so tests can check the last line or search all of them.
    connect(&source, &TFilmSource::logLine, this, [this](const QString& line) { m_log << line; });
    QSignalSpy spy(&source, &TFilmSource::lookedUp);
    source.lookUp(lookup);
    if (spy.isEmpty() && !spy.wait(20000))
        return {};
    // QCOMPARE returns from the function it is in and needs a void one; the lambda provides that,
    // so a count other than one fails the test while lookUp still returns the first film.
    [&] { QCOMPARE(spy.size(), 1); }();
    // The first argument of the first lookedUp signal.
    const TSourceFilm film = spy.first().first().value<TSourceFilm>();
    // The download's log names why the source gave nothing.
    if (!film.delivered())
        m_log << SourceOutcomeLine(source, film);
    return film;
}

void TestWikidata::inceptionByImdbNumber() {
    serveInception();
    // The lookup holds the title, the IMDb number without "tt" and the Douban number; the search
    // asks for "tt1375666".
    const TSourceFilm film = lookUp({"Inception", "1375666", ""});
    QCOMPARE(film.outcome, TSourceOutcome::Delivered);
    const TFilmInfo& info = film.info;
    QCOMPARE(info.Title_cn, "盗梦空间");
    QCOMPARE(info.Title_en, "Inception");
    QCOMPARE(info.FilmYear, "2010");
    QCOMPARE(info.ReleaseDate, "2010-07-08");
    QCOMPARE(info.Runtime, "148 min");
    QCOMPARE(info.IMDBID, "1375666");
    QCOMPARE(info.DouBanID, "3541415");
    // Dictionary rows by their IMDb names; the heist film only Wikidata names,
    // in Chinese; the unlabelled genre left out.
    QCOMPARE(info.Genre, "抢劫片 科幻 惊悚 冒险 剧情 悬疑 动作");
    QCOMPARE(film.genres.size(), 7);
    // The first genre has id 0 and the English name Wikidata gives, while matched genres carry
    // their seeded row, e.g. 18 for Sci-Fi.
    QCOMPARE(film.genres[0], (TGenre{0, "heist film", "抢劫片"}));
    QCOMPARE(film.genres[1], (TGenre{18, "Sci-Fi", "科幻"}));
    QCOMPARE(info.Country, "英国 美国");
    QCOMPARE(film.countries[1], (TCountry{2, "United States", "美国"}));

    // The expected director has Downloaded set, the IMDb number as bare digits, and names in both
    // languages from the people answer.
    TPerson nolan;
    nolan.Downloaded = true;
    nolan.IMDBID = "0634240";
    nolan.Name_en = "Christopher Nolan";
    nolan.Name_cn = "克里斯托弗·诺兰";
    QCOMPARE(film.directors, TPersonList{nolan});
    // The third actor has no Chinese label, so the Chinese name is empty while the English one is
    // filled.
    QCOMPARE(Names(film.actors, &TPerson::Name_cn),
             (QStringList{"莱昂纳多·迪卡普里奥", "渡边谦", ""}));
    QCOMPARE(Names(film.actors, &TPerson::Name_en),
             (QStringList{"Leonardo DiCaprio", "Ken Watanabe", "Joseph Gordon-Levitt"}));
    QCOMPARE(Names(film.actors, &TPerson::IMDBID), (QStringList{"0000138", "0913822", "0330687"}));
    // The cover address is the Commons base from the settings, with the saved image name and a
    // width of 800.
    QCOMPARE(film.coverAddress,
             m_server->url("/commons/wiki/Special:FilePath/InceptionCast2July10.jpg?width=800"));

    const TFilmFields expected{TFilmField::IMDBID,    TFilmField::DouBanID, TFilmField::Title_cn,
                               TFilmField::Title_en,  TFilmField::FilmYear, TFilmField::ReleaseDate,
                               TFilmField::Runtime,   TFilmField::Genres,   TFilmField::Countries,
                               TFilmField::Directors, TFilmField::Actors};
    QCOMPARE(film.fields, expected);

    // Four requests, naming the program; the people asked for in one request,
    // the first ActorsCount actors only.
    const auto requests = m_server->requests();
    QCOMPARE(requests.size(), 4);
    for (const auto& request : requests)
        QVERIFY2(request.header("User-Agent").startsWith("Yingxia/"), request.target.constData());
    // Ids of the people request: the director, then the first three actors, three being the
    // ActorsCount that init writes.
    QCOMPARE(requests[2].query.queryItemValue("ids", QUrl::FullyDecoded),
             "Q25191|Q38111|Q211553|Q177311");
    // The label languages, in the order in which they are asked for.
    QCOMPARE(requests[2].query.queryItemValue("languages", QUrl::FullyDecoded),
             "zh-hans|zh-cn|zh|en");
    // The names request carries the genre ids and then the two country ids that savedItems expects
    // for this item.
    QCOMPARE(requests[3].query.queryItemValue("ids", QUrl::FullyDecoded),
             "Q496523|Q471839|Q2484376|Q20656232|Q319221|Q130232|Q1200678|Q188473|Q145|Q30");
}

void TestWikidata::doubanNumberWhenImdbNumberFindsNothing() {
    serveInception();
    // Registering the IMDb search again with no hits makes the source fall back to the Douban
    // statement. That gives five requests: both searches, the item, the people and the names.
    m_server->answer("/w/api.php", {{"srsearch", "haswbstatement:P345=tt1375666"}},
                     TAnswer::Page(SearchAnswer({}), "application/json"));
    m_server->answer("/w/api.php", {{"srsearch", "haswbstatement:P4529=3541415"}},
                     TAnswer::Page(SearchAnswer({"Q25188"}), "application/json"));
    const TSourceFilm film = lookUp({"盗梦空间", "1375666", "3541415"});
    QCOMPARE(film.outcome, TSourceOutcome::Delivered);
    // The IMDb number is still filled, now taken from the item found by the Douban number.
    QCOMPARE(film.info.IMDBID, "1375666");
    QCOMPARE(m_server->requests().size(), 5);
}

void TestWikidata::notFound() {
    // No number: nothing to ask.
    QCOMPARE(lookUp({"盗梦空间", "", ""}).outcome, TSourceOutcome::NotFound);
    // No request is sent when the lookup has no numbers.
    QCOMPARE(m_server->requestCount(), 0);
    // Neither number is on an item.
    m_server->answer("/w/api.php", TAnswer::Page(SearchAnswer({}), "application/json"));
    const TSourceFilm film = lookUp({"某片", "0000001", "1"});
    QCOMPARE(film.outcome, TSourceOutcome::NotFound);
    QVERIFY(film.fields.isEmpty());
    QCOMPARE(m_server->requestCount(), 2);
    // The film is not delivered, so lookUp adds the outcome line last; it starts with the source's
    // name.
    QCOMPARE(m_log.last(), "Wikidata：没有该影片的条目");
}

// Each row gives the path whose answer fails, that answer, the outcome expected and the total
// number of requests the server must see.
void TestWikidata::failures_data() {
    QTest::addColumn<QString>("path"); // the stage answering so
    QTest::addColumn<TAnswer>("answer");
    QTest::addColumn<TSourceOutcome>("outcome");
    QTest::addColumn<int>("requests");

    const QString search = QStringLiteral("/w/api.php");
    const QString item = QStringLiteral("/w/rest.php/wikibase/v1/entities/items/Q25188");
    // A robot-policy page served as plain text with a success status; refused below is the same
    // page with status 403.
    TAnswer robot = TAnswer::Page("Please set a user-agent and respect our robot policy "
                                  "https://w.wiki/4wJS.",
                                  "text/plain");
    TAnswer refused = robot;
    refused.status = 403;
    const TAnswer tooMany = TooManyRequests();

    // Search rows stop after the one search request. Item rows add the search before the item, and
    // the retried rows send the item twice, giving 3. The 429 row sends the search twice, the
    // second after the one-second wait.
    QTest::newRow("search: robot policy page") << search << robot << TSourceOutcome::Blocked << 1;
    QTest::newRow("search: 403 is not asked again")
        << search << refused << TSourceOutcome::Blocked << 1;
    QTest::newRow("search: 401") << search << TAnswer::Error(401) << TSourceOutcome::Unconfigured
                                 << 1;
    QTest::newRow("item: an HTML page")
        << item << TAnswer::Page("<html><title>Wikimedia Error</title></html>")
        << TSourceOutcome::NotRecognised << 2;
    QTest::newRow("item: server error, asked again once")
        << item << TAnswer::Error(503) << TSourceOutcome::Unreachable << 3;
    QTest::newRow("item: empty answer, asked again once")
        << item << TAnswer::Page("", "application/json") << TSourceOutcome::Unreachable << 3;
    QTest::newRow("search: 429 twice") << search << tooMany << TSourceOutcome::Unreachable << 2;
}

void TestWikidata::failures() {
    QFETCH(QString, path);
    QFETCH(TAnswer, answer);
    QFETCH(TSourceOutcome, outcome);
    QFETCH(int, requests);
    serveInception();
    // Search answers are registered with the IMDb query item so that they replace only that answer
    // from serveInception; the item path needs no query.
    if (path.endsWith(u"api.php"))
        m_server->answer(path, {{"srsearch", "haswbstatement:P345=tt1375666"}}, answer);
    else
        m_server->answer(path, answer);
    const TSourceFilm film = lookUp({"Inception", "1375666", ""});
    QCOMPARE(film.outcome, outcome);
    QCOMPARE(m_server->requestCount(), requests);
    // A failed lookup fills no fields and carries a message.
    QVERIFY(film.fields.isEmpty());
    // One line says why, after the source's name.
    QVERIFY2(m_log.last().startsWith(u"Wikidata："), qPrintable(m_log.join(u'\n')));
    QVERIFY(!film.message.isEmpty());
}

void TestWikidata::waitsOnceAsTooManyRequestsAsks() {
    serveInception();
    const TAnswer tooMany = TooManyRequests();
    const QString item = QStringLiteral("/w/rest.php/wikibase/v1/entities/items/Q25188");
    const QByteArray saved =
        SavedAnswer(QStringLiteral("wikidata/") + ItemFile + "Q25188").toUtf8();
    // The item answers 429 first. The logLine connection swaps in the saved item when the waiting
    // line is logged, so the retry one second later succeeds.
    m_server->answer(item, tooMany);
    TWikidataFilmSource source(m_catalogue->db());
    // The server recovers while the source waits.
    connect(&source, &TFilmSource::logLine, this, [&](const QString& line) {
        if (line.contains(u"秒后再试"))
            m_server->answer(item, TAnswer::Page(saved, "application/json"));
    });
    QElapsedTimer clock;
    clock.start();
    const TSourceFilm film = lookUp({"Inception", "1375666", ""}, &source);
    QCOMPARE(film.outcome, TSourceOutcome::Delivered);
    QVERIFY(m_log.contains("Wikidata：请求过于频繁，1秒后再试"));
    // At least 900 ms rather than 1000 leaves room for timer slack around the one-second wait.
    QVERIFY(clock.elapsed() >= 900);
    // Five requests: the search, the item twice, the people and the names.
    QCOMPARE(m_server->requestCount(), 5);
}

void TestWikidata::cancelWhileWaiting() {
    const TAnswer tooMany = TooManyRequests();
    // With no serveInception, every api.php request gets 429, the first search included. The test
    // waits up to 10 seconds for the waiting line, then cancels.
    m_server->answer("/w/api.php", tooMany);
    TWikidataFilmSource source(m_catalogue->db());
    QSignalSpy lookedUp(&source, &TFilmSource::lookedUp);
    QSignalSpy log(&source, &TFilmSource::logLine);
    source.lookUp({"Inception", "1375666", ""});
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(log.cbegin(), log.cend(),
                                         [](const QList<QVariant>& line) {
                                             return line[0].toString().contains(u"秒后再试");
                                         }),
                             10000);
    source.cancel();
    // Waiting 1.5 seconds covers the one-second retry, so a retry or a lookedUp signal would have
    // shown by now.
    QTest::qWait(1500);
    QVERIFY(lookedUp.isEmpty());
    // Only the first search reached the server.
    QCOMPARE(m_server->requestCount(), 1);
}

// The film's own item is the download: names that cannot be had leave the
// people, genres and countries out, not the titles.
void TestWikidata::namesLostStillDelivers() {
    serveInception();
    // The people request fails with 500 and the names request gets an HTML page, so neither yields
    // names.
    m_server->answer("/w/api.php", {{"action", "wbgetentities"}, {"props", "labels|claims"}},
                     TAnswer::Error(500));
    m_server->answer("/w/api.php", {{"action", "wbgetentities"}, {"props", "labels"}},
                     TAnswer::Page("<html>maintenance</html>"));
    const TSourceFilm film = lookUp({"Inception", "1375666", ""});
    QCOMPARE(film.outcome, TSourceOutcome::Delivered);
    QCOMPARE(film.info.Title_cn, "盗梦空间");
    // People and genres are empty and Directors is missing from the fields, while the title field
    // remains.
    QVERIFY(film.directors.isEmpty() && film.actors.isEmpty() && film.genres.isEmpty());
    QVERIFY(!film.fields.contains(TFilmField::Directors));
    QVERIFY(film.fields.contains(TFilmField::Title_cn));
    // The people asked twice (the retry rule), the names once (an answer came).
    QCOMPARE(m_server->requestCount(), 5);
}

// QTEST_MAIN supplies main, which creates the application object and runs the slots; the moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestWikidata)
#include "tst_wikidata.moc"
