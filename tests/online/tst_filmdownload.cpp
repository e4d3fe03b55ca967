/*
 * Runs the film download end to end against a local fixture server. In init, the service host and
 * the Douban and IMDb site settings are pointed at that server. Each test registers canned answers
 * by path, runs the download through RunFilmDownload, a single source, the flow object or the
 * modal window, and then checks the resulting film, the progress log, the requests the server
 * recorded and any prompts shown. A seeded catalogue is built once into a template file and copied
 * afresh before every test, so no test sees another's writes. Some tests exercise the order, merge
 * and apply helpers directly, with no server at all.
 */
#include "FixtureServer.h"
#include "SeededCatalogue.h"
#include "TestFiles.h"

#include "app/AppGlobals.h"
#include "app/UserPrompt.h"
#include "db/Lookups.h"
#include "model/MovieSave.h"
#include "model/Movies.h"
#include "online/CatalogueEnglishNames.h"
#include "online/FilmDownloadFlow.h"
#include "online/FilmFieldCopy.h"
#include "online/FilmSourceOrder.h"
#include "online/ImdbParser.h"
#include "online/SavedPage.h"
#include "online/ServiceFilmSource.h"
#include "online/ui/Msg_DownLoadFilmInfoFrm.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

using TAnswer = TFixtureServer::TAnswer;
// Lets the QSignalSpy in tenPictures hand back its lookedUp argument as a TSourceFilm through
// value<TSourceFilm>().
Q_DECLARE_METATYPE(TSourceFilm)

namespace {

// The directory is fixed at build time, so callers pass only the path under it, such as
// "service/film.xml".
QByteArray ReadData(const QString& relative) {
    return ReadTestFile(QStringLiteral(YINGXIA_TEST_DATA_DIR "/") + relative);
}

// Yields an empty QString when the file cannot be opened; serveWebBranch checks for that before
// serving the page.
QString SavedPage(const QString& relative) {
    QFile file(QStringLiteral(YINGXIA_FIXTURE_PAGES_DIR "/") + relative);
    return file.open(QIODevice::ReadOnly) ? DecodeSavedPage(file.readAll()) : QString();
}

// A film document with the given status and, for status 1, the web number.
QByteArray StatusDocument(int status, const QString& source = {}, const QString& number = {}) {
    // The one arg(source, number) call fills %2 and %3 together. StatusDocument(1, "2", "1292052")
    // therefore names source 2 and web number 1292052. StatusInfo is the reason text that
    // serviceStatuses expects after "原因：".
    return QStringLiteral("<Film><StatusID>%1</StatusID><StatusInfo>不提供</StatusInfo>"
                          "<InternetSourceID>%2</InternetSourceID>"
                          "<InternetFilmID>%3</InternetFilmID></Film>")
        .arg(status)
        .arg(source, number)
        .toUtf8();
}

// The person table and the films, as text: what "untouched" is compared by.
QString CatalogueState(TSeededCatalogue& catalogue) {
    // Each person becomes "ID|NAME|KVXID|0 or 1 for a photo", with NULLs turned into empty text so
    // they compare equal. Rows are ordered by ID and joined with ';', then '#' and the film count
    // are appended. Any change to a person or an added film changes the string.
    return catalogue
               .column("select ID || '|' || coalesce(NAME, '') || '|' || coalesce(KVXID, '') "
                       "|| '|' || iif(PHOTO is null, 0, 1) from DICT_PERSON order by ID")
               .join(u';') +
           u'#' + catalogue.scalar("select count(*) from FILM");
}

} // namespace

// Each test gets a fresh program folder, fixture server, catalogue copy, prompt recorder and log
// from init; only the template survives across tests.
class TestFilmDownload : public QObject {
    Q_OBJECT

private slots:
    // initTestCase runs once; init and cleanup wrap every test; each _data slot supplies the rows
    // for the test of the same name.
    void initTestCase();
    void init();
    void cleanup();

    void serviceFilm();
    void serviceStatuses_data();
    void serviceStatuses();
    void serviceRetries_data();
    void serviceRetries();
    void tenPictures();
    void webBranch();
    void webBranchFailures_data();
    void webBranchFailures();
    void webStageRetries();
    void skippedSources_data();
    void skippedSources();
    void sourceOrderSetting_data();
    void sourceOrderSetting();
    void englishTitleFirst();
    void cancelInEveryStage_data();
    void cancelInEveryStage();
    void mergeByFieldPriority();
    void refreshKeepsWhatSourcesDidNotKnow();
    void personsStoredWithTheFilm();
    void windowShowsTheLogAndCancels();

private:
    void writeSettings(const QString& section, const QString& key, const QString& value);
    QByteArray serviceFilmDocument() const;
    void serveWebBranch();
    int download(const TFilmLookup& lookup, TDownloadedFilm& film);

    // Holds the template database for the whole run; it is optional so it can be created inside
    // initTestCase rather than at construction.
    std::optional<QTemporaryDir> m_templateFolder;
    QString m_template;
    // Re-created in every init and handed to SetAppPath before any setting is written.
    std::optional<QTemporaryDir> m_programFolder;
    // Optional so cleanup can drop it and init can start a new one, which also starts a new
    // request record for requests() and requestCount().
    std::optional<TFixtureServer> m_server;
    std::unique_ptr<TSeededCatalogue> m_catalogue;
    // Records what the flow would show the user instead of showing it; tests assert on its shown
    // list.
    TRecordingPrompt m_prompt;
    // Receives every progress line the download callback passes, in order; tests compare slices of
    // it.
    QStringList m_log;
};

