/*
 * Qt Test suite that drives the HTTP worker jobs against a local fixture server and checks what
 * each job reports. `init` gives every test function a fresh temporary program folder (set as the
 * app path), a fresh server and a fresh receiver object. Settings go into the ini file named by
 * `CfgFilePath()`. Jobs are created with the receiver as their owner, and `WaitForResult` spins
 * the event loop until the job's single `finished` result arrives. Later tests cover what happens
 * when the receiver goes first, when jobs are cancelled, and whether a failing fingerprint post
 * can affect a catalogue save.
 */
#include "FixtureServer.h"
#include "SeededCatalogue.h"

#include "app/AppGlobals.h"
#include "app/FileOps.h"
#include "app/Settings.h"
#include "model/CoverStore.h"
#include "model/MovieSave.h"
#include "model/Movies.h"
#include "online/DownloadedPicture.h"
#include "online/FetchResult.h"
#include "online/FingerprintOffer.h"
#include "online/HTTPGetJPEGThread.h"
#include "online/HttpGetHTMLFromKVXThread.h"
#include "online/HttpGetHTMLThread.h"
#include "online/HttpGetJPEGFromKVXThread.h"
#include "online/HttpIMDBTestThread.h"
#include "online/HttpPostKVXSpeed.h"
#include "online/HttpSetup.h"
#include "platform/CodePage.h"
#include "platform/IniFile.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using TAnswer = TFixtureServer::TAnswer;
// Registers `TAnswer` as a metatype so it can be a `QTest` data column read back with `QFETCH`.
Q_DECLARE_METATYPE(TAnswer)

namespace {

// Collects the one result of a job; lives apart from the job's receiver so
// that a receiver destroyed early cannot take the evidence with it.
class TResultCatcher : public QObject {
public:
    // Appends every result of every watched job, so a test can watch several jobs and then check
    // that none answered; the catcher is the connection context, so the connection ends with the
    // catcher.
    void watch(THttpJob* job) {
        connect(job, &THttpJob::finished, this,
                [this](const TFetchResult& r) { results.append(r); });
    }
    QList<TFetchResult> results;
};

// The catcher connects after the job is built, so this only works for jobs that emit `finished`
// from the event loop, not from their constructor. After 20 s it warns and returns a default
// `TFetchResult` from `value(0)`.
TFetchResult WaitForResult(THttpJob* job) {
    TResultCatcher catcher;
    catcher.watch(job);
    if (!QTest::qWaitFor([&] { return !catcher.results.isEmpty(); }, 20000))
        qWarning("no result within 20 s");
    return catcher.results.value(0);
}

// A solid-colour picture of exactly the given size, encoded with the application's own
// `BitmapToJpeg`, so width checks see the intended dimensions.
QByteArray Jpeg(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(200, 120, 40));
    return BitmapToJpeg(picture);
}

// PNG bytes, used as a body that is served as image/jpeg but is not a JPEG.
QByteArray Png(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// A request the server got for path, once it has arrived.
std::optional<TFixtureServer::TRequest> WaitForRequest(const TFixtureServer& server,
                                                       const QString& path) {
    // Every poll rescans all requests, so the last one with a matching path wins; after 10 s
    // without a match the result stays empty.
    std::optional<TFixtureServer::TRequest> found;
    (void)QTest::qWaitFor(
        [&] {
            for (const auto& request : server.requests())
                if (request.path == path)
                    found = request;
            return found.has_value();
        },
        10000);
    return found;
}

// A sparse file: its fingerprint reads zeros.
QString MakeMediaFile(const QString& folder, const QString& name, qint64 size) {
    const QString path = folder + u'/' + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // `resize` makes the file as large as a media file of that size without writing any content.
    file.resize(size);
    return path;
}

} // namespace

// Test functions come in pairs with their `_data` tables; the three members below are rebuilt
// before each function by `init`.
class TestWorkers : public QObject {
    Q_OBJECT

private slots:
    void init();

