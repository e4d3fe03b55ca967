// The detail panel, the storage panel and the page view on a real catalogue,
// offscreen: what a saved film shows, the narrow layout, the picture commands'
// effect on the catalogue, and the page the page view renders.

#include "SeededCatalogue.h"
#include "TestFiles.h"

#include "app/AppGlobals.h"
#include "app/UserPrompt.h"
#include "db/DataFrm.h"
#include "mainwin/FilmDetails.h"
#include "mainwin/ui/BasicInfoPage.h"
#include "mainwin/ui/CopyTabPages.h"
#include "mainwin/ui/FileChooser.h"
#include "mainwin/ui/FilmDetailsPanel.h"
#include "mainwin/ui/FilmPageView.h"
#include "mainwin/ui/MainCommands.h"
#include "mainwin/ui/MainFrm.h"
#include "mainwin/ui/PeoplePage.h"
#include "mainwin/ui/PosterStrip.h"
#include "mainwin/ui/StoragePanel.h"
#include "model/CoverStore.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Answers the file dialogs with what the test set.
class TFixedChooser : public TFileChooser {
public:
    // openPictures returns the whole list, and openPicture returns only its first entry, an empty
    // string when the list is empty.
    QStringList pictures;
    QString folder;
    QStringList openPictures(QWidget*, const QString&) override { return pictures; }
    QString openPicture(QWidget*, const QString&) override { return pictures.value(0); }
    QString chooseFolder(QWidget*, const QString&) override { return folder; }
    // Every save request is declined with an empty path.
    QString savePicture(QWidget*, const QString&) override { return {}; }
};

constexpr int FilmId = 1;
constexpr int BareFilmId = 2; // no copy, no IMDb number, box office 0

} // namespace

class TestDetailPanel : public QObject {
    Q_OBJECT

private:
    // Seeded once in initTestCase and shared by all slots, which QTest runs in declaration order.
    // The poster test's cover changes are still present when pageViewRendersTheFilm starts, and
    // that slot replaces this object with a copy.
    std::unique_ptr<TSeededCatalogue> m_catalogue;
    // Holds the poster folder and the "Heat" folder that the copy's SAVEDIR points at.
    QTemporaryDir m_folder;
    // init clears only `shown`, so queued `answers` carry over. With no answer queued, a question
    // is answered No, as the first delete in the poster test shows.
    TRecordingPrompt m_prompt;
    TFixedChooser m_chooser;

    QString posterFolder() const { return m_folder.filePath(QStringLiteral("Poster")); }