// The seeded catalogue is closed before QFile::copy, so the copy is taken of a closed database
// file; init copies this template for every test.
void TestFilmDownload::initTestCase() {
    m_templateFolder.emplace();
    TSeededCatalogue seeded;
    seeded.close();
    m_template = m_templateFolder->filePath("template.fdb");
    QVERIFY(QFile::copy(seeded.path(), m_template));
}

// Order matters here. The program folder and app path come before writeSettings, which writes to
// CfgFilePath(). The server comes before the settings, because the URLs are built from its
// address. speed.asp is answered in every test, and cancelInEveryStage leaves it out of its stage
// counts.
void TestFilmDownload::init() {
    m_programFolder.emplace();
    SetAppPath(m_programFolder->path());
    m_server.emplace();
    m_catalogue = TSeededCatalogue::copyOf(m_template);
    m_prompt = {};
    m_log.clear();
    writeSettings("Service", "APIHost", m_server->url("/kvx"));
    writeSettings("WebSites", "Douban", m_server->url("/douban"));
    writeSettings("WebSites", "IMDb", m_server->url("/imdb"));
    m_server->answer("/kvx/speed.asp", TAnswer::Page("ok"));
    // The chain the program has always had; other sources have tests of their own.
    writeSettings("FilmSources", "Order", "service,douban,imdb");
}

// The catalogue is released before the server, so the next init starts with neither.
void TestFilmDownload::cleanup() {
    m_catalogue.reset();
    m_server.reset();
}

// A failed QVERIFY here fails the test but returns only from this helper, so the calling test
// carries on.
void TestFilmDownload::writeSettings(const QString& section, const QString& key,
                                     const QString& value) {
    QVERIFY(TIniFile(CfgFilePath()).WriteString(section, key, value));
}

QByteArray TestFilmDownload::serviceFilmDocument() const {
    QByteArray document = ReadData("service/film.xml");
    return document.replace("img.service.example",
                            m_server->baseUrl().mid(int(qstrlen("http://"))).toUtf8());
}

// Runs the whole flow synchronously on the test's database and prompt recorder, appending each log
// line to m_log. Tests expect 1 when a film was delivered and 2 on failure or cancel.
int TestFilmDownload::download(const TFilmLookup& lookup, TDownloadedFilm& film) {
    return RunFilmDownload(m_catalogue->db(), m_prompt, lookup, film,
                           [this](const QString& line) { m_log << line; });
}

// A service-only download: the cover and two of the three actor photos are served, and
// CatalogueState taken before and after shows that downloading stores nothing.
void TestFilmDownload::serviceFilm() {
    m_server->answer("/kvx/movie.asp", TAnswer::Page(serviceFilmDocument(), "text/xml"));
    const QByteArray cover = TestJpeg(300, 400);
    m_server->answer("/cover/0133093.jpg", TAnswer::Page(cover, "image/jpeg"));
    for (const char* photo : {"/person/0905154.jpg", "/person/0000206.jpg", "/person/0000401.jpg"})
        m_server->answer(photo, TAnswer::Page(TestJpeg(40, 60, Qt::green), "image/jpeg"));
    const QString before = CatalogueState(*m_catalogue);

    TDownloadedFilm film;
    // The lookup holds the title, the IMDb number and the Douban number; here only the IMDb number
    // is given, and the check on "imdbid" below confirms it is sent.
    QCOMPARE(download({"黑客", "0133093", ""}, film), 1);
    QCOMPARE(film.info.Title, "黑客帝国");
    QCOMPARE(film.info.KVXID, "K012345");
    QCOMPARE(film.info.Title_en, "The Matrix");
    QCOMPARE(film.cover, cover);
    QVERIFY(film.fields.contains(TFilmField::Cover));
    QVERIFY(!film.fields.contains(TFilmField::Cover) || !film.cover.isEmpty());
    QCOMPARE(film.directors.size(), 2);
    QCOMPARE(film.actors.size(), 3);
    QVERIFY(!film.actors[0].Photo.isEmpty());
    QVERIFY(film.actors[2].Photo.isEmpty()); // no address, nothing fetched
    QVERIFY(film.actors[0].Downloaded);
    // Directors are joined with '/'; the first has a Chinese and an English name separated by a
    // space, the second only an English one.
    QCOMPARE(film.info.DIS_DIRECTOR, "莉莉·沃卓斯基 Lilly Wachowski/Lana Wachowski");
    QCOMPARE(m_log.first(), "开始下载影片信息");
    QVERIFY(m_log.contains("开始下载图片"));
    QVERIFY(m_log.contains("完成下载图片：0133093.jpg"));
    // The movie.asp request asked by the IMDb number.
    const auto requests = m_server->requests();
    // The first recorded request for movie.asp; its query shows which number the service was asked
    // by.
    const auto asked = std::find_if(requests.cbegin(), requests.cend(),
                                    [](const auto& r) { return r.path == "/kvx/movie.asp"; });
    QVERIFY(asked != requests.cend());
    QCOMPARE(asked->query.queryItemValue("imdbid"), "0133093");
    // Downloading wrote nothing.
    QCOMPARE(CatalogueState(*m_catalogue), before);
    QVERIFY(m_prompt.shown.isEmpty());
}

