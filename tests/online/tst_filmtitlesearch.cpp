/*
 * Tests the online film search stack against a local fixture server. It covers the title search,
 * which queries a service path and a Douban search path, and the fingerprint lookup that can stand
 * in for it. It also covers IMDb number parsing, the picker model, the search-and-download logic,
 * the film information update, and the Qt windows built on them. Before each test, init gives the
 * program a fresh folder, points the settings file at a new server and loads default answers for
 * both search paths, so a test may override an answer before it starts a search. Logic tests
 * inject behaviour through hook structs and a recording prompt, which replays queued yes/no
 * answers and records every message it shows.
 */
#include "FixtureServer.h"
#include "SeededCatalogue.h"

#include "app/AppGlobals.h"
#include "app/UserPrompt.h"
#include "model/MovieLoad.h"
#include "model/MovieSave.h"
#include "model/Movies.h"
#include "online/FilmInformationUpdate.h"
#include "online/FilmPicker.h"
#include "online/FilmTitleSearch.h"
#include "online/ImdbNumberText.h"
#include "online/SearchAndDownload.h"
#include "online/ui/AddMovieByFiles_MultResultFrm.h"
#include "online/ui/Msg_SearchFilmOnlineFrm.h"
#include "online/ui/SearchFilmsFromInternetFrm.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <optional>

using TAnswer = TFixtureServer::TAnswer;
// Registers the fixture server's answer type with the meta-type system, so data-driven rows can
// hold it as a column and QFETCH can read it back.
Q_DECLARE_METATYPE(TAnswer)

namespace {

// One item of a service search document. Each field is written verbatim into its element, so an
// empty string yields an empty element rather than a missing one.
struct TItem {
    QString kvx, imdb, douban, title;
};

// A search document as the service writes it.
QByteArray SearchDocument(const QList<TItem>& items, const QString& status = "success") {
    // The status text goes into SearchResultInfo; fingerprint_data passes "nothing" to model a
    // reply with no match. Items follow in the given order, each with empty Chinese and English
    // titles and the same fixed year.
    QString xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><Search><SearchResultInfo>" + status +
                  "</SearchResultInfo><Items>";
    for (const TItem& item : items)
        xml += "<Item><KVXID>" + item.kvx + "</KVXID><IMDBID>" + item.imdb + "</IMDBID><DoubanID>" +
               item.douban + "</DoubanID><Title>" + item.title +
               "</Title><Title_cn></Title_cn><Title_en></Title_en><FilmYear>1994</FilmYear></Item>";
    return (xml + "</Items></Search>").toUtf8();
}

// Reads a fixture file from the test data folder fixed at build time. A file that cannot be opened
// gives an empty array instead of stopping the test, so the failure shows up in the comparisons
// that follow.
QByteArray DataFile(const QString& name) {
    QFile file(QStringLiteral(YINGXIA_TEST_DATA_DIR "/") + name);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The Douban numbers of candidates, or their KVX numbers when they have none.
QStringList Numbers(const TFilmSearchResultList& results) {
    QStringList numbers;
    for (const TFilmSearchResult& r : results)
        numbers << r.ID + ":" + (r.DouBanID.isEmpty() ? r.KVXID : r.DouBanID);
    return numbers;
}

// Builds a bare candidate with no KVX number. The ID defaults to "1", so tests that need distinct
// rows must pass the ID themselves.
TFilmSearchResult Candidate(const QString& name, const QString& imdb, const QString& douban,
                            const QString& id = QStringLiteral("1")) {
    TFilmSearchResult candidate;
    candidate.ID = id;
    candidate.FilmName = name;
    candidate.IMDBID = imdb;
    candidate.DouBanID = douban;
    return candidate;
}

// Turns each recorded message into "title|text", the form that every expected message list in
// these tests uses.
QStringList Texts(const TRecordingPrompt& prompt) {
    QStringList texts;
    for (const auto& shown : prompt.shown)
        texts << shown.title + "|" + shown.text;
    return texts;
}

// The three paths the fixture server answers: the Douban site search, the service title search and
// the service fingerprint search. requestsTo counts traffic against these exact strings.
const QString DoubanPath = QStringLiteral("/douban/subject_search");
const QString ServicePath = QStringLiteral("/search.asp");
const QString FingerprintPath = QStringLiteral("/searchbyfpid.asp");

} // namespace

// Qt Test runs initTestCase once, then calls init before each private slot in declaration order.
// Slots ending in _data feed rows to the slot of the same name.
class TestFilmTitleSearch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void dottedTitleSearchedWithSpaces();
    void sharedCandidateListedOnceInServicePlace();
    void fingerprint_data();
    void fingerprint();
    void retriesAndFailingSources_data();
    void retriesAndFailingSources();
    void cancelDropsEverything();

    void imdbNumberFromUserText_data();
    void imdbNumberFromUserText();

    void pickerConfirm_data();
    void pickerConfirm();
    void pickerState();

    void duplicateQuestion();
    void imdbTabMessages_data();
    void imdbTabMessages();
    void searchFindingNothing();
    void downloadAndBoxOffice_data();
    void downloadAndBoxOffice();

    void updateByStoredNumbers();
    void updateByTitleSearch_data();
    void updateByTitleSearch();

