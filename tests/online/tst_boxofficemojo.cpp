/*
 * Drives the Box Office Mojo readers with saved and hand-built pages and checks what they return.
 * Search pages go through ParseBoxOfficeMojoSearch with the configured site, which sets the read
 * status and turns each result row into a title, a yyyy-MM-dd date and an address on that site.
 * BoxOfficeResultsOfYear then narrows those results by release year. Film pages go through
 * ParseBoxOfficeMojoFilm, whose status, gross and address are compared row by row.
 * BoxOfficeMojoSearchAddress is checked for how it percent-encodes a title into the search query.
 */
#include "online/BoxOfficeMojoParser.h"
#include "online/SavedPage.h"

#include <QDir>
#include <QFile>
#include <QTest>

// QTest::addColumn and QFETCH can only carry types registered with the meta-type system, so the
// status enum and the result list are both declared here.
Q_DECLARE_METATYPE(TPageReadStatus)
Q_DECLARE_METATYPE(TBoxOfficeSearchResultList)

namespace {

// Every parse call and every expected address uses this base. Expected links are built by
// appending a site-relative path to it, so a result matches only when its link ends up on this
// site.
const QString Site = QStringLiteral("http://127.0.0.1:8088");

// Returns an empty string when the file cannot be opened, so a missing fixture reaches the parser
// as an empty page instead of stopping the test. The raw bytes go through DecodeSavedPage before
// any parsing.
QString ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return DecodeSavedPage(file.readAll());
}

// Saved real pages live under the fixture directory, which initTestCase requires. The hand-written
// pages read by OwnPage come from the test data directory, which that skip does not guard.
QString SavedPage(const QString& name) {
    return ReadFile(QStringLiteral(YINGXIA_FIXTURE_PAGES_DIR "/boxofficemojo/") + name);
}

QString OwnPage(const QString& name) {
    return ReadFile(QStringLiteral(YINGXIA_TEST_DATA_DIR "/pages/") + name);
}

// The film page of the lifetime-grosses layout, the one the reader reads.
const QString GrossesPage = QStringLiteral("box-office-mojo-movie-title__full.html");

// A search page with one result row, in the layout of the saved search page.
QString SearchPageWithRow(const QString& row) {
    // The header row is closed inside the template, while the row passed in is left open and is
    // closed by the trailing </tr>, because Row writes no closing tag. The match count and the
    // title copy the saved search page, and every row built on this template expects status Read.
    return QStringLiteral("<html><head><title>Box Office Mojo - Search Results</title></head>"
                          "<body><b>Movie Matches: 1</b><table border=\"0\" cellpadding=\"5\" "
                          "cellspacing=\"0\"><tr><td>Title</td></tr>%1</tr></table></body></html>")
        .arg(row);
}

// Builds seven cells: the title cell, the studio, four placeholder figures, then the release date
// as the text of a schedule link. Only the first and last cells vary.
QString Row(const QString& titleCell, const QString& date) {
    return QStringLiteral("<tr><td><b><font size=\"2\">%1</font></b></td><td>Studio</td>"
                          "<td>$1</td><td>1</td><td>$1</td><td>1</td><td><font size=\"2\">"
                          "<a href=\"/schedule/?date=x&amp;p=.htm\">%2</a></font></td>")
        .arg(titleCell, date);
}

TBoxOfficeSearchResult Film(const char* title, const char* date, const char* path) {
    return {QString::fromUtf8(title), QString::fromLatin1(date),
            path[0] ? Site + QString::fromLatin1(path) : QString()};
}

} // namespace

class TestBoxOfficeMojo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void searchPage();
    void searchRows_data();
    void searchRows();
    void searchPageStatus_data();
    void searchPageStatus();
    void resultsOfYear_data();
    void resultsOfYear();
    void searchAddress_data();
    void searchAddress();
    void filmPage_data();
    void filmPage();
};

void TestBoxOfficeMojo::initTestCase() {
    // Skipping from initTestCase skips every test function of the class, so a checkout without the
    // saved pages reports skips rather than failures.
    if (!QDir(QStringLiteral(YINGXIA_FIXTURE_PAGES_DIR)).exists())
        QSKIP("the saved real pages are not available");
}