// An empty message marks the row that must succeed. Statuses 2 and 3 both end with one error
// prompt carrying StatusInfo as the reason. Status 1 with source 7 keeps the document's film.
void TestFilmDownload::serviceStatuses_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("message");
    QTest::newRow("2 with its reason") << StatusDocument(2) << "无法获取影片资料！\r\n原因：不提供";
    QTest::newRow("3 is not waited on")
        << StatusDocument(3) << "无法获取影片资料！\r\n原因：不提供";
    QTest::newRow("1 naming no web source: the document's film")
        << StatusDocument(1, "7", "1") << "";
}

void TestFilmDownload::serviceStatuses() {
    QFETCH(QByteArray, document);
    QFETCH(QString, message);
    m_server->answer("/kvx/movie.asp", TAnswer::Page(document, "text/xml"));
    TDownloadedFilm film;
    const int result = download({"某片", "0133093", ""}, film);
    // Success branch: the document has no title, so the expected title is the caller's, and the
    // IMDb number comes from the lookup.
    if (message.isEmpty()) {
        QCOMPARE(result, 1);
        QCOMPARE(film.info.Title, "某片"); // the caller's title stands in
        QCOMPARE(film.info.IMDBID, "0133093");
        return;
    }
    // Failure branch: result 2 and exactly one prompt, with the error title and icon.
    QCOMPARE(result, 2);
    QCOMPARE(m_prompt.shown.size(), 1);
    QCOMPARE(m_prompt.shown[0].title, "错误");
    QCOMPARE(m_prompt.shown[0].icon, TUserPrompt::Icon::Error);
    QCOMPARE(m_prompt.shown[0].text, message);
}

// allowed is written as DownloadCount; empty picks an empty answer instead of HTTP 500, and each
// choice leads to a different final message.
void TestFilmDownload::serviceRetries_data() {
    QTest::addColumn<int>("allowed");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("1: no retry") << 1 << false << QStringList{"开始下载影片信息"};
    QTest::newRow("3: two retries, empty answers")
        << 3 << true
        << QStringList{"开始下载影片信息", "开始下载影片信息 (第2次)...",
                       "开始下载影片信息 (第3次)..."};
}

// With only the service in the order, nothing else can deliver a film. requestCount equals
// allowed, so no request other than the retries is made. The first attempt logs a plain line, and
// later ones are numbered from 2, e.g. allowed 3 gives three lines.
void TestFilmDownload::serviceRetries() {
    QFETCH(int, allowed);
    QFETCH(bool, empty);
    QFETCH(QStringList, log);
    writeSettings("DownloadFilmInfo", "DownloadCount", QString::number(allowed));
    writeSettings("FilmSources", "Order", "service"); // nothing to fall back on
    m_server->answer("/kvx/movie.asp", empty ? TAnswer::Empty() : TAnswer::Error(500));
    TDownloadedFilm film;
    QCOMPARE(download({"某片", "0133093", ""}, film), 2);
    QCOMPARE(m_log, log);
    QCOMPARE(m_server->requestCount(), allowed);
    QCOMPARE(m_prompt.shown.size(), 1);
    QCOMPARE(m_prompt.shown[0].text,
             empty ? "下载影片信息出错，错误信息：XML为空" : "下载影片信息出错！");
}

// Uses TServiceFilmSource alone, without the flow, to observe its picture scheduling through
// picturesStarted.
void TestFilmDownload::tenPictures() {
    // A cover and nine actors with photos: ten pictures, each answered slowly.
    QString actors;
    // Actors P91 to P99 with IMDb numbers 990001 to 990009; the photo address is the server's host
    // without its scheme.
    for (int i = 1; i <= 9; ++i)
        actors += QStringLiteral("<Actor><KVXID>P9%1</KVXID><IMDbID>99000%1</IMDbID>"
                                 "<PhotoFile>%2/p/%1.jpg</PhotoFile><name_en>A%1</name_en>"
                                 "</Actor>")
                      .arg(i)
                      .arg(m_server->baseUrl().mid(7));
    const QByteArray document =
        QStringLiteral("<Film><StatusID>0</StatusID><Title><![CDATA[十张]]></Title>"
                       "<CoverURL>%1/p/cover.jpg</CoverURL><Actors>%2</Actors></Film>")
            .arg(m_server->baseUrl().mid(7), actors)
            .toUtf8();
    m_server->answer("/kvx/movie.asp", TAnswer::Page(document, "text/xml"));
    // Index 0 is the cover and 1 to 9 are the actor photos. Each answer is delayed 1200 ms so that
    // downloads overlap.
    for (int i = 0; i <= 9; ++i)
        m_server->answer(i == 0 ? QStringLiteral("/p/cover.jpg")
                                : QStringLiteral("/p/%1.jpg").arg(i),
                         TAnswer::Page(TestJpeg(20 + i, 30), "image/jpeg").slow(1200));

    TServiceFilmSource source(m_catalogue->db());
    QSignalSpy started(&source, &TServiceFilmSource::picturesStarted);
    QSignalSpy done(&source, &TFilmSource::lookedUp);
    source.lookUp({"十张", "1234567", ""});
    // The source reports lookedUp once; twenty seconds leaves room for the slowed pictures to
    // finish.
    QVERIFY(done.wait(20000));
    int total = 0;
    // Argument 0 of each picturesStarted is how many began in that tick, and argument 1 is how
    // many are running. With at most 3 per tick, ten pictures need at least ceil(10/3) = 4 ticks.
    for (const auto& tick : started) {
        QVERIFY2(tick[0].toInt() <= 3, "more than 3 started in one tick");
        QVERIFY2(tick[1].toInt() <= 5, "more than 5 running");
        total += tick[0].toInt();
    }
    QCOMPARE(total, 10);
    QVERIFY(started.size() >= 4);
    // The film comes from the first argument of the first lookedUp emission.
    const auto film = done.first().first().value<TSourceFilm>();
    QVERIFY(!film.cover.isEmpty());
    for (const TPerson& actor : film.actors)
        QVERIFY(!actor.Photo.isEmpty()); // finished only after the last picture
}

