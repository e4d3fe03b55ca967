/*
 * Tests the IMDb title-page reader, the poster-page reader and the HTML entity decoder with Qt
 * Test. Saved real pages are read from a fixture folder through DecodeSavedPage and parsed by
 * ParseIMDbTitlePage against an English-name table seeded from TSV reference tables in
 * initTestCase. Dump flattens each result into "key: value" lines, which are either compared whole
 * with a stored reference file or cut down to one key by DumpField. Hand-built pages from
 * ClassicPage and StarBarPage check single fields, statuses and layouts. CheckInvariants holds the
 * rules any result must meet, and is also applied to truncated real pages and to multi-megabyte
 * generated inputs.
 */
#include "ReferenceFile.h"
#include "SeededCatalogue.h"

#include "online/CatalogueEnglishNames.h"
#include "online/EnglishNameTable.h"
#include "online/ImdbParser.h"
#include "online/SavedPage.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <climits>

// Registers TPageReadStatus with Qt's meta-type system so it can be a column type in
// QTest::addColumn and be read back with QFETCH.
Q_DECLARE_METATYPE(TPageReadStatus)

namespace {

// The folder is fixed at build time by the YINGXIA_FIXTURE_PAGES_DIR macro. Every saved-page path
// in the tests is relative to it and begins with a folder name, for example
// "imdb-starbar/imdb__tt0166222".
QString FixturePages() {
    return QStringLiteral(YINGXIA_FIXTURE_PAGES_DIR);
}

// A file that cannot be opened gives an empty string rather than an error, so a missing fixture
// reaches the parser as empty text. truncatedPagesStaySound guards against this with its own
// non-empty check. The bytes read are turned into text by DecodeSavedPage, not by a plain Latin-1
// or UTF-8 conversion.
QString ReadPage(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return DecodeSavedPage(file.readAll());
}

// The reference tables as a new catalogue is seeded with them.
void AddSeedTables(TEnglishNameTable& names) {
    // Loads one seed file per table, found relative to YINGXIA_TEST_DATA_DIR. A failing QVERIFY2
    // here only returns from this helper, with the path as its message. The failure is recorded,
    // but initTestCase carries on.
    for (const char* table : {"DICT_COUNTRY", "DICT_LANGUAGE", "DICT_COLOR", "DICT_GENRE"}) {
        const QString path =
            QStringLiteral(YINGXIA_TEST_DATA_DIR "/../../data/seed/%1.tsv").arg(table);
        QVERIFY2(names.addSeedFile(QString::fromLatin1(table), path), qPrintable(path));
    }
}

// Gives the lower-case names that the dump and the expected values use, such as "classic" and
// "star-bar". None falls out of the switch to the final return, so any value not listed also
// yields "none".
QString LayoutName(TIMDbLayout layout) {
    switch (layout) {
    case TIMDbLayout::Classic:
        return QStringLiteral("classic");
    case TIMDbLayout::StarBar:
        return QStringLiteral("star-bar");
    case TIMDbLayout::None:
        break;
    }
    return QStringLiteral("none");
}

// Writes one dump line per person: the kind, the IMDb number and the English name, for example
// "director: 0000583 | Wolfgang Petersen".
QString PersonLine(const char* kind, const TPerson& person) {
    return QStringLiteral("%1: %2 | %3\n")
        .arg(QString::fromLatin1(kind), person.IMDBID, DumpValue(person.Name_en));
}

// The whole result as "key: value" lines, one per field or list entry.
QString Dump(const TIMDbTitlePage& page) {
    // The order of the calls below, and of the list loops after them, fixes the layout of every
    // reference file under pages/expected. Reordering them or adding a key changes every expected
    // dump.
    const TIMDBcomInfo& info = page.info;
    QString text;
    // DumpValue writes each value on a single line. The expected runtime of the star-bar Pulp
    // Fiction page shows newlines written as a literal backslash-n.
    const auto field = [&text](const char* key, const QString& value) {
        text += QString::fromLatin1(key) + QStringLiteral(": ") + DumpValue(value) + u'\n';
    };
    field("status", PageReadStatusName(page.status));
    field("layout", LayoutName(page.layout));
    field("IMDBID", info.IMDBID);
    field("Title_en", info.Title_en);
    field("FilmYear", info.FilmYear);
    field("Rating", info.Rating);
    field("votes", info.votes);
    field("MPAA", info.MPAA);
    field("Runtime", info.Runtime);
    field("HongKong", info.HongKong);
    field("ReleaseDate", info.ReleaseDate);
    field("ReleaseCountry", info.ReleaseCountry);
    field("Country", info.Country);
    field("language", info.language);
    field("AspectRatio", info.AspectRatio);
    field("color", info.color);
    field("Sound", info.Sound);
    field("Genre", info.Genre);
    field("company", info.company);
    field("CoverPhotoPageLink", info.CoverPhotoPageLink);
    field("CoverPhotoLink", info.CoverPhotoLink);
    // Each list entry gets its own line with the numeric ID first. A genre or country missing from
    // the name table shows ID 0 with its English name in both name columns, as the "genre missing
    // from the dictionary" row expects.
    for (const TGenre& genre : page.genres)
        text += QStringLiteral("genre: %1 | %2 | %3\n")
                    .arg(QString::number(genre.ID), DumpValue(genre.Genre_en),
                         DumpValue(genre.Genre_cn));
    for (const TCountry& country : page.countries)
        text += QStringLiteral("country: %1 | %2 | %3\n")
                    .arg(QString::number(country.ID), DumpValue(country.Country_en),
                         DumpValue(country.Country_cn));
    for (const TPerson& director : page.directors)
        text += PersonLine("director", director);
    for (const TPerson& actor : page.actors)
        text += PersonLine("actor", actor);
    return text;
}

// The values of the dump's lines with this key, joined by "\n".
QString DumpField(const QString& dump, const QString& key) {
    // Collects the value of every line that starts with the key and ": ". A list key such as
    // "genre" can therefore give several values. The match is case-sensitive, so "genre" (the
    // list) and "Genre" (the translated field) stay apart. A key with no lines gives an empty
    // string, which is how rows expect "not read".
    QStringList values;
    const QString prefix = key + QStringLiteral(": ");
    for (const QString& line : dump.split(u'\n')) {
        if (line.startsWith(prefix))
            values << line.mid(prefix.size());
    }
    return values.join(u'\n');
}

// A classic page without a canonical address: the (empty) cast table marks it
// as a title page.
QString ClassicPage(const QString& title, const QString& body) {
    // QString::arg with two arguments fills %1 and %2 in a single pass, so a title holding "%" or
    // an entity is not substituted again. The title goes into <title> with no " - IMDb" suffix.
    // The body is placed before the plot block and the empty cast table.
    return QStringLiteral("<html><head><title>%1</title></head><body>%2"
                          "<div class=\"info\"><h5>Plot:</h5><div class=\"info-content\">"
                          "A story.</div></div><table class=\"cast\"></table></body></html>")
        .arg(title, body);
}

// The hidden star-bar-user-rate span, holding the rating 7.1, is what makes a page star-bar. The
// "star-bar rating" row expects exactly this value. The body follows the span, and the title gets
// the " - IMDb" suffix.
QString StarBarPage(const QString& title, const QString& body) {
    return QStringLiteral("<html><head><title>%1 - IMDb</title></head><body>"
                          "<span style=\"display:none\" id=\"star-bar-user-rate\"><b>7.1</b>"
                          "<span class=\"mellow\">/10</span></span>%2</body></html>")
        .arg(title, body);
}

// An empty string counts as not all digits, so CheckInvariants rejects a person with an empty
// number. Only ASCII 0-9 count, so other Unicode digits do not pass.
bool IsAllDigits(const QString& text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// What any result must satisfy, whatever the page held.
void CheckInvariants(const TIMDbTitlePage& result, int actorsCount) {
    // An IMDb number is either absent or exactly seven ASCII digits. The eight-digit neodb page
    // and the five-digit canonical address both expect it to be left empty.
    QVERIFY(result.info.IMDBID.isEmpty() ||
            (result.info.IMDBID.size() == 7 && IsAllDigits(result.info.IMDBID)));
    // The actor list never grows past the requested count. Directors have no such limit.
    QVERIFY(result.actors.size() <= actorsCount);
    for (const TPersonList& people : {result.directors, result.actors}) {
        for (const TPerson& person : people) {
            QVERIFY(IsAllDigits(person.IMDBID));
            QVERIFY(!person.Name_en.isEmpty());
        }
    }
    // A cover page link is a path on the site, starting with "/". A protocol-relative "//host/…"
    // link would point at another host, so it must not appear.
    QVERIFY(result.info.CoverPhotoPageLink.isEmpty() ||
            (result.info.CoverPhotoPageLink.startsWith(u'/') &&
             !result.info.CoverPhotoPageLink.startsWith(QStringLiteral("//"))));
    // Any status other than Read, for example NotRecognised or Blocked, must come with a default
    // TIMDBcomInfo and empty lists. Nothing half-read may leak out of a refused page.
    if (result.status != TPageReadStatus::Read) {
        QCOMPARE(result.info, TIMDBcomInfo());
        QVERIFY(result.genres.isEmpty() && result.countries.isEmpty());
        QVERIFY(result.directors.isEmpty() && result.actors.isEmpty());
    }
}

// The markers the title-page reader looks for, to cut real pages at.
const QStringList& TitlePageMarkers() {
    // truncatedPagesStaySound cuts the saved pages at each occurrence of these strings. The double
    // space in "<a  href=\"/name/nm" matches the star-bar markup, as the "star-bar directors" row
    // shows. "&#x" cuts pages inside numeric entities. The static list is built once, on first
    // call.
    static const QStringList markers = {QStringLiteral("<link rel=\"canonical\""),
                                        QStringLiteral("<title>"),
                                        QStringLiteral("</title>"),
                                        QStringLiteral("<h5>User Rating:</h5>"),
                                        QStringLiteral("<div class=\"starbar-meta\">"),
                                        QStringLiteral("<b>"),
                                        QStringLiteral("</b>"),
                                        QStringLiteral("href=\"ratings\""),
                                        QStringLiteral("<h5>Runtime:</h5>"),
                                        QStringLiteral("<h5><a href=\"/mpaa\">MPAA</a>:</h5>"),
                                        QStringLiteral("<h5>Certification:</h5>"),
                                        QStringLiteral("Hong Kong:"),
                                        QStringLiteral("<h5>Release Date:</h5>"),
                                        QStringLiteral("<div class=\"info-content\">"),
                                        QStringLiteral("<h5>Country:</h5>"),
                                        QStringLiteral("<h5>Genre:</h5>"),
                                        QStringLiteral("<h5>Company:</h5>"),
                                        QStringLiteral("<h5>Director"),
                                        QStringLiteral("<table class=\"cast\">"),
                                        QStringLiteral("<td class=\"nm\">"),
                                        QStringLiteral("</tr>"),
                                        QStringLiteral("</table>"),
                                        QStringLiteral("<div class=\"photo\">"),
                                        QStringLiteral("id=\"star-bar-user-rate\""),
                                        QStringLiteral("<h4 class=\"inline\">"),
                                        QStringLiteral("Director:"),
                                        QStringLiteral("<table class=\"cast_list\">"),
                                        QStringLiteral("<a  href=\"/name/nm"),
                                        QStringLiteral("id=\"img_primary\">"),
                                        QStringLiteral("<span class=\"see-more inline\">"),
                                        QStringLiteral("</a>"),
                                        QStringLiteral("</div>"),
                                        QStringLiteral("&#x")};
    return markers;
}

// The folders of saved IMDb pages: every page in them is read and compared
// with its reference file, except the few that are no title page.
const QStringList& ImdbFolders() {
    // Each of these folders gives one titlePagesMatchReference row per file, in name order from
    // QDir::Name, unless the path is in NoTitlePages.
    static const QStringList folders = {
        QStringLiteral("imdb-combined"), QStringLiteral("imdb-tn15-maindetails"),
        QStringLiteral("imdb-starbar"), QStringLiteral("imdb-2017-2021"),
        QStringLiteral("imdb-modern")};
    return folders;
}

const QStringList& NoTitlePages() {
    // Entries use the same "folder/name" form that titlePagesMatchReference_data builds, so
    // contains() matches them exactly. These pages are skipped there and expected to be
    // NotRecognised in otherPagesAreNotRecognised.
    static const QStringList pages = {
        // gzip-compressed as stored; their decompressed copies are read
        QStringLiteral("imdb-starbar/imdbphp__0087544.Title"),
        QStringLiteral("imdb-starbar/imdbphp__0284717.Title"),
        QStringLiteral("imdb-starbar/imdbphp__1027544.Title"),
        QStringLiteral("imdb-starbar/imdbphp__1286039.Title"),
        QStringLiteral(
            "imdb-modern/slftp__War_for_the_Planet_of_the_Apes_(2017)_-_Release_Info_-_IMDb.html")};
    return pages;
}

// Used as a QString length, so this counts UTF-16 code units rather than bytes.
constexpr qsizetype FiveMegabytes = 5 * 1024 * 1024;

// Repeats enough whole copies of the unit and then cuts to exactly size characters, so the last
// copy may be partial. For example, "(1" with size 5 gives 5/2+1 = 3 copies, "(1(1(1", cut to
// "(1(1(". The unit must not be empty.
QString RepeatedTo(const QString& unit, qsizetype size) {
    return unit.repeated(size / unit.size() + 1).left(size);
}

// A fixed seed produces the same junk on every run, so a failure on a random row can be
// reproduced. The alphabet mixes markup punctuation, letters, digits and newlines so that tags,
// entities and parentheses appear often.
QString RandomJunk(qsizetype size) {
    static const QString alphabet = QStringLiteral("<>/&;#()|\"= a1tdhr5\n");
    QRandomGenerator random(20240611);
    // Qt::Uninitialized skips filling the string. The loop below then assigns every character.
    QString junk(size, Qt::Uninitialized);
    for (QChar& c : junk)
        c = alphabet[random.bounded(int(alphabet.size()))];
    return junk;
}

} // namespace

// QTest runs each test slot once per row added by the matching _data slot. All tests except
// catalogueTranslatesNames share the name table m_names.
class TestImdbParser : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void titlePagesMatchReference_data();
    void titlePagesMatchReference();
    void otherPagesAreNotRecognised_data();
    void otherPagesAreNotRecognised();
    void savedPageFields_data();
    void savedPageFields();
    void titlePageStatus_data();
    void titlePageStatus();
    void titleFields_data();
    void titleFields();
    void actorsCountLimitsActors_data();
    void actorsCountLimitsActors();
    void posterPage_data();
    void posterPage();
    void entityDecoder_data();
    void entityDecoder();
    void truncatedPagesStaySound_data();
    void truncatedPagesStaySound();
    void hostilePages_data();
    void hostilePages();
    void catalogueTranslatesNames();

private:
    // Filled once in initTestCase. It stays empty when the fixture folder is missing, but then the
    // QSKIP in initTestCase skips the whole test case.
    TEnglishNameTable m_names;
};

