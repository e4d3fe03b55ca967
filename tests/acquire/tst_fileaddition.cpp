// Adding one film from media files or a Blu-ray folder, without the window:
// what the listed files tell (capacity, title, IMDb link, subtitles, hard disk,
// group), the checks before adding, the record handed to the property editor
// and the online steps, on real folders and a real catalogue.

#include "SeededCatalogue.h"

#include "acquire/FileAddition.h"
#include "app/UserPrompt.h"
#include "model/Movies.h"
#include "platform/FakeVolumeTable.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Sizes below are built from these, e.g. 3 * GiB / 2 = 1610612736 bytes, shown as "1.5 GB".
constexpr qint64 MiB = 1024 * 1024;
constexpr qint64 GiB = 1024 * MiB;

// A file of the given size that takes no disk space.
bool Sparse(const QString& path, qint64 size) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

// Creates the parent folders and succeeds only when every byte was written.
bool Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Collects the text of each recorded prompt in the order shown, so a test can check messages and
// questions together.
QStringList Texts(const TRecordingPrompt& prompt) {
    QStringList texts;
    for (const auto& shown : prompt.shown)
        texts << shown.text;
    return texts;
}

QStringList Names(const TMediaFileList& files) {
    QStringList names;
    for (const TMediaFile& file : files)
        names << file.FileName;
    return names;
}

} // namespace

// The test functions share the catalogue, the temporary folder and the settings file, and run in
// declaration order. A function that changes a setting others read, such as the title check box,
// sets it back before it ends.
class TestFileAddition : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TSeededCatalogue> m_cat;
    QTemporaryDir m_dir;
    TRecordingPrompt m_prompt;

    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    // Every addition reads and writes this one file, so a remembered choice carries over into
    // later additions and later tests.
    QString settings() const { return path("vovo.cfg"); }

    // label is the volume name the fake table gives the whole temporary folder. It decides which
    // register disk a listed file resolves to, and the default "HD10" resolves to ID 2. Returns
    // null when open() fails.
    std::unique_ptr<TFileAddition> addition(TAdditionKind kind, const QString& label = "HD10") {
        auto volumes = std::make_shared<TFakeVolumeTable>();
        volumes->Add(m_dir.path(), label);
        auto made = std::make_unique<TFileAddition>(
            m_cat->db(), m_prompt, kind, TFileAddition::TPaths{settings(), path("Poster")},
            volumes);
        if (!made->open())
            return nullptr;
        return made;
    }

    // A film folder with two media files, an NFO naming the film on IMDb and
    // subtitle files beside and below.
    QString filmFolder() {
        // Built on first use only, so every test after that sees the same files. A test that adds
        // a file here removes it again.
        const QString folder = path("Films/Film.Folder");
        if (!QFile::exists(folder)) {
            // 1.5 GiB plus the 0.5 GiB below makes a capacity of 2.0.
            Sparse(folder + "/Film.2010.CHD.mkv", 3 * GiB / 2);
            Sparse(folder + "/cd2.mkv", GiB / 2);
            Write(folder + "/film.nfo", "Film\r\nhttp://www.imdb.com/title/tt0123456/\r\n");
            // Matches the abbreviation "chs" of the first subtitle row, whose ABRIDGE holds
            // "chs/gb".
            Write(folder + "/a.chs.srt", "1");
            // Sits in a subfolder and writes "ENG" in upper case, yet still counts for the "eng"
            // row.
            Write(folder + "/Subs/b.ENG.ass", "1");
            Write(folder + "/c.chsx.srt", "1"); // the code must stand between dots
        }
        return folder;
    }

    // A Blu-ray disc: streams of 30 GB and 2 GB, 1 GB of other disc files.
    QString discFolder() {
        // 30 + 2 + 1 GiB makes the tree's 33 GiB. heat.nfo gives the record its NFO text.
        const QString disc = path("Discs/Heat.Disc");
        if (!QFile::exists(disc)) {
            Sparse(disc + "/BDMV/STREAM/00001.m2ts", 30 * GiB);
            Sparse(disc + "/BDMV/STREAM/00002.m2ts", 2 * GiB);
            Sparse(disc + "/BDMV/index.bdmv", GiB);
            Write(disc + "/heat.nfo", "Heat");
        }
        return disc;
    }

