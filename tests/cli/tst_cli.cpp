// yingxia-cli as a user runs it: global options, verbs, exit codes.

#include "CliRunner.h"
#include "SeededCatalogue.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

class TCliTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void helpListsTheVerbs() {
        // RunCli returns the exit code and the captured standard output and error as text.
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
    // Every mistake must produce a positive exit code, a message on standard error and nothing on
    // standard output.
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
        // Each argument gives one output line: Chinese characters become their upper-case
        // initials, Latin letters are upper-cased whole, and an empty argument gives an empty
        // line.
        QCOMPARE(result.out, QString("ZGDY\nAFDAVATAR\n\n"));
    }

    void fingerprintOfAFile() {
        // A sparse 17 MiB file whose four sampled blocks hold known bytes.
        QTemporaryDir dir;
        const QString path = dir.filePath("电影 样本.mkv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray sampled;
        // The four sampled 4096-byte blocks start at 4, 8, 12 and 16 MiB, and the first byte of
        // each is set differently from the rest of the block.
        for (int block = 1; block <= 4; ++block) {
            QByteArray bytes(4096, char(block));
            bytes[0] = char(0xA0 + block);
            file.seek(qint64(block) * 4 * 1024 * 1024);
            file.write(bytes);
            sampled += bytes.toHex().toUpper();
        }
        // The resize to 17 MiB puts the last sampled block (16 MiB + 4 KiB) inside the file;
        // ranges that were never written read back as zeros.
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
        // A 10,000,000-byte file is too short to sample, which gives exit code 0 and no output,
        // unlike a missing file, which exits with 1 and names the file.
        shortFile.resize(10 * 1000 * 1000);
        shortFile.close();
        TCliResult result = RunCli({"fingerprint", shortFile.fileName()});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, QString());

        result = RunCli({"fingerprint", dir.filePath("missing.avi")});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.err.contains("missing.avi"));
    }

    // A backup whose copy cannot be written (the child may grow no file past
    // a limit smaller than the catalogue, as on a disk that fills up): the
    // problem goes to standard error, the exit code is non-zero, and the
    // backup folder is left as it was, without hidden working files.
    void backupThatCannotWriteItsCopyFails() {
#ifdef Q_OS_LINUX
        TSeededCatalogue catalogue;
        catalogue.close();
        // The limit is 1.5 MiB, and the next check makes sure that the catalogue is larger, so
        // copying it must fail.
        constexpr rlim_t Limit = 1536 * 1024; // above the engine's own lock files
        QVERIFY(QFileInfo(catalogue.path()).size() > qint64(Limit));
        QTemporaryDir app;
        QTemporaryDir folder;
        // A pre-existing backup must come through the failed run unchanged in both name and
        // content.
        QFile old(QDir(folder.path()).filePath("bak_01.fdb"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();

        QProcess cli;
        // The modifier runs in the child between fork and exec, so only the CLI process gets the
        // file size limit.
        cli.setChildProcessModifier([] {
            const rlimit limit{Limit, Limit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing
        });
        cli.start(YINGXIA_CLI_PATH,
                  {"--home", app.path(), "--catalogue", catalogue.path(), "backup", folder.path()});
        QVERIFY(cli.waitForFinished(120000));

        const QString err = QString::fromUtf8(cli.readAllStandardError());
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 1);
        QVERIFY2(err.contains("无法在备份文件夹中写入影片库的备份副本"), qPrintable(err));
        QVERIFY(cli.readAllStandardOutput().isEmpty());
        // QDir::Hidden makes hidden working files show up, so any leftover would break the
        // comparison.
        QCOMPARE(
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"bak_01.fdb"});
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
#else
        QSKIP("needs a Linux file size limit");
#endif
    }
};

QTEST_GUILESS_MAIN(TCliTest)
#include "tst_cli.moc"