    void windows();

private:
    // Writes to the settings file located through CfgFilePath. That file follows the program
    // folder set in init, so a value set here lasts only for the current test.
    void setting(const QString& section, const QString& key, const QString& value) {
        TIniFile(CfgFilePath()).WriteString(section, key, value);
    }
    // Counts recorded requests whose path equals the given one; the query string is not compared.
    // Tests use this to prove how many attempts a search made and which sources it contacted.
    qsizetype requestsTo(const QString& path) const {
        qsizetype count = 0;
        for (const auto& request : m_server->requests())
            count += request.path == path;
        return count;
    }
    // Runs a search to its end and returns it.
    std::unique_ptr<TFilmTitleSearch> searchToEnd(const QString& title,
                                                  const QString& fingerprint = QString()) {
        // The spy is connected before start, so no finished emission can slip past it. A timeout
        // only logs a warning: the caller still gets the search object, and its result or results
        // reveal the failure.
        auto search = std::make_unique<TFilmTitleSearch>();
        QSignalSpy finished(search.get(), &TFilmTitleSearch::finished);
        search->start(title, fingerprint);
        if (!finished.wait(20000))
            qWarning("the search did not finish");
        return search;
    }
    // A catalogue holding two films with IMDb 0133093 / Douban 1291843 and
    // one with Douban 1292052 only.
    std::unique_ptr<TSeededCatalogue> catalogueWithFilms();

    // Built once in initTestCase and then closed. Tests copy its path to get a fresh empty
    // catalogue, so no test sees another test's films.
    std::unique_ptr<TSeededCatalogue> m_empty;
    // Held as optionals so init can destroy and rebuild the folder and the server for every test.
    std::optional<QTemporaryDir> m_programFolder;
    std::optional<TFixtureServer> m_server;
};

void TestFilmTitleSearch::initTestCase() {
    // The catalogue is closed right after creation, so later copies are taken from a file that
    // nothing holds open.
    m_empty = std::make_unique<TSeededCatalogue>();
    m_empty->close();
}

void TestFilmTitleSearch::init() {
    // The old server goes first, so no answer or recorded request carries into the next test. The
    // new folder becomes the app path before anything is written, because setting() finds the
    // settings file through that path.
    m_server.reset();
    m_programFolder.emplace();
    SetAppPath(m_programFolder->path());
    m_server.emplace();
    setting("Service", "APIHost", m_server->baseUrl());
    setting("WebSites", "Douban", m_server->url("/douban"));
    // Default answers. The service document supplies candidates 1291843 and K012346, and the
    // Douban page supplies 1292052, 4786464 and 19976014, which are the numbers expected in the
    // rows below.
    m_server->answer(DoubanPath, TAnswer::Page(DataFile("pages/douban-search-2012.html")));
    m_server->answer(ServicePath, TAnswer::Page(DataFile("service/search.xml"), "text/xml"));
}

std::unique_ptr<TSeededCatalogue> TestFilmTitleSearch::catalogueWithFilms() {
    // The Matrix record is saved twice, so lookups by IMDb 0133093 or Douban 1291843 count 2
    // films. The Shawshank record carries only a Douban number, so it can be found by Douban
    // alone.
    auto catalogue = TSeededCatalogue::copyOf(m_empty->path());
    TMovies matrix;
    matrix.Film_info().Title = QStringLiteral("黑客帝国");
    matrix.Film_info().IMDBID = QStringLiteral("0133093");
    matrix.Film_info().DouBanID = QStringLiteral("1291843");
    Save(catalogue->db(), matrix, SaveNewFilm, 0, {});
    Save(catalogue->db(), matrix, SaveNewFilm, 0, {});
    TMovies shawshank;
    shawshank.Film_info().Title = QStringLiteral("肖申克的救赎");
    shawshank.Film_info().DouBanID = QStringLiteral("1292052");
    Save(catalogue->db(), shawshank, SaveNewFilm, 0, {});
    return catalogue;
}

// Release names write dots for spaces; the sites must get the words.
void TestFilmTitleSearch::dottedTitleSearchedWithSpaces() {
    // The input has surrounding blanks, dots between words, a percent sign and a trailing dot. The
    // expected title "The Shawshank Redemption 1994" shows that dots become spaces, the percent
    // sign and trailing dot are dropped, and the ends are trimmed.
    auto search = searchToEnd(QStringLiteral(" The.Shawshank.Redemption.1994%. "));
    QCOMPARE(search->result(), int(TFilmTitleSearch::Finished));
    QCOMPARE(search->title(), "The Shawshank Redemption 1994");
    QCOMPARE(search->caption(), "正在搜索影片：The Shawshank Redemption 1994");
    for (const auto& request : m_server->requests()) {
        // The service reads its text from Searchkey and Douban reads it from search_text. Even
        // fully decoded, both values must hold plus signs between the words.
        const QString key = request.path == ServicePath ? "Searchkey" : "search_text";
        QCOMPARE(request.query.queryItemValue(key, QUrl::FullyDecoded),
                 "The+Shawshank+Redemption+1994");
    }
    QCOMPARE(requestsTo(ServicePath), 1);
    QCOMPARE(requestsTo(DoubanPath), 1);

    // Nothing left to search: nothing is sent, and the search still ends.
    auto empty = searchToEnd(QStringLiteral(" ..%. "));
    QCOMPARE(empty->result(), int(TFilmTitleSearch::Finished));
    QVERIFY(empty->results().isEmpty());
    QCOMPARE(m_server->requestCount(), 2);
}

void TestFilmTitleSearch::sharedCandidateListedOnceInServicePlace() {
    // The service's first item shares Douban number 1292052 with the Douban page, and its second
    // item has no numbers at all.
    m_server->answer(ServicePath,
                     TAnswer::Page(SearchDocument({{"K1", "0111161", "1292052", "肖申克的救赎"},
                                                   {"K2", "", "", "没有豆瓣编号"}}),
                                   "text/xml"));
    TFilmSearchResultList results;
    QCOMPARE(RunFilmTitleSearch(QStringLiteral("肖申克的救赎"), QString(), results), 1);
    // The shared film keeps the service's place as row 1, and the number-less item shows its KVX
    // number. The Douban page's own copy of 1292052 is left out, so its two remaining films are
    // renumbered 3 and 4.
    QCOMPARE(Numbers(results), (QStringList{"1:1292052", "2:K2", "3:4786464", "4:19976014"}));
    QCOMPARE(results.first().KVXID, "K1"); // the service's record, not Douban's
    QVERIFY(!results.first().ByFPID);
    QVERIFY(results.at(2).FilmName.startsWith(QStringLiteral("肖申克的救赎：一部影片的诞生")));
}