void TestImdbParser::initTestCase() {
    // Without the saved pages, most rows would only fail on empty text, so the whole case is
    // skipped instead.
    if (!QDir(FixturePages()).exists())
        QSKIP("the saved real pages are not available");
    AddSeedTables(m_names);
}

// Each row is named by its relative path, so a failure names the page it came from.
void TestImdbParser::titlePagesMatchReference_data() {
    QTest::addColumn<QString>("page");
    for (const QString& folder : ImdbFolders()) {
        for (const QString& name :
             QDir(FixturePages() + u'/' + folder).entryList(QDir::Files, QDir::Name)) {
            const QString page = folder + u'/' + name;
            if (!NoTitlePages().contains(page))
                QTest::newRow(qPrintable(page)) << page;
        }
    }
}

// Every saved title page must read as Read, meet the invariants with the default actor count, and
// dump exactly as its reference file under "pages/expected/<folder>/<name>.txt".
void TestImdbParser::titlePagesMatchReference() {
    QFETCH(QString, page);
    const TIMDbTitlePage result =
        ParseIMDbTitlePage(ReadPage(FixturePages() + u'/' + page), m_names);
    QCOMPARE(result.status, TPageReadStatus::Read);
    CheckInvariants(result, DefaultActorsCount);
    CompareWithReferenceFile(Dump(result),
                             QStringLiteral("pages/expected/") + page + QStringLiteral(".txt"));
}