    // Film 1 refers to cover row 5 and has one copy (COLLECTION 10), whose version 90 and disc
    // type 91 come from the dictionary rows. Film 2 has no copy.
    void saveFilms(TSeededCatalogue& c) {
        c.insert(QStringLiteral("FILM_COVER"),
                 TSeededCatalogue::Row({{"ID", 5}, {"COVER", TestJpeg(60, 90, Qt::red)}}));
        // The title holds <, &, > and quotes so the page view's HTML escaping can be checked.
        c.insert(QStringLiteral("FILM"),
                 TSeededCatalogue::Row({{"ID", FilmId},
                                        {"TITLE", QStringLiteral("Heat <&> \"1995\"")},
                                        {"FILMYEAR", QStringLiteral("1995")},
                                        {"TITLE_CN", QStringLiteral("盗火线")},
                                        {"TITLE_EN", QStringLiteral("Heat")},
                                        {"PLOT", QStringLiteral("A  crew.\nThe end.")},
                                        {"IMDBID", QStringLiteral("0113277")},
                                        {"IMDBRATING", 8.3},
                                        {"IMDBVOTES", 640000},
                                        {"DOUBANRATING", 8.6},
                                        {"DOUBANVOTES", 120000},
                                        {"BOXOFFICE", 187436818},
                                        {"RELEASEDATE", QStringLiteral("1995-12-15")},
                                        {"RELEASECOUNTRY", QStringLiteral("美国")},
                                        {"COVERID", 5},
                                        {"SORTNO", 1}}));
        c.insert(QStringLiteral("FILM"), TSeededCatalogue::Row({{"ID", BareFilmId},
                                                                {"TITLE", QStringLiteral("Bare")},
                                                                {"BOXOFFICE", 0},
                                                                {"COVERID", 0},
                                                                {"SORTNO", 2}}));
        c.insert(QStringLiteral("DICT_FILMVERSION"),
                 TSeededCatalogue::Row({{"ID", 90}, {"NAME", QStringLiteral("导演剪辑版")}}));
        c.insert(QStringLiteral("DICT_BURNCDTYPE"),
                 TSeededCatalogue::Row({{"ID", 91}, {"NAME", QStringLiteral("DVD-R")}}));
        // SAVEMODE 2 is the mode for which the storage test expects the burned-copy caption and
        // disc rows.
        c.insert(QStringLiteral("COLLECTION"),
                 TSeededCatalogue::Row({{"ID", 10},
                                        {"FILMID", FilmId},
                                        {"NUMBER", QStringLiteral("A-07")},
                                        {"FILMVERSIONID", 90},
                                        {"CAPACITY", 7.95},
                                        {"SAVEMODE", 2},
                                        {"BURN_TYPEID", 91},
                                        {"BURN_COUNT", 2},
                                        {"FORMAT", QStringLiteral("Matroska")},
                                        {"DPI", QStringLiteral("1920x1080")},
                                        {"NFO", QStringLiteral("nfo text")},
                                        {"SAVEDIR", m_folder.filePath(QStringLiteral("Heat"))}}));
        // The discs are inserted B before A, yet the storage panel is expected to list Disc A
        // first, so its list does not follow insertion order.
        for (const auto& [id, name] : {std::pair{1, "Disc B"}, std::pair{2, "Disc A"}})
            c.insert(QStringLiteral("COLLECTION_BURNS"),
                     TSeededCatalogue::Row({{"ID", id},
                                            {"COLLID", 10},
                                            {"NAME", QLatin1String(name)},
                                            {"LOCATION", QStringLiteral("盒子1")}}));
        c.insert(QStringLiteral("COLLECTION_AUDIO"),
                 TSeededCatalogue::Row({{"ID", 1},
                                        {"COLLID", 10},
                                        {"SUBID", 1},
                                        {"LANGUAGE", QStringLiteral("English")},
                                        {"FORMAT", QStringLiteral("DTS")}}));
        c.insert(QStringLiteral("DICT_PERSON"),
                 TSeededCatalogue::Row({{"ID", 300},
                                        {"NAME", QStringLiteral("迈克尔·曼")},
                                        {"ENGLISHNAME", QStringLiteral("Michael Mann")},
                                        {"IMDBID", QStringLiteral("0000520")}}));
        // Links film 1 to person 300 as its only director, the single row the people tab expects.
        c.insert(QStringLiteral("FILM_DIRECTOR"),
                 TSeededCatalogue::Row(
                     {{"ID", 1}, {"FILMID", FilmId}, {"SUBID", 1}, {"PERSONID", 300}}));
    }

    // A width of 1400 gives the wide layout, where the copy tabs sit apart from the film tabs.
    std::unique_ptr<TFilmDetailsPanel> makePanel(int width) {
        auto panel = std::make_unique<TFilmDetailsPanel>(m_catalogue->db(), m_prompt, m_chooser,
                                                         posterFolder());
        panel->resize(width, 300);
        panel->show();
        return panel;
    }

private slots:
    // The "Heat" folder is created so the copy's save directory exists on disk.
    void initTestCase() {
        m_catalogue = std::make_unique<TSeededCatalogue>();
        saveFilms(*m_catalogue);
        QDir(m_folder.path()).mkpath(QStringLiteral("Heat"));
    }

    void init() { m_prompt.shown.clear(); }