// The service answers status 1, source 2 and Douban number 1292052, so the flow turns to the web
// sources. Douban image addresses are rewritten to the fixture's /doubanimg. The poster page path
// is found by parsing the same saved IMDb page the flow will receive, so both agree. Every other
// path gets a blue JPEG, which covers all images.
void TestFilmDownload::serveWebBranch() {
    const QString base = m_server->baseUrl();
    m_server->answer("/kvx/movie.asp", TAnswer::Page(StatusDocument(1, "2", "1292052")));
    QString subject = QString::fromUtf8(ReadData("pages/douban-subject-2012.html"));
    subject.replace("http://img3.douban.com", base + "/doubanimg");
    m_server->answer("/douban/subject/1292052/", TAnswer::Page(subject.toUtf8()));
    QString photos = QString::fromUtf8(ReadData("pages/douban-photos-2012.html"));
    photos.replace("http://img3.douban.com", base + "/doubanimg");
    m_server->answer("/douban/subject/1292052/photos", TAnswer::Page(photos.toUtf8()));
    const QString title = SavedPage("imdb-combined/imdb__tt0111161");
    QVERIFY(!title.isEmpty());
    m_server->answer("/imdb/title/tt0111161/combined", TAnswer::Page(title.toUtf8()));
    const QString posterLink = ParseIMDbTitlePage(title, TCatalogueEnglishNames(m_catalogue->db()))
                                   .info.CoverPhotoPageLink;
    QVERIFY(!posterLink.isEmpty());
    QString poster = QString::fromUtf8(ReadData("pages/imdb-poster-page.html"));
    poster.replace("http://ia.media-imdb.com", base + "/imdbimg");
    m_server->answer("/imdb" + QUrl(posterLink).path(), TAnswer::Page(poster.toUtf8()));
    m_server->answerOthers(TAnswer::Page(TestJpeg(400, 600, Qt::blue), "image/jpeg"));
}

// The full web path: Douban supplies the Chinese data, IMDb the English data and the cover.
void TestFilmDownload::webBranch() {
    serveWebBranch();
    TDownloadedFilm film;
    QCOMPARE(download({"肖申克", "", "1292052"}, film), 1);
    QCOMPARE(film.info.DouBanID, "1292052");
    QCOMPARE(film.info.IMDBID, "0111161");
    QCOMPARE(film.info.Title, "肖申克的救赎");
    QVERIFY(film.info.Title_cn.startsWith("肖申克的救赎"));
    QCOMPARE(film.info.Title_en, "The Shawshank Redemption");
    QCOMPARE(film.info.FilmYear, "1994");
    QVERIFY(!film.info.plot.isEmpty());
    QVERIFY(!film.directors.isEmpty());
    QCOMPARE(film.directors[0].Name_en, "Frank Darabont");
    QVERIFY(!film.cover.isEmpty());
    // The service gave only a status, so KVXID is not among the delivered fields, and Douban's
    // rating is not among them either.
    QVERIFY(!film.fields.contains(TFilmField::DoubanRating));
    QVERIFY(!film.fields.contains(TFilmField::KVXID));
    // The IMDb cover came first; Douban's photo list was never asked.
    QVERIFY(std::none_of(m_server->requests().cbegin(), m_server->requests().cend(),
                         [](const auto& r) { return r.path.endsWith("/photos"); }));
    // Entry 0 is the opening line; entries 1 and 2 are the start and end of the Chinese stage.
    QCOMPARE(m_log.mid(1, 2), (QStringList{"开始下载影片中文信息...", "完成下载影片中文信息..."}));
    QVERIFY(m_log.contains("开始下载影片英文信息..."));
}