// The compressed copies, a title's sub-page and other sites' pages are no
// title pages.
void TestImdbParser::otherPagesAreNotRecognised_data() {
    // Rows are the NoTitlePages entries followed by every file in three folders of pages from
    // other sites.
    QTest::addColumn<QString>("page");
    for (const QString& page : NoTitlePages())
        QTest::newRow(qPrintable(page)) << page;
    for (const QString& folder : {QStringLiteral("douban-subject"), QStringLiteral("douban-search"),
                                  QStringLiteral("boxofficemojo")}) {
        for (const QString& name :
             QDir(FixturePages() + u'/' + folder).entryList(QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(folder + u'/' + name)) << folder + u'/' + name;
    }
}

// A refused page must also report no layout. CheckInvariants then confirms that every field is
// empty.
void TestImdbParser::otherPagesAreNotRecognised() {
    QFETCH(QString, page);
    const TIMDbTitlePage result =
        ParseIMDbTitlePage(ReadPage(FixturePages() + u'/' + page), m_names);
    QCOMPARE(result.status, TPageReadStatus::NotRecognised);
    QCOMPARE(result.layout, TIMDbLayout::None);
    CheckInvariants(result, DefaultActorsCount);
}

// What the rules read from the saved pages of each period, checked by hand
// against the pages: "" where the page carries the field in a form the rules
// do not read.
void TestImdbParser::savedPageFields_data() {
    // Rows are named "page: field". For list keys, the expected value is the entries joined by
    // "\n", in the order Dump writes them.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char* page, const char* field, const QString& expected) {
        QTest::addRow("%s: %s", page, field)
            << QString::fromUtf8(page) << QString::fromLatin1(field) << expected;
    };
    // The main page of about 2009: <h5> headings, no info-content blocks.
    const char* troy = "imdb-tn15-maindetails/IMDB-Film-1cffdeb__test.html";
    row(troy, "layout", "classic");
    row(troy, "IMDBID", "0332452");
    row(troy, "Title_en", "Troy");
    row(troy, "FilmYear", "2004");
    // The double space after "163 min" is part of the expected value as read from the page.
    row(troy, "Runtime",
        "163 min  | Germany:189 min (director's cut) | 196 min (director's cut) | "
        "Turkey:146 min (TV version)");
    // Each genre entry has its dictionary ID, the English name and the translated name, joined by
    // " | ".
    row(troy, "genre", "1 | Action | 动作\n12 | History | 历史\n17 | Romance | 爱情");
    row(troy, "Country", "美国 马耳他 英国");
    row(troy, "ReleaseDate", "2004-05-14");
    row(troy, "AspectRatio", "2.35 : 1");
    row(troy, "Sound", "Dolby Digital|SDDS|DTS");
    row(troy, "company", "Warner Bros. Pictures");
    row(troy, "director", "0000583 | Wolfgang Petersen");
    row(troy, "Rating", ""); // its rating sits in a "meta" block, not "starbar-meta"
    row(troy, "CoverPhotoPageLink",
        "/rg/action-box-title/primary-photo/media/rm1711051776/tt0332452");
    // This fixture file has no extension. Files are listed from the folder regardless of their
    // names.
    const char* dieHard = "imdb-tn15-maindetails/imdb-a0b2128__tt0095016";
    row(dieHard, "Title_en", "Die Hard");
    row(dieHard, "Runtime", "131 min");
    row(dieHard, "genre",
        "1 | Action | 动作\n6 | Crime | 犯罪\n8 | Drama | 剧情\n21 | Thriller | 惊悚");
    // Saved by a browser, which wrote every link in full.
    const char* pulp = "imdb-tn15-maindetails/flicklib-09d2536__Pulp_Fiction_(1994).html";
    row(pulp, "Title_en", "Pulp Fiction");
    row(pulp, "Genre", "犯罪 剧情");
    row(pulp, "CoverPhotoPageLink", "/media/rm3216480512/tt0110912");
    row(pulp, "director", ""); // "<a href="http://www.imdb.com/name/nm…"
    row("imdb-tn15-maindetails/IMDB-Film-c322305__test.html", "CoverPhotoPageLink",
        "/title/tt0332452/photogallery");
    // Main pages of 2010-2014: the star-bar rules where the hidden rating
    // span is there, else only what the classic rules still find.
    const char* pulp2010 = "imdb-starbar/imdb-9977dbb__tt0110912";
    row(pulp2010, "layout", "star-bar");
    // The "\\n" in this C++ literal is a backslash followed by n, the form DumpValue gives to
    // newlines inside a value.
    row(pulp2010, "Runtime", "154 min\\n | \\nUSA: 168 min\\n(special edition)");
    row(pulp2010, "Genre", "犯罪 剧情 惊悚");
    row(pulp2010, "director", "0000233 | Quentin Tarantino");
    const char* meathook = "imdb-starbar/imdb__tt0166222";
    // This star-bar period page lacks the hidden rating span, so it is read with the classic rules
    // and only a few fields come through.
    row(meathook, "layout", "classic");
    row(meathook, "IMDBID", "0166222");
    row(meathook, "FilmYear", "1993");
    row(meathook, "Runtime", "");
    row(meathook, "genre", "");
    const char* troy2011 = "imdb-starbar/IMDB-Film-be71cc4__test.html";
    row(troy2011, "layout", "classic"); // saved by a browser: "display: none;"
    row(troy2011, "Title_en", "Troy");
    row("imdb-starbar/imdbphp__0087544.Title.decompressed.html", "Title_en",
        "Nausicaä of the Valley of the Wind");
    // Later pages: the title and year of the page title.
    row("imdb-2017-2021/imdb-kcrayon__paris_je_t_aime", "Title_en", "Paris, je t'aime");
    row("imdb-2017-2021/imdb-kcrayon__tt0804503_apex", "FilmYear", "2007");
    const char* marvel =
        "imdb-modern/slftp__Marvel_Rising_Secret_Warriors_(TV_Movie_2018)_-_IMDb.html";
    row(marvel, "Title_en", "Marvel Rising: Secret Warriors");
    row(marvel, "FilmYear", "2018");
    row(marvel, "IMDBID", "7728344");
    // The neodb page carries an eight-digit number, which the seven-digit rule leaves empty.
    row("imdb-modern/neodb__https___www_imdb_com_title_tt10751820_", "IMDBID", ""); // 8 digits
}