    void setups_data();
    void setups();
    void webSites_data();
    void webSites();
    void statusText_data();
    void statusText();

    void pageWorker_data();
    void pageWorker();
    void serviceWorker_data();
    void serviceWorker();
    void headers();
    void timeOut_data();
    void timeOut();
    void proxyOnlyForBrowserSetup();
    void speedReport_data();
    void speedReport();

    void scaledHeight_data();
    void scaledHeight();
    void servicePicture_data();
    void servicePicture();
    void coverPicture_data();
    void coverPicture();

    void imdbSpeedTest();
    void receiverGoneBeforeAnswer();
    void cancelledJobsStaySilent();

    void fingerprintSubmission_data();
    void fingerprintSubmission();
    void fingerprintPostNeverFailsSave();

private:
    void writeSettings(const QString& section, const QString& key, const QString& value) {
        TIniFile(CfgFilePath()).WriteString(section, key, value);
    }

    // Replaced in each `init`, which removes the previous folder and the settings written into it.
    std::optional<QTemporaryDir> m_programFolder;
    std::optional<TFixtureServer> m_server;
    // A plain object passed as receiver to jobs; destroying it takes its jobs with it.
    std::optional<QObject> m_receiver;
};

// The receiver goes before the server, so its jobs are gone before the server they talk to. The
// app path is set to the new folder before the new server and receiver exist.
void TestWorkers::init() {
    m_receiver.reset();
    m_server.reset();
    m_programFolder.emplace();
    SetAppPath(m_programFolder->path());
    m_server.emplace();
    m_receiver.emplace();
}

// `TimeOut` is in seconds and becomes milliseconds, so "30" gives 30000; a missing key and "0"
// both fall back to 15000.
void TestWorkers::setups_data() {
    QTest::addColumn<QString>("timeOut");
    QTest::addColumn<int>("expectedMs");
    QTest::newRow("missing key") << QString() << 15000;
    QTest::newRow("30 s") << "30" << 30000;
    QTest::newRow("zero would wait forever") << "0" << 15000;
}

void TestWorkers::setups() {
    QFETCH(QString, timeOut);
    QFETCH(int, expectedMs);
    // A null value means no key is written at all.
    if (!timeOut.isNull())
        writeSettings("DownloadFilmInfo", "TimeOut", timeOut);
    // The browser and service setups must read the same timeout.
    for (const THttpSetup& setup : {BrowserSetup(CfgFilePath()), ServiceSetup(CfgFilePath())})
        QCOMPARE(MakeRequest(QUrl("http://x/"), setup).transferTimeout(), expectedMs);
}

void TestWorkers::webSites_data() {
    QTest::addColumn<QString>("value"); // null: no key
    QTest::addColumn<QString>("imdb");
    QTest::newRow("default") << QString() << "https://www.imdb.com";
    QTest::newRow("mirror with port and slash") << "http://127.0.0.1:8080/imdb/"
                                                << "http://127.0.0.1:8080/imdb";
    QTest::newRow("bare host") << "imdb.example"
                               << "http://imdb.example";
    QTest::newRow("blank") << "  "
                           << "https://www.imdb.com";
}

void TestWorkers::webSites() {
    QFETCH(QString, value);
    if (!value.isNull())
        writeSettings("WebSites", "imdb", value);
    // Douban is always written with a trailing slash to show it is stripped too; boxOfficeMojo is
    // never written, so its default shows.
    writeSettings("WebSites", "Douban", "http://127.0.0.1:1/");
    const TWebSiteSettings sites = ReadWebSiteSettings(CfgFilePath());
    QTEST(sites.imdb, "imdb");
    QCOMPARE(sites.douban, "http://127.0.0.1:1");
    QCOMPARE(sites.boxOfficeMojo, "https://www.boxofficemojo.com");
}

