// yingxia-cli update ratings --from-imdb-datasets: every film's ratings from
// the saved title.ratings extract.

#include "CliRunner.h"
#include "SeededCatalogue.h"

#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Path of a gzip-compressed ratings extract. initTestCase copies it into m_data as
// title.ratings.tsv.gz, which is the file name the "folder without the file" row expects the
// command to look for in a folder.
const QString RatingsSample =
    QStringLiteral(YINGXIA_TEST_DATA_DIR "/pages/imdb-datasets/cine-b88dc33__title.ratings.tsv.gz");

} // namespace

class TestImdbDatasetsCli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void update_data();
    void update();

private:
    // Seeded once with three films and then closed; init copies it for every data row, so each row
    // starts from the same ratings.
    std::unique_ptr<TSeededCatalogue> m_template;
    std::unique_ptr<TSeededCatalogue> m_catalogue;
    // A fresh program folder for every row, so the vovo.cfg written by "folder from the settings"
    // cannot reach later rows.
    std::unique_ptr<QTemporaryDir> m_home;
    // Lives for the whole test and holds the copied sample; the "DATA" placeholder in args and
    // setting becomes its path.
    QTemporaryDir m_data;
};

// The sample has tt0000001 (5.8, 1466 votes) and tt0002582 (8.8, 10 votes).
void TestImdbDatasetsCli::initTestCase() {
    m_template = std::make_unique<TSeededCatalogue>();
    // IMDBID has no "tt" prefix and the rating is 5.0; a match must turn this film into
    // 5.8/1466/6.
    m_template->insert("FILM", TSeededCatalogue::Row({{"ID", 1},
                                                      {"TITLE", "卡门西塔"},
                                                      {"IMDBID", "0000001"},
                                                      {"IMDBRATING", "5.0"},
                                                      {"SORTNO", 1}}));
    // An empty IMDBID keeps this film out of the count, so the summary reports 2 films with an
    // IMDb number out of 3, and its 7.0 stays.
    m_template->insert("FILM", TSeededCatalogue::Row({{"ID", 2},
                                                      {"TITLE", "无编号"},
                                                      {"IMDBID", ""},
                                                      {"IMDBRATING", "7.0"},
                                                      {"SORTNO", 2}}));
    // IMDBID has the "tt" prefix and there is no rating; the expected result 8.8/10/9 shows that
    // both forms of the number are matched against the extract.
    m_template->insert(
        "FILM", TSeededCatalogue::Row(
                    {{"ID", 3}, {"TITLE", "最后一行"}, {"IMDBID", "tt0002582"}, {"SORTNO", 3}}));
    m_template->close();
    // The sample is copied under the standard name so that both the folder form and the file form
    // of the argument reach it.
    QVERIFY(QFile::copy(RatingsSample, m_data.filePath("title.ratings.tsv.gz")));
}

void TestImdbDatasetsCli::init() {
    m_catalogue = TSeededCatalogue::copyOf(m_template->path());
    m_catalogue->close(); // the command-line program attaches by itself
    m_home = std::make_unique<QTemporaryDir>();
}