void TestFilmTitleSearch::fingerprint_data() {
    QTest::addColumn<TAnswer>("answer");
    QTest::addColumn<int>("fingerprintRequests");
    QTest::addColumn<bool>("titleSearched");
    QTest::addColumn<QStringList>("numbers");
    // Row one: the fingerprint reply already holds matches, so no title search runs. Row two:
    // status "nothing" makes the search fall back to the title search, which lists service results
    // before Douban ones. Row three: two failing fingerprint requests come before the fallback.
    QTest::newRow("two matches close at once")
        << TAnswer::Page(DataFile("service/search.xml"), "text/xml") << 1 << false
        << QStringList{"1:1291843", "2:K012346"};
    QTest::newRow("no match falls back")
        << TAnswer::Page(SearchDocument({}, "nothing")) << 1 << true
        << QStringList{"1:1291843", "2:K012346", "3:1292052", "4:4786464", "5:19976014"};
    QTest::newRow("failing service retried, then falls back")
        << TAnswer::Error(500) << 2 << true
        << QStringList{"1:1291843", "2:K012346", "3:1292052", "4:4786464", "5:19976014"};
}

void TestFilmTitleSearch::fingerprint() {
    QFETCH(TAnswer, answer);
    QFETCH(QStringList, numbers);
    m_server->answer(FingerprintPath, answer);
    auto search = searchToEnd(QStringLiteral("Matrix"), QStringLiteral("ABCDEF0123456789"));
    QCOMPARE(search->result(), int(TFilmTitleSearch::Finished));
    QCOMPARE(Numbers(search->results()), numbers);
    QTEST(int(requestsTo(FingerprintPath)), "fingerprintRequests");
    QFETCH(bool, titleSearched);
    QCOMPARE(requestsTo(ServicePath), titleSearched ? 1 : 0);
    QCOMPARE(requestsTo(DoubanPath), titleSearched ? 1 : 0);
    // Only results that come straight from the fingerprint lookup are marked ByFPID. After a
    // fallback, the title search's first result is not marked.
    QCOMPARE(search->results().first().ByFPID, !titleSearched);
    // The first request the server records carries the fingerprint as fpid, so the fingerprint
    // lookup is sent before any title search.
    QCOMPARE(m_server->requests().first().query.queryItemValue("fpid"), "ABCDEF0123456789");
}

void TestFilmTitleSearch::retriesAndFailingSources_data() {
    QTest::addColumn<int>("downloadCount");
    QTest::addColumn<TAnswer>("service");
    QTest::addColumn<TAnswer>("douban");
    QTest::addColumn<int>("serviceRequests");
    QTest::addColumn<int>("doubanRequests");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QStringList>("captions");
    const QString base = QStringLiteral("正在搜索影片：Matrix");
    // DownloadCount sets the number of attempts. From the second attempt on, the caption gains a
    // suffix with the attempt number, e.g. 3 attempts give three distinct captions. The list of
    // numbers comes only from sources that answered readably.
    QTest::newRow("one attempt, both fail") << 1 << TAnswer::Error(500) << TAnswer::Empty() << 1
                                            << 1 << QStringList() << QStringList{base};
    QTest::newRow("three attempts, both fail")
        << 3 << TAnswer::Error(500) << TAnswer::Empty() << 3 << 3 << QStringList()
        << QStringList{base, base + "（第2次）", base + "（第3次）"};
    // A 404 from the service is retried for both attempts. The Douban page was read on the first
    // attempt and is not requested again, so the result holds only its three films.
    QTest::newRow("failing service contributes nothing")
        << 2 << TAnswer::Error(404) << TAnswer::Page(DataFile("pages/douban-search-2012.html")) << 2
        << 1 << QStringList{"1:1292052", "2:4786464", "3:19976014"}
        << QStringList{base, base + "（第2次）"};
    // A Douban page that arrives but cannot be read counts as answered and is not retried. Since
    // the service succeeded, one attempt ends the search.
    QTest::newRow("unreadable Douban page is not retried")
        << 2 << TAnswer::Page(DataFile("service/search.xml"), "text/xml")
        << TAnswer::Page("<html>请登录</html>") << 1 << 1 << QStringList{"1:1291843", "2:K012346"}
        << QStringList{base};
}

void TestFilmTitleSearch::retriesAndFailingSources() {
    QFETCH(int, downloadCount);
    QFETCH(TAnswer, service);
    QFETCH(TAnswer, douban);
    setting("DownloadFilmInfo", "DownloadCount", QString::number(downloadCount));
    m_server->answer(ServicePath, service);
    m_server->answer(DoubanPath, douban);

    TFilmTitleSearch search;
    QStringList captions;
    connect(&search, &TFilmTitleSearch::captionChanged, this,
            [&](const QString& caption) { captions << caption; });
    QSignalSpy finished(&search, &TFilmTitleSearch::finished);
    search.start(QStringLiteral("Matrix"));
    QVERIFY(finished.wait(20000));

    QCOMPARE(finished.first().first().toInt(), int(TFilmTitleSearch::Finished));
    QTEST(int(requestsTo(ServicePath)), "serviceRequests");
    QTEST(int(requestsTo(DoubanPath)), "doubanRequests");
    QTEST(Numbers(search.results()), "numbers");
    // The caption may be emitted more than once per attempt. Duplicates are removed, leaving each
    // distinct caption once, in the order it first appeared.
    captions.removeDuplicates();
    QTEST(captions, "captions");
}

