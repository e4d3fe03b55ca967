// Adding films from a typed list of titles and IMDb addresses: the run on a
// real catalogue with the online steps answered by the test, and the window.

#include "SeededCatalogue.h"

#include "acquire/TitleBatchLine.h"
#include "acquire/TitleBatchRun.h"
#include "acquire/ui/AddMovieByTitleBatchFrm.h"
#include "app/UserPrompt.h"
#include "model/Movies.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <optional>

namespace {

// Builds a search hit whose ID is always "1"; only the name and the IMDBID and DouBanID fields
// vary, and the fake download records and saves those two IDs.
TFilmSearchResult Candidate(const QString& name, const QString& imdb, const QString& douban) {
    TFilmSearchResult candidate;
    candidate.ID = QStringLiteral("1");
    candidate.FilmName = name;
    candidate.IMDBID = imdb;
    candidate.DouBanID = douban;
    return candidate;
}

// Two hits for one search, so any line answered with this list has more than one candidate and
// waits for the picker instead of going straight to a download.
const TFilmSearchResultList Two{Candidate("甲片", "0000001", "1"),
                                Candidate("乙片", "0000002", "2")};

// The search, download and picker as the collector and the sites would
// answer them, with a record of what was asked.
struct TFakeOnline {
    struct TSearch {
        int code = 1;
        TFilmSearchResultList results;
    };
    // Answers are used in order and the last one repeats. A line with no entry gets a default
    // TSearch, code 1 with no hits, so it counts as not found.
    QHash<QString, QList<TSearch>> searches; // per line, one answer per search
    QHash<QString, int> downloads;           // per lookup title; 1 when absent
    QHash<QString, TFilmPickerChoice> picks; // per line; absent: cancelled
    // Runs at the start of each download, before its outcome is decided, so a test can act on the
    // run while it is busy.
    std::function<void(const TFilmLookup&)> onDownload;

    QStringList downloaded; // "title|imdb|douban"
    QStringList picked;
    int boxOfficeSteps = 0;

    // The hooks capture this, so the fake must outlive the run and must not move. Fields set after
    // hooks() returns, such as onDownload, still take effect.
    TTitleBatchHooks hooks() {
        TTitleBatchHooks hooks;
        hooks.searchTitle = [this](const QString& line, TFilmSearchResultList& results) {
            QList<TSearch>& answers = searches[line];
            // takeFirst consumes an answer only while more than one remains, so the last answer
            // stays for every later search. For example, 变成一个 gets Two on its first search and the
            // lone 丙片 hit on each search after that.
            const TSearch answer = answers.size() > 1 ? answers.takeFirst() : answers.value(0);
            results = answer.results;
            return answer.code;
        };
        hooks.downloadFilm = [this](TMovies& movie, const TFilmLookup& lookup) {
            downloaded << lookup.title + "|" + lookup.imdbId + "|" + lookup.doubanId;
            if (onDownload)
                onDownload(lookup);
            // Any code but 1 leaves the movie unchanged; in these tests 2 ends the first pass as a
            // cancel, and 3 only puts the line back.
            const int code = downloads.value(lookup.title, 1);
            if (code == 1) {
                movie.Film_info().Title =
                    lookup.title.startsWith("IMDB编号") ? QStringLiteral("黑客帝国") : lookup.title;
                movie.Film_info().Title_en = QStringLiteral("Some Film");
                movie.Film_info().IMDBID = lookup.imdbId;
                movie.Film_info().DouBanID = lookup.doubanId;
            }
            return code;
        };
        hooks.pickFilm =
            [this](const QString& line,
                   const TFilmSearchResultList& candidates) -> std::optional<TFilmPickerChoice> {
            picked << line + "|" + QString::number(candidates.size());
            // A line with no preset choice is cancelled in the picker, and the run then puts that
            // line back.
            if (!picks.contains(line))
                return std::nullopt;
            return picks.value(line);
        };
        hooks.lookUpBoxOffice = [this](TMovies& movie) {
            ++boxOfficeSteps;
            movie.SetFilm_BoxOfficeURL(QStringLiteral("https://www.boxofficemojo.com/title/x/"));
        };
        return hooks;
    }
};

} // namespace

