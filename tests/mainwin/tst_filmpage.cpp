// The page view's film page: a template filled with one film's values from a
// real catalogue, written with its cover under the program folder's "Temp".

#include "SeededCatalogue.h"
#include "TestFiles.h"

#include "mainwin/FilmPage.h"
#include "mainwin/ProgramFolders.h"
#include "model/CoverStore.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The site root each IMDb link on the page starts from: the expected values show a film link as
// "/title/tt" plus the film's IMDBID and a person link as "/name/nm" plus the person's.
const QString ImdbSite = QStringLiteral("http://imdb.test");

// A tiny 8 x 8 solid picture encoded with BitmapToJpeg, small but valid, used both as the stored
// cover blob and as a leftover image file.
QByteArray SmallJpeg() {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    return BitmapToJpeg(image);
}

// A template that shows every placeholder on a line of its own as
// "name=<!--###name###-->", so each filled value can be read back by name.
const QStringList PlaceholderNames{"Title_cn",
                                   "Title_en",
                                   "RELEASEDATE",
                                   "RELEASECOUNTRY",
                                   "COUNTRY",
                                   "LANGUAGE",
                                   "DIS_GENRE",
                                   "FILMRUNTIME",
                                   "ASPECTRATIO",
                                   "SOUND",
                                   "COLOR",
                                   "MPAA",
                                   "HK",
                                   "IMDBLink",
                                   "plot",
                                   "BoxOffice",
                                   "Title",
                                   "IMDBVotes",
                                   "Media",
                                   "FilmVersion",
                                   "GroupName",
                                   "Dis_SubTitles",
                                   "Archive",
                                   "savemodename",
                                   "Format",
                                   "DPI",
                                   "videocode",
                                   "overallbitrate",
                                   "overallbitrate_max",
                                   "aspectratio",
                                   "Framerate",
                                   "scantype",
                                   "FILM_DIRECTOR",
                                   "Film_Actors"};

// Each name gives a line such as "Title=<!--###Title###-->". The three extra lines check three
// things: "Image/poster.jpg" is rewritten to the film's own picture, an unknown placeholder stays
// as it is, and so does one spelt in the wrong case.
QString NamedLinesTemplate() {
    QString text;
    for (const QString& name : PlaceholderNames)
        text += name + "=<!--###" + name + "###-->\n";
    return text + "img=Image/poster.jpg\nunknown=<!--###Nope###-->\nwrongCase=<!--###title###-->\n";
}

// Keys each line by the text before its first "=" and keeps everything after it, so values that
// themselves hold "=" (the href="..." links) come back whole. Empty lines are skipped, and a
// repeated key keeps its last value.
QHash<QString, QString> NamedLines(const QString& page) {
    QHash<QString, QString> values;
    for (const QString& line : page.split(u'\n', Qt::SkipEmptyParts))
        values.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    return values;
}

} // namespace

class TestFilmPage : public QObject {
    Q_OBJECT

private:
    // Shared by every case, so films added by one case remain for the next; each case therefore
    // uses its own film IDs (1, 101-104, 201, 202, 301, 302, 401).
    std::unique_ptr<TSeededCatalogue> m_cat;
    std::unique_ptr<QTemporaryDir> m_home; // the program folder
    // The bytes stored as cover row 10; the written image file must equal them byte for byte.
    QByteArray m_cover = SmallJpeg();

    // Adds a FILM row from the given columns, with both ID and SORTNO set to id.
    void film(int id, std::initializer_list<std::pair<const char*, QVariant>> columns) {
        QVariantHash row = TSeededCatalogue::Row(columns);
        row.insert("ID", id);
        row.insert("SORTNO", id);
        m_cat->insert("FILM", row);
    }
    // The program folder with a trailing slash, the form WriteFilmPage and PrepareProgramFolders
    // are given.
    QString home() const { return m_home->path() + u'/'; }
    // Where WriteFilmPage writes: "Temp/<id>.htm" for the page and "Temp/Image/<id>.jpg" for its
    // cover.
    QString tempFile(const QString& name) const { return m_home->filePath("Temp/" + name); }

private Q_SLOTS:
    // Each dictionary table gets row 1 named like "DICT_MPAA <1>"; the angle brackets show in the
    // expected values that dictionary names are escaped too.
    void initTestCase() {
        m_cat = std::make_unique<TSeededCatalogue>();
        for (const char* table : {"DICT_MEDIA", "DICT_FILMVERSION", "DICT_GROUP", "DICT_SAVEMODE",
                                  "DICT_MPAA", "DICT_HK"})
            m_cat->exec(QStringLiteral("insert into %1 (ID, NAME) values (1, :NAME)")
                            .arg(QLatin1String(table)),
                        {{"NAME", QStringLiteral("%1 <1>").arg(QLatin1String(table))}});
        // Cover row 10, the one film 301 points at through COVERID.
        m_cat->insert("FILM_COVER", TSeededCatalogue::Row({{"ID", 10}, {"COVER", m_cover}}));
        film(201, {{"TITLE", "模板"}}); // a plain film for the template cases
    }

