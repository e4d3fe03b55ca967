/*
 * Checks the Douban page readers: the subject-page reader, the title and IMDb search readers, the
 * photo-list reader and PlotOutline. Whole pages are dumped field by field and compared with
 * reference files. Single fields are pulled out of the same dump for hand-built snippets, and each
 * reader's status is checked on pages of other kinds. CheckAllReaders runs all four readers on one
 * page and applies shared rules: a reader that does not report Read gives nothing, numbers stay
 * digits and links stay web addresses. Truncated and oversized pages go through it so those rules
 * are checked on malformed input.
 */
#include "ReferenceFile.h"

#include "online/DoubanParser.h"
#include "online/SavedPage.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

// Registered so that the status enum can be a QTest column.
Q_DECLARE_METATYPE(TPageReadStatus)

namespace {

QString FixturePages() {
    return QStringLiteral(YINGXIA_FIXTURE_PAGES_DIR);
}

QString OwnPages() {
    return QStringLiteral(YINGXIA_TEST_DATA_DIR "/pages");
}

// An unreadable file gives an empty string, which subjectPagesMatchReference turns into a skip.
QString ReadPage(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return DecodeSavedPage(file.readAll());
}

// Each dump line is the key, ': ', then the value as DumpValue renders it. Expected field values
// in subjectFields are therefore in that rendered form.
QString Line(const char* key, const QString& value) {
    return QString::fromLatin1(key) + QStringLiteral(": ") + DumpValue(value) + u'\n';
}

// Fields are written in a fixed order, one per line, with the status name first. A reference file
// therefore differs wherever any field or the status changes.
QString Dump(const TDoubanSubjectPage& page) {
    const TDouBanInfo& info = page.info;
    return Line("status", PageReadStatusName(page.status)) + Line("DouBanID", info.DouBanID) +
           Line("IMDBID", info.IMDBID) + Line("CoverPhotoLink", info.CoverPhotoLink) +
           Line("web", info.web) + Line("Title", info.Title) + Line("Title_cn", info.Title_cn) +
           Line("PlotOutLine", info.PlotOutLine) + Line("Plot", info.Plot);
}

// After the status line, writes one line per result: ID, KVXID, IMDBID, DouBanID, the rendered
// film name, then 'fpid' or '-' for ByFPID.
QString Dump(const TDoubanTitleSearch& search) {
    QString text = Line("status", PageReadStatusName(search.status));
    for (const TFilmSearchResult& result : search.results)
        text += QStringLiteral("result: %1 | %2 | %3 | %4 | %5 | %6\n")
                    .arg(result.ID, result.KVXID, result.IMDBID, result.DouBanID,
                         DumpValue(result.FilmName),
                         result.ByFPID ? QStringLiteral("fpid") : QStringLiteral("-"));
    return text;
}

// The title is wrapped in newlines and spaces and ends in ' (豆瓣)', and the feed link carries
// 1234567. subjectFields expects Title '电影' and DouBanID 1234567, so the title comes out trimmed
// and the number comes from the feed link.
QString SubjectPage(const QString& body) {
    return QStringLiteral("<html><head><title>\n  电影 (豆瓣)\n</title><link rel=\"alternate\" "
                          "href=\"http://movie.douban.com/feed/subject/1234567/reviews\"/></head>"
                          "<body>%1</body></html>")
        .arg(body);
}

// The heading holds 剧情简介 and the plot goes inside the link-report block. No closing </span> is
// added, so rows supply their own where the end of the plot matters.
QString PlotSection(const QString& text) {
    return QStringLiteral("<div class=\"related_info\"><h2><i>电影的剧情简介</i> · · ·</h2>"
                          "<div class=\"indent\" id=\"link-report\">%1</div></div>")
        .arg(text);
}

// Builds a search page: a title starting with '搜索:' plus both the article and the aside blocks.
// imdbSearch shows that without the aside the page is not recognised.
QString SearchPage(const QString& rows) {
    return QStringLiteral(
               "<html><head><title>搜索: 电影</title></head><body>"
               "<div class=\"article\">%1</div><div class=\"aside\"></div></body></html>")
        .arg(rows);
}

// Each row is its own table with two links to the same subject number, a poster link with a title
// attribute and the name link, followed by the small print. %1 fills both hrefs.
QString SearchRow(const QString& subject, const QString& linkText, const QString& smallPrint) {
    return QStringLiteral("<table><tr><td><a class=\"nbg\" href=\"http://movie.douban.com/subject/"
                          "%1/\" onclick=\"moreurl(this,{i:'0'})\" title=\"t\"><img/></a></td><td>"
                          "<a href=\"http://movie.douban.com/subject/%1/\" onclick=\"moreurl(this,"
                          "{i:'0'})\" class=\"\">%2</a><p class=\"pl\">%3</p></td></tr></table>")
        .arg(subject, linkText, smallPrint);
}

// This page, the login page and the security-check page all expect Blocked from both search
// readers and from the subject reader.
QString BlockedPage() {
    return QStringLiteral("<html><head><title>禁止访问</title></head><body><div>检测到有异常请求"
                          "从你的 IP 发出，请 <a href=\"https://www.douban.com/accounts/login\">"
                          "登录</a> 使用豆瓣。</div></body></html>");
}

QString LoginPage() {
    return QStringLiteral("<html><head><title>登录豆瓣</title></head><body><div class=\"article\">"
                          "<form action=\"https://accounts.douban.com/login\"></form></div>"
                          "<div class=\"aside\"></div></body></html>");
}

QString SecurityCheckPage() {
    return QStringLiteral("<html><head><title>豆瓣</title></head><body><form method=\"post\" "
                          "action=\"https://sec.douban.com/c\"><input name=\"tok\"/></form>"
                          "</body></html>");
}

// Although it has article and aside blocks like a search page, this page expects NotRecognised
// from every reader.
QString ErrorPage() {
    return QStringLiteral(
        "<html><head><title>页面不存在</title></head><body><div class=\"article\">"
        "<p>你想访问的页面不存在。</p></div><div class=\"aside\"></div>"
        "</body></html>");
}

// Counts characters, not bytes: 5,242,880 QChars, twice that many bytes in UTF-16.
constexpr qsizetype FiveMegabytes = 5 * 1024 * 1024;

// Repeats unit once more than fits, then cuts to exactly size characters. For example, a
// 3-character unit and size 10 give 4 copies, 12 characters, cut to 10.
QString RepeatedTo(const QString& unit, qsizetype size) {
    return unit.repeated(size / unit.size() + 1).left(size);
}

// The fixed seed gives the same junk on every run, so a failure can be reproduced. Characters come
// only from the alphabet, which mixes markup punctuation, a digit, a newline and CJK characters
// used in the markers.
QString RandomJunk(qsizetype size) {
    static const QString alphabet = QStringLiteral("<>/&;#()|\"= a1?豆瓣搜索\n");
    QRandomGenerator random(20240612);
    QString junk(size, Qt::Uninitialized);
    // Every character of the uninitialised string is overwritten here before it is returned.
    for (QChar& c : junk)
        c = alphabet[random.bounded(int(alphabet.size()))];
    return junk;
}

// An empty string passes, since all_of is true on an empty range. Only ASCII 0 to 9 count, so
// full-width digits fail.
bool IsDigitsOrEmpty(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool IsWebAddressOrEmpty(const QString& text) {
    return text.isEmpty() || text.startsWith(QStringLiteral("http://")) ||
           text.startsWith(QStringLiteral("https://"));
}

// Whatever the page, every reader returns, keeps numbers numeric and gives
// nothing when it did not read a page of its kind.
void CheckAllReaders(const QString& page) {
    const TDoubanIMDbSearch imdbSearch = ParseDoubanIMDbSearch(page);
    QVERIFY(IsDigitsOrEmpty(imdbSearch.DouBanID));
    // Any status other than Read, such as Blocked, must leave the Douban number empty.
    QVERIFY(imdbSearch.status == TPageReadStatus::Read || imdbSearch.DouBanID.isEmpty());

    const TDoubanTitleSearch titleSearch = ParseDoubanTitleSearch(page);
    QVERIFY(titleSearch.status == TPageReadStatus::Read || titleSearch.results.isEmpty());
    for (const TFilmSearchResult& result : titleSearch.results)
        QVERIFY(IsDigitsOrEmpty(result.DouBanID));

    const TDoubanSubjectPage subject = ParseDoubanSubjectPage(page);
    // A subject page that is not Read must equal a default TDouBanInfo, so not even the
    // placeholder plot text may appear.
    QVERIFY(subject.status == TPageReadStatus::Read || subject.info == TDouBanInfo());
    QVERIFY(IsDigitsOrEmpty(subject.info.DouBanID));
    QVERIFY(IsDigitsOrEmpty(subject.info.IMDBID));
    QVERIFY(IsWebAddressOrEmpty(subject.info.CoverPhotoLink));

    const TDoubanPhotoList photos = ParseDoubanPhotoList(page);
    // The cover link must be empty unless the photo list was Read, and when present it must be a
    // web address.
    QVERIFY(photos.status == TPageReadStatus::Read || photos.coverPhotoLink.isEmpty());
    QVERIFY(IsWebAddressOrEmpty(photos.coverPhotoLink));
}

} // namespace

class TestDoubanParser : public QObject {
    Q_OBJECT

private slots:
    void subjectPagesMatchReference_data();
    void subjectPagesMatchReference();
    void subjectFields_data();
    void subjectFields();
    void plotOutline_data();
    void plotOutline();
    void searchPageMatchesReference();
    void imdbSearch_data();
    void imdbSearch();
    void titleSearchRows_data();
    void titleSearchRows();
    void photoList_data();
    void photoList();
    void statusOfEachReader_data();
    void statusOfEachReader();
    void truncatedPagesStaySound_data();
    void truncatedPagesStaySound();
    void hostilePages_data();
    void hostilePages();
};

// The hand-written page of the layout the reader knows, and today's real
// pages: those give their titles, number, site and nothing for the markers
// they no longer carry (IMDb link, plot block, cover without a class).
void TestDoubanParser::subjectPagesMatchReference_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reference");
    QTest::newRow("douban-subject-2012.html")
        << OwnPages() + QStringLiteral("/douban-subject-2012.html")
        << QStringLiteral("pages/expected/douban-subject-2012.html.txt");
    // Every file in the douban-subject fixture directory gets its own row and a reference named
    // after it. When that directory is absent the list is empty and only the hand-written page
    // runs.
    const QDir real(FixturePages() + QStringLiteral("/douban-subject"));
    for (const QString& name : real.entryList(QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(name))
            << real.filePath(name)
            << QStringLiteral("pages/expected/douban-subject/") + name + QStringLiteral(".txt");
}

void TestDoubanParser::subjectPagesMatchReference() {
    QFETCH(QString, path);
    QFETCH(QString, reference);
    const QString page = ReadPage(path);
    // A page that cannot be read, as when the fixtures are absent, skips the row instead of
    // failing it.
    if (page.isEmpty())
        QSKIP("the saved page is not available");
    const TDoubanSubjectPage result = ParseDoubanSubjectPage(page);
    QCOMPARE(result.status, TPageReadStatus::Read);
    CompareWithReferenceFile(Dump(result), reference);
}

void TestDoubanParser::subjectFields_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    // With no plot section the plot is the placeholder, and the outline is that placeholder plus
    // the ellipsis PlotOutline adds.
    QTest::newRow("no plot section") << SubjectPage({}) << "Plot"
                                     << "暂无剧情介绍";
    QTest::newRow("no plot section: outline") << SubjectPage({}) << "PlotOutLine"
                                              << "暂无剧情介绍……";
    // A related_info block whose heading lacks 剧情简介 is ignored, even though a link-report block
    // follows it.
    QTest::newRow("plot heading without 剧情简介")
        << SubjectPage(QStringLiteral("<div class=\"related_info\"><h2>影评</h2>"
                                      "<div class=\"indent\" id=\"link-report\">x</span></div>"))
        << "Plot"
        << "暂无剧情介绍";
    QTest::newRow("plot block missing")
        << SubjectPage(QStringLiteral("<div class=\"related_info\"><h2>剧情简介</h2></div>"))
        << "Plot"
        << "暂无剧情介绍";
    // <br/> becomes a line break, which the dump shows as backslash-r backslash-n; the C++ literal
    // escapes each backslash.
    QTest::newRow("short plot, line breaks")
        << SubjectPage(PlotSection(QStringLiteral("<span property=\"v:summary\">第一行<br/>第二行"
                                                  "</span>")))
        << "Plot"
        << "第一行\\r\\n第二行";
    // When both the short summary and the hidden full text are present, only the full text is
    // taken.
    QTest::newRow("hidden whole plot preferred")
        << SubjectPage(PlotSection(QStringLiteral("<span class=\"short\"><span property=\""
                                                  "v:summary\">短……</span></span><span class=\"all "
                                                  "hidden\">全部剧情</span>")))
        << "Plot"
        << "全部剧情";
    // A ? between two names becomes a middle dot, &amp; becomes &, and each &quot; becomes the
    // same opening curly quote.
    QTest::newRow("lost middle dots restored, entities decoded")
        << SubjectPage(PlotSection(QStringLiteral("蒂姆?罗宾斯 &amp; &quot;Red&quot;</span>")))
        << "Plot"
        << "蒂姆·罗宾斯 & “Red“";
    QTest::newRow("copyright notice removed")
        << SubjectPage(PlotSection(QStringLiteral(
               "剧情<span class=\"pl\">&nbsp; &nbsp;<a href=\"/about?topic=copyright\"> &copy; "
               "豆瓣</a></span>")))
        << "Plot"
        << "剧情";
    // Text is cut at the tag phrase itself, so the <div> that opens the tag section stays at the
    // end of the plot.
    QTest::newRow("tag section cut")
        << SubjectPage(PlotSection(QStringLiteral("剧情<div>豆瓣成员常用的标签 经典</div>")))
        << "Plot"
        << "剧情<div>";
    // A plot containing 豆瓣小站 keeps only the text after that phrase, so the link's closing </a>
    // stays at its start.
    QTest::newRow("site link: text after it")
        << SubjectPage(PlotSection(QStringLiteral("<a href=\"/site\">豆瓣小站</a>剧情</span>")))
        << "Plot"
        << "</a>剧情";
    // When the official-site phrase sits inside a link, the cut comes after that link's </a>,
    // leaving only the text that follows.
    QTest::newRow("official site link: text after its link")
        << SubjectPage(PlotSection(
               QStringLiteral("豆瓣小站 <a href=\"/site\">豆瓣官方小站</a>剧情</span>")))
        << "Plot"
        << "剧情";