    void showsSavedFilm() {
        auto panel = makePanel(1400);
        // The copy's storage is loaded separately and handed to loadFilm together with the film
        // ID.
        panel->loadFilm(FilmId, LoadCopyStorage(m_catalogue->db(), FilmId));
        // The header joins the raw title, the version name in full-width parentheses, " - " and
        // the copy number.
        QCOMPARE(panel->titleText(), QStringLiteral("Heat <&> \"1995\"（导演剪辑版） - A-07"));
        QCOMPARE(panel->label(QStringLiteral("lbl_Capacity"))->text(),
                 QStringLiteral("容量：7.95G"));
        QCOMPARE(panel->label(QStringLiteral("lbl_IMDB"))->text(),
                 QStringLiteral("IMDB：8.3 (640000)"));
        // 187436818 is shown with thousands separators as $187,436,818.
        QCOMPARE(panel->label(QStringLiteral("lbl_BoxOffice"))->text(),
                 QStringLiteral("票房：$187,436,818"));
        QVERIFY(panel->label(QStringLiteral("img_Cover"))->pixmap().width() > 0);
        QCOMPARE(panel->basicInfo()->value(QStringLiteral("中文名")), QStringLiteral("盗火线"));
        // The release country follows the date in full-width parentheses.
        QCOMPARE(panel->basicInfo()->value(QStringLiteral("上映日期")),
                 QStringLiteral("1995-12-15 （美国）"));

        // Tabs load when shown.
        panel->filmTabs()->setCurrentIndex(TFilmDetailsPanel::PeopleTab);
        QCOMPARE(panel->people()->directors()->rowCount(), 1);
        QCOMPARE(panel->people()->directors()->item(0, 1)->text(), QStringLiteral("Michael Mann"));
        panel->filmTabs()->setCurrentIndex(TFilmDetailsPanel::PlotTab);
        QCOMPARE(panel->plotText()->toPlainText(), QStringLiteral("A  crew.\nThe end."));
        // The audio list is read from the separate copy tabs, which are visible at this width.
        TCopyTabPages* copy = panel->copyPagesInCopyTabs();
        QCOMPARE(copy->audioList()->topLevelItemCount(), 1);
        QCOMPARE(copy->audioList()->topLevelItem(0)->text(1), QStringLiteral("English"));
        panel->copyTabs()->setCurrentIndex(TCopyTabPages::Nfo);
        QCOMPARE(qobject_cast<QPlainTextEdit*>(panel->copyTabs()->currentWidget())->toPlainText(),
                 QStringLiteral("nfo text"));

        // The bare film: "$0" in the header, no awards without an IMDb number.
        panel->loadFilm(BareFilmId, LoadCopyStorage(m_catalogue->db(), BareFilmId));
        // A box office of 0 still shows "$0", while the capacity label is empty because film 2 has
        // no copy.
        QCOMPARE(panel->label(QStringLiteral("lbl_BoxOffice"))->text(), QStringLiteral("票房：$0"));
        QCOMPARE(panel->label(QStringLiteral("lbl_Capacity"))->text(), QString());
        panel->filmTabs()->setCurrentIndex(TFilmDetailsPanel::AwardsTab);
        QCOMPARE(panel->awardsList()->topLevelItemCount(), 0);
    }

    void narrowPanelMovesCopyTabs() {
        auto panel = makePanel(1400);
        QVERIFY(!panel->copyTabsInFilmTabs());
        QVERIFY(panel->copyTabs()->isVisible());
        panel->loadFilm(FilmId, LoadCopyStorage(m_catalogue->db(), FilmId));
        panel->filmTabs()->setCurrentIndex(TFilmDetailsPanel::PlotTab);

        // Narrowing to 700 moves the copy tabs into the film tabs. It also resets the selection to
        // the basic tab, although the plot tab was current.
        panel->resize(700, 300);
        QVERIFY(panel->copyTabsInFilmTabs());
        QVERIFY(!panel->copyTabs()->isVisible());
        QCOMPARE(panel->filmTabs()->currentIndex(), int(TFilmDetailsPanel::BasicTab));
        // The copy tabs are appended after the film tabs, so the first of them sits at index
        // FilmTabCount.
        const int firstCopyTab = TFilmDetailsPanel::FilmTabCount;
        QVERIFY(panel->filmTabs()->isTabVisible(firstCopyTab));
        QCOMPARE(panel->filmTabs()->tabText(firstCopyTab), QStringLiteral("媒体规格"));
        // The copy tabs inside the film tabs have controls of their own.
        panel->filmTabs()->setCurrentIndex(firstCopyTab);
        QCOMPARE(panel->copyPagesInFilmTabs()->audioList()->topLevelItemCount(), 1);

        // Widening again hides the appended tabs and resets the selection to the basic tab once
        // more.
        panel->resize(1400, 300);
        QVERIFY(!panel->copyTabsInFilmTabs());
        QVERIFY(!panel->filmTabs()->isTabVisible(firstCopyTab));
        QCOMPARE(panel->filmTabs()->currentIndex(), int(TFilmDetailsPanel::BasicTab));
    }

