// yingxia-cli upgrade and convert-gb2312 on a catalogue of an older release.

#include "CliRunner.h"
#include "HistoricalCatalogue.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class TCliUpgradeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Works on one file throughout: first a plan, then a refused conversion, then the real
    // upgrade, then a second plan. steps.value() yields an empty string past the end, so a short
    // plan fails its comparison instead of crashing.
    void dryRunListsStepsThenUpgradeRunsThem() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.fdb"));
        THistoricalCatalogue::Create(path, QStringLiteral("1.7.0.29"));

        const TCliResult plan = RunCli({"upgrade", path, "--dry-run"});
        QCOMPARE(plan.exitCode, 0);
        const QStringList steps = plan.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(steps.value(0), QStringLiteral("1.7.0.29 → 1.7.0.30"));
        QCOMPARE(steps.value(2), QStringLiteral("转换文字编码 GB2312 → Unicode"));
        QCOMPARE(steps.value(3), QStringLiteral("1.7.0.31 → 1.7.0.32"));
        QCOMPARE(steps.last(), QStringLiteral("重建影片视图"));
        // A dry run must not write the backup that the real upgrade later leaves next to the
        // catalogue.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("old_1.7.0.29_01.fdb"))));

        // The conversion alone refuses a catalogue that is not far enough yet.
        const TCliResult early = RunCli({"convert-gb2312", path});
        QCOMPARE(early.exitCode, 1);
        QVERIFY(early.err.contains(QStringLiteral("upgrade")));

        const TCliResult done = RunCli({"upgrade", path});
        QVERIFY2(done.exitCode == 0, qPrintable(done.err));
        // Every line of the earlier plan must be reported while the real upgrade runs.
        for (const QString& step : steps)
            QVERIFY2(done.out.contains(step), qPrintable(step));
        QVERIFY(done.out.contains(QStringLiteral("old_GB2312_01.fdb")));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("old_1.7.0.29_01.fdb"))));

        // Once the file is current, only the view rebuild is still planned.
        const TCliResult again = RunCli({"upgrade", path, "--dry-run"});
        QCOMPARE(again.out, QStringLiteral("重建影片视图\n"));
    }

    void convertsAloneAtTheConversionVersion() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.fdb"));
        THistoricalCatalogue::Create(path, QStringLiteral("1.7.0.31"));
        const TCliResult result = RunCli({"convert-gb2312", path});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QVERIFY(result.out.startsWith(QStringLiteral("1/41 AWARDS\n")));
        QVERIFY(result.out.contains(QStringLiteral("old_GB2312_01.fdb")));
        QVERIFY(result.out.contains(QStringLiteral("yingxia-cli upgrade")));
        const TCliResult twice = RunCli({"convert-gb2312", path});
        QCOMPARE(twice.exitCode, 1);
    }
};

QTEST_GUILESS_MAIN(TCliUpgradeTest)
#include "tst_upgrade.moc"
