// The detail panel's picture commands: the poster strip's list, the cover menu,
// importing pictures from film folders and pointing a copy at another folder,
// on real catalogue copies and real folders.

#include "SeededCatalogue.h"
#include "TestFiles.h"

#include "app/FileOps.h"
#include "app/UserPrompt.h"
#include "mainwin/FilmPictures.h"
#include "model/CoverStore.h"
#include "model/PosterStore.h"
#include "platform/FakeVolumeTable.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {} // namespace

class TFilmPicturesTest : public QObject {
    Q_OBJECT

private:
    // Films 1 to 4, each with COVERID 0, built once and closed. init() copies its file, so every
    // case starts from the same four films with no copies or posters.
    std::unique_ptr<TSeededCatalogue> m_template;
    std::unique_ptr<TSeededCatalogue> m_cat;
    std::unique_ptr<QTemporaryDir> m_dir;
    // The folder PosterFolder gives for "<temp>/program/", created before each case.
    QString m_posters;

    TDatabase& db() { return m_cat->db(); }
    QString dir(const QString& name) const { return m_dir->path() + "/" + name; }

    // Adds a COLLECTION row for copy id of film filmId, with SAVEMODE 1 and the folder its files
    // are in.
    void copy(int id, int filmId, const QString& saveDir) {
        m_cat->insert("COLLECTION",
                      TSeededCatalogue::Row(
                          {{"ID", id}, {"FILMID", filmId}, {"SAVEMODE", 1}, {"SAVEDIR", saveDir}}));
    }
    // The poster file names stored for a film, in SORTNO order.
    QStringList listed(int filmId) {
        return m_cat->column("select POSTERFILENAME from FILM_POSTER where FILMID = :ID"
                             " order by SORTNO",
                             {{"ID", filmId}});
    }
    // The names the pictures are listed under, as a set.
    static QStringList StoredNames(const QStringList& files) {
        QStringList names;
        for (const QString& file : files)
            names << PosterFileName(file);
        names.sort();
        return names;
    }
    // Takes the list by value, so the caller's list keeps its order.
    static QStringList Sorted(QStringList list) {
        list.sort();
        return list;
    }

private slots:
    void initTestCase() {
        m_template = std::make_unique<TSeededCatalogue>();
        for (int id : {1, 2, 3, 4})
            m_template->exec("insert into FILM (ID, TITLE, COVERID) values (:ID, :TITLE, 0)",
                             {{"ID", id}, {"TITLE", QStringLiteral("影片%1").arg(id)}});
        m_template->close();
    }
    void init() {
        m_cat = TSeededCatalogue::copyOf(m_template->path());
        m_dir = std::make_unique<QTemporaryDir>();
        m_posters = PosterFolder(m_dir->path() + "/program/");
        QDir().mkpath(m_posters);
    }
    void cleanup() {
        m_cat.reset();
        m_dir.reset();
    }

    // --- the poster strip ---------------------------------------------------------