// byDouban names Douban (source 2) and byImdb names IMDb (source 1, number 0111161). Each row
// gives the path that answers HTTP 500 and the expected title, English title, cover presence, and
// whether the photo list was asked. No row expects the photo list to be asked.
void TestFilmDownload::webBranchFailures_data() {
    QTest::addColumn<QByteArray>("service");
    QTest::addColumn<QString>("failingPath");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("imdbTitle");
    QTest::addColumn<bool>("cover");
    QTest::addColumn<bool>("photoList");
    const QByteArray byDouban = StatusDocument(1, "2", "1292052");
    const QByteArray byImdb = StatusDocument(1, "1", "0111161");
    QTest::newRow("Douban subject fails: caller's title, no IMDb, no cover")
        << byDouban << "/douban/subject/1292052/"
        << "肖申克"
        << "" << false << false;
    QTest::newRow("Douban fails: the service's IMDb number still read")
        << byImdb << "/douban/subject/1292052/"
        << "The Shawshank Redemption"
        << "The Shawshank Redemption" << true << false;
    QTest::newRow("IMDb title fails: cover from Douban's page")
        << byDouban << "/imdb/title/tt0111161/combined"
        << "肖申克的救赎"
        << "" << true << false;
}

// The row's service document is set after serveWebBranch, whose own movie.asp answer it is meant
// to replace; the failing path is overridden the same way.
void TestFilmDownload::webBranchFailures() {
    QFETCH(QByteArray, service);
    QFETCH(QString, failingPath);
    serveWebBranch();
    m_server->answer("/kvx/movie.asp", TAnswer::Page(service));
    if (failingPath.startsWith("robot:"))
        m_server->answer(failingPath.mid(6),
                         TAnswer::Page("<html><title>Robot Check</title>captcha</html>"));
    else
        m_server->answer(failingPath, TAnswer::Error(500));
    TDownloadedFilm film;
    QCOMPARE(download({"肖申克", "", "1292052"}, film), 1);
    QTEST(film.info.Title, "title");
    QTEST(film.info.Title_en, "imdbTitle");
    QTEST(!film.cover.isEmpty(), "cover");
    QVERIFY(m_prompt.shown.isEmpty()); // web failures never stop the flow with a message
    const bool askedPhotos = std::any_of(m_server->requests().cbegin(), m_server->requests().cend(),
                                         [](const auto& r) { return r.path.endsWith("/photos"); });
    // No row expects a request to the Douban photo list.
    QTEST(askedPhotos, "photoList");
}

// Each web stage asks again under its own counter, announced in its own
// bracket style; the flow still ends with what the other stages gave.
void TestFilmDownload::webStageRetries() {
    // The lookup has only an IMDb number and no Douban number, and the service names IMDb. The
    // Douban stage therefore searches, and every search answer is empty.
    serveWebBranch();
    writeSettings("DownloadFilmInfo", "DownloadCount", "3");
    m_server->answer("/douban/subject/1292052/", TAnswer::Error(503));
    m_server->answer("/douban/subject_search", TAnswer::Empty());
    m_server->answer("/kvx/movie.asp", TAnswer::Page(StatusDocument(1, "1", "0111161")));
    TDownloadedFilm film;
    QCOMPARE(download({"肖申克", "0111161", ""}, film), 1);
    const QStringList expected{"开始搜索影片中文信息...", "开始搜索影片中文信息 (第2次)...",
                               "开始搜索影片中文信息 (第3次)...", "搜索影片中文信息出错...",
                               "出错信息："};
    // After the opening line come three numbered search attempts, then the error line and the line
    // for the error text.
    QCOMPARE(m_log.mid(1, 5), expected);
    QCOMPARE(film.info.Title_en, "The Shawshank Redemption"); // IMDb read all the same
    // The search is asked exactly DownloadCount times: 3.
    QCOMPARE(std::count_if(m_server->requests().cbegin(), m_server->requests().cend(),
                           [](const auto& r) { return r.path == "/douban/subject_search"; }),
             3);
}

// A source that cannot be asked is passed over with one line; the others
// still give the film.
void TestFilmDownload::skippedSources_data() {
    // Port 1 on the loopback address is used for the unreachable case.
    QTest::addColumn<QString>("apiHost"); // empty: none set
    QTest::addColumn<QString>("skipLine");
    QTest::newRow("service without a host") << ""
                                            << "影匣资料库：尚未设置";
    QTest::newRow("service unreachable") << "http://127.0.0.1:1/kvx"
                                         << "影匣资料库：无法连接";
}

// DownloadCount 1 means the unreachable host is tried once. The Douban number in the lookup lets
// the web sources still supply the film and cover.
void TestFilmDownload::skippedSources() {
    QFETCH(QString, apiHost);
    QFETCH(QString, skipLine);
    serveWebBranch();
    writeSettings("Service", "APIHost", apiHost);
    writeSettings("DownloadFilmInfo", "DownloadCount", "1");
    TDownloadedFilm film;
    QCOMPARE(download({"肖申克", "", "1292052"}, film), 1);
    QCOMPARE(m_log.count(skipLine), 1);
    QCOMPARE(film.info.Title_en, "The Shawshank Redemption");
    QVERIFY(!film.cover.isEmpty());
    QVERIFY(m_prompt.shown.isEmpty());
}

