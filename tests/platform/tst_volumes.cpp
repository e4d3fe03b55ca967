/*
 * Tests volume lookup and the rebuilding of stored disk paths on the volume that now carries a
 * given label. Most cases use a TFakeVolumeTable filled with roots, labels and a fixed or
 * removable flag. One slot feeds TSystemVolumeTable a hand-written mountinfo file and a folder of
 * by-label links made in a temporary folder. The last slot reads the live system table. VolumeOf
 * picks the volume whose root holds a path, GetVolumeLabel must report that volume's label, and
 * ResolveDiskPath keeps the part of a stored path below its root and places it under the fixed
 * root that has the requested label.
 */
#include "platform/FakeVolumeTable.h"
#include "platform/Volumes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString Native(QString path) {
    return path.replace('/', QDir::separator());
}

// Each volume becomes "root|label|fixed" or "root|label|-", so a whole table can be compared as
// one string list.
QStringList Describe(const QList<TVolume>& volumes) {
    QStringList lines;
    for (const TVolume& volume : volumes)
        lines.append(volume.rootPath + '|' + volume.label + '|' + (volume.isFixed ? "fixed" : "-"));
    return lines;
}

// Disks HD01 (twice, once on a removable medium), HD02 and HD03 as a desktop
// system mounts them.
TFakeVolumeTable LinuxDesk() {
    TFakeVolumeTable table;
    table.Add("/", "SYS");
    // This root's folder name differs from its label, so resolving by label must use the table
    // rather than the name.
    table.Add("/media/u/HD01_", "HD01");
    table.Add("/media/u/HD02", "HD02");
    table.Add("/media/u/HD03", "HD03");
    // A second fixed volume with the label HD03; the resolve rows expect the later one to win.
    table.Add("/media/u/HD03b", "HD03");
    table.Add("/media/u/NOLABEL", "");
    table.Add("/mnt/old", "OTHER");
    // The false argument marks this HD01 volume as not fixed, and no row resolves to it.
    table.Add("/mnt/usb", "HD01", false);
    return table;
}

} // namespace

class TestVolumes : public QObject {
    Q_OBJECT

private slots:
    void volumeOf_data();
    void volumeOf();
    void resolveDiskPath_data();
    void resolveDiskPath();
    void resolveDiskPathOnDriveLetters();
    void readsMountInfoAndLabels();
    void systemTableHoldsTheTempFolder();
};

void TestVolumes::volumeOf_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("root");
    // Both HD03 and HD03b are prefixes of the path text, and the longer root wins.
    QTest::newRow("longest root") << "/media/u/HD03b/Heat"
                                  << "/media/u/HD03b";
    QTest::newRow("root itself") << "/media/u/HD03"
                                 << "/media/u/HD03";
    // Roots match only at a component boundary, so HD03c falls back to "/".
    QTest::newRow("name prefix is not a root") << "/media/u/HD03c/Heat"
                                               << "/";
    // Backslashes are read as separators, and the result is reported in the table's slash form.
    QTest::newRow("backslashes read") << "\\mnt\\usb\\Heat"
                                      << "/mnt/usb";
    // A lower-case drive letter still finds the upper-case root "E:/".
    QTest::newRow("drive letter, any case") << "e:\\Movies"
                                            << "E:/";
    // A relative path lies on no volume, so root and label are both empty.
    QTest::newRow("relative") << "Movies/Heat"
                              << "";
}

void TestVolumes::volumeOf() {
    QFETCH(QString, path);
    QFETCH(QString, root);
    TFakeVolumeTable table = LinuxDesk();
    // A drive-letter root is added only here, for the drive-letter row; the resolve rows use the
    // plain desk table.
    table.Add("E:/", "WIN");
    const std::optional<TVolume> volume = table.VolumeOf(path);
    QCOMPARE(volume ? volume->rootPath : QString(), root);
    QCOMPARE(GetVolumeLabel(path, table), volume ? volume->label : QString());
}

