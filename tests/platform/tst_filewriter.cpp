// The one file writer (temporary file, flush, rename) and the plain-file
// check of the readers, on real folders, pipes and devices.

#include "FifoFixture.h"
#include "TestFiles.h"

#include "platform/FileWriter.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#ifdef Q_OS_LINUX
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

namespace {

// Sets or clears the immutable attribute: nothing, not even root, may then
// change the file, or create or rename anything inside the folder.
bool SetImmutable(const QString& path, bool on) {
#ifdef Q_OS_LINUX
    // Opened read-only and non-blocking so the same call works on a folder as on a file, can still
    // open a file that is already immutable, and would not wait on a pipe; the attribute is then
    // changed through the descriptor.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    // Reads the whole flag word first and changes only the immutable bit, so other attributes stay
    // as they were; if either ioctl fails, the result is false and nothing is locked.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
#else
    // On other systems nothing can be locked, so each test that needs a lock skips itself.
    Q_UNUSED(path);
    Q_UNUSED(on);
    return false;
#endif
}

// A file or folder locked for the span of one test.
class TLocked {
public:
    // The lock is attempted once, here, and its outcome kept; callers must check locked() before
    // relying on it.
    explicit TLocked(QString path)
        : m_path(std::move(path))
        , m_locked(SetImmutable(m_path, true)) {}
    // Clears only an attribute this object set, so a failed lock never clears one that was there
    // before, and the temporary folder can be deleted afterwards.
    ~TLocked() {
        if (m_locked)
            SetImmutable(m_path, false);
    }
    bool locked() const { return m_locked; }

private:
    QString m_path;
    bool m_locked;
};

// Temporary files the writer left behind.
QStringList Leftovers(const QString& folder) {
    // Hidden is included so dot-prefixed names are found too; only plain files matching *.tmp
    // count as left over.
    return QDir(folder).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
}

// Each row of write_data picks one; write() turns it into a missing folder, a lock, a folder or a
// pipe at the target before the call.
enum class TSetup {
    NewFile,
    OldFile,
    MissingFolder,
    LockedFolder, // the temporary file cannot be made
    LockedTarget, // the temporary file is written, the rename fails
    TargetIsFolder,
    TargetIsPipe,
};

} // namespace

// Lets TSetup be a column of the data-driven tests.
Q_DECLARE_METATYPE(TSetup)

class TestFileWriter : public QObject {
    Q_OBJECT

private slots:
    void write_data();
    void write();
    void writesThroughASymbolicLink();
    void copy_data();
    void copy();
    void regularFiles_data();
    void regularFiles();
};

void TestFileWriter::write_data() {
    QTest::addColumn<TSetup>("setup");
    QTest::addColumn<QString>("reason"); // part of the error; empty: success

    QTest::newRow("new file") << TSetup::NewFile << "";
    QTest::newRow("old file replaced, permissions kept") << TSetup::OldFile << "";
    QTest::newRow("folder missing") << TSetup::MissingFolder << "不存在";
    QTest::newRow("unwritable folder") << TSetup::LockedFolder << "不能在文件夹";
    QTest::newRow("failing rename") << TSetup::LockedTarget << "无法替换原文件";
    QTest::newRow("target is a folder") << TSetup::TargetIsFolder << "同名的文件夹";
    QTest::newRow("target is a pipe") << TSetup::TargetIsPipe << "不是普通文件";
}