    // %1 is the list of alternative names after the 又名: label, ended by <br/>.
    const QString alternatives = QStringLiteral("<span class=\"pl\">又名:</span> %1<br/>");
    // Alternatives are split on /, trimmed and placed after the title, all joined with / and no
    // spaces.
    QTest::newRow("title and alternatives")
        << SubjectPage(alternatives.arg(QStringLiteral("Film / 影片 "))) << "Title_cn"
        << "电影/Film/影片";
    // The title is not put in front when it already equals one of the alternatives, and the page's
    // order is kept.
    QTest::newRow("title among the alternatives is not repeated")
        << SubjectPage(alternatives.arg(QStringLiteral("Film / 电影"))) << "Title_cn"
        << "Film/电影";
    // Only an exact match counts: 电影2 contains the title but does not stand in for it.
    QTest::newRow("title that is only part of an alternative is kept")
        << SubjectPage(alternatives.arg(QStringLiteral("电影2"))) << "Title_cn"
        << "电影/电影2";
    QTest::newRow("no alternatives") << SubjectPage({}) << "Title_cn"
                                     << "电影";
    QTest::newRow("title") << SubjectPage({}) << "Title"
                           << "电影";
    QTest::newRow("Douban number") << SubjectPage({}) << "DouBanID"
                                   << "1234567";