void TestFilmDownload::sourceOrderSetting_data() {
    // The rows cover spacing and case (" IMDB , douban" gives imdb, douban), unknown ids, repeats
    // (the first occurrence is kept), and a value with nothing usable, which falls back to the
    // default.
    QTest::addColumn<QString>("value"); // null: no key
    QTest::addColumn<QStringList>("order");
    QTest::newRow("missing") << QString() << DefaultFilmSourceOrder();
    QTest::newRow("own order, case and blanks")
        << " IMDB , douban" << QStringList{"imdb", "douban"};
    QTest::newRow("unknown and repeated ids dropped")
        << "douban,nosuch,douban,service" << QStringList{"douban", "service"};
    QTest::newRow("nothing usable: the default") << "nosuch" << DefaultFilmSourceOrder();
}

void TestFilmDownload::sourceOrderSetting() {
    QFETCH(QString, value);
    // init wrote an Order of its own, so the key is removed first; this makes the "missing" row
    // really have no key.
    TIniFile(CfgFilePath()).DeleteKey("FilmSources", "Order");
    if (!value.isNull())
        writeSettings("FilmSources", "Order", value);
    QTEST(ReadFilmSourceOrder(CfgFilePath()), "order");
    QCOMPARE(DefaultFilmSourceOrder().first(), "service");
}

// With DefaultFilmTitle set to 1, the display title is the English one from IMDb rather than
// Douban's Chinese one.
void TestFilmDownload::englishTitleFirst() {
    serveWebBranch();
    writeSettings("DownloadFilmInfo", "DefaultFilmTitle", "1");
    TDownloadedFilm film;
    QCOMPARE(download({"肖申克", "", "1292052"}, film), 1);
    QCOMPARE(film.info.Title, "The Shawshank Redemption");
}

// Each row is a path the flow requests in one stage; cancelling happens once that request is
// recorded and its answer is still pending.
void TestFilmDownload::cancelInEveryStage_data() {
    QTest::addColumn<QString>("stagePath");
    QTest::newRow("service document") << "/kvx/movie.asp";
    QTest::newRow("Douban subject") << "/douban/subject/1292052/";
    QTest::newRow("IMDb title page") << "/imdb/title/tt0111161/combined";
    QTest::newRow("IMDb cover")
        << "/imdbimg/images/M/"
           "MV5BODU4MjU4NjIwNl5BMl5BanBnXkFtZTgwMDU2MjEyMDE@._V1._SX640_SY948_.jpg";
    QTest::newRow("service picture") << "/cover/0133093.jpg";
}

// The /cover row serves the real service document so the flow reaches the service picture. The
// /kvx row slows the document itself. Other rows slow a page or, for paths containing "img", an
// image. Every slow answer takes 3000 ms.
void TestFilmDownload::cancelInEveryStage() {
    QFETCH(QString, stagePath);
    serveWebBranch();
    if (stagePath.startsWith("/cover")) {
        m_server->answer("/kvx/movie.asp", TAnswer::Page(serviceFilmDocument(), "text/xml"));
        m_server->answer(stagePath, TAnswer::Page(TestJpeg(30, 30), "image/jpeg").slow(3000));
    } else if (stagePath.startsWith("/kvx")) {
        m_server->answer(stagePath, TAnswer::Page(serviceFilmDocument(), "text/xml").slow(3000));
    } else {
        const auto answer =
            stagePath.contains("img")
                ? TAnswer::Page(TestJpeg(300, 300), "image/jpeg")
                : TAnswer::Page(SavedPage("imdb-combined/imdb__tt0111161").toUtf8());
        m_server->answer(stagePath, answer.slow(3000));
    }
    const QString before = CatalogueState(*m_catalogue);
    TMovies movie;
    movie.Film_info().Title = "原来的";
    const TMovies untouched = movie;

    TFilmDownloadFlow flow(m_catalogue->db(), m_prompt);
    QSignalSpy finished(&flow, &TFilmDownloadFlow::finished);
    flow.start({"肖申克", "", "1292052"});
    // Waits up to ten seconds for the stage's request, so cancel lands while that answer is still
    // on its way.
    QVERIFY(QTest::qWaitFor(
        [&] {
            const auto requests = m_server->requests();
            return std::any_of(requests.cbegin(), requests.cend(),
                               [&](const auto& r) { return r.path == stagePath; });
        },
        10000));
    flow.cancel();
    // Cancel gives result 2 and exactly one finished signal at once, before the slow answer
    // returns.
    QCOMPARE(flow.result(), 2);
    QCOMPARE(finished.size(), 1);
    // What was on its way when the flow was cancelled lands first; the speed
    // report after the service's document is no stage of the download.
    const auto stageRequests = [&] {
        const auto requests = m_server->requests();
        return std::count_if(requests.cbegin(), requests.cend(),
                             [](const auto& r) { return r.path != "/kvx/speed.asp"; });
    };
    // 300 ms lets requests already sent be recorded. The 3500 ms wait then outlasts the 3000 ms
    // answer, and the counts must not move.
    QTest::qWait(300);
    const qsizetype asked = stageRequests();
    QTest::qWait(3500); // the slow answer arrives and is dropped
    QCOMPARE(finished.size(), 1);
    QCOMPARE(stageRequests(), asked); // no stage went on
    QVERIFY(m_prompt.shown.isEmpty());
    QVERIFY(movie.Film_info() == untouched.Film_info());
    QCOMPARE(CatalogueState(*m_catalogue), before);
}