void TestFileWriter::write() {
    QFETCH(TSetup, setup);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // The writer works inside this subfolder, so Leftovers looks only at the target's own folder.
    QString folder = dir.filePath("out");
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + "/page.htm";
    std::unique_ptr<TFifoFixture> pipe;
    std::unique_ptr<TLocked> lock;
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    // Only setups that replace an existing file get the owner-only old file; its narrow
    // permissions let the success case prove they survive, and the failure cases prove the old
    // content survives.
    if (setup != TSetup::NewFile && setup != TSetup::TargetIsPipe &&
        setup != TSetup::TargetIsFolder) {
        QVERIFY(WriteTestFile(target, "old"));
        QVERIFY(QFile::setPermissions(target, ownerOnly));
    }
    switch (setup) {
    case TSetup::MissingFolder:
        QVERIFY(QDir(folder).removeRecursively());
        break;
    case TSetup::LockedFolder:
    case TSetup::LockedTarget:
        // Which path is locked is what separates the two cases; a failed lock skips rather than
        // fails, since the check needs a file system and user that allow the attribute.
        lock = std::make_unique<TLocked>(setup == TSetup::LockedFolder ? folder : target);
        if (!lock->locked())
            QSKIP("this file system or user cannot lock files");
        break;
    case TSetup::TargetIsFolder:
        // A non-empty folder at the target name, so the test can later see that it and its content
        // are still there.
        QVERIFY(QDir().mkpath(target + "/inside"));
        break;
    case TSetup::TargetIsPipe:
        pipe = std::make_unique<TFifoFixture>(target);
        QVERIFY(pipe->made());
        break;
    default:
        break;
    }

    const TFileWriteResult result = WriteWholeFile(target, "new content");
    // Released right after the call; the checks below only read, and a failing check that returns
    // early would release it through the unique_ptr as well.
    lock.reset();

    // Every setup, success or failure, must leave no temporary file; the names found are printed
    // when one is.
    QVERIFY2(Leftovers(folder).isEmpty(), qPrintable(Leftovers(folder).join(", ")));
    if (reason.isEmpty()) {
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(ReadTestFile(target), "new content");
        // A new file is made as any other new file is; an old one keeps its own.
        const QString plain = dir.filePath("plain");
        QVERIFY(WriteTestFile(plain, "x"));
        const auto expected = setup == TSetup::NewFile ? QFileInfo(plain).permissions()
                                                       : QFile::Permissions(ownerOnly);
        // Both sides drop the same bits (mask 0x0F00) before comparing, so only the remaining
        // permission bits must match.
        QCOMPARE(QFileInfo(target).permissions() & ~QFile::Permissions(0x0F00),
                 expected & ~QFile::Permissions(0x0F00));
        return;
    }
    // A failure must report both the expected phrase for its cause and the target's file name.
    QVERIFY(!result.ok());
    QVERIFY2(result.error().contains(reason), qPrintable(result.error()));
    QVERIFY2(result.error().contains("page.htm"), qPrintable(result.error()));
    // Where a lock caused the failure, the old content must still be in place, so the target was
    // never half-written.
    if (setup == TSetup::LockedFolder || setup == TSetup::LockedTarget)
        QCOMPARE(ReadTestFile(target), "old");
    // The writer must not have removed or replaced the folder standing at the target name.
    if (setup == TSetup::TargetIsFolder)
        QVERIFY(QFileInfo(target + "/inside").isDir());
}

// The link stays a link; the file it points at gets the content.
void TestFileWriter::writesThroughASymbolicLink() {
    QTemporaryDir dir;
    // The real file sits in its own subfolder, so the last check looks for leftovers beside it
    // rather than beside the link.
    const QString real = dir.filePath("real/vovo.cfg");
    QVERIFY(WriteTestFile(real, "old"));
    const QString link = dir.filePath("vovo.cfg");
    QVERIFY(QFile::link(real, link));
    QVERIFY(WriteWholeFile(link, "new").ok());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(ReadTestFile(real), "new");
    QVERIFY(Leftovers(dir.filePath("real")).isEmpty());
}

void TestFileWriter::copy_data() {
    QTest::addColumn<QString>("source");  // "pipe", "zero", "self" or a file's content
    QTest::addColumn<bool>("refuseCopy"); // the check refuses what was copied
    QTest::addColumn<QString>("reason");

    QTest::newRow("plain file") << "picture bytes" << false << "";
    QTest::newRow("empty file") << "" << false << "";
    // The target copied onto itself must succeed and leave its content unchanged.
    QTest::newRow("onto itself") << "self" << false << "";
    QTest::newRow("source is a pipe") << "pipe" << false << "命名管道";
    QTest::newRow("source is /dev/zero") << "zero" << false << "设备";
    // Same source as the plain row; only the callback's answer makes it fail.
    QTest::newRow("copy refused by its check") << "picture bytes" << true << "不一致";
}