    // The medium cover path mpic is swapped for the large lpic, and the rest of the address is
    // unchanged.
    QTest::newRow("large cover instead of the medium one")
        << SubjectPage(QStringLiteral("<div id=\"mainpic\"><a><img src=\"http://img3.douban.com/"
                                      "mpic/s1311361.jpg\" /></a></div>"))
        << "CoverPhotoLink"
        << "http://img3.douban.com/lpic/s1311361.jpg";
    // A cover that is not an http or https address gives an empty link.
    QTest::newRow("cover that is no web address")
        << SubjectPage(QStringLiteral("<div id=\"mainpic\"><img src=\"javascript:x\" /></div>"))
        << "CoverPhotoLink"
        << "";
    QTest::newRow("official site")
        << SubjectPage(QStringLiteral("<span class=\"pl\">官方网站:</span> <a href=\""
                                      "http://example.com/film\" rel=\"nofollow\">x</a>"))
        << "web"
        << "http://example.com/film";
    // Only the digits after tt are kept, and https links count as well as http.
    QTest::newRow("IMDb link over https")
        << SubjectPage(QStringLiteral("<a href=\"https://www.imdb.com/title/tt0111161\">x</a>"))
        << "IMDBID"
        << "0111161";
    // Anything after the digits, here /x?y, empties the whole IMDb number rather than being cut
    // off.
    QTest::newRow("IMDb link with a path is not a number")
        << SubjectPage(QStringLiteral("<a href=\"http://www.imdb.com/title/tt0111161/x?y\">x</a>"))
        << "IMDBID"
        << "";
}

