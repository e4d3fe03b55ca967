/*
 * Checks the path-string helpers from PathUtils with Qt Test's data-driven pattern. Each `_data`
 * slot declares columns and adds named rows, and QTest then runs the matching slot once per row,
 * which reads the row through QFETCH. The rows mix Windows, Unix, share and mixed-separator inputs
 * against the same functions. Any expected value that goes through Native depends on the host, so
 * those rows require appended separators to follow QDir::separator while separators already in the
 * input stay as written.
 */
#include "platform/PathUtils.h"

#include <QDir>
#include <QTest>

namespace {

// The expected text with '/' standing for the platform's separator.
QString Native(QString path) {
    // On Unix the separator is already '/', so the text comes back unchanged; on Windows every '/'
    // becomes a backslash.
    return path.replace('/', QDir::separator());
}

} // namespace

class TestPathUtils : public QObject {
    Q_OBJECT

private slots:
    void components_data();
    void components();
    void parentPath_data();
    void parentPath();
    void trailingSeparator_data();
    void trailingSeparator();
    void joinAndConvert();
    void fileExtensionAndKinds();
};

void TestPathUtils::components_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("components");
    // The trailing backslash must not yield an empty last component.
    QTest::newRow("Windows") << "E:\\Movies\\Heat\\" << QStringList{"E:", "Movies", "Heat"};
    QTest::newRow("Unix") << "/media/disk/Heat" << QStringList{"media", "disk", "Heat"};
    // Mixed and doubled separators must collapse, leaving no empty components between "Movies" and
    // "Heat".
    QTest::newRow("mixed, doubled") << "E:/Movies\\\\Heat" << QStringList{"E:", "Movies", "Heat"};
    // The two leading backslashes of a share drop out, so the server name is the first component.
    QTest::newRow("share") << "\\\\server\\films\\Heat" << QStringList{"server", "films", "Heat"};
    QTest::newRow("empty") << "" << QStringList();
}

void TestPathUtils::components() {
    QFETCH(QString, path);
    QFETCH(QStringList, components);
    QCOMPARE(PathComponents(path), components);
    // LastPathComponent must agree with the last element, and with an empty string for the empty
    // path.
    QCOMPARE(LastPathComponent(path), components.isEmpty() ? QString() : components.last());
}

void TestPathUtils::parentPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("parent");
    QTest::newRow("Windows") << "E:\\Movies\\Heat"
                             << "E:\\Movies";
    // A trailing separator is ignored, so the parent is the same as without it.
    QTest::newRow("Windows trailing") << "E:\\Movies\\Heat\\"
                                      << "E:\\Movies";
    // Directly below a drive the parent keeps its backslash ("E:\\", not "E:").
    QTest::newRow("below drive root") << "E:\\Heat"
                                      << "E:\\";
    QTest::newRow("Unix") << "/media/disk/Heat"
                          << "/media/disk";
    QTest::newRow("below Unix root") << "/Heat"
                                     << "/";
    // The doubled separator collapses, so the parent is "/media" rather than "/media/".
    QTest::newRow("doubled separator") << "/media//Heat"
                                       << "/media";
    // Without any separator there is no folder, and the parent is empty.
    QTest::newRow("no folder") << "Heat"
                               << "";
}

void TestPathUtils::parentPath() {
    QFETCH(QString, path);
    QFETCH(QString, parent);
    QCOMPARE(ParentPath(path), parent);
}

void TestPathUtils::trailingSeparator_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("removed");
    QTest::newRow("Windows with") << "E:\\Movies\\"
                                  << "E:\\Movies\\"
                                  << "E:\\Movies";
    QTest::newRow("Windows without") << "E:\\Movies"
                                     << "E:\\Movies" + Native("/") << "E:\\Movies";
    QTest::newRow("Unix with") << "/media/disk/"
                               << "/media/disk/"
                               << "/media/disk";
    QTest::newRow("Unix without") << "/media/disk" << Native("/media/disk/") << "/media/disk";
    // Removal strips every trailing separator, not just one.
    QTest::newRow("several") << "/media//"
                             << "/media//"
                             << "/media";
    // The Unix root keeps its slash when removing, but the drive root on the next row loses its
    // backslash.
    QTest::newRow("Unix root kept") << "/"
                                    << "/"
                                    << "/";
    QTest::newRow("drive root") << "E:\\"
                                << "E:\\"
                                << "E:";
    QTest::newRow("empty stays empty") << ""
                                       << ""
                                       << "";
}

void TestPathUtils::trailingSeparator() {
    QFETCH(QString, path);
    QFETCH(QString, added);
    QFETCH(QString, removed);
    // Both functions get the same unmodified input, so each row checks them independently.
    QCOMPARE(AddTrailingBackslash(path), added);
    QCOMPARE(RemoveTrailingBackslash(path), removed);
}

void TestPathUtils::joinAndConvert() {
    // A separator already at the end of the first part is not doubled.
    QCOMPARE(JoinPath("E:\\Movies\\", "Heat.mkv"), "E:\\Movies\\Heat.mkv");
    // The leading slash of the second part is dropped and the parts are joined with the platform
    // separator.
    QCOMPARE(JoinPath("/media/disk", "/Heat.mkv"), Native("/media/disk/Heat.mkv"));
    // An empty first part leaves the second part unchanged, with no separator added.
    QCOMPARE(JoinPath("", "Heat.mkv"), "Heat.mkv");
    QCOMPARE(ToPlatformSeparators("E:\\Movies/Heat"), Native("E:/Movies/Heat"));
    QCOMPARE(ToSlashSeparators("E:\\Movies/Heat"), "E:/Movies/Heat");
}

void TestPathUtils::fileExtensionAndKinds() {
    // The extension includes its dot, keeps its case and starts at the last dot only.
    QCOMPARE(FileExtension("E:\\Movies\\Heat.1995.MKV"), ".MKV");
    // A dot in a folder name does not count when the last component has none.
    QCOMPARE(FileExtension("E:\\Heat.1995\\cover"), "");
    // A name made only of a dot and letters counts wholly as the extension.
    QCOMPARE(FileExtension("/films/.nfo"), ".nfo");
    QVERIFY(IsDriveLetterPath("E:\\Movies"));
    QVERIFY(IsDriveLetterPath("e:"));
    // After the colon there must be a separator or nothing.
    QVERIFY(!IsDriveLetterPath("E:Movies"));
    // The drive letter must start the path.
    QVERIFY(!IsDriveLetterPath("/media/E:"));
    QVERIFY(IsNetworkSharePath("\\\\server\\films"));
    QVERIFY(IsNetworkSharePath("//server/films"));
    QVERIFY(!IsNetworkSharePath("/media/films"));
}

// QTEST_GUILESS_MAIN creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestPathUtils)
#include "tst_pathutils.moc"