    // A fresh program folder before each case, so files in Temp never carry over between cases.
    void init() { m_home = std::make_unique<QTemporaryDir>(); }

    // One film with every kind of value, several holding HTML-special characters, checks that each
    // placeholder is filled and escaped. The plot shows that \r\n, \n and \r each become <br> and
    // each space becomes &nbsp;. The "poster.jpg" and "<!--###Title###-->" inside the plot stay as
    // text (escaped), so filled values are not rewritten again.
    void everyValueInPlaceAndEscaped() {
        film(1, {{"TITLE", "<script>\"霸王\"&'别姬'</script>"},
                 {"FILMYEAR", "1993"},
                 {"TITLE_CN", "霸王别姬"},
                 {"TITLE_EN", "Farewell & Goodbye"},
                 {"IMDBID", "0106332\"x"},
                 {"IMDBRATING", 8.1},
                 {"IMDBVOTES", 12345},
                 {"BOXOFFICE", 5216888},
                 {"RELEASEDATE", "1993-01-01"},
                 {"RELEASECOUNTRY", "中国香港"},
                 {"MPAA_ID", "1"},
                 {"HONGKONG_ID", "1"},
                 {"PLOT", "第一行  两个空格\r\n第二行\n第三行\r<b>粗</b> poster.jpg "
                          "<!--###Title###-->"}});
        // Two copies of the film with different subtitles; the expected copy-level values
        // (Dis_SubTitles and the rest) are copy 1's. Archive comes out as fixed text for
        // FLAG_WATCH 1, not as a column value.
        for (int copy : {1, 2})
            m_cat->insert("COLLECTION", TSeededCatalogue::Row(
                                            {{"ID", copy},
                                             {"FILMID", 1},
                                             {"MEDIAID", 1},
                                             {"FILMVERSIONID", 1},
                                             {"GROUPID", 1},
                                             {"FLAG_WATCH", 1},
                                             {"SAVEMODE", 1},
                                             {"DIS_SUBTITLES", copy == 1 ? "中文<简>" : "第二份"},
                                             {"DPI", "1920x1080"}}));
        // One person has no English name (NULL) and two have IMDb ids with odd characters. The
        // expected links show the Chinese name followed by the English one when there is one, and
        // a quote in an id escaped inside the href.
        const std::tuple<int, const char*, QVariant, const char*> people[] = {
            {1, "张国荣", "Leslie <Cheung>", "0155186"},
            {2, "巩俐", "Li Gong", "0000084'"},
            {3, "陈凯歌", QVariant(), "0160"}};
        for (const auto& [id, name, english, imdb] : people)
            m_cat->insert(
                "DICT_PERSON",
                TSeededCatalogue::Row(
                    {{"ID", id}, {"NAME", name}, {"ENGLISHNAME", english}, {"IMDBID", imdb}}));
        // Stored out of order: the page lists people by SUBID.
        m_cat->insert(
            "FILM_DIRECTOR",
            TSeededCatalogue::Row({{"ID", 1}, {"FILMID", 1}, {"SUBID", 2}, {"PERSONID", 1}}));
        m_cat->insert(
            "FILM_DIRECTOR",
            TSeededCatalogue::Row({{"ID", 2}, {"FILMID", 1}, {"SUBID", 1}, {"PERSONID", 3}}));
        // The only actor, so Film_Actors holds a single link with no &nbsp; separator.
        m_cat->insert(
            "FILM_PERSONATOR",
            TSeededCatalogue::Row({{"ID", 1}, {"FILMID", 1}, {"SUBID", 1}, {"PERSONID", 2}}));

        // BuildFilmPage works on text only: given the catalogue, film ID, template and site, it
        // returns the filled page, which is split back into named values here.
        const auto page = NamedLines(BuildFilmPage(m_cat->db(), 1, NamedLinesTemplate(), ImdbSite));

        // Worked values: the title gets the year in full-width brackets after it; IMDBVotes joins
        // rating 8.1 "/10" with 12345 votes; BoxOffice 5216888 becomes "$5,216,888". COUNTRY and
        // scantype have no data and come out empty. The directors are listed SUBID 1 (person 3)
        // then SUBID 2 (person 1), joined by two &nbsp;.
        const QHash<QString, QString> expected{
            {"Title", "&lt;script&gt;&quot;霸王&quot;&amp;&#39;别姬&#39;&lt;/script&gt;（1993）"},
            {"Title_cn", "霸王别姬"},
            {"Title_en", "Farewell &amp; Goodbye"},
            {"RELEASEDATE", "1993-01-01"},
            {"RELEASECOUNTRY", "中国香港"},
            {"COUNTRY", ""},
            {"MPAA", "DICT_MPAA &lt;1&gt;"},
            {"HK", "DICT_HK &lt;1&gt;"},
            {"IMDBLink", "http://imdb.test/title/tt0106332&quot;x"},
            {"IMDBVotes", "8.1/10 (12345票)"},
            {"BoxOffice", "$5,216,888"},
            {"plot", "第一行&nbsp;&nbsp;两个空格<br>第二行<br>第三行<br>&lt;b&gt;粗&lt;/b&gt;"
                     "&nbsp;poster.jpg&nbsp;&lt;!--###Title###--&gt;"},
            {"Media", "DICT_MEDIA &lt;1&gt;"},
            {"FilmVersion", "DICT_FILMVERSION &lt;1&gt;"},
            {"GroupName", "DICT_GROUP &lt;1&gt;"},
            {"savemodename", "DICT_SAVEMODE &lt;1&gt;"},
            {"Archive", "已观赏"},
            {"Dis_SubTitles", "中文&lt;简&gt;"},
            {"DPI", "1920x1080"},
            {"scantype", ""},
            {"FILM_DIRECTOR",
             "<a href=\"http://imdb.test/name/nm0160\" target=\"_blank\">陈凯歌</a>&nbsp;&nbsp;"
             "<a href=\"http://imdb.test/name/nm0155186\" target=\"_blank\">张国荣 Leslie "
             "&lt;Cheung&gt;</a>"},
            {"Film_Actors",
             "<a href=\"http://imdb.test/name/nm0000084&#39;\" target=\"_blank\">巩俐 Li Gong</a>"},
            {"img", "Image/1.jpg"},
            {"unknown", "<!--###Nope###-->"},
            {"wrongCase", "<!--###title###-->"}};
        // Only the listed keys are compared, each reporting its actual value on failure;
        // placeholders not listed, such as LANGUAGE or Format, are not checked here.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(page.value(it.key()) == it.value(),
                     qPrintable(it.key() + ": " + page.value(it.key())));
    }

    // Zero and NULL both give an empty value, 1234567.4 is rounded to "$1,234,567", and 999 needs
    // no group separator. Each row uses its own film ID because the catalogue is shared.
    void boxOfficeAndMissingCopy_data() {
        QTest::addColumn<int>("filmId");
        QTest::addColumn<QVariant>("boxOffice");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << 101 << QVariant(0) << QString();
        QTest::newRow("null") << 102 << QVariant() << QString();
        QTest::newRow("rounded, grouped") << 103 << QVariant(1234567.4) << QString("$1,234,567");
        QTest::newRow("under a thousand") << 104 << QVariant(999) << QString("$999");
    }
    // The film has no COLLECTION or FILM_DIRECTOR rows, so Media, scantype and FILM_DIRECTOR are
    // empty and only the box office text comes before the three bars.
    void boxOfficeAndMissingCopy() {
        QFETCH(int, filmId);
        QFETCH(QVariant, boxOffice);
        QFETCH(QString, shown);
        film(filmId, {{"TITLE", "无收藏"}, {"BOXOFFICE", boxOffice}});
        // Without a copy or people, their placeholders give nothing.
        QCOMPARE(BuildFilmPage(m_cat->db(), filmId,
                               "<!--###BoxOffice###-->|<!--###Media###-->|<!--###scantype###-->|"
                               "<!--###FILM_DIRECTOR###-->",
                               ImdbSite),
                 shown + "|||");
    }

    // The same page with and without a UTF-8 byte-order mark; the written file must match the
    // template exactly, mark and \r\n line ends included.
    void templateWithoutPlaceholdersIsCopiedUnchanged_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray page = "<html>\r\n<body>片名 poster &amp; 海报</body>\r\n</html>\n";
        QTest::newRow("utf-8") << page;
        QTest::newRow("utf-8 with byte-order mark") << QByteArray("\xEF\xBB\xBF" + page);
    }
    // WriteFilmPage reads "Template/Basic/Index.htm" under the program folder and writes
    // "Temp/201.htm", reporting the path and whether it was written.
    void templateWithoutPlaceholdersIsCopiedUnchanged() {
        QFETCH(QByteArray, bytes);
        QVERIFY(WriteTestFile(m_home->filePath("Template/Basic/Index.htm"), bytes));
        const TFilmPageFile page = WriteFilmPage(m_cat->db(), home(), 201, ImdbSite);
        QVERIFY(page.regenerated);
        QCOMPARE(page.path, tempFile("201.htm"));
        QCOMPARE(ReadTestFile(page.path), bytes);
    }

    // The template is stored in code page 936 and declares charset gb2312. The page comes out as
    // UTF-8, and only two things change: the charset name becomes utf-8 and the placeholder is
    // filled.
    void olderGbkTemplateIsReadAndDeclaresUtf8() {
        film(202, {{"TITLE", "旧模板"}, {"TITLE_CN", "霸王别姬"}});
        const QString page = "<html><head><META http-equiv=\"Content-Type\" "
                             "content=\"text/html; charset=gb2312\" /></head>"
                             "<body>中文名：<!--###Title_cn###--></body></html>";
        QVERIFY(
            WriteTestFile(m_home->filePath("Template/Basic/Index.htm"), WideToCodePage(page, 936)));
        WriteFilmPage(m_cat->db(), home(), 202, ImdbSite);
        QString expected = page;
        expected.replace("gb2312", "utf-8").replace("<!--###Title_cn###-->", "霸王别姬");
        QCOMPARE(QString::fromUtf8(ReadTestFile(tempFile("202.htm"))), expected);
    }

    // No template file is written in this case, so the built-in template is used. Film 301's cover
    // row exists, so its bytes land in Temp/Image/301.jpg and the page points at that file. The
    // film has no FILMYEAR, so the title is followed by empty full-width brackets.
    void coverIsWrittenBesideThePage() {
        film(301, {{"TITLE", "有封面"}, {"COVERID", 10}});
        // COVERID names no row: the page comes without a picture, and one left
        // from before is not shown as this film's cover.
        film(302, {{"TITLE", "封面丢失"}, {"COVERID", 999}});
        // A stale picture under film 302's name, which must be gone after 302's page is written.
        QVERIFY(WriteTestFile(tempFile("Image/302.jpg"), SmallJpeg()));

        const TFilmPageFile withCover = WriteFilmPage(m_cat->db(), home(), 301, ImdbSite);
        QCOMPARE(ReadTestFile(tempFile("Image/301.jpg")), m_cover);
        const QString page = QString::fromUtf8(ReadTestFile(withCover.path));
        QVERIFY(page.contains("src=\"Image/301.jpg\""));
        QVERIFY2(!page.contains("<!--###"), "the built-in template uses unknown placeholders");
        QVERIFY(page.contains("有封面（）"));

        // Film 302's page is still written, just without a cover, and the old image file is
        // removed.
        const TFilmPageFile without = WriteFilmPage(m_cat->db(), home(), 302, ImdbSite);
        QVERIFY(without.regenerated);
        QVERIFY(QString::fromUtf8(ReadTestFile(without.path)).contains("封面丢失"));
        QVERIFY(!QFile::exists(tempFile("Image/302.jpg")));
    }

    // First an ordinary leftover file is overwritten. Then a non-empty directory sits at the
    // page's path and cannot be replaced. WriteFilmPage then reports regenerated false but still
    // returns that path, and leaves the directory's contents untouched.
    void lockedPageIsNotRegenerated() {
        film(401, {{"TITLE", "锁定"}});
        QVERIFY(WriteTestFile(tempFile("401.htm"), "old page"));
        QVERIFY(WriteFilmPage(m_cat->db(), home(), 401, ImdbSite).regenerated);
        QVERIFY(QString::fromUtf8(ReadTestFile(tempFile("401.htm"))).contains("锁定"));

        // A name that cannot be deleted stands for a page held open elsewhere.
        QVERIFY(QFile::remove(tempFile("401.htm")));
        // Writing a file inside "401.htm" makes that name a directory.
        QVERIFY(WriteTestFile(tempFile("401.htm/held"), "x"));
        const TFilmPageFile page = WriteFilmPage(m_cat->db(), home(), 401, ImdbSite);
        QVERIFY(!page.regenerated);
        QVERIFY(QFileInfo(page.path).isDir());
        QCOMPARE(ReadTestFile(tempFile("401.htm/held")), QByteArray("x"));
    }

    // PrepareProgramFolders writes DefaultPageTemplate as UTF-8 only when the template file is
    // absent, and keeps an edited one; it returns true both times.
    void builtInTemplateIsWrittenOnlyWhenMissing() {
        const QString path = m_home->filePath("Template/Basic/Index.htm");
        QVERIFY(PrepareProgramFolders(home()));
        QCOMPARE(ReadTestFile(path), DefaultPageTemplate().toUtf8());
        QVERIFY(WriteTestFile(path, "my own"));
        QVERIFY(PrepareProgramFolders(home()));
        QCOMPARE(ReadTestFile(path), QByteArray("my own"));
    }
};

// No GUI application is needed: building and writing pages touches only the catalogue and files.
QTEST_GUILESS_MAIN(TestFilmPage)
#include "tst_filmpage.moc"
