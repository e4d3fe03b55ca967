// yingxia-cli scan: lists the films of a folder tree the catalogue does not
// hold and adds them, identified through a loopback server standing in for
// the catalogue service and Douban.

#include "CliRunner.h"
#include "FixtureServer.h"
#include "SeededCatalogue.h"
#include "TestFiles.h"

#include "db/Database.h"
#include "db/QueryHelpers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using TAnswer = TFixtureServer::TAnswer;

namespace {

const QByteArray OneResult = R"(<?xml version="1.0" encoding="utf-8"?>
<Search><SearchResultInfo>success</SearchResultInfo><Items><Item>
<KVXID>K012346</KVXID><IMDBID>0234215</IMDBID><DoubanID></DoubanID>
<Title>黑客帝国2：重装上阵</Title><Title_en>The Matrix Reloaded</Title_en><FilmYear>2003</FilmYear>
</Item></Items></Search>)";

bool Sparse(const QString& path, qint64 size) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

QJsonArray JsonList(const QString& text) {
    return QJsonDocument::fromJson(text.toUtf8()).array();
}

} // namespace

class TestScanCli : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QTemporaryDir m_tree;
    std::unique_ptr<TSeededCatalogue> m_cat;
    std::optional<TFixtureServer> m_server;

    TCliResult scan(const QStringList& args) {
        return RunCli(QStringList{"--home", m_home.path(), "--catalogue", m_cat->path(), "scan",
                                  m_tree.path()} +
                      args);
    }

private Q_SLOTS:
    void initTestCase() {
        m_cat = std::make_unique<TSeededCatalogue>();
        m_cat->close();
        m_server.emplace();
        QVERIFY(WriteTestFile(m_home.filePath("vovo.cfg"),
                              ("[Service]\r\nAPIHost=" + m_server->url("/kvx") +
                               "\r\n[WebSites]\r\nDouban=" + m_server->url("/douban") +
                               "\r\nBoxOfficeMojo=" + m_server->url("/mojo") +
                               "\r\n[DownLoadFilmInfo]\r\nBoxoffice=0\r\n")
                                  .toUtf8()));
        QByteArray film = ReadTestFile(QStringLiteral(YINGXIA_TEST_DATA_DIR "/service/film.xml"));
        film.replace("img.service.example", m_server->baseUrl().mid(7).toUtf8());
        m_server->answer("/kvx/movie.asp", TAnswer::Page(film, "text/xml"));
        m_server->answer("/kvx/speed.asp", TAnswer::Page("ok"));
        m_server->answer(
            "/kvx/search.asp",
            TAnswer::Page(ReadTestFile(QStringLiteral(YINGXIA_TEST_DATA_DIR "/service/search.xml")),
                          "text/xml"));
        m_server->answer("/kvx/searchbyfpid.asp", TAnswer::Page(OneResult, "text/xml"));
        m_server->answer("/douban/subject_search", TAnswer::Error(404));
        m_server->answerOthers(TAnswer::Page(TestJpeg(300, 400), "image/jpeg"));

        // By its NFO number; by its fingerprint (one result); by title (two
        // results: added by its own name); and a sample folder of its own.
        const QString tree = m_tree.path();
        QVERIFY(
            WriteTestFile(tree + "/Matrix.NFO/info.nfo", "http://www.imdb.com/title/tt0133093/"));
        QVERIFY(
            QFile::copy(YINGXIA_TEST_DATA_DIR "/media/film.mkv", tree + "/Matrix.NFO/film.mkv"));
        QVERIFY(Sparse(tree + "/Reloaded/reloaded.mkv", 17 * 1024 * 1024));
        QFile reloaded(tree + "/Reloaded/reloaded.mkv");
        QVERIFY(reloaded.open(QIODevice::ReadWrite) && reloaded.seek(8 * 1024 * 1024) &&
                reloaded.write("not all zeros") > 0);
        reloaded.close();
        QVERIFY(Sparse(tree + "/The.Matrix/Sample/sample.avi", 10));
        QVERIFY(
            QFile::copy(YINGXIA_TEST_DATA_DIR "/media/film.avi", tree + "/The.Matrix/film.avi"));
    }

    void listsWhatWouldBeAdded() {
        const TCliResult result = scan({"--json"});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        const QJsonArray list = JsonList(result.out);
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.at(0)["title"].toString(), "Matrix.NFO");
        QCOMPARE(list.at(0)["imdbId"].toString(), "0133093");
        QCOMPARE(list.at(0)["path"].toString(), m_tree.path() + "/Matrix.NFO");
        QCOMPARE(list.at(2)["title"].toString(), "The.Matrix");
        QCOMPARE(m_server->requestCount(), 0); // listing asks nobody

        const TCliResult files = scan({"--kind", "files"});
        QCOMPARE(files.exitCode, 0);
        QCOMPARE(files.out.count('\n'), 3);
        QVERIFY(files.out.contains("film.avi\t" + m_tree.path() + "/The.Matrix/film.avi"));
    }

    void addsThemOnceIdentified() {
        const TCliResult result = scan({"--add", "--json"});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        const QJsonArray saved = JsonList(result.out);
        QCOMPARE(saved.size(), 3);
        QCOMPARE(saved.at(0)["imdbId"].toString(), "0133093");
        QCOMPARE(saved.at(1)["imdbId"].toString(), "0234215");   // the fingerprint's film
        QCOMPARE(saved.at(2)["title"].toString(), "The.Matrix"); // two results: none taken
        QVERIFY(result.err.contains("搜索到 2 部影片"));

        auto db = TDatabase::open(m_cat->path(), TSeededCatalogue::params());
        QCOMPARE(ReadScalar(*db, "select count(*) from FILM").toInt(), 3);
        QCOMPARE(ReadScalar(*db, "select count(*) from FILM where TITLE = '黑客帝国'").toInt(), 2);
        QCOMPARE(ReadScalar(*db, "select SAVEDIR from COLLECTION c join FILM f on f.ID = c.FILMID "
                                 "where f.TITLE = 'The.Matrix'")
                     .toString(),
                 m_tree.path() + "/The.Matrix");
        QCOMPARE(ReadScalar(*db, "select count(*) from COLLECTION_FILES").toInt(), 3);
        db.reset();

        // Now every film is collected.
        const TCliResult again = scan({"--json"});
        QCOMPARE(again.exitCode, 0);
        QCOMPARE(JsonList(again.out).size(), 0);
        QVERIFY(again.err.contains("找到 3 部影片，其中 0 部未收藏"));
    }

    void refusals_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unknown kind") << QStringList{"scan", "/tmp", "--kind", "discs"};
        QTest::newRow("no folder") << QStringList{"scan"};
        QTest::newRow("missing folder") << QStringList{"scan", "/no/such/folder"};
    }

    void refusals() {
        QFETCH(QStringList, args);
        const TCliResult result =
            RunCli(QStringList{"--home", m_home.path(), "--catalogue", m_cat->path()} + args);
        QCOMPARE(result.exitCode, 1);
        QVERIFY(!result.err.isEmpty());
    }
};

QTEST_MAIN(TestScanCli)
#include "tst_scancli.moc"