// Header row dropped, poster link skipped, dates padded, the site's own
// absolute link reduced to the configured site, a date still to come empty.
void TestBoxOfficeMojo::searchPage() {
    const TBoxOfficeMojoSearch search =
        ParseBoxOfficeMojoSearch(OwnPage(QStringLiteral("boxofficemojo-search-2010.html")), Site);
    QCOMPARE(search.status, TPageReadStatus::Read);
    // The order follows the page's rows, not the release dates: the 1985 re-issue comes after the
    // 1989 sequel.
    const TBoxOfficeSearchResultList expected = {
        Film("Ghostbusters", "1984-06-08", "/movies/?id=ghostbusters.htm"),
        Film("Ghostbusters II", "1989-06-16", "/movies/?id=ghostbusters2.htm"),
        Film("Ghostbusters (Re-issue)", "1985-08-23", "/movies/?id=ghostbusters85.htm"),
        Film("Ghostbusters & Friends: Animated", "", "/movies/?id=ghostbustersanimated.htm")};
    QCOMPARE(search.results, expected);
}

void TestBoxOfficeMojo::searchRows_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<TBoxOfficeSearchResultList>("results");
    // %1 is the href and %2 the link text, so the rows below differ only in their title link and
    // date.
    const QString link = QStringLiteral("<a href=\"%1\">%2</a>");
    const QString avatar = link.arg(QStringLiteral("/movies/?id=avatar.htm"), "Avatar");
    QTest::newRow("date month/day/year")
        << Row(avatar, "12/18/2009")
        << TBoxOfficeSearchResultList{Film("Avatar", "2009-12-18", "/movies/?id=avatar.htm")};
    // Single-digit month and day are zero-padded, so 7/4/1996 becomes 1996-07-04.
    QTest::newRow("one-digit month and day")
        << Row(avatar, "7/4/1996")
        << TBoxOfficeSearchResultList{Film("Avatar", "1996-07-04", "/movies/?id=avatar.htm")};
    // Only a full month/day/year converts. '12/2009' leaves the date empty while the title and
    // link are still returned.
    QTest::newRow("date of another shape")
        << Row(avatar, "12/2009")
        << TBoxOfficeSearchResultList{Film("Avatar", "", "/movies/?id=avatar.htm")};
    // mid(4) drops Row's leading <tr>, so the poster cell and the title cell share one eight-cell
    // row. The result carries the title link, not the poster's '/movies/?id=p.htm'.
    QTest::newRow("poster link before the title")
        << QStringLiteral("<tr><td><a href=\"/movies/?id=p.htm\"><img src=\"p.jpg\"></a></td>") +
               Row(avatar, "1/2/2003").mid(4)
        << TBoxOfficeSearchResultList{Film("Avatar", "2003-01-02", "/movies/?id=avatar.htm")};
    QTest::newRow("absolute address on the site")
        << Row(link.arg(QStringLiteral("https://boxofficemojo.com/movies/?id=a.htm"), "A"),
               "1/1/2001")
        << TBoxOfficeSearchResultList{Film("A", "2001-01-01", "/movies/?id=a.htm")};
    // A link whose host is not the site drops the whole row rather than giving a result with an
    // empty address.
    QTest::newRow("address on another host: no result")
        << Row(link.arg(QStringLiteral("http://evil.example/movies/?id=a.htm"), "A"), "1/1/2001")
        << TBoxOfficeSearchResultList{};
    // The part before @ is user info, so the host is the one after it and the row is dropped like
    // any other foreign host.
    QTest::newRow("site name as user info: no result")
        << Row(link.arg(QStringLiteral("http://www.boxofficemojo.com@evil.example/x"), "A"),
               "1/1/2001")
        << TBoxOfficeSearchResultList{};
    // A scheme-relative address names a host too, so it is not treated as a path on the site.
    QTest::newRow("host-relative address: no result")
        << Row(link.arg(QStringLiteral("//evil.example/movies/"), "A"), "1/1/2001")
        << TBoxOfficeSearchResultList{};
}

