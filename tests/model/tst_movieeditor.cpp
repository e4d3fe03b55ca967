// The film property editor without its window, on a real catalogue with a
// film in every field, real MediaInfo on the media fixtures and real files.

#include "SeededCatalogue.h"
#include "TestFiles.h"

#include "app/Settings.h"
#include "app/UserPrompt.h"
#include "model/MovieEditor.h"
#include "model/MovieImport.h"
#include "model/MovieJson.h"
#include "model/MovieLoad.h"
#include "platform/CodePage.h"
#include "platform/FakeVolumeTable.h"
#include "platform/IniFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using TFormEdit = std::function<void(TMovieForm&)>;
using TCatalogueEdit = std::function<void(TSeededCatalogue&)>;
// Lets std::function values be columns of QTest data tables.
Q_DECLARE_METATYPE(TFormEdit)
Q_DECLARE_METATYPE(TCatalogueEdit)

namespace {

// 2^30 bytes; sizes below are built from it.
constexpr qint64 GB = 1073741824;

// Path of a media fixture under the test data folder given at build time.
QString MediaFixture(const char* name) {
    return QStringLiteral(YINGXIA_TEST_DATA_DIR "/media/") + QLatin1String(name);
}

// A copy of a file, made as large as asked without writing the bytes.
QString SparseCopy(const QString& source, const QString& target, qint64 size) {
    QDir().mkpath(QFileInfo(target).path());
    // The copy may keep a read-only permission, so owner write is added before resizing. A size of
    // 0 keeps the fixture's own length, and the target path is returned so it can be used inline.
    QFile::copy(source, target);
    QFile file(target);
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
    if (size > 0)
        file.resize(size);
    return target;
}

// A picture with detail everywhere, so that its JPEG is large.
QByteArray NoisyJpeg(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    // A fixed seed and a linear congruential step give the same picture every run. qRgb keeps the
    // low byte of each shift, so each channel gets a different byte of the seed.
    quint32 seed = 7;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            seed = seed * 1103515245 + 12345;
            image.setPixel(x, y, qRgb(seed >> 24, seed >> 16, seed >> 8));
        }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 100, so the noise is kept and the file stays large.
    image.save(&buffer, "JPEG", 100);
    return bytes;
}

// A person with only id and both names filled, as the editor's person lists take it.
TPerson Person(int id, const char* name, const char* english) {
    TPerson person;
    person.ID = id;
    person.Name_cn = QString::fromUtf8(name);
    person.Name_en = QString::fromUtf8(english);
    return person;
}

// Chinese names only, in list order, for comparing cast order.
QStringList Names(const TPersonList& people) {
    QStringList names;
    for (const TPerson& person : people)
        names << person.Name_cn;
    return names;
}

} // namespace

