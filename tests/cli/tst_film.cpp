// Films in and out of the catalogue as JSON through yingxia-cli.

#include "CliRunner.h"
#include "SeededCatalogue.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "db/Query.h"
#include "db/Transaction.h"

namespace {

// A film with something in every list, written as a user would script it
// (tests/data/film/sample.json).
QByteArray SampleFilm() {
    QFile file(QStringLiteral(YINGXIA_TEST_DATA_DIR "/film/sample.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject WithoutIds(QJsonObject json) {
    json.remove("ID");
    return json;
}

} // namespace

class TFilmCliTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        m_catalogue =
            std::make_unique<TSeededCatalogue>(QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/seed"));
        for (const auto& [id, name] : {std::pair{1, "陈凯歌"}, {2, "张国荣"}, {3, "巩俐"}})
            m_catalogue->exec("insert into DICT_PERSON (ID, NAME) values (:ID, :NAME)",
                              {{"ID", id}, {"NAME", QString::fromUtf8(name)}});
        m_catalogue->close(); // the command-line program attaches by itself
    }

    void exportImportExportIsStable() {
        const QString sample = write("sample.json", SampleFilm());
        const QString cover = writeCover("cover.jpg");
        TCliResult result = cli({"film", "import", sample, "--cover", cover});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        const QString firstId = result.out.trimmed();

        result = cli({"film", "export", firstId});
        QCOMPARE(result.exitCode, 0);
        const QJsonObject first = QJsonDocument::fromJson(result.out.toUtf8()).object();
        QCOMPARE(first["Film_info"].toObject()["Title_en"].toString(),
                 QString("Farewell My Concubine"));
        QCOMPARE(first["Film_info"].toObject()["BoxOffice"].toString(), QString("5216888.0000"));
        QCOMPARE(first["Coll_Info"].toObject()["CD_Price"].toString(), QString("19.9900"));
        QCOMPARE(first["Film_Actors"].toArray().size(), 2);
        QFile coverFile(cover);
        QVERIFY(coverFile.open(QIODevice::ReadOnly));
        const QByteArray coverBytes = coverFile.readAll();
        QCOMPARE(
            first["Film_CoverPhoto"].toObject()["md5"].toString(),
            QString(
                QCryptographicHash::hash(coverBytes, QCryptographicHash::Md5).toHex().toUpper()));

        const QString exported = write("first.json", result.out.toUtf8());
        result = cli({"film", "import", exported, "--cover", cover});
        QCOMPARE(result.exitCode, 0);
        const QString secondId = result.out.trimmed();
        QVERIFY(secondId != firstId);
        result = cli({"film", "export", secondId});
        const QJsonObject second = QJsonDocument::fromJson(result.out.toUtf8()).object();
        QCOMPARE(WithoutIds(second), WithoutIds(first));
    }

    void replaceKeepsTheFilmsId() {
        const QString sample = write("sample.json", SampleFilm());
        const QString id = cli({"film", "import", sample}).out.trimmed();
        QJsonObject json = QJsonDocument::fromJson(SampleFilm()).object();
        QJsonObject film = json["Film_info"].toObject();
        film["Title"] = "霸王别姬（修复版）";
        json["Film_info"] = film;
        const QString changed = write("changed.json", QJsonDocument(json).toJson());
        TCliResult result = cli({"film", "import", changed, "--replace", id});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out.trimmed(), id);
        result = cli({"film", "export", id});
        QCOMPARE(QJsonDocument::fromJson(result.out.toUtf8())
                     .object()["Film_info"]
                     .toObject()["Title"]
                     .toString(),
                 QString("霸王别姬（修复版）"));
        QCOMPARE(filmCount(), 1);
    }

    void mistakesWriteNothing_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        QByteArray unknownPerson = SampleFilm();
        unknownPerson.replace("\"ID\": 3,", "\"ID\": 99,");
        QByteArray unknownGenre = SampleFilm();
        unknownGenre.replace("\"Genre_cn\": \"爱情\"", "\"Genre_cn\": \"不存在的类型\"");
        QByteArray unknownKey = SampleFilm();
        unknownKey.replace("\"FilmYear\"", "\"FilmYaer\"");
        QByteArray wrongType = SampleFilm();
        wrongType.replace("\"SAVEMODE\": 1", "\"SAVEMODE\": \"1\"");
        QTest::newRow("not json") << QByteArray("{ \"Film_info\": ") << "JSON";
        QTest::newRow("unknown person") << unknownPerson << "99";
        QTest::newRow("unknown genre") << unknownGenre << "不存在的类型";
        QTest::newRow("misspelt field") << unknownKey << "FilmYaer";
        QTest::newRow("wrong type") << wrongType << "SAVEMODE";
    }
    void mistakesWriteNothing() {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        const TCliResult result = cli({"film", "import", write("bad.json", json)});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QCOMPARE(filmCount(), 0);
    }

    void exportOfAMissingFilmFails() {
        const TCliResult result = cli({"film", "export", "42"});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.err.contains("42"));
        QVERIFY(result.out.isEmpty());
    }

private:
    TCliResult cli(QStringList args) {
        return RunCli(QStringList{"--home", m_dir.path(), "--catalogue", m_catalogue->path()} +
                      args);
    }
    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(m_dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return file.fileName();
    }
    QString writeCover(const QString& name) {
        QImage image(60, 90, QImage::Format_RGB32);
        image.fill(QColor(200, 40, 40));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", 70);
        return write(name, bytes);
    }
    int filmCount() {
        auto db = TDatabase::open(m_catalogue->path(), TSeededCatalogue::params());
        TTransaction tr(*db);
        TQuery q(tr);
        q.open("select count(*) from FILM");
        q.next();
        return q.value(0).toInt();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TSeededCatalogue> m_catalogue;
};

QTEST_GUILESS_MAIN(TFilmCliTest)
#include "tst_film.moc"