void TestVolumes::resolveDiskPath_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("disk");
    QTest::addColumn<QString>("resolved");
    // The drive letter is dropped and the rest goes below the fixed HD01 root; the removable
    // /mnt/usb is passed over.
    QTest::newRow("Windows path, fixed volume only")
        << "E:\\Movies\\Heat"
        << "HD01" << Native("/media/u/HD01_/Movies/Heat");
    // A trailing separator in the stored path stays in the result.
    QTest::newRow("trailing separator kept") << "E:\\Movies\\Heat\\"
                                             << "HD01" << Native("/media/u/HD01_/Movies/Heat/");
    // A stored drive root resolves to the volume root with its separator.
    QTest::newRow("drive root") << "E:\\"
                                << "HD02" << Native("/media/u/HD02/");
    // Of two fixed volumes labelled HD03, the one added last is chosen.
    QTest::newRow("last volume of the label") << "E:\\Heat"
                                              << "HD03" << Native("/media/u/HD03b/Heat");
    // A stored folder named exactly after the label counts as that disk's old mount point, so the
    // rest moves to the actual root /media/u/HD01_.
    QTest::newRow("old mount named after the label")
        << "/media/u/HD01/Movies/Heat"
        << "HD01" << Native("/media/u/HD01_/Movies/Heat");
    // /mnt/old is a root in the table, so what follows it is reused on HD02 even though that root
    // is labelled OTHER.
    QTest::newRow("stored under another mount point")
        << "/mnt/old/Movies/Heat"
        << "HD02" << Native("/media/u/HD02/Movies/Heat");
    // HD01x only starts with the label, so it is not taken as a mount point of HD01.
    QTest::newRow("label only as a prefix of a name") << "/srv/HD01x/Heat"
                                                      << "HD01"
                                                      << "";
    QTest::newRow("unknown label") << "E:\\Heat"
                                   << "HD09"
                                   << "";
    QTest::newRow("label only on a removable volume") << "E:\\Heat"
                                                      << "USB"
                                                      << "";
    QTest::newRow("empty disk name") << "E:\\Heat"
                                     << ""
                                     << "";
    // Share paths and relative paths give no result.
    QTest::newRow("network share") << "\\\\server\\films\\Heat"
                                   << "HD01"
                                   << "";
    QTest::newRow("relative path") << "Movies\\Heat"
                                   << "HD01"
                                   << "";
    // The only root above this path is "/", and the empty result shows that "/" is not taken as
    // the stored disk's root.
    QTest::newRow("root cannot be told") << "/srv/films/Heat"
                                         << "HD01"
                                         << "";
}

void TestVolumes::resolveDiskPath() {
    QFETCH(QString, stored);
    QFETCH(QString, disk);
    QFETCH(QString, resolved);
    // Each row gets a freshly built desk table.
    QCOMPARE(ResolveDiskPath(stored, disk, LinuxDesk()), resolved);
}

void TestVolumes::resolveDiskPathOnDriveLetters() {
    TFakeVolumeTable table;
    table.Add("C:/", "SYS");
    table.Add("F:/", "HD01");
    table.Add("G:/", "HD01");
    table.Add("H:/", "HD01", false);
    // G:/ is the last fixed HD01 root, and the removable H:/ is not used.
    QCOMPARE(ResolveDiskPath("E:\\Movies\\Heat", "HD01", table), Native("G:/Movies/Heat"));
    // A Unix path under a folder named after the label also lands on G:/.
    QCOMPARE(ResolveDiskPath("/media/u/HD01/Movies/Heat", "HD01", table), Native("G:/Movies/Heat"));
    // RootsWithLabel lists only fixed roots, in the order they were added.
    QCOMPARE(table.RootsWithLabel("HD01"), QStringList({"F:/", "G:/"}));
}

