// Ratings, cover and box-office updates against a loopback server standing in
// for the catalogue service and Box Office Mojo, writing a real catalogue.

#include "FixtureServer.h"
#include "SeededCatalogue.h"

#include "app/AppGlobals.h"
#include "app/UserPrompt.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "model/CoverStore.h"
#include "model/Movies.h"
#include "online/BoxOfficeDownload.h"
#include "online/BoxOfficeSearch.h"
#include "online/CoverDownload.h"
#include "online/EditorBoxOffice.h"
#include "online/FilmUpdateBatch.h"
#include "online/FilmUpdates.h"
#include "online/NewFilmBoxOffice.h"
#include "online/RatingsDownload.h"
#include "online/SavedPage.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using TAnswer = TFixtureServer::TAnswer;
using TOutcome = TFilmUpdateOutcome;
// Runs the ratings, cover and box-office update flows against a local fixture server, each test
// working on its own copy of a seeded catalogue. initTestCase builds the template catalogue once.
// init then copies it, gives the program a new temporary folder and points the service host and
// the Box Office Mojo address settings at the fixture server, so every request a flow makes lands
// there. Each test registers canned answers per path (some per query value) and drives a flow
// through a runner or chooser. It then checks the result, the prompts shown, how many requests
// arrived and what was written to FILM. These metatype declarations let TAnswer and
// TFilmUpdateOutcome be used as QFETCH data columns.
Q_DECLARE_METATYPE(TAnswer)
Q_DECLARE_METATYPE(TFilmUpdateOutcome)

namespace {

// Returns the whole file, or an empty array when it cannot be opened; the box-office tests test
// the result with isEmpty and skip when the saved pages are absent.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Decodes a saved page with DecodeSavedPage and re-encodes the text as UTF-8, so the fixture
// server serves it as one byte array.
QByteArray SavedPageUtf8(const QString& path) {
    return DecodeSavedPage(ReadBytes(path)).toUtf8();
}

// Builds the service's XML answer for /custom.asp, with StatusID, StatusInfo and CoverURL set per
// test. Ratings default to 8.7 with 1523456 votes and Douban 9.0; the fixed K012345 and 612345
// Douban votes are the values ratingsDownload and ratingsStored expect back. The six-argument arg
// fills %1 to %6 in one pass, so a value that itself contains "%2" is not expanded again.
QByteArray Custom(const QString& status, const QString& info, const QString& coverUrl,
                  const QString& rating = "8.7", const QString& votes = "1523456",
                  const QString& doubanRating = "9.0") {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><Custom>"
                          "<StatusID>%1</StatusID><StatusInfo>%2</StatusInfo>"
                          "<CoverURL>%3</CoverURL><FilmKVXID>K012345</FilmKVXID>"
                          "<IMDBRating>%4</IMDBRating><IMDBVotes>%5</IMDBVotes>"
                          "<DoubanRating>%6</DoubanRating><DoubanVotes>612345</DoubanVotes>"
                          "</Custom>")
        .arg(status, info, coverUrl, rating, votes, doubanRating)
        .toUtf8();
}

// Encodes a solid-colour RGB32 image through BitmapToJpeg. Its size decides whether the cover flow
// accepts it: coverDownload expects 120x160 to be taken and 8x8 to be refused as a placeholder.
QByteArray Jpeg(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(30, 90, 160));
    return BitmapToJpeg(picture);
}

// Waits for flows as the headless runner does, but cancels the flow as soon
// as it has started: the collector pressing "取消" at once.
class TCancellingRunner : public TBoxOfficeChooser {
public:
    // Cancels right after starting, before any answer can arrive (cancel() slows the answers by
    // 300 ms), and returns the flow's result, which callers treat as cancelled.
    int run(TOnlineFlow& flow, const std::function<void()>& start) override {
        start();
        flow.cancel();
        return flow.result();
    }
    // Always declines, so any box-office path that reaches the picker ends as not picked.
    bool pick(const QString&, const TBoxOfficeSearchResultList&, TBoxOfficeGross&) override {
        return false;
    }
};

// Answers the picker by choosing one candidate (or none: Cancel) and
// downloading it like the picker window does.
class TChoosingChooser : public TBoxOfficeChooser {
public:
    // Records the call, the English title and the candidate list so tests can check what the
    // picker was shown. An index outside the candidates, such as the default -1, acts like Cancel
    // and returns false. Otherwise it downloads the chosen candidate's grosses page through
    // RunBoxOfficeDownload, and succeeds only when that returns Done.
    bool pick(const QString& englishTitle, const TBoxOfficeSearchResultList& candidates,
              TBoxOfficeGross& gross) override {
        ++picks;
        shownTitle = englishTitle;
        shown = candidates;
        if (choose < 0 || choose >= candidates.size())
            return false;
        const TBoxOfficeSearchResult& film = candidates.at(choose);
        return RunBoxOfficeDownload(film.Url, film.Title, gross) == TOnlineFlow::Done;
    }

    // Index of the candidate to take; -1 or any index past the end means Cancel.
    int choose = -1;
    // Count of pick calls; stays 0 when a stored address or a single candidate in the film's year
    // bypasses the picker.
    int picks = 0;
    QString shownTitle;
    TBoxOfficeSearchResultList shown;
};

// Path of every ratings and cover request to the service; requestsFor counts hits on it, retries
// included.
const QString CustomPath = QStringLiteral("/custom.asp");
// Saved real grosses page served for the /movies/ requests; the tests that need it skip when it is
// missing. The box-office tests expect its total of 213928762 to be stored.
const QString GrossesPagePath = QStringLiteral(
    YINGXIA_FIXTURE_PAGES_DIR "/boxofficemojo/box-office-mojo-movie-title__full.html");

} // namespace

