// yingxia-cli download: the film download without a window, against a
// loopback server standing in for the catalogue service and Douban.

#include "CliRunner.h"
#include "FixtureServer.h"
#include "SeededCatalogue.h"
#include "TestFiles.h"

#include "db/Database.h"
#include "db/QueryHelpers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using TAnswer = TFixtureServer::TAnswer;

// Runs the yingxia-cli download verb as a child process against a fixture HTTP server and checks
// its exit code, stdout and stderr. initTestCase seeds one catalogue, starts the server, writes a
// vovo.cfg in the temporary home that points the service and Douban at server paths, and registers
// the answers the later tests rely on. All tests share that catalogue and server, and nothing
// resets them between tests, so the save test's FILM row stays for the tests after it. The cli
// helper adds the home, the catalogue and the verb to each call. The TMDb and Wikidata test builds
// its own home and config instead.
class TestDownloadCli : public QObject {
    Q_OBJECT

private:
    // Temporary home passed as --home; it holds the vovo.cfg written in initTestCase and is
    // removed together with the test object.
    QTemporaryDir m_home;
    // Closed in initTestCase so that the child process can open the file itself; tests reopen it
    // with TDatabase::open to see what was written.
    std::unique_ptr<TSeededCatalogue> m_cat;
    // Empty until initTestCase calls emplace(); filmDocument and every url()/baseUrl() use
    // dereference it, so none of them may run before that.
    std::optional<TFixtureServer> m_server;

    TCliResult cli(const QStringList& args) {
        return RunCli(
            QStringList{"--home", m_home.path(), "--catalogue", m_cat->path(), "download"} + args);
    }

    // Rewrites the image host inside the canned film XML to the fixture server, so picture
    // requests named in the document reach this server's answerOthers reply.
    QByteArray filmDocument() const {
        QByteArray document =
            ReadTestFile(QStringLiteral(YINGXIA_TEST_DATA_DIR "/service/film.xml"));
        return document.replace("img.service.example", m_server->baseUrl().mid(7).toUtf8());
    }

private Q_SLOTS:
    // Order matters: the catalogue is closed before any CLI run attaches to it, and the server is
    // emplaced before filmDocument and the url() calls need it.
    void initTestCase() {
        m_cat = std::make_unique<TSeededCatalogue>();
        m_cat->close();
        m_server.emplace();
        // The service host is the /kvx prefix, so service requests such as movie.asp and
        // search.asp arrive under /kvx; Douban requests arrive under /douban.
        QVERIFY(WriteTestFile(m_home.filePath("vovo.cfg"),
                              ("[Service]\r\nAPIHost=" + m_server->url("/kvx") +
                               "\r\n[WebSites]\r\nDouban=" + m_server->url("/douban") + "\r\n")
                                  .toUtf8()));
        m_server->answer("/kvx/movie.asp", TAnswer::Page(filmDocument(), "text/xml"));
        m_server->answer("/kvx/speed.asp", TAnswer::Page("ok"));
        // Every path without an answer of its own gets a 300×400 JPEG, which is what requests to
        // the rewritten image host receive.
        m_server->answerOthers(TAnswer::Page(TestJpeg(300, 400), "image/jpeg"));
        m_server->answer(
            "/kvx/search.asp",
            TAnswer::Page(ReadTestFile(QStringLiteral(YINGXIA_TEST_DATA_DIR "/service/search.xml")),
                          "text/xml"));
        // Douban subject search fails with 404; the IMDb tests still expect exit code 0 with this
        // answer in place.
        m_server->answer("/douban/subject_search", TAnswer::Error(404));
    }

    // The IMDb number is given with its "tt" prefix, yet IMDBID comes back as "0133093"; KVXID is
    // taken from the film XML. Progress lines are on stderr and JSON on stdout. This test runs
    // before the save test, so FILM is still empty.
    void printsTheMergedRecordAsJson() {
        const TCliResult result = cli({"--imdb", "tt0133093", "--json"});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        const QJsonObject film =
            QJsonDocument::fromJson(result.out.toUtf8()).object().value("Film_info").toObject();
        QCOMPARE(film.value("Title").toString(), "黑客帝国");
        QCOMPARE(film.value("IMDBID").toString(), "0133093");
        QCOMPARE(film.value("KVXID").toString(), "K012345");
        QVERIFY(result.err.contains("开始下载影片信息"));
        QVERIFY(result.err.contains("完成下载图片：0133093.jpg"));
        // Nothing was written.
        auto db = TDatabase::open(m_cat->path(), TSeededCatalogue::params());
        QCOMPARE(ReadScalar(*db, "select count(*) from FILM").toInt(), 0);
    }

    // The number is given here without a prefix. --save prints a confirmation on stdout and stores
    // the film, three cast rows in FILM_PERSONATOR, and a person found by IMDb number 0000206.
    void savesTheFilmWithItsPeople() {
        const TCliResult result = cli({"--imdb", "0133093", "--save"});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QVERIFY(result.out.contains("已保存为影片"));
        auto db = TDatabase::open(m_cat->path(), TSeededCatalogue::params());
        QCOMPARE(ReadScalar(*db, "select TITLE from FILM").toString(), "黑客帝国");
        QCOMPARE(ReadScalar(*db, "select count(*) from FILM_PERSONATOR").toInt(), 3);
        QCOMPARE(
            ReadScalar(*db, "select NAME from DICT_PERSON where IMDBID = '0000206'").toString(),
            "基努·里维斯");
    }