private Q_SLOTS:
    // HD1 and HD10 show the exact-label rule. The ABRIDGE values give the subtitle codes. The FILM
    // row titled "Film.Folder" makes the duplicate check in addChecks find one copy.
    void initTestCase() {
        m_cat = std::make_unique<TSeededCatalogue>();
        const auto row = [](int id, const char* name) {
            return TSeededCatalogue::Row({{"ID", id}, {"NAME", name}, {"SORTNO", id}});
        };
        m_cat->insert("HARDDISK", row(1, "HD1"));
        m_cat->insert("HARDDISK", row(2, "HD10"));
        m_cat->insert("DICT_GROUP", row(7, "CHD"));
        m_cat->insert("DICT_MEDIA", row(4, "BD"));
        m_cat->insert("DICT_MEDIA", row(5, "REMUX"));
        m_cat->insert("DICT_SUBTITLES",
                      TSeededCatalogue::Row(
                          {{"ID", 3}, {"NAME", "简体中文"}, {"ABRIDGE", "chs/gb"}, {"SORTNO", 1}}));
        m_cat->insert("DICT_SUBTITLES",
                      TSeededCatalogue::Row(
                          {{"ID", 4}, {"NAME", "英文"}, {"ABRIDGE", "eng"}, {"SORTNO", 2}}));
        m_cat->insert("FILM", TSeededCatalogue::Row({{"ID", 1}, {"TITLE", "Film.Folder"}}));
    }

    // Qt calls this before each test function, so each one starts with no recorded prompts and no
    // queued answers.
    void init() { m_prompt = TRecordingPrompt(); }

    // A file chosen twice is listed once; the first row's folder, NFO,
    // subtitle files, volume label and name fill the rest.
    void filesAreListedOnceAndTellTheRest() {
        const QString folder = filmFolder();
        auto add = addition(TAdditionKind::MediaFiles);
        QVERIFY(add);
        const QString first = folder + "/Film.2010.CHD.mkv";
        // The path chosen twice is listed once; the return value counts only the new rows, 2 here.
        QCOMPARE(add->addFiles({first, folder + "/cd2.mkv", first}), 2);
        // "/./" names the same file, so it counts as a duplicate and adds 0.
        QCOMPARE(add->addFiles({folder + "/./Film.2010.CHD.mkv"}), 0);
        const TAdditionForm& form = add->form();
        QCOMPARE(Names(form.files), QStringList({"Film.2010.CHD.mkv", "cd2.mkv"}));
        QCOMPARE(form.files.first().FileSize, 3 * GiB / 2);
        QCOMPARE(form.files.first().DisplaySize, QStringLiteral("1.5 GB"));
        // 1.5 + 0.5 GiB = 2.0.
        QCOMPARE(form.capacity, 2.0);
        QCOMPARE(form.title, QStringLiteral("Film.Folder"));
        QCOMPARE(form.imdbLink, QStringLiteral("https://www.imdb.com/title/tt0123456"));
        QCOMPARE(add->subtitleText(), QStringLiteral("简体中文 英文"));
        QCOMPARE(form.hardDiskId, 2);
        // Group 7 comes from ".CHD." in the first file's name.
        QCOMPARE(form.groupId, 7);

        // The check box off: the first file's name, extension included; remembered.
        add->setFolderNameIsTitle(false);
        QCOMPARE(add->form().title, QStringLiteral("Film.2010.CHD.mkv"));
        QCOMPARE(TIniFile(settings()).ReadInteger("DownLoadFilmInfo", "FolderNameIsFilmTitle", 1),
                 0);
        add->setFolderNameIsTitle(true);
    }

    // The register's disk named exactly as the volume: HD1 never matches HD10.
    void hardDiskByExactLabel_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("disk");
        QTest::newRow("HD1") << "HD1" << 1;
        QTest::newRow("HD10") << "HD10" << 2;
        // "HD100" and "hd10" both miss: the label must equal a disk name exactly, case included.
        // An empty label matches nothing.
        QTest::newRow("HD100") << "HD100" << -1;
        QTest::newRow("hd10") << "hd10" << -1;
        QTest::newRow("no label") << "" << -1;
    }
    void hardDiskByExactLabel() {
        QFETCH(QString, label);
        QFETCH(int, disk);
        auto add = addition(TAdditionKind::MediaFiles, label);
        // The file list and folder are shared with the other tests; only the volume label changes
        // from row to row.
        add->addFiles({filmFolder() + "/cd2.mkv"});
        QCOMPARE(add->form().hardDiskId, disk);
        QCOMPARE(add->form().groupId, -1); // no group named in "cd2.mkv"
    }

    void folderTitle_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        // The title is the name of the file's parent folder.
        QTest::newRow("folder") << "/data/Films/Heat/heat.mkv"
                                << "Heat";
        QTest::newRow("windows folder") << "E:\\Films\\Heat\\heat.mkv"
                                        << "Heat";
        // Inside a Blu-ray tree, BDMV/STREAM is stepped over to reach the disc folder, in either
        // separator style and any letter case.
        QTest::newRow("blu-ray stream") << "E:\\Films\\Heat\\BDMV\\STREAM\\00001.m2ts"
                                        << "Heat";
        QTest::newRow("stream any case") << "/d/Heat/bdmv/stream/00001.m2ts"
                                         << "Heat";
        // A file at a drive or volume root has no folder name, so the title is empty.
        QTest::newRow("drive root") << "E:\\heat.mkv"
                                    << "";
        QTest::newRow("volume root") << "/heat.mkv"
                                     << "";
    }
    void folderTitle() {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QCOMPARE(FolderTitleOf(file), title);
    }

    // Removing asks; the capacity comes from the disk again (a vanished file
    // counts 0) and the title from the new first row.
    void removingFilesDerivesAgain() {
        // one.mkv is in "Other" and the two others in "Second", so after removing row 0 the title
        // must change.
        const QString folder = path("Removal/Other");
        QVERIFY(Sparse(folder + "/one.mkv", GiB));
        QVERIFY(Sparse(path("Removal/Second/two.mkv"), GiB));
        QVERIFY(Sparse(path("Removal/Second/three.mkv"), GiB));
        auto add = addition(TAdditionKind::MediaFiles);
        add->addFiles({folder + "/one.mkv", path("Removal/Second/two.mkv"),
                       path("Removal/Second/three.mkv")});
        QCOMPARE(add->form().capacity, 3.0);

        // An empty selection is refused with a message and asks nothing; that message is the first
        // recorded text.
        QVERIFY(!add->removeFiles({}));
        // The first confirmation is declined, so all three rows stay. The second is accepted.
        m_prompt.answers = {false, true};
        QVERIFY(!add->removeFiles({0}));
        QCOMPARE(add->form().files.size(), 3);
        // three.mkv goes off disk before the accepted removal, so recomputing from disk leaves
        // only two.mkv's 1 GiB.
        QVERIFY(QFile::remove(path("Removal/Second/three.mkv")));
        QVERIFY(add->removeFiles({0}));
        QCOMPARE(Texts(m_prompt), QStringList({"请先选择需要从列表中删除的文件！  ",
                                               "是否确定将文件“one.mkv”从列表中删除？",
                                               "是否确定将文件“one.mkv”从列表中删除？"}));
        QCOMPARE(add->form().capacity, 1.0);
        QCOMPARE(add->form().title, QStringLiteral("Second"));

        // One confirmation covers both remaining rows, which leaves an empty list with capacity 0.
        m_prompt.answers = {true};
        QVERIFY(add->removeFiles({0, 1}));
        QCOMPARE(add->form().files.size(), 0);
        QCOMPARE(add->form().capacity, 0.0);
    }

    // "增加": title, files, then the catalogue's copies of the title.
    void addChecks() {
        // The order of checks: an empty title fails first, then a title with no files, then the
        // catalogue's existing copies.
        auto add = addition(TAdditionKind::MediaFiles);
        QVERIFY(!add->confirmAdd());
        add->form().title = "  Some Film ";
        QVERIFY(!add->confirmAdd());
        // This path is never created on disk, yet it still fills the list.
        add->addFiles({path("Root/heat.mkv")});
        add->form().title = "Film.Folder";
        // The two answers go to the two duplicate questions. "no" refuses the add, "yes" lets it
        // go on.
        m_prompt.answers = {false, true};
        QVERIFY(!add->confirmAdd());
        QVERIFY(add->confirmAdd());
        QCOMPARE(Texts(m_prompt), QStringList({"片名不能为空，请检查！　　",
                                               "至少需要添加一个媒体文件，请检查！　　",
                                               "该影片在资料库中已经有 1部 收藏！  \r\n\r\n"
                                               "是否确定继续添加？",
                                               "该影片在资料库中已经有 1部 收藏！  \r\n\r\n"
                                               "是否确定继续添加？"}));
    }

    // The record handed to the editor: title, the copy's choices and files,
    // NFO text, subtitles, burned discs and the save folder.
    void recordFromFiles() {
        const QString folder = filmFolder();
        auto add = addition(TAdditionKind::MediaFiles);
        add->addFiles({folder + "/cd2.mkv"});
        TAdditionForm& form = add->form();
        // Surrounding spaces are expected to be trimmed from number and location in the record.
        form.number = " A-01 ";
        form.cdLocation = " shelf ";
        form.saveMode = 2;
        form.mediaId = 5;
        // Two burned discs give BURN_COUNT 2 and two burn rows.
        add->addBurn({0, "D1", "box", ""});
        add->addBurn({0, "D2", "box", ""});
        TMovies movie;
        QVERIFY(add->fillRecord(movie));
        QCOMPARE(movie.Film_info().Title, QStringLiteral("Film.Folder"));
        const TCollInfo& c = movie.Coll_Info();
        // SavePath uses native separators, while a file's FullFileName keeps the path as it was
        // added.
        QCOMPARE(c.SavePath, QDir::toNativeSeparators(folder));
        QCOMPARE(c.Number, QStringLiteral("A-01"));
        QCOMPARE(c.CD_LOCATION, QStringLiteral("shelf"));
        QCOMPARE(c.SAVEMODE, 2);
        QCOMPARE(c.MediaID, 5);
        QCOMPARE(c.HD_HDID, 2);
        QCOMPARE(c.BURN_COUNT, 2);
        // cd2.mkv alone is GiB / 2 = 0.5.
        QCOMPARE(c.Capacity, 0.5);
        QCOMPARE(c.CollDate, QDate::currentDate());
        QVERIFY(c.nfo.contains("tt0123456"));
        QCOMPARE(c.SubTitles, QStringLiteral("简体中文 英文"));
        QCOMPARE(movie.Coll_BurnDisk().size(), 2);
        QCOMPARE(Names(movie.Coll_MediaFiles()), QStringList({"cd2.mkv"}));
        QCOMPARE(movie.Coll_MediaFiles().first().FullFileName, folder + "/cd2.mkv");
    }

    // A poster folder that cannot be made stops the add (told).
    void posterFolderFailureStops() {
        // "blocker" is a plain file, so no "Poster" folder can be made beneath it.
        QVERIFY(Write(path("blocker"), "x"));
        auto volumes = std::make_shared<TFakeVolumeTable>();
        // An empty volume table: no label resolves here.
        TFileAddition add(m_cat->db(), m_prompt, TAdditionKind::MediaFiles,
                          {settings(), path("blocker/Poster")}, volumes);
        QVERIFY(add.open());
        add.addFiles({filmFolder() + "/cd2.mkv"});
        // Posters are imported only when the box is on and poster.jpg exists, so this makes the
        // poster folder necessary.
        add.form().importPosters = true;
        QVERIFY(Write(filmFolder() + "/poster.jpg", "not really"));
        TMovies movie;
        QVERIFY(!add.fillRecord(movie));
        // The failure is told through the prompt, and no record is filled.
        QVERIFY(Texts(m_prompt).last().startsWith("无法创建文件夹："));
        add.form().importPosters = false;
        // With the import off, the same addition succeeds, so the poster folder alone caused the
        // refusal.
        QVERIFY(add.fillRecord(movie));
        // Removed so that later tests using the shared film folder find no poster.
        QFile::remove(filmFolder() + "/poster.jpg");
    }

    // The disc folder: its name, the whole tree's size, its largest stream as
    // the only file, and the save folder cut before BDMV in its own case.
    void bluRayFolder() {
        const QString disc = discFolder();
        auto add = addition(TAdditionKind::BluRay, "HD1");
        // The title check still comes first in the disc window.
        QVERIFY(!add->confirmAdd());
        add->form().title = "Heat";
        QVERIFY(!add->confirmAdd()); // no disc folder opened: refused
        QCOMPARE(Texts(m_prompt).last(),
                 QStringLiteral("请先点击“打开蓝光文件夹”选择蓝光原盘所在的文件夹！　　"));

        // Fills the folder name and title from the disc folder and the capacity from its whole
        // tree. Only the largest stream is listed, and the disc path is stored as
        // Options/DefaultDir.
        add->openBluRayFolder(disc);
        const TAdditionForm& form = add->form();
        QCOMPARE(form.folderName, QStringLiteral("Heat.Disc"));
        QCOMPARE(form.title, QStringLiteral("Heat.Disc"));
        // 30 + 2 + 1 GiB across the whole tree gives 33.
        QCOMPARE(form.capacity, 33.0);
        QCOMPARE(Names(form.files), QStringList({"00001.m2ts"}));
        // The label "HD1" resolves to disk 1.
        QCOMPARE(form.hardDiskId, 1);
        QCOMPARE(TIniFile(settings()).ReadString("Options", "DefaultDir", ""), disc);

        // The title check box names the disc folder, never "STREAM".
        add->setFolderNameIsTitle(false);
        // With the box off, the title is the listed stream's file name.
        QCOMPARE(add->form().title, QStringLiteral("00001.m2ts"));
        add->setFolderNameIsTitle(true);
        QCOMPARE(add->form().title, QStringLiteral("Heat.Disc"));
        QVERIFY(add->confirmAdd());

        TMovies movie;
        add->form().importPosters = false;
        QVERIFY(add->fillRecord(movie));
        // The save folder is the disc folder itself, not its BDMV/STREAM subfolder.
        QCOMPARE(movie.Coll_Info().SavePath, QDir::toNativeSeparators(disc));
        QCOMPARE(movie.Coll_Info().nfo, QStringLiteral("Heat"));
        QCOMPARE(movie.Coll_MediaFiles().first().FileSize, 30 * GiB);
    }

    // Without a stream the list is empty, the capacity still the tree's.
    void bluRayFolderWithoutStream() {
        const QString folder = path("Discs/NoStream");
        // No BDMV/STREAM folder exists, so no stream can be listed.
        QVERIFY(Sparse(folder + "/BDMV/index.bdmv", GiB / 4));
        QVERIFY(Sparse(folder + "/extra.txt", GiB / 4));
        auto add = addition(TAdditionKind::BluRay, "Other");
        add->openBluRayFolder(folder);
        QVERIFY(add->form().files.isEmpty());
        // The two quarter-GiB files still count, giving 0.5.
        QCOMPARE(add->form().capacity, 0.5);
        // "Other" names no register disk, so no disk is chosen.
        QCOMPARE(add->form().hardDiskId, -1);
    }

    // The disc window's media type is remembered for its next opening only.
    void bluRayMediaTypeRemembered() {
        auto first = addition(TAdditionKind::BluRay);
        QCOMPARE(first->form().mediaId, -1);
        // Stored as Options/DefaultBDMVMovieType, which only disc additions read.
        first->setMediaId(5);
        QCOMPARE(addition(TAdditionKind::BluRay)->form().mediaId, 5);
        QCOMPARE(addition(TAdditionKind::MediaFiles)->form().mediaId, -1);
        // 99 is no media row in the catalogue, so the stored value is ignored and the media stays
        // at -1.
        TIniFile(settings()).WriteInteger("Options", "DefaultBDMVMovieType", 99);
        QCOMPARE(addition(TAdditionKind::BluRay)->form().mediaId, -1);
    }

    // The online step: by the IMDb link, else by a title search whose 0, 1
    // or several candidates lead to the question, the download or the picker.
    void onlineSteps_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("candidates"); // -1: search cancelled
        QTest::addColumn<bool>("pickerOk");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<int>("downloadResult");
        QTest::addColumn<bool>("goesOn");
        // The expected download call is joined as "title|imdb|douban".
        QTest::addColumn<QString>("lookup"); // "title|imdb|douban", empty: none
        QTest::addColumn<bool>("boxOffice");
        // "tt123" becomes the seven-digit id "0000123". A download result of 1 continues, and the
        // box-office step runs.
        QTest::newRow("imdb link") << "https://www.imdb.com/title/tt123" << 0 << false << false << 1
                                   << true << "Heat|0000123|" << true;
        // A download result of 2 stops the add before the box-office step.
        QTest::newRow("link download fails")
            << "https://www.imdb.com/title/tt0123456/" << 0 << false << false << 2 << false
            << "Heat|0123456|" << false;
        QTest::newRow("search cancelled")
            << "" << -1 << false << false << 1 << false << "" << false;
        // No candidates lead to the question. "yes" goes on without any download, "no" stops.
        QTest::newRow("none, yes") << "" << 0 << false << true << 1 << true << "" << false;
        QTest::newRow("none, no") << "" << 0 << false << false << 1 << false << "" << false;
        // A single candidate is downloaded directly, using its own ids.
        QTest::newRow("one") << "" << 1 << false << false << 1 << true << "Heat|0000001|101"
                             << true;
        // Several candidates go to the picker. Its choice, not a candidate, gives the download
        // ids, and a cancelled picker stops the add.
        QTest::newRow("several, picked")
            << "" << 2 << true << false << 1 << true << "Picked|7654321|55" << true;
        QTest::newRow("several, cancelled")
            << "" << 2 << false << false << 1 << false << "" << false;
    }
    void onlineSteps() {
        // QFETCH matches columns by name, so fetching in another order than declared is fine.
        QFETCH(QString, link);
        QFETCH(int, candidates);
        QFETCH(bool, pickerOk);
        QFETCH(int, downloadResult);
        QFETCH(bool, answerYes);
        QFETCH(bool, goesOn);
        QFETCH(QString, lookup);
        QFETCH(bool, boxOffice);
        auto add = addition(TAdditionKind::MediaFiles);
        add->addFiles({path("Root/heat.mkv")});
        // The surrounding spaces are expected to be trimmed before the search and the picker see
        // the title.
        add->form().title = " Heat ";
        add->form().imdbLink = link;
        // The single queued answer is only consumed by the question asked when a search finds no
        // candidates.
        m_prompt.answers = {answerYes};
        QStringList lookups;
        QStringList picked;
        bool boxOfficeLooked = false;
        TAdditionOnlineHooks hooks;
        hooks.downloadFilm = [&](TMovies&, const TFilmLookup& l) {
            lookups << l.title + '|' + l.imdbId + '|' + l.doubanId;
            return downloadResult;
        };
        hooks.searchTitle = [&](const QString& title, TFilmSearchResultList& results) {
            // Returning 2 without results stands for a cancelled search.
            if (candidates < 0)
                return 2;
            // Candidate i has IMDb id "000000i" and douban id 100 + i, so row "one" expects
            // "0000001" and "101".
            for (int i = 1; i <= candidates; ++i)
                results << TFilmSearchResult{
                    QString::number(i),       "",    QString("000000%1").arg(i),
                    QString::number(100 + i), title, false};
            return 1;
        };
        hooks.pickFilm = [&](const TFilmSearchResultList& results, const QString& title,
                             const QString& note) -> std::optional<TFilmPickerChoice> {
            picked << QString::number(results.size()) << title << note;
            if (!pickerOk)
                return std::nullopt;
            return TFilmPickerChoice{"Picked", "7654321", "55"};
        };
        hooks.lookUpBoxOffice = [&](TMovies&) { boxOfficeLooked = true; };
        TMovies movie;
        QCOMPARE(add->fetchOnline(movie, hooks), goesOn);
        QCOMPARE(lookups, lookup.isEmpty() ? QStringList() : QStringList{lookup});
        QCOMPARE(boxOfficeLooked, boxOffice);
        if (candidates == 2)
            QCOMPARE(picked, QStringList({"2", "Heat", "影片文件：heat.mkv"}));
        if (candidates == 0 && link.isEmpty())
            QCOMPARE(
                Texts(m_prompt),
                QStringList({"片名：《Heat》未搜索到影片资料！\r\n\r\n选择“是”则不再搜索，"
                             "直接添加影片资料。\r\n选择“否”则退回更改片名后再次搜索影片资料。"}));
    }

    // Online off: no search at all; the box-office step obeys its setting.
    void onlineOffAndBoxOfficeSetting() {
        auto add = addition(TAdditionKind::MediaFiles);
        add->form().title = "Heat";
        bool searched = false, boxOffice = false;
        TAdditionOnlineHooks hooks;
        hooks.searchTitle = [&](const QString&, TFilmSearchResultList&) {
            searched = true;
            return 2;
        };
        hooks.downloadFilm = [](TMovies&, const TFilmLookup&) { return 1; };
        hooks.lookUpBoxOffice = [&](TMovies&) { boxOffice = true; };
        TMovies movie;
        // With downloadOnline off, fetchOnline returns true without searching.
        add->form().downloadOnline = false;
        QVERIFY(add->fetchOnline(movie, hooks));
        QVERIFY(!searched);
        add->form().downloadOnline = true;
        add->form().imdbLink = "https://www.imdb.com/title/tt0123456/";
        // Boxoffice 0 skips the box-office lookup even after a download succeeds. The value is set
        // back to 1 because later additions share this settings file.
        TIniFile(settings()).WriteInteger("DownLoadFilmInfo", "Boxoffice", 0);
        QVERIFY(add->fetchOnline(movie, hooks));
        QVERIFY(!boxOffice);
        TIniFile(settings()).WriteInteger("DownLoadFilmInfo", "Boxoffice", 1);
    }
};

// No widgets are built here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestFileAddition)
#include "tst_fileaddition.moc"