void TestDoubanParser::subjectFields() {
    QFETCH(QString, page);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    const TDoubanSubjectPage result = ParseDoubanSubjectPage(page);
    QCOMPARE(result.status, TPageReadStatus::Read);
    // The prefix includes ': ', so 'Title: ' cannot match the Title_cn line, nor 'Plot: ' the
    // PlotOutLine line.
    const QString prefix = field + QStringLiteral(": ");
    QString value;
    for (const QString& line : Dump(result).split(u'\n')) {
        if (line.startsWith(prefix))
            value = line.mid(prefix.size());
    }
    QCOMPARE(value, expected);
}

void TestDoubanParser::plotOutline_data() {
    QTest::addColumn<QString>("plot");
    QTest::addColumn<QString>("outline");
    // Forty CJK characters are under the 100-character limit, so the outline is the whole plot
    // plus the ellipsis.
    const QString forty = QStringLiteral("一二三四五六七八九十").repeated(4);
    QTest::newRow("40 characters") << forty << forty + QStringLiteral("……");
    // A 120-character plot is cut to its first 100 characters before the ellipsis.
    QTest::newRow("cut at 100") << forty.repeated(3) << forty.repeated(3).left(100) + "……";
    // 𠀀 lies outside the BMP and takes two QChars, so 100 of them are 200 QChars. The limit counts
    // characters, and no surrogate pair is split.
    QTest::newRow("characters beyond the BMP stay whole")
        << QStringLiteral("𠀀").repeated(120) << QStringLiteral("𠀀").repeated(100) + "……";
    // An empty plot gives the ellipsis alone.
    QTest::newRow("empty") << QString() << "……";
}

