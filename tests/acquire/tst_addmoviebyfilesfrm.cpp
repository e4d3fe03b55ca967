// The two add windows offscreen on a real catalogue: filled from chosen files
// or a Blu-ray folder, the prepared record reaching the property editor's
// hand-over, and a failed online step showing the window again.

#include "SeededCatalogue.h"

#include "acquire/ui/AddMovieByBDMVFrm.h"
#include "acquire/ui/AddMovieByFilesFrm.h"
#include "app/UserPrompt.h"
#include "platform/FakeVolumeTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// GiB is 2^30 = 1073741824 bytes, which still fits in an int. Because the constant is a qint64,
// products such as 20 * GiB are computed without overflow.
constexpr qint64 GiB = 1024 * 1024 * 1024;

// Creates the parent folders, then gives the file its length with resize() instead of writing
// data. The disc trees can then claim 21 GiB without using that space. The result is false if open
// or resize fails; a failed mkpath shows up as a failed open.
bool Sparse(const QString& path, qint64 size) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

// Reads column 0 of every top-level row in list order, so tests can compare the listed file names
// and their order in one QCOMPARE.
QStringList Captions(const QTreeWidget* list) {
    QStringList captions;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        captions << list->topLevelItem(row)->text(0);
    return captions;
}

// Finds a descendant by object name. It yields null when no child of type T has that name, which
// the disc test relies on to show a check box is absent.
template <typename T> T* Child(QWidget& window, const char* name) {
    return window.findChild<T*>(QLatin1String(name));
}