void TestFilmTitleSearch::cancelDropsEverything() {
    // Both answers are held back for 1.5 s, so the cancel lands while both requests are still in
    // flight.
    m_server->answer(ServicePath, TAnswer::Page(DataFile("service/search.xml")).slow(1500));
    m_server->answer(DoubanPath, TAnswer::Empty().slow(1500));
    TFilmTitleSearch search;
    QSignalSpy finished(&search, &TFilmTitleSearch::finished);
    search.start(QStringLiteral("Matrix"));
    // Waits until both requests reach the server, so cancel is tested mid-flight rather than
    // before anything is sent.
    QTRY_COMPARE(m_server->requestCount(), 2);
    search.cancel();
    // cancel emits finished at once, with Cancelled, without waiting for the late answers.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), int(TFilmTitleSearch::Cancelled));
    QTest::qWait(2500); // the answers arrive and must change nothing
    QCOMPARE(finished.size(), 1);
    QVERIFY(search.results().isEmpty());
    QCOMPARE(m_server->requestCount(), 2); // no retry of the dropped empty answer
}

void TestFilmTitleSearch::imdbNumberFromUserText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("number");
    // Accepted forms: a "tt" prefix in either case, surrounding blanks, seven bare digits, and
    // title-page links with or without a query. A six-digit number is padded with a leading zero,
    // e.g. "tt133093" gives "0133093". An empty expected number means the text is refused: dots,
    // letters, a nine-character text not starting with tt, a person page and eight digits all
    // fail.
    QTest::newRow("tt form") << "tt0133093"
                             << "0133093";
    QTest::newRow("upper case, blanks") << "  TT0133093 "
                                        << "0133093";
    QTest::newRow("digits") << "0133093"
                            << "0133093";
    QTest::newRow("title page") << "https://www.imdb.com/title/tt0133093/"
                                << "0133093";
    QTest::newRow("title page with query") << "http://www.imdb.com/title/tt0133093?ref_=nv_sr_1"
                                           << "0133093";
    QTest::newRow("6-digit link padded") << "http://www.imdb.com/title/tt133093/"
                                         << "0133093";
    QTest::newRow("dot refused") << "0133.93"
                                 << "";
    QTest::newRow("tt form with dot refused") << "tt0133.93"
                                              << "";
    QTest::newRow("junk") << "abcdefg"
                          << "";
    QTest::newRow("nine characters without tt") << "xx0133093"
                                                << "";
    QTest::newRow("person page") << "https://www.imdb.com/name/nm0000206/"
                                 << "";
    QTest::newRow("eight digits") << "https://www.imdb.com/title/tt10872600/"
                                  << "";
}

void TestFilmTitleSearch::imdbNumberFromUserText() {
    QFETCH(QString, text);
    QTEST(ImdbNumberFromUserText(text), "number");
}

void TestFilmTitleSearch::pickerConfirm_data() {
    QTest::addColumn<int>("row");           // selected before the boxes are typed in; -1 none
    QTest::addColumn<QString>("imdbBox");   // null: left as it is
    QTest::addColumn<QString>("doubanBox"); // null: left as it is
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("choice"); // name|imdb|douban, or "cancel"

    // With no row selected, the choice takes the file name and the trimmed typed number, and
    // nothing is asked.
    QTest::newRow("no row, typed number")
        << -1 << " 0133093 " << QString() << false << false << "file name|0133093|";
    QTest::newRow("no row, nothing, add anyway")
        << -1 << QString() << QString() << true << true << "file name||";
    QTest::newRow("no row, nothing, declined")
        << -1 << QString() << QString() << false << true << "cancel";
    // The IMDb box takes only digits, so "tt0133093" there counts as no number at all. The
    // add-anyway question is therefore asked, and the queued no cancels the choice.
    QTest::newRow("no row, junk counts as nothing")
        << -1 << "tt0133093" << QString() << false << true << "cancel";
    QTest::newRow("row taken") << 1 << QString() << QString() << false << false << "B|0234215|";
    // Row 0 is selected first and its boxes are then overwritten: the IMDb number becomes 0111161
    // and the Douban box is emptied. The choice keeps A's name with the edited numbers.
    QTest::newRow("row with edited numbers") << 0 << "0111161"
                                             << "" << false << false << "A|0111161|";
}

void TestFilmTitleSearch::pickerConfirm() {
    QFETCH(int, row);
    QFETCH(QString, imdbBox);
    QFETCH(QString, doubanBox);
    QFETCH(bool, answer);
    TFilmPickerModel picker("file name", "/films/a", "", "",
                            {Candidate("A", "0133093", "1291843"), Candidate("B", "0234215", "")});
    // A row of -1 selects nothing, leaving both boxes empty unless the row types into them.
    picker.select(row);
    if (!imdbBox.isNull())
        picker.setImdbText(imdbBox);
    if (!doubanBox.isNull())
        picker.setDoubanText(doubanBox);
    TRecordingPrompt prompt;
    // The prompt replays queued answers in order, one per question; rows that expect no question
    // leave this answer unused.
    prompt.answers << answer;

    const std::optional<TFilmPickerChoice> picked = picker.accept(prompt);

    QTEST(picked ? picked->filmName + "|" + picked->imdbId + "|" + picked->doubanId
                 : QStringLiteral("cancel"),
          "choice");
    QFETCH(bool, asked);
    // The question appears only when no row is selected and neither box holds a usable number.
    QCOMPARE(Texts(prompt),
             asked ? QStringList{"警告|在线搜索未能获取影片任何信息，是否直接添加影片？"}
                   : QStringList());
}

