// The cover kept in the catalogue and the poster files kept beside the program,
// on real catalogue copies and real folders.

#include "SeededCatalogue.h"

#include "app/FileOps.h"
#include "app/UserPrompt.h"
#include "db/QueryHelpers.h"
#include "model/CoverStore.h"
#include "model/Movies.h"
#include "model/PosterStore.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Encodes a solid-colour image of the given size as JPEG in memory. The tests call it again with
// the same arguments to get the expected bytes, so they rely on equal calls giving equal bytes.
QByteArray Jpeg(Qt::GlobalColor color, int width = 6, int height = 4) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Makes the parent folders first, so tests can name nested paths such as c/d.JPG directly. A
// failed open marks the test failed, but only returns from this helper.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as an empty array, so a missing file compares equal to
// QByteArray().
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lists only plain files, sorted by name, so comparisons do not depend on the file system's own
// order.
QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

// Each test works on its own copy of a template catalogue and its own temporary folder, so what
// one test stores cannot be seen by another.
class TCoverStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Builds the template once, with films 1 and 2 whose COVERID is 0 (no cover row of their own).
    // It then closes it so that init can copy its file.
    void initTestCase() {
        m_template = std::make_unique<TSeededCatalogue>();
        for (int id : {1, 2})
            m_template->exec("insert into FILM (ID, TITLE, COVERID) values (:ID, 'f', 0)",
                             {{"ID", id}});
        m_template->close();
    }
    // PosterFolder derives the poster folder from the program folder passed in (see
    // importStopsWhenPosterFolderCannotBeMade, where it ends in "Poster"). Here that folder is
    // created up front.
    void init() {
        m_cat = TSeededCatalogue::copyOf(m_template->path());
        m_dir = std::make_unique<QTemporaryDir>();
        m_posters = PosterFolder(m_dir->path() + "/program/");
        QDir().mkpath(m_posters);
    }
    // Releases the catalogue copy first, then the temporary folder, which removes everything
    // written under it.
    void cleanup() {
        m_cat.reset();
        m_dir.reset();
    }

    // --- the cover ---------------------------------------------------------------

    void coverReplacedThreeTimesKeepsOneRow() {
        // Row 0 is not any film's own cover. Its bytes are kept so the test can show that
        // replacing covers never touches it.
        const QByteArray defaultPicture = ReadRow0();
        int coverId = 0;
        // Three replacements for film 1. Only the id returned by the last one is kept.
        for (Qt::GlobalColor color : {Qt::red, Qt::green, Qt::blue})
            coverId = StoreFilmCover(db(), 1, Jpeg(color));
        // Exactly one non-zero row is left after three stores, so each replacement drops the
        // film's earlier row instead of piling them up.
        QCOMPARE(m_cat->column("select ID from FILM_COVER where ID <> 0"),
                 QStringList{QString::number(coverId)});
        QCOMPARE(m_cat->scalar("select COVERID from FILM where ID = 1").toInt(), coverId);
        QCOMPARE(CoverBytes(coverId), Jpeg(Qt::blue));
        QCOMPARE(ReadRow0(), defaultPicture);
    }

    // Two films get covers, then film 1's is replaced; film 2's row must be unaffected.
    void coverOfEachFilmIsItsOwn() {
        const int first = StoreFilmCover(db(), 1, Jpeg(Qt::red));
        const int second = StoreFilmCover(db(), 2, Jpeg(Qt::green));
        StoreFilmCover(db(), 1, Jpeg(Qt::blue));
        QCOMPARE(CoverBytes(second), Jpeg(Qt::green));
        // The row under film 1's first id is gone or empty while the count stays at two, so a
        // replacement moves the cover to a new row rather than rewriting the old one.
        QCOMPARE(CoverBytes(first), QByteArray());
        QCOMPARE(m_cat->scalar("select count(*) from FILM_COVER where ID <> 0"), "2");
    }

    // An unknown film (99) and an empty picture both give 0 and write nothing: no cover row, and
    // COVERID stays 0.
    void coverIsNotStoredWithoutFilmOrPicture() {
        QCOMPARE(StoreFilmCover(db(), 99, Jpeg(Qt::red)), 0);
        QCOMPARE(StoreFilmCover(db(), 1, QByteArray()), 0);
        QCOMPARE(m_cat->scalar("select count(*) from FILM_COVER where ID <> 0"), "0");
        QCOMPARE(m_cat->scalar("select COVERID from FILM where ID = 1"), "0");
    }

    // Green must win. a.jpg does not decode, b.png is passed over although its bytes are JPEG, and
    // c/d.JPG in the subfolder is taken before e.jpg, so an upper-case extension is accepted.
    void coverFromFolderTakesFirstPictureThatDecodes() {
        const QString folder = m_dir->path() + "/film";
        WriteFile(folder + "/a.jpg", "broken");
        WriteFile(folder + "/b.png", Jpeg(Qt::red));
        WriteFile(folder + "/c/d.JPG", Jpeg(Qt::green));
        WriteFile(folder + "/e.jpg", Jpeg(Qt::blue));
        TMovies movie;
        QVERIFY(LoadCoverFromFolder(folder, movie));
        QVERIFY(movie.Film_info().HavCover);
        QCOMPARE(movie.Film_CoverPhoto(), Jpeg(Qt::green));

        // A folder that does not exist returns false and clears HavCover on the same movie object
        // that was set just before.
        QVERIFY(!LoadCoverFromFolder(folder + "/c/none", movie));
        QVERIFY(!movie.Film_info().HavCover);
    }

    // Scaling a 40x10 picture to 7x9 must give exactly 7x9, so the aspect ratio is not kept. Bytes
    // that do not decode are returned unchanged.
    void pictureHelpers() {
        QCOMPARE(BitmapToJpeg(QImage()), QByteArray());
        const QImage resized = DecodeJpeg(ResizeJpeg(Jpeg(Qt::red, 40, 10), 7, 9));
        QCOMPARE(resized.size(), QSize(7, 9));
        QCOMPARE(ResizeJpeg("broken", 7, 9), QByteArray("broken"));

        const QString path = m_dir->path() + "/blob.jpg";
        // Undecodable and empty bytes are both refused before any file is created. On success the
        // file holds the given bytes as they are.
        QVERIFY(!SaveBlobPicture(path, "broken"));
        QVERIFY(!SaveBlobPicture(path, QByteArray()));
        QVERIFY(!QFile::exists(path));
        QVERIFY(SaveBlobPicture(path, Jpeg(Qt::red)));
        QCOMPARE(ReadFile(path), Jpeg(Qt::red));
        QString error;
        // A missing parent folder is not created; the call fails and fills the optional error
        // text.
        QVERIFY(!SaveBlobPicture(m_dir->path() + "/no/such/blob.jpg", Jpeg(Qt::red), &error));
        QVERIFY2(error.contains("不存在"), qPrintable(error));
    }

    // --- posters -------------------------------------------------------------------

    void samePictureTwiceIsListedOnce() {
        // The stored poster is named by the MD5 of the source file plus its extension. Adding the
        // same source to the same film a second time returns false and adds neither a file nor a
        // row.
        const QString source = m_dir->path() + "/src/poster.jpg";
        WriteFile(source, Jpeg(Qt::red));
        QVERIFY(AddPosterFile(db(), 1, m_posters, source));
        QVERIFY(!AddPosterFile(db(), 1, m_posters, source));
        const QString stored = MD5OfFile(source) + ".jpg";
        QCOMPARE(FilesIn(m_posters), QStringList{stored});
        QCOMPARE(m_cat->column("select POSTERFILENAME from FILM_POSTER"), QStringList{stored});
    }

    // Equal bytes under different names give one content-named file. Each film gets its own row,
    // and both have SORTNO 1 because each is its film's first poster.
    void onePictureForTwoFilmsIsOneFileTwoRows() {
        const QString first = m_dir->path() + "/a/poster.jpg";
        const QString copy = m_dir->path() + "/b/same.jpg";
        WriteFile(first, Jpeg(Qt::red));
        WriteFile(copy, Jpeg(Qt::red));
        QVERIFY(AddPosterFile(db(), 1, m_posters, first));
        QVERIFY(AddPosterFile(db(), 2, m_posters, copy));
        QCOMPARE(FilesIn(m_posters).size(), 1);
        QCOMPARE(m_cat->column("select FILMID || ':' || SORTNO from FILM_POSTER order by ID"),
                 (QStringList{"1:1", "2:1"}));
    }

    // SORTNO counts 1, 2, 3 within a film in the order the posters are added. The upper-case .JPEG
    // extension is kept as it was.
    void postersAreListedAfterEachOther() {
        const QList<Qt::GlobalColor> colors{Qt::red, Qt::green, Qt::blue};
        QStringList expected;
        for (int n = 0; n < colors.size(); ++n) {
            const QString source = m_dir->path() + QStringLiteral("/src/%1.JPEG").arg(n);
            WriteFile(source, Jpeg(colors[n]));
            QVERIFY(AddPosterFile(db(), 1, m_posters, source));
            expected << QStringLiteral("%1:%2.JPEG").arg(n + 1).arg(MD5OfFile(source));
        }
        QCOMPARE(m_cat->column("select SORTNO || ':' || POSTERFILENAME from FILM_POSTER"
                               " order by SORTNO"),
                 expected);
        // All three rows have a file in the poster folder, so all three are counted.
        QCOMPARE(CountExistingPosters(db(), 1, m_posters), 3);
    }

    // A file under the picture's name is trusted only when it holds the same
    // bytes: one cut short (a full disk, a crash) is written again, a sound one
    // is left untouched.
    void storedPosterIsCheckedBeforeReuse_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("reused");
        const QByteArray picture = Jpeg(Qt::red, 40, 30);
        QTest::newRow("cut short") << picture.left(picture.size() / 2) << false;
        QTest::newRow("empty") << QByteArray() << false;
        QByteArray changed = picture;
        // Flipping bits of the middle byte keeps the size but changes the content, so this row
        // shows that the check compares bytes and not only length.
        changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 0x55);
        QTest::newRow("same size, other bytes") << changed << false;
        QTest::newRow("sound copy") << picture << true;
    }
    void storedPosterIsCheckedBeforeReuse() {
        QFETCH(QByteArray, stored);
        QFETCH(bool, reused);
        const QByteArray picture = Jpeg(Qt::red, 40, 30);
        const QString source = m_dir->path() + "/src/poster.jpg";
        WriteFile(source, picture);
        const QString name = MD5OfFile(source) + ".jpg";
        const QString target = m_posters + "/" + name;
        WriteFile(target, stored);
        // A fixed old modification time. If the file is left untouched it keeps exactly this time,
        // which is how reuse is told apart from rewriting.
        const QDateTime past(QDate(2001, 2, 3), QTime(4, 5, 6));
        {
            // setFileTime works only on an open file. The block closes it again before the poster
            // is added.
            QFile file(target);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(past, QFileDevice::FileModificationTime));
        }

        QVERIFY(AddPosterFile(db(), 1, m_posters, source));

        // Whatever was there before, the file ends with the picture's bytes.
        QCOMPARE(ReadFile(target), picture);
        // The old time survives only in the "sound copy" row.
        QCOMPARE(QFileInfo(target).lastModified() == past, reused);
        // Hidden is included so that any leftover file from rewriting, dot-named ones too, would
        // fail the comparison.
        QCOMPARE(QDir(m_posters).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        QCOMPARE(m_cat->column("select POSTERFILENAME from FILM_POSTER"), QStringList{name});
    }

    // A picture that cannot be copied is still listed, and counted as missing;
    // one that cannot even be read has no name and is not listed.
    void posterThatCannotBeStored() {
        const QString source = m_dir->path() + "/src/poster.jpg";
        WriteFile(source, Jpeg(Qt::red));
        // This folder does not exist, so the copy cannot be made. The call still returns true and
        // adds the row.
        const QString noFolder = m_dir->path() + "/no/such/Poster";
        QVERIFY(AddPosterFile(db(), 1, noFolder, source));
        QVERIFY(!AddPosterFile(db(), 1, m_posters, m_dir->path() + "/src/missing.jpg"));
        QCOMPARE(m_cat->scalar("select count(*) from FILM_POSTER"), "1");
        // The one row exists, but its file is not in that folder, so nothing is counted.
        QCOMPARE(CountExistingPosters(db(), 1, noFolder), 0);
    }

    // Expected: a.jpg and sub/c.JPG, in that order. b.png is not taken, and sub/d.jpg is skipped
    // because its bytes, and so its MD5 name, equal a.jpg's. A successful import shows no prompt.
    void importFolderPosters() {
        const QString folder = m_dir->path() + "/film";
        WriteFile(folder + "/a.jpg", Jpeg(Qt::red));
        WriteFile(folder + "/b.png", Jpeg(Qt::green));
        WriteFile(folder + "/sub/c.JPG", Jpeg(Qt::blue));
        WriteFile(folder + "/sub/d.jpg", Jpeg(Qt::red)); // the same picture as a.jpg
        TMovies movie;
        TRecordingPrompt prompt;
        QVERIFY(ImportFolderPosters(folder, movie, m_posters, prompt));
        const QStringList expected{MD5OfFile(folder + "/a.jpg") + ".jpg",
                                   MD5OfFile(folder + "/sub/c.JPG") + ".JPG"};
        QCOMPARE(movie.PosterFiles(), expected);
        QStringList storedFiles = expected;
        storedFiles.sort();
        QCOMPARE(FilesIn(m_posters), storedFiles);
        QVERIFY(prompt.shown.isEmpty());

        // A folder without pictures leaves the list as it was.
        QVERIFY(ImportFolderPosters(folder + "/none", movie, m_posters, prompt));
        QCOMPARE(movie.PosterFiles(), expected);
    }

    // A plain file named Poster stands where the poster folder would go, so the folder cannot be
    // made. The import returns false, shows one error prompt and keeps the movie's earlier list.
    void importStopsWhenPosterFolderCannotBeMade() {
        const QString program = m_dir->path() + "/blocked/";
        WriteFile(program + "Poster", "a file where the folder should be");
        const QString posters = PosterFolder(program);
        const QString folder = m_dir->path() + "/film";
        WriteFile(folder + "/a.jpg", Jpeg(Qt::red));
        TMovies movie;
        movie.Set_PosterFiles({"old.jpg"});
        TRecordingPrompt prompt;
        QVERIFY(!ImportFolderPosters(folder, movie, posters, prompt));
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown[0].icon, TUserPrompt::Icon::Error);
        QCOMPARE(prompt.shown[0].title, "提示");
        QCOMPARE(prompt.shown[0].text, "无法创建文件夹：" + m_dir->path() +
                                           "/blocked/Poster，请确认您具有对软件所在目录的权限！");
        QCOMPARE(movie.PosterFiles(), QStringList{"old.jpg"});
    }

    void exportCopiesExistingPostersReplacing() {
        for (const auto& [name, color] :
             QList<QPair<QString, Qt::GlobalColor>>{{"A.jpg", Qt::red}, {"B.jpg", Qt::green}})
            WriteFile(m_posters + "/" + name, Jpeg(color));
        int id = 0;
        // The same id is bound for ID and SORTNO. gone.jpg has a row but no file.
        for (const QString name : {"A.jpg", "B.jpg", "gone.jpg"})
            m_cat->exec("insert into FILM_POSTER (ID, FILMID, SORTNO, POSTERFILENAME)"
                        " values (:ID, 1, :ID, :NAME)",
                        {{"ID", ++id}, {"NAME", name}});
        const QString target = m_dir->path() + "/export";
        // A stale A.jpg in the target must be overwritten.
        WriteFile(target + "/A.jpg", "older");
        TRecordingPrompt prompt;
        // Only posters whose files exist are copied, and one completion message is shown. The rows
        // are untouched, so two files are still counted afterwards.
        QVERIFY(ExportPosters(db(), 1, m_posters, target, prompt));
        QCOMPARE(FilesIn(target), (QStringList{"A.jpg", "B.jpg"}));
        QCOMPARE(ReadFile(target + "/A.jpg"), Jpeg(Qt::red));
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown[0].title, "提示");
        QCOMPARE(prompt.shown[0].text, "导出完成！");
        QCOMPARE(CountExistingPosters(db(), 1, m_posters), 2);

        // Exporting into the poster folder itself must not destroy the files.
        QVERIFY(ExportPosters(db(), 1, m_posters, m_posters, prompt));
        QCOMPARE(ReadFile(m_posters + "/A.jpg"), Jpeg(Qt::red));
    }

    // The quote in the name checks that names reach the query as bound values.
    void deletePosterRemovesOneRowKeepsFile() {
        const QString quoted = "it's.jpg";
        WriteFile(m_posters + "/" + quoted, Jpeg(Qt::red));
        int id = 0;
        for (const auto& [film, name] :
             QList<QPair<int, QString>>{{1, quoted}, {2, quoted}, {1, "other.jpg"}})
            m_cat->exec("insert into FILM_POSTER (ID, FILMID, SORTNO, POSTERFILENAME)"
                        " values (:ID, :FILMID, 1, :NAME)",
                        {{"ID", ++id}, {"FILMID", film}, {"NAME", name}});
        // Only film 1's row for the name is removed (row 1). Film 2's row under the same name and
        // film 1's other poster stay.
        QCOMPARE(DeletePoster(db(), 1, quoted), 1);
        // A name built of quotes and an always-true comparison matches no row, so nothing is
        // deleted.
        QCOMPARE(DeletePoster(db(), 1, "x' or '1'='1"), 0);
        QCOMPARE(m_cat->column("select ID from FILM_POSTER order by ID"), (QStringList{"2", "3"}));
        // Deleting a row leaves the poster file on disk.
        QVERIFY(QFile::exists(m_posters + "/" + quoted));
    }

private:
    TDatabase& db() { return m_cat->db(); }
    // A missing row and an empty cover both read as an empty array.
    QByteArray CoverBytes(int id) {
        const auto row =
            ReadSingleRow(db(), "select COVER from FILM_COVER where ID = :ID", {{"ID", id}});
        return row ? row->value(0).toByteArray() : QByteArray();
    }
    QByteArray ReadRow0() { return CoverBytes(0); }

    // Built once in initTestCase and closed; each test copies its file.
    std::unique_ptr<TSeededCatalogue> m_template;
    // The per-test copy that the code under test writes to.
    std::unique_ptr<TSeededCatalogue> m_cat;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Poster folder inside the temporary folder, created in init.
    QString m_posters;
};

QTEST_GUILESS_MAIN(TCoverStoreTest)
#include "tst_coverstore.moc"
