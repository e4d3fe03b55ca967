// Saved pages and service documents read through yingxia-cli parse.

#include "CliRunner.h"
#include "SeededCatalogue.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Paths under the fixture pages folder, which may be absent; eachKind and catalogueTranslates skip
// when such a file is missing.
QString RealPage(const char* path) {
    return QStringLiteral(YINGXIA_FIXTURE_PAGES_DIR "/") + QString::fromUtf8(path);
}

// Paths under the test data folder, which are never skipped.
QString OwnFile(const char* path) {
    return QStringLiteral(YINGXIA_TEST_DATA_DIR "/") + QString::fromUtf8(path);
}

// The value at a path such as "actors/0/Name_en" as text ("" when absent).
QString ValueAt(QJsonValue value, const QString& path) {
    // A step that parses as an integer indexes an array; any other step looks up an object key.
    // For "actors/0/Name_en": "actors" is a key, 0 is the first element and "Name_en" is a key. A
    // missing step gives an undefined value whose text is "", so absent and empty compare the
    // same. A key made only of digits would be read as an index.
    for (const QString& step : path.split(u'/')) {
        bool isIndex = false;
        const int index = step.toInt(&isIndex);
        value = isIndex ? value.toArray().at(index) : value.toObject().value(step);
    }
    // Numbers and booleans come out as text, for example 1145629 or "false", so every check can be
    // written as plain text.
    return value.toVariant().toString();
}

// Each "path=value" of checks must hold in json.
void CheckValues(const QJsonObject& json, const QStringList& checks) {
    for (const QString& check : checks) {
        const qsizetype equals = check.indexOf(u'=');
        // Fails the current data row at the first mismatch, naming the path through the compared
        // values.
        QCOMPARE(ValueAt(json, check.left(equals)), check.mid(equals + 1));
    }
}

// A whole HTTP 403 response, headers included, saved as a file. Parsed as a subject page, it is
// expected to give status "blocked" and exit code 3.
const QByteArray AntiRobotPage =
    "HTTP/1.1 403 Forbidden\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
    "<html><head><title>禁止访问</title></head><body><div>检测到有异常请求从你的 IP 发出，请 "
    "<a href=\"https://www.douban.com/accounts/login\">登录</a> 使用豆瓣。</div></body></html>";

} // namespace

class TParseCliTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachKind_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("checks");
        // Without a catalogue the English names stay as the page writes them.
        QTest::newRow("imdb-title")
            << "imdb-title" << RealPage("imdb-combined/imdb__tt0111161") << "read"
            << QStringList{"layout=classic",          "info/Title_en=The Shawshank Redemption",
                           "info/votes=1145629",      "info/Country=USA",
                           "genres/0/ID=0",           "directors/0/Name_en=Frank Darabont",
                           "actors/7/IMDBID=0926235", "actors/8/IMDBID="};
        QTest::newRow("imdb-poster")
            << "imdb-poster" << OwnFile("pages/imdb-poster-page.html") << "read"
            << QStringList{"coverPhotoLink=http://ia.media-imdb.com/images/M/"
                           "MV5BODU4MjU4NjIwNl5BMl5BanBnXkFtZTgwMDU2MjEyMDE@._V1._SX640_SY948_."
                           "jpg"};
        QTest::newRow("douban-subject, real page")
            << "douban-subject"
            << RealPage("douban-subject/neodb__https___movie_douban_com_subject_1920763_") << "read"
            << QStringList{"info/DouBanID=1920763", "info/Title=太空堡垒卡拉狄加",
                           "info/IMDBID=0314979"};
        QTest::newRow("douban-subject, 2012 layout")
            << "douban-subject" << OwnFile("pages/douban-subject-2012.html") << "read"
            << QStringList{"info/IMDBID=0111161", "info/Title=肖申克的救赎",
                           "info/CoverPhotoLink=http://img3.douban.com/lpic/s1311361.jpg"};
        QTest::newRow("douban-search")
            << "douban-search" << OwnFile("pages/douban-search-2012.html") << "read"
            << QStringList{"results/0/ID=1", "results/0/DouBanID=1292052",
                           "results/2/FilmName=肖申克的救赎 舞台剧", "results/2/ByFPID=false"};
        QTest::newRow("douban-imdb-search")
            << "douban-imdb-search" << OwnFile("pages/douban-search-2012.html") << "read"
            << QStringList{"DouBanID=1292052"};
        // A current search page still reads with status "read" but yields no Douban number.
        QTest::newRow("douban-imdb-search, today's page: no result")
            << "douban-imdb-search"
            << RealPage("douban-search/python_cine_sort__douban_search_result.html") << "read"
            << QStringList{"DouBanID="};
        QTest::newRow("douban-photos")
            << "douban-photos" << OwnFile("pages/douban-photos-2012.html") << "read"
            << QStringList{
                   "coverPhotoLink=http://img3.douban.com/view/photo/raw/public/p480747492.jpg"};
        // An empty MPAA_ID and DeathDate show that fields absent from the document come out as
        // empty text rather than being left out.
        QTest::newRow("service-film") << "service-film" << OwnFile("service/film.xml") << "read"
                                      << QStringList{"statusID=0",
                                                     "logID=20481",
                                                     "info/Title=黑客帝国",
                                                     "info/Title_en=The Matrix",
                                                     "info/ReleaseCountry=USA",
                                                     "info/MPAA_ID=",
                                                     "genres/2/Genre_cn=赛博朋克",
                                                     "directors/1/Name_en=Lana Wachowski",
                                                     "actors/0/DeathDate="};
        // statusID 1 together with the internet source and film numbers marks a document that asks
        // for collection from the web.
        QTest::newRow("service-film, collect from the web")
            << "service-film" << OwnFile("service/film-web.xml") << "read"
            << QStringList{"statusID=1", "internetSourceID=2", "internetFilmID=26752088"};
        QTest::newRow("service-custom")
            << "service-custom" << OwnFile("service/custom.xml") << "read"
            << QStringList{"statusID=0", "KVXID=K012345", "DoubanVotes=612345",
                           "coverURL=img.service.example/cover/0133093.jpg"};
        QTest::newRow("service-search")
            << "service-search" << OwnFile("service/search.xml") << "read"
            << QStringList{"results/1/ID=2", "results/1/KVXID=K012346",
                           "results/0/FilmName=黑客帝国/黑客帝国/骇客任务 - The Matrix - (1999)"};
        QTest::newRow("service-person")
            << "service-person" << OwnFile("service/person.xml") << "read"
            << QStringList{"found=true", "person/Name_cn=基努·里维斯",
                           "person/BirthDate=1964-09-02"};
        QTest::newRow("service-top250")
            << "service-top250" << OwnFile("service/top250.xml") << "read"
            << QStringList{"updateDate=2012-05-01", "rows/0/Title_en=The Shawshank Redemption",
                           "rows/1/Votes=610000"};
        QTest::newRow("service-boxoffice")
            << "service-boxoffice" << OwnFile("service/boxoffice.xml") << "read"
            << QStringList{"rows/1/Title_cn=泰坦尼克号", "rows/0/Boxoffice=2782275172"};
        // The second result's Url carries an '=' in its value, which CheckValues keeps whole.
        QTest::newRow("boxofficemojo-search")
            << "boxofficemojo-search" << OwnFile("pages/boxofficemojo-search-2010.html") << "read"
            << QStringList{"results/0/Title=Ghostbusters", "results/0/ReleaseDate=1984-06-08",
                           "results/1/Url=https://www.boxofficemojo.com/movies/"
                           "?id=ghostbusters2.htm"};
        QTest::newRow("boxofficemojo-film")
            << "boxofficemojo-film"
            << RealPage("boxofficemojo/box-office-mojo-movie-title__full.html") << "read"
            << QStringList{"BoxOffice=213928762"};
        // What is not a page of the kind asked for still prints, with exit code 3.
        QTest::newRow("anti-robot page as a subject")
            << "douban-subject" << write("blocked.html", AntiRobotPage) << "blocked"
            << QStringList{"info/Title="};
        QTest::newRow("IMDb page as a subject")
            << "douban-subject" << RealPage("imdb-combined/imdb__tt0111161") << "not recognised"
            << QStringList{"info/IMDBID="};
        QTest::newRow("Douban page as an IMDb title")
            << "imdb-title" << OwnFile("pages/douban-subject-2012.html") << "not recognised"
            << QStringList{"layout=none", "info/Title_en="};
        QTest::newRow("web page as a service film")
            << "service-film" << OwnFile("pages/douban-subject-2012.html") << "not recognised"
            << QStringList{"statusID=2", "info/Title="};
        QTest::newRow("film document as a search")
            << "service-search" << OwnFile("service/film.xml") << "not recognised"
            << QStringList{"results/0/ID="};
        // An empty file written into m_dir; a person lookup on it reports found=false rather than
        // failing.
        QTest::newRow("empty file as a person") << "service-person" << write("empty.xml", {})
                                                << "not recognised" << QStringList{"found=false"};
    }
    void eachKind() {
        QFETCH(QString, kind);
        QFETCH(QString, file);
        QFETCH(QString, status);
        QFETCH(QStringList, checks);
        // Only the real saved pages may be missing; a missing file of the test data folder is a
        // failure, not a skip.
        if (file.startsWith(QStringLiteral(YINGXIA_FIXTURE_PAGES_DIR)) && !QFile::exists(file))
            QSKIP("the saved real pages are not available");
        const TCliResult result = cli({"parse", kind, file});
        // "read" must exit with 0; "blocked" and "not recognised" must exit with 3 and still print
        // JSON.
        QCOMPARE(result.exitCode, status == QLatin1String("read") ? 0 : 3);
        // Standard error stays empty even when the page is not recognised.
        QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
        const QJsonObject json = QJsonDocument::fromJson(result.out.toUtf8()).object();
        // The JSON echoes the kind asked for, so a mix-up of kinds is caught even when the fields
        // are empty.
        QCOMPARE(json.value("kind").toString(), kind);
        QCOMPARE(json.value("status").toString(), status);
        CheckValues(json, checks);
    }

    // With a catalogue its dictionaries give the Chinese names and the IDs.
    void catalogueTranslates() {
        const QString page = RealPage("imdb-combined/imdb__tt0111161");
        if (!QFile::exists(page))
            QSKIP("the saved real pages are not available");
        // A catalogue seeded from the program's own seed data, so its dictionaries can translate
        // names into IDs.
        TSeededCatalogue catalogue(QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/seed"));
        catalogue.close(); // the command-line program attaches by itself
        // --catalogue may follow the file argument. With the catalogue, USA becomes 美国 and the
        // first genre ID becomes 6 instead of 0.
        TCliResult result = cli({"parse", "imdb-title", page, "--catalogue", catalogue.path()});
        QCOMPARE(result.exitCode, 0);
        CheckValues(
            QJsonDocument::fromJson(result.out.toUtf8()).object(),
            {"info/Country=美国", "info/Genre=犯罪 剧情", "genres/0/ID=6", "countries/0/ID=1"});

        // The service document keeps its English country as releaseCountry_en next to the
        // translated one. Its third genre stays at ID 0 while the first gets 1.
        result = cli({"parse", "service-film", OwnFile("service/film.xml"), "--catalogue",
                      catalogue.path()});
        QCOMPARE(result.exitCode, 0);
        CheckValues(QJsonDocument::fromJson(result.out.toUtf8()).object(),
                    {"info/ReleaseCountry=美国", "releaseCountry_en=USA", "genres/0/ID=1",
                     "genres/2/ID=0", "countries/0/ID=1"});
    }

    // Real errors exit with 1 and print nothing on standard output, unlike the exit code 3 of
    // unrecognised pages.
    void mistakesFail_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file")
            << QStringList{"parse", "imdb-title", m_dir.filePath("nothing.html")} << "nothing.html";
        QTest::newRow("folder") << QStringList{"parse", "imdb-title", m_dir.path()} << "无法读取";
        QTest::newRow("unknown kind")
            << QStringList{"parse", "imdb-search", OwnFile("pages/douban-search-2012.html")}
            << "imdb-search";
        // A catalogue path inside m_dir that was never created; the error must name it.
        QTest::newRow("missing catalogue")
            << QStringList{"parse", "imdb-title", OwnFile("pages/douban-search-2012.html"),
                           "--catalogue", m_dir.filePath("none.fdb")}
            << "none.fdb";
        QTest::newRow("no file") << QStringList{"parse", "imdb-title"} << "用法";
    }
    void mistakesFail() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const TCliResult result = cli(args);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QVERIFY(result.out.isEmpty());
    }

private:
    // A home folder without settings: no catalogue unless one is named.
    TCliResult cli(const QStringList& args) {
        return RunCli(QStringList{"--home", m_dir.path()} + args);
    }
    // Writes into m_dir and returns the path even when opening failed, so such a failure shows up
    // as a failed test row.
    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(m_dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return file.fileName();
    }

    // Home folder and scratch folder for the whole test object, which already exists when
    // eachKind_data calls write.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TParseCliTest)
#include "tst_parse.moc"