    void postersInOrderWithoutMissingFiles() {
        // Rows sorted by SORTNO are missing(1), wide(2), tall(3), broken(4). Only missing.jpg is
        // dropped, since it has no file. broken.jpg is kept with an invalid size, and film 2's row
        // for wide.jpg is not listed for film 1.
        QVERIFY(WriteTestFile(m_posters + "/wide.jpg", TestJpeg(40, 30)));
        QVERIFY(WriteTestFile(m_posters + "/tall.JPG", TestJpeg(20, 50)));
        QVERIFY(WriteTestFile(m_posters + "/broken.jpg", "not a picture"));
        const QList<QPair<QString, int>> rows{
            {"tall.JPG", 3}, {"missing.jpg", 1}, {"wide.jpg", 2}, {"broken.jpg", 4}};
        int id = 0;
        for (const auto& [name, sortNo] : rows)
            m_cat->insert(
                "FILM_POSTER",
                TSeededCatalogue::Row(
                    {{"ID", ++id}, {"FILMID", 1}, {"SORTNO", sortNo}, {"POSTERFILENAME", name}}));
        m_cat->insert(
            "FILM_POSTER",
            TSeededCatalogue::Row(
                {{"ID", ++id}, {"FILMID", 2}, {"SORTNO", 1}, {"POSTERFILENAME", "wide.jpg"}}));

        const QList<TPosterPicture> pictures = ListFilmPosters(db(), 1, m_posters);
        QStringList names, captions;
        for (const TPosterPicture& picture : pictures) {
            names << picture.fileName;
            captions << PosterSizeCaption(picture.size);
            // Compared as QFileInfo rather than as strings, so equivalent spellings of the same
            // path match.
            QCOMPARE(QFileInfo(picture.path), QFileInfo(m_posters + "/" + picture.fileName));
        }
        QCOMPARE(names, (QStringList{"wide.jpg", "tall.JPG", "broken.jpg"}));
        // Captions are "width x height"; broken.jpg has no readable size.
        QCOMPARE(captions.mid(0, 2), (QStringList{"40 x 30", "20 x 50"}));
        QVERIFY(!pictures[2].size.isValid());
        // Film 3 has no FILM_POSTER rows, so its list is empty.
        QVERIFY(ListFilmPosters(db(), 3, m_posters).isEmpty());
    }

    // --- the cover ----------------------------------------------------------------

    void clearCoverKeepsDefaultPicture() {
        // The number of rows with ID 0 before the test, kept as text to compare after clearing.
        const QString defaultPicture =
            m_cat->scalar("select count(*) from FILM_COVER where ID = 0");
        // StoreFilmCover returns the new cover row's ID, which must be deleted when the cover is
        // cleared.
        const int coverId = StoreFilmCover(db(), 1, TestJpeg(6, 4));
        QCOMPARE(LoadFilmCover(db(), 1), TestJpeg(6, 4));

        // Clearing sets COVERID to 0 and deletes the film's own cover row; LoadFilmCover then
        // returns empty bytes.
        QVERIFY(ClearFilmCover(db(), 1));
        QCOMPARE(m_cat->scalar("select COVERID from FILM where ID = 1"), "0");
        QCOMPARE(m_cat->scalar("select count(*) from FILM_COVER where ID = :ID", {{"ID", coverId}}),
                 "0");
        QCOMPARE(LoadFilmCover(db(), 1), QByteArray());

        // A film already without a cover points at row 0, which stays.
        QVERIFY(ClearFilmCover(db(), 1));
        QCOMPARE(m_cat->scalar("select count(*) from FILM_COVER where ID = 0"), defaultPicture);
        // There is no film 99, so clearing reports false.
        QVERIFY(!ClearFilmCover(db(), 99));
    }

    void coverFromFile() {
        QVERIFY(WriteTestFile(dir("cover.jpg"), TestJpeg(8, 8, Qt::green)));
        QVERIFY(WriteTestFile(dir("cover.png"), QByteArray()));
        QImage(8, 8, QImage::Format_RGB32).save(dir("cover.png"), "PNG");

        // A PNG and a missing file both give NotJpeg, and neither changes film 1's COVERID.
        QCOMPARE(SetCoverFromFile(db(), 1, dir("cover.png")), TCoverFromFile::NotJpeg);
        QCOMPARE(SetCoverFromFile(db(), 1, dir("none.jpg")), TCoverFromFile::NotJpeg);
        QCOMPARE(m_cat->scalar("select COVERID from FILM where ID = 1"), "0");

        QCOMPARE(SetCoverFromFile(db(), 1, dir("cover.jpg")), TCoverFromFile::Stored);
        QCOMPARE(LoadFilmCover(db(), 1), TestJpeg(8, 8, Qt::green));
        // Film 99 does not exist and gives Failed. The count of non-default cover rows shows that
        // the success added one row and the failure added none.
        QCOMPARE(SetCoverFromFile(db(), 99, dir("cover.jpg")), TCoverFromFile::Failed);
        QCOMPARE(m_cat->scalar("select count(*) from FILM_COVER where ID <> 0"), "1");
    }

    // --- pictures of the film's folder ----------------------------------------------