void TestDoubanParser::plotOutline() {
    QFETCH(QString, plot);
    QFETCH(QString, outline);
    QCOMPARE(PlotOutline(plot), outline);
}

void TestDoubanParser::searchPageMatchesReference() {
    const TDoubanTitleSearch result =
        ParseDoubanTitleSearch(ReadPage(OwnPages() + QStringLiteral("/douban-search-2012.html")));
    CompareWithReferenceFile(Dump(result),
                             QStringLiteral("pages/expected/douban-search-2012.html.txt"));
}

void TestDoubanParser::imdbSearch_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<TPageReadStatus>("status");
    QTest::addColumn<QString>("douBanID");
    QTest::newRow("first result") << ReadPage(OwnPages() +
                                              QStringLiteral("/douban-search-2012.html"))
                                  << TPageReadStatus::Read << "1292052";
    // The leading table has no subject link and is passed over, so the first numbered row gives
    // the result.
    QTest::newRow("first row without a number is passed over")
        << SearchPage(QStringLiteral("<table><tr><td>广告</td></tr></table>") +
                      SearchRow(QStringLiteral("3541415"), QStringLiteral("盗梦空间"), {}))
        << TPageReadStatus::Read << "3541415";
    // A search page with no rows still reads as Read, with an empty number.
    QTest::newRow("no result") << SearchPage(QStringLiteral("<p>没有找到</p>"))
                               << TPageReadStatus::Read << "";
    // The current search layout has no table rows, so the number is empty while the page is still
    // Read.
    QTest::newRow("today's search page: no table rows")
        << ReadPage(FixturePages() +
                    QStringLiteral("/douban-search/python_cine_sort__douban_search_result.html"))
        << TPageReadStatus::Read << "";
    // Without the aside block the page is not recognised, so even a valid row gives no number.
    QTest::newRow("no aside: no result")
        << QStringLiteral("<title>搜索: x</title><div class=\"article\">") +
               SearchRow(QStringLiteral("1292052"), QStringLiteral("x"), {})
        << TPageReadStatus::NotRecognised << "";
}