void TestBoxOfficeMojo::searchRows() {
    QFETCH(QString, row);
    QFETCH(TBoxOfficeSearchResultList, results);
    // Each row sits in the same wrapper page, so any difference in the results comes from the row
    // alone.
    const TBoxOfficeMojoSearch search = ParseBoxOfficeMojoSearch(SearchPageWithRow(row), Site);
    QCOMPARE(search.status, TPageReadStatus::Read);
    QCOMPARE(search.results, results);
}

void TestBoxOfficeMojo::searchPageStatus_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<TPageReadStatus>("status");
    QTest::newRow("the site's page without matches")
        << QStringLiteral("<html><title>Box Office Mojo - Search Results</title>"
                          "<b>No Movie Matches</b></html>")
        << TPageReadStatus::Read;
    // A page of the site that is not a search page still counts as Read, just with no results.
    // Only pages the reader does not know at all give NotRecognised.
    QTest::newRow("today's film page") << SavedPage(QStringLiteral("slftp__Papillon_-_Box_Office_"
                                                                   "Mojo.html"))
                                       << TPageReadStatus::Read;
    QTest::newRow("robot check") << QStringLiteral(
                                        "<html><title>Robot Check</title><form action=\"/errors/"
                                        "validateCaptcha\"></form></html>")
                                 << TPageReadStatus::Blocked;
    QTest::newRow("another site's page")
        << OwnPage(QStringLiteral("douban-search-2012.html")) << TPageReadStatus::NotRecognised;
    // A null string, as a missing file would give, is NotRecognised rather than Read.
    QTest::newRow("empty") << QString() << TPageReadStatus::NotRecognised;
}

void TestBoxOfficeMojo::searchPageStatus() {
    QFETCH(QString, page);
    QFETCH(TPageReadStatus, status);
    const TBoxOfficeMojoSearch search = ParseBoxOfficeMojoSearch(page, Site);
    QCOMPARE(search.status, status);
    // Every row, the Read ones included, must yield no results.
    QVERIFY(search.results.isEmpty());
}

void TestBoxOfficeMojo::resultsOfYear_data() {
    QTest::addColumn<QString>("year");
    QTest::addColumn<QStringList>("titles");
    // A year with matches keeps only those films, in input order. A year with none, like 2016, and
    // an empty year both return the whole list unchanged.
    QTest::newRow("only one in the year") << "1984" << QStringList{"Ghostbusters"};
    QTest::newRow("none in the year: all")
        << "2016" << QStringList{"Ghostbusters", "Ghostbusters II", "Ghostbusters (Re-issue)"};
    QTest::newRow("no year: all") << ""
                                  << QStringList{"Ghostbusters", "Ghostbusters II",
                                                 "Ghostbusters (Re-issue)"};
}

void TestBoxOfficeMojo::resultsOfYear() {
    QFETCH(QString, year);
    QFETCH(QStringList, titles);
    const TBoxOfficeSearchResultList results = {
        Film("Ghostbusters", "1984-06-08", "/a"), Film("Ghostbusters II", "1989-06-16", "/b"),
        Film("Ghostbusters (Re-issue)", "1985-08-23", "/c")};
    QStringList kept;
    for (const TBoxOfficeSearchResult& film : BoxOfficeResultsOfYear(results, year))
        kept << film.Title;
    QCOMPARE(kept, titles);
}

void TestBoxOfficeMojo::searchAddress_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("query");
    QTest::newRow("spaces") << "The Dark Knight"
                            << "The%20Dark%20Knight";
    // The ideographic space U+3000 is sent as an ordinary %20, the same as an ASCII space.
    QTest::newRow("ideographic space") << "Red\u3000Cliff"
                                       << "Red%20Cliff";
    // é is encoded as its two UTF-8 bytes, C3 and A9.
    QTest::newRow("accented letter as UTF-8") << "Amélie"
                                              << "Am%C3%A9lie";
    QTest::newRow("Chinese title") << "赤壁"
                                   << "%E8%B5%A4%E5%A3%81";
    // &, ?, =, # and + are all percent-encoded, so the whole title stays inside the q value
    // instead of starting new parameters or a fragment.
    QTest::newRow("query characters stay in the key") << "Fast & Furious?p=1#x+y"
                                                      << "Fast%20%26%20Furious%3Fp%3D1%23x%2By";
}