// Status text is "code|url|filmId|"; a code that is not a number, or an empty string, parses as
// code 1 with empty fields.
void TestWorkers::statusText_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("filmId");
    QTest::newRow("success") << "0|http://a/b|0111161|" << 0 << "http://a/b"
                             << "0111161";
    QTest::newRow("failure, no film") << "1|http://a/b|" << 1 << "http://a/b"
                                      << "";
    QTest::newRow("code not a number") << "x|http://a/b|" << 1 << "http://a/b"
                                       << "";
    QTest::newRow("empty") << "" << 1 << ""
                           << "";
}

void TestWorkers::statusText() {
    QFETCH(QString, status);
    const TFetchStatus parsed = ParseFetchStatus(status);
    QTEST(parsed.code, "code");
    QTEST(parsed.url, "url");
    QTEST(parsed.filmId, "filmId");
}

// Rows cover decoding by declared charset, by charset in a meta tag and in GB18030 mode. They also
// cover an empty body (code 1, no text), HTTP errors (code 1 with text) and a followed redirect.
void TestWorkers::pageWorker_data() {
    QTest::addColumn<TAnswer>("answer");
    QTest::addColumn<bool>("gb18030Mode");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text"); // "*" = any non-empty error text

    const QString page = QStringLiteral("<html>肖申克的救赎 喆</html>");
    // Encoded with code page 936, so the bytes also hold a character that gb2312 alone lacks; the
    // second row checks it still decodes.
    const QByteArray gbk = WideToCodePage(page, 936);
    QTest::newRow("utf-8 page") << TAnswer::Page(page.toUtf8()) << false << 0 << page;
    QTest::newRow("gb2312 declared, GBK-only character")
        << TAnswer::Page(gbk, "text/html; charset=gb2312") << false << 0 << page;
    const QString metaPage = "<meta charset=\"gbk\">" + page;
    QTest::newRow("charset in meta")
        << TAnswer::Page(WideToCodePage(metaPage, 936), "text/html") << false << 0 << metaPage;
    // GB18030 mode ignores the declared utf-8 and turns each line end into CRLF, adding one at the
    // end: two lines with one LF come back with two CRLFs.
    QTest::newRow("GB18030 mode") << TAnswer::Page(WideToCodePage("第一行\n第二行", 936),
                                                   "text/html; charset=utf-8")
                                  << true << 0 << "第一行\r\n第二行\r\n";
    QTest::newRow("empty page") << TAnswer::Empty() << false << 1 << "";
    QTest::newRow("404") << TAnswer::Error(404) << false << 1 << "*";
    QTest::newRow("500") << TAnswer::Error(500) << false << 1 << "*";
    QTest::newRow("redirect") << TAnswer::Redirect("/moved") << false << 0 << "moved here";
}

void TestWorkers::pageWorker() {
    QFETCH(TAnswer, answer);
    QFETCH(bool, gb18030Mode);
    QFETCH(QString, text);
    m_server->answer("/page", answer);
    m_server->answer("/moved", TAnswer::Page("moved here"));
    const QString url = m_server->url("/page?q=1");

    const TFetchResult result = WaitForResult(
        new THttpGetHTMLThread(&*m_receiver, "0111161", url,
                               gb18030Mode ? THttpGetHTMLThread::TDecoding::GB18030
                                           : THttpGetHTMLThread::TDecoding::DeclaredCharset));

    QTEST(result.code, "code");
    if (text == u"*")
        QVERIFY(!result.text.isEmpty());
    else
        QCOMPARE(result.text, text);
    // `pageStatus` is code, the full url with its query, and the film id given to the job, each
    // followed by a bar.
    QCOMPARE(result.pageStatus(), QString::number(result.code) + "|" + url + "|0111161|");
}

void TestWorkers::serviceWorker_data() {
    QTest::addColumn<TAnswer>("answer");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    const QString xml = "<?xml version=\"1.0\"?><Film><Title><![CDATA[肖申克]]></Title></Film>";
    // The service writes UTF-8 whatever it declares.
    QTest::newRow("document") << TAnswer::Page(xml.toUtf8(), "text/xml; charset=gb2312") << 0
                              << xml;
    QTest::newRow("empty body") << TAnswer::Empty() << 1 << "";
    QTest::newRow("server error") << TAnswer::Error(500) << 1 << "*";
}