void TestDoubanParser::imdbSearch() {
    QFETCH(QString, page);
    QFETCH(TPageReadStatus, status);
    QFETCH(QString, douBanID);
    const TDoubanIMDbSearch result = ParseDoubanIMDbSearch(page);
    QCOMPARE(result.status, status);
    QCOMPARE(result.DouBanID, douBanID);
}

void TestDoubanParser::titleSearchRows_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("results");
    const QString subject = QStringLiteral("26266893");
    const QString title = QStringLiteral("流浪地球");
    // Small print starting with a year from 1900 to 2099 appends ' - (year)' to the name:
    // 2019-02-05 gives '流浪地球 - (2019)'.
    QTest::newRow("year accepted")
        << SearchPage(SearchRow(subject, title, QStringLiteral("2019-02-05(中国大陆) / 吴京")))
        << "1 | 26266893 | 流浪地球 - (2019)";
    // This row and the next two leave the name without a year: 1895 and 2101 fall outside the
    // accepted range, and '20世纪' holds no four-digit year.
    QTest::newRow("year before 1900 refused")
        << SearchPage(SearchRow(subject, title, QStringLiteral("1895 / 卢米埃尔")))
        << "1 | 26266893 | 流浪地球";
    QTest::newRow("year after 2099 refused")
        << SearchPage(SearchRow(subject, title, QStringLiteral("2101")))
        << "1 | 26266893 | 流浪地球";
    QTest::newRow("small print beginning with a non-digit")
        << SearchPage(SearchRow(subject, title, QStringLiteral("20世纪 / 美国")))
        << "1 | 26266893 | 流浪地球";
    // Leading and trailing spaces, the spaces around each /, and the inner span tags all
    // disappear, leaving the names joined by bare slashes.
    QTest::newRow("spaces around the slashes disappear")
        << SearchPage(SearchRow(subject,
                                QStringLiteral(" 流浪地球 / <span style=\"font-size:12px;\">"
                                               "The Wandering Earth  /  流浪地球2019</span> "),
                                {}))
        << "1 | 26266893 | 流浪地球/The Wandering Earth/流浪地球2019";
    // ID counts every table, so the leading table without a link becomes result 1 with an empty
    // number and name, and the film becomes result 2.
    QTest::newRow("row without markers keeps its number")
        << SearchPage(QStringLiteral("<table><tr><td>广告</td></tr></table>") +
                      SearchRow(subject, title, {}))
        << "1 |  | \n2 | 26266893 | 流浪地球";
    // A subject part that is not all digits gives an empty number, but the row and its name
    // remain.
    QTest::newRow("subject number that is no number")
        << SearchPage(SearchRow(QStringLiteral("x\"/><script>"), title, {})) << "1 |  | 流浪地球";
    // A subject link after the final </table> is not read as a row.
    QTest::newRow("text after the last table is no row")
        << SearchPage(SearchRow(subject, title, {}) +
                      QStringLiteral("<a href=\"/subject/1/\" title=\"x\" onclick=\"\">y</a>"))
        << "1 | 26266893 | 流浪地球";
}

void TestDoubanParser::titleSearchRows() {
    QFETCH(QString, page);
    QFETCH(QString, results);
    const TDoubanTitleSearch search = ParseDoubanTitleSearch(page);
    QCOMPARE(search.status, TPageReadStatus::Read);
    QStringList rows;
    for (const TFilmSearchResult& result : search.results) {
        // Title search never fills KVXID or IMDBID and never sets ByFPID.
        QVERIFY(result.KVXID.isEmpty() && result.IMDBID.isEmpty() && !result.ByFPID);
        rows << QStringLiteral("%1 | %2 | %3").arg(result.ID, result.DouBanID, result.FilmName);
    }
    QCOMPARE(rows.join(u'\n'), results);
}

void TestDoubanParser::photoList_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<TPageReadStatus>("status");
    QTest::addColumn<QString>("link");
    // The photo list yields the first cover picture, as its raw-size address.
    QTest::newRow("first picture, full size")
        << ReadPage(OwnPages() + QStringLiteral("/douban-photos-2012.html"))
        << TPageReadStatus::Read << "http://img3.douban.com/view/photo/raw/public/p480747492.jpg";
    // A cover without an image address still counts as Read, with an empty link.
    QTest::newRow("no picture address")
        << QStringLiteral("<div class=\"cover\"><a href=\"x\">?</a></div>") << TPageReadStatus::Read
        << "";
    // A file: address is refused, giving an empty link.
    QTest::newRow("not a web address")
        << QStringLiteral("<div class=\"cover\"><img src=\"file:///etc/passwd\"/></div>")
        << TPageReadStatus::Read << "";
    QTest::newRow("subject page instead")
        << ReadPage(OwnPages() + QStringLiteral("/douban-subject-2012.html"))
        << TPageReadStatus::NotRecognised << "";
    QTest::newRow("anti-robot page") << BlockedPage() << TPageReadStatus::Blocked << "";
}

