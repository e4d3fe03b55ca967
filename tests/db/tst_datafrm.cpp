// The data module: finding the catalogue through the settings file, attaching
// to it, and telling the user when that fails.

#include "SeededCatalogue.h"

#include "app/AppGlobals.h"
#include "app/UserPrompt.h"
#include "db/CatalogueCreator.h"
#include "db/DataFrm.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/SysCfg.h"
#include "db/Transaction.h"
#include "platform/IniFile.h"

#include <QProcess>
#include <QtTest>

namespace {

// Opening write-only also truncates in Qt, so the file holds exactly the given text.
void WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

void MakeCatalogue(const QString& path) {
    // Creates the parent folder first, since rows put the catalogue in app/ or other/ under the
    // temporary folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    CreateCatalogue(path, TSeededCatalogue::params(), TSeededCatalogue::MiniSeedFolder());
}

} // namespace

class TDataFrmTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        // A new temporary folder for each test function and each data row, so a settings file or
        // catalogue left by one never reaches the next.
        m_dir = std::make_unique<QTemporaryDir>();
        // The program folder always ends in '/', and the tests build paths by appending names to
        // it.
        m_appPath = m_dir->filePath("app") + u'/';
        QDir().mkpath(m_appPath);
    }
    // Destroying the QTemporaryDir removes the folder with everything in it.
    void cleanup() { m_dir.reset(); }

    void findsCatalogueThroughSettings_data() {
        QTest::addColumn<QString>("settings"); // empty: no settings file; %OTHER% another folder
        QTest::addColumn<QString>("catalogue");
        // Without a settings file, the module writes a default one and looks for app/sample.fdb.
        QTest::newRow("default file written") << ""
                                              << "app/sample.fdb";
        QTest::newRow("appPath") << "[DBSettings]\nDBPath=appPath\nDBName=my.fdb\n"
                                 << "app/my.fdb";
        QTest::newRow("appPath without name") << "[DBSettings]\nDBPath=appPath\n"
                                              << "app/sample.fdb";
        // An empty DBPath makes DBName relative to the program folder.
        QTest::newRow("empty DBPath: name relative to the program")
            << "[DBSettings]\nDBPath=\nDBName=rel.fdb\n"
            << "app/rel.fdb";
        QTest::newRow("other folder") << "[DBSettings]\nDBPath=%OTHER%\nDBName=films.fdb\n"
                                      << "other/films.fdb";
        // The same folder, given without a trailing separator, must reach the same file, so the
        // module supplies the separator.
        QTest::newRow("other folder without separator")
            << "[DBSettings]\nDBPath=%OTHER_NOSEP%\nDBName=films.fdb\n"
            << "other/films.fdb";
    }
    void findsCatalogueThroughSettings() {
        QFETCH(QString, settings);
        QFETCH(QString, catalogue);
        const QString other = m_dir->filePath("other");
        // The placeholders become the absolute path of the other folder, once without and once
        // with a trailing '/'.
        settings.replace("%OTHER_NOSEP%", other).replace("%OTHER%", other + u'/');
        if (!settings.isEmpty())
            WriteText(m_appPath + "vovo.cfg", settings.toUtf8());
        const QString expected = m_dir->filePath(catalogue);
        // The catalogue must exist at the expected place before the module looks for it.
        MakeCatalogue(expected);

        TRecordingPrompt prompt;
        TDataFrm data(m_appPath, prompt);
        // A successful start shows the user nothing.
        QVERIFY(prompt.shown.isEmpty());
        QVERIFY(data.connected());
        QCOMPARE(AppPath(), m_appPath);
        QCOMPARE(DBFileName(), expected);
        QCOMPARE(data.IBDB().path(), expected);
        // Reading the version row proves the module attached to the seeded catalogue and did not
        // just find the path.
        QCOMPARE(ReadSysCfg(data.IBDB(), 1), "1.7.0.42");
        // The written default settings must name the program folder as DBPath; the value is
        // compared in '/' form because the file may hold native separators.
        if (settings.isEmpty()) {
            TIniFile written(m_appPath + "vovo.cfg");
            QCOMPARE(QDir::fromNativeSeparators(written.ReadString("DBSettings", "DBPath", "")),
                     m_appPath);
        }
    }

    // No catalogue is created, so the module must show one error, stay unconnected and still
    // report the default file name it looked for.
    void missingCatalogueEndsTheProgram() {
        TRecordingPrompt prompt;
        TDataFrm data(m_appPath, prompt);
        QVERIFY(!data.connected());
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown[0].icon, TUserPrompt::Icon::Error);
        QCOMPARE(prompt.shown[0].title, "错误");
        QCOMPARE(prompt.shown[0].text, "数据库文件不存在！");
        QCOMPARE(DBFileName(), m_appPath + "sample.fdb");
    }

    // What the gate refuses is told in words, naming the file (or the
    // account), and the program goes no further.
    void refusedCatalogueIsExplained_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("catalogue"); // false: a file of noise instead
        QTest::addColumn<QString>("named");
        QTest::newRow("not a catalogue") << QByteArray() << false << "sample.fdb";
        QTest::newRow("account without rights")
            << QByteArray("[DBSettings]\nDBPath=appPath\nUserName=guest\n") << true << "guest";
    }
    void refusedCatalogueIsExplained() {
        QFETCH(QByteArray, settings);
        QFETCH(bool, catalogue);
        QFETCH(QString, named);
        if (!settings.isEmpty())
            WriteText(m_appPath + "vovo.cfg", settings);
        if (catalogue)
            MakeCatalogue(m_appPath + "sample.fdb");
        else
            WriteText(m_appPath + "sample.fdb", QByteArray(8192, 'x'));
        TRecordingPrompt prompt;
        TDataFrm data(m_appPath, prompt);
        QVERIFY(!data.connected());
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown[0].icon, TUserPrompt::Icon::Error);
        QCOMPARE(prompt.shown[0].title, "错误");
        // The shown text is printed on failure so the message the user got can be seen.
        QVERIFY2(prompt.shown[0].text.contains(named), qPrintable(prompt.shown[0].text));
    }

    // This process holds the catalogue; a second one starting the data module
    // is told plainly that the catalogue is in use.
    void catalogueInUseByAnotherProcess() {
        MakeCatalogue(m_appPath + "sample.fdb");
        // Keeps a connection open in this process for the whole test, so the catalogue is held
        // while the child runs.
        auto holder = TDatabase::open(m_appPath + "sample.fdb", TSeededCatalogue::params());
        QProcess other;
        // Starts this same test program as a second process, with the flag that main handles.
        other.start(QCoreApplication::applicationFilePath(), {"--start-data-module", m_appPath});
        // Waits up to 60 seconds for the child.
        QVERIFY(other.waitForFinished(60000));
        const QString output = QString::fromUtf8(other.readAllStandardOutput());
        // Exit code 3 is the child's answer for a module that did not connect; its printed prompts
        // are shown if the check fails.
        QVERIFY2(other.exitCode() == 3, qPrintable(output));
        // The first printed prompt has the form "title|text", so the error title comes before the
        // bar.
        QVERIFY2(output.startsWith("错误|影片库已被另一个程序打开"), qPrintable(output));
    }

    void connectionParameters() {
        WriteText(m_appPath + "vovo.cfg",
                  "[DBSettings]\nDBPath=appPath\nUserName=SYSDBA\nPassword=s3cret\n");
        MakeCatalogue(m_appPath + "sample.fdb");
        TRecordingPrompt prompt;
        TDataFrm data(m_appPath, prompt);
        QVERIFY(data.connected());
        // The user name and password come from the settings file.
        QCOMPARE(data.ibdbParams().userName, "SYSDBA");
        QCOMPARE(data.ibdbParams().password, "s3cret");
        QCOMPARE(data.ibdbParams().charSet, "UNICODE_FSS");
        QCOMPARE(data.gb2312Params().userName, "SYSDBA");
        // The second parameter set shares the account but has no character set and a page size of
        // 4096.
        QCOMPARE(data.gb2312Params().charSet, "");
        QCOMPARE(data.gb2312Params().pageSize, 4096);
        // The constructor does not open the second connection.
        QVERIFY(!data.isGb2312Open());

        // Text written as Unicode comes back as its stored bytes on the second
        // connection, opened on first use.
        WriteSysCfg(data.IBDB(), 9, "中文");
        // Starting a transaction on the second connection is what opens it.
        TTransaction transaction(data.IBDB_gb2312());
        QVERIFY(data.isGb2312Open());
        TQuery query(transaction);
        query.open("select CFG from SYSCFG where ID = 9");
        QVERIFY(query.next());
        // Read through the second connection, the column gives its stored bytes, which here are
        // the UTF-8 encoding of the text.
        QCOMPARE(query.bytes("CFG"), QStringLiteral("中文").toUtf8());
    }

private:
    // Held by pointer so init can replace the folder before each test.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_appPath;
};

// "--start-data-module APPFOLDER" makes this program the second process of
// catalogueInUseByAnotherProcess: it prints what the user was shown
// ("title|text") and exits with 3 when the data module did not connect.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // Child mode needs exactly one flag and one folder; anything else runs the tests, with the
    // arguments passed on to QTest.
    if (argc == 3 && QByteArray(argv[1]) == "--start-data-module") {
        TRecordingPrompt prompt;
        TDataFrm data(QString::fromLocal8Bit(argv[2]), prompt);
        QTextStream out(stdout);
        for (const auto& shown : prompt.shown)
            out << shown.title << u'|' << shown.text << '\n';
        return data.connected() ? 0 : 3;
    }
    TDataFrmTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_datafrm.moc"
