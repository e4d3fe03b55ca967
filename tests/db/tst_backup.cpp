// The rotating backup at program end, on real catalogue files.

#include "CliRunner.h"
#include "SeededCatalogue.h"
#include "TempCatalogue.h"

#include "db/Backup.h"
#include "db/DatabaseServices.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/IniFile.h"

#include <QDirIterator>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_LINUX
// A small disk (tmpfs) mounted over a folder, unmounted with the object.
// Mounting needs root; mounted() tells whether it worked.
class TSmallDisk {
public:
    // Mounts a tmpfs with the option "size=<bytes>". mount returns 0 only on success, so without
    // root m_mounted stays false and the destructor does nothing.
    TSmallDisk(const QString& folder, qint64 bytes)
        : m_folder(folder.toLocal8Bit())
        , m_options(QByteArray("size=") + QByteArray::number(bytes)) {
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, m_options.constData()) == 0;
    }
    ~TSmallDisk() {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    // Remounts the same tmpfs read-only with the same size option; the files already written stay
    // readable.
    bool makeReadOnly() {
        return ::mount("tmpfs", m_folder.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                       m_options.constData()) == 0;
    }

private:
    QByteArray m_folder;
    QByteArray m_options;
    bool m_mounted = false;
};

// Marks a file immutable (neither renamed nor deleted, even by root) until
// the object goes. set() needs root and a file system that supports it.
class TImmutableFile {
public:
    explicit TImmutableFile(const QString& path)
        : m_path(path.toLocal8Bit()) {}
    ~TImmutableFile() {
        if (m_set)
            change(false);
    }
    // Records whether the flag was set, so the destructor clears it only in that case; an
    // immutable file would also block QTemporaryDir from removing the folder.
    bool set() { return m_set = change(true); }

private:
    bool change(bool on) {
        // A read-only descriptor is enough for the flag ioctls. Failing to open counts as failing
        // to set.
        const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        int flags = 0;
        // The current flags are read first, so only the immutable bit changes; if the read fails,
        // the write is skipped.
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }

    QByteArray m_path;
    bool m_set = false;
};
#endif

// An older copy is a small text file "old:<its name>", so that the folder's
// state shows where each one went; anything else is a real catalogue copy.
void WriteOldCopy(const QDir& dir, const QString& name) {
    // A name ending in "/" stands for a folder, made with any parents (e.g. "bak_02.fdb/").
    if (name.endsWith(u'/')) {
        QVERIFY(dir.mkpath(name));
        return;
    }
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The content "old:" plus the original name is what lets FolderState report where each file
    // ended up after renaming.
    file.write("old:" + name.toUtf8());
}

// Every entry under the folder, hidden ones included: "name=<original name>"
// for an older copy or another file, "name=*new*" for a catalogue copy,
// "name/" for a folder.
QStringList FolderState(const QString& folder) {
    QStringList state;
    // Hidden entries are included so leftovers such as ".yingxia-copy-…" show, and subfolders are
    // walked so "bak_02.fdb/bak_01.fdb" appears.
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
        // A file that once held "old:bak_02.fdb" and now sits at bak_01.fdb gives
        // "bak_01.fdb=bak_02.fdb". A catalogue the backup wrote has other content and shows
        // "*new*".
        state << name + u'=' +
                     (content.startsWith("old:") ? QString::fromUtf8(content.mid(4))
                                                 : QStringLiteral("*new*"));
    }
    // Sorted, so the result does not depend on directory order; expected lists are compared
    // sorted, or are written already in order.
    state.sort();
    return state;
}

// Takes the list by value and returns it sorted, so data rows may list expected entries in any
// order.
QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

// The title with the lowest ID, or "" when FILM is empty; init puts "霸王别姬" at ID 1.
QString FirstTitle(TDatabase& db) {
    TTransaction tr(db);
    TQuery q(tr);
    q.open(QStringLiteral("select TITLE from FILM order by ID"));
    return q.next() ? q.value(0).toString() : QString();
}