void TestDoubanParser::photoList() {
    QFETCH(QString, page);
    QFETCH(TPageReadStatus, status);
    QFETCH(QString, link);
    const TDoubanPhotoList result = ParseDoubanPhotoList(page);
    QCOMPARE(result.status, status);
    QCOMPARE(result.coverPhotoLink, link);
}

// Statuses of the search and subject readers, in this order.
void TestDoubanParser::statusOfEachReader_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<TPageReadStatus>("search");
    QTest::addColumn<TPageReadStatus>("subject");
    const auto read = TPageReadStatus::Read;
    const auto blocked = TPageReadStatus::Blocked;
    const auto other = TPageReadStatus::NotRecognised;
    QTest::newRow("search page") << ReadPage(OwnPages() +
                                             QStringLiteral("/douban-search-2012.html"))
                                 << read << other;
    QTest::newRow("subject page") << ReadPage(OwnPages() +
                                              QStringLiteral("/douban-subject-2012.html"))
                                  << other << read;
    // The title starts with 搜索 but keeps the (豆瓣) suffix, and a feed subject link is appended
    // after the page. The search readers refuse it and the subject reader reads it.
    QTest::newRow("subject page of a film called 搜索")
        << SearchPage({}).replace(QStringLiteral("搜索: 电影"), QStringLiteral("搜索 (豆瓣)")) +
               QStringLiteral("/feed/subject/6874403/")
        << other << read;
    QTest::newRow("anti-robot page") << BlockedPage() << blocked << blocked;
    QTest::newRow("security check") << SecurityCheckPage() << blocked << blocked;
    QTest::newRow("login page") << LoginPage() << blocked << blocked;
    QTest::newRow("error page") << ErrorPage() << other << other;
    QTest::newRow("IMDb page") << ReadPage(FixturePages() +
                                           QStringLiteral("/imdb-combined/imdb__tt0111161"))
                               << other << other;
    // A JSON answer is recognised by neither reader.
    QTest::newRow("Douban API answer")
        << ReadPage(FixturePages() +
                    QStringLiteral("/douban-api-json/tellico__douban_movie_details.json"))
        << other << other;
    QTest::newRow("empty") << QString() << other << other;
}

void TestDoubanParser::statusOfEachReader() {
    QFETCH(QString, page);
    QFETCH(TPageReadStatus, search);
    QFETCH(TPageReadStatus, subject);
    // Both search readers share one expected status, and CheckAllReaders then applies the shared
    // rules to the same page.
    QCOMPARE(ParseDoubanTitleSearch(page).status, search);
    QCOMPARE(ParseDoubanIMDbSearch(page).status, search);
    QCOMPARE(ParseDoubanSubjectPage(page).status, subject);
    CheckAllReaders(page);
}

// Each page cut right before, inside and right after every marker the readers use.
void TestDoubanParser::truncatedPagesStaySound_data() {
    QTest::addColumn<QString>("page");
    for (const char* name :
         {"douban-subject-2012.html", "douban-search-2012.html", "douban-photos-2012.html"})
        QTest::newRow(name) << ReadPage(OwnPages() + u'/' + QString::fromLatin1(name));
}