// The service job takes no film id; the `bool` is the speed-logging switch used in `speedReport`.
void TestWorkers::serviceWorker() {
    QFETCH(TAnswer, answer);
    QFETCH(QString, text);
    m_server->answer("/movie.asp", answer);
    const QString url = m_server->url("/movie.asp?kvxid=1234567&ActorCount=8");

    const TFetchResult result =
        WaitForResult(new THttpGetHTMLFromKVXThread(&*m_receiver, url, false));

    QTEST(result.code, "code");
    if (text == u"*")
        QVERIFY(!result.text.isEmpty());
    else
        QCOMPARE(result.text, text);
    // Unlike `pageStatus`, `serviceStatus` has only two fields.
    QCOMPARE(result.serviceStatus(), QString::number(result.code) + "|" + url + "|");
}

// The two jobs run one after the other, so `requests[0]` is the browser-style job and
// `requests[1]` the service job; both send the same Accept-Language.
void TestWorkers::headers() {
    m_server->answer("/page", TAnswer::Page("x"));
    WaitForResult(new THttpGetHTMLThread(&*m_receiver, {}, m_server->url("/page")));
    WaitForResult(new THttpGetHTMLFromKVXThread(&*m_receiver, m_server->url("/page"), false));
    const auto requests = m_server->requests();
    QCOMPARE(requests.size(), 2);
    QVERIFY(requests[0].header("User-Agent").startsWith("Mozilla/4.0 (compatible; MSIE 8.0;"));
    QVERIFY(requests[0].header("Accept").startsWith("image/jpeg, application/x-ms-application"));
    QCOMPARE(requests[1].header("User-Agent"), "Yingxia");
    QCOMPARE(requests[1].header("Accept"), "image/jpeg, application/xml, */*");
    for (const auto& request : requests)
        QCOMPARE(request.header("Accept-Language"), "en-US,zh-CN;q=0.5");
}

void TestWorkers::timeOut_data() {
    QTest::addColumn<bool>("service");
    QTest::newRow("browser set-up") << false;
    QTest::newRow("service set-up") << true;
}

void TestWorkers::timeOut() {
    QFETCH(bool, service);
    // The section is spelled with a different case than in `setups`; the 1 s limit must still
    // apply, or the 8 s answer would arrive inside the 15 s default and the code would be 0.
    writeSettings("DownLoadFilmInfo", "TimeOut", "1");
    m_server->answer("/slow", TAnswer::Page("late").slow(8000));
    const QString url = m_server->url("/slow");
    // Either kind of job must report code 1, timeout text and its url.
    THttpJob* job =
        service ? static_cast<THttpJob*>(new THttpGetHTMLFromKVXThread(&*m_receiver, url, false))
                : new THttpGetHTMLThread(&*m_receiver, {}, url);
    const TFetchResult result = WaitForResult(job);
    QCOMPARE(result.code, 1);
    QVERIFY2(result.text.contains(u"超时"), qPrintable(result.text));
    QCOMPARE(result.url, url);
}

// A second fixture server acts as proxy and answers any path; only the browser-style job uses it.
void TestWorkers::proxyOnlyForBrowserSetup() {
    TFixtureServer proxy;
    proxy.answerOthers(TAnswer::Page("via proxy"));
    m_server->answer("/page", TAnswer::Page("direct"));
    writeSettings("Proxy", "UseProxy", "1");
    writeSettings("Proxy", "ServerName", "127.0.0.1");
    writeSettings("Proxy", "Port", QString::number(proxy.port()));
    const QString url = m_server->url("/page");

    QCOMPARE(WaitForResult(new THttpGetHTMLThread(&*m_receiver, {}, url)).text, "via proxy");
    QCOMPARE(proxy.requestCount(), 1);
    // Through a proxy the request target is the absolute url, not just the path.
    QCOMPARE(proxy.requests()[0].target, url.toUtf8());

    QCOMPARE(WaitForResult(new THttpGetHTMLFromKVXThread(&*m_receiver, url, false)).text, "direct");
    // The service job goes direct even with the proxy on, so the proxy count stays at 1.
    QCOMPARE(proxy.requestCount(), 1);

    writeSettings("Proxy", "UseProxy", "0");
    // The proxy settings are read anew per job, so switching `UseProxy` off takes effect at once.
    QCOMPARE(WaitForResult(new THttpGetHTMLThread(&*m_receiver, {}, url)).text, "direct");
    QCOMPARE(proxy.requestCount(), 1);
}