// Each row requires a Read status before the one field is compared, so a page that stops being
// recognised fails here rather than comparing empty text.
void TestImdbParser::savedPageFields() {
    QFETCH(QString, page);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    const TIMDbTitlePage result =
        ParseIMDbTitlePage(ReadPage(FixturePages() + u'/' + page), m_names);
    QCOMPARE(result.status, TPageReadStatus::Read);
    QCOMPARE(DumpField(Dump(result), field), expected);
}

void TestImdbParser::titlePageStatus_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<TPageReadStatus>("status");
    // A minimal page with only a title and a canonical address, used to show that the address
    // alone decides whether a page is a title page.
    const QString canonical =
        QStringLiteral("<html><head><title>Film (2001) - IMDb</title><link rel=\"canonical\" "
                       "href=\"%1\" /></head><body></body></html>");
    const auto address = [&canonical](const char* url) {
        return canonical.arg(QString::fromLatin1(url));
    };
    // A main, combined or reference address, with or without a query, counts as a title page.
    QTest::newRow("main page") << address("https://www.imdb.com/title/tt0110912/")
                               << TPageReadStatus::Read;
    QTest::newRow("combined page")
        << address("http://www.imdb.com/title/tt0110912/combined") << TPageReadStatus::Read;
    QTest::newRow("reference view")
        << address("https://www.imdb.com/title/tt0110912/reference") << TPageReadStatus::Read;
    QTest::newRow("main page with a query")
        << address("http://www.imdb.com/title/tt0110912/?fr=x") << TPageReadStatus::Read;
    // A title's release-info sub-page, a person page and a title address with no number are all
    // refused, whatever else the page contains.
    QTest::newRow("release dates of a title")
        << address("https://www.imdb.com/title/tt0110912/releaseinfo")
        << TPageReadStatus::NotRecognised;
    QTest::newRow("person page") << address("https://www.imdb.com/name/nm0000233/")
                                 << TPageReadStatus::NotRecognised;
    QTest::newRow("title address without a number")
        << address("https://www.imdb.com/title/tt/") << TPageReadStatus::NotRecognised;
    // Old-style headings do not turn a person page into a title page. The canonical address takes
    // precedence over the markup.
    QTest::newRow("person page with old headings")
        << address("https://www.imdb.com/name/nm0000233/") +
               QStringLiteral("<h5>Director:</h5><div class=\"info-content\"></div>")
        << TPageReadStatus::NotRecognised;
    // Without an address, an <h5> heading such as Genre is enough to accept the page. An
    // info-content block alone is not.
    QTest::newRow("no address, classic heading")
        << QStringLiteral("<title>Film (2001)</title><h5>Genre:</h5>") << TPageReadStatus::Read;
    QTest::newRow("no address, info-content only")
        << QStringLiteral("<title>Film (2001)</title><div class=\"info-content\">x</div>")
        << TPageReadStatus::NotRecognised;
    // The word "captcha" inside a script does not make a real title page count as blocked.
    QTest::newRow("title page mentioning a captcha")
        << address("https://www.imdb.com/title/tt0110912/") +
               QStringLiteral("<script>captcha</script>")
        << TPageReadStatus::Read;
    // A "Robot Check" title together with the validateCaptcha form gives Blocked.
    QTest::newRow("robot check") << QStringLiteral(
                                        "<html><title>Robot Check</title><form action=\"/errors/"
                                        "validateCaptcha\"></form></html>")
                                 << TPageReadStatus::Blocked;
}

// None of these pages carries the star-bar span, so any page that reads as Read must have the
// classic layout, and every other status must have None.
void TestImdbParser::titlePageStatus() {
    QFETCH(QString, page);
    QFETCH(TPageReadStatus, status);
    const TIMDbTitlePage result = ParseIMDbTitlePage(page, m_names);
    QCOMPARE(result.status, status);
    QCOMPARE(result.layout,
             status == TPageReadStatus::Read ? TIMDbLayout::Classic : TIMDbLayout::None);
    CheckInvariants(result, DefaultActorsCount);
}

