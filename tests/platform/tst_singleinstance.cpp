#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// The test program runs itself as a second process; this variable tells the
// child functions the folder of the guard and makes them run.
const char* const ChildFolderVariable = "YINGXIA_INSTANCE_CHILD_FOLDER";
const QString Key = QStringLiteral("YingxiaTest");

void Report(const char* line) {
    std::printf("CHILD:%s\n", line);
    std::fflush(stdout);
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void secondObjectIsRefused();
    void secondProcessIsRefusedAndLeavesTheFirstAlone();
    void lockOfKilledProcessIsTakenOver();
    void lockThatCannotBeCreatedIsAnError();
    void closingCopyIsKnownByItsMark();

    // Run only inside the child process.
    void childTryStart();
    void childHold();

private:
    // Starts this test program running one child function; returns once the child
    // has printed `marker` (or failed to).
    bool StartChild(QProcess& process, const char* function, const QString& folder,
                    const QByteArray& marker);
};

bool TestSingleInstance::StartChild(QProcess& process, const char* function, const QString& folder,
                                    const QByteArray& marker) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(ChildFolderVariable, folder);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(function)});
    QByteArray output;
    while (!output.contains(marker) && process.waitForReadyRead(10000))
        output += process.readAllStandardOutput();
    return output.contains(marker);
}

void TestSingleInstance::secondObjectIsRefused() {
    QTemporaryDir dir;
    auto first = std::make_unique<TSingleInstance>(Key, dir.path());
    QVERIFY(first->TryStart());
    QVERIFY(first->TryStart()); // asking again changes nothing

    TSingleInstance second(Key, dir.path());
    QVERIFY(!second.TryStart());
    QVERIFY(second.AlreadyRunning());
    QVERIFY(second.ErrorString().isEmpty());

    // Another key is another program.
    TSingleInstance other(Key + "Other", dir.path());
    QVERIFY(other.TryStart());

    // Once the first has ended, the next start is the first again.
    first.reset();
    TSingleInstance third(Key, dir.path());
    QVERIFY(third.TryStart());
}

// A copy that is backing up after its window closed says so; a later copy
// can tell it from one that is still running, and a mark left by another
// process speaks for nobody.
void TestSingleInstance::closingCopyIsKnownByItsMark() {
    QTemporaryDir dir;
    auto first = std::make_unique<TSingleInstance>(Key, dir.path());
    QVERIFY(first->TryStart());
    TSingleInstance second(Key, dir.path());
    QVERIFY(!second.TryStart());
    QVERIFY(!second.OwnerIsClosing());

    const QString mark = dir.filePath(Key + QStringLiteral(".lock.closing"));
    QFile stale(mark);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("1");
    stale.close();
    QVERIFY(!second.OwnerIsClosing());

    first->AnnounceClosing();
    QVERIFY(second.OwnerIsClosing());
    first.reset();
    QVERIFY(!QFile::exists(mark));
    QVERIFY(second.TryStart());
    QVERIFY(!second.OwnerIsClosing());
}

void TestSingleInstance::secondProcessIsRefusedAndLeavesTheFirstAlone() {
    QTemporaryDir dir;
    TSingleInstance first(Key, dir.path());
    QVERIFY(first.TryStart());
    QFile lockFile(dir.filePath(Key + ".lock"));
    QVERIFY(lockFile.open(QIODevice::ReadOnly));
    const QByteArray lockBefore = lockFile.readAll();
    lockFile.close();

    QProcess child;
    QVERIFY(StartChild(child, "childTryStart", dir.path(), "CHILD:already-running"));
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);

    // The refused copy neither removed nor rewrote the first copy's lock.
    QVERIFY(lockFile.open(QIODevice::ReadOnly));
    QCOMPARE(lockFile.readAll(), lockBefore);
    TSingleInstance later(Key, dir.path());
    QVERIFY(!later.TryStart());
    QVERIFY(later.AlreadyRunning());
}

void TestSingleInstance::lockOfKilledProcessIsTakenOver() {
    QTemporaryDir dir;
    QProcess child;
    QVERIFY(StartChild(child, "childHold", dir.path(), "CHILD:holding"));

    TSingleInstance refused(Key, dir.path());
    QVERIFY(!refused.TryStart());
    QVERIFY(refused.AlreadyRunning());

    // A crash leaves the lock file and the socket file behind.
    child.kill();
    QVERIFY(child.waitForFinished(10000));
    TSingleInstance successor(Key, dir.path());
    QVERIFY(successor.TryStart());

    // ...and the successor now guards in place of the dead copy.
    TSingleInstance later(Key, dir.path());
    QVERIFY(!later.TryStart());
    QVERIFY(later.AlreadyRunning());
}

void TestSingleInstance::lockThatCannotBeCreatedIsAnError() {
    QTemporaryDir dir;
    QFile plainFile(dir.filePath("file"));
    QVERIFY(plainFile.open(QIODevice::WriteOnly));
    TSingleInstance instance(Key, dir.filePath("file/below"));
    QVERIFY(!instance.TryStart());
    QVERIFY(!instance.AlreadyRunning());
    QVERIFY(!instance.ErrorString().isEmpty());
}

void TestSingleInstance::childTryStart() {
    if (!qEnvironmentVariableIsSet(ChildFolderVariable))
        QSKIP("runs only as the child process of another test");
    TSingleInstance instance(Key, qEnvironmentVariable(ChildFolderVariable));
    Report(instance.TryStart() ? "first" : instance.AlreadyRunning() ? "already-running" : "error");
}

void TestSingleInstance::childHold() {
    if (!qEnvironmentVariableIsSet(ChildFolderVariable))
        QSKIP("runs only as the child process of another test");
    TSingleInstance instance(Key, qEnvironmentVariable(ChildFolderVariable));
    QVERIFY(instance.TryStart());
    Report("holding");
    QTest::qWait(60000); // until the parent kills this process
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