// A report is made only when logging is on and the document has a non-blank LogID with its end
// tag; the value is trimmed, so " 778899 " is posted as "778899".
void TestWorkers::speedReport_data() {
    QTest::addColumn<bool>("logSpeed");
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("logId"); // empty: no report
    QTest::newRow("log on, LogID")
        << true << QByteArray("<a><LogID> 778899 </LogID></a>") << "778899";
    QTest::newRow("log off") << false << QByteArray("<a><LogID>778899</LogID></a>") << "";
    QTest::newRow("LogID empty") << true << QByteArray("<a><LogID>  </LogID></a>") << "";
    QTest::newRow("no end tag") << true << QByteArray("<a><LogID>778899</a>") << "";
}

void TestWorkers::speedReport() {
    QFETCH(bool, logSpeed);
    QFETCH(QByteArray, document);
    QFETCH(QString, logId);
    m_server->answer("/kvx/movie.asp", TAnswer::Page(document, "text/xml"));
    m_server->answer("/kvx/speed.asp", TAnswer::Page("ok"));
    // `APIHost` points at /kvx, so the report goes to /kvx/speed.asp on the same server.
    writeSettings("Service", "APIHost", m_server->url("/kvx"));

    const TFetchResult result = WaitForResult(new THttpGetHTMLFromKVXThread(
        &*m_receiver, m_server->url("/kvx/movie.asp?kvxid=1234567"), logSpeed));
    QCOMPARE(result.code, 0);

    // The report is started before the result is delivered.
    const auto reports = qApp->findChildren<THttpPostKVXSpeed*>();
    // Report objects are children of the application object, so they outlive the job that started
    // them.
    QCOMPARE(reports.isEmpty(), logId.isEmpty());
    if (logId.isEmpty())
        return;
    const auto post = WaitForRequest(*m_server, "/kvx/speed.asp");
    QVERIFY(post);
    QCOMPARE(post->method, "POST");
    const auto form = post->form();
    // Exactly two form fields in order: LogID, then Speed as a non-negative number.
    QCOMPARE(form.size(), 2);
    QCOMPARE(form[0], std::pair(QStringLiteral("LogID"), logId));
    QCOMPARE(form[1].first, "Speed");
    bool isNumber = false;
    QVERIFY(form[1].second.toDouble(&isNumber) >= 0 && isNumber);
    // The report object deletes itself once its post has finished.
    QTRY_VERIFY(qApp->findChildren<THttpPostKVXSpeed*>().isEmpty());
}

// Expected height when the width is scaled to 800: height × 800 / width, rounded half to even. So
// 1200 gives 600, 1201 gives 600, 1203 gives 602 and 3 at width 1000 gives 2.
void TestWorkers::scaledHeight_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("expected");
    QTest::newRow("1600x1200") << 1600 << 1200 << 600;
    QTest::newRow("half to even, down") << 1600 << 1201 << 600; // 600.5
    QTest::newRow("half to even, up") << 1600 << 1203 << 602;   // 601.5
    QTest::newRow("below a half") << 1000 << 3 << 2;            // 2.4
}

void TestWorkers::scaledHeight() {
    QFETCH(int, width);
    QFETCH(int, height);
    QTEST(ScaledCoverHeight(width, height), "expected");
}