class TestTitleBatch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // One empty catalogue is made once and closed. Each test works on its own copy from
        // copyOf, so no test sees another's films.
        m_empty = std::make_unique<TSeededCatalogue>();
        m_empty->close();
    }

    void parseLine_data();
    void parseLine();
    void runSortsEveryLine();
    void endedEarly_data();
    void endedEarly();
    void windowPutsLinesBack();

private:
    std::unique_ptr<TSeededCatalogue> m_empty;
};

void TestTitleBatch::parseLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("imdbId");
    const int title = TTitleBatchLine::Title, address = TTitleBatchLine::Address;
    QTest::newRow("chinese title") << "  黑客帝国 \t" << title << "黑客帝国"
                                   << "";
    QTest::newRow("english title") << "The Matrix" << title << "The Matrix"
                                   << "";
    QTest::newRow("http") << "http://www.imdb.com/title/tt0133093/" << address
                          << "http://www.imdb.com/title/tt0133093/"
                          << "0133093";
    QTest::newRow("https, query") << " HTTPS://www.IMDb.com/Title/tt0133093/?ref_=fn_al_tt_1 "
                                  << address
                                  << "HTTPS://www.IMDb.com/Title/tt0133093/?ref_=fn_al_tt_1"
                                  << "0133093";
    QTest::newRow("six digits padded")
        << "https://m.imdb.com/title/tt133093" << address << "https://m.imdb.com/title/tt133093"
        << "0133093";
    QTest::newRow("eight digits") << "https://www.imdb.com/title/tt10872600/" << address
                                  << "https://www.imdb.com/title/tt10872600/"
                                  << "";
    QTest::newRow("person page") << "http://www.imdb.com/name/nm0000206/" << address
                                 << "http://www.imdb.com/name/nm0000206/"
                                 << "";
    QTest::newRow("blank") << "" << int(TTitleBatchLine::Empty) << ""
                           << "";
    QTest::newRow("spaces only") << " \t　 " << int(TTitleBatchLine::Empty) << ""
                                 << "";
}

void TestTitleBatch::parseLine() {
    QFETCH(QString, line);
    const TTitleBatchLine parsed = ParseTitleBatchLine(line);
    QTEST(int(parsed.kind), "kind");
    QTEST(parsed.text, "text");
    QTEST(parsed.imdbId, "imdbId");
}