    // Without the service, from the sources that answer today.
    void inceptionFromTmdbAndWikidata() {
        // A separate home whose config has no [Service] section; m_home's config stays as it is
        // for the other tests.
        QTemporaryDir home;
        const QString pages = QStringLiteral(YINGXIA_FIXTURE_PAGES_DIR "/");
        const auto saved = [&](const QString& file) { return ReadTestFile(pages + file); };
        const auto own = [](const QString& file) {
            return ReadTestFile(QStringLiteral(YINGXIA_TEST_DATA_DIR "/pages/") + file);
        };
        // Answers on one path are told apart by the listed query parameters: /3/movie/27205
        // returns different documents for zh-CN and en-US, and /w/api.php has three answers,
        // chosen by srsearch or by action and props.
        m_server->answer("/3/find/tt1375666", {{"language", "zh-CN"}},
                         TAnswer::Page(saved("tmdb/neodb__https___api_themoviedb_org_3_find_"
                                             "tt1375666_api_key_8964_language_zh_CN_external_"
                                             "source_imdb_id"),
                                       "application/json"));
        m_server->answer("/3/movie/27205", {{"language", "zh-CN"}},
                         TAnswer::Page(saved("tmdb/neodb__https___api_themoviedb_org_3_movie_"
                                             "27205_api_key_8964_language_zh_CN_append_to_"
                                             "response_external_ids_credits"),
                                       "application/json"));
        m_server->answer("/3/movie/27205", {{"language", "en-US"}},
                         TAnswer::Page(own("tmdb-inception-en-US.json"), "application/json"));
        // The search answer is inline JSON naming item Q25188, which the next answer serves by its
        // REST path.
        m_server->answer("/w/api.php", {{"srsearch", "haswbstatement:P345=tt1375666"}},
                         TAnswer::Page(R"({"query":{"search":[{"ns":0,"title":"Q25188"}]}})",
                                       "application/json"));
        m_server->answer("/w/rest.php/wikibase/v1/entities/items/Q25188",
                         TAnswer::Page(saved("wikidata/neodb__https___www_wikidata_org_w_rest_"
                                             "php_wikibase_v1_entities_items_Q25188"),
                                       "application/json"));
        m_server->answer("/w/api.php", {{"action", "wbgetentities"}, {"props", "labels|claims"}},
                         TAnswer::Page(own("wikidata-inception-people.json"), "application/json"));
        m_server->answer("/w/api.php", {{"action", "wbgetentities"}, {"props", "labels"}},
                         TAnswer::Page(own("wikidata-inception-names.json"), "application/json"));
        // Order puts service first, but the service has no settings in this file; the TMDb and
        // Wikidata bases all point into the fixture server.
        QVERIFY(WriteTestFile(home.filePath("vovo.cfg"),
                              ("[FilmSources]\r\nOrder=service,tmdb,wikidata\r\n"
                               "[TMDb]\r\nAPIKey=k123\r\nAPIBase=" +
                               m_server->url("/3") + "\r\nImageBase=" + m_server->url("/img") +
                               "\r\n[Wikidata]\r\nAPIBase=" + m_server->baseUrl() +
                               "\r\nCommonsBase=" + m_server->url("/commons") + "\r\n")
                                  .toUtf8()));
        const TCliResult result = RunCli({"--home", home.path(), "--catalogue", m_cat->path(),
                                          "download", "--imdb", "1375666", "--json"});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        const QJsonObject json = QJsonDocument::fromJson(result.out.toUtf8()).object();
        const QJsonObject film = json.value("Film_info").toObject();
        QCOMPARE(film.value("Title").toString(), "盗梦空间");
        QCOMPARE(film.value("Title_en").toString(), "Inception");
        QCOMPARE(film.value("FilmYear").toString(), "2010");
        // contains() rather than equality, since these fields may hold more than one name.
        QVERIFY(film.value("DIS_DIRECTOR").toString().contains("Christopher Nolan"));
        QVERIFY(film.value("DIS_PERSONATOR").toString().contains("Leonardo DiCaprio"));
        QVERIFY(!film.value("Genre").toString().isEmpty());
        QVERIFY(!film.value("Country").toString().isEmpty());
        // The cover address must come from the TMDb ImageBase set in this config.
        QVERIFY(json.value("coverAddress").toString().startsWith(m_server->url("/img")));
        // The service is not set up: one line says so, and the download goes on.
        QCOMPARE(result.err.count("影匣资料库：尚未设置"), 1);
    }

    // The title search is answered by search.xml. With several matches the command exits with 4,
    // downloads nothing, lists both IMDb numbers on stdout and names --imdb on stderr.
    void severalCandidatesAreListed() {
        const TCliResult result = cli({"--title", "The.Matrix"});
        QCOMPARE(result.exitCode, 4);
        QVERIFY(result.out.contains("0133093"));
        QVERIFY(result.out.contains("0234215"));
        QVERIFY(result.err.contains("--imdb"));
    }

    // Each row is an argument list the verb must reject: a malformed number, both an IMDb and a
    // Douban number, --save together with --json, or no lookup at all.
    void refusals_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("dotted IMDb number") << QStringList{"--imdb", "0133.93"};
        QTest::newRow("letters in a Douban number") << QStringList{"--douban", "12a4"};
        QTest::newRow("two numbers") << QStringList{"--imdb", "0133093", "--douban", "1291843"};
        QTest::newRow("save and json") << QStringList{"--imdb", "0133093", "--save", "--json"};
        QTest::newRow("nothing") << QStringList{};
    }

    // Only exit code 1 and a non-empty stderr are checked, not the message text.
    void refusals() {
        QFETCH(QStringList, args);
        const TCliResult result = cli(args);
        QCOMPARE(result.exitCode, 1);
        QVERIFY(!result.err.isEmpty());
    }
};

QTEST_MAIN(TestDownloadCli)
#include "tst_download.moc"
