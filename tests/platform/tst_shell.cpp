/*
 * Exercises the Shell file and program helpers inside one QTemporaryDir that the test object owns
 * for the whole run, with each slot using its own subfolder. The helpers build a film folder with
 * a media file, a hidden file and a nested subtitle file, and later check those three contents
 * byte for byte. initTestCase points XDG_DATA_HOME into the temporary folder before any other slot
 * runs, so the trash checks never touch the user's trash. The slots cover copying, moving (also
 * across file systems), flat file copies, deletion, trashing, starting programs and opening
 * documents, and they expect failure for missing sources and for targets inside the source.
 */
#include "platform/Shell.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// mkpath creates the missing parent folders first, so nested files such as Subs/Heat.srt can be
// written directly; the result is false if opening fails or fewer bytes are written.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    // A missing file reads as "<missing>" rather than as empty bytes, so it cannot match an
    // expected content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A film folder: a media file, a hidden file and a subfolder.
void MakeFilmFolder(const QString& folder) {
    // On failure, QVERIFY returns only from this helper; the failure is still recorded, but the
    // calling slot goes on with its next check.
    QVERIFY(WriteFile(folder + "/Heat.mkv", "film"));
    QVERIFY(WriteFile(folder + "/.hidden", "h"));
    QVERIFY(WriteFile(folder + "/Subs/Heat.srt", "subs"));
}

void VerifyFilmFolder(const QString& folder) {
    QCOMPARE(ReadFile(folder + "/Heat.mkv"), QByteArray("film"));
    QCOMPARE(ReadFile(folder + "/.hidden"), QByteArray("h"));
    QCOMPARE(ReadFile(folder + "/Subs/Heat.srt"), QByteArray("subs"));
}

} // namespace

class TestShell : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void copyIntoFolder();
    void moveIntoFolder();
    void moveAcrossVolumes();
    void copyFolderFiles();
    void deleteFolderTreeAndTrash();
    void startAndRunPrograms();
    void openingNeedsADesktop();

private:
    // The folder is created when the test object is constructed and removed with it, so every slot
    // shares one root.
    QTemporaryDir m_dir;
};

// initTestCase runs once before every other slot, so the variable is in place before any slot
// trashes a file.
void TestShell::initTestCase() {
    // The trash of this test, not the user's.
    qputenv("XDG_DATA_HOME", m_dir.filePath("data").toUtf8());
}

void TestShell::copyIntoFolder() {
    const QString film = m_dir.filePath("copy/src/Heat (1995)");
    const QString target = m_dir.filePath("copy/target");
    MakeFilmFolder(film);
    // An older file already sits at the destination; the copy must overwrite it.
    QVERIFY(WriteFile(target + "/Heat (1995)/Heat.mkv", "older copy"));

    // The source is given with backslashes, so CopyIntoFolder must accept either separator.
    QVERIFY(CopyIntoFolder(QString(film).replace('/', '\\'), target));
    VerifyFilmFolder(target + "/Heat (1995)");
    VerifyFilmFolder(film); // the source stays

    // The target folder "new" does not exist yet and must be created by the copy.
    QVERIFY(CopyIntoFolder(film + "/Heat.mkv", target + "/new"));
    QCOMPARE(ReadFile(target + "/new/Heat.mkv"), QByteArray("film"));

    // A folder cannot be copied into its own subfolder, and a missing source is refused on the
    // next line.
    QVERIFY(!CopyIntoFolder(film, film + "/Subs")); // into itself
    QVERIFY(!CopyIntoFolder(m_dir.filePath("copy/missing"), target));
}

void TestShell::moveIntoFolder() {
    const QString film = m_dir.filePath("move/src/Heat");
    const QString target = m_dir.filePath("move/target");
    MakeFilmFolder(film);
    QVERIFY(MoveIntoFolder(film, target));
    VerifyFilmFolder(target + "/Heat");
    QVERIFY(!QFileInfo::exists(film));

    // A folder of the same name already there: merged, the source removed.
    MakeFilmFolder(film);
    // The merge overwrites the older Heat.mkv and leaves poster.jpg, which has no counterpart in
    // the source.
    QVERIFY(WriteFile(target + "/Heat/Heat.mkv", "older copy"));
    QVERIFY(WriteFile(target + "/Heat/poster.jpg", "kept"));
    QVERIFY(MoveIntoFolder(film, target));
    VerifyFilmFolder(target + "/Heat");
    QCOMPARE(ReadFile(target + "/Heat/poster.jpg"), QByteArray("kept"));
    QVERIFY(!QFileInfo::exists(film));

    // Moving a folder into its own subfolder must fail and leave its contents as they were.
    QVERIFY(!MoveIntoFolder(target + "/Heat", target + "/Heat/Subs"));
    VerifyFilmFolder(target + "/Heat");
}