// QVERIFY2 inside this helper only returns from the helper: a missing button records a failure
// carrying its name and is not clicked, while the calling test keeps running until its next check.
void Click(QWidget& window, const char* name) {
    auto* button = Child<QAbstractButton>(window, name);
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// The test functions share one catalogue, temporary folder and set of hook flags, and they run in
// declaration order. A function that changes m_editorSaves sets it back before it ends.
class TestAddMovieByFilesFrm : public QObject {
    Q_OBJECT

private:
    // Created once in initTestCase and shared by every window the tests open.
    std::unique_ptr<TSeededCatalogue> m_cat;
    // Holds the settings file, the poster folder and the sparse media files. Everything is deleted
    // with the test object.
    QTemporaryDir m_dir;
    // Handed to every window as its prompt.
    TRecordingPrompt m_prompt;
    // Returned by the file chooser hook; an empty list stands for a cancelled chooser.
    QStringList m_chosenFiles;
    QString m_chosenFolder;
    // Counts title searches, so a test can show that turning online off skips the search.
    int m_searches = 0;
    QList<TMovies> m_handedOver;
    // Decides both the hand-over's return value and the film id it reports: 42 when saving, 0
    // otherwise.
    bool m_editorSaves = true;

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    // The choosers ignore their parent and caption. The hand-over keeps a copy of each record. The
    // title search always answers 2, which the tests treat as a cancelled search.
    TAddMovieByFilesFrm::THooks hooks() {
        TAddMovieByFilesFrm::THooks hooks;
        hooks.chooseFiles = [this](QWidget*, const QString&) { return m_chosenFiles; };
        hooks.chooseFolder = [this](QWidget*, const QString&) { return m_chosenFolder; };
        hooks.handOver = [this](QWidget*, TMovies& record, int* savedId) {
            m_handedOver << record;
            *savedId = m_editorSaves ? 42 : 0;
            return m_editorSaves;
        };
        hooks.online.searchTitle = [this](const QString&, TFilmSearchResultList&) {
            ++m_searches;
            return 2; // cancelled
        };
        return hooks;
    }

    // The fake volume table labels the whole temporary folder "HD10", so any listed file resolves
    // to the register's disk with ID 2. Returns null when load() fails, which each test catches
    // with QVERIFY.
    template <typename Window> std::unique_ptr<Window> window() {
        auto volumes = std::make_shared<TFakeVolumeTable>();
        volumes->Add(m_dir.path(), "HD10");
        auto frm = std::make_unique<Window>(m_cat->db(), m_prompt,
                                            TFileAddition::TPaths{path("vovo.cfg"), path("Poster")},
                                            nullptr, volumes);
        // The hooks are set before load() and show(), so every chooser, online and hand-over call
        // goes to the fakes above.
        frm->setHooks(hooks());
        if (!frm->load())
            return nullptr;
        frm->show();
        return frm;
    }

private Q_SLOTS:
    // Two disks named HD1 and HD10 let the tests show an exact label match. The group CHD appears
    // in a file name, and the two disc streams add up to the 21 GiB the disc test expects.
    void initTestCase() {
        m_cat = std::make_unique<TSeededCatalogue>();
        const auto row = [](int id, const char* name) {
            return TSeededCatalogue::Row({{"ID", id}, {"NAME", name}, {"SORTNO", id}});
        };
        m_cat->insert("HARDDISK", row(1, "HD1"));
        m_cat->insert("HARDDISK", row(2, "HD10"));
        m_cat->insert("DICT_GROUP", row(7, "CHD"));
        m_cat->insert("DICT_MEDIA", row(4, "BD"));
        QVERIFY(Sparse(path("Films/Film.Folder/Film.2010.CHD.mkv"), GiB));
        QVERIFY(Sparse(path("Films/Film.Folder/cd2.mkv"), GiB));
        // The larger of the two streams, so it is the one the disc window lists.
        QVERIFY(Sparse(path("Discs/Heat.Disc/BDMV/STREAM/00001.m2ts"), 20 * GiB));
        QVERIFY(Sparse(path("Discs/Heat.Disc/BDMV/STREAM/00002.m2ts"), GiB));
    }

    // Files chosen fill the window; a cancelled search shows it again with
    // its entries; online off, the prepared record reaches the editor.
    void filesReachTheEditor() {
        auto frm = window<TAddMovieByFilesFrm>();
        QVERIFY(frm);
        QCOMPARE(frm->windowTitle(), QStringLiteral("通过媒体文件添加影片"));
        auto* files = Child<QTreeWidget>(*frm, "lst_coll_FileList");
        // A cancelled chooser leaves the list empty and the window open.
        frm->chooseFiles();
        QCOMPARE(files->topLevelItemCount(), 0);
        QVERIFY(!Child<QPushButton>(*frm, "btn_Coll_File_Del")->isEnabled());

        m_chosenFiles = {path("Films/Film.Folder/Film.2010.CHD.mkv"),
                         path("Films/Film.Folder/cd2.mkv")};
        Click(*frm, "btn_Coll_File_Add");
        QCOMPARE(Captions(files), QStringList({"Film.2010.CHD.mkv", "cd2.mkv"}));
        // Column 3 shows the size in bytes, which is 1073741824 for each file.
        QCOMPARE(files->topLevelItem(0)->text(3), QString::number(GiB));
        // The parent folder's name becomes the title, not the file name.
        QCOMPARE(Child<QLineEdit>(*frm, "edt_Title")->text(), QStringLiteral("Film.Folder"));
        QCOMPARE(Child<QComboBox>(*frm, "cbb_Coll_HD_HDList")->currentText(),
                 QStringLiteral("HD10"));
        // Picked from ".CHD." in the first file's name.
        QCOMPARE(Child<QComboBox>(*frm, "cbb_Coll_Group")->currentText(), QStringLiteral("CHD"));
        QVERIFY(Child<QPushButton>(*frm, "btn_Coll_File_Del")->isEnabled());

        Child<QLineEdit>(*frm, "edt_Coll_Number")->setText("N-7");
        Child<QCheckBox>(*frm, "chk_ImportPosters")->setChecked(false);
        // Online is still on, so the search hook runs and returns 2. The window stays visible with
        // its entries, and nothing is handed over.
        Click(*frm, "btn_Add");
        QCOMPARE(m_searches, 1);
        QVERIFY(m_handedOver.isEmpty());
        QVERIFY(frm->isVisible());
        QCOMPARE(Child<QLineEdit>(*frm, "edt_Coll_Number")->text(), QStringLiteral("N-7"));

        Child<QCheckBox>(*frm, "chk_DownloadOnline")->setChecked(false);
        Click(*frm, "btn_Add");
        // With online off the search count stays at 1, and the record goes straight to the editor.
        QCOMPARE(m_searches, 1);
        QCOMPARE(m_handedOver.size(), 1);
        const TMovies& record = m_handedOver.first();
        QCOMPARE(record.Film_info().Title, QStringLiteral("Film.Folder"));
        QCOMPARE(record.Coll_Info().Number, QStringLiteral("N-7"));
        QCOMPARE(record.Coll_Info().HD_HDID, 2);
        QCOMPARE(record.Coll_Info().GroupID, 7);
        // Two files of 1 GiB each give 2.0.
        QCOMPARE(record.Coll_Info().Capacity, 2.0);
        QCOMPARE(record.Coll_Info().SavePath, path("Films/Film.Folder"));
        QCOMPARE(record.Coll_MediaFiles().size(), 2);
        // The editor reported a save, so the window accepts and keeps the reported id 42.
        QCOMPARE(frm->result(), int(QDialog::Accepted));
        QCOMPARE(frm->savedFilmId(), 42);
    }

    // The disc window: "打开蓝光文件夹" lists the main stream; the record keeps
    // the disc folder as written; an editor closed unsaved gives no film.
    void bluRayFolderReachesTheEditor() {
        m_handedOver.clear();
        // The editor now closes without saving; the flag is set back at the end of this test.
        m_editorSaves = false;
        auto frm = window<TAddMovieByBDMVFrm>();
        QVERIFY(frm);
        QCOMPARE(frm->windowTitle(), QStringLiteral("通过蓝光原盘添加影片"));
        Child<QCheckBox>(*frm, "chk_DownloadOnline")->setChecked(false);
        QVERIFY(!Child<QCheckBox>(*frm, "chk_CoverFromFolder"));
        m_chosenFolder = path("Discs/Heat.Disc");
        Click(*frm, "btn_OpenBDMV");
        auto* files = Child<QTreeWidget>(*frm, "lst_coll_FileList");
        // Only the 20 GiB stream is listed; the 1 GiB one is left out.
        QCOMPARE(Captions(files), QStringList({"00001.m2ts"}));
        QCOMPARE(Child<QLineEdit>(*frm, "edt_FolderName")->text(), QStringLiteral("Heat.Disc"));
        QCOMPARE(Child<QLineEdit>(*frm, "edt_Title")->text(), QStringLiteral("Heat.Disc"));
        Click(*frm, "btn_Add");
        QCOMPARE(m_handedOver.size(), 1);
        QCOMPARE(m_handedOver.first().Coll_Info().SavePath, path("Discs/Heat.Disc"));
        // Counts the whole disc tree: 20 + 1 GiB = 21.
        QCOMPARE(m_handedOver.first().Coll_Info().Capacity, 21.0);
        // An unsaved editor leaves the window rejected and the film id at 0.
        QCOMPARE(frm->result(), int(QDialog::Rejected));
        QCOMPARE(frm->savedFilmId(), 0);
        m_editorSaves = true;
    }
};

// QTEST_MAIN builds a QApplication, which the widget windows need.
QTEST_MAIN(TestAddMovieByFilesFrm)
#include "tst_addmoviebyfilesfrm.moc"