// init runs before each test function, so each one starts with an untouched catalogue copy, a new
// fixture server, a new program folder and an empty recording prompt.
class TestFilmUpdates : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void ratingsDownload_data();
    void ratingsDownload();
    void ratingsRetryThenAnswer();
    void ratingsStored_data();
    void ratingsStored();

    void coverDownload_data();
    void coverDownload();
    void coverStored();

    void boxOfficeByStoredAddress();
    void newFilmBoxOffice_data();
    void newFilmBoxOffice();
    void editorBoxOffice_data();
    void editorBoxOffice();
    void batchStopsAtTheFirstCancel();
    void boxOfficeSearch_data();
    void boxOfficeSearch();
    void boxOfficeNothingFound_data();
    void boxOfficeNothingFound();
    void boxOfficeGivesUp_data();
    void boxOfficeGivesUp();

    void cancel();

private:
    // Writes straight into the configuration file under the program path, so it only reaches the
    // right file after init has called SetAppPath. The flows under test pick up DownloadCount and
    // the host addresses written here.
    void setting(const QString& section, const QString& key, const QString& value) {
        TIniFile(CfgFilePath()).WriteString(section, key, value);
    }
    // Reads one column of one FILM row as a string; the column name is spliced into the SQL text
    // while the ID is bound. Tests compare columns that were never set, such as RATINGPICID or
    // COVERID, with an empty string.
    QString film(int id, const QString& column) {
        return m_catalogue->scalar(QStringLiteral("select %1 from FILM where ID = :ID").arg(column),
                                   {{"ID", id}});
    }
    // Counts recorded requests whose path matches exactly, ignoring the query, so every retry of
    // one address adds one.
    int requestsFor(const QString& path) const {
        int count = 0;
        for (const auto& request : m_server->requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    // Films 1 and 2 have an empty IMDb number (1 has a service number, 2 none),
    // film 3 has one.
    std::optional<TSeededCatalogue> m_template;
    // Fresh copy of m_template for each test, replaced in init so writes never leak into the next
    // test.
    std::unique_ptr<TSeededCatalogue> m_catalogue;
    // Holds the configuration file; emplace destroys the previous QTemporaryDir, which removes its
    // folder, before creating the next.
    std::optional<QTemporaryDir> m_programFolder;
    // Cleared in init before a new one starts, so no answers or recorded requests carry over
    // between tests.
    std::optional<TFixtureServer> m_server;
    // Collects every prompt a flow shows, and hands out the queued yes/no answers set through its
    // answers list.
    TRecordingPrompt m_prompt;
};

// Film 1's rating of 6.0 and KVX number K000001 are the values ratingsStored expects to survive an
// unchanged update. Film 3's English title and year are what the box-office searches use. The
// template is closed before any test copies its file with copyOf.
void TestFilmUpdates::initTestCase() {
    m_template.emplace();
    m_template->insert("FILM", TSeededCatalogue::Row({{"ID", 1},
                                                      {"TITLE", "黑客帝国"},
                                                      {"KVXID", "K000001"},
                                                      {"IMDBID", ""},
                                                      {"IMDBRATING", "6.0"},
                                                      {"SORTNO", 1}}));
    m_template->insert("FILM", TSeededCatalogue::Row({{"ID", 2},
                                                      {"TITLE", "无编号"},
                                                      {"IMDBID", ""},
                                                      {"DOUBANID", "1291843"},
                                                      {"IMDBRATING", "5.0"},
                                                      {"SORTNO", 2}}));
    m_template->insert("FILM", TSeededCatalogue::Row({{"ID", 3},
                                                      {"TITLE", "捉鬼敢死队"},
                                                      {"IMDBID", "0087332"},
                                                      {"TITLE_EN", "Ghostbusters"},
                                                      {"FILMYEAR", "1984"},
                                                      {"SORTNO", 3}}));
    m_template->close();
}

// The order matters. The old server is dropped before its program folder is replaced, and the
// settings are written only after SetAppPath and the new server exist, so they go into the new
// folder's configuration and carry the new server's address.
void TestFilmUpdates::init() {
    m_catalogue = TSeededCatalogue::copyOf(m_template->path());
    m_server.reset();
    m_programFolder.emplace();
    SetAppPath(m_programFolder->path());
    m_server.emplace();
    m_prompt = TRecordingPrompt();
    setting("Service", "APIHost", m_server->baseUrl());
    setting("WebSites", "BoxOfficeMojo", m_server->baseUrl());
}

// Every StatusID, and an empty answer asked again as often as DownloadCount allows.
void TestFilmUpdates::ratingsDownload_data() {
    // Status 0 gives result 1 and no prompt; any other status gives result 2 and one error prompt.
    QTest::addColumn<TAnswer>("answer");
    QTest::addColumn<int>("downloadCount");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message"); // empty: none
    QTest::addColumn<QStringList>("captions");

    // The caption names the film; retries append the attempt number, as in the last row.
    const QString caption = QStringLiteral("正在下载《黑客帝国》评分信息");
    // Status 2 adds StatusInfo as the reason, and a page that is not the XML document counts as
    // status 2 with an empty reason. An empty answer or a server error is asked DownloadCount
    // times: with 3, there are three requests and three captions.
    QTest::newRow("status 0") << TAnswer::Page(Custom("0", "", "")) << 2 << 1 << QString()
                              << QStringList{caption};
    QTest::newRow("status 1") << TAnswer::Page(Custom("1", "没有", "")) << 2 << 2
                              << QStringLiteral("无法获取影片评分！") << QStringList{caption};
    QTest::newRow("status 2 with its reason")
        << TAnswer::Page(Custom("2", "服务维护中", "")) << 2 << 2
        << QStringLiteral("无法获取影片评分！\r\n原因：服务维护中") << QStringList{caption};
    QTest::newRow("not a document: status 2")
        << TAnswer::Page("<html>oops</html>") << 2 << 2
        << QStringLiteral("无法获取影片评分！\r\n原因：") << QStringList{caption};
    QTest::newRow("empty, DownloadCount 1")
        << TAnswer::Empty() << 1 << 2 << QStringLiteral("无法获取影片评分！")
        << QStringList{caption};
    QTest::newRow("server error, DownloadCount 3")
        << TAnswer::Error(500) << 3 << 2 << QStringLiteral("无法获取影片评分！")
        << QStringList{caption, caption + "（第2次）", caption + "（第3次）"};
}

void TestFilmUpdates::ratingsDownload() {
    QFETCH(TAnswer, answer);
    QFETCH(int, downloadCount);
    QFETCH(int, result);
    QFETCH(QString, message);
    QFETCH(QStringList, captions);
    // Written per row before the flow starts, so that row's retry limit is in force.
    setting("DownloadFilmInfo", "DownloadCount", QString::number(downloadCount));
    m_server->answer(CustomPath, answer);

    TRatingsDownload flow(m_prompt);
    QSignalSpy shownCaptions(&flow, &TOnlineFlow::captionChanged);
    QSignalSpy finished(&flow, &TOnlineFlow::finished);
    // The runner waits for the flow to finish, and its return value is the flow's result code.
    QCOMPARE(
        HeadlessFlowRunner().run(flow,
                                 [&] {
                                     // The first of the three numbers is sent as the kvxid query
                                     // item; ratingsRetryThenAnswer shows the second going out as
                                     // imdbid, and coverDownload the third as doubanid.
                                     flow.start({"K000001", "", ""}, QStringLiteral("黑客帝国"));
                                 }),
        result);

    // finished fires exactly once, however many attempts were made.
    QCOMPARE(finished.count(), 1);
    QStringList seen;
    for (const auto& arguments : shownCaptions)
        seen << arguments.at(0).toString();
    QCOMPARE(seen, captions);
    // Each caption stands for one request, so the retry count shows in both lists alike.
    QCOMPARE(requestsFor(CustomPath), captions.size());
    QCOMPARE(m_server->requests().first().query.queryItemValue("kvxid"), "K000001");
    if (message.isEmpty()) {
        QVERIFY(m_prompt.shown.isEmpty());
        // On success the parsed values are exactly Custom's defaults, including the KVX number
        // from the answer, not the one sent.
        const TRatings& ratings = flow.ratings();
        QVERIFY(ratings.valid);
        QCOMPARE(ratings.imdbRating.toString(), "8.7");
        QCOMPARE(ratings.imdbVotes, 1523456);
        QCOMPARE(ratings.kvxId, "K012345");
        QCOMPARE(ratings.doubanRating.toString(), "9.0");
        QCOMPARE(ratings.doubanVotes, 612345);
    } else {
        // Every failure shows exactly one error prompt and leaves the ratings invalid.
        QCOMPARE(m_prompt.shown.size(), 1);
        QCOMPARE(m_prompt.shown[0].icon, TUserPrompt::Icon::Error);
        QCOMPARE(m_prompt.shown[0].title, "错误");
        QCOMPARE(m_prompt.shown[0].text, message);
        QVERIFY(!flow.ratings().valid);
    }
}

// A failed first attempt is asked again and the second answer counts.
void TestFilmUpdates::ratingsRetryThenAnswer() {
    // The first attempt gets a 503. The handler swaps in a good answer when the second-attempt
    // caption appears, which only works because the caption changes before the retried request
    // goes out.
    m_server->answer(CustomPath, TAnswer::Error(503));
    TRatingsDownload flow(m_prompt);
    connect(&flow, &TOnlineFlow::captionChanged, this, [this](const QString& caption) {
        if (caption.endsWith("（第2次）"))
            m_server->answer(CustomPath, TAnswer::Page(Custom("0", "", "")));
    });
    // With an empty title, the caption has no film name in it, as the next check shows.
    QCOMPARE(HeadlessFlowRunner().run(flow, [&] { flow.start({"", "0133093", ""}, ""); }), 1);
    QCOMPARE(flow.caption(), "正在下载评分信息（第2次）");
    QCOMPARE(requestsFor(CustomPath), 2);
    QCOMPARE(m_server->requests().first().query.queryItemValue("imdbid"), "0133093");
    QCOMPARE(flow.ratings().imdbVotes, 1523456);
    QVERIFY(m_prompt.shown.isEmpty());
}

// Written to the film by its ID: film 2, which has no IMDb number either,
// keeps its values. A rating or vote count of 0 changes nothing.
void TestFilmUpdates::ratingsStored_data() {
    // The rating is rounded to one decimal (7.46 to 7.5), but the star number comes from the
    // unrounded value with halves going up: 7.46 gives 7, 7.5 gives 8 and 6.5 gives 7. Douban 8.25
    // becomes 8.3, 8 becomes 8.0, and an empty one stays empty. A rating of 0, a vote count of 0
    // or an unreadable rating leaves film 1's row as seeded and reports Unchanged.
    QTest::addColumn<QString>("rating");
    QTest::addColumn<QString>("votes");
    QTest::addColumn<QString>("doubanRating");
    QTest::addColumn<TOutcome>("outcome");
    QTest::addColumn<QStringList>(
        "stored"); // IMDBRATING, RATINGPICID, IMDBVOTES, DOUBANRATING, KVXID

    QTest::newRow("7.46: one decimal 7.5, star 7")
        << "7.46"
        << "1000"
        << "8.25" << TOutcome::Updated << QStringList{"7.5", "7", "1000", "8.3", "K012345"};
    QTest::newRow("7.5: star 8") << "7.5"
                                 << "20"
                                 << "8" << TOutcome::Updated
                                 << QStringList{"7.5", "8", "20", "8.0", "K012345"};
    QTest::newRow("6.5: star 7") << "6.5"
                                 << "20"
                                 << "" << TOutcome::Updated
                                 << QStringList{"6.5", "7", "20", "", "K012345"};
    QTest::newRow("rating 0 changes nothing")
        << "0"
        << "1000"
        << "8.0" << TOutcome::Unchanged << QStringList{"6.0", "", "", "", "K000001"};
    QTest::newRow("votes 0 change nothing")
        << "7.1"
        << "0"
        << "8.0" << TOutcome::Unchanged << QStringList{"6.0", "", "", "", "K000001"};
    QTest::newRow("unreadable rating changes nothing")
        << "n/a"
        << "1000"
        << "8.0" << TOutcome::Unchanged << QStringList{"6.0", "", "", "", "K000001"};
}

void TestFilmUpdates::ratingsStored() {
    QFETCH(QString, rating);
    QFETCH(QString, votes);
    QFETCH(QString, doubanRating);
    QFETCH(TOutcome, outcome);
    QFETCH(QStringList, stored);
    m_server->answer(CustomPath, TAnswer::Page(Custom("0", "", "", rating, votes, doubanRating)));

    // Starts as Failed so each row proves the call set the outcome itself.
    TOutcome got = TOutcome::Failed;
    // The call returns true even for Unchanged rows. Film 2 is checked afterwards to show that the
    // update went only to the film with ID 1.
    QVERIFY(UpdateFilmRatings(m_catalogue->db(), m_prompt, 1, HeadlessFlowRunner(), &got));
    QCOMPARE(got, outcome);
    QCOMPARE((QStringList{film(1, "IMDBRATING"), film(1, "RATINGPICID"), film(1, "IMDBVOTES"),
                          film(1, "DOUBANRATING"), film(1, "KVXID")}),
             stored);
    QCOMPARE(film(2, "IMDBRATING"), "5.0");
    QCOMPARE(film(2, "KVXID"), "");
    QVERIFY(m_prompt.shown.isEmpty());
}

// The document names the picture; each of the two requests has its own counter.
void TestFilmUpdates::coverDownload_data() {
    // A non-zero status or a missing CoverURL fails before any picture request. A missing picture
    // or an 8x8 placeholder is requested twice, with no DownloadCount written, before the error.
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("coverPath"); // empty: no CoverURL
    QTest::addColumn<TAnswer>("picture");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("pictureRequests");

    const TAnswer jpeg = TAnswer::Page(Jpeg(120, 160), "image/jpeg");
    QTest::newRow("picture") << "0"
                             << "/covers/a.jpg" << jpeg << 1 << QString() << 1;
    QTest::newRow("no CoverURL") << "0" << QString() << jpeg << 2
                                 << QStringLiteral("无法获取影片封面！") << 0;
    QTest::newRow("status 1") << "1"
                              << "/covers/a.jpg" << jpeg << 2
                              << QStringLiteral("无法获取影片封面！") << 0;
    QTest::newRow("status 2") << "2"
                              << "/covers/a.jpg" << jpeg << 2
                              << QStringLiteral("无法获取影片封面！\r\n原因：理由") << 0;
    QTest::newRow("picture missing: asked twice")
        << "0"
        << "/covers/a.jpg" << TAnswer::Error(404) << 2 << QStringLiteral("无法获取影片封面！") << 2;
    QTest::newRow("placeholder picture refused")
        << "0"
        << "/covers/a.jpg" << TAnswer::Page(Jpeg(8, 8), "image/jpeg") << 2
        << QStringLiteral("无法获取影片封面！") << 2;
}

void TestFilmUpdates::coverDownload() {
    QFETCH(QString, status);
    QFETCH(QString, coverPath);
    QFETCH(TAnswer, picture);
    QFETCH(int, result);
    QFETCH(QString, message);
    QFETCH(int, pictureRequests);
    const QString address =
        coverPath.isEmpty() ? QString() : m_server->baseUrl().mid(7) + coverPath;
    // StatusInfo is always "理由", but only status 2 puts it into the message.
    m_server->answer(CustomPath, TAnswer::Page(Custom(status, "理由", address)));
    m_server->answer("/covers/a.jpg", picture);

    TCoverDownload flow(m_prompt);
    QCOMPARE(
        HeadlessFlowRunner().run(flow,
                                 [&] {
                                     flow.start({"", "", "12345678"}, QStringLiteral("黑客帝国"));
                                 }),
        result);
    QCOMPARE(requestsFor(CustomPath), 1);
    QCOMPARE(requestsFor("/covers/a.jpg"), pictureRequests);
    QCOMPARE(m_server->requests().first().query.queryItemValue("doubanid"), "12345678");
    if (message.isEmpty()) {
        QVERIFY(m_prompt.shown.isEmpty());
        // The kept cover is byte-for-byte the body served, so the flow stores what it received as
        // it is.
        QCOMPARE(flow.cover(), picture.body);
        QCOMPARE(flow.caption(), "正在下载影片《黑客帝国》封面图片……");
    } else {
        QCOMPARE(m_prompt.shown.size(), 1);
        QCOMPARE(m_prompt.shown[0].title, "错误");
        QCOMPARE(m_prompt.shown[0].text, message);
        QVERIFY(flow.cover().isEmpty());
    }
}

// The picture fails once, then arrives; it becomes film 1's cover.
void TestFilmUpdates::coverStored() {
    // The picture fails with 500 at first; the watcher swaps in the JPEG once the second-attempt
    // caption appears.
    const QByteArray jpeg = Jpeg(120, 160);
    m_server->answer(CustomPath,
                     TAnswer::Page(Custom("0", "", m_server->baseUrl().mid(7) + "/c.jpg")));
    m_server->answer("/c.jpg", TAnswer::Error(500));
    int retries = 0;
    // The runner is handed each flow before it runs, which is the only point where a test can
    // connect to the flow StoreDownloadedCover creates inside itself; watch must be set before
    // that call.
    class TRetryWatcher : public TOnlineFlowRunner {
    public:
        std::function<void(TOnlineFlow&)> watch;
        int run(TOnlineFlow& flow, const std::function<void()>& start) override {
            watch(flow);
            return TOnlineFlowRunner::run(flow, start);
        }
    } runner;
    runner.watch = [&](TOnlineFlow& flow) {
        connect(&flow, &TOnlineFlow::captionChanged, this, [&](const QString& caption) {
            if (caption.endsWith("（第2次）")) {
                ++retries;
                m_server->answer("/c.jpg", TAnswer::Page(jpeg, "image/jpeg"));
            }
        });
    };

    // One service request and two picture requests show that only the picture download was
    // retried.
    TOutcome outcome = TOutcome::Failed;
    QVERIFY(StoreDownloadedCover(m_catalogue->db(), m_prompt, 1, runner, &outcome));
    QCOMPARE(outcome, TOutcome::Updated);
    QCOMPARE(retries, 1);
    QCOMPARE(requestsFor(CustomPath), 1);
    QCOMPARE(requestsFor("/c.jpg"), 2);
    // The cover goes into FILM_COVER under a new positive ID that FILM.COVERID points to; film 2
    // keeps no cover.
    const QString coverId = film(1, "COVERID");
    QVERIFY(coverId.toInt() > 0);
    // Opened read-only just to read the stored bytes back.
    TTransaction read(m_catalogue->db(), TTransaction::Access::ReadOnly);
    TQuery query(read);
    query.open("select COVER from FILM_COVER where ID = :ID", {{"ID", coverId.toInt()}});
    QVERIFY(query.next());
    QCOMPARE(query.bytes("COVER"), jpeg);
    QCOMPARE(film(2, "COVERID"), "");
}

// A stored page address: the worldwide total although the domestic one is
// above 0; the address stays.
void TestFilmUpdates::boxOfficeByStoredAddress() {
    const QByteArray page = SavedPageUtf8(GrossesPagePath);
    if (page.isEmpty())
        QSKIP("the saved real pages are not available");
    // Answered only for the query id=matrix.htm, so the test also checks that the stored address
    // is requested as it stands.
    m_server->answer("/movies/", {{"id", "matrix.htm"}}, TAnswer::Page(page));
    const QString address = m_server->url("/movies/?id=matrix.htm");
    m_catalogue->exec("update FILM set BOXOFFICEURL = :U, TITLE_EN = 'The Matrix' where ID = 1",
                      {{"U", address}});

    TChoosingChooser chooser;
    TOutcome outcome = TOutcome::Failed;
    // With an address stored, no search is made and the picker is never asked. The amount stored
    // is the worldwide 213928762, and the address stays as it was.
    QVERIFY(UpdateFilmBoxOffice(m_catalogue->db(), m_prompt, 1, chooser, &outcome));
    QCOMPARE(outcome, TOutcome::Updated);
    QCOMPARE(film(1, "BOXOFFICE"), "213928762");
    QCOMPARE(film(1, "BOXOFFICEURL"), address);
    QCOMPARE(requestsFor("/search/"), 0);
    QCOMPARE(chooser.picks, 0);
}

// Film 3 (Ghostbusters) searched in its year: of four results one was
// released in 1984, and it is taken without the picker. In another year all
// four go to the picker.
void TestFilmUpdates::boxOfficeSearch_data() {
    // An empty year, in the Cancel row, also sends all four results to the picker.
    QTest::addColumn<QString>("year");
    QTest::addColumn<int>("choose");
    QTest::addColumn<QStringList>("offered"); // empty: no picker
    QTest::addColumn<bool>("answer");
    QTest::addColumn<TOutcome>("outcome");
    QTest::addColumn<QString>("storedPage");

    const QStringList all{"Ghostbusters", "Ghostbusters II", "Ghostbusters (Re-issue)",
                          "Ghostbusters & Friends: Animated"};
    QTest::newRow("one in the year") << "1984" << -1 << QStringList() << true << TOutcome::Updated
                                     << "/movies/?id=ghostbusters.htm";
    QTest::newRow("none in the year: picker, second chosen")
        << "2016" << 1 << all << true << TOutcome::Updated << "/movies/?id=ghostbusters2.htm";
    QTest::newRow("picker closed with Cancel")
        << "" << -1 << all << false << TOutcome::Cancelled << "";
}

void TestFilmUpdates::boxOfficeSearch() {
    QFETCH(QString, year);
    QFETCH(int, choose);
    QFETCH(QStringList, offered);
    QFETCH(bool, answer);
    QFETCH(TOutcome, outcome);
    QFETCH(QString, storedPage);
    const QByteArray grosses = SavedPageUtf8(GrossesPagePath);
    if (grosses.isEmpty())
        QSKIP("the saved real pages are not available");
    // The search answer is given only for q=Ghostbusters, in ISO-8859-1. The /movies/ answer
    // covers any query, so every candidate's page yields the same 213928762.
    m_server->answer(
        "/search/", {{"q", "Ghostbusters"}},
        TAnswer::Page(ReadBytes(QStringLiteral(YINGXIA_TEST_DATA_DIR
                                               "/pages/boxofficemojo-search-2010.html")),
                      "text/html; charset=iso-8859-1"));
    m_server->answer("/movies/", TAnswer::Page(grosses));
    // The year is changed per row before the update, since it decides which search result is taken
    // without the picker.
    m_catalogue->exec("update FILM set FILMYEAR = :Y where ID = 3", {{"Y", year}});

    TChoosingChooser chooser;
    chooser.choose = choose;
    TOutcome got = TOutcome::Failed;
    // Closing the picker returns false with outcome Cancelled and writes neither the address nor
    // the amount.
    QCOMPARE(UpdateFilmBoxOffice(m_catalogue->db(), m_prompt, 3, chooser, &got), answer);
    QCOMPARE(got, outcome);
    QStringList titles;
    for (const auto& candidate : chooser.shown)
        titles << candidate.Title;
    QCOMPARE(titles, offered);
    QCOMPARE(chooser.picks, offered.isEmpty() ? 0 : 1);
    // The stored address is the fixture server's address followed by the chosen candidate's page
    // path.
    QCOMPARE(film(3, "BOXOFFICEURL"), storedPage.isEmpty() ? QString() : m_server->url(storedPage));
    QCOMPARE(film(3, "BOXOFFICE"), storedPage.isEmpty() ? QString() : "213928762");
    QVERIFY(m_prompt.shown.isEmpty());
}

// A film just downloaded for adding gets its gross from the search: one
// candidate read at once, several through the picker, none (or a picker
// closed with Cancel) as 0 without an address.
void TestFilmUpdates::newFilmBoxOffice_data() {
    QTest::addColumn<QString>("title_en");
    QTest::addColumn<QString>("year");
    QTest::addColumn<int>("choose");
    QTest::addColumn<int>("picks");
    // The English title decides the search: no English title leaves the record's values alone.
    QTest::addColumn<QString>("storedPage"); // "-": the record's own values stay
    QTest::newRow("one in the year") << "Ghostbusters"
                                     << "1984" << -1 << 0 << "/movies/?id=ghostbusters.htm";
    QTest::newRow("several, second chosen") << "Ghostbusters"
                                            << "2016" << 1 << 1 << "/movies/?id=ghostbusters2.htm";
    QTest::newRow("several, picker cancelled") << "Ghostbusters"
                                               << "2016" << -1 << 1 << "";
    QTest::newRow("nothing found") << "Unknown Film"
                                   << "2016" << -1 << 0 << "";
    QTest::newRow("no English title") << ""
                                      << "2016" << -1 << 0 << "-";
}

void TestFilmUpdates::newFilmBoxOffice() {
    QFETCH(QString, title_en);
    QFETCH(QString, year);
    QFETCH(int, choose);
    QFETCH(int, picks);
    QFETCH(QString, storedPage);
    const QByteArray grosses = SavedPageUtf8(GrossesPagePath);
    if (grosses.isEmpty())
        QSKIP("the saved real pages are not available");
    const QByteArray search =
        ReadBytes(QStringLiteral(YINGXIA_TEST_DATA_DIR "/pages/boxofficemojo-search-2010.html"));
    m_server->answer("/search/", {{"q", "Ghostbusters"}},
                     TAnswer::Page(search, "text/html; charset=iso-8859-1"));
    // The "nothing found" page is the same search page with every title renamed and everything
    // from "Movie Matches" on cut, so it keeps the page frame but lists no films.
    QByteArray none = search;
    none.replace("Ghostbusters", "Xxxxxxxxxxxx");
    m_server->answer("/search/", {{"q", "Unknown Film"}},
                     TAnswer::Page(none.left(none.indexOf("Movie Matches")) + "</html>",
                                   "text/html; charset=iso-8859-1"));
    m_server->answer("/movies/", TAnswer::Page(grosses));

    // The record starts with an amount of 5 and the address "old", so each row shows whether the
    // lookup overwrote them. Nothing found and a cancelled picker both store 0 and an empty
    // address.
    TMovies movie;
    movie.Film_info().Title = "捉鬼敢死队";
    movie.Film_info().Title_en = title_en;
    movie.Film_info().FilmYear = year;
    movie.SetFilm_Boxoffice(*TDecimal::fromString("5"));
    movie.SetFilm_BoxOfficeURL("old");
    TChoosingChooser chooser;
    chooser.choose = choose;
    // Works on the TMovies record in memory only; the catalogue is not involved.
    LookUpNewFilmBoxOffice(movie, chooser);
    QCOMPARE(chooser.picks, picks);
    if (storedPage == "-") {
        QCOMPARE(movie.Film_info().BoxOfficeURL, "old");
        return;
    }
    QCOMPARE(movie.Film_info().BoxOfficeURL,
             storedPage.isEmpty() ? QString() : m_server->url(storedPage));
    QCOMPARE(movie.Film_info().BoxOffice.toString(), storedPage.isEmpty() ? "0" : "213928762");
}

// The film editor's boxes: a stored address is read again (amount only);
// otherwise one candidate or the picker sets both, and a failed read, a
// cancelled picker or "No" to the question clears both.
void TestFilmUpdates::editorBoxOffice_data() {
    QTest::addColumn<QString>("address"); // in the boxes before
    QTest::addColumn<QString>("year");
    QTest::addColumn<int>("choose");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("amount");
    // "none" in the year column selects a no-results search page and is also passed as the film's
    // year.
    QTest::addColumn<QString>("page"); // the address afterwards; "=": unchanged
    QTest::newRow("stored address") << "/movies/?id=old.htm"
                                    << "1984" << -1 << QList<bool>{} << "213928762.0000"
                                    << "=";
    QTest::newRow("one candidate") << ""
                                   << "1984" << -1 << QList<bool>{} << "213928762.0000"
                                   << "/movies/?id=ghostbusters.htm";
    QTest::newRow("several, second") << ""
                                     << "2016" << 1 << QList<bool>{} << "213928762.0000"
                                     << "/movies/?id=ghostbusters2.htm";
    QTest::newRow("several, cancelled") << ""
                                        << "2016" << -1 << QList<bool>{} << "0.0000"
                                        << "";
    QTest::newRow("none, no search again") << ""
                                           << "none" << -1 << QList<bool>{false} << "0.0000"
                                           << "";
}

void TestFilmUpdates::editorBoxOffice() {
    QFETCH(QString, address);
    QFETCH(QString, year);
    QFETCH(int, choose);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, amount);
    QFETCH(QString, page);
    const QByteArray grosses = SavedPageUtf8(GrossesPagePath);
    if (grosses.isEmpty())
        QSKIP("the saved real pages are not available");
    const QByteArray search =
        ReadBytes(QStringLiteral(YINGXIA_TEST_DATA_DIR "/pages/boxofficemojo-search-2010.html"));
    // A year of "none" gets a search page without results, which leads to the question about
    // searching again.
    m_server->answer("/search/",
                     year == "none"
                         ? TAnswer::Page("<html><head><title>Box Office Mojo - Search</title>"
                                         "</head><body>No results</body></html>")
                         : TAnswer::Page(search, "text/html; charset=iso-8859-1"));
    m_server->answer("/movies/", TAnswer::Page(grosses));

    // The boxes start with 5 and, in the first row only, a stored address.
    TBoxOfficeBoxes boxes{*TDecimal::fromString("5"),
                          address.isEmpty() ? QString() : m_server->url(address)};
    const QString before = boxes.address;
    // The answers are queued for the prompt. The last check expects exactly one prompt per queued
    // answer, so the rows without answers show no prompt at all.
    m_prompt.answers = answers;
    TChoosingChooser chooser;
    chooser.choose = choose;
    UpdateEditorBoxOffice(boxes, chooser, m_prompt, "捉鬼敢死队", "Ghostbusters", year);
    QCOMPARE(boxes.amount.toString(), amount);
    QCOMPARE(boxes.address, page == "="      ? before
                            : page.isEmpty() ? QString()
                                             : m_server->url(page));
    QCOMPARE(m_prompt.shown.size(), answers.size());
}

