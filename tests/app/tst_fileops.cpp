/*
 * Tests the file helpers: the MD5 of a whole file, a fingerprint hashed from four fixed 4096-byte
 * blocks of a large file, refusal of pipes, devices and folders by both readers, listing files
 * under a folder by extension, and finding a folder's .nfo file and the IMDb number in it. Every
 * file lives under one temporary directory owned by the test object. Media files are written
 * sparse, with known bytes only where the fingerprint reads, so a file of many megabytes costs
 * almost no disk.
 */
#include "../platform/FifoFixture.h"

#include "app/FileOps.h"
#include "platform/PathUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Creates any missing parent folders first, so names like "sub/deeper/e.jpg" can be written
// directly; returns true only when every byte was written.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file of `size` bytes, zero except for a 4096-byte pattern at each of the
// offsets the fingerprint reads; sparse, so it costs no disk space.
bool WriteSparseMediaFile(const QString& path, qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const qint64 offsets[] = {4194304, 8388608, 12582912, 16777216};
    for (int k = 0; k < 4; ++k) {
        QByteArray block(4096, '\0');
        for (int i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>((i * 7 + k * 31 + 1) & 0xFF);
        if (!file.seek(offsets[k]) || file.write(block) != block.size())
            return false;
    }
    return file.resize(size);
}

// Assumes each path starts with root followed by one separator; mid drops that prefix, so the
// compared names are relative and use slashes.
QStringList RelativeTo(const QString& root, const QStringList& paths) {
    QStringList relative;
    for (const QString& path : paths)
        relative.append(ToSlashSeparators(path).mid(root.size() + 1));
    return relative;
}

} // namespace

class TestFileOps : public QObject {
    Q_OBJECT

private slots:
    void md5OfFile();
    void fingerprintOfShortFileIsEmptyWithoutError();
    void fingerprintReadsTheFourBlocks();
    void fingerprintOfUnreadableFileReportsError();
    void readersRefuseWhatIsNoPlainFile_data();
    void readersRefuseWhatIsNoPlainFile();
    void listFilesRecursive();
    void findNfoFileAndIMDbID();

private:
    QTemporaryDir m_dir;
};

void TestFileOps::md5OfFile() {
    const QString path = m_dir.filePath("abc.txt");
    QVERIFY(WriteFile(path, "abc"));
    // The well-known MD5 of "abc" in upper-case hex. A missing file gives an empty string.
    QCOMPARE(MD5OfFile(path), "900150983CD24FB0D6963F7D28E17F72");
    QCOMPARE(MD5OfFile(m_dir.filePath("missing.txt")), "");
}

void TestFileOps::fingerprintOfShortFileIsEmptyWithoutError() {
    const QString tenMB = m_dir.filePath("ten.mkv");
    QFile file(tenMB);
    // 10,000,000 bytes ends before the third block at 12582912. The result is an empty
    // fingerprint, and the error is set from "untouched" to empty, which tells a short file apart
    // from an unreadable one.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(10 * 1000 * 1000));
    file.close();
    QString error = "untouched";
    QCOMPARE(MediaFingerprint(tenMB, &error), "");
    QCOMPARE(error, "");

    // One byte short of the last block.
    const QString almost = m_dir.filePath("almost.mkv");
    QVERIFY(WriteSparseMediaFile(almost, MediaFingerprintMinimumSize - 1));
    QCOMPARE(MediaFingerprint(almost, &error), "");
    QCOMPARE(error, "");
}

void TestFileOps::fingerprintReadsTheFourBlocks() {
    // Expected: Python's hashlib.md5 of the blocks' upper-case hex text.
    const QString expected = "3001E53D8E74B0357F66C3691C70C085";
    const QString path = m_dir.filePath("film.mkv");
    QVERIFY(WriteSparseMediaFile(path, 17 * 1024 * 1024));
    // A read-only file has a fingerprint as well.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    QString error;
    QCOMPARE(MediaFingerprint(path, &error), expected);
    QCOMPARE(error, "");

    // Exactly long enough, and the stored Windows form of the path.
    const QString exact = m_dir.filePath("exact.mkv");
    QVERIFY(WriteSparseMediaFile(exact, MediaFingerprintMinimumSize));
    // Backslashes are accepted as separators, and the hash equals the larger file's because only
    // the four blocks count.
    QCOMPARE(MediaFingerprint(QString(exact).replace('/', '\\')), expected);
}

void TestFileOps::fingerprintOfUnreadableFileReportsError() {
    QString error;
    QCOMPARE(MediaFingerprint(m_dir.filePath("missing.mkv"), &error), "");
    QVERIFY(!error.isEmpty());

    error.clear();
    QCOMPARE(MediaFingerprint(m_dir.path(), &error), "");
    QVERIFY2(!error.isEmpty(), "a folder is not a readable file");
}