void TestBoxOfficeMojo::searchAddress() {
    QFETCH(QString, title);
    QFETCH(QString, query);
    // The expected address is the site given as first argument, then '/search/?q=', the encoded
    // title and '&p=.htm'.
    QCOMPARE(BoxOfficeMojoSearchAddress(Site, title),
             Site + QStringLiteral("/search/?q=") + query + QStringLiteral("&p=.htm"));
}

// The saved film pages, and the lifetime-grosses page with its rows changed
// to show which total wins.
void TestBoxOfficeMojo::filmPage_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<TPageReadStatus>("status");
    QTest::addColumn<QString>("amount");
    // Every derived row starts from this one saved page and changes only the text that the totals
    // or the heading depend on.
    const QString grosses = SavedPage(GrossesPage);
    QTest::newRow("worldwide although domestic is above 0")
        << grosses << TPageReadStatus::Read << "213928762";
    // With the bold worldwide figure replaced by n/a, the domestic $107,928,762 becomes the
    // result.
    QString noWorldwide = grosses;
    noWorldwide.replace(QStringLiteral("<b>$213,928,762</b>"), QStringLiteral("<b>n/a</b>"));
    QTest::newRow("no worldwide: domestic") << noWorldwide << TPageReadStatus::Read << "107928762";
    QString foreignOnly = noWorldwide;
    // With worldwide gone and domestic set to $0, the expected 106000000 is the foreign figure; it
    // equals 213,928,762 minus 107,928,762.
    foreignOnly.replace(QStringLiteral("<b>$107,928,762</b>"), QStringLiteral("<b>$0</b>"));
    QTest::newRow("foreign only") << foreignOnly << TPageReadStatus::Read << "106000000";
    QString capitals = grosses;
    // The heading is matched without regard to letter case, so the worldwide total is still read.
    capitals.replace(QStringLiteral("Total Lifetime Grosses"),
                     QStringLiteral("TOTAL LIFETIME GROSSES"));
    QTest::newRow("heading in capitals") << capitals << TPageReadStatus::Read << "213928762";
    QString noHeading = grosses;
    // Without the lifetime-grosses heading no figure is read, yet the page still counts as Read,
    // with amount 0.
    noHeading.replace(QStringLiteral("Total Lifetime Grosses"), QStringLiteral("Grosses"));
    QTest::newRow("no lifetime grosses: 0") << noHeading << TPageReadStatus::Read << "0";
    // Every other saved page in the directory becomes its own row, named after its file, and must
    // read as a film page with amount 0.
    const QStringList saved = QDir(QStringLiteral(YINGXIA_FIXTURE_PAGES_DIR "/boxofficemojo"))
                                  .entryList(QDir::Files, QDir::Name);
    for (const QString& name : saved) {
        if (name != GrossesPage) // today's layout lists no lifetime grosses
            QTest::newRow(qPrintable(name)) << SavedPage(name) << TPageReadStatus::Read << "0";
    }
    QTest::newRow("robot check") << QStringLiteral(
                                        "<title>Robot Check</title> Type the characters (captcha)")
                                 << TPageReadStatus::Blocked << "0";
    QTest::newRow("another site's page") << OwnPage(QStringLiteral("douban-subject-2012.html"))
                                         << TPageReadStatus::NotRecognised << "0";
}

void TestBoxOfficeMojo::filmPage() {
    QFETCH(QString, page);
    QFETCH(TPageReadStatus, status);
    QFETCH(QString, amount);
    // A fixture that failed to load would be an empty string; this makes that case fail here
    // rather than as a confusing status mismatch.
    QVERIFY(!page.isEmpty());
    const QString url = Site + QStringLiteral("/movies/?id=pulpfiction.htm");
    const TBoxOfficeMojoFilm film = ParseBoxOfficeMojoFilm(page, url);
    QCOMPARE(film.status, status);
    // Amounts are compared as plain digits with no separators or currency sign, and '0' when no
    // gross was found.
    QCOMPARE(film.BoxOffice.toString(), amount);
    // The address passed in must come back unchanged in every row, blocked and unrecognised pages
    // included.
    QCOMPARE(film.Url, url);
}

// No widgets are involved, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestBoxOfficeMojo)
#include "tst_boxofficemojo.moc"
