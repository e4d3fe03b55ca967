// The disk scan's core on real folder trees: the walk, the titles and
// numbers a candidate tells, the already-collected test, the record built
// from the disk and the add run, against a real catalogue.

#include "SeededCatalogue.h"
#include "TestFiles.h"

#include "acquire/CollectedIndex.h"
#include "acquire/DiskScan.h"
#include "acquire/FilmFolders.h"
#include "acquire/ScanAddRun.h"
#include "acquire/ScanEntry.h"
#include "acquire/ScanRecordBuilder.h"
#include "app/UserPrompt.h"
#include "model/Movies.h"
#include "platform/FakeVolumeTable.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

constexpr qint64 MiB = 1024 * 1024;

// A file of the given size that takes no disk space.
bool Sparse(const QString& path, qint64 size) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

bool CopyMedia(const QString& name, const QString& target) {
    QDir().mkpath(QFileInfo(target).absolutePath());
    return QFile::copy(QStringLiteral(YINGXIA_TEST_DATA_DIR "/media/") + name, target);
}

// Root reads every folder whatever its mode: while this lives, the thread
// runs without the capabilities that let it, so a folder of mode 000 is
// unreadable to the walk as it is to a user.
class TNoDacOverride {
public:
    TNoDacOverride() {
#ifdef Q_OS_LINUX
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_active = syscall(SYS_capset, &m_header, reduced) == 0;
#endif
    }
    ~TNoDacOverride() {
#ifdef Q_OS_LINUX
        if (m_active)
            syscall(SYS_capset, &m_header, m_saved);
#endif
    }

private:
#ifdef Q_OS_LINUX
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
#endif
};

QStringList Relative(const QString& root, const QStringList& paths) {
    QStringList relative;
    for (const QString& path : paths)
        relative << QDir(root).relativeFilePath(path);
    return relative;
}

std::shared_ptr<TCollectedIndex> EmptyIndex() {
    return std::make_shared<TCollectedIndex>(std::make_shared<TFakeVolumeTable>());
}

} // namespace

class TestScan : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TSeededCatalogue> m_cat;
    QTemporaryDir m_dir;

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