// The batch goes film by film, skips what a film lacks the numbers for, and
// ends at the first cancel.
void TestFilmUpdates::batchStopsAtTheFirstCancel() {
    const QList<int> films{1, 2, 3};
    // Film 1 gets an IMDb number and film 2 loses its Douban number, so film 2 has no number at
    // all while films 1 and 3 do.
    m_catalogue->exec("update FILM set IMDBID = '0133093' where ID = 1");
    m_catalogue->exec("update FILM set IMDBID = '', DOUBANID = '' where ID = 2");
    QStringList calls;
    // 0 matches no film ID, so nothing is cancelled until it is set to 1.
    int cancelAt = 0;
    TFilmUpdateSteps steps;
    // name is captured by copy because the outer lambda's parameter ends when it returns; calls
    // and cancelAt are captured by reference, so setting cancelAt later takes effect. A step
    // returns false, which acts as a cancel, for the film equal to cancelAt.
    const auto step = [&](const char* name) {
        return [&, name](int filmId) {
            calls << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(filmId);
            return filmId != cancelAt;
        };
    };
    steps.information = step("information");
    steps.ratings = step("ratings");
    steps.boxOffice = step("boxoffice");
    steps.cover = step("cover");

    // Ratings and box office for all three films: film 2 has no number, so only its ratings step
    // is left out, and the result is 3.
    QCOMPARE(
        RunFilmUpdateBatch(m_catalogue->db(), TFilmUpdateKind::RatingsAndBoxOffice, films, steps),
        3);
    QCOMPARE(calls,
             (QStringList{"ratings 1", "boxoffice 1", "boxoffice 2", "ratings 3", "boxoffice 3"}));
    calls.clear();
    // Film 2 is left out of the cover step as well.
    QCOMPARE(RunFilmUpdateBatch(m_catalogue->db(), TFilmUpdateKind::Cover, films, steps), 3);
    QCOMPARE(calls, (QStringList{"cover 1", "cover 3"}));
    calls.clear();
    cancelAt = 1;
    // The first step returning false ends the batch at once; the result becomes 1 and films 2 and
    // 3 are never called.
    QCOMPARE(RunFilmUpdateBatch(m_catalogue->db(), TFilmUpdateKind::Information, films, steps), 1);
    QCOMPARE(calls, QStringList{"information 1"});
}