    void saveDirImportTakesTopLevelJpgOnly() {
        // Only .jpg files directly in the copy's folder are taken, with the extension in any case:
        // a.jpg and B.JPG. c.png is skipped despite its JPEG content, and so is sub/d.jpg.
        const QString folder = dir("Film One");
        QVERIFY(WriteTestFile(folder + "/a.jpg", TestJpeg(10, 10)));
        QVERIFY(WriteTestFile(folder + "/B.JPG", TestJpeg(11, 10)));
        QVERIFY(WriteTestFile(folder + "/c.png", TestJpeg(12, 10)));
        QVERIFY(WriteTestFile(folder + "/sub/d.jpg", TestJpeg(13, 10)));
        copy(1, 1, folder);
        TRecordingPrompt prompt;
        int added = -1;
        QVERIFY(ImportSaveDirPosters(db(), 1, m_posters, prompt, &added));
        QCOMPARE(added, 2);
        QCOMPARE(Sorted(listed(1)), StoredNames({folder + "/a.jpg", folder + "/B.JPG"}));
        QVERIFY(prompt.shown.isEmpty());

        // A second import adds nothing, so already listed files are not listed twice.
        QVERIFY(ImportSaveDirPosters(db(), 1, m_posters, prompt, &added));
        QCOMPARE(added, 0);
        // A film without a copy, hence without a folder, has nothing to import.
        QVERIFY(ImportSaveDirPosters(db(), 2, m_posters, prompt, &added));
        QCOMPARE(added, 0);
        QCOMPARE(m_cat->scalar("select count(*) from FILM_POSTER"), "2");
    }