    void posterCommandsChangeTheCatalogue() {
        auto panel = makePanel(1400);
        panel->loadFilm(FilmId, LoadCopyStorage(m_catalogue->db(), FilmId));
        panel->filmTabs()->setCurrentIndex(TFilmDetailsPanel::PostersTab);
        TPosterStrip* strip = panel->posterStrip();
        // Film 1 starts with no posters, so the counter is empty and only Add is enabled.
        QCOMPARE(strip->pictureCount(), 0);
        QCOMPARE(strip->counterText(), QString());
        QVERIFY(!strip->findChild<QPushButton*>(QStringLiteral("btn_Poster_Delete"))->isEnabled());
        QVERIFY(strip->findChild<QPushButton*>(QStringLiteral("btn_Poster_Add"))->isEnabled());

        const QString wide = m_folder.filePath(QStringLiteral("wide.jpg"));
        const QString tall = m_folder.filePath(QStringLiteral("tall.jpg"));
        const QString text = m_folder.filePath(QStringLiteral("text.jpg"));
        QVERIFY(WriteTestFile(wide, TestJpeg(320, 200, Qt::blue)));
        QVERIFY(WriteTestFile(tall, TestJpeg(100, 150, Qt::green)));
        // A non-picture saved under a .jpg name, used later to check that the cover menu refuses
        // it.
        QVERIFY(WriteTestFile(text, "not a picture"));
        m_chooser.pictures = {wide, tall};
        // Both chosen files become FILM_POSTER rows for film 1, and the counter shows
        // position/total.
        strip->addPictures();
        QCOMPARE(strip->pictureCount(), 2);
        QCOMPARE(strip->counterText(), QStringLiteral("1/2"));
        QCOMPARE(m_catalogue->scalar(
                     QStringLiteral("select count(*) from FILM_POSTER where FILMID = 1")),
                 QStringLiteral("2"));

        // Setting the cover wants exactly one picture.
        strip->selectRows({0, 1});
        // With two rows selected, the command only prompts, so the spy created below counts just
        // the successful attempt.
        strip->setSelectedAsCover();
        QCOMPARE(m_prompt.shown.last().text, QStringLiteral("只能选择一张海报剧照设为封面图片！"));
        strip->selectRows({1});
        QSignalSpy coverChanged(panel.get(), &TFilmDetailsPanel::coverChanged);
        strip->setSelectedAsCover();
        QCOMPARE(coverChanged.count(), 1);
        const QString coverId =
            m_catalogue->scalar(QStringLiteral("select COVERID from FILM where ID = 1"));
        // The new cover gets a new FILM_COVER ID instead of reusing 5, and it decodes as the
        // 100×150 tall picture from row 1.
        QVERIFY(coverId != QStringLiteral("5"));
        QCOMPARE(DecodeJpeg(LoadFilmCover(m_catalogue->db(), FilmId)).size(), QSize(100, 150));

        // Deleting asks first; "No" keeps the pictures.
        strip->selectRows({0});
        // No answer is queued, so the confirmation gets No and both pictures remain.
        strip->deleteSelected();
        QCOMPARE(strip->pictureCount(), 2);
        m_prompt.answers.push_back(true);
        strip->selectRows({0});
        strip->deleteSelected();
        QCOMPARE(strip->pictureCount(), 1);
        QCOMPARE(m_prompt.shown.last().text, QStringLiteral("是否确定删除选择的海报剧照？"));

        // The cover menu: a file that is not a JPEG is refused; clearing empties it.
        m_chooser.pictures = {text};
        // The chooser hands over text.jpg, the first entry of `pictures`, which is refused by
        // format rather than by extension.
        panel->chooseCoverFile();
        QCOMPARE(m_prompt.shown.last().text, QStringLiteral("不支持的图片格式！"));
        m_prompt.answers.push_back(true);
        // The queued yes confirms the clearing, which sets COVERID to 0 and deletes the cover row
        // found earlier.
        panel->clearCover();
        QCOMPARE(m_catalogue->scalar(QStringLiteral("select COVERID from FILM where ID = 1")),
                 QStringLiteral("0"));
        QCOMPARE(
            m_catalogue->scalar(QStringLiteral("select count(*) from FILM_COVER where ID = :id"),
                                {{QStringLiteral("id"), coverId}}),
            QStringLiteral("0"));
        // After clearing, exactly one FILM_COVER row with ID 0 is expected.
        QVERIFY(m_catalogue->scalar(QStringLiteral(
                    "select count(*) from FILM_COVER where ID = 0")) == QStringLiteral("1"));
    }