// A pipe would block the reader and /dev/zero never ends: both are refused
// before a byte is read, and the caller learns why.
void TestFileOps::readersRefuseWhatIsNoPlainFile_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    const QString pipe = m_dir.filePath("pipe.mkv");
    const QString link = m_dir.filePath("zero.mkv");
    // The link is made here, in the data function; the pipe is made in the test body and lasts
    // only as long as its fixture.
    QFile::link("/dev/zero", link);
    QTest::newRow("named pipe") << pipe << "命名管道";
    QTest::newRow("/dev/zero") << "/dev/zero"
                               << "设备";
    QTest::newRow("link to /dev/zero") << link << "设备";
    QTest::newRow("folder") << m_dir.path() << "文件夹";
}

void TestFileOps::readersRefuseWhatIsNoPlainFile() {
    QFETCH(QString, path);
    QFETCH(QString, reason);
    std::unique_ptr<TFifoFixture> pipe;
    if (path.endsWith("pipe.mkv")) {
        pipe = std::make_unique<TFifoFixture>(path);
        QVERIFY(pipe->made());
    }
    QString error;
    QCOMPARE(MD5OfFile(path, &error), "");
    QVERIFY2(error.contains(reason), qPrintable(error));
    error.clear();
    QCOMPARE(MediaFingerprint(path, &error), "");
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void TestFileOps::listFilesRecursive() {
    const QString root = m_dir.filePath("tree");
    for (const char* name : {"b.jpg", "A.JPG", "c.txt", "sub/d.Jpg", "sub/deeper/e.jpg",
                             "sub.jpg/f.txt", ".hidden.jpg", "noext"})
        QVERIFY(WriteFile(root + '/' + name, "x"));
    // The link from sub/loop back to the root makes a cycle; the counts below show that no file is
    // listed twice through it.
    QVERIFY(QFile::link(root, root + "/sub/loop"));

    // Matching is by extension without regard to case. The folder sub.jpg is not listed, and the
    // hidden file is.
    QCOMPARE(RelativeTo(root, ListFilesRecursive(root, ".jpg")),
             QStringList({".hidden.jpg", "A.JPG", "b.jpg", "sub/d.Jpg", "sub/deeper/e.jpg"}));
    QCOMPARE(ListFilesRecursive(root, ".*").size(), 8);
    // A backslash root and an upper-case ".TXT" still find c.txt and sub.jpg/f.txt.
    QCOMPARE(ListFilesRecursive(QString(root).replace('/', '\\'), ".TXT").size(), 2);
    QCOMPARE(ListFilesRecursive(root + "/missing", ".*"), QStringList());
    // A path to a file, like a missing folder, gives an empty list.
    QCOMPARE(ListFilesRecursive(root + "/c.txt", ".*"), QStringList());
}

void TestFileOps::findNfoFileAndIMDbID() {
    const QString folder = m_dir.filePath("Heat.1995");
    QCOMPARE(FindNfoFile(folder), "");
    QCOMPARE(ReadIMDbIDFromNfo(folder), "");

    QVERIFY(WriteFile(folder + "/a.nfo", "http://www.imdb.com/title/tt9999999/"));
    QVERIFY(WriteFile(folder + "/b.NFO",
                      "\xb5\xc1\xbb\xf0\r\nIMDB: HTTP://WWW.IMDB.COM/title/tt0113277/\r\n"));
    QVERIFY(WriteFile(folder + "/sub/z.nfo", "http://www.imdb.com/title/tt1111111/"));
    // b.NFO is the one returned, not a.nfo, and its upper-case extension still counts.
    QCOMPARE(ToSlashSeparators(FindNfoFile(folder)), folder + "/b.NFO");
    // The number is found in an upper-case address that follows bytes which are not UTF-8.
    QCOMPARE(ReadIMDbIDFromNfo(folder), "0113277");
    // With the host set to imdb.cn, the imdb.com address does not count.
    QCOMPARE(ReadIMDbIDFromNfo(folder, "imdb.cn"), "");

    QVERIFY(WriteFile(folder + "/b.NFO",
                      "http://www.imdb.cn/title/tt 11327 \nhttp://www.imdb.com/title/tt01a3277"));
    // Spaces after tt and after the digits are skipped, and five digits come back as they stand.
    QCOMPARE(ReadIMDbIDFromNfo(folder, "imdb.cn"), "11327");
    // A letter among the digits makes the imdb.com address yield nothing.
    QCOMPARE(ReadIMDbIDFromNfo(folder), "");
}

QTEST_GUILESS_MAIN(TestFileOps)
#include "tst_fileops.moc"