int BackupState(TDatabase& db) {
    TTransaction tr(db);
    TQuery q(tr);
    // The monitoring table has one row; -1 stands for no row. The physical-backup test expects 0
    // for normal and 1 after "begin backup".
    q.open(QStringLiteral("select MON$BACKUP_STATE from MON$DATABASE"));
    return q.next() ? q.value(0).toInt() : -1;
}

// Each key is written as text into the [Backup] section. A failed write makes QVERIFY return from
// this helper only, and the test records the failure.
void WriteBackupSettings(const QString& settingsPath, const QVariantHash& keys) {
    TIniFile ini(settingsPath);
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        QVERIFY(ini.WriteString(QStringLiteral("Backup"), it.key(), it.value().toString()));
}

} // namespace

class TBackupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // init runs before every test function and every data row, so each case gets its own fresh
    // catalogue.
    void init() {
        m_catalogue = std::make_unique<TTempCatalogue>();
        // Just the table a copy's check counts.
        m_catalogue->db().executeImmediate(
            QStringLiteral("create table FILM (ID integer not null primary key,"
                           " TITLE varchar(40))"));
        TTransaction tr(m_catalogue->db());
        // Chinese titles show that text survives the copy. FirstTitle checks on copies rely on the
        // one at ID 1.
        TQuery(tr).exec(QStringLiteral("insert into FILM values (1, :t)"),
                        {{QStringLiteral("t"), QStringLiteral("霸王别姬")}});
        TQuery(tr).exec(QStringLiteral("insert into FILM values (2, :t)"),
                        {{QStringLiteral("t"), QStringLiteral("活着")}});
        tr.commit();
    }
    void cleanup() { m_catalogue.reset(); }

    // Each row gives the entries already in the folder, FileCount, and FolderState after one
    // backup. In these rows, files named bak_*.fdb (any case) are the older copies. They are taken
    // in name order, the oldest are dropped, and the rest are renumbered from bak_01 in lower
    // case. The new copy takes the next number, and it is named "Bak_01.fdb" when it is the first.
    void rotation_data() {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<int>("fileCount");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("empty folder") << QStringList{} << 5 << QStringList{"Bak_01.fdb=*new*"};
        // Three copies with FileCount 3: bak_01 is dropped, the other two shift down, and the new
        // copy takes bak_03.
        QTest::newRow("FileCount 3 with bak_01 to bak_03")
            << QStringList{"bak_01.fdb", "bak_02.fdb", "bak_03.fdb"} << 3
            << QStringList{"bak_01.fdb=bak_02.fdb", "bak_02.fdb=bak_03.fdb", "bak_03.fdb=*new*"};
        // A lone copy with a high number is renumbered to bak_01.
        QTest::newRow("lone Bak_07") << QStringList{"Bak_07.fdb"} << 5
                                     << QStringList{"bak_01.fdb=Bak_07.fdb", "bak_02.fdb=*new*"};
        // A FileCount of 0 acts as 5: five copies lose the oldest, as in the FileCount 3 row.
        QTest::newRow("full folder, FileCount 0 counts as 5")
            << QStringList{"bak_01.fdb", "bak_02.fdb", "bak_03.fdb", "bak_04.fdb", "bak_05.fdb"}
            << 0
            << QStringList{"bak_01.fdb=bak_02.fdb", "bak_02.fdb=bak_03.fdb",
                           "bak_03.fdb=bak_04.fdb", "bak_04.fdb=bak_05.fdb", "bak_05.fdb=*new*"};
        // The order is by name, not by number: "bak_03" < "bak_09" < "bak_1" ignoring case, so
        // Bak_1 becomes bak_03 and BAK_03.FDB is lowercased to bak_01.fdb.
        QTest::newRow("gaps and case, FileCount -1 counts as 5")
            << QStringList{"Bak_1.fdb", "bak_09.fdb", "BAK_03.FDB"} << -1
            << QStringList{"bak_01.fdb=BAK_03.FDB", "bak_02.fdb=bak_09.fdb", "bak_03.fdb=Bak_1.fdb",
                           "bak_04.fdb=*new*"};
        // With FileCount 1, every older copy is dropped and the new copy is the first.
        QTest::newRow("FileCount 1 keeps only the new copy")
            << QStringList{"bak_01.fdb", "bak_02.fdb"} << 1 << QStringList{"Bak_01.fdb=*new*"};
        // "bak_01 - 副本.fdb" sorts before "bak_01.fdb" (space before dot), so it takes bak_01 while
        // bak_01.fdb moves to bak_02.
        QTest::newRow("a copy listed before the name it takes")
            << QStringList{"bak_01.fdb", "bak_01 - 副本.fdb"} << 5
            << QStringList{"bak_01.fdb=bak_01 - 副本.fdb", "bak_02.fdb=bak_01.fdb",
                           "bak_03.fdb=*new*"};
        // A folder with a copy's name is not a copy: it stays as it is, and the new copy skips its
        // name.
        QTest::newRow("a folder holds the first name")
            << QStringList{"Bak_01.fdb/"} << 5 << QStringList{"Bak_01.fdb/", "bak_02.fdb=*new*"};
        // A name without a number still counts as a copy; by name, bak_01 comes first and keeps
        // its name.
        QTest::newRow("a copy named after every number")
            << QStringList{"bak_zz.fdb", "bak_01.fdb"} << 5
            << QStringList{"bak_01.fdb=bak_01.fdb", "bak_02.fdb=bak_zz.fdb", "bak_03.fdb=*new*"};
        // backup.fdb, bak_01.fdb.txt and the folder bak_02.fdb/ (with the file inside it) are not
        // copies. The new copy skips the name bak_02.fdb held by the folder and takes bak_03.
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
        // filter matches by substring; the one "=*new*" entry, e.g. "bak_03.fdb=*new*", names the
        // file copyPath must point to.
        const QString newEntry = expected.filter("=*new*").first();
        QCOMPARE(result.copyPath, QDir(folder.path()).filePath(newEntry.section(u'=', 0, 0)));
    }

    void copyIsACatalogueWithTheData() {
        QTemporaryDir folder;
        const TBackupResult result =
            BackupToFolder(folder.path(), 5, m_catalogue->path(), TTempCatalogue::params());
        QVERIFY2(result.succeeded(), qPrintable(result.problem));
        // An ordinary catalogue is copied as a page image; the physical-backup test expects
        // Portable when that method is refused.
        QCOMPARE(result.method, TCopyMethod::PageImage);

        // Attaching and reading the copy proves it is a working catalogue, not just bytes.
        const auto copy = TDatabase::open(result.copyPath, TTempCatalogue::params());
        QCOMPARE(FirstTitle(*copy), QStringLiteral("霸王别姬"));
        // The catalogue stayed attached and usable throughout.
        QCOMPARE(FirstTitle(m_catalogue->db()), QStringLiteral("霸王别姬"));
    }

    // A catalogue in physical backup mode refuses the page image. When a
    // killed backup left it so (its marker beside the catalogue), the next
    // backup ends the mode; when someone else set it, the portable backup
    // still makes an ordinary copy and the mode is left to them.
    void catalogueInPhysicalBackupMode_data() {
        QTest::addColumn<bool>("leftByKilledBackup");
        QTest::addColumn<TCopyMethod>("method");
        QTest::addColumn<int>("stateAfter"); // MON$BACKUP_STATE, 0 = normal
        QTest::newRow("left by a killed backup") << true << TCopyMethod::PageImage << 0;
        QTest::newRow("set by someone else") << false << TCopyMethod::Portable << 1;
    }
    void catalogueInPhysicalBackupMode() {
        QFETCH(bool, leftByKilledBackup);
        QFETCH(TCopyMethod, method);
        QFETCH(int, stateAfter);
        // Puts the catalogue into physical backup mode; BackupState then reads 1 until the mode
        // ends.
        m_catalogue->db().executeImmediate(QStringLiteral("alter database begin backup"));
        // The marker sits beside the catalogue and is named after it; whether it exists is what
        // separates a killed backup's leftover from someone else's mode.
        const QString marker = m_catalogue->path() + ".yingxia-pages";
        if (leftByKilledBackup)
            QVERIFY(QFile(marker).open(QIODevice::WriteOnly));
        QTemporaryDir folder;
        // One older copy, so rotation is checked too: it keeps bak_01, and the new copy is bak_02.
        WriteOldCopy(QDir(folder.path()), "bak_01.fdb");

        const TBackupResult result =
            BackupToFolder(folder.path(), 5, m_catalogue->path(), TTempCatalogue::params());

        QVERIFY2(result.succeeded(), qPrintable(result.problem));
        QCOMPARE(result.method, method);
        QCOMPARE(FolderState(folder.path()),
                 QStringList({"bak_01.fdb=bak_01.fdb", "bak_02.fdb=*new*"}));
        const auto copy = TDatabase::open(result.copyPath, TTempCatalogue::params());
        QCOMPARE(FirstTitle(*copy), QStringLiteral("霸王别姬"));
        // 0 when the backup ended the mode, 1 when it was left to whoever set it.
        QCOMPARE(BackupState(m_catalogue->db()), stateAfter);
        QCOMPARE(BackupState(*copy), 0);
        // No marker afterwards in either row; in the second row there never was one.
        QVERIFY(!QFileInfo::exists(marker));
    }

    // What a killed backup leaves: hidden working folders and files of this
    // program's naming. The next backup removes them and nothing else.
    void leftoversOfAnInterruptedBackupAreRemoved() {
        QTemporaryDir folder;
        const QDir dir(folder.path());
        // Hidden entries starting ".yingxia-backup-" or ".yingxia-copy-" are the leftovers to
        // remove. ".hidden.fdb" (other prefix) and "yingxia-backup-x.fdb" (not hidden) must stay.
        for (const char* name :
             {".yingxia-backup-a1B2c3/", ".yingxia-backup-a1B2c3/new.fdb", ".yingxia-copy-Xy12/",
              ".yingxia-copy-Xy12/catalogue.fbk", ".yingxia-copy-3kz9q.nbk",
              ".yingxia-backup-7tq1.fdb", "bak_01.fdb", ".hidden.fdb", "yingxia-backup-x.fdb"})
            WriteOldCopy(dir, name);
        QTemporaryDir outside;
        WriteOldCopy(QDir(outside.path()), "kept.txt");
        // A link with a leftover's name pointing to another folder: removing it must not empty
        // that folder, which the state of outside checks.
        QVERIFY(QFile::link(outside.path(), dir.filePath(".yingxia-copy-link")));

        const TBackupResult result =
            BackupToFolder(folder.path(), 5, m_catalogue->path(), TTempCatalogue::params());

        QVERIFY2(result.succeeded(), qPrintable(result.problem));
        QCOMPARE(FolderState(folder.path()),
                 QStringList({".hidden.fdb=.hidden.fdb", "bak_01.fdb=bak_01.fdb",
                              "bak_02.fdb=*new*", "yingxia-backup-x.fdb=yingxia-backup-x.fdb"}));
        QCOMPARE(FolderState(outside.path()), QStringList({"kept.txt=kept.txt"}));
    }

    // Every attachment of this catalogue adds a film, so the copy never
    // holds what the catalogue held when it was counted.
    void copyFailingItsCheckLeavesOlderCopiesAsTheyWere() {
        // The trigger inserts a film at max(ID)+1 each time the catalogue is attached, so a count
        // taken on one attachment never matches the next.
        m_catalogue->db().executeImmediate(QStringLiteral(
            "create trigger FILM_PER_CONNECT on connect as begin"
            " insert into FILM (ID, TITLE) select coalesce(max(ID), 0) + 1, 'x' from FILM; end"));
        QTemporaryDir folder;
        // Three copies with FileCount 3, so a successful run would drop one. An unchanged folder
        // therefore shows that the check failed before any rotation.
        for (const char* name : {"bak_01.fdb", "bak_02.fdb", "bak_03.fdb"})
            WriteOldCopy(QDir(folder.path()), name);
        const QStringList before = FolderState(folder.path());

        const TBackupResult result =
            BackupToFolder(folder.path(), 3, m_catalogue->path(), TTempCatalogue::params());

        QCOMPARE(result.outcome, TBackupResult::Outcome::Failed);
        QVERIFY2(result.problem.contains("没有通过检查"), qPrintable(result.problem));
        QVERIFY(result.copyPath.isEmpty());
        QCOMPARE(FolderState(folder.path()), before);
    }

    void failingCopyLeavesOlderCopiesAsTheyWere_data() {
        QTest::addColumn<QString>("catalogueName");
        QTest::newRow("catalogue missing") << "missing.fdb";
        QTest::newRow("not a catalogue") << "broken.fdb";
    }
    void failingCopyLeavesOlderCopiesAsTheyWere() {
        QFETCH(QString, catalogueName);
        QTemporaryDir sources;
        // broken.fdb exists but holds 64 KiB of 'x', so it is not a catalogue; missing.fdb is
        // never created.
        QFile broken(sources.filePath("broken.fdb"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(64 * 1024, 'x'));
        broken.close();
        QTemporaryDir folder;
        // The gap at bak_04 and FileCount 3 mean any rotation would rename or drop something, so
        // an unchanged state shows nothing was touched.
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

    void unusableFolderFailsAndLeavesOlderCopiesAsTheyWere_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("expected"); // in the problem
        // The text expected in the problem for each case.
        QTest::newRow("full disk") << false << "磁盘空间不足";
        QTest::newRow("read-only folder") << true << "无法在备份文件夹中写入";
    }
    void unusableFolderFailsAndLeavesOlderCopiesAsTheyWere() {
#ifdef Q_OS_LINUX
        QFETCH(bool, readOnly);
        QFETCH(QString, expected);
        QTemporaryDir parent;
        const QString folder = parent.filePath("backup");
        QVERIFY(QDir().mkdir(folder));
        // Room for the older copies, not for a copy of the catalogue.
        TSmallDisk disk(folder, 256 * 1024);
        if (!disk.mounted())
            QSKIP("mounting a small disk needs root");
        for (const char* name : {"bak_01.fdb", "bak_02.fdb"})
            WriteOldCopy(QDir(folder), name);
        if (readOnly)
            QVERIFY(disk.makeReadOnly());
        const QStringList before = FolderState(folder);

        const TBackupResult result =
            BackupToFolder(folder, 2, m_catalogue->path(), TTempCatalogue::params());

        QCOMPARE(result.outcome, TBackupResult::Outcome::Failed);
        QVERIFY2(result.problem.contains(expected), qPrintable(result.problem));
        QCOMPARE(FolderState(folder), before);
#else
        QSKIP("needs Linux mounts");
#endif
    }

    // An older copy the system will neither rename nor delete: the new copy
    // is still made and listed last, no copy is lost, and the problem names it.
    void stuckOlderCopyCostsNoCopy_data() {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("stuck");
        QTest::addColumn<int>("fileCount");
        QTest::addColumn<QStringList>("expected");
        // Deleting bak_01 fails, so no copy is renumbered and the new copy takes bak_04, keeping
        // four copies with FileCount 3.
        QTest::newRow("the oldest cannot be deleted")
            << QStringList{"bak_01.fdb", "bak_02.fdb", "bak_03.fdb"} << "bak_01.fdb" << 3
            << QStringList{"bak_01.fdb=bak_01.fdb", "bak_02.fdb=bak_02.fdb",
                           "bak_03.fdb=bak_03.fdb", "bak_04.fdb=*new*"};
        // bak_05 cannot become bak_02, so both copies keep their names and the new copy follows
        // the highest as bak_06.
        QTest::newRow("a copy cannot be renumbered")
            << QStringList{"bak_01.fdb", "bak_05.fdb"} << "bak_05.fdb" << 5
            << QStringList{"bak_01.fdb=bak_01.fdb", "bak_05.fdb=bak_05.fdb", "bak_06.fdb=*new*"};
    }
    void stuckOlderCopyCostsNoCopy() {
#ifdef Q_OS_LINUX
        QFETCH(QStringList, existing);
        QFETCH(QString, stuck);
        QFETCH(int, fileCount);
        QFETCH(QStringList, expected);
        QTemporaryDir folder;
        for (const QString& name : existing)
            WriteOldCopy(QDir(folder.path()), name);
        // With the immutable flag, renaming or deleting that file fails even for root.
        TImmutableFile immutable(QDir(folder.path()).filePath(stuck));
        if (!immutable.set())
            QSKIP("marking a file immutable needs root and a supporting file system");

        const TBackupResult result =
            BackupToFolder(folder.path(), fileCount, m_catalogue->path(), TTempCatalogue::params());

        // A stuck copy does not fail the backup: it is Written, and the problem names the stuck
        // file.
        QCOMPARE(result.outcome, TBackupResult::Outcome::Written);
        QVERIFY2(result.problem.contains(stuck), qPrintable(result.problem));
        QCOMPARE(FolderState(folder.path()), expected);
        const QString newEntry = expected.filter("=*new*").first();
        QCOMPARE(result.copyPath, QDir(folder.path()).filePath(newEntry.section(u'=', 0, 0)));
#else
        QSKIP("needs Linux file attributes");
#endif
    }

    void missingFolderFails() {
        QTemporaryDir parent;
        // The folder does not exist; the backup must fail and must not create it.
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
        // A real catalogue at bak_01.fdb, attached below like a user-opened copy.
        TDatabaseServices(TTempCatalogue::params()).copyCatalogue(m_catalogue->path(), inUse);
        WriteOldCopy(QDir(folder.path()), "bak_02.fdb");
        const auto db = TDatabase::open(inUse, TTempCatalogue::params());

        // FileCount 1 would normally drop bak_01 and bak_02. Here the attached bak_01 stays, the
        // text file bak_02 is replaced, and the new copy takes bak_02.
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

        // The rows as given: with no Path, the copy goes to "backup" under the program folder. A
        // Path one level short is created, unless AutoCreateBackupFolder is 0; two levels short
        // falls back to "backup". AutoBackup 0 skips the backup only when Path is set.
        QTest::newRow("no Backup section") << QVariantHash{} << "backup";
        QTest::newRow("empty Path and AutoBackup 0")
            << QVariantHash{{"Path", ""}, {"AutoBackup", 0}} << "backup";
        QTest::newRow("Path exists") << QVariantHash{{"Path", "<app>chosen"}} << "chosen";
        // A relative Path is read against the program folder, with backslashes as separators.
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
        // chosen and chosen/inner exist beforehand; "made" does not, so its rows test creation.
        QVERIFY(QDir(appPath).mkpath("chosen/inner"));
        if (keys.contains("Path"))
            keys["Path"] = keys["Path"].toString().replace("<app>", appPath);
        const QString settingsPath = appPath + "vovo.cfg";
        WriteBackupSettings(settingsPath, keys);

        const TBackupResult result =
            RunBackup(settingsPath, appPath, m_catalogue->path(), TTempCatalogue::params());

        // Neither a fallback nor a skip is reported as a problem.
        QVERIFY2(result.problem.isEmpty(), qPrintable(result.problem));
        QStringList written;
        // Only *.fdb files under the program folder are collected, so vovo.cfg is not counted.
        QDirIterator it(appPath, {"*.fdb"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            written << QDir(appPath).relativeFilePath(it.next());
        if (expectedFolder.isEmpty()) {
            QCOMPARE(result.outcome, TBackupResult::Outcome::Skipped);
            QCOMPARE(written, QStringList());
        } else {
            QCOMPARE(result.outcome, TBackupResult::Outcome::Written);
            QCOMPARE(written, QStringList{expectedFolder + "/Bak_01.fdb"});
            // appPath ends in "/", so joining it to the relative path gives the full path.
            QCOMPARE(result.copyPath, appPath + written.first());
        }
    }

    void runBackupRotatesWithFileCountOfTheSettings() {
        QTemporaryDir app;
        const QString appPath = app.path() + u'/';
        QVERIFY(QDir(appPath).mkdir("backup"));
        for (const char* name : {"bak_01.fdb", "bak_02.fdb", "bak_03.fdb"})
            WriteOldCopy(QDir(appPath + "backup"), name);
        // With FileCount 2 and three copies, two are dropped; bak_03 becomes bak_01, and the new
        // copy is bak_02.
        WriteBackupSettings(appPath + "vovo.cfg", {{"FileCount", 2}});

        const TBackupResult result =
            RunBackup(appPath + "vovo.cfg", appPath, m_catalogue->path(), TTempCatalogue::params());

        QVERIFY2(result.succeeded(), qPrintable(result.problem));
        QCOMPARE(FolderState(appPath + "backup"),
                 QStringList({"bak_01.fdb=bak_03.fdb", "bak_02.fdb=*new*"}));
    }

    void commandLine() {
        // The command line opens only complete catalogues.
        TSeededCatalogue seeded;
        seeded.insert("FILM",
                      TSeededCatalogue::Row({{"ID", 1}, {"TITLE", "霸王别姬"}, {"SORTNO", 1}}));
        // Closes the attachment, because the command line runs as another process and must attach
        // to the file itself.
        seeded.close(); // the command line is another process
        QTemporaryDir app;
        QTemporaryDir folder;
        const QStringList catalogue{"--home", app.path(), "--catalogue", seeded.path()};

        TCliResult result = RunCli(catalogue + QStringList{"backup", folder.path()});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        // The copy's path is printed in native separators; the first copy is "Bak_01.fdb".
        QCOMPARE(result.out.trimmed(),
                 QDir::toNativeSeparators(QDir(folder.path()).filePath("Bak_01.fdb")));
        // The second run renames Bak_01.fdb to bak_01.fdb and writes bak_02.fdb.
        result = RunCli(catalogue + QStringList{"backup", folder.path()});
        QCOMPARE(result.out.trimmed(),
                 QDir::toNativeSeparators(QDir(folder.path()).filePath("bak_02.fdb")));
        QCOMPARE(FolderState(folder.path()), QStringList({"bak_01.fdb=*new*", "bak_02.fdb=*new*"}));

        // Without a folder: where the settings of the program folder say.
        result = RunCli(catalogue + QStringList{"backup"});
        QCOMPARE(result.exitCode, 0);
        const QString copy = QDir(app.path()).filePath("backup/Bak_01.fdb");
        QCOMPARE(result.out.trimmed(), QDir::toNativeSeparators(copy));
        QCOMPARE(FirstTitle(*TDatabase::open(copy, TSeededCatalogue::params())),
                 QStringLiteral("霸王别姬"));

        // A missing catalogue exits with 1: nothing on stdout, a message on stderr, and the folder
        // unchanged.
        result = RunCli({"--home", app.path(), "--catalogue", app.filePath("missing.fdb"), "backup",
                         folder.path()});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.out.isEmpty());
        QVERIFY(!result.err.isEmpty());
        QCOMPARE(FolderState(folder.path()), QStringList({"bak_01.fdb=*new*", "bak_02.fdb=*new*"}));
    }

private:
    // Made in init and reset in cleanup, so no test sees another's catalogue or attachment.
    std::unique_ptr<TTempCatalogue> m_catalogue;
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TBackupTest)
#include "tst_backup.moc"