// Every test opens an editor on its own catalogue copy, with a recording prompt and paths inside a
// fresh temporary folder. Results are read back through the catalogue or the exported JSON.
class TMovieEditorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The full reference tables, the people and hard disks below, and film
    // m_filmId holding every field (its display texts as the editor writes them).
    void initTestCase() {
        m_template =
            std::make_unique<TSeededCatalogue>(QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/seed"));
        // The third field is IMDBID; only the first person has one.
        const std::tuple<int, const char*, const char*, const char*> people[] = {
            {1, "陈凯歌", "Kaige Chen", "0155280"},
            {2, "张国荣", "Leslie Cheung", ""},
            {3, "巩俐", "Li Gong", ""}};
        for (const auto& [id, name, english, imdbId] : people)
            m_template->insert("DICT_PERSON", TSeededCatalogue::Row({{"ID", id},
                                                                     {"NAME", QString(name)},
                                                                     {"ENGLISHNAME", english},
                                                                     {"IMDBID", imdbId}}));
        // HD10 before HD1: a label matched by "the last name occurring in it" finds HD1.
        for (const auto& [id, name, sortNo] :
             {std::tuple{1, "HD001", 1}, {2, "HD1", 3}, {3, "HD10", 2}})
            m_template->insert("HARDDISK", TSeededCatalogue::Row(
                                               {{"ID", id}, {"NAME", name}, {"SORTNO", sortNo}}));

        // The director and actor display texts are replaced with the people inserted above, "name
        // english" joined by "/". The stored film therefore refers to people that exist in
        // DICT_PERSON.
        QFile file(QStringLiteral(YINGXIA_TEST_DATA_DIR "/film/every-field.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
        QJsonObject info = json["Film_info"].toObject();
        info["DIS_DIRECTOR"] = QStringLiteral("陈凯歌 Kaige Chen");
        info["DIS_PERSONATOR"] = QStringLiteral("张国荣 Leslie Cheung/巩俐 Li Gong");
        json["Film_info"] = info;
        QString error;
        std::optional<TMovies> movie = MovieFromJson(json, &error);
        QVERIFY2(movie, qPrintable(error));
        movie->SetFilm_CoverPhoto(TestJpeg(60, 90));
        // The import check must report no problems before the film is stored.
        QCOMPARE(CheckMovieForImport(m_template->db(), *movie, 0), QStringList());
        // The film's new id; the other tests edit this film.
        m_filmId = StoreImportedMovie(m_template->db(), *movie, 0);
        m_template->close();
    }

    void init() {
        m_cat = TSeededCatalogue::copyOf(m_template->path());
        m_dir = std::make_unique<QTemporaryDir>();
        // Clears both the recorded prompts and the queued answers. With no queued answers a
        // question is answered No, which several tests below rely on.
        m_prompt = TRecordingPrompt();
    }

    // Opening and saving without a change must leave the whole exported film, its SORTNO and the
    // prompts as they were.
    void openedFilmSavesUnchanged() {
        const QJsonObject before = exported(m_filmId);
        const QString sortNo = filmColumn("SORTNO", m_filmId);
        auto editor = edit(m_filmId);
        QVERIFY(editor->save());
        QCOMPARE(editor->filmId(), m_filmId);
        QCOMPARE(exported(m_filmId), before);
        QCOMPARE(filmColumn("SORTNO", m_filmId), sortNo);
        QCOMPARE(m_prompt.shown.size(), 0);
    }

    // Film id 0 means a new film. Saving gives it an id above the seeded film, a PYM derived from
    // the title ("HZ" here) and a SORTNO after the seeded film's.
    void newFilmGetsItsKeysAndKeepsThemOnEdit() {
        TMovies record;
        record.Film_info().Title = QStringLiteral("活着");
        TMovieEditor editor(m_cat->db(), m_prompt, record, 0, paths());
        QVERIFY(editor.open());
        QVERIFY(editor.save());
        const int id = editor.filmId();
        QVERIFY(id > m_filmId);
        QCOMPARE(filmColumn("PYM", id), QStringLiteral("HZ"));
        QVERIFY(filmColumn("SORTNO", id).toInt() > filmColumn("SORTNO", m_filmId).toInt());
        QCOMPARE(editor.record().Film_info().Title, QStringLiteral("活着"));

        const QString sortNo = filmColumn("SORTNO", id);
        auto again = edit(id);
        // The surrounding blanks must be trimmed on save. A second save updates the same row,
        // keeps its SORTNO and adds no film.
        again->form().title = QStringLiteral("  活着（修复版） ");
        QVERIFY(again->save());
        QCOMPARE(again->filmId(), id);
        QCOMPARE(filmColumn("TITLE", id), QStringLiteral("活着（修复版）"));
        QCOMPARE(filmColumn("SORTNO", id), sortNo);
        QCOMPARE(m_cat->scalar("select count(*) from FILM"), QStringLiteral("2"));
    }

    void checks_data() {
        QTest::addColumn<TFormEdit>("change");
        QTest::addColumn<QString>("refusal"); // the start of the message; empty: accepted
        // Builds a form change that assigns value to one QString member through a pointer to
        // member.
        const auto set = [](QString TMovieForm::*field, QString value) {
            return TFormEdit([=](TMovieForm& form) { form.*field = value; });
        };
        QTest::newRow("title empty") << set(&TMovieForm::title, "") << "片名不能为空";
        QTest::newRow("title of blanks") << set(&TMovieForm::title, "   ") << "片名不能为空";
        // A five-digit year is refused, while "abc" passes, so only the digit case is checked
        // here. The outline rows mark the boundary: 512 characters pass, 513 are refused.
        QTest::newRow("year 19999") << set(&TMovieForm::year, "19999") << "年份只能为四位数字";
        QTest::newRow("year abc") << set(&TMovieForm::year, "abc") << "";
        QTest::newRow("outline 512") << set(&TMovieForm::plotOutline, QString(512, u'字')) << "";
        QTest::newRow("outline 513")
            << set(&TMovieForm::plotOutline, QString(513, u'字')) << "简介不能超过512个字符";
    }
    void checks() {
        QFETCH(TFormEdit, change);
        QFETCH(QString, refusal);
        TMovieForm form;
        // A valid title first, so only the field changed by the row can cause a refusal. The
        // refusal is matched by the start of the message.
        form.title = QStringLiteral("霸王别姬");
        change(form);
        const QString message = CheckMovieForm(form);
        QVERIFY2(refusal.isEmpty() ? message.isEmpty() : message.startsWith(refusal),
                 qPrintable(message));
    }

    // A refused check and a write the catalogue refuses half-way both leave
    // the form, the record and the stored film as they were.
    void failedSaveKeepsEverything_data() {
        QTest::addColumn<TCatalogueEdit>("refuse");
        QTest::addColumn<TFormEdit>("change");
        QTest::addColumn<int>("icon");
        // A refused check shows an information prompt, before anything is written.
        QTest::newRow("title empty") << TCatalogueEdit([](TSeededCatalogue&) {})
                                     << TFormEdit([](TMovieForm& form) { form.title.clear(); })
                                     << int(TUserPrompt::Icon::Information);
        // The constraint is added to this test's copy only. The save then gets past the checks,
        // changes the title, and fails on the second audio row, ending with an error prompt.
        QTest::newRow("audio the catalogue refuses") << TCatalogueEdit([](TSeededCatalogue& cat) {
            cat.exec("alter table COLLECTION_AUDIO add constraint NO_REFUSE "
                     "check (LANGUAGE <> 'refuse')");
        }) << TFormEdit([](TMovieForm& form) {
            form.title = QStringLiteral("新片名");
            form.audio[1].Language = QStringLiteral("refuse");
        }) << int(TUserPrompt::Icon::Error);
    }
    void failedSaveKeepsEverything() {
        QFETCH(TCatalogueEdit, refuse);
        QFETCH(TFormEdit, change);
        QFETCH(int, icon);
        // The constraint goes in before the editor opens, and the snapshots are taken after the
        // change but before save, so any change that save leaves behind shows up in the
        // comparisons.
        refuse(*m_cat);
        const QJsonObject before = exported(m_filmId);
        auto editor = edit(m_filmId);
        change(editor->form());
        const TMovieForm form = editor->form();
        const QJsonObject record = MovieToJson(editor->record());
        QVERIFY(!editor->save());
        QCOMPARE(m_prompt.shown.size(), 1);
        QCOMPARE(int(m_prompt.shown[0].icon), icon);
        QVERIFY(editor->form() == form);
        QCOMPARE(MovieToJson(editor->record()), record);
        QCOMPARE(editor->filmId(), m_filmId);
        QCOMPARE(exported(m_filmId), before);
    }

    void ratings_data() {
        // The seeded film is rated "R", stored as ID 4.
        QTest::addColumn<bool>("listedTwice"); // film stored with a second "R" row (ID 99)
        QTest::addColumn<QString>("chosen");   // null: left as shown
        QTest::addColumn<QString>("storedId");
        QTest::newRow("unchanged") << false << QString() << "4";
        QTest::newRow("……") << false << "……"
                            << "0";
        QTest::newRow("another") << false << "PG"
                                 << "2";
        // With a second "R" (ID 99) stored on the film, an unchanged name keeps 99 instead of
        // being looked up again, which would find 4.
        QTest::newRow("name listed twice kept") << true << QString() << "99";
    }
    void ratings() {
        QFETCH(bool, listedTwice);
        QFETCH(QString, chosen);
        QFETCH(QString, storedId);
        // Adds the second "R" and points the film at it before the editor opens.
        if (listedTwice) {
            m_cat->insert("DICT_MPAA", TSeededCatalogue::Row({{"ID", 99}, {"NAME", "R"}}));
            m_cat->exec("update FILM set MPAA_ID = '99' where ID = :ID", {{"ID", m_filmId}});
        }
        auto editor = edit(m_filmId);
        QCOMPARE(editor->form().mpaaName, QStringLiteral("R"));
        if (!chosen.isNull())
            editor->form().mpaaName = chosen;
        QVERIFY(editor->save());
        QCOMPARE(filmColumn("MPAA_ID", m_filmId), storedId);
        QCOMPARE(editor->record().Film_info().MPAA_Name, chosen.isNull() ? "R" : chosen);
        // The other rating column must come through the save as stored.
        QCOMPARE(filmColumn("HONGKONG_ID", m_filmId), QStringLiteral("3"));
    }

    // "……" is the last choice and stands for no rating (id "0"). A stored name missing from the
    // list is appended to the choices so it can still be shown, and looking it up gives "0".
    void ratingChoicesKeepTheStoredName() {
        auto editor = edit(m_filmId);
        const TIdNameList& mpaa = editor->lists().mpaa;
        QCOMPARE(mpaa.names.last(), QStringLiteral("……"));
        QCOMPARE(RatingChoices(mpaa, "R"), mpaa.names);
        QCOMPARE(RatingChoices(mpaa, "M"), mpaa.names + QStringList{"M"});
        QCOMPARE(RatingIdOfName(mpaa, "M"), QStringLiteral("0"));
        QCOMPARE(RatingIdOfName(mpaa, "NC-17"), QStringLiteral("5"));
    }

    void mediaFiles() {
        const QString folder = m_dir->filePath("a");
        // Size 0 keeps the real mkv fixture, so MediaInfo can read it. The avi is made 1.5 GB
        // without writing the bytes.
        const QString film =
            SparseCopy(MediaFixture("film.mkv"), folder + "/Film.2010.CHD.WiKi.mkv", 0);
        const QString extra =
            SparseCopy(MediaFixture("film.avi"), folder + "/extra.avi", GB * 3 / 2);
        TMovieEditor editor(m_cat->db(), m_prompt, TMovies(), 0, paths());
        QVERIFY(editor.open());
        TMovieForm& form = editor.form();

        // Four paths are given but two are added: the repeated film, and extra.avi written with
        // "/./", count once. Adding film again adds nothing.
        QCOMPARE(editor.addMediaFiles({film, extra, film, folder + "/./extra.avi"}), 2);
        QCOMPARE(editor.addMediaFiles({film}), 0);
        QCOMPARE(form.files.size(), 2);
        QCOMPARE(form.files[1].FileSize, GB * 3 / 2);
        // Capacity is in GB. The 1.5 GB avi decides it, and the small mkv fixture does not change
        // the compared value.
        QCOMPARE(form.capacity, 1.5);
        // The save path is the folder of the first file added, without a trailing separator.
        QCOMPARE(form.savePath, folder);
        QCOMPARE(form.groupId, 5); // CHD and WiKi both occur: the later of the list
        QCOMPARE(form.mediaFileName, QStringLiteral("Film.2010.CHD.WiKi.mkv"));
        QCOMPARE(form.fileFormat, QStringLiteral("Matroska"));

        const QString moved = m_dir->filePath("b");
        // The trailing "/" is dropped from the save path, every file's full name is rebuilt under
        // the new folder, and the settings file stores the folder as it was passed, with the "/".
        editor.setSavePath(moved + "/");
        QCOMPARE(form.savePath, moved);
        for (const TMediaFile& file : form.files)
            QCOMPARE(file.FullFileName, moved + QDir::separator() + file.FileName);
        QCOMPARE(ReadOptionsSettings(paths().settingsPath).defaultDir, moved + "/");

        // Nothing selected: a prompt and false.
        QVERIFY(!editor.removeMediaFiles({}));
        QCOMPARE(m_prompt.shown.last().text, QStringLiteral("请先选择需要从列表中删除的文件！  "));
        // Asking is the default, and with no answer queued it means No, so the file stays.
        QVERIFY(!editor.removeMediaFiles({0})); // answered No
        QCOMPARE(m_prompt.shown.last().text,
                 QStringLiteral("是否确定将文件“Film.2010.CHD.WiKi.mkv”从列表中删除？"));
        // Two Yes answers, one for each removal below. After the first (the mkv), the avi keeps
        // capacity at 1.5 and the path stays. After the last, both are reset.
        m_prompt.answers = {true, true};
        QVERIFY(editor.removeMediaFiles({0}));
        QCOMPARE(form.capacity, 1.5);
        QCOMPARE(form.savePath, moved);
        QVERIFY(editor.removeMediaFiles({0}));
        QCOMPARE(form.files.size(), 0);
        QCOMPARE(form.capacity, 0.0);
        QCOMPARE(form.savePath, QString());
    }

    void audioBurnsAndPeople() {
        auto editor = edit(m_filmId);
        TMovieForm& form = editor->form();
        // The new audio row gets id 3, after the film's two rows.
        editor->addAudio(TAudio{0, "AAC", "128 Kbps", "2", QStringLiteral("英语")});
        QCOMPARE(form.audio.size(), 3);
        QCOMPARE(form.audio[2].id, 3);
        // With no audio row selected, editing is refused with a prompt.
        QVERIFY(!editor->canEditAudio(std::nullopt));
        QCOMPARE(m_prompt.shown.last().text, QStringLiteral("请先选择需要编辑的音轨！  "));

        // The burn list is emptied first, so the count must come from the two rows added.
        form.burns.clear();
        editor->addBurn(TBurn{0, "1", "", ""});
        editor->addBurn(TBurn{0, "2", "", ""});
        QCOMPARE(form.burnCount, 2);

        const TPerson chen = Person(1, "陈凯歌", "Kaige Chen");
        // Chen is appended as the third actor (index 2). Moving him up puts him second, and index
        // 0 cannot move up.
        editor->addPerson(TMovieEditor::Role::Actor, chen);
        QVERIFY(editor->movePerson(TMovieEditor::Role::Actor, 2, -1));
        QVERIFY(!editor->movePerson(TMovieEditor::Role::Actor, 0, -1));
        QVERIFY(!editor->removePerson(TMovieEditor::Role::Director, std::nullopt));
        QCOMPARE(m_prompt.shown.last().text, QStringLiteral("请先选择需要删除的导演！  "));
        m_prompt.answers = {true};
        // Index 2 now holds Gong Li; one Yes answer is queued for the question that is asked.
        QVERIFY(editor->removePerson(TMovieEditor::Role::Actor, 2));
        QCOMPARE(m_prompt.shown.last().text, QStringLiteral("是否确定删除：巩俐 Li Gong？    "));
        QVERIFY(editor->save());

        TMovies stored;
        GetInfoOnDB(m_cat->db(), m_filmId, stored);
        // The stored cast follows the edited order, and DIS_PERSONATOR is rebuilt from it in the
        // same "name english" form.
        QCOMPARE(Names(stored.Film_Actors()), (QStringList{"张国荣", "陈凯歌"}));
        QCOMPARE(stored.Film_info().DIS_PERSONATOR,
                 QStringLiteral("张国荣 Leslie Cheung/陈凯歌 Kaige Chen"));
        QCOMPARE(stored.Coll_Audio().size(), 3);
        QCOMPARE(stored.Coll_Info().BURN_COUNT, 2);
    }

    // Three replacements, one saved cover; a large picture only when agreed to,
    // re-encoded; a file that is no picture refused.
    void coverReplacements() {
        // Number of films' own cover rows before any change; a replaced cover must not raise it.
        const QString covers = m_cat->scalar("select count(*) from FILM_COVER where ID > 0");
        const QString small = m_dir->filePath("small.jpg"), large = m_dir->filePath("large.jpg"),
                      text = m_dir->filePath("text.jpg");
        QVERIFY(WriteTestFile(small, TestJpeg(40, 60, Qt::blue)));
        QVERIFY(WriteTestFile(large, NoisyJpeg(400)));
        // Makes sure the file is large enough for the editor to ask before taking it.
        QVERIFY(QFileInfo(large).size() > 102400);
        QVERIFY(WriteTestFile(text, "no picture"));
        auto editor = edit(m_filmId);
        TMovieForm& form = editor->form();

        QVERIFY(editor->replaceCoverFromFile(small));
        QCOMPARE(form.cover, ReadTestFile(small));
        QVERIFY(!editor->replaceCoverFromFile(large)); // answered No
        QVERIFY(m_prompt.shown.last().text.startsWith(QStringLiteral("您选择的图片大小为：")));
        QCOMPARE(form.cover, ReadTestFile(small));
        m_prompt.answers = {true};
        QVERIFY(editor->replaceCoverFromFile(large));
        // The accepted large picture is re-encoded, so its bytes differ from the file's while it
        // stays 400x400.
        QVERIFY(form.cover != ReadTestFile(large));
        QCOMPARE(QImage::fromData(form.cover).size(), QSize(400, 400));
        // A file that does not decode is refused with an error prompt, and the cover is left as
        // before.
        QVERIFY(!editor->replaceCoverFromFile(text));
        QCOMPARE(int(m_prompt.shown.last().icon), int(TUserPrompt::Icon::Error));
        QCOMPARE(m_prompt.shown.last().text, QStringLiteral("不支持的图片格式！"));
        QVERIFY(editor->replaceCoverFromFile(small));
        QVERIFY(editor->save());

        // Three replacements and one save leave the number of cover rows unchanged. The stored
        // cover has the small picture's size.
        QCOMPARE(m_cat->scalar("select count(*) from FILM_COVER where ID > 0"), covers);
        QCOMPARE(exported(m_filmId)["Film_CoverPhoto"].toObject()["size"].toInt(),
                 ReadTestFile(small).size());
    }

    // "清空封面" and save: the film has no cover afterwards and its picture row
    // is gone; opened again, the film shows none.
    void clearedCoverIsRemoved() {
        const int covers = m_cat->scalar("select count(*) from FILM_COVER where ID > 0").toInt();
        auto editor = edit(m_filmId);
        // The seeded film starts with a cover.
        QVERIFY(!editor->form().cover.isEmpty());
        editor->clearCover();
        QVERIFY(editor->save());
        QCOMPARE(m_cat->scalar("select count(*) from FILM_COVER where ID > 0").toInt(),
                 covers - 1);
        // COVERID goes back to 0, and opening the film again shows an empty cover.
        QCOMPARE(filmColumn("COVERID", m_filmId), QStringLiteral("0"));
        QVERIFY(edit(m_filmId)->form().cover.isEmpty());
    }

    // The main file is the largest stream, the save path ends before BDMV in
    // its own case, and the disk is the one named exactly as the volume.
    void bluRayFolder_data() {
        QTest::addColumn<QString>("label");
        // The expected hard-disk id; 0 means none was set. HD100 contains HD1 and HD10 but equals
        // neither, so no disk is chosen.
        QTest::addColumn<int>("disk");
        QTest::newRow("HD1") << "HD1" << 2;
        QTest::newRow("HD10") << "HD10" << 3;
        QTest::newRow("HD100 is no disk") << "HD100" << 0;
        QTest::newRow("no label") << "" << 0;
    }
    void bluRayFolder() {
        QFETCH(QString, label);
        QFETCH(int, disk);
        const QString root = m_dir->filePath("vol"), movie = root + "/Films/MyMovie";
        // Two streams of 3 GB and 0.5 GB and an index of GB/100 bytes. Only 00001 is listed, while
        // capacity 3.51 adds up the whole folder.
        SparseCopy(MediaFixture("film.m2ts"), movie + "/BDMV/STREAM/00001.m2ts", 3 * GB);
        SparseCopy(MediaFixture("film.m2ts"), movie + "/BDMV/STREAM/00002.m2ts", GB / 2);
        QVERIFY(WriteTestFile(movie + "/BDMV/index.bdmv", QByteArray(GB / 100, 'x')));
        // The default Blu-ray media type read from the settings file; it becomes form.mediaId 2.
        TIniFile(paths().settingsPath).WriteInteger("Options", "DefaultBDMVMovieType", 2);
        TFakeVolumeTable volumes;
        volumes.Add(root, label);
        TMovieEditor editor(m_cat->db(), m_prompt, TMovies(), 0, paths());
        QVERIFY(editor.open());

        QVERIFY(editor.importBluRayFolder(movie, volumes));
        const TMovieForm& form = editor.form();
        QCOMPARE(form.files.size(), 1);
        QCOMPARE(form.files[0].FileName, QStringLiteral("00001.m2ts"));
        QCOMPARE(form.savePath, movie);
        QCOMPARE(form.capacity, 3.51);
        QCOMPARE(form.mediaId, 2);
        QCOMPARE(form.mediaFileName, QStringLiteral("00001.m2ts"));
        QCOMPARE(form.hardDiskId, disk);
        // The settings remember the movie folder, without a trailing separator.
        QCOMPARE(ReadOptionsSettings(paths().settingsPath).defaultDir, movie);
    }

    void savePathsAndDisks() {
        // The BDMV folder is matched whatever its case and separators, and the save path is the
        // folder before it. BDMVX is not BDMV, so that file's own folder is used, as for a file
        // with no BDMV above it.
        const QList<std::pair<QString, QString>> paths{
            {"/mnt/HD1/MyMovie/BDMV/STREAM/00001.m2ts", "/mnt/HD1/MyMovie"},
            {"E:\\Films\\Avatar\\BDMV\\STREAM\\00001.m2ts", "E:\\Films\\Avatar"},
            {"E:\\Films\\Up\\bdmv/STREAM/00001.m2ts", "E:\\Films\\Up"},
            {"/a/BDMVX/y.m2ts", "/a/BDMVX"},
            {"E:\\a\\film.m2ts", "E:\\a"}};
        for (const auto& [file, folder] : paths)
            QCOMPARE(BluRaySavePath(file), folder);

        // Ids pair with names by position: HD10 is 8, HD1 is 7, HD2 is 9. The label must equal a
        // name exactly, case included, and otherwise gives -1.
        const TIdNameList disks{{8, 7, 9}, {"HD10", "HD1", "HD2"}};
        const QList<std::pair<QString, int>> labels{
            {"HD1", 7}, {"HD10", 8}, {"HD2", 9}, {"HD", -1}, {"hd1", -1}, {"", -1}, {"XHD10", -1}};
        for (const auto& [label, id] : labels)
            QCOMPARE(HardDiskIdForLabel(disks, label), id);
    }

    void nfoText_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QString text = QStringLiteral("片长 171 分钟");
        QTest::newRow("UTF-8") << text.toUtf8();
        // The same text as UTF-8, UTF-8 with a byte-order mark, and code page 936; all must load
        // to the same string.
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        QTest::newRow("GBK") << WideToCodePage(text, 936);
    }
    void nfoText() {
        QFETCH(QByteArray, bytes);
        QVERIFY(WriteTestFile(m_dir->filePath("film.nfo"), bytes));
        auto editor = edit(m_filmId);
        QVERIFY(editor->loadNfo(m_dir->filePath("film.nfo")));
        QCOMPARE(editor->form().nfo, QStringLiteral("片长 171 分钟"));
    }

    void postersAndCategories() {
        auto editor = edit(m_filmId);
        TMovieForm& form = editor->form();
        const QString save = m_dir->filePath("film");
        // a.jpg and sub/b.jpg are the same picture; sub/c.jpg differs.
        QVERIFY(WriteTestFile(save + "/a.jpg", TestJpeg(10, 10)));
        QVERIFY(WriteTestFile(save + "/sub/b.jpg", TestJpeg(10, 10)));
        QVERIFY(WriteTestFile(save + "/sub/c.jpg", TestJpeg(12, 10)));
        form.savePath = save + "/missing";
        // A save path that does not exist gives a warning and false.
        QVERIFY(!editor->importSavePathPosters());
        QCOMPARE(int(m_prompt.shown.last().icon), int(TUserPrompt::Icon::Warning));
        form.savePath = save;
        QVERIFY(editor->importSavePathPosters());
        // Stored as the same content-named file, the two copies add one entry, and sub/c.jpg adds
        // another. The last entry's file is in the editor's poster folder.
        QCOMPARE(form.posters.size(), 4); // two stored, the same picture once
        QVERIFY(QFileInfo::exists(paths().posterFolder + "/" + form.posters.last()));

        editor->chooseCategoryValue(2, QStringLiteral("我的评分"), 6, QStringLiteral("6分"));
        // After the choice there are three rows, the first holding item 6.
        QCOMPARE(form.myCustom.size(), 3);
        QCOMPARE(form.myCustom[0].ID_Item, 6);
        // With several rows, an empty selection removes nothing. Once one row is left, an empty
        // selection removes that row.
        QVERIFY(!editor->removeCategories({}));
        QVERIFY(editor->removeCategories({0, 2}));
        QVERIFY(editor->removeCategories({})); // the only row
        QVERIFY(form.myCustom.isEmpty());
    }

    // Categories in their order, a parent with its children, a leaf with its
    // values; a category without values is not offered.
    void categoryMenu() {
        // Removing every value of item 5 leaves one category without values; the expected list
        // shows it is not offered. The parent with no values of its own is kept for its child.
        m_cat->exec("delete from DICT_MYCUSTOM_ITEM where ITEM = 5");
        const QList<TCategoryMenuNode> menu = LoadCategoryMenu(m_cat->db());
        QStringList shown;
        for (const TCategoryMenuNode& node : menu) {
            shown << node.name + ":" + QString::number(node.values.size());
            for (const TCategoryMenuNode& child : node.children)
                shown << "  " + child.name + ":" + QString::number(child.values.size());
        }
        QCOMPARE(shown, (QStringList{"我的评分:5", "影片地区:4", "获奖影片:0", "  奥斯卡奖:3"}));
    }

private:
    // Poster folder and settings file both lie in the temporary folder, so settings written by the
    // editor go there.
    TMovieEditor::TPaths paths() const {
        return {m_dir->filePath("Poster"), m_dir->filePath("vovo.cfg")};
    }

    // Stops the whole run if the editor cannot open, since every caller uses the editor straight
    // away.
    std::unique_ptr<TMovieEditor> edit(int filmId) {
        auto editor =
            std::make_unique<TMovieEditor>(m_cat->db(), m_prompt, TMovies(), filmId, paths());
        if (!editor->open())
            qFatal("the editor did not open");
        return editor;
    }

    // The whole film as exported JSON, so a single comparison covers every field.
    QJsonObject exported(int filmId) {
        return MovieToJson(LoadMovieForExport(m_cat->db(), filmId));
    }

    // The column name is put into the text, and the film id is bound.
    QString filmColumn(const char* column, int filmId) {
        return m_cat->scalar(QStringLiteral("select %1 from FILM where ID = :ID").arg(column),
                             {{"ID", filmId}});
    }

    std::unique_ptr<TSeededCatalogue> m_template, m_cat;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Records every prompt shown and hands out queued answers in order.
    TRecordingPrompt m_prompt;
    // Id of the film stored with every field in initTestCase.
    int m_filmId = 0;
};

QTEST_GUILESS_MAIN(TMovieEditorTest)
#include "tst_movieeditor.moc"
