// yingxia-cli as a user runs it: global options, verbs, exit codes.

#include "CliRunner.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TCliTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void helpListsTheVerbs() {
        const TCliResult result = RunCli({"--help"});
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.out.contains("--home"));
        QVERIFY(result.out.contains("--catalogue"));
        QVERIFY(result.out.contains("fingerprint"));
    }

    void mistakesExitNonZero_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no verb") << QStringList{};
        QTest::newRow("unknown verb") << QStringList{"frobnicate"};
        QTest::newRow("unknown option") << QStringList{"--colour", "x", "fingerprint", "f"};
        QTest::newRow("option without value") << QStringList{"--home"};
        QTest::newRow("verb without file") << QStringList{"fingerprint"};
        QTest::newRow("pinyin without text") << QStringList{"pinyin"};
    }
    void mistakesExitNonZero() {
        QFETCH(QStringList, args);
        const TCliResult result = RunCli(args);
        QVERIFY(result.exitCode > 0);
        QVERIFY(result.out.isEmpty());
        QVERIFY(!result.err.isEmpty());
    }

    void pinyinKeysOfTexts() {
        const TCliResult result = RunCli({"pinyin", "中国电影", "阿凡达Avatar", ""});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, QString("ZGDY\nAFDAVATAR\n\n"));
    }

    void fingerprintOfAFile() {
        // A sparse 17 MiB file whose four sampled blocks hold known bytes.
        QTemporaryDir dir;
        const QString path = dir.filePath("电影 样本.mkv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray sampled;
        for (int block = 1; block <= 4; ++block) {
            QByteArray bytes(4096, char(block));
            bytes[0] = char(0xA0 + block);
            file.seek(qint64(block) * 4 * 1024 * 1024);
            file.write(bytes);
            sampled += bytes.toHex().toUpper();
        }
        file.resize(17 * 1024 * 1024);
        file.close();
        const QString expected =
            QCryptographicHash::hash(sampled, QCryptographicHash::Md5).toHex().toUpper();

        const TCliResult result = RunCli({"fingerprint", path});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out.trimmed(), expected);
    }

    void fingerprintOfShortAndMissingFiles() {
        QTemporaryDir dir;
        QFile shortFile(dir.filePath("short.avi"));
        QVERIFY(shortFile.open(QIODevice::WriteOnly));
        shortFile.resize(10 * 1000 * 1000);
        shortFile.close();
        TCliResult result = RunCli({"fingerprint", shortFile.fileName()});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, QString());

        result = RunCli({"fingerprint", dir.filePath("missing.avi")});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.err.contains("missing.avi"));
    }
};

QTEST_GUILESS_MAIN(TCliTest)
#include "tst_cli.moc"