private Q_SLOTS:
    void initTestCase() {
        m_cat = std::make_unique<TSeededCatalogue>();
        m_cat->insert("HARDDISK",
                      TSeededCatalogue::Row({{"ID", 1}, {"NAME", "HD01"}, {"SORTNO", 1}}));
        m_cat->insert("HARDDISK",
                      TSeededCatalogue::Row({{"ID", 2}, {"NAME", "HD0"}, {"SORTNO", 2}}));
        m_cat->insert("DICT_GROUP",
                      TSeededCatalogue::Row({{"ID", 7}, {"NAME", "CHD"}, {"SORTNO", 1}}));
        m_cat->insert("DICT_SUBTITLES",
                      TSeededCatalogue::Row(
                          {{"ID", 3}, {"NAME", "简体中文"}, {"ABRIDGE", "chs/gb"}, {"SORTNO", 1}}));
        // Copies the already-collected test knows.
        m_cat->insert(
            "COLLECTION",
            TSeededCatalogue::Row({{"ID", 1}, {"SAVEDIR", "/data/Films/Exact"}, {"HD_HDID", 0}}));
        m_cat->insert(
            "COLLECTION",
            TSeededCatalogue::Row({{"ID", 2}, {"SAVEDIR", "E:\\Movies\\Heat"}, {"HD_HDID", 1}}));
        m_cat->insert("COLLECTION_FILES",
                      TSeededCatalogue::Row(
                          {{"ID", 1},
                           {"COLLID", 2},
                           {"FULLFILENAME", "E:\\Movies\\Heat\\BDMV\\STREAM\\00001.m2ts"}}));
        m_cat->insert(
            "COLLECTION_FILES",
            TSeededCatalogue::Row(
                {{"ID", 2}, {"COLLID", 1}, {"FULLFILENAME", "/data/Films/Exact/exact.mkv"}}));
    }

    // Each film once: a disc structure and a "Sample" folder belong to their
    // film, hidden folders, link loops, excluded paths and unreadable folders
    // give nothing; the media-file kind leaves samples out.
    void walkFindsEachFilmOnce() {
        const QString root = path("walk");
        QVERIFY(Sparse(root + "/Godfather/god.mkv", 10));
        QVERIFY(Sparse(root + "/Godfather/Sample/sample.mkv", 10));
        QVERIFY(Sparse(root + "/Heat/BDMV/STREAM/00001.m2ts", 10));
        QVERIFY(Sparse(root + "/Alien/VIDEO_TS/VTS_01_1.VOB", 10));
        QVERIFY(Sparse(root + "/Series/S01/ep.mkv", 10));
        QVERIFY(Sparse(root + "/.hidden/x.mkv", 10));
        QVERIFY(Sparse(root + "/Old/a.mkv", 10));
        QVERIFY(Sparse(root + "/Older/b.mkv", 10));
        QVERIFY(Sparse(root + "/Locked/c.mkv", 10));
        QVERIFY(QFile::link(root, root + "/Series/loop"));
        QVERIFY(QFile::link(root + "/Godfather", root + "/Link2Godfather"));
        QVERIFY(QFile::setPermissions(root + "/Locked", QFileDevice::Permissions()));
        const auto restore = qScopeGuard([&] {
            QFile::setPermissions(root + "/Locked", QFileDevice::ReadOwner |
                                                        QFileDevice::WriteOwner |
                                                        QFileDevice::ExeOwner);
        });

        TNoDacOverride unprivileged;
        QStringList log;
        const auto logLine = [&](const QString& line) { log << line; };
        const TDiskScanRequest folders{TScanKind::Folders, {root}, {root + "/Old"}};
        const auto found = TDiskScan::Search(folders, *EmptyIndex(), nullptr, logLine, {});
        QCOMPARE(Relative(root, found.candidates),
                 QStringList({"Alien", "Godfather", "Heat", "Series/S01"}));
        QCOMPARE(found.uncollected, found.candidates);
        QCOMPARE(log.size(), 1);
        QVERIFY2(log.first().contains(root + "/Locked"), qPrintable(log.first()));

        // Every file of the tree counts here, hidden ones too.
        const TDiskScanRequest files{TScanKind::MediaFiles, {root}, {root + "/Old"}};
        const auto media = TDiskScan::Search(files, *EmptyIndex(), nullptr, {}, {});
        QCOMPARE(Relative(root, media.candidates),
                 QStringList({".hidden/x.mkv", "Alien/VIDEO_TS/VTS_01_1.VOB", "Godfather/god.mkv",
                              "Heat/BDMV/STREAM/00001.m2ts", "Series/S01/ep.mkv"}));
    }

    // A cancel keeps what was found; a second start while one runs is refused.
    void stopMidway() {
        const QString root = path("many");
        for (int i = 0; i < 300; ++i)
            QVERIFY(
                Sparse(QStringLiteral("%1/Film%2/a.mkv").arg(root).arg(i, 3, 10, QChar('0')), 1));
        std::atomic_bool cancel{false};
        const auto found =
            TDiskScan::Search({TScanKind::Folders, {root}, {}}, *EmptyIndex(), &cancel, {},
                              [&](int folders, const QString&) { cancel = folders > 64; });
        QVERIFY2(found.candidates.size() > 0 && found.candidates.size() < 300,
                 qPrintable(QString::number(found.candidates.size())));
        QCOMPARE(found.uncollected, found.candidates);

        TDiskScan scan;
        QSignalSpy finished(&scan, &TDiskScan::finished);
        QVERIFY(scan.start({TScanKind::Folders, {root}, {}}, EmptyIndex()));
        QVERIFY(!scan.start({TScanKind::Folders, {root}, {}}, EmptyIndex()));
        scan.cancel();
        QVERIFY(finished.wait(10000));
        QVERIFY(scan.wasCancelled());
        QVERIFY(!scan.isRunning());
        QVERIFY(scan.candidates().size() <= 300);
        QVERIFY(scan.start({TScanKind::Folders, {root}, {}}, EmptyIndex()));
        QVERIFY(finished.wait(10000));
        QCOMPARE(scan.candidates().size(), 300);
        QCOMPARE(scan.candidates().first(), root + "/Film000");
    }

    void titleByNamingRule_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("title");
        const int folder = int(TScanKind::Folders);
        const int file = int(TScanKind::MediaFiles);
        QTest::newRow("0: the name") << folder << "The.Godfather.1972" << 0 << "The.Godfather.1972";
        QTest::newRow("1: [title]") << folder << "[教父].The.Godfather.1972.720p" << 1 << "教父";
        QTest::newRow("2: 【title】") << folder << "【教父】.The.Godfather.1972" << 2 << "教父";
        QTest::newRow("3: after the last _") << folder << "The.Godfather_1972_教父" << 3 << "教父";
        QTest::newRow("3: no _") << folder << "Godfather" << 3 << "Godfather";
        QTest::newRow("file keeps its extension")
            << file << "Film.2010.mkv" << 0 << "Film.2010.mkv";
        QTest::newRow("file, rule 3") << file << "Film.2010_电影.mkv" << 3 << "电影.mkv";
    }

    void titleByNamingRule() {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(int, rule);
        const QString candidate = path("titles/") + name;
        QVERIFY(kind == int(TScanKind::Folders) ? QDir().mkpath(candidate) : Sparse(candidate, 1));
        QTEST(MakeScanEntry(TScanKind(kind), candidate, rule, true).title, "title");
    }

    // The NFO's IMDb number and the main file with its fingerprint.
    void entryNumbersAndMainFile() {
        const QString film = path("entry/Heat");
        QVERIFY(
            WriteTestFile(film + "/heat.nfo", "IMDb: http://www.imdb.com/title/tt0113277/\r\n"));
        QVERIFY(Sparse(film + "/BDMV/STREAM/00002.m2ts", 2 * MiB));
        QVERIFY(Sparse(film + "/BDMV/STREAM/00001.m2ts", 20 * MiB));
        const TScanEntry disc = MakeScanEntry(TScanKind::Folders, film, 0, true);
        QCOMPARE(disc.imdbId, "0113277");
        QCOMPARE(disc.mainFile, film + "/BDMV/STREAM/00001.m2ts");
        QCOMPARE(disc.fingerprint.size(), 32);

        const QString plain = path("entry/Plain");
        QVERIFY(Sparse(plain + "/a-sample.mkv", 20 * MiB));
        QVERIFY(Sparse(plain + "/b.mkv", 1 * MiB));
        const TScanEntry small = MakeScanEntry(TScanKind::Folders, plain, 0, true);
        QCOMPARE(small.mainFile, plain + "/b.mkv");
        QCOMPARE(small.fingerprint, ""); // too short for one
        QCOMPARE(small.imdbId, "");
    }

    // Collected: the same save folder, or the same path below the root of a
    // volume labelled exactly as the stored copy's disk; a media file only by
    // its whole path.
    void collectedCheck_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<bool>("collected");
        const int folder = int(TScanKind::Folders);
        const int file = int(TScanKind::MediaFiles);
        QTest::newRow("same save folder") << folder << "/data/Films/Exact" << true;
        QTest::newRow("same, trailing separator") << folder << "/data/Films/Exact/" << true;
        QTest::newRow("another folder") << folder << "/data/Films/Exact2" << false;
        QTest::newRow("disk under another root, other case")
            << folder << "/mnt/hd01/movies/HEAT" << true;
        QTest::newRow("label only similar") << folder << "/mnt/hd0/Movies/Heat" << false;
        QTest::newRow("unlabelled volume") << folder << "/data/Movies/Heat" << false;
        QTest::newRow("file by whole path")
            << file << "/mnt/hd01/Movies/Heat/BDMV/STREAM/00001.m2ts" << true;
        QTest::newRow("file: same name elsewhere")
            << file << "/mnt/hd01/Alien/BDMV/STREAM/00001.m2ts" << false;
        QTest::newRow("file stored here") << file << "/data/Films/Exact/exact.mkv" << true;
    }

    void collectedCheck() {
        QFETCH(int, kind);
        QFETCH(QString, candidate);
        QFETCH(bool, collected);
        auto volumes = std::make_shared<TFakeVolumeTable>();
        volumes->Add("/", "");
        volumes->Add("/mnt/hd01", "HD01");
        volumes->Add("/mnt/hd0", "HD0X");
        const auto index =
            TCollectedIndex::Read(m_cat->db(), volumes, kind == int(TScanKind::MediaFiles));
        QCOMPARE(kind == int(TScanKind::Folders) ? index->isFolderCollected(candidate)
                                                 : index->isFileCollected(candidate),
                 collected);
    }

    void folderRecords() {
        auto volumes = std::make_shared<TFakeVolumeTable>();
        volumes->Add("/", "");
        volumes->Add(path("vol"), "HD01");
        TRecordingPrompt prompt;
        TScanRecordChoices choices;
        choices.defaultBDMVMovieType = 5;
        choices.posterFolder = path("Poster");
        TScanRecordBuilder builder(m_cat->db(), prompt, volumes, choices);

        // Blu-ray: the largest stream, the save folder in its own case, the
        // whole tree for the size, the disk by its label, the group by the
        // folder's name, the NFO's text, subtitles and posters.
        const QString heat = path("vol/Films/Heat.2009-CHD");
        QVERIFY(Sparse(heat + "/BDMV/STREAM/00001.m2ts", 30 * MiB));
        QVERIFY(Sparse(heat + "/BDMV/STREAM/00002.m2ts", 2 * MiB));
        QVERIFY(Sparse(heat + "/BDMV/index.bdmv", 8 * MiB));
        QVERIFY(WriteTestFile(heat + "/heat.nfo", "盗火线 http://www.imdb.com/title/tt0113277/"));
        QVERIFY(WriteTestFile(heat + "/Heat.chs.srt", "1"));
        QVERIFY(WriteTestFile(heat + "/folder.jpg", TestJpeg(40, 60)));
        TMovies movie;
        builder.buildFromFolder(movie, heat, "Heat");
        const TCollInfo& c = movie.Coll_Info();
        QCOMPARE(movie.Film_info().Title, "Heat");
        QCOMPARE(c.SavePath, heat);
        QCOMPARE(movie.Coll_MediaFiles().size(), 1);
        QCOMPARE(movie.Coll_MediaFiles().first().FullFileName, heat + "/BDMV/STREAM/00001.m2ts");
        QCOMPARE(movie.Coll_MediaFiles().first().FileSize, 30 * MiB);
        QCOMPARE(c.Capacity, 0.04);
        QCOMPARE(c.MediaID, 5);
        QCOMPARE(c.HD_HDID, 1);
        QCOMPARE(c.GroupID, 7);
        QCOMPARE(c.SAVEMODE, 1);
        QCOMPARE(c.nfo, "盗火线 http://www.imdb.com/title/tt0113277/");
        QCOMPARE(movie.Coll_SubTitles().size(), 1);
        QCOMPARE(movie.PosterFiles().size(), 1);

        // DVD: the largest VOB, saved under the folder holding VIDEO_TS.
        const QString alien = path("vol/Alien");
        QVERIFY(Sparse(alien + "/VIDEO_TS/VTS_01_1.VOB", 3 * MiB));
        QVERIFY(Sparse(alien + "/VIDEO_TS/VTS_01_2.VOB", 1 * MiB));
        TMovies dvd;
        builder.buildFromFolder(dvd, alien, "Alien");
        QCOMPARE(dvd.Coll_Info().SavePath, alien);
        QCOMPARE(dvd.Coll_MediaFiles().first().FileName, "VTS_01_1.VOB");
        QCOMPARE(dvd.Coll_Info().MediaID, 0);

        // Only samples: no media file, no size, no disk, the folder itself.
        const QString samples = path("vol/OnlySample");
        QVERIFY(Sparse(samples + "/film-SAMPLE.mkv", MiB));
        TMovies empty;
        builder.buildFromFolder(empty, samples, "OnlySample");
        QVERIFY(empty.Coll_MediaFiles().isEmpty());
        QCOMPARE(empty.Coll_Info().Capacity, 0.0);
        QCOMPARE(empty.Coll_Info().HD_HDID, -1);
        QCOMPARE(empty.Coll_Info().SavePath, samples);
        QCOMPARE(empty.Coll_Info().GroupID, 0);
    }

    // Real media files: technical data from the first; a poster folder that
    // cannot be made costs the posters only.
    void mediaDataKeptWithoutPosterFolder() {
        auto volumes = std::make_shared<TFakeVolumeTable>();
        TRecordingPrompt prompt;
        QVERIFY(WriteTestFile(path("blocker"), "a file where the poster folder should be"));
        TScanRecordChoices choices;
        choices.posterFolder = path("blocker/Poster");
        TScanRecordBuilder builder(m_cat->db(), prompt, volumes, choices);
        const QString film = path("real/Film");
        QVERIFY(CopyMedia("film.mkv", film + "/film.mkv"));
        QVERIFY(CopyMedia("film.mp4", film + "/film-sample.mp4"));
        QVERIFY(WriteTestFile(film + "/cover.jpg", TestJpeg(40, 60)));
        TMovies movie;
        builder.buildFromFolder(movie, film, "Film");
        QVERIFY(!prompt.shown.isEmpty());
        QVERIFY(movie.PosterFiles().isEmpty());
        QCOMPARE(movie.Coll_MediaFiles().size(), 1);
        QCOMPARE(movie.Coll_Info().HD_HDID, -1);
        QCOMPARE(movie.Coll_Info().FileFormat, "Matroska");

        // Files merged into one film.
        QVERIFY(CopyMedia("film.avi", path("real/Other/cd2.avi")));
        TMovies merged;
        builder.buildFromFiles(merged, {film + "/film.mkv", path("real/Other/cd2.avi")}, "Film");
        QCOMPARE(merged.Coll_MediaFiles().size(), 2);
        QCOMPARE(merged.Coll_Info().SavePath, film);
        QCOMPARE(merged.Coll_Info().FileFormat, "Matroska");
        QVERIFY(merged.Coll_SubTitles().isEmpty());
    }

    // The add run saves film after film; a stop between two, a failed
    // download or the end leaves the saved films and gives the rest back.
    void addRun_data() {
        QTest::addColumn<int>("failAt"); // the download that fails (0: none)
        QTest::addColumn<int>("stopAt"); // the download during which stop() comes
        QTest::addColumn<bool>("saveAnyway");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("all") << 0 << 0 << false << int(TScanAddRun::Completed)
                             << QStringList{"片1", "片2", "片3"} << QStringList{};
        QTest::newRow("stop during the second") << 0 << 2 << false << int(TScanAddRun::Stopped)
                                                << QStringList{"片1", "片2"} << QStringList{"C"};
        QTest::newRow("second download fails")
            << 2 << 0 << false << int(TScanAddRun::DownloadFailed) << QStringList{"片1"}
            << QStringList{"B", "C"};
        QTest::newRow("failed one saved by its own title")
            << 2 << 0 << true << int(TScanAddRun::Completed) << QStringList{"片1", "B", "片3"}
            << QStringList{};
    }

    void addRun() {
        QFETCH(int, failAt);
        QFETCH(int, stopAt);
        QFETCH(bool, saveAnyway);
        m_cat->close();
        auto cat = TSeededCatalogue::copyOf(m_cat->path());
        m_cat = TSeededCatalogue::copyOf(m_cat->path());
        QList<TScanQueueItem> items;
        for (const QString name : {"A", "B", "C"}) {
            const QString folder = path("add/") + name;
            QVERIFY(WriteTestFile(folder + "/cover.jpg", TestJpeg(30, 40)));
            TScanQueueItem item;
            item.title = name;
            item.imdbId = "0000001";
            item.folder = folder;
            item.paths = {folder};
            items << item;
        }
        TRecordingPrompt prompt;
        TScanRecordChoices choices;
        choices.checkPoster = false;
        TScanRecordBuilder builder(cat->db(), prompt, std::make_shared<TFakeVolumeTable>(),
                                   choices);
        TScanAddSettings settings;
        settings.boxOffice = 0;
        settings.saveWhenDownloadFails = saveAnyway;
        int downloads = 0;
        TScanAddRun* running = nullptr;
        TScanAddHooks hooks{[&](TMovies& movie, const TFilmLookup&) {
                                ++downloads;
                                if (downloads == stopAt)
                                    running->stop();
                                if (downloads == failAt)
                                    return 2;
                                movie.Film_info().Title = QStringLiteral("片%1").arg(downloads);
                                return 1;
                            },
                            {}};
        TScanAddRun run(cat->db(), prompt, builder, settings, hooks, TSaveOptions());
        running = &run;
        QTEST(int(run.run(items)), "outcome");
        QTEST(run.savedTitles(), "saved");
        QStringList left;
        for (const TScanQueueItem& item : run.remaining())
            left << item.title;
        QTEST(left, "left");
        QFETCH(QStringList, saved);
        QCOMPARE(cat->column("select TITLE from FILM order by ID"), saved);
        // No cover came with the download: the folder's picture is taken.
        QCOMPARE(cat->scalar("select count(*) from FILM where COVERID > 0"),
                 QString::number(saved.size()));
    }
};

QTEST_MAIN(TestScan)
#include "tst_scan.moc"