void TestFilmTitleSearch::pickerState() {
    // With no candidates, the caption shows a zero count and asks for a shorter title. The empty
    // folder disables opening it, and with no row there is no page to browse.
    TFilmPickerModel picker("Matrix", "", "0133093", "", {});
    QCOMPARE(picker.groupCaption(), "共搜索到0条相关信息，请尽量缩短片名重新搜索");
    QVERIFY(!picker.canOpenFolder());
    QVERIFY(!picker.canBrowseWeb());

    // Replacing the candidates selects row 0 and fills the boxes from it. The Douban page URL is
    // the base joined with "/subject/" and that number.
    picker.replaceCandidates({Candidate("A", "0133093", "1291843"), Candidate("B", "", "")});
    QCOMPARE(picker.groupCaption(), "共搜索到2条相关信息");
    QCOMPARE(picker.selectedRow(), 0);
    QCOMPARE(picker.doubanText(), "1291843");
    QCOMPARE(picker.doubanPageUrl("https://movie.douban.com"),
             "https://movie.douban.com/subject/1291843");
    // Row B has no numbers, so the IMDb box empties and browsing is turned off.
    picker.select(1);
    QCOMPARE(picker.imdbText(), "");
    QVERIFY(!picker.canBrowseWeb());
    // choose returns the given row's own values, whatever row is currently selected.
    QCOMPARE(picker.choose(0), (TFilmPickerChoice{"A", "0133093", "1291843"}));
}

void TestFilmTitleSearch::duplicateQuestion() {
    auto catalogue = catalogueWithFilms();
    TRecordingPrompt prompt;
    TMovies movie;
    TSearchAndDownloadHooks hooks;
    // Stands in for the online search and reports status 1. Its first candidate is named after the
    // title it receives, so the lookup's title shows what the logic passed in.
    hooks.searchTitle = [](const QString& title, TFilmSearchResultList& results) {
        results = {Candidate(title, "0133093", "1291843"), Candidate("无编号", "", ""),
                   Candidate("豆瓣", "", "1292052")};
        return 1;
    };
    TSearchAndDownload logic(catalogue->db(), prompt, movie, hooks);
    // The blanks around the title are gone in the lookup below, so the logic trims the title
    // before searching.
    QCOMPARE(logic.search(QStringLiteral("  黑客帝国 ")), 1);
    QCOMPARE(logic.candidates().size(), 3);

    // The catalogue holds two films with these numbers, so the duplicate question is asked both
    // times. The first no refuses the choice, and the second yes lets it through with the
    // candidate's title and numbers.
    prompt.answers = {false, true};
    QVERIFY(!logic.chooseCandidate(0));
    const std::optional<TFilmLookup> again = logic.chooseCandidate(0);
    QVERIFY(again);
    QCOMPARE(again->title, "黑客帝国");
    QCOMPARE(again->imdbId, "0133093");
    QCOMPARE(again->doubanId, "1291843");
    const QString question =
        QStringLiteral("提示|该影片在资料库中已经有 2部 收藏！  \r\n\r\n是否确定继续添加？");
    QCOMPARE(Texts(prompt), (QStringList{question, question}));

    // Without numbers nothing is counted or asked.
    prompt.shown.clear();
    QVERIFY(logic.chooseCandidate(1));
    QVERIFY(prompt.shown.isEmpty());

    // Only a Douban number: counted by it.
    prompt.answers = {true};
    QVERIFY(logic.chooseCandidate(2));
    // Douban 1292052 matches the one Shawshank record, so the question shows a count of 1, built
    // by DuplicateFilmQuestion.
    QCOMPARE(Texts(prompt), QStringList{"提示|" + DuplicateFilmQuestion(1)});
}

void TestFilmTitleSearch::imdbTabMessages_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("lookup"); // title|imdb, or empty when refused
    // A blank text asks for input, and a malformed number is reported as wrong. A number already
    // held twice raises the duplicate question, and with no answer queued the row expects refusal.
    // A new number gives a lookup titled with a fixed prefix plus the number.
    QTest::newRow("empty") << "  " << QStringList{"提示|请输入IMDB信息！  "} << "";
    QTest::newRow("not a number") << "0133.93"
                                  << QStringList{"提示|您输入的IMDB信息不正确，请检查！  "} << "";
    QTest::newRow("in the catalogue twice, declined")
        << "tt0133093" << QStringList{"提示|" + DuplicateFilmQuestion(2)} << "";
    QTest::newRow("new film by link")
        << "https://www.imdb.com/title/tt1375666/" << QStringList() << "IMDB编号1375666|1375666";
}

void TestFilmTitleSearch::imdbTabMessages() {
    QFETCH(QString, text);
    auto catalogue = catalogueWithFilms();
    TRecordingPrompt prompt;
    TMovies movie;
    TSearchAndDownload logic(catalogue->db(), prompt, movie, {});
    const std::optional<TFilmLookup> lookup = logic.chooseImdbText(text);
    QTEST(Texts(prompt), "shown");
    QTEST(lookup ? lookup->title + "|" + lookup->imdbId : QString(), "lookup");
    if (lookup)
        QVERIFY(lookup->doubanId.isEmpty());
}