// Two sources that disagree: the field's first source wins; a field the
// first does not know comes from the next that does.
void TestFilmDownload::mergeByFieldPriority() {
    // For each pair, a scratch TFilmInfo holds the value in all five text fields, and
    // CopyFilmField copies only the named one into the film. The film thus carries exactly the
    // listed fields, with outcome Delivered.
    const auto delivered = [](std::initializer_list<std::pair<TFilmField, QString>> values) {
        TSourceFilm film;
        film.outcome = TSourceOutcome::Delivered;
        for (const auto& [field, value] : values) {
            TFilmInfo one;
            one.Title = one.Title_cn = one.Title_en = one.FilmYear = one.Runtime = value;
            CopyFilmField(field, one, film.info);
            film.fields << field;
        }
        return film;
    };
    // QHash keeps no insertion order, so the winners below come from the merge's own source
    // priority, not from the order of these inserts.
    QHash<QString, TSourceFilm> films;
    films.insert("imdb",
                 delivered({{TFilmField::FilmYear, "2010"}, {TFilmField::Title_en, "Inception"}}));
    films.insert("tmdb", delivered({{TFilmField::FilmYear, "2011"},
                                    {TFilmField::Runtime, "148 min"},
                                    {TFilmField::Title_cn, "盗梦空间"},
                                    {TFilmField::Title_en, "Inception (TMDb)"}}));
    films.insert("wikidata", delivered({{TFilmField::Runtime, "150 min"},
                                        {TFilmField::Title_cn, "全面启动"},
                                        {TFilmField::Title, "全面启动"}}));
    films.insert("douban", TSourceFilm{}); // unreachable: delivers nothing
    const TDownloadedFilm merged = MergeSourceFilms(films);
    QCOMPARE(merged.info.FilmYear, "2010");      // IMDb before TMDb
    QCOMPARE(merged.info.Title_en, "Inception"); // IMDb before TMDb
    QCOMPARE(merged.info.Runtime, "148 min");    // IMDb has none: TMDb before Wikidata
    QCOMPARE(merged.info.Title_cn, "盗梦空间");  // Douban has none: TMDb before Wikidata
    QCOMPARE(merged.info.Title, "全面启动");     // only Wikidata has a display title
    // No source listed Plot or Cover, so neither appears among the merged fields.
    QVERIFY(!merged.fields.contains(TFilmField::Plot));
    QVERIFY(!merged.fields.contains(TFilmField::Cover));
}

// Only fields and fallbackFields guide the apply step. company is neither, so its empty value
// leaves the stored "Castle Rock" alone, and with no cover field the stored cover is kept.
void TestFilmDownload::refreshKeepsWhatSourcesDidNotKnow() {
    TMovies stored;
    stored.Film_info().Title = "肖申克的救赎";
    stored.Film_info().Title_cn = "刺激1995";
    stored.Film_info().DoubanRating = "9.7";
    stored.Film_info().company = "Castle Rock";
    stored.Film_info().IMDBRating = "9.3";
    stored.SetFilm_CoverPhoto(TestJpeg(50, 50));
    stored.SetFilm_HavCover(true);
    const QByteArray storedCover = stored.Film_CoverPhoto();

    TDownloadedFilm film;
    film.info.Title_en = "The Shawshank Redemption";
    film.info.IMDBRating = "9.2";
    film.info.IMDBVotes = "2900000";
    film.info.company = ""; // not known: the page had none
    film.info.Title_cn = "肖申克";
    film.fields = {TFilmField::Title_en, TFilmField::IMDBRating};
    film.fallbackFields = {TFilmField::Title_cn};
    // Title_en and IMDBRating are in fields and overwrite; Title_cn is only a fallback.
    ApplyDownloadedFilm(stored, film);

    const TFilmInfo& info = stored.Film_info();
    QCOMPARE(info.Title_en, "The Shawshank Redemption");
    QCOMPARE(info.IMDBRating, "9.2");
    QCOMPARE(info.IMDBVotes, "2900000");
    QCOMPARE(info.Title_cn, "刺激1995"); // a fallback never replaces a stored value
    QCOMPARE(info.DoubanRating, "9.7");
    QCOMPARE(info.company, "Castle Rock");
    QCOMPARE(stored.Film_CoverPhoto(), storedCover);

    // The same film applied to an empty movie shows the other half of the fallback rule.
    TMovies fresh;
    ApplyDownloadedFilm(fresh, film);
    QCOMPARE(fresh.Film_info().Title_cn, "肖申克"); // but fills an empty one
}

