// The desktop program itself, run as the user runs it (offscreen), from a
// program folder of its own: it starts on its catalogue, and a request to end
// (SIGTERM, as a session logout or `kill` sends) ends it the way closing the
// window does — layouts stored, catalogue backed up, temporary folder removed.

#include "CliRunner.h"

#include "app/LoginPassword.h"
#include "db/Database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A program folder of its own: the program, a new catalogue, and a private
// runtime folder in which the program's single-instance lock appears once it
// runs its own code.
struct TProgramFolder {
    QTemporaryDir dir;
    QString app = dir.path() + u'/';
    QString runtime = app + QStringLiteral("runtime");

    bool prepare() {
        const QString program = app + QStringLiteral("yingxia");
        if (!QFile::copy(QStringLiteral(YINGXIA_PROGRAM_PATH), program))
            return false;
        QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return RunCli({QStringLiteral("--home"), app, QStringLiteral("new"),
                       app + QStringLiteral("sample.fdb")})
                   .exitCode == 0;
    }

    bool start(QProcess& process) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(app + QStringLiteral("yingxia"), {});
        return process.waitForStarted();
    }
};

} // namespace

class TestProgram : public QObject {
    Q_OBJECT

private slots:
    void endsCleanlyOnTerminationRequest() {
#ifndef Q_OS_UNIX
        QSKIP("signals are a Unix matter");
#endif
        TProgramFolder folder;
        QVERIFY(folder.prepare());
        const QString& app = folder.app;
        QProcess process;
        QVERIFY(folder.start(process));

        // The window is complete once it has chosen its view and made its folders.
        QTRY_VERIFY_WITH_TIMEOUT(QDir(app + QStringLiteral("Temp/Image")).exists(), 60000);
        QTest::qWait(1500);
        QCOMPARE(process.state(), QProcess::Running);

        process.terminate();
        QVERIFY2(process.waitForFinished(60000), "the program ignored SIGTERM");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(QFile::exists(app + QStringLiteral("Gridlist.ini")));
        QVERIFY(!QDir(app + QStringLiteral("Temp")).exists());
        QCOMPARE(
            QDir(app + QStringLiteral("backup")).entryList({QStringLiteral("bak*.fdb")}).size(), 1);
    }

    // Whenever the request comes during the start (before the catalogue is
    // open, while it opens, while the login dialog waits, while the window is
    // built), the program ends normally: never killed by the engine's own
    // handlers, never ignoring the request.
    void endsCleanlyWhenAskedDuringStartUp_data() {
        QTest::addColumn<int>("delay");
        QTest::addColumn<bool>("login");
        QTest::newRow("at once") << 0 << false;
        QTest::newRow("0.2 s") << 200 << false;
        QTest::newRow("0.5 s") << 500 << false;
        QTest::newRow("1 s") << 1000 << false;
        QTest::newRow("login dialog") << 2500 << true;
    }
    void endsCleanlyWhenAskedDuringStartUp() {
#ifndef Q_OS_UNIX
        QSKIP("signals are a Unix matter");
#endif
        QFETCH(int, delay);
        QFETCH(bool, login);
        TProgramFolder folder;
        QVERIFY(folder.prepare());
        const QString& app = folder.app;
        if (login) {
            TConnectParams params;
            params.userName = QStringLiteral("SYSDBA");
            auto db = TDatabase::open(app + QStringLiteral("sample.fdb"), params);
            SetLoginPassword(*db, QStringLiteral("secret"), false);
        }

        // A request that comes while the system still loads the program ends
        // it as any program: the test asks once the program runs its own code.
        QProcess process;
        QVERIFY(folder.start(process));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder.runtime + QStringLiteral("/Yingxia.lock")),
                                 30000);
        QTest::qWait(delay);
        process.terminate();
        QVERIFY2(process.waitForFinished(60000), "the program ignored SIGTERM");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
