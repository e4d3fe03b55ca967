// yingxia-cli update: ratings from a loopback catalogue service.

#include "CliRunner.h"
#include "FixtureServer.h"
#include "SeededCatalogue.h"

#include "platform/IniFile.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using TAnswer = TFixtureServer::TAnswer;
// Registering TAnswer as a metatype is what lets it be a QTest data column, since addColumn and
// QFETCH both require it.
Q_DECLARE_METATYPE(TAnswer)

namespace {

// Builds the XML body of a service answer. The status goes into StatusID and the rating into
// IMDBRating, while the votes stay fixed at 1523456, the count the successful row expects to see
// printed. For example, Custom("0", "8.66") is the answer for a known film.
QByteArray Custom(const char* status, const char* rating) {
    return QStringLiteral("<Custom><StatusID>%1</StatusID><StatusInfo></StatusInfo>"
                          "<FilmKVXID>K012345</FilmKVXID><IMDBRating>%2</IMDBRating>"
                          "<IMDBVotes>1523456</IMDBVotes><DoubanRating>9.0</DoubanRating>"
                          "<DoubanVotes>612345</DoubanVotes></Custom>")
        .arg(QLatin1String(status), QLatin1String(rating))
        .toUtf8();
}

} // namespace

class TestUpdateCli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void ratings_data();
    void ratings();
    void usage();

private:
    // Seeded once in initTestCase. Each ratings row works on its own copy, so a rating written by
    // one row never reaches the next.
    std::unique_ptr<TSeededCatalogue> m_template;
    // Passed as --home. It holds the vovo.cfg that points the program at the fixture server, and
    // it is shared by every row and by usage().
    QTemporaryDir m_home;
};

// Film 1 has no IMDb number, film 3 has one.
void TestUpdateCli::initTestCase() {
    m_template = std::make_unique<TSeededCatalogue>();
    m_template->insert(
        "FILM",
        TSeededCatalogue::Row(
            {{"ID", 1}, {"TITLE", "无编号"}, {"KVXID", "K000001"}, {"IMDBID", ""}, {"SORTNO", 1}}));
    // Film 3 starts with rating 6.0, the value the failing rows expect to find unchanged
    // afterwards.
    m_template->insert("FILM", TSeededCatalogue::Row({{"ID", 3},
                                                      {"TITLE", "捉鬼敢死队"},
                                                      {"IMDBID", "0087332"},
                                                      {"IMDBRATING", "6.0"},
                                                      {"SORTNO", 3}}));
    m_template->close();
}

// Each err entry only has to occur somewhere in stderr, so other lines may come and go without
// failing a row.
void TestUpdateCli::ratings_data() {
    QTest::addColumn<TAnswer>("answer");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QStringList>("err");
    QTest::addColumn<QString>("stored"); // film 3's IMDBRATING afterwards

    // The service's 8.66 must come back rounded to 8.7, both on stdout and in the catalogue, with
    // exit code 0.
    QTest::newRow("rating found") << TAnswer::Page(Custom("0", "8.66")) << 0
                                  << QStringLiteral("影片 3：评分已更新（IMDb 8.7，1523456 票）\n")
                                  << QStringList{"影片 1：没有 IMDb 编号，跳过",
                                                 "影片 3：正在下载《捉鬼敢死队》评分信息"}
                                  << "8.7";
    QTest::newRow("service does not know the film")
        << TAnswer::Page(Custom("1", "")) << 1 << QString()
        << QStringList{"影片 3：无法获取影片评分！", "1 部影片未能更新"} << "6.0";
    // With HTTP 500, the expected second-attempt line means the program retries. The server may
    // therefore record several requests, and each of them is checked below.
    QTest::newRow("no answer") << TAnswer::Error(500) << 1 << QString()
                               << QStringList{"影片 3：正在下载《捉鬼敢死队》评分信息（第2次）",
                                              "影片 3：无法获取影片评分！"}
                               << "6.0";
}

void TestUpdateCli::ratings() {
    QFETCH(TAnswer, answer);
    QFETCH(QString, stored);
    // A new server for each row, so requests() holds only this row's traffic.
    TFixtureServer server;
    server.answer("/custom.asp", answer);
    // Each row rewrites APIHost, because its server listens on a new port.
    TIniFile(m_home.filePath("vovo.cfg")).WriteString("Service", "APIHost", server.baseUrl());
    auto catalogue = TSeededCatalogue::copyOf(m_template->path());
    catalogue->close(); // the command-line program attaches by itself

    const TCliResult result = RunCli(
        {"--home", m_home.path(), "--catalogue", catalogue->path(), "update", "ratings", "1", "3"});

    QTEST(result.exitCode, "exitCode");
    QTEST(result.out, "out");
    QFETCH(QStringList, err);
    for (const QString& line : err)
        QVERIFY2(result.err.contains(line), qPrintable(result.err));
    // Without at least one request, the loop below would pass without checking anything.
    QVERIFY(!server.requests().isEmpty());
    for (const auto& request : server.requests()) // film 1 was never asked for
        QCOMPARE(request.query.queryItemValue("imdbid"), "0087332");
    // The rating is read through a fresh copy of the file that the finished program wrote.
    auto reopened = TSeededCatalogue::copyOf(catalogue->path());
    QCOMPARE(reopened->scalar("select IMDBRATING from FILM where ID = 3"), stored);
    QCOMPARE(reopened->scalar("select IMDBRATING from FILM where ID = 1"), "");
}

// None of these runs passes --catalogue. Each must fail with exit code 1 and print the update
// usage line to stderr.
void TestUpdateCli::usage() {
    for (const QStringList& args :
         {QStringList{"update", "ratings"}, QStringList{"update", "plot", "1"},
          QStringList{"update", "cover", "x"}}) {
        const TCliResult result = RunCli(QStringList{"--home", m_home.path()} + args);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains("用法: yingxia-cli update"), qPrintable(result.err));
    }
}

QTEST_GUILESS_MAIN(TestUpdateCli)
#include "tst_update.moc"