// Person 900 has only a service number and a photo; person 901 has no number at all.
void TestFilmDownload::personsStoredWithTheFilm() {
    // Stored before: a person without IMDb number (known by service number,
    // with a photo) and one without any number at all.
    m_catalogue->insert("DICT_PERSON", TSeededCatalogue::Row({{"ID", 900},
                                                              {"KVXID", "P000201"},
                                                              {"NAME", "里维斯"},
                                                              {"ENGLISHNAME", "Keanu Reeves"},
                                                              {"PHOTO", TestJpeg(30, 30)}}));
    m_catalogue->insert(
        "DICT_PERSON",
        TSeededCatalogue::Row({{"ID", 901}, {"NAME", "无编号"}, {"ENGLISHNAME", "X"}}));
    m_server->answer("/kvx/movie.asp", TAnswer::Page(serviceFilmDocument(), "text/xml"));
    m_server->answerOthers(TAnswer::Page(TestJpeg(40, 60, Qt::green), "image/jpeg"));
    TDownloadedFilm film;
    QCOMPARE(download({"黑客", "0133093", ""}, film), 1);
    // Counted after the download and before saving, so the +4 below counts only what Save adds.
    const int personsBefore = m_catalogue->scalar("select count(*) from DICT_PERSON").toInt();

    // Keanu's IMDb number is unknown to the catalogue: the photo was not
    // fetched again since his service number already has one.
    QVERIFY(!std::any_of(m_server->requests().cbegin(), m_server->requests().cend(),
                         [](const auto& r) { return r.path == "/person/0000206.jpg"; }));
    film.actors[0].IMDBID.clear(); // matched by service number, never by an empty IMDb number
    TPerson unnumbered;            // as a source without person numbers brings them
    unnumbered.Downloaded = true;
    unnumbered.Name_cn = "无编号";
    unnumbered.Name_en = "X";
    film.actors << unnumbered;
    // The extra actor is also appended to the actor text, separated by '/' like the others.
    film.info.DIS_PERSONATOR += "/无编号 X";
    TMovies movie;
    ApplyDownloadedFilm(movie, film);
    // Saved as a new film; the returned ID selects its actor rows below.
    const int filmId = Save(m_catalogue->db(), movie, SaveNewFilm, 0, {});

    // The matched person 900 takes the downloaded full name, and 901, matched without numbers,
    // keeps its English name. Six people minus the two already stored gives +4.
    QCOMPARE(m_catalogue->scalar("select NAME from DICT_PERSON where ID = 900"), "基努·里维斯");
    QCOMPARE(m_catalogue->scalar("select ENGLISHNAME from DICT_PERSON where ID = 901"), "X");
    // 2 directors + 4 actors, of whom two were stored already.
    QCOMPARE(m_catalogue->scalar("select count(*) from DICT_PERSON").toInt(), personsBefore + 4);
    // Ordered by SUBID, the first actor row is the one matched by service number (900) and the
    // last is the appended unnumbered one (901).
    QCOMPARE(m_catalogue
                 ->column("select PERSONID from FILM_PERSONATOR where FILMID = :F "
                          "order by SUBID",
                          {{"F", filmId}})
                 .last(),
             "901");
    QCOMPARE(m_catalogue
                 ->column("select PERSONID from FILM_PERSONATOR where FILMID = :F "
                          "order by SUBID",
                          {{"F", filmId}})
                 .first(),
             "900");
    // Lana Wachowski came without a Chinese name: stored with an empty one, her
    // photo kept empty (none was offered).
    QCOMPARE(m_catalogue->scalar("select iif(PHOTO is null, 'none', 'photo') from DICT_PERSON "
                                 "where IMDBID = '0905152'"),
             "none");
    // Lilly Wachowski's photo address was served, so her row has a photo.
    QCOMPARE(m_catalogue->scalar("select iif(PHOTO is null, 'none', 'photo') from DICT_PERSON "
                                 "where IMDBID = '0905154'"),
             "photo");
}

// The IMDb title page is held back 5 s, so the window stays on the English stage long enough to be
// read and cancelled.
void TestFilmDownload::windowShowsTheLogAndCancels() {
    serveWebBranch();
    m_server->answer("/imdb/title/tt0111161/combined",
                     TAnswer::Page(SavedPage("imdb-combined/imdb__tt0111161").toUtf8()).slow(5000));
    TMovies movie;
    movie.Film_info().Title = "原来的";
    QString caption;
    QStringList shownLog;
    // The zero-delay timer runs inside the modal loop that DownloadFilmInfo starts. A failed
    // QVERIFY there leaves only this lambda, so the click never happens.
    QTimer::singleShot(0, this, [&] {
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                const auto* log = window ? window->findChild<QPlainTextEdit*>("Memo1") : nullptr;
                return log && log->toPlainText().contains("开始下载影片英文信息...");
            },
            10000));
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        caption = window->windowTitle();
        shownLog = window->findChild<QPlainTextEdit*>("Memo1")->toPlainText().split(u'\n');
        // Clicking btn_cancel ends the dialog; DownloadFilmInfo then returns 2 and leaves the
        // movie's title as it was.
        QTest::mouseClick(window->findChild<QPushButton*>("btn_cancel"), Qt::LeftButton);
    });
    const int result =
        DownloadFilmInfo(nullptr, m_catalogue->db(), m_prompt, movie, {"肖申克", "", "1292052"});
    QCOMPARE(result, 2);
    QCOMPARE(caption, "正在下载影片资料：肖申克");
    QCOMPARE(shownLog.first(), "开始下载影片信息");
    QCOMPARE(movie.Film_info().Title, "原来的");
    QVERIFY(m_prompt.shown.isEmpty());
}

// QTEST_MAIN provides main and the application object, which the modal window in
// windowShowsTheLogAndCancels needs.
QTEST_MAIN(TestFilmDownload)
#include "tst_filmdownload.moc"