// No candidate: the question, and on Yes the picker with an empty list.
void TestFilmUpdates::boxOfficeNothingFound_data() {
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("picks");
    QTest::addColumn<bool>("answer");
    QTest::newRow("no") << false << 0 << true;
    QTest::newRow("yes, then Cancel") << true << 1 << false;
}

void TestFilmUpdates::boxOfficeNothingFound() {
    QFETCH(bool, yes);
    QFETCH(int, picks);
    QFETCH(bool, answer);
    // Any search gets a page without results, so updating film 3 leads straight to the question.
    m_server->answer("/search/", TAnswer::Page("<html><head><title>Box Office Mojo - Search"
                                               "</title></head><body>No results</body></html>"));
    m_prompt.answers = {yes};
    TChoosingChooser chooser;
    // No to the question returns true; Yes opens the picker with an empty list, and with choose at
    // -1 that counts as Cancel and returns false.
    QCOMPARE(UpdateFilmBoxOffice(m_catalogue->db(), m_prompt, 3, chooser), answer);
    QCOMPARE(m_prompt.shown.size(), 1);
    QCOMPARE(m_prompt.shown[0].title, "提示");
    QCOMPARE(
        m_prompt.shown[0].text,
        QStringLiteral("以英文片名：“Ghostbusters”在 BOX OFFICE MOJO 网站没有搜索到影片票房记录！"
                       "\r\n您可以修改英文片名重新搜索，是否现在重新搜索？"));
    QCOMPARE(chooser.picks, picks);
    QVERIFY(chooser.shown.isEmpty());
    // The picker is shown the English title only when it is opened.
    QCOMPARE(chooser.shownTitle, picks ? "Ghostbusters" : "");
}

