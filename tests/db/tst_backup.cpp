// The rotating backup at program end, on real catalogue files.

#include "CliRunner.h"
#include "TempCatalogue.h"

#include "db/Backup.h"
#include "db/DatabaseServices.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/IniFile.h"

#include <QDirIterator>
#include <QtTest>

namespace {

// An older copy is a small text file "old:<its name>", so that the folder's
// state shows where each one went; anything else is a real catalogue copy.
void WriteOldCopy(const QDir& dir, const QString& name) {
    if (name.endsWith(u'/')) {
        QVERIFY(dir.mkpath(name));
        return;
    }
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("old:" + name.toUtf8());
}

// Every entry under the folder, hidden ones included: "name=<original name>"
// for an older copy or another file, "name=*new*" for a catalogue copy,
// "name/" for a folder.
QStringList FolderState(const QString& folder) {
    QStringList state;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString name = QDir(folder).relativeFilePath(it.filePath());
        if (it.fileInfo().isDir()) {
            state << name + u'/';
            continue;
        }
        QFile file(it.filePath());
        file.open(QIODevice::ReadOnly);
        const QByteArray content = file.readAll();
        state << name + u'=' +
                     (content.startsWith("old:") ? QString::fromUtf8(content.mid(4))
                                                 : QStringLiteral("*new*"));
    }
    state.sort();
    return state;
}

QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

QString FirstTitle(TDatabase& db) {
    TTransaction tr(db);
    TQuery q(tr);
    q.open(QStringLiteral("select TITLE from FILM_T order by ID"));
    return q.next() ? q.value(0).toString() : QString();
}

void WriteBackupSettings(const QString& settingsPath, const QVariantHash& keys) {
    TIniFile ini(settingsPath);
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        QVERIFY(ini.WriteString(QStringLiteral("Backup"), it.key(), it.value().toString()));
}

} // namespace

class TBackupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        m_catalogue = std::make_unique<TTempCatalogue>();
        m_catalogue->db().executeImmediate(
            QStringLiteral("create table FILM_T (ID integer not null primary key,"
                           " TITLE varchar(40))"));
        TTransaction tr(m_catalogue->db());
        TQuery(tr).exec(QStringLiteral("insert into FILM_T values (1, :t)"),
                        {{QStringLiteral("t"), QStringLiteral("霸王别姬")}});
        tr.commit();
    }
    void cleanup() { m_catalogue.reset(); }

    void rotation_data() {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<int>("fileCount");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("empty folder") << QStringList{} << 5 << QStringList{"Bak_01.fdb=*new*"};
        QTest::newRow("FileCount 3 with bak_01 to bak_03")
            << QStringList{"bak_01.fdb", "bak_02.fdb", "bak_03.fdb"} << 3
            << QStringList{"bak_01.fdb=bak_02.fdb", "bak_02.fdb=bak_03.fdb", "bak_03.fdb=*new*"};
        QTest::newRow("lone Bak_07") << QStringList{"Bak_07.fdb"} << 5
                                     << QStringList{"bak_01.fdb=Bak_07.fdb", "bak_02.fdb=*new*"};
        QTest::newRow("full folder, FileCount 0 counts as 5")
            << QStringList{"bak_01.fdb", "bak_02.fdb", "bak_03.fdb", "bak_04.fdb", "bak_05.fdb"}
            << 0
            << QStringList{"bak_01.fdb=bak_02.fdb", "bak_02.fdb=bak_03.fdb",
                           "bak_03.fdb=bak_04.fdb", "bak_04.fdb=bak_05.fdb", "bak_05.fdb=*new*"};
        QTest::newRow("gaps and case, FileCount -1 counts as 5")
            << QStringList{"Bak_1.fdb", "bak_09.fdb", "BAK_03.FDB"} << -1
            << QStringList{"bak_01.fdb=BAK_03.FDB", "bak_02.fdb=bak_09.fdb", "bak_03.fdb=Bak_1.fdb",
                           "bak_04.fdb=*new*"};
        QTest::newRow("FileCount 1 keeps only the new copy")
            << QStringList{"bak_01.fdb", "bak_02.fdb"} << 1 << QStringList{"Bak_01.fdb=*new*"};
        QTest::newRow("a copy listed before the name it takes")
            << QStringList{"bak_01.fdb", "bak_01 - 副本.fdb"} << 5
            << QStringList{"bak_01.fdb=bak_01 - 副本.fdb", "bak_02.fdb=bak_01.fdb",
                           "bak_03.fdb=*new*"};
        QTest::newRow("other files and folders are never touched")
            << QStringList{"notes.txt",   "bak_01.fdb.txt",        "film.fdb",  "backup.fdb",
                           "bak_02.fdb/", "bak_02.fdb/bak_01.fdb", "bak_01.fdb"}
            << 5
            << QStringList{"backup.fdb=backup.fdb",
                           "bak_01.fdb=bak_01.fdb",
                           "bak_01.fdb.txt=bak_01.fdb.txt",
                           "bak_02.fdb/",
                           "bak_02.fdb/bak_01.fdb=bak_02.fdb/bak_01.fdb",
                           "bak_03.fdb=*new*",
                           "film.fdb=film.fdb",
                           "notes.txt=notes.txt"};
    }
    void rotation() {
        QFETCH(QStringList, existing);
        QFETCH(int, fileCount);
        QFETCH(QStringList, expected);
        QTemporaryDir folder;
        for (const QString& name : existing)
            WriteOldCopy(QDir(folder.path()), name);

        const TBackupResult result =
            BackupToFolder(folder.path(), fileCount, m_catalogue->path(), TTempCatalogue::params());

        QVERIFY2(result.succeeded(), qPrintable(result.problem));
        QCOMPARE(result.outcome, TBackupResult::Outcome::Written);
        QCOMPARE(FolderState(folder.path()), Sorted(expected));
        const QString newEntry = expected.filter("=*new*").first();
        QCOMPARE(result.copyPath, QDir(folder.path()).filePath(newEntry.section(u'=', 0, 0)));
    }

    void copyIsACatalogueWithTheData() {
        QTemporaryDir folder;
        const TBackupResult result =
            BackupToFolder(folder.path(), 5, m_catalogue->path(), TTempCatalogue::params());
        QVERIFY2(result.succeeded(), qPrintable(result.problem));

        const auto copy = TDatabase::open(result.copyPath, TTempCatalogue::params());
        QCOMPARE(FirstTitle(*copy), QStringLiteral("霸王别姬"));
        // The catalogue stayed attached and usable throughout.
        QCOMPARE(FirstTitle(m_catalogue->db()), QStringLiteral("霸王别姬"));
    }

    void failingCopyLeavesOlderCopiesAsTheyWere_data() {
        QTest::addColumn<QString>("catalogueName");
        QTest::newRow("catalogue missing") << "missing.fdb";
        QTest::newRow("not a catalogue") << "broken.fdb";
    }
    void failingCopyLeavesOlderCopiesAsTheyWere() {
        QFETCH(QString, catalogueName);
        QTemporaryDir sources;
        QFile broken(sources.filePath("broken.fdb"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(64 * 1024, 'x'));
        broken.close();
        QTemporaryDir folder;
        for (const char* name : {"bak_01.fdb", "bak_02.fdb", "bak_03.fdb", "bak_05.fdb"})
            WriteOldCopy(QDir(folder.path()), name);
        const QStringList before = FolderState(folder.path());

        const TBackupResult result = BackupToFolder(
            folder.path(), 3, sources.filePath(catalogueName), TTempCatalogue::params());

        QCOMPARE(result.outcome, TBackupResult::Outcome::Failed);
        QVERIFY(!result.problem.isEmpty());
        QVERIFY(result.copyPath.isEmpty());
        QCOMPARE(FolderState(folder.path()), before);
    }

    void missingFolderFails() {
        QTemporaryDir parent;
        const QString folder = parent.filePath("gone");
        const TBackupResult result =
            BackupToFolder(folder, 5, m_catalogue->path(), TTempCatalogue::params());
        QCOMPARE(result.outcome, TBackupResult::Outcome::Failed);
        QVERIFY(result.problem.contains("gone"));
        QVERIFY(!QFileInfo::exists(folder));
    }

    // A copy is an ordinary catalogue, so the user may open one from the backup
    // folder; rotating must not delete or rename the file in use.
    void catalogueInTheBackupFolderIsNeverRotated() {
        QTemporaryDir folder;
        const QString inUse = QDir(folder.path()).filePath("bak_01.fdb");
        TDatabaseServices(TTempCatalogue::params()).copyCatalogue(m_catalogue->path(), inUse);
        WriteOldCopy(QDir(folder.path()), "bak_02.fdb");
        const auto db = TDatabase::open(inUse, TTempCatalogue::params());

        const TBackupResult result =
            BackupToFolder(folder.path(), 1, inUse, TTempCatalogue::params());

        QVERIFY2(result.succeeded(), qPrintable(result.problem));
        QCOMPARE(result.copyPath, QDir(folder.path()).filePath("bak_02.fdb"));
        QCOMPARE(FolderState(folder.path()), QStringList({"bak_01.fdb=*new*", "bak_02.fdb=*new*"}));
        QCOMPARE(FirstTitle(*db), QStringLiteral("霸王别姬"));
        const auto copy = TDatabase::open(result.copyPath, TTempCatalogue::params());
        QCOMPARE(FirstTitle(*copy), QStringLiteral("霸王别姬"));
    }

    void runBackupFollowsTheSettings_data() {
        QTest::addColumn<QVariantHash>("keys");
        QTest::addColumn<QString>("expectedFolder"); // relative to the program folder, "" = none

        QTest::newRow("no Backup section") << QVariantHash{} << "backup";
        QTest::newRow("empty Path and AutoBackup 0")
            << QVariantHash{{"Path", ""}, {"AutoBackup", 0}} << "backup";
        QTest::newRow("Path exists") << QVariantHash{{"Path", "<app>chosen"}} << "chosen";
        QTest::newRow("relative Path with backslashes")
            << QVariantHash{{"Path", "chosen\\inner"}} << "chosen/inner";
        QTest::newRow("Path created") << QVariantHash{{"Path", "<app>made"}} << "made";
        QTest::newRow("Path missing, AutoCreateBackupFolder 0")
            << QVariantHash{{"Path", "<app>made"}, {"AutoCreateBackupFolder", 0}} << "backup";
        QTest::newRow("Path two levels missing")
            << QVariantHash{{"Path", "<app>made/deeper"}} << "backup";
        QTest::newRow("Path and AutoBackup 0")
            << QVariantHash{{"Path", "<app>chosen"}, {"AutoBackup", 0}} << "";
    }
    void runBackupFollowsTheSettings() {
        QFETCH(QVariantHash, keys);
        QFETCH(QString, expectedFolder);
        QTemporaryDir app;
        const QString appPath = app.path() + u'/';
        QVERIFY(QDir(appPath).mkpath("chosen/inner"));
        if (keys.contains("Path"))
            keys["Path"] = keys["Path"].toString().replace("<app>", appPath);
        const QString settingsPath = appPath + "vovo.cfg";
        WriteBackupSettings(settingsPath, keys);

        const TBackupResult result =
            RunBackup(settingsPath, appPath, m_catalogue->path(), TTempCatalogue::params());

        QVERIFY2(result.problem.isEmpty(), qPrintable(result.problem));
        QStringList written;
        QDirIterator it(appPath, {"*.fdb"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            written << QDir(appPath).relativeFilePath(it.next());
        if (expectedFolder.isEmpty()) {
            QCOMPARE(result.outcome, TBackupResult::Outcome::Skipped);
            QCOMPARE(written, QStringList());
        } else {
            QCOMPARE(result.outcome, TBackupResult::Outcome::Written);
            QCOMPARE(written, QStringList{expectedFolder + "/Bak_01.fdb"});
            QCOMPARE(result.copyPath, appPath + written.first());
        }
    }

    void runBackupRotatesWithFileCountOfTheSettings() {
        QTemporaryDir app;
        const QString appPath = app.path() + u'/';
        QVERIFY(QDir(appPath).mkdir("backup"));
        for (const char* name : {"bak_01.fdb", "bak_02.fdb", "bak_03.fdb"})
            WriteOldCopy(QDir(appPath + "backup"), name);
        WriteBackupSettings(appPath + "vovo.cfg", {{"FileCount", 2}});

        const TBackupResult result =
            RunBackup(appPath + "vovo.cfg", appPath, m_catalogue->path(), TTempCatalogue::params());

        QVERIFY2(result.succeeded(), qPrintable(result.problem));
        QCOMPARE(FolderState(appPath + "backup"),
                 QStringList({"bak_01.fdb=bak_03.fdb", "bak_02.fdb=*new*"}));
    }

    void commandLine() {
        m_catalogue->close(); // the command line is another process
        QTemporaryDir app;
        QTemporaryDir folder;
        const QStringList catalogue{"--home", app.path(), "--catalogue", m_catalogue->path()};

        TCliResult result = RunCli(catalogue + QStringList{"backup", folder.path()});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out.trimmed(),
                 QDir::toNativeSeparators(QDir(folder.path()).filePath("Bak_01.fdb")));
        result = RunCli(catalogue + QStringList{"backup", folder.path()});
        QCOMPARE(result.out.trimmed(),
                 QDir::toNativeSeparators(QDir(folder.path()).filePath("bak_02.fdb")));
        QCOMPARE(FolderState(folder.path()), QStringList({"bak_01.fdb=*new*", "bak_02.fdb=*new*"}));

        // Without a folder: where the settings of the program folder say.
        result = RunCli(catalogue + QStringList{"backup"});
        QCOMPARE(result.exitCode, 0);
        const QString copy = QDir(app.path()).filePath("backup/Bak_01.fdb");
        QCOMPARE(result.out.trimmed(), QDir::toNativeSeparators(copy));
        QCOMPARE(FirstTitle(*TDatabase::open(copy, TTempCatalogue::params())),
                 QStringLiteral("霸王别姬"));

        result = RunCli({"--home", app.path(), "--catalogue", app.filePath("missing.fdb"), "backup",
                         folder.path()});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.out.isEmpty());
        QVERIFY(!result.err.isEmpty());
        QCOMPARE(FolderState(folder.path()), QStringList({"bak_01.fdb=*new*", "bak_02.fdb=*new*"}));
    }

private:
    std::unique_ptr<TTempCatalogue> m_catalogue;
};

QTEST_GUILESS_MAIN(TBackupTest)
#include "tst_backup.moc"