    void storagePanelFollowsTheSaveMode() {
        TStoragePanel panel;
        // The panel needs no database: it shows the copy that LoadCopyStorage returns for film 1.
        panel.showCopy(*LoadCopyStorage(m_catalogue->db(), FilmId));
        QCOMPARE(panel.caption(), QStringLiteral("我的收藏：刻录保存"));
        QCOMPARE(panel.value(QStringLiteral("碟片：")), QStringLiteral("DVD-R"));
        QCOMPARE(panel.value(QStringLiteral("碟数：")), QStringLiteral("2"));
        QCOMPARE(panel.value(QStringLiteral("硬盘卷标：")), QString());
        QCOMPARE(panel.burnedDiscs()->topLevelItemCount(), 2);
        QCOMPARE(panel.burnedDiscs()->topLevelItem(0)->text(0), QStringLiteral("Disc A"));
        // The exact height follows from the rows laid out for a burned copy.
        QCOMPARE(panel.height(), 217);
        // clear(0) switches the caption to save mode 0, empties the values and hides the disc
        // list.
        panel.clear(0);
        QCOMPARE(panel.caption(), QStringLiteral("我的收藏：购买的光盘"));
        QCOMPARE(panel.value(QStringLiteral("碟数：")), QString());
        QVERIFY(panel.burnedDiscs()->isHidden());
    }

    // The whole window: the page view writes the film's page and shows it in
    // the embedded browser; the web commands follow the film's numbers.
    void pageViewRendersTheFilm() {
        // The trailing slash lets the paths below be built by plain concatenation.
        QTemporaryDir program;
        const QString app = program.path() + u'/';
        // The poster test left film 1 with COVERID 0, so cover 50 gives it a picture again for the
        // page to export.
        m_catalogue->insert(
            QStringLiteral("FILM_COVER"),
            TSeededCatalogue::Row({{"ID", 50}, {"COVER", TestJpeg(60, 90, Qt::red)}}));
        m_catalogue->exec(QStringLiteral("update FILM set COVERID = 50 where ID = 1"));
        // Both catalogues are closed before the window's TDataFrm opens sample.fdb from the
        // program folder.
        m_catalogue->close();
        QVERIFY(QFile::copy(m_catalogue->path(), app + QStringLiteral("sample.fdb")));
        m_catalogue = TSeededCatalogue::copyOf(app + QStringLiteral("sample.fdb"));
        m_catalogue->close();
        {
            // The inner block destroys the window and data before `program` removes the folder
            // they use.
            TDataFrm data(app, m_prompt);
            SetAppPath(app);
            TmainFrm window(data, m_prompt);
            window.resize(1400, 900);
            window.show();
            window.SetDisplayView(TmainFrm::PageView, FilmId);
            QVERIFY(window.pageView());
            // The spy is created before ShowFilmDetails so the signal is caught, whenever it is
            // emitted.
            QSignalSpy loaded(window.pageView(), &TFilmPageView::pageLoaded);
            window.ShowFilmDetails(FilmId);
            // The page is written to Temp under the program path, named by the film ID.
            QCOMPARE(window.pageFile(), app + QStringLiteral("Temp/1.htm"));
            QFile page(window.pageFile());
            QVERIFY(page.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(page.readAll());
            // The title is HTML-escaped and followed by the year in full-width parentheses.
            QVERIFY(html.contains(QStringLiteral("Heat &lt;&amp;&gt; &quot;1995&quot;（1995）")));
            // Each space of the plot's double space becomes &nbsp;.
            QVERIFY(html.contains(QStringLiteral("A&nbsp;&nbsp;crew.")));
            QVERIFY(QFile::exists(app + QStringLiteral("Temp/Image/1.jpg")));
            // Waits up to 30 s; the count check also covers a signal that arrived before the wait
            // began.
            QVERIFY(loaded.wait(30000) || loaded.count() > 0);
            QCOMPARE(loaded.last().at(0).toBool(), true);
            QVERIFY(window.commands().action(QStringLiteral("IMDb"))->isEnabled());

            // Film 2 has no IMDb number, so both web commands turn off once it is located.
            window.SetDisplayView(TmainFrm::ListView, BareFilmId);
            window.LocateFilm(BareFilmId);
            QVERIFY(!window.commands().action(QStringLiteral("IMDb"))->isEnabled());
            QVERIFY(!window.commands().action(QStringLiteral("IMDbCn"))->isEnabled());
            // A film without a copy leaves the storage panel as it was.
            QCOMPARE(window.storagePanel().caption(), QStringLiteral("我的收藏：刻录保存"));
            window.close();
        }
    }
};

// QTEST_MAIN is not used, because the attribute must be set before the QApplication exists.
int main(int argc, char* argv[]) {
    // The embedded browser shares OpenGL contexts; set before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestDetailPanel test;
    // qExec runs the slots in declaration order, an order the shared catalogue state depends on.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_detailpanel.moc"