// No usable page after the retries: result 3, nothing shown, nothing written.
void TestFilmUpdates::boxOfficeGivesUp_data() {
    // An empty answer, a server error and a robot-check page all count as unusable.
    QTest::addColumn<TAnswer>("answer");
    QTest::newRow("empty") << TAnswer::Empty();
    QTest::newRow("server error") << TAnswer::Error(502);
    QTest::newRow("robot check") << TAnswer::Page("<title>Robot Check</title> captcha");
}

void TestFilmUpdates::boxOfficeGivesUp() {
    QFETCH(TAnswer, answer);
    // With three attempts allowed, each of the search and the grosses download is made three
    // times.
    setting("DownloadFilmInfo", "DownloadCount", "3");
    m_server->answer("/search/", answer);
    m_server->answer("/movies/", answer);

    // Result 3 means giving up, and no prompt is shown.
    TBoxOfficeSearchResultList results;
    QCOMPARE(RunBoxOfficeSearch("Ghostbusters", "1984", results), 3);
    QCOMPARE(requestsFor("/search/"), 3);
    TBoxOfficeGross gross;
    QCOMPARE(RunBoxOfficeDownload(m_server->url("/movies/?id=a.htm"), "A", gross), 3);
    QCOMPARE(requestsFor("/movies/"), 3);

    // A stored address sends the update to the failing page rather than the search.
    m_catalogue->exec("update FILM set BOXOFFICEURL = :U, BOXOFFICE = 5 where ID = 1",
                      {{"U", m_server->url("/movies/?id=a.htm")}});
    TChoosingChooser chooser;
    // Starts as Updated so the check proves the call reported Failed, while still returning true
    // and leaving the stored 5.
    TOutcome outcome = TOutcome::Updated;
    QVERIFY(UpdateFilmBoxOffice(m_catalogue->db(), m_prompt, 1, chooser, &outcome));
    QCOMPARE(outcome, TOutcome::Failed);
    QCOMPARE(film(1, "BOXOFFICE"), "5");
    QVERIFY(m_prompt.shown.isEmpty());
}