void TestVolumes::readsMountInfoAndLabels() {
    QTemporaryDir dir;
    const QString dev = dir.filePath("dev");
    const QString byLabel = dir.filePath("by-label");
    QVERIFY(QDir().mkpath(dev + "/mapper") && QDir().mkpath(byLabel));
    // Empty plain files stand in for device nodes; only their paths matter for the link targets.
    for (const char* device : {"vda", "sdb1", "sdc1", "sdd1", "sde1", "dm-0"}) {
        QFile file(dev + '/' + device);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The mapper name is a link to dm-0, so a device named in mountinfo must be followed through
    // links to meet the label link that points at dm-0.
    QVERIFY(QFile::link("../dm-0", dev + "/mapper/vg-films"));
    // udev's links are relative and escape blanks as \x20.
    const QList<std::pair<QString, QString>> labels = {{"SYS", "vda"},           {"HD01", "sdb1"},
                                                       {"My\\x20Films", "sdc1"}, {"HD-D", "sdd1"},
                                                       {"HD-E", "sde1"},         {"影片", "dm-0"}};
    // Each label link is relative to the by-label folder, as the comment above describes.
    for (const auto& [label, device] : labels)
        QVERIFY(QFile::link("../dev/" + device, byLabel + '/' + label));

    // Mount points escape a blank as \040; the expected "My Films" shows that both this escape and
    // the \x20 of the label link are read back as a blank.
    const QString mountInfo =
        QString("27 1 254:0 / / rw,relatime - ext4 %1/vda rw\n"
                "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
                "40 27 8:17 / /media/u/HD01 rw,nosuid shared:1 master:2 - ext4 %1/sdb1 rw\n"
                "41 27 8:33 / /media/u/My\\040Films rw - fuseblk %1/sdc1 rw,user_id=0\n"
                "42 27 8:17 /Movies /srv/bind rw - ext4 %1/sdb1 rw\n"
                "43 27 0:50 / /mnt/nas rw - nfs4 nas:/export rw\n"
                "44 27 0:51 / /mnt/share rw - cifs //nas/films rw\n"
                "45 27 0:52 / /run/user/0 rw - tmpfs tmpfs rw\n"
                "46 27 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
                "47 27 8:49 / /media/u/old rw - ext4 %1/sdd1 rw\n"
                "48 27 8:65 / /media/u/old rw - ext4 %1/sde1 rw\n"
                "49 27 253:0 / /media/u/lvm rw - ext4 %1/mapper/vg-films rw\n"
                "garbage line\n")
            .arg(dev);
    const QString mountInfoPath = dir.filePath("mountinfo");
    QFile file(mountInfoPath);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(mountInfo.toUtf8()) > 0);
    file.close();

    // The table reads the given mountinfo file and label folder instead of the system ones.
    const TSystemVolumeTable table(mountInfoPath, byLabel);
    // The expected list is sorted by root. The bind mount of /Movies, /proc and the garbage line
    // are absent. The second mount on /media/u/old replaces the first, and the network, tmpfs and
    // squashfs mounts appear unlabelled and not fixed.
    QCOMPARE(
        Describe(table.Volumes()),
        QStringList({"/|SYS|fixed", "/media/u/HD01|HD01|fixed", "/media/u/My Films|My Films|fixed",
                     "/media/u/lvm|影片|fixed", "/media/u/old|HD-E|fixed", "/mnt/nas||-",
                     "/mnt/share||-", "/run/user/0||-", "/snap/core/1||-"}));
    // A label containing a blank works as a disk name for resolution.
    QCOMPARE(ResolveDiskPath("E:\\Movies\\Heat", "My Films", table),
             Native("/media/u/My Films/Movies/Heat"));
}

void TestVolumes::systemTableHoldsTheTempFolder() {
    // The default constructor reads the running system's tables.
    const TSystemVolumeTable table;
    const std::optional<TVolume> volume = table.VolumeOf(QDir::tempPath());
    QVERIFY(volume.has_value());
    // The temporary folder must lie below the root of the volume found for it.
    QVERIFY(QDir::tempPath().startsWith(volume->rootPath));
    for (const TVolume& fixed : table.Volumes()) {
        // Every fixed volume must report a nonzero size, and QVERIFY2 names the root when one does
        // not.
        if (fixed.isFixed)
            QVERIFY2(fixed.bytesTotal > 0, qPrintable(fixed.rootPath));
    }
}

QTEST_GUILESS_MAIN(TestVolumes)
#include "tst_volumes.moc"