// Service pictures narrower than 11 px are refused with a fixed text; an empty body gives code 1
// with no text, and a PNG gives code 1 with some error text.
void TestWorkers::servicePicture_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text"); // "*" = any non-empty error text
    QTest::newRow("11 px wide") << Jpeg(11, 40) << 0 << "";
    QTest::newRow("10 px wide") << Jpeg(10, 400) << 1 << "无效图片";
    QTest::newRow("empty") << QByteArray() << 1 << "";
    QTest::newRow("not a JPEG") << Png(300, 400) << 1 << "*";
}

void TestWorkers::servicePicture() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    m_server->answer("/photo.jpg", TAnswer::Page(bytes, "image/jpeg"));
    const QString url = m_server->url("/photo.jpg");

    const TFetchResult result = WaitForResult(new THttpGetJPEGFromKVXThread(&*m_receiver, url));

    QTEST(result.code, "code");
    QCOMPARE(result.url, url);
    if (text == u"*")
        QVERIFY(!result.text.isEmpty());
    else
        QCOMPARE(result.text, text);
    // On success the bytes are handed on unchanged; on failure no bytes are handed on.
    QCOMPARE(result.jpeg, result.ok() ? bytes : QByteArray());
}

// Covers wider than 800 are scaled to width 800 keeping the ratio (1600×1200 to 800×600). A width
// of exactly 800 is passed on byte for byte. Too-narrow and empty bodies fail without error text;
// a PNG fails with one.
void TestWorkers::coverPicture_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    QTest::addColumn<QSize>("size"); // of the picture delivered
    QTest::addColumn<bool>("asItCame");
    QTest::addColumn<bool>("errorText");
    const QSize none(0, 0);
    QTest::newRow("1600x1200 scaled") << Jpeg(1600, 1200) << 0 << QSize(800, 600) << false << false;
    QTest::newRow("800 wide kept") << Jpeg(800, 1200) << 0 << QSize(800, 1200) << true << false;
    QTest::newRow("10 px wide") << Jpeg(10, 300) << 1 << none << false << false;
    QTest::newRow("empty") << QByteArray() << 1 << none << false << false;
    QTest::newRow("not a JPEG") << Png(1600, 1200) << 1 << none << false << true;
}

void TestWorkers::coverPicture() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, asItCame);
    m_server->answer("/cover.jpg", TAnswer::Page(bytes, "image/jpeg"));

    const TFetchResult result =
        WaitForResult(new THTTPGetJPEGThread(&*m_receiver, m_server->url("/cover.jpg")));

    QTEST(result.code, "code");
    QTEST(DecodeJpeg(result.jpeg).size(), "size");
    QTEST(!result.text.isEmpty(), "errorText");
    if (asItCame)
        QCOMPARE(result.jpeg, bytes);
}

// Each `timeOf` call makes a new job and request. A redirect is followed and timed; a 404 gives
// elapsed −1 and code 1.
void TestWorkers::imdbSpeedTest() {
    m_server->answer("/fast", TAnswer::Page("imdb"));
    m_server->answer("/slow", TAnswer::Page("imdb").slow(300));
    m_server->answer("/gone", TAnswer::Error(404));
    m_server->answer("/moved", TAnswer::Redirect("/fast"));

    const auto timeOf = [&](const QString& path) {
        return WaitForResult(new THttpIMDBTestThread(&*m_receiver, m_server->url(path)));
    };
    QCOMPARE(timeOf("/fast").url, m_server->url("/fast"));
    QVERIFY(timeOf("/fast").elapsedMs >= 0);
    QVERIFY(timeOf("/moved").elapsedMs >= 0);
    // The slow answer is delayed 300 ms, so the time must cover the whole answer, not only the
    // headers.
    QVERIFY(timeOf("/slow").elapsedMs >= 300); // the whole answer is timed
    QCOMPARE(timeOf("/gone").elapsedMs, -1);
    QCOMPARE(timeOf("/gone").code, 1);
}