void TestImdbParser::titleFields_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    const QString title = QStringLiteral("Film (2001)");
    const QString starBarVotes =
        QStringLiteral("(<a onclick=\"x\" href=\"ratings\" title='t' >%1</a>)");
    // Thousands separators are dropped from the vote count, so "1,145,629 votes" reads as 1145629.
    QTest::newRow("classic votes")
        << ClassicPage(title, QStringLiteral("<h5>User Rating:</h5><div class=\"starbar-meta\">"
                                             "<b>8.7/10</b> <a href=\"ratings\" "
                                             "class=\"tn15more\">1,145,629 votes</a></div>"))
        << "votes"
        << "1145629";
    QTest::newRow("classic rating")
        << ClassicPage(title, QStringLiteral("<h5>User Rating:</h5><div class=\"starbar-meta\">"
                                             "<b>8.7/10</b></div>"))
        << "Rating"
        << "8.7";
    // A page still waiting for votes, or showing an empty voteuser span instead of a rating, reads
    // as 0 rather than being left empty.
    QTest::newRow("classic awaiting votes")
        << ClassicPage(title, QStringLiteral("<h5>User Rating:</h5><div class=\"starbar-meta\">"
                                             "<b>-/10</b> (awaiting 5 votes)</div>"))
        << "votes"
        << "0";
    QTest::newRow("classic unrated: voteuser span")
        << ClassicPage(title, QStringLiteral("<h5>User Rating:</h5><div class=\"starbar-meta\">"
                                             "<b><span id=\"voteuser\"></span>/10</b></div>"))
        << "Rating"
        << "0";
    // No body is needed here. The 7.1 comes from the span that StarBarPage always adds.
    QTest::newRow("star-bar rating") << StarBarPage(title, {}) << "Rating"
                                     << "7.1";
    QTest::newRow("star-bar votes")
        << StarBarPage(title, starBarVotes.arg(QStringLiteral("478,754 votes"))) << "votes"
        << "478754";
    QTest::newRow("star-bar awaiting votes")
        << StarBarPage(title, starBarVotes.arg(QStringLiteral("(awaiting 5 votes)"))) << "votes"
        << "0";

    // The date comes before a "See more" link, which must not become part of the value. The
    // country name in parentheses is looked up in m_names.
    const QString release = QStringLiteral("<h5>Release Date:</h5><div class=\"info-content\">"
                                           "%1 <a class=\"tn15more inline\">See more</a></div>");
    // The month name becomes a number and a one-digit day is padded, so "5 May 1999" gives
    // "1999-05-05".
    QTest::newRow("release date, one-digit day")
        << ClassicPage(title, release.arg(QStringLiteral("5 May 1999 (USA)"))) << "ReleaseDate"
        << "1999-05-05";
    QTest::newRow("release country translated")
        << ClassicPage(title, release.arg(QStringLiteral("5 May 1999 (USA)"))) << "ReleaseCountry"
        << "美国";
    // A country missing from the name table keeps its English name rather than being dropped.
    QTest::newRow("release country unknown to the dictionary")
        << ClassicPage(title, release.arg(QStringLiteral("5 May 1999 (Atlantis)")))
        << "ReleaseCountry"
        << "Atlantis";
    // Partial dates keep only the parts given: "December 2010" gives "2010-12", and "2010" alone
    // gives "2010".
    QTest::newRow("release month and year")
        << ClassicPage(title, release.arg(QStringLiteral("December 2010 (USA)"))) << "ReleaseDate"
        << "2010-12";
    QTest::newRow("release year alone")
        << ClassicPage(title, release.arg(QStringLiteral("2010 (USA)"))) << "ReleaseDate"
        << "2010";
    // An "Unreleased." entry gives neither a date nor a country, although a country in parentheses
    // follows it.
    QTest::newRow("unreleased: no date")
        << ClassicPage(title, release.arg(QStringLiteral("Unreleased. (USA)"))) << "ReleaseDate"
        << "";
    QTest::newRow("unreleased: no country")
        << ClassicPage(title, release.arg(QStringLiteral("Unreleased. (USA)"))) << "ReleaseCountry"
        << "";
    // The main page of about 2009 writes its details right after the heading.
    QTest::newRow("release date without info-content")
        << ClassicPage(title, QStringLiteral("<div class=\"info\"><h5>Release Date:</h5>\n"
                                             "14 May 2004 (USA)\n <a class=\"tn15more inline\">"
                                             "more</a></div>"))
        << "ReleaseDate"
        << "2004-05-14";
    QTest::newRow("genres without info-content")
        << ClassicPage(title, QStringLiteral("<div class=\"info\"><h5>Genre:</h5>\n<a href=\"/"
                                             "g/Action/\">Action</a> | <a href=\"/g/Crime/\">"
                                             "Crime</a> <a class=\"tn15more inline\">more</a>"
                                             "</div>"))
        << "genre"
        << "1 | Action | 动作\n6 | Crime | 犯罪";
    // A heading with no info-content block is read only up to the closing </div>, so the USA link
    // under the next heading does not join the genres.
    QTest::newRow("a heading without info-content never reads the next block")
        << ClassicPage(title, QStringLiteral("<h5>Genre:</h5>\n<a href=\"/g/Crime/\">Crime</a>"
                                             "</div><h5>Country:</h5><div class=\"info-content\">"
                                             "<a href=\"/c/USA\">USA</a></div>"))
        << "genre"
        << "6 | Crime | 犯罪";
    // Values read from the plain text after a heading are also entity-decoded: "&#x27;" becomes an
    // apostrophe.
    QTest::newRow("runtime without info-content, decoded")
        << ClassicPage(title, QStringLiteral("<h5>Runtime:</h5>\n154 min | USA:168 min "
                                             "(director&#x27;s cut)\n</div>"))
        << "Runtime"
        << "154 min | USA:168 min (director's cut)";
    // Star-bar pages use <h4 class="inline"> headings. Here the country on the next line is not
    // part of the date.
    QTest::newRow("star-bar release date")
        << StarBarPage(title, QStringLiteral("<h4 class=\"inline\">Release Date:</h4>\n"
                                             "25 November 1994\n(Sweden)\n</div>"))
        << "ReleaseDate"
        << "1994-11-25";

    // When Hong Kong appears more than once, the last certificate wins. The "(re-rating)" note and
    // the certificates of other countries are not part of the value.
    QTest::newRow("last Hong Kong certificate")
        << ClassicPage(title,
                       QStringLiteral("<h5>Certification:</h5><div class=\"info-content\">"
                                      "<a href=\"a\">Hong Kong:IIA</a> | <a href=\"b\">UK:15</a> |"
                                      " <a href=\"c\">Hong Kong:IIB</a> <i>(re-rating)</i> | "
                                      "<a href=\"d\">USA:R</a></div>"))
        << "HongKong"
        << "IIB";

    // The title is entity-decoded and the year in parentheses is removed. The year is still found
    // when the title holds an entity.
    QTest::newRow("title with a named entity")
        << ClassicPage(QStringLiteral("Le fabuleux destin d'Am&eacute;lie Poulain (2001)"), {})
        << "Title_en"
        << "Le fabuleux destin d'Amélie Poulain";
    QTest::newRow("year of a title with a named entity")
        << ClassicPage(QStringLiteral("Am&eacute;lie (2001)"), {}) << "FilmYear"
        << "2001";
    QTest::newRow("apostrophe written &#39;")
        << ClassicPage(QStringLiteral("Schindler&#39;s List (1993)"), {}) << "Title_en"
        << "Schindler's List";
    // The year is taken from the final parenthesised group, so a title that itself begins with
    // "(500)" keeps that part, and "(TV 1971)" still gives 1971.
    QTest::newRow("title beginning with parentheses")
        << ClassicPage(QStringLiteral("(500) Days of Summer (2009)"), {}) << "Title_en"
        << "(500) Days of Summer";
    QTest::newRow("year after a title with parentheses")
        << ClassicPage(QStringLiteral("(500) Days of Summer (2009)"), {}) << "FilmYear"
        << "2009";
    QTest::newRow("TV film year") << ClassicPage(QStringLiteral("Duel (TV 1971)"), {}) << "FilmYear"
                                  << "1971";
    QTest::newRow("star-bar page title")
        << StarBarPage(QStringLiteral("Pulp Fiction (1994)"), {}) << "Title_en"
        << "Pulp Fiction";
    // A page title with no parenthesised year gives no title at all.
    QTest::newRow("title without parentheses: none")
        << ClassicPage(QStringLiteral("IMDb"), {}) << "Title_en"
        << "";

    // Only the rating code after "Rated" is kept. Reasons after "for" and a trailing parenthesised
    // note are dropped, so "Rated PG-13 (certificate 1234)" gives "PG-13".
    const QString mpaa = QStringLiteral("<div class=\"info\"><h5><a href=\"/mpaa\">MPAA</a>:</h5>"
                                        "<div class=\"info-content\">%1</div></div>");
    QTest::newRow("MPAA rating") << ClassicPage(title, mpaa.arg(QStringLiteral(
                                                           "Rated R for sci-fi violence")))
                                 << "MPAA"
                                 << "R";
    QTest::newRow("MPAA rating without reasons")
        << ClassicPage(title, mpaa.arg(QStringLiteral("Rated PG-13 (certificate 1234)"))) << "MPAA"
        << "PG-13";
    QTest::newRow("star-bar MPAA rating")
        << StarBarPage(
               title, QStringLiteral("<h4>Motion Picture Rating (<a href=\"/mpaa\">MPAA</a>)</h4>"
                                     "\nRated PG for mild peril\n<span class=\"see-more inline\">"))
        << "MPAA"
        << "PG";

    // An unknown genre is kept with ID 0 and its English name in place of the translation.
    QTest::newRow("genre missing from the dictionary")
        << ClassicPage(title, QStringLiteral("<h5>Genre:</h5><div class=\"info-content\">"
                                             "<a href=\"/g/Crime\">Crime</a> | "
                                             "<a href=\"/g/Mumblecore\">Mumblecore</a></div>"))
        << "genre"
        << "6 | Crime | 犯罪\n0 | Mumblecore | Mumblecore";
    // Translated field values are joined by spaces. A language without a link is kept as written,
    // next to the translated linked one.
    QTest::newRow("language without a link")
        << ClassicPage(title, QStringLiteral("<h5>Language:</h5><div class=\"info-content\">"
                                             "<a href=\"/language/en\">English</a> | Elvish"
                                             "</div>"))
        << "language"
        << "英语 Elvish";
    // The &nbsp; and the "ghost" span between star-bar list items are separators, not values.
    QTest::newRow("star-bar countries")
        << StarBarPage(title,
                       QStringLiteral("<h4 class=\"inline\">Country:</h4>\n<a href=\"/c/us\">"
                                      "USA</a>&nbsp;<span class=\"ghost\">|</span>\n<a "
                                      "href=\"/c/fr\">France</a>\n</div>"))
        << "Country"
        << "美国 法国";
    // The star-bar "ghost" bar between runtime parts comes out as " | ".
    QTest::newRow("star-bar runtime parts")
        << StarBarPage(title, QStringLiteral("<h4 class=\"inline\">Runtime:</h4> 154 min"
                                             " <span class=\"ghost\">|</span> USA: 168 min</div>"))
        << "Runtime"
        << "154 min | USA: 168 min";

    QTest::newRow("star-bar directors")
        << StarBarPage(title,
                       QStringLiteral("<h4 class=\"inline\">Directors:</h4>\n<a  href=\"/name/"
                                      "nm0001053/\">Ethan Coen</a>, <a  href=\"/name/nm0001054/\">"
                                      "Joel Coen</a></div>"))
        << "director"
        << "0001053 | Ethan Coen\n0001054 | Joel Coen";
    // A director link with no digits after "nm" is skipped and the following one is still read.
    QTest::newRow("director link without a number is skipped")
        << ClassicPage(title, QStringLiteral("<h5>Directors:</h5><div class=\"info-content\">"
                                             "<a href=\"/name/nmX/\">Nobody</a><br/>"
                                             "<a href=\"/name/nm0000001/\">Fred Astaire</a><br/>"
                                             "</div>"))
        << "director"
        << "0000001 | Fred Astaire";

    const QString canonical = QStringLiteral("<link rel=\"canonical\" href=\"%1\" />");
    QTest::newRow("star-bar canonical address")
        << StarBarPage(title, canonical.arg(QStringLiteral("http://www.imdb.com/title/tt0110912/")))
        << "IMDBID"
        << "0110912";
    QTest::newRow("classic canonical address")
        << ClassicPage(
               title, canonical.arg(QStringLiteral("http://www.imdb.com/title/tt0110912/combined")))
        << "IMDBID"
        << "0110912";
    // A five-digit number in the canonical address fails the seven-digit rule and gives an empty
    // IMDBID.
    QTest::newRow("short IMDb number refused")
        << ClassicPage(title, canonical.arg(QStringLiteral("http://www.imdb.com/title/tt11091/")))
        << "IMDBID"
        << "";

    const QString photo = QStringLiteral("<div class=\"photo\">%1</div>");
    QTest::newRow("poster page link")
        << ClassicPage(title, photo.arg(QStringLiteral("<a name=\"poster\" href=\"/media/rm1/tt1\">"
                                                       "<img src=\"x.jpg\"></a>")))
        << "CoverPhotoPageLink"
        << "/media/rm1/tt1";
    // An invitation to add a poster and a "Poster Not Submitted" image both mean there is no
    // poster page, so no link is kept.
    QTest::newRow("add-poster invitation: no link")
        << ClassicPage(title, photo.arg(QStringLiteral(
                                  "<a href=\"/rg/action-box-title/title-addposter/publicity/x\">"
                                  "Add a poster</a>")))
        << "CoverPhotoPageLink"
        << "";
    QTest::newRow("poster not submitted: no link")
        << ClassicPage(title, photo.arg(QStringLiteral(
                                  "<a href=\"/x\"><img alt=\"Poster Not Submitted\"></a>")))
        << "CoverPhotoPageLink"
        << "";
    // A protocol-relative link to another host is refused rather than kept as a path.
    QTest::newRow("link to another host refused")
        << ClassicPage(title,
                       photo.arg(QStringLiteral("<a href=\"//evil.example/media/rm1\">x</a>")))
        << "CoverPhotoPageLink"
        << "";
    // An absolute address on imdb.com, with or without www, is cut down to its path, and a query
    // string is kept.
    QTest::newRow("poster page as an absolute address on the site")
        << ClassicPage(title, photo.arg(QStringLiteral(
                                  "<a href=\"http://www.imdb.com/media/rm1/tt1?ref_=x\">x</a>")))
        << "CoverPhotoPageLink"
        << "/media/rm1/tt1?ref_=x";
    QTest::newRow("absolute address without www")
        << ClassicPage(title,
                       photo.arg(QStringLiteral("<a href=\"https://imdb.com/title/tt1/photo\">"
                                                "x</a>")))
        << "CoverPhotoPageLink"
        << "/title/tt1/photo";
    // Hosts that only contain the site name, user-info tricks, the site name in the path, other
    // schemes and javascript: links must all give no link.
    for (const char* link : {"http://www.imdb.com.evil.example/media/rm1",
                             "http://www.imdb.com@evil.example/media/rm1",
                             "http://evil.example/www.imdb.com/media/rm1",
                             "ftp://www.imdb.com/media/rm1", "javascript:alert(1)"})
        QTest::addRow("absolute address off the site: %s", link)
            << ClassicPage(
                   title,
                   photo.arg(QStringLiteral("<a href=\"%1\">x</a>").arg(QString::fromLatin1(link))))
            << "CoverPhotoPageLink"
            << "";
    // Star-bar pages keep the poster link inside the img_primary cell.
    QTest::newRow("star-bar poster page link")
        << StarBarPage(title, QStringLiteral("<td rowspan=\"2\" id=\"img_primary\">\n<a "
                                             "onclick=\"x\" href=\"/media/rm32/tt0110912\"><img "
                                             "src=\"y.jpg\"/></a></td>"))
        << "CoverPhotoPageLink"
        << "/media/rm32/tt0110912";
}