void TestFilmTitleSearch::searchFindingNothing() {
    TRecordingPrompt prompt;
    TMovies movie;
    auto catalogue = TSeededCatalogue::copyOf(m_empty->path());
    // Shared with the hook by reference, so the second search can report a different status
    // without building a new logic object.
    int code = 1;
    TSearchAndDownloadHooks hooks;
    hooks.searchTitle = [&](const QString&, TFilmSearchResultList& results) {
        results.clear();
        return code;
    };
    TSearchAndDownload logic(catalogue->db(), prompt, movie, hooks);
    // Status 1 with an empty list means the search finished but found nothing, which is told to
    // the user as information.
    QCOMPARE(logic.search("Nothing"), 1);
    QCOMPARE(Texts(prompt), QStringList{"提示|你所输入片名没有搜索到任何结果！   "});
    QCOMPARE(prompt.shown.first().icon, TUserPrompt::Icon::Information);

    prompt.shown.clear();
    code = 2; // cancelled: nothing to tell
    QCOMPARE(logic.search("Nothing"), 2);
    QVERIFY(prompt.shown.isEmpty());
}

void TestFilmTitleSearch::downloadAndBoxOffice_data() {
    QTest::addColumn<QString>("boxofficeSetting"); // null: not in the settings file
    QTest::addColumn<int>("downloadResult");
    QTest::addColumn<QString>("titleEn");
    QTest::addColumn<bool>("obtained");
    QTest::addColumn<bool>("boxOfficeLookedUp");
    // Box office is looked up only when the download succeeds, the setting is not "0" and the
    // downloaded English title is not empty. A setting absent from the file behaves like it is
    // switched on.
    QTest::newRow("default setting, English title")
        << QString() << 1 << "The Matrix" << true << true;
    QTest::newRow("switched off") << "0" << 1 << "The Matrix" << true << false;
    QTest::newRow("no English title") << "1" << 1 << "" << true << false;
    QTest::newRow("download failed") << "1" << 2 << "The Matrix" << false << false;
}

void TestFilmTitleSearch::downloadAndBoxOffice() {
    QFETCH(QString, boxofficeSetting);
    QFETCH(int, downloadResult);
    QFETCH(QString, titleEn);
    // A null row value leaves the key out of the settings file, so the default applies.
    if (!boxofficeSetting.isNull())
        setting("DownLoadFilmInfo", "Boxoffice", boxofficeSetting);
    auto catalogue = TSeededCatalogue::copyOf(m_empty->path());
    TRecordingPrompt prompt;
    TMovies movie;
    QList<TFilmLookup> downloads;
    bool lookedUp = false;
    bool sameRecord = true;
    TSearchAndDownloadHooks hooks;
    hooks.downloadFilm = [&](TMovies& target, const TFilmLookup& lookup) {
        downloads << lookup;
        target.Film_info().Title_en = titleEn;
        return downloadResult;
    };
    // Records whether the hook receives the very movie object given to the logic, not a copy.
    hooks.lookUpBoxOffice = [&](TMovies& target) {
        lookedUp = true;
        sameRecord = &target == &movie;
    };
    TSearchAndDownload logic(catalogue->db(), prompt, movie, hooks);

    // download reports whether information was obtained; result 2 counts as not obtained, and then
    // box office is not looked up.
    QTEST(logic.download({"黑客帝国", "0133093", "1291843"}), "obtained");
    QTEST(lookedUp, "boxOfficeLookedUp");
    QVERIFY(sameRecord);
    QCOMPARE(downloads.size(), 1);
    QCOMPARE(downloads.first().imdbId, "0133093");
    QCOMPARE(movie.Film_info().Title_en, titleEn);
}

void TestFilmTitleSearch::updateByStoredNumbers() {
    auto catalogue = TSeededCatalogue::copyOf(m_empty->path());
    TMovies stored;
    stored.Film_info().Title = QStringLiteral("黑客帝国");
    // The stored IMDb number has blanks around it, and the download must receive it trimmed. The
    // preset box office values let the test show that they survive a download that clears them.
    stored.Film_info().IMDBID = QStringLiteral(" 0133093 ");
    stored.SetFilm_Boxoffice(TDecimal(4634394, 0));
    stored.SetFilm_BoxOfficeURL(QStringLiteral("/title/tt0133093/"));
    const int id = Save(catalogue->db(), stored, SaveNewFilm, 0, {});
    TRecordingPrompt prompt;
    QList<TFilmLookup> lookups;
    TFilmUpdateHooks hooks;
    // A film with stored numbers goes straight to download, so reaching this hook would log a
    // warning.
    hooks.searchTitle = [](const QString&, TFilmSearchResultList&) {
        qWarning("a film with numbers is not searched");
        return 2;
    };
    int result = 1;
    hooks.downloadFilm = [&](TMovies& movie, const TFilmLookup& lookup) {
        lookups << lookup;
        movie.Film_info().plot = QStringLiteral("新的剧情");
        movie.SetFilm_Boxoffice(TDecimal());
        movie.SetFilm_BoxOfficeURL(QString());
        return result;
    };

    // Returns true to let a batch go on. The message list stays empty because nothing needed
    // asking.
    QVERIFY(UpdateFilmInformation(catalogue->db(), prompt, id, hooks));
    QCOMPARE(lookups.size(), 1);
    QCOMPARE(lookups.first().imdbId, "0133093");
    QVERIFY(prompt.shown.isEmpty());
    TMovies reread;
    GetInfoOnDB(catalogue->db(), id, reread);
    QCOMPARE(reread.Film_info().plot, "新的剧情");
    // The hook emptied box office and its URL on the downloaded record, yet the stored values come
    // back, so empty values do not overwrite them.
    QCOMPARE(reread.Film_info().BoxOffice.toString().toDouble(), 4634394.0);
    QCOMPARE(reread.Film_info().BoxOfficeURL, "/title/tt0133093/");

    result = 2; // cancelled: the batch stops, the film stays
    QVERIFY(!UpdateFilmInformation(catalogue->db(), prompt, id, hooks));
}