// Every kind of line in one list: what is added, in which order, and which
// lines come back for the collector.
void TestTitleBatch::runSortsEveryLine() {
    // This film's IMDb number matches the tt0068646 address in the list, so that line is taken as
    // already in the catalogue: it is never downloaded and not put back.
    auto catalogue = TSeededCatalogue::copyOf(m_empty->path());
    TMovies godfather;
    godfather.Film_info().Title = QStringLiteral("教父");
    godfather.Film_info().IMDBID = QStringLiteral("0068646");
    Save(catalogue->db(), godfather, SaveNewFilm, 0, {});

    TFakeOnline online;
    online.searches["一个结果"] = {{1, {Candidate("肖申克的救赎", "0111161", "1292052")}}};
    online.searches["多个结果"] = {{1, Two}};
    online.searches["找不到"] = {{1, {}}};
    online.searches["下载失败"] = {{1, {Candidate("坏片", "0000009", "")}}};
    // The single hit of 下载失败 fails to download with code 3; the run puts the line back and carries
    // on with the next line.
    online.downloads["坏片"] = 3;
    online.searches["再选一次"] = {{1, Two}};
    // 变成一个 waits after its first search, but when it is searched again later it gets a single hit.
    // The picker is then not shown, nothing is downloaded and the line is put back.
    online.searches["变成一个"] = {{1, Two}, {1, {Candidate("丙片", "0000003", "")}}};
    online.picks["多个结果"] = {"盗梦空间", "1375666", "3541415"};
    TRecordingPrompt prompt;
    // Box-office lookups run here; endedEarly passes 0 in place of the first 1 and sees none.
    TTitleBatchRun run(catalogue->db(), prompt, {1, 1}, online.hooks(), {});
    TTitleBatchRun::TOutcome nested = TTitleBatchRun::Completed;
    // Starts a second run from inside the first download, and the check on nested makes that
    // happen only once. The expected Refused shows that a busy run turns new work away without
    // adding anything.
    online.onDownload = [&](const TFilmLookup&) {
        if (nested == TTitleBatchRun::Completed)
            nested = run.run(QStringLiteral("黑客帝国"));
    };

    // The list mixes CRLF and LF endings and has a blank line and padded spaces. The blank line is
    // dropped, and "  一个结果  " is searched trimmed, since its searches key has no spaces.
    const QString list = QStringLiteral("http://www.imdb.com/title/tt0133093/\r\n"
                                        "\r\n"
                                        "  一个结果  \n"
                                        "多个结果\n"
                                        "找不到\n"
                                        "下载失败\n"
                                        "再选一次\n"
                                        "https://www.imdb.com/title/tt0068646/\n"
                                        "http://www.imdb.com/name/nm0000206/\n"
                                        "变成一个\n");
    QCOMPARE(run.run(list), TTitleBatchRun::Completed);
    QCOMPARE(nested, TTitleBatchRun::Refused);
    QVERIFY(!run.isRunning());

    // Lines with one hit download in list order during the first pass, and picked lines follow. So
    // 盗梦空间 comes after 坏片 although 多个结果 is listed earlier. The known address and the name page
    // never reach a download.
    QCOMPARE(online.downloaded,
             QStringList({"IMDB编号0133093|0133093|", "肖申克的救赎|0111161|1292052",
                          "坏片|0000009|", "盗梦空间|1375666|3541415"}));
    QCOMPARE(online.picked, QStringList({"多个结果|2", "再选一次|2"}));
    QCOMPARE(run.addedTitles(), QStringList({"黑客帝国", "肖申克的救赎", "盗梦空间"}));
    // These are the lines that had several hits on the first pass, in list order, whatever became
    // of them later.
    QCOMPARE(run.waiting(), QStringList({"多个结果", "再选一次", "变成一个"}));
    // Put-back keeps list order rather than the order in which lines failed: 再选一次, cancelled only
    // after the first pass, still comes before the name page.
    QCOMPARE(run.putBack(), QStringList({"找不到", "下载失败", "再选一次",
                                         "http://www.imdb.com/name/nm0000206/", "变成一个"}));
    // One lookup and one stored URL per added film, three of each.
    QCOMPARE(online.boxOfficeSteps, 3);
    QCOMPARE(catalogue->column("select TITLE from FILM order by ID"),
             QStringList({"教父", "黑客帝国", "肖申克的救赎", "盗梦空间"}));
    QCOMPARE(catalogue->scalar("select count(*) from FILM where BOXOFFICEURL starting with "
                               "'https://www.boxofficemojo.com/'"),
             "3");
    QCOMPARE(TitleBatchSummary(run.addedTitles()),
             "以下影片被成功添加入资料库：\r\n\r\n黑客帝国\r\n肖申克的救赎\r\n盗梦空间\r\n");
    QCOMPARE(TitleBatchSummary({}), "没有影片被添加！");
    // The run shows no prompt of its own; the window shows the summary.
    QVERIFY(prompt.shown.isEmpty());
}

void TestTitleBatch::endedEarly_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("putBack");
    // A cancelled search or download ends the first pass; the line waiting
    // for a choice is still offered.
    QTest::newRow("search cancelled")
        << "search" << QStringList{"甲片", "乙的选择"} << QStringList{"丙", "丁", "戊"};
    QTest::newRow("download cancelled")
        << "download" << QStringList{"甲片", "乙的选择"} << QStringList{"丙", "丁", "戊"};
    // The stop button ends the whole run once the film in hand is saved.
    QTest::newRow("stopped") << "stop" << QStringList{"甲片"}
                             << QStringList{"乙", "丙", "丁", "戊"};
}

