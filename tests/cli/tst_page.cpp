// yingxia-cli page: a film's page as the page view writes it, from the program
// folder's template and settings, with its cover beside it.

#include "CliRunner.h"
#include "SeededCatalogue.h"
#include "TestFiles.h"

#include "mainwin/FilmPage.h"
#include "model/CoverStore.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class TestPageCli : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home; // the program folder
    // Receives the --out files; the cover is expected beside them as Image/7.jpg.
    QTemporaryDir m_out;
    std::unique_ptr<TSeededCatalogue> m_cat;

    // Every call names the program folder and the catalogue and runs the "page" command with the
    // given arguments.
    TCliResult cli(const QStringList& args) {
        return RunCli(QStringList{"--home", m_home.path(), "--catalogue", m_cat->path(), "page"} +
                      args);
    }

private Q_SLOTS:
    void initTestCase() {
        m_cat = std::make_unique<TSeededCatalogue>();
        // An 8×8 image is stored as a JPEG cover with ID 5, and film 7 points to it through
        // COVERID.
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        m_cat->insert("FILM_COVER",
                      TSeededCatalogue::Row({{"ID", 5}, {"COVER", BitmapToJpeg(image)}}));
        // The title holds & and < and the plot has two lines. Whatever escaping and line-break
        // handling the page view applies, the command must match it.
        m_cat->insert("FILM", TSeededCatalogue::Row({{"ID", 7},
                                                     {"TITLE", "霸王别姬 & <片>"},
                                                     {"FILMYEAR", "1993"},
                                                     {"IMDBID", "0106332"},
                                                     {"PLOT", "一行\n两行"},
                                                     {"COVERID", 5}}));
        m_cat->close(); // the command-line program attaches by itself
        QVERIFY(
            WriteTestFile(m_home.filePath("vovo.cfg"), "[WebSites]\r\nIMDb=http://imdb.test\r\n"));
        // A minimal template with title, IMDb link and plot markers, stored where the "Basic"
        // template folder lies under the program folder.
        QVERIFY(WriteTestFile(m_home.filePath("Template/Basic/Index.htm"),
                              "<html><body><img src=\"Image/poster.jpg\"/><!--###Title###-->"
                              " <!--###IMDBLink###--> <!--###plot###--></body></html>"));
    }

    void writesThePageViewsPageAndCover() {
        const QString out = m_out.filePath("film.htm");
        const TCliResult result = cli({"7", "--out", out});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));

        // Reference page rendered by WriteFilmPage with the same program folder (with a trailing
        // slash) and the same IMDb base. The command's output must equal it byte for byte.
        auto db = TDatabase::open(m_cat->path(), TSeededCatalogue::params());
        const TFilmPageFile shown =
            WriteFilmPage(*db, m_home.path() + u'/', 7, QStringLiteral("http://imdb.test"));
        QCOMPARE(ReadTestFile(out), ReadTestFile(shown.path));
        QVERIFY(ReadTestFile(out).contains("http://imdb.test/title/tt0106332"));
        // The cover copied beside the output, named after film 7, must equal the one WriteFilmPage
        // put in the program folder's Temp/Image.
        QCOMPARE(ReadTestFile(m_out.filePath("Image/7.jpg")),
                 ReadTestFile(m_home.filePath("Temp/Image/7.jpg")));
        QVERIFY(QFile::exists(m_out.filePath("Image/7.jpg")));
    }

    void mistakesFail_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        const QString out = m_out.filePath("bad.htm");
        // A film number that is not numeric and a missing --out both produce the usage text.
        QTest::newRow("not a number") << QStringList{"seven", "--out", out} << "用法";
        QTest::newRow("no output file") << QStringList{"7"} << "用法";
        QTest::newRow("no such film") << QStringList{"42", "--out", out} << "影片 42 不存在";
        // Here --out names the output folder itself, which cannot be written as a file.
        QTest::newRow("output is a folder")
            << QStringList{"7", "--out", m_out.path()} << "无法写入";
    }
    void mistakesFail() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const TCliResult result = cli(args);
        QVERIFY(result.exitCode != 0);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        // No row may leave a bad.htm behind, even when the film lookup or the argument check
        // fails.
        QVERIFY(!QFile::exists(m_out.filePath("bad.htm")));
    }
};

QTEST_GUILESS_MAIN(TestPageCli)
#include "tst_page.moc"