void TestFilmTitleSearch::updateByTitleSearch_data() {
    QTest::addColumn<int>("candidates");
    QTest::addColumn<bool>("pickerAnswers");
    QTest::addColumn<bool>("pickerShown");
    QTest::addColumn<QString>("download"); // title|imdb|douban, or empty: none
    // With one candidate, the picker is skipped and the download uses the stored title with
    // candidate A's numbers. With several, the picker decides, and a cancelled picker downloads
    // nothing. With none, nothing is downloaded. Each row still returns true.
    QTest::newRow("one candidate") << 1 << false << false << "黑客帝国|0133093|1291843";
    QTest::newRow("several, picked") << 2 << true << true << "B|0234215|";
    QTest::newRow("several, picker cancelled") << 2 << false << true << "";
    QTest::newRow("none") << 0 << false << false << "";
}

void TestFilmTitleSearch::updateByTitleSearch() {
    QFETCH(int, candidates);
    QFETCH(bool, pickerAnswers);
    auto catalogue = TSeededCatalogue::copyOf(m_empty->path());
    TMovies stored;
    stored.Film_info().Title = QStringLiteral("黑客帝国");
    const int id = Save(catalogue->db(), stored, SaveNewFilm, 0, {});
    TRecordingPrompt prompt;
    QStringList downloads;
    bool pickerShown = false;
    QStringList titles; // what the search and the picker were given
    TFilmUpdateHooks hooks;
    hooks.searchTitle = [&](const QString& title, TFilmSearchResultList& results) {
        titles << title;
        // first(candidates) keeps the first 0, 1 or 2 candidates of the fixed list.
        results = TFilmSearchResultList{Candidate("A", "0133093", "1291843"),
                                        Candidate("B", "0234215", "")}
                      .first(candidates);
        return 1;
    };
    hooks.pickFilm = [&](const QString& title,
                         const TFilmSearchResultList& list) -> std::optional<TFilmPickerChoice> {
        pickerShown = true;
        titles << title;
        if (!pickerAnswers)
            return std::nullopt;
        // The picker answer always takes the second row, B, whose empty Douban number shows as the
        // empty last field.
        return TFilmPickerChoice{list.at(1).FilmName, list.at(1).IMDBID, list.at(1).DouBanID};
    };
    hooks.downloadFilm = [&](TMovies&, const TFilmLookup& lookup) {
        downloads << lookup.title + "|" + lookup.imdbId + "|" + lookup.doubanId;
        return 1;
    };
    QVERIFY(UpdateFilmInformation(catalogue->db(), prompt, id, hooks));
    QTEST(pickerShown, "pickerShown");
    // Both the search and the picker receive the stored title, so the list holds it once or twice.
    QCOMPARE(titles, QStringList(pickerShown ? 2 : 1, QStringLiteral("黑客帝国")));
    QFETCH(QString, download);
    QCOMPARE(downloads, download.isEmpty() ? QStringList() : QStringList{download});
}