void TestShell::moveAcrossVolumes() {
    const QString shm = "/dev/shm";
    // The slot skips when /dev/shm is missing or lies on the same device as the temporary folder,
    // because then the move would not cross file systems.
    if (!QFileInfo(shm).isDir() ||
        QStorageInfo(shm).device() == QStorageInfo(m_dir.path()).device())
        QSKIP("needs a second file system in /dev/shm");
    // QTemporaryDir fills in the XXXXXX part and removes the folder when the slot ends.
    QTemporaryDir other(shm + "/yingxia-shell-XXXXXX");
    const QString film = m_dir.filePath("across/Heat");
    MakeFilmFolder(film);
    QVERIFY(MoveIntoFolder(film, other.path()));
    VerifyFilmFolder(other.filePath("Heat"));
    QVERIFY(!QFileInfo::exists(film));
}

void TestShell::copyFolderFiles() {
    const QString from = m_dir.filePath("files/from");
    const QString to = m_dir.filePath("files/to");
    MakeFilmFolder(from);
    QVERIFY(WriteFile(to + "/Heat.mkv", "older"));
    // Only top-level files are copied, hidden ones included; existing files are overwritten and
    // subfolders are left out.
    QVERIFY(CopyFolderFiles(from, to));
    QCOMPARE(ReadFile(to + "/Heat.mkv"), QByteArray("film"));
    QCOMPARE(ReadFile(to + "/.hidden"), QByteArray("h"));
    QVERIFY(!QFileInfo::exists(to + "/Subs"));
    QVERIFY(!CopyFolderFiles(m_dir.filePath("files/missing"), to));
}

void TestShell::deleteFolderTreeAndTrash() {
    const QString folder = m_dir.filePath("delete/Heat");
    MakeFilmFolder(folder);
    QVERIFY(DeleteFolderTree(folder));
    QVERIFY(!QFileInfo::exists(folder));
    // Deleting a folder that no longer exists reports failure.
    QVERIFY(!DeleteFolderTree(folder));

    // The trash lands in the user's data folder even before that folder exists.
    MakeFilmFolder(folder);
    // Trash/files under XDG_DATA_HOME is the freedesktop trash layout, placed inside the temporary
    // folder by initTestCase.
    const QString trash = m_dir.filePath("data/Trash/files");
    QVERIFY(MoveToTrash(folder + "/Heat.mkv"));
    QVERIFY(!QFileInfo::exists(folder + "/Heat.mkv"));
    QCOMPARE(ReadFile(trash + "/Heat.mkv"), QByteArray("film"));
    QVERIFY(MoveToTrash(folder));
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(ReadFile(trash + "/Heat/Subs/Heat.srt"), QByteArray("subs"));
    // Trashing a path that is already gone fails.
    QVERIFY(!MoveToTrash(folder));
}

void TestShell::startAndRunPrograms() {
#ifdef Q_OS_WIN
    QSKIP("uses a shell script");
#else
    const QString folder = m_dir.filePath("programs");
    QVERIFY(QDir().mkpath(folder));
    // With sh -c, the argument after the command string becomes $0, so the blank in it must reach
    // the program as part of one argument; started.txt is written relative to the given working
    // folder.
    QVERIFY(StartProgram("/bin/sh", {"-c", "echo \"$0\" > started.txt", "with blank"}, folder));
    // QTRY_COMPARE retries for up to five seconds, so the check does not depend on when the
    // started process gets to write the file.
    QTRY_COMPARE(ReadFile(folder + "/started.txt"), QByteArray("with blank\n"));

    // RunProgram starts a program in its own folder.
    const QString script = folder + "/player.sh";
    QVERIFY(WriteFile(script, "#!/bin/sh\necho played > played.txt\n"));
    // The script gets owner read, write and execute rights so it can be run directly.
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // No working folder is passed, yet played.txt must appear next to the script.
    QVERIFY(RunProgram(script));
    QTRY_COMPARE(ReadFile(folder + "/played.txt"), QByteArray("played\n"));

    // A program that does not exist cannot be started.
    QVERIFY(!StartProgram(folder + "/missing-program", {}));
#endif
}

void TestShell::openingNeedsADesktop() {
    // A command-line process has no desktop to hand documents to.
    QVERIFY(!OpenUrl("https://www.imdb.com/title/tt0113277/"));
    QVERIFY(!OpenFolder(m_dir.path()));
    // A file that does not exist fails as well.
    QVERIFY(!RunProgram(m_dir.filePath("missing.txt")));
}

QTEST_GUILESS_MAIN(TestShell)
#include "tst_shell.moc"