void TestDoubanParser::truncatedPagesStaySound() {
    QFETCH(QString, page);
    QVERIFY(!page.isEmpty());
    // These are the markers the readers look for. A prefix ending before, inside or after each one
    // makes the readers meet a half-finished page at that point.
    static const QStringList markers = {QStringLiteral("<title>"),
                                        QStringLiteral("</title>"),
                                        QStringLiteral("(豆瓣)"),
                                        QStringLiteral("/feed/subject/"),
                                        QStringLiteral("<span class=\"pl\">又名:</span>"),
                                        QStringLiteral("<br/>"),
                                        QStringLiteral("官方网站:"),
                                        QStringLiteral("<a href=\""),
                                        QStringLiteral("http://www.imdb.com/title/tt"),
                                        QStringLiteral("<div id=\"mainpic\">"),
                                        QStringLiteral("<img src=\""),
                                        QStringLiteral("<div class=\"related_info\">"),
                                        QStringLiteral("</h2>"),
                                        QStringLiteral("id=\"link-report\">"),
                                        QStringLiteral("<span class=\"all hidden\">"),
                                        QStringLiteral("</span>"),
                                        QStringLiteral("豆瓣成员常用的标签"),
                                        QStringLiteral("<div class=\"article\">"),
                                        QStringLiteral("<div class=\"aside\">"),
                                        QStringLiteral("</table>"),
                                        QStringLiteral("/subject/"),
                                        QStringLiteral("title=\""),
                                        QStringLiteral("onclick="),
                                        QStringLiteral("</a>"),
                                        QStringLiteral("<p class=\"pl\">"),
                                        QStringLiteral("<div class=\"cover\">"),
                                        QStringLiteral("img src=\"")};
    int cuts = 0;
    for (const QString& marker : markers) {
        // Every occurrence is visited. The search resumes after the whole marker, so an occurrence
        // that overlaps one already found is passed over.
        for (qsizetype at = page.indexOf(marker); at >= 0;
             at = page.indexOf(marker, at + marker.size())) {
            // Three lengths per occurrence: before it, halfway through and just after it. For
            // <title> at offset p these are p, p+3 and p+7.
            for (const qsizetype length : {at, at + marker.size() / 2, at + marker.size()}) {
                CheckAllReaders(page.left(length));
                ++cuts;
            }
        }
    }
    // More than 20 cuts shows the markers were really found. A page that had lost its markers
    // would pass the loop without any check.
    QVERIFY(cuts > 20);
}

void TestDoubanParser::hostilePages_data() {
    QTest::addColumn<QString>("page");
    QTest::newRow("5 MB of random markup") << RandomJunk(FiveMegabytes);
    // The rows are repeated up to 5,242,880 characters, so the last copy is cut off unless the
    // length divides evenly.
    QTest::newRow("5 MB of search rows") << SearchPage(
        RepeatedTo(SearchRow(QStringLiteral("1"), QStringLiteral("a / b"), QStringLiteral("2001")),
                   FiveMegabytes));
    // Only table ends and no rows, so the row search meets the end marker millions of times with
    // nothing between.
    QTest::newRow("5 MB of table ends")
        << SearchPage(RepeatedTo(QStringLiteral("</table>"), FiveMegabytes));
    // Every piece the plot cleanup rewrites, the ?, entities, breaks and the site phrase, is
    // repeated through one plot.
    QTest::newRow("5 MB plot of question marks, entities and breaks") << SubjectPage(
        PlotSection(RepeatedTo(QStringLiteral("?&amp;lt;<br/>豆瓣小站"), FiveMegabytes)));
    // The title between the title tags becomes 5,242,880 ampersands.
    QTest::newRow("5 MB of ampersands in the title") << SubjectPage({}).replace(
        QStringLiteral("电影"), RepeatedTo(QStringLiteral("&"), FiveMegabytes));
    // Every marker appears, but closing ones come before opening ones, so a reader looking for a
    // closing marker after its opening one finds none.
    QTest::newRow("markers in reverse order") << QStringLiteral(
        "</title>x (豆瓣)<title><div class=\"aside\"></table><div class=\"article"
        "\">/subject/1/</h2><div class=\"related_info\">剧情简介/feed/subject/1/");
    // Every marker appears in order with nothing between them, so each value taken from between
    // two markers is empty.
    QTest::newRow("every marker, nothing between")
        << QStringLiteral("<title>(豆瓣)</title>/feed/subject/<span class=\"pl\">又名:</span>"
                          "<div id=\"mainpic\"><img src=\"<div class=\"related_info\">剧情简介</h2>"
                          "<div class=\"indent\" id=\"link-report\"><span class=\"all hidden\">");
}

void TestDoubanParser::hostilePages() {
    QFETCH(QString, page);
    // Only the shared rules are checked; no status or value is expected for these pages.
    CheckAllReaders(page);
}

// Parsing needs no widgets, so only a core application is created.
QTEST_GUILESS_MAIN(TestDoubanParser)
#include "tst_doubanparser.moc"