void TestImdbDatasetsCli::update_data() {
    QTest::addColumn<QStringList>("args"); // after "--from-imdb-datasets"; "DATA" = the folder
    QTest::addColumn<QString>("setting");  // IMDbDatasets/Folder in vovo.cfg
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");     // a line of standard error
    QTest::addColumn<QString>("ratings"); // films 1, 2, 3 afterwards

    // Expected standard output on success: 999 rows read, 2 films with an IMDb number, 2 ratings
    // found, 2 films updated. Every failure row expects empty output.
    const QString summary =
        QStringLiteral("读取评分 999 行，有 IMDb 编号的影片 2 部，找到评分 2 部，更新 2 部。\n");
    // Films 1, 2 and 3 in the rating/votes/picture form built by the query in update(). Film 2
    // reads "7.0//" because only its rating is set.
    const QString updated = QStringLiteral("5.8/1466/6 7.0// 8.8/10/9");
    // The seeded values that every failing row must leave unchanged.
    const QString untouched = QStringLiteral("5.0// 7.0// //");
    QTest::newRow("folder") << QStringList{"DATA"} << "" << 0 << summary
                            << "已读取 999 行（100%），已更新 2 部影片" << updated;
    QTest::newRow("the file itself")
        << QStringList{"DATA/title.ratings.tsv.gz"} << "" << 0 << summary
        << "已读取 999 行（100%），已更新 2 部影片" << updated;
    // With no arguments, the folder comes from the IMDbDatasets/Folder setting. Only "已更新 2 部影片"
    // is required on standard error, because err is checked as a substring.
    QTest::newRow("folder from the settings")
        << QStringList{} << "DATA" << 0 << summary << "已更新 2 部影片" << updated;
    // HOME is an empty temporary folder, so the lookup fails with exit code 1 and nothing is
    // updated.
    QTest::newRow("folder without the file")
        << QStringList{"HOME"} << "" << 1 << ""
        << "找不到 title.ratings.tsv.gz 或 title.ratings.tsv" << untouched;
    QTest::newRow("no folder at all") << QStringList{} << "" << 1 << ""
                                      << "未指定 IMDb 数据文件所在的文件夹" << untouched;
    QTest::newRow("not a ratings file")
        << QStringList{YINGXIA_TEST_DATA_DIR "/pages/imdb-datasets/pimdb__title.basics.tsv"} << ""
        << 1 << ""
        << "不是 IMDb 的 title.ratings 数据文件" << untouched;
    // A second path is a usage error, not two sources.
    QTest::newRow("two folders") << QStringList{"DATA", "DATA"} << "" << 1 << ""
                                 << "用法: yingxia-cli update" << untouched;
}

void TestImdbDatasetsCli::update() {
    QFETCH(QStringList, args);
    QFETCH(QString, setting);
    // replace works on the by-value copy. The same mapping serves both the arguments and the
    // setting.
    const auto place = [this](QString text) {
        return text.replace("DATA", m_data.path()).replace("HOME", m_home->path());
    };
    for (QString& arg : args)
        arg = place(arg);
    // The setting is written only for rows that name one, so the other rows run with a home folder
    // that has no vovo.cfg.
    if (!setting.isEmpty())
        TIniFile(m_home->filePath("vovo.cfg"))
            .WriteString("IMDbDatasets", "Folder", place(setting));

    const TCliResult result =
        RunCli(QStringList{"--home", m_home->path(), "--catalogue", m_catalogue->path(), "update",
                           "ratings", "--from-imdb-datasets"} +
               args);

    QTEST(result.exitCode, "exitCode");
    QTEST(result.out, "out");
    QFETCH(QString, err);
    // The expected text only has to appear somewhere in standard error; on failure the whole
    // stream is printed.
    QVERIFY2(result.err.contains(err), qPrintable(result.err));
    // Reads what the command left in the catalogue through a new TSeededCatalogue obtained from
    // copyOf.
    auto reopened = TSeededCatalogue::copyOf(m_catalogue->path());
    QStringList ratings;
    // Each column is cast to text and nulls become '' before the values are joined with '/'. A
    // film with no rating, votes or picture therefore reads "//", as film 3 does before the
    // update.
    for (int id = 1; id <= 3; ++id)
        ratings << reopened->scalar(
            "select coalesce(cast(IMDBRATING as varchar(8)), '') || '/' || "
            "coalesce(cast(IMDBVOTES as varchar(12)), '') || '/' || "
            "coalesce(cast(RATINGPICID as varchar(4)), '') from FILM where ID = :ID",
            {{"ID", id}});
    QTEST(ratings.join(u' '), "ratings");
}

QTEST_GUILESS_MAIN(TestImdbDatasetsCli)
#include "tst_imdbdatasets.moc"