// Each window opened offscreen: captions, controls, and the paths through them.
void TestFilmTitleSearch::windows() {
    // Screenshots are taken only when YINGXIA_SHOTS names a folder; each PNG is named after its
    // step.
    const QString shots = qEnvironmentVariable("YINGXIA_SHOTS");
    auto shoot = [&](QWidget& window, const QString& name) {
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            window.grab().save(shots + "/" + name + ".png");
        }
    };

    // The progress window shows the search and cancels it.
    m_server->answer(ServicePath, TAnswer::Empty().slow(3000));
    // Both answers are held back for 3 s, so the search is still running when the timer fires at
    // 300 ms.
    m_server->answer(DoubanPath, TAnswer::Empty().slow(3000));
    {
        TMsg_SearchFilmOnlineFrm progress;
        QString caption;
        // search blocks while the search runs, so this timer fires inside it. It reads the caption
        // and clicks cancel, and search then returns 2.
        QTimer::singleShot(300, &progress, [&] {
            caption = progress.windowTitle();
            shoot(progress, "search-progress");
            progress.findChild<QPushButton*>("btn_Cancel")->click();
        });
        TFilmSearchResultList results;
        QCOMPARE(progress.search("Matrix", QString(), results), 2);
        QCOMPARE(caption, "正在搜索影片：Matrix");
        QCOMPARE(progress.findChild<QPushButton*>("btn_Cancel")->text(), "取消");
    }

    TRecordingPrompt prompt;
    {
        // The second candidate gets ID "2", so the two rows are numbered differently.
        TAddMovieByFiles_MultResultFrm picker(
            prompt, "Matrix", "", "", "",
            {Candidate("A", "0133093", "1291843"), Candidate("B", "0234215", "", "2")});
        picker.show();
        QCOMPARE(picker.windowTitle(), "请选择需要下载资料的影片");
        QCOMPARE(picker.findChild<QGroupBox*>("gb_Result")->title(), "共搜索到2条相关信息");
        auto* list = picker.findChild<QTreeWidget*>("lv_Result");
        QVERIFY(list->selectedItems().isEmpty()); // "确定" right away takes no row
        QCOMPARE(list->headerItem()->text(0), "序号");
        QCOMPARE(list->headerItem()->text(1), "片名");
        QStringList buttons;
        for (const char* name :
             {"btn_ok", "btn_Cancel", "btn_ReSearch", "btn_OpenFolder", "btn_Browse"})
            buttons << picker.findChild<QPushButton*>(name)->text();
        QCOMPARE(buttons,
                 (QStringList{"确定", "取消", "重新搜索", "打开影片文件夹", "浏览该片网页"}));
        QVERIFY(!picker.findChild<QPushButton*>("btn_OpenFolder")->isEnabled());
        QVERIFY(!picker.findChild<QPushButton*>("btn_Browse")->isEnabled());

        // Selecting row 0 fills the number boxes, and its Douban number enables browsing.
        list->setCurrentItem(list->topLevelItem(0));
        QCOMPARE(picker.findChild<QLineEdit*>("edt_DoubanID")->text(), "1291843");
        QVERIFY(picker.findChild<QPushButton*>("btn_Browse")->isEnabled());
        shoot(picker, "film-picker");
        QTest::keyClicks(picker.findChild<QLineEdit*>("edt_IMDBID"), "x"); // refused by the box
        picker.findChild<QLineEdit*>("edt_IMDBID")->setText("0111161");
        // The choice keeps row A's name and Douban number together with the IMDb number typed over
        // it.
        picker.findChild<QPushButton*>("btn_ok")->click();
        QCOMPARE(picker.result(), int(QDialog::Accepted));
        QCOMPARE(picker.choice(), (TFilmPickerChoice{"A", "0111161", "1291843"}));

        // "重新搜索" replaces the list and selects the first row.
        picker.setSearchRunner([](const QString& title, TFilmSearchResultList& results) {
            results = {Candidate(title + " 2", "0234215", "")};
            return 1;
        });
        // Accepting closed the picker, so it is shown again. Enter in the film name box then runs
        // the search runner and does not confirm.
        picker.show();
        QTest::keyClick(picker.findChild<QLineEdit*>("edt_FilmName"), Qt::Key_Return);
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(picker.findChild<QGroupBox*>("gb_Result")->title(), "共搜索到1条相关信息");
        QCOMPARE(picker.findChild<QLineEdit*>("edt_IMDBID")->text(), "0234215");
        QVERIFY(picker.isVisible()); // Enter searched, it did not confirm
    }

    auto catalogue = catalogueWithFilms();
    TMovies movie;
    TSearchAndDownloadHooks hooks;
    hooks.searchTitle = [](const QString& title, TFilmSearchResultList& results) {
        results = {Candidate(title, "1375666", "3541415")};
        return 1;
    };
    TSearchAndDownload logic(catalogue->db(), prompt, movie, hooks);
    {
        // The window opens on the IMDb tab, index 1.
        TSearchFilmsFromInternetFrm window(logic, TSearchFilmsFromInternetFrm::ImdbInformationTab);
        window.show();
        QCOMPARE(window.windowTitle(), "搜索并下载");
        auto* tabs = window.findChild<QTabWidget*>();
        QCOMPARE(tabs->currentIndex(), 1);
        QCOMPARE(tabs->tabText(0), "搜索并下载");
        QCOMPARE(tabs->tabText(1), "通过IMDB信息下载");
        QVERIFY(window.findChild<QLabel*>("lbl_Hint")->text().startsWith("提示：如果您知道"));
        tabs->setCurrentIndex(0);
        auto* search = window.findChild<QPushButton*>("btn_Search");
        auto* download = window.findChild<QPushButton*>("btn_Download");
        // Search stays disabled while the title is empty or only blanks, and enables once real
        // text is typed.
        QVERIFY(!search->isEnabled());
        QTest::keyClicks(window.findChild<QLineEdit*>("edt_Title"), "  ");
        QVERIFY(!search->isEnabled());
        QTest::keyClicks(window.findChild<QLineEdit*>("edt_Title"), "Inception");
        QVERIFY(search->isEnabled());
        // Enter in the title box runs the hook's search, which lists one candidate named after the
        // typed title.
        QTest::keyClick(window.findChild<QLineEdit*>("edt_Title"), Qt::Key_Return);
        auto* list = window.findChild<QTreeWidget*>("lv_Result");
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(1), "Inception");
        // Download is enabled only after a row is selected.
        QVERIFY(!download->isEnabled());
        list->setCurrentItem(list->topLevelItem(0));
        QVERIFY(download->isEnabled());
        QVERIFY(window.findChild<QPushButton*>("btn_Browse")->isEnabled());
        shoot(window, "search-and-download");
        // Enter on the list accepts with the selected film. IMDb 1375666 is not in the catalogue,
        // so no duplicate question is shown.
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(window.chosen().imdbId, "1375666");
        QVERIFY(prompt.shown.isEmpty());

        window.show();
        // Escape rejects the shown window.
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(window.result(), int(QDialog::Rejected));
    }

    // The whole window: a download that fails brings it back, the next one ends it.
    QList<int> downloadResults{2, 1};
    QStringList downloaded;
    int sessions = 0;
    // Results are consumed in order: the first download fails with 2, so Run shows the window
    // again, and the second succeeds with 1.
    hooks.downloadFilm = [&](TMovies&, const TFilmLookup& lookup) {
        downloaded << lookup.title;
        return downloadResults.takeFirst();
    };
    QTimer driver;
    // Polls every 50 ms for the modal window and acts only while it is visible. Each time, it
    // types a tt link number and clicks download, and sessions counts the visits.
    connect(&driver, &QTimer::timeout, this, [&] {
        auto* window =
            qobject_cast<TSearchFilmsFromInternetFrm*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        ++sessions;
        window->findChild<QLineEdit*>("edt_IMDB")->setText("tt1375666");
        window->findChild<QPushButton*>("btn_DownloadByIMDB")->click();
    });
    driver.start(50);
    // Run returns true once a download succeeds, after two sessions. Both lookups are titled with
    // the fixed prefix plus the number.
    QVERIFY(TSearchFilmsFromInternetFrm::Run(nullptr, catalogue->db(), prompt, movie, hooks,
                                             TSearchFilmsFromInternetFrm::ImdbInformationTab));
    QCOMPARE(sessions, 2);
    QCOMPARE(downloaded, (QStringList{"IMDB编号1375666", "IMDB编号1375666"}));
}

// QTEST_MAIN builds a QApplication, which the widget windows in this test need.
QTEST_MAIN(TestFilmTitleSearch)
#include "tst_filmtitlesearch.moc"