void TestWorkers::receiverGoneBeforeAnswer() {
    m_server->answer("/slow", TAnswer::Page("late").slow(500));
    m_server->answer("/cover.jpg", TAnswer::Page(Jpeg(1600, 1200), "image/jpeg").slow(500));
    // Declared before the receiver's scope so the catcher outlives the jobs it watches.
    TResultCatcher catcher;
    QList<QPointer<THttpJob>> jobs;
    {
        QObject receiver;
        for (THttpJob* job : std::initializer_list<THttpJob*>{
                 new THttpGetHTMLThread(&receiver, {}, m_server->url("/slow")),
                 new THTTPGetJPEGThread(&receiver, m_server->url("/cover.jpg")),
                 new THttpGetJPEGFromKVXThread(&receiver, m_server->url("/cover.jpg"))}) {
            catcher.watch(job);
            jobs << job;
        }
        // Waits until all three requests reached the server, so the jobs are in flight when the
        // receiver goes at the end of this block.
        QTRY_COMPARE(m_server->requestCount(), 3);
    }
    for (const auto& job : jobs)
        QVERIFY(job.isNull()); // went with their receiver
    // The answers are delayed 500 ms, so waiting 1 s lets them arrive; no result may come from the
    // deleted jobs.
    QTest::qWait(1000);        // past the time the answers come
    QVERIFY(catcher.results.isEmpty());

    // A big picture is scaled on another thread after it has arrived: a
    // receiver that goes at any moment of that gets nothing after it went.
    m_server->answer("/big.jpg", TAnswer::Page(Jpeg(4000, 3000), "image/jpeg"));
    qsizetype deliveredWhileAlive = 0;
    // Eleven runs with the receiver destroyed 0 to 150 ms after the request arrives, in 15 ms
    // steps. Each run records the result count just before its receiver goes, and after the last
    // run no further result may arrive.
    for (int waitMs = 0; waitMs <= 150; waitMs += 15) {
        auto receiver = std::make_unique<QObject>();
        catcher.watch(new THTTPGetJPEGThread(receiver.get(), m_server->url("/big.jpg")));
        const qsizetype requests = m_server->requestCount();
        QTRY_COMPARE(m_server->requestCount(), requests + 1);
        QTest::qWait(waitMs);
        deliveredWhileAlive = catcher.results.size();
        receiver.reset();
    }
    QTest::qWait(500);
    QCOMPARE(catcher.results.size(), deliveredWhileAlive);
}

// `CancelJobsOf` must delete the receiver's pending jobs without a result; waiting 600 ms is past
// the 300 ms delay.
void TestWorkers::cancelledJobsStaySilent() {
    m_server->answer("/slow", TAnswer::Page("late").slow(300));
    TResultCatcher catcher;
    QPointer<THttpJob> job = new THttpGetHTMLThread(&*m_receiver, {}, m_server->url("/slow"));
    catcher.watch(job);
    THttpJob::CancelJobsOf(&*m_receiver);
    QTRY_VERIFY(job.isNull());
    QTest::qWait(600);
    QVERIFY(catcher.results.isEmpty());
}

// A file is offered only when strictly larger than `FingerprintOfferMinimumSize`, is not on a
// network share and exists. An empty path means the file made in the test.
void TestWorkers::fingerprintSubmission_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("path"); // "" = the file made of the given size
    QTest::addColumn<bool>("offered");
    const qint64 limit = FingerprintOfferMinimumSize;
    QTest::newRow("just over 20 MiB") << limit + 1 << QString() << true;
    QTest::newRow("exactly 20 MiB") << limit << QString() << false;
    QTest::newRow("network share") << limit + 1 << "\\\\server\\films\\a.mkv" << false;
    QTest::newRow("missing file") << limit + 1 << "/no/such/folder/a.mkv" << false;
}