// Cancelling ends a flow at once with result 2 and empty output, the slow
// answer arriving later changes nothing; the operations report it by false.
void TestFilmUpdates::cancel() {
    // The answer is held back 300 ms, so the download is still running when cancel() is called.
    m_server->answer("/movies/", TAnswer::Page("<title>Box Office Mojo</title>").slow(300));
    TBoxOfficeDownload download;
    QSignalSpy finished(&download, &TOnlineFlow::finished);
    download.start(m_server->url("/movies/?id=a.htm"), "A");
    QVERIFY(download.isRunning());
    // Cancelling sets result 2 right away and leaves the gross empty.
    download.cancel();
    QCOMPARE(download.result(), 2);
    QVERIFY(download.wasCancelled());
    QVERIFY(download.gross().address.isEmpty());
    // Waits past the delayed answer: finished still fired only once, and the result stays 2.
    QTest::qWait(600);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(download.result(), 2);

    m_server->answer(CustomPath, TAnswer::Page(Custom("0", "", "")).slow(300));
    // Each operation below gets the cancelling runner, so its flow is cancelled right after
    // starting.
    TCancellingRunner runner;
    TOutcome outcome = TOutcome::Updated;
    QVERIFY(!UpdateFilmRatings(m_catalogue->db(), m_prompt, 1, runner, &outcome));
    QCOMPARE(outcome, TOutcome::Cancelled);
    QVERIFY(!StoreDownloadedCover(m_catalogue->db(), m_prompt, 1, runner));
    // A stored address makes the box-office update start with the page download, which the runner
    // then cancels.
    m_catalogue->exec("update FILM set BOXOFFICEURL = :U where ID = 1",
                      {{"U", m_server->url("/movies/?id=a.htm")}});
    QVERIFY(!UpdateFilmBoxOffice(m_catalogue->db(), m_prompt, 1, runner));
    // No prompt is shown for a cancel, and film 1's rating is still the seeded 6.0.
    QVERIFY(m_prompt.shown.isEmpty());
    QCOMPARE(film(1, "IMDBRATING"), "6.0");
}

// Runs the tests under a QCoreApplication, whose event loop carries the fixture server's answers,
// timers and the flows' signals.
QTEST_GUILESS_MAIN(TestFilmUpdates)
#include "tst_filmupdates.moc"