void TestFileWriter::copy() {
    QFETCH(QString, source);
    QFETCH(bool, refuseCopy);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // The target starts as "old" in its own folder, so every refusal can be checked by its content
    // and by the folder's leftovers.
    const QString target = dir.filePath("Poster/ABC.jpg");
    QVERIFY(WriteTestFile(target, "old"));
    QString from = dir.filePath("source.jpg");
    std::unique_ptr<TFifoFixture> pipe;
    if (source == "pipe") {
        pipe = std::make_unique<TFifoFixture>(from);
        QVERIFY(pipe->made());
    } else if (source == "zero") {
        // A symbolic link to the endless device, so reading it to the end would never finish.
        QVERIFY(QFile::link("/dev/zero", from));
    } else if (source == "self") {
        from = target;
    } else {
        QVERIFY(WriteTestFile(from, source.toUtf8()));
        // The source gets read-only permissions, so the last comparison shows the copy takes the
        // source's permissions, not the old target's.
        QVERIFY(QFile::setPermissions(from, QFile::ReadOwner | QFile::ReadUser));
    }
    QString checked;
    // The callback gets the copy's path and returns an error text: empty accepts the copy,
    // non-empty makes CopyWholeFile fail with a message containing that text.
    const TFileWriteResult result = CopyWholeFile(from, target, [&](const QString& copy) {
        // Records what the callback was shown, so the test can compare it with the source content
        // below.
        checked = ReadTestFile(copy);
        return refuseCopy ? QStringLiteral("内容不一致") : QString();
    });

    QVERIFY(Leftovers(dir.filePath("Poster")).isEmpty());
    if (!reason.isEmpty()) {
        QVERIFY(!result.ok());
        QVERIFY2(result.error().contains(reason), qPrintable(result.error()));
        // On every refusal the target keeps its old bytes.
        QCOMPARE(ReadTestFile(target), "old");
        return;
    }
    QVERIFY2(result.ok(), qPrintable(result.error()));
    if (source == "self") {
        QCOMPARE(ReadTestFile(target), "old");
        return;
    }
    // The check saw the finished copy before it took the name.
    QCOMPARE(checked, source);
    QCOMPARE(ReadTestFile(target), source.toUtf8());
    // Covers the rows with a real source file; for them the copy must carry the source's read-only
    // permissions.
    QCOMPARE(QFileInfo(target).permissions(), QFileInfo(from).permissions());
}

void TestFileWriter::regularFiles_data() {
    QTest::addColumn<QString>("name"); // in the test folder
    QTest::addColumn<QString>("reason");

    QTest::newRow("plain file") << "plain.txt"
                                << "";
    QTest::newRow("link to a plain file") << "link-to-plain"
                                          << "";
    QTest::newRow("missing") << "missing.txt"
                             << "不存在";
    QTest::newRow("folder") << "folder"
                            << "文件夹";
    QTest::newRow("pipe") << "pipe"
                          << "命名管道";
    QTest::newRow("link to /dev/zero") << "zero"
                                       << "设备";
}

void TestFileWriter::regularFiles() {
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // One folder holds every kind of entry, and each row names one of them.
    QVERIFY(WriteTestFile(dir.filePath("plain.txt"), "abc"));
    QVERIFY(QFile::link(dir.filePath("plain.txt"), dir.filePath("link-to-plain")));
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    QVERIFY(QFile::link("/dev/zero", dir.filePath("zero")));
    // The pipe exists in every row; only the "pipe" row opens it, and the fixture's writer thread
    // keeps that open from hanging.
    const TFifoFixture pipe(dir.filePath("pipe"));
    QVERIFY(pipe.made());

    const QString path = dir.filePath(name);
    QFile file;
    // The same path is given to both functions: OpenRegularFile opens it into file and returns an
    // error text, RegularFileProblem only reports; empty means accepted.
    const QString opened = OpenRegularFile(file, path);
    const QString checked = RegularFileProblem(path);
    if (reason.isEmpty()) {
        QCOMPARE(opened, "");
        QCOMPARE(checked, "");
        // The link is followed, so both the plain file and the link to it read "abc".
        QCOMPARE(file.readAll(), "abc");
        return;
    }
    // A refused path must leave the QFile closed.
    QVERIFY(!file.isOpen());
    QVERIFY2(opened.contains(reason), qPrintable(opened));
    QVERIFY2(checked.contains(reason), qPrintable(checked));
    // Only the open error is required to name the entry.
    QVERIFY(opened.contains(name));
}

QTEST_GUILESS_MAIN(TestFileWriter)
#include "tst_filewriter.moc"