// Same check as savedPageFields, but on the hand-built page text itself rather than a saved file.
void TestImdbParser::titleFields() {
    QFETCH(QString, page);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    const TIMDbTitlePage result = ParseIMDbTitlePage(page, m_names);
    QCOMPARE(result.status, TPageReadStatus::Read);
    QCOMPARE(DumpField(Dump(result), field), expected);
}

void TestImdbParser::actorsCountLimitsActors_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("actorsCount");
    QTest::addColumn<QStringList>("actors");
    const QString classic = QStringLiteral("imdb-combined/imdb__tt0111161");
    const QString starBar = QStringLiteral("imdb-starbar/imdb-9977dbb__tt0110912");
    // The classic page lists 15 actors, so a limit of 3 keeps the first three in page order, and 0
    // keeps none.
    QTest::newRow("classic, 3 of 15")
        << classic << 3 << QStringList{"Tim Robbins", "Morgan Freeman", "Bob Gunton"};
    QTest::newRow("classic, none") << classic << 0 << QStringList{};
    QTest::newRow("star-bar, 2") << starBar << 2
                                 << QStringList{"John Travolta", "Samuel L. Jackson"};
    // INT_MAX stands for "no practical limit". The test then checks only that all 15 listed actors
    // came through, and the empty name list is unused.
    QTest::newRow("star-bar, more than listed") << starBar << INT_MAX << QStringList{};
}