    void saveDirImportNeedsPosterFolder() {
        // A plain file named Poster blocks the poster folder. The import returns false after one
        // message naming the folder, and stores nothing.
        QVERIFY(WriteTestFile(dir("film/a.jpg"), TestJpeg(10, 10)));
        copy(1, 1, dir("film"));
        const QString program = dir("blocked/");
        QVERIFY(WriteTestFile(program + "Poster", "a file where the folder should be"));
        TRecordingPrompt prompt;
        int added = -1;
        QVERIFY(!ImportSaveDirPosters(db(), 1, PosterFolder(program), prompt, &added));
        QCOMPARE(added, 0);
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown[0].text,
                 "无法创建文件夹：" + program + "Poster，请确认您具有对软件所在目录的权限！");
        QCOMPARE(m_cat->scalar("select count(*) from FILM_POSTER"), "0");
    }

    // --- scanning every film's folder -------------------------------------------------

    // Film 1: pictures in sub-folders; film 2: two copies in one folder (listed
    // twice by the film list); film 3: a folder of a disk not attached; film 4:
    // a relative folder, which names no particular place.
    void scanAllFolders() {
        const QString one = dir("Movies/One");
        const QString two = dir("Movies/Two");
        QVERIFY(WriteTestFile(one + "/cover.jpg", TestJpeg(20, 10)));
        QVERIFY(WriteTestFile(one + "/Stills/a.JPG", TestJpeg(21, 10)));
        QVERIFY(WriteTestFile(one + "/Stills/deeper/b.jpg", TestJpeg(22, 10)));
        QVERIFY(WriteTestFile(one + "/Stills/notes.txt", "text"));
        QVERIFY(WriteTestFile(two + "/poster.jpg", TestJpeg(23, 10)));
        QVERIFY(WriteTestFile(dir("relative/x.jpg"), TestJpeg(24, 10)));
        copy(1, 1, one);
        copy(2, 2, two);
        copy(3, 2, two);
        copy(4, 3, dir("unplugged/Three"));
        copy(5, 4, "relative");
        // The current directory is moved to the test folder so that "relative" would resolve to a
        // folder holding x.jpg; it still must not be imported.
        const QString current = QDir::currentPath();
        QDir::setCurrent(m_dir->path());

        QList<TPosterScanStep> steps;
        const auto record = [&steps](const TPosterScanStep& step) {
            steps << step;
            return true;
        };
        // Returns 4 pictures added. Three are film 1's, found in sub-folders at any depth with
        // .txt skipped. One is film 2's, counted once though two copies share its folder. Films 3
        // and 4 add none.
        QCOMPARE(ScanAllFilmFolderPosters(db(), m_posters, record), 4);
        QDir::setCurrent(current);

        // One step per copy, five in all, numbered 1 to 5 with rowCount 5; the folder order is not
        // fixed, so folders are compared sorted.
        QCOMPARE(steps.size(), 5);
        QStringList folders;
        for (int n = 0; n < steps.size(); ++n) {
            QCOMPARE(steps[n].row, n + 1);
            QCOMPARE(steps[n].rowCount, 5);
            folders << steps[n].saveDir;
        }
        QCOMPARE(Sorted(folders),
                 Sorted({one, two, two, dir("unplugged/Three"), QStringLiteral("relative")}));
        QCOMPARE(Sorted(listed(1)), StoredNames({one + "/cover.jpg", one + "/Stills/a.JPG",
                                                 one + "/Stills/deeper/b.jpg"}));
        QCOMPARE(listed(2), StoredNames({two + "/poster.jpg"}));
        QCOMPARE(m_cat->scalar("select count(*) from FILM_POSTER"), "4");

        // A second scan visits all five copies again but adds nothing.
        steps.clear();
        QCOMPARE(ScanAllFilmFolderPosters(db(), m_posters, record), 0);
        QCOMPARE(steps.size(), 5);
        QCOMPARE(m_cat->scalar("select count(*) from FILM_POSTER"), "4");
    }

    void scanStopsWhenCancelled() {
        // Leaves films 1 and 2, one copy each, so the scan has exactly two rows.
        m_cat->exec("delete from FILM where ID > 2"); // only films with a folder
        QVERIFY(WriteTestFile(dir("One/a.jpg"), TestJpeg(30, 10)));
        QVERIFY(WriteTestFile(dir("Two/b.jpg"), TestJpeg(31, 10)));
        copy(1, 1, dir("One"));
        copy(2, 2, dir("Two"));
        QString firstFolder;
        // The callback returns true only for row 1, so the scan stops after one copy. Which copy
        // comes first is not fixed, so the test tells from that step's saveDir which film was
        // scanned.
        const int added =
            ScanAllFilmFolderPosters(db(), m_posters, [&firstFolder](const TPosterScanStep& step) {
                if (step.row == 1)
                    firstFolder = step.saveDir;
                return step.row == 1;
            });
        QCOMPARE(added, 1);
        const int scannedFilm = firstFolder == dir("One") ? 1 : 2;
        QCOMPARE(listed(scannedFilm).size(), 1);
        QCOMPARE(listed(3 - scannedFilm), QStringList());
    }

    // --- another folder for a copy ------------------------------------------------------

    void changeSaveDir_data() {
        // Worked cases: a folder on the volume labelled HD01 matches exactly one HARDDISK row,
        // giving that row's ID, 10 plus its index. Two rows with the label, none, or an unlabelled
        // volume give -1. A trailing separator is dropped from SAVEDIR, FOLDERNAME is the last
        // component, and a Windows path keeps its backslashes.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("diskNames");
        QTest::addColumn<QString>("fullFileName");
        QTest::addColumn<QString>("saveDir");
        QTest::addColumn<QString>("folderName");
        QTest::addColumn<int>("diskIndex"); // into diskNames; -1 for none

        QTest::newRow("one disk with the label")
            << "/media/u/HD01/Movies/New" << QStringList{"HD02", "HD01"}
            << "/media/u/HD01/Movies/New/a.mkv"
            << "/media/u/HD01/Movies/New"
            << "New" << 1;
        QTest::newRow("trailing separator") << "/media/u/HD01/Movies/New/" << QStringList{"HD01"}
                                            << "/media/u/HD01/Movies/New/a.mkv"
                                            << "/media/u/HD01/Movies/New"
                                            << "New" << 0;
        QTest::newRow("two disks with the label")
            << "/media/u/HD01/New" << QStringList{"HD01", "HD01"} << "/media/u/HD01/New/a.mkv"
            << "/media/u/HD01/New"
            << "New" << -1;
        QTest::newRow("no disk with the label")
            << "/media/u/HD01/New" << QStringList{"HD02"} << "/media/u/HD01/New/a.mkv"
            << "/media/u/HD01/New"
            << "New" << -1;
        QTest::newRow("volume without label") << "/srv/New" << QStringList{""} << "/srv/New/a.mkv"
                                              << "/srv/New"
                                              << "New" << -1;
        QTest::newRow("windows folder keeps its separator")
            << "E:\\Movies\\New" << QStringList{"WinDisk"} << "E:\\Movies\\New\\a.mkv"
            << "E:\\Movies\\New"
            << "New" << 0;
    }
    void changeSaveDir() {
        QFETCH(QString, folder);
        QFETCH(QStringList, diskNames);
        for (int n = 0; n < diskNames.size(); ++n)
            m_cat->insert("HARDDISK", TSeededCatalogue::Row(
                                          {{"ID", 10 + n}, {"NAME", diskNames[n]}, {"SORTNO", n}}));
        // Volumes by mount point and label; the folder's volume label is what gets looked up among
        // the HARDDISK names.
        TFakeVolumeTable volumes;
        volumes.Add("/", "");
        volumes.Add("/media/u/HD01", "HD01");
        volumes.Add("E:/", "WinDisk");
        // Copy 7 starts on disk 3; every case replaces that with a matched row ID or -1.
        m_cat->insert("COLLECTION", TSeededCatalogue::Row({{"ID", 7},
                                                           {"FILMID", 1},
                                                           {"SAVEDIR", "/old/Old"},
                                                           {"FOLDERNAME", "Old"},
                                                           {"HD_HDID", 3}}));
        copy(8, 2, "/old/Other");
        // File rows of copies 7 and 8; only copy 7's FULLFILENAME values are rebuilt from the new
        // folder and FILENAME.
        int id = 0;
        for (const auto& [collId, name] :
             QList<QPair<int, QString>>{{7, "a.mkv"}, {7, "Sub/b.srt"}, {8, "c.mkv"}})
            m_cat->insert("COLLECTION_FILES",
                          TSeededCatalogue::Row({{"ID", ++id},
                                                 {"COLLID", collId},
                                                 {"FILENAME", name},
                                                 {"FULLFILENAME", QString("/old/" + name)}}));

        QVERIFY(ChangeCopySaveDir(db(), 7, folder, volumes));
        QFETCH(QString, fullFileName);
        QFETCH(QString, saveDir);
        QFETCH(QString, folderName);
        QFETCH(int, diskIndex);
        // The new folder with its separator, e.g. "/media/u/HD01/Movies/New/", to which
        // "Sub/b.srt" is appended unchanged.
        const QString prefix = fullFileName.chopped(QStringLiteral("a.mkv").size());
        QCOMPARE(m_cat->column("select FULLFILENAME from COLLECTION_FILES order by ID"),
                 (QStringList{fullFileName, prefix + "Sub/b.srt", "/old/c.mkv"}));
        QCOMPARE(m_cat->column("select SAVEDIR || '|' || FOLDERNAME || '|' || HD_HDID"
                               " from COLLECTION where ID = 7"),
                 QStringList{saveDir + "|" + folderName + "|" +
                             QString::number(diskIndex < 0 ? -1 : 10 + diskIndex)});
        // The other copy keeps its folder.
        QCOMPARE(m_cat->scalar("select SAVEDIR from COLLECTION where ID = 8"), "/old/Other");
    }

    void changeSaveDirOfMissingCopy() {
        // Copy 99 does not exist, so nothing is changed and false is returned.
        QVERIFY(!ChangeCopySaveDir(db(), 99, "/media/New", TFakeVolumeTable()));
    }
};

// No GUI application is needed: these cases work on the catalogue, files and a fake volume table.
QTEST_GUILESS_MAIN(TFilmPicturesTest)
#include "tst_filmpictures.moc"