void TestTitleBatch::endedEarly() {
    QFETCH(QString, how);
    auto catalogue = TSeededCatalogue::copyOf(m_empty->path());
    TFakeOnline online;
    online.searches["甲"] = {{1, {Candidate("甲片", "0000001", "")}}};
    online.searches["乙"] = {{1, Two}};
    // In the search row, 丙's search returns code 2, which is taken as a cancel. In the other rows
    // it finds 丙片, whose download returns 2.
    online.searches["丙"] = {{how == "search" ? 2 : 1, {Candidate("丙片", "0000003", "")}}};
    // The chained assignment gives 丁 and 戊 the same answer; a download of 丁片 would show that the
    // run went on past the cancel.
    online.searches["丁"] = online.searches["戊"] = {{1, {Candidate("丁片", "0000004", "")}}};
    online.downloads["丙片"] = 2;
    // Offered after the first pass ends, so in the cancel rows 乙的选择 is added even though 丙 stopped
    // the pass.
    online.picks["乙"] = {"乙的选择", "0000002", ""};
    TRecordingPrompt prompt;
    TTitleBatchRun run(catalogue->db(), prompt, {0, 1}, online.hooks(), {});
    // stop() is called during the first download, of 甲片. That film is still saved, and every later
    // line, 乙 included, is put back without a picker.
    if (how == "stop")
        online.onDownload = [&](const TFilmLookup&) { run.stop(); };

    // Every row ends as Cancelled, whether by a cancelled step or by stop().
    QCOMPARE(run.run(QStringLiteral("甲\n乙\n丙\n丁\n戊")), TTitleBatchRun::Cancelled);
    QTEST(run.addedTitles(), "added");
    QTEST(run.putBack(), "putBack");
    QTEST(catalogue->column("select TITLE from FILM order by ID"), "added");
    QVERIFY(!online.downloaded.contains("丁片|0000004|"));
    // Box office is not looked up when the settings say so, and none is kept.
    QCOMPARE(online.boxOfficeSteps, 0);
    QCOMPARE(catalogue->scalar("select count(*) from FILM where BOXOFFICEURL > ''"), "0");
}

void TestTitleBatch::windowPutsLinesBack() {
    auto catalogue = TSeededCatalogue::copyOf(m_empty->path());
    TFakeOnline online;
    online.searches["黑客帝国"] = {{1, {Candidate("黑客帝国", "0133093", "1291843")}}};
    online.searches["找不到"] = {{1, {}}};
    online.searches["没有这部"] = {{1, {}}};
    TRecordingPrompt prompt;
    TAddMovieByTitleBatchFrm window(catalogue->db(), prompt, {1, 1}, online.hooks(), {});
    window.show();
    QCOMPARE(window.windowTitle(), "批量搜索下载影片资料");
    auto* list = window.findChild<QPlainTextEdit*>("mmo_FilmList");
    auto* start = window.findChild<QPushButton*>("btn_Start");
    QVERIFY(list && start);

    // A list of blanks counts as empty: one hint and no run.
    list->setPlainText(QStringLiteral(" \n"));
    start->click();
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown.last().text, "待下载影片列表为空！");
    QCOMPARE(prompt.shown.last().title, "提示");

    list->setPlainText(QStringLiteral("找不到\n黑客帝国\n\n没有这部\n"));
    start->click();
    // The box is refilled with the put-back lines joined by \n. The added film and the blank line
    // are gone, and there is no trailing newline.
    QCOMPARE(list->toPlainText(), "找不到\n没有这部");
    QCOMPARE(prompt.shown.last().icon, TUserPrompt::Icon::Information);
    QCOMPARE(prompt.shown.last().text, "以下影片被成功添加入资料库：\r\n\r\n黑客帝国\r\n");
    QCOMPARE(window.addedCount(), 1);
    QVERIFY(start->isEnabled());
    QVERIFY(!list->isReadOnly());

    // Exit closes with OK, so the main window refreshes.
    window.findChild<QPushButton*>("btn_Exit")->click();
    QCOMPARE(window.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TestTitleBatch)
#include "tst_titlebatch.moc"