void TestImdbParser::actorsCountLimitsActors() {
    QFETCH(QString, page);
    QFETCH(int, actorsCount);
    QFETCH(QStringList, actors);
    const TIMDbTitlePage result =
        ParseIMDbTitlePage(ReadPage(FixturePages() + u'/' + page), m_names, actorsCount);
    // For the unlimited row, a count is compared instead of names, and the test returns before the
    // name comparison.
    if (actorsCount == INT_MAX) {
        QCOMPARE(result.actors.size(), 15); // all the page lists
        return;
    }
    QStringList names;
    for (const TPerson& actor : result.actors)
        names << actor.Name_en;
    QCOMPARE(names, actors);
}

void TestImdbParser::posterPage_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<TPageReadStatus>("status");
    QTest::addColumn<QString>("link");
    // The poster page lives under the test data folder, not the fixture pages, so it is opened
    // directly rather than through ReadPage.
    QFile saved(QStringLiteral(YINGXIA_TEST_DATA_DIR "/pages/imdb-poster-page.html"));
    // A failing QVERIFY in a _data slot stops that slot, so the rows after it are never added.
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QTest::newRow("saved poster page")
        << DecodeSavedPage(saved.readAll()) << TPageReadStatus::Read
        << "http://ia.media-imdb.com/images/M/MV5BODU4MjU4NjIwNl5BMl5BanBnXkFtZTgwMDU2MjEyMDE@"
           "._V1._SX640_SY948_.jpg";
    // The cover image must sit inside the table of the "primary" div. An image after the table,
    // such as an advertisement, is not taken.
    const QString primary =
        QStringLiteral("<div class=\"primary\"><table><tr><td>%1</td></tr></table></div>");
    QTest::newRow("no image") << primary.arg(QString()) << TPageReadStatus::Read << "";
    QTest::newRow("image after the table is not the cover")
        << primary.arg(QString()) + QStringLiteral("<img src=\"http://x/ad.jpg\">")
        << TPageReadStatus::Read << "";
    // A file: address is not a web address and gives no link, although the page itself still reads
    // as Read.
    QTest::newRow("not a web address")
        << primary.arg(QStringLiteral("<img src=\"file:///etc/passwd\">")) << TPageReadStatus::Read
        << "";
    // A title page given to the poster reader is NotRecognised, and an empty string is
    // NotRecognised too.
    QTest::newRow("title page instead")
        << ReadPage(FixturePages() + QStringLiteral("/imdb-combined/imdb__tt0111161"))
        << TPageReadStatus::NotRecognised << "";
    QTest::newRow("robot check")
        << QStringLiteral(
               "<html><title>Robot Check</title><form action=\"/errors/validateCaptcha\">")
        << TPageReadStatus::Blocked << "";
    QTest::newRow("empty") << QString() << TPageReadStatus::NotRecognised << "";
}

void TestImdbParser::posterPage() {
    QFETCH(QString, page);
    QFETCH(TPageReadStatus, status);
    QFETCH(QString, link);
    // Only the status and the cover link are compared. No name table is involved in reading poster
    // pages.
    const TIMDbPosterPage result = ParseIMDbPosterPage(page);
    QCOMPARE(result.status, status);
    QCOMPARE(result.coverPhotoLink, link);
}

void TestImdbParser::entityDecoder_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("apostrophe, hexadecimal") << "Andy&#x27;s"
                                             << "Andy's";
    QTest::newRow("apostrophe, decimal") << "Schindler&#39;s List"
                                         << "Schindler's List";
    // Every form of the double quote, named or numeric, becomes U+201C.
    QTest::newRow("double quotes") << "&quot;a&#34;b&#x22;"
                                   << "\u201Ca\u201Cb\u201C";
    QTest::newRow("ampersands") << "A &amp; B &#38; C &#x26; D"
                                << "A & B & C & D";
    QTest::newRow("angle brackets") << "&lt;&#60;&#x3C;&gt;&#62;&#x3E;"
                                    << "<<<>>>";
    // An entity escaped once, as "&amp;lt;", is decoded right through: "&amp;lt;b&amp;gt;" gives
    // "<b>", and "Caf&amp;eacute;" gives "Café".
    QTest::newRow("escaped entity") << "&amp;lt;b&amp;gt;"
                                    << "<b>";
    QTest::newRow("escaped Latin-1 entity") << "Caf&amp;eacute;"
                                            << "Café";
    // Only one level of escaping is removed: "&amp;amp;" keeps one "&amp;", and an escaped numeric
    // entity such as "&amp;#39;" stays as "&#39;".
    QTest::newRow("doubly escaped ampersand") << "&amp;amp;"
                                              << "&amp;";
    // A numeric ampersand followed by "amp;" gives a single "&", so an encoded ampersand also goes
    // through both steps.
    QTest::newRow("decimal after ampersand steps") << "&#38;amp;"
                                                   << "&";
    QTest::newRow("escaped apostrophe stays") << "&amp;#39;"
                                              << "&#39;";
    QTest::newRow("Latin-1: three forms") << "&eacute;&#233;&#xE9;"
                                          << "ééé";
    // A no-break space in any form becomes a plain space.
    QTest::newRow("no-break space") << "a&nbsp;b&#160;c&#xA0;d"
                                    << "a b c d";
    // The cent, pound and yen signs map to their full-width forms, and the broken bar maps to "|".
    QTest::newRow("full-width signs") << "&cent;&pound;&yen;&#165;"
                                      << "￠￡￥￥";
    QTest::newRow("broken bar") << "&brvbar;"
                                << "|";
    // Latin-1 entities are decoded for the range from &iexcl; to &yuml;, by name or by decimal and
    // upper-case hexadecimal number.
    QTest::newRow("first and last of the table") << "&iexcl;&yuml;&#255;"
                                                 << "¡ÿÿ";
    // Lower-case hexadecimal, code points above 255, numbers with a leading zero, and entities
    // missing their name, number or semicolon are all left exactly as written.
    QTest::newRow("lower-case hexadecimal stays") << "&#xe9;"
                                                  << "&#xe9;";
    QTest::newRow("beyond 255 stays") << "&#x3A4;&#931;&hellip;"
                                      << "&#x3A4;&#931;&hellip;";
    QTest::newRow("leading zero stays") << "&#0233;"
                                        << "&#0233;";
    QTest::newRow("stray ampersands") << "&& &; &#; &eacute"
                                      << "&& &; &#; &eacute";
    // An entity ending the string is still decoded.
    QTest::newRow("entity at the very end") << "x&eacute;"
                                            << "xé";
    QTest::newRow("no entity") << "plain"
                               << "plain";
}

void TestImdbParser::entityDecoder() {
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    QCOMPARE(DecodeHTMLEntities(text), decoded);
}

// A real page cut right before and right after each marker the reader uses
// still gives a sound result (or a clean refusal).
void TestImdbParser::truncatedPagesStaySound_data() {
    QTest::addColumn<QString>("page");
    QTest::newRow("classic") << QStringLiteral("imdb-combined/imdb__tt0111161");
    QTest::newRow("star-bar") << QStringLiteral("imdb-starbar/imdb-9977dbb__tt0110912");
}