void TestWorkers::fingerprintSubmission() {
    QFETCH(qint64, size);
    QFETCH(QString, path);
    // The made file always exists, and its name tests that a non-ANSI file name is kept as it is.
    const QString made = MakeMediaFile(m_programFolder->path(), "电影.mkv", size);
    TMovies movie;
    // The 128th character is one the ANSI code page lacks; the rest is cut.
    movie.Film_info().Title = QString(127, u'影') + "한" + QString(5, u'影');
    movie.Film_info().IMDBID = "0111161";
    movie.Film_info().DouBanID = "1292052";
    movie.Coll_Info().DPI = "1920x1080";

    // Code page 936 is the ANSI code page the title is fitted to.
    const auto submission = FingerprintSubmissionFor(path.isEmpty() ? made : path, movie, 936);

    QTEST(submission.has_value(), "offered");
    if (!submission)
        return;
    // Reached only for the made file, so the fingerprint is compared with that file's.
    QCOMPARE(submission->fingerprint, MediaFingerprint(made));
    // The first 127 characters are kept, the unmappable 128th becomes "?", and the last five are
    // dropped.
    QCOMPARE(submission->title, QString(127, u'影') + "?");
    QCOMPARE(submission->fileName, "电影.mkv");
    QCOMPARE(submission->dpi, "1920x1080");
}

// Three saves of the same film must each succeed with new ids 1, 2 and 3: the first while the
// service answers 500, the second with no server, and the third with the offer's owner destroyed.
void TestWorkers::fingerprintPostNeverFailsSave() {
    TSeededCatalogue catalogue;
    const QString mediaFile =
        MakeMediaFile(m_programFolder->path(), "film.mkv", FingerprintOfferMinimumSize + 1);
    TMovies movie;
    movie.Film_info().Title = "肖申克的救赎";
    movie.Film_info().IMDBID = "0111161";
    movie.Film_info().DouBanID = "1292052";
    movie.Coll_Info().DPI = "1920x1080";
    TMediaFile file;
    file.FileName = "film.mkv";
    file.FullFileName = mediaFile;
    movie.Set_Coll_MediaFiles({file});

    // The service fails…
    m_server->answer("/film/Submit/FPofFile.asp", TAnswer::Error(500));
    // `WebHost` sends the fingerprint post to the fixture server.
    writeSettings("Service", "WebHost", m_server->baseUrl());
    TSaveOptions options;
    // The offer is tied to the receiver, which owns the post job it starts.
    options.offerFingerprint = MakeFingerprintOffer(&*m_receiver);
    QCOMPARE(Save(catalogue.db(), movie, SaveNewFilm, 0, options), 1);
    const auto post = WaitForRequest(*m_server, "/film/Submit/FPofFile.asp");
    QVERIFY(post);
    QStringList names;
    for (const auto& [name, value] : post->form())
        names << name;
    // The form fields come in this order, so index 0 is the fingerprint and index 3 the title, as
    // checked below.
    QCOMPARE(names, QStringList({"FPID", "IMDBID", "DoubanID", "FilmTitle", "FilmFileName",
                                 "FilmDPI", "APIKey"}));
    QCOMPARE(post->form()[3].second, "肖申克的救赎");
    QCOMPARE(post->form()[0].second, MediaFingerprint(mediaFile));

    // …or cannot be reached at all, or its owner is gone: the saves stand.
    m_server.reset();
    QCOMPARE(Save(catalogue.db(), movie, SaveNewFilm, 0, options), 2);
    // Waits until the post to the unreachable server has ended and its job is gone.
    QTRY_VERIFY(m_receiver->findChildren<THttpJob*>().isEmpty());
    {
        QObject owner;
        // The owner is destroyed at the end of this block, so the third save runs with an offer
        // whose owner no longer exists.
        options.offerFingerprint = MakeFingerprintOffer(&owner);
    }
    QCOMPARE(Save(catalogue.db(), movie, SaveNewFilm, 0, options), 3);
    QCOMPARE(catalogue.column("select ID from FILM order by ID"), QStringList({"1", "2", "3"}));
}

QTEST_GUILESS_MAIN(TestWorkers)
#include "tst_workers.moc"