void TestImdbParser::truncatedPagesStaySound() {
    QFETCH(QString, page);
    // A missing fixture would give empty text and make every cut trivial, so the text must not be
    // empty.
    const QString text = ReadPage(FixturePages() + u'/' + page);
    QVERIFY(!text.isEmpty());
    int cuts = 0;
    for (const QString& marker : TitlePageMarkers()) {
        for (qsizetype at = text.indexOf(marker); at >= 0;
             at = text.indexOf(marker, at + marker.size())) {
            // Each occurrence is cut three times: just before the marker, halfway through it and
            // just after it. For "<b>" at position 100, the lengths are 100, 101 and 103.
            for (const qsizetype length : {at, at + marker.size() / 2, at + marker.size()}) {
                const TIMDbTitlePage result = ParseIMDbTitlePage(text.left(length), m_names);
                CheckInvariants(result, DefaultActorsCount);
                ++cuts;
            }
            // The break leaves only the current marker's loop. Once cuts passes 3000, each later
            // marker is tried at its first occurrence only, so every marker is still cut at least
            // once.
            if (cuts > 3000)
                break; // enough for markers that occur everywhere
        }
    }
    // Fewer cuts would mean that the markers were not found in the page, so the test would prove
    // little.
    QVERIFY(cuts > 100);
}

void TestImdbParser::hostilePages_data() {
    QTest::addColumn<QString>("page");
    // A relative canonical title address plus an info-content block, placed in front of several
    // rows so they are read as title pages and reach the field rules.
    const QString classicMarker = QStringLiteral(
        "<link rel=\"canonical\" href=\"/title/tt0000001/\"><div class=\"info-content\">");
    QTest::newRow("empty") << QString();
    QTest::newRow("5 MB of random markup") << RandomJunk(FiveMegabytes);
    QTest::newRow("5 MB of random markup, classic") << classicMarker + RandomJunk(FiveMegabytes);
    // Broken entities repeated for 5 MB inside the title, followed by a year, feed the entity
    // decoder and the title rules the same long text.
    QTest::newRow("5 MB of ampersands in the title")
        << classicMarker + QStringLiteral("<title>") +
               RepeatedTo(QStringLiteral("&#&amp;"), FiveMegabytes) +
               QStringLiteral(" (2001)</title>");
    // Parentheses that never close are repeated throughout the title, to exercise the search for a
    // year group.
    QTest::newRow("5 MB of parentheses in the title")
        << classicMarker + QStringLiteral("<title>") +
               RepeatedTo(QStringLiteral("(1"), FiveMegabytes) + QStringLiteral("</title>");
    // Cast rows repeated without a closing table, to exercise reading up to the actor limit.
    QTest::newRow("5 MB of cast rows")
        << classicMarker + QStringLiteral("<table class=\"cast\">") +
               RepeatedTo(QStringLiteral("<tr><td class=\"nm\"><a href=\"/name/nm1/\">x</a></tr>"),
                          FiveMegabytes);
    QTest::newRow("5 MB of list items")
        << StarBarPage(QStringLiteral("x"),
                       QStringLiteral("<h4 class=\"inline\">Genres:</h4>") +
                           RepeatedTo(QStringLiteral("<a>G</a><span>|</span>"), FiveMegabytes));
    QTest::newRow("5 MB of directors") << StarBarPage(
        QStringLiteral("x"),
        QStringLiteral("Directors:</h4>") +
            RepeatedTo(QStringLiteral("<a  href=\"/name/nm1/\">D</a>,"), FiveMegabytes) +
            QStringLiteral("</div>"));
    // Every marker appears, but after the one it should follow, so each search must fail cleanly.
    QTest::newRow("markers in reverse order")
        << QStringLiteral("</table></tr><td class=\"nm\"><table class=\"cast\"></div>"
                          "<div class=\"info-content\"><h5>Genre:</h5></title>x (2001)<title>"
                          "/combined\" /><link rel=\"canonical\"");
    // The page ends right after the star-bar marker, leaving nothing to read after it.
    QTest::newRow("star-bar marker at the very end")
        << QStringLiteral("<span style=\"display:none\" id=\"star-bar-user-rate\">");
    // A star-bar cast table that holds no rows at all.
    QTest::newRow("star-bar cast table without rows")
        << StarBarPage(QStringLiteral("x"), QStringLiteral("<table class=\"cast_list\"></table>"));
    QTest::newRow("title page of another kind") << ReadPage(
        FixturePages() +
        QStringLiteral("/douban-subject/neodb__https___movie_douban_com_subject_3541415_"));
}

// These rows check only the invariants, so the test passes as long as each result meets them and
// the run completes. The same text is also fed to the poster reader.
void TestImdbParser::hostilePages() {
    QFETCH(QString, page);
    const TIMDbTitlePage title = ParseIMDbTitlePage(page, m_names);
    CheckInvariants(title, DefaultActorsCount);
    const TIMDbPosterPage poster = ParseIMDbPosterPage(page);
    // A poster link is either empty or begins with "h". Only the first letter is checked.
    QVERIFY(poster.coverPhotoLink.isEmpty() || poster.coverPhotoLink.startsWith(u'h'));
}

// The program translates through the catalogue's own reference tables.
void TestImdbParser::catalogueTranslatesNames() {
    // Uses the catalogue database rather than m_names, so the rows inserted here are part of the
    // lookup.
    TSeededCatalogue catalogue;
    catalogue.exec(QStringLiteral("insert into DICT_GENRE (ID, NAME, ENGLISHNAME) values "
                                  "(901, '黑色电影', 'Film-Noir')"));
    // Two countries share the English name "UK" with different Chinese names, which makes the
    // lookup ambiguous.
    catalogue.exec(QStringLiteral("insert into DICT_COUNTRY (ID, NAME, ENGLISHNAME) values "
                                  "(901, '英国', 'UK')"));
    catalogue.exec(QStringLiteral("insert into DICT_COUNTRY (ID, NAME, ENGLISHNAME) values "
                                  "(902, '大不列颠', 'UK')"));
    // TCatalogueEnglishNames reads its names from the catalogue's database, and ParseIMDbTitlePage
    // accepts it where the other tests pass m_names.
    const TCatalogueEnglishNames names(catalogue.db());
    const TIMDbTitlePage result = ParseIMDbTitlePage(
        ClassicPage(QStringLiteral("The Third Man (1949)"),
                    QStringLiteral("<h5>Genre:</h5><div class=\"info-content\"><a href=\"/g/1\">"
                                   "Film-Noir</a></div><h5>Country:</h5><div "
                                   "class=\"info-content\"><a href=\"/c/uk\">UK</a></div>")),
        names);
    // The genre gets the inserted row's ID 901 and its Chinese name. The ambiguous country gets ID
    // 0 and keeps "UK" in both name columns.
    QCOMPARE(result.genres,
             (TGenreList{{901, QStringLiteral("Film-Noir"), QStringLiteral("黑色电影")}}));
    // Two rows with the same English name: no translation.
    QCOMPARE(result.countries, (TCountryList{{0, QStringLiteral("UK"), QStringLiteral("UK")}}));
}

// Provides main() without a GUI application object. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestImdbParser)
#include "tst_imdbparser.moc"
