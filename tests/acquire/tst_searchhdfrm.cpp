// The disk-scan window offscreen on a real catalogue and a real folder tree:
// searching, the two lists and their captions, queueing offline and online,
// merging media files, adding the queue and the question on closing; and the
// lists' model on its own.

#include "SeededCatalogue.h"
#include "TestFiles.h"

#include "acquire/ScanLists.h"
#include "acquire/ui/AddMovieBySearchHDFrm.h"
#include "acquire/ui/AddmovieBySearchHD_ResultFrm.h"
#include "app/AppGlobals.h"
#include "app/UserPrompt.h"
#include "model/MovieSave.h"
#include "model/Movies.h"
#include "platform/FakeVolumeTable.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

QStringList Column(const QTreeWidget* list, int column = 0) {
    QStringList texts;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        texts << list->topLevelItem(row)->text(column);
    return texts;
}

void Select(QTreeWidget* list, const QList<int>& rows) {
    list->clearSelection();
    for (int row : rows)
        list->topLevelItem(row)->setSelected(true);
}

TFilmSearchResult Result(const QString& name, const QString& imdb, const QString& douban,
                         bool byFingerprint) {
    TFilmSearchResult result;
    result.FilmName = name;
    result.IMDBID = imdb;
    result.DouBanID = douban;
    result.ByFPID = byFingerprint;
    return result;
}

} // namespace

class TestSearchHDFrm : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TSeededCatalogue> m_template;
    std::unique_ptr<TSeededCatalogue> m_cat;
    std::unique_ptr<QTemporaryDir> m_dir;
    TRecordingPrompt m_prompt;
    // The online search's answers by title; a title not listed is cancelled.
    QHash<QString, TFilmSearchResultList> m_answers;
    QStringList m_searched; // title + " | " + fingerprint length
    QStringList m_picked;   // title + " | " + folder
    std::optional<TFilmPickerChoice> m_pickerChoice;

    QString root() const { return m_dir->filePath(QStringLiteral("films")); }
    QString cfg() const { return m_dir->filePath(QStringLiteral("vovo.cfg")); }

    std::unique_ptr<TAddMovieBySearchHDFrm> window() {
        TAddMovieBySearchHDFrm::THooks hooks;
        hooks.queue.searchTitle = [this](const QString& title, const QString& fingerprint,
                                         TFilmSearchResultList& results) {
            m_searched << title + " | " + QString::number(fingerprint.size());
            if (!m_answers.contains(title))
                return 2;
            results = m_answers.value(title);
            return 1;
        };
        hooks.queue.pickFilm = [this](const QString& title, const QString& folder, const QString&,
                                      const QString&, const TFilmSearchResultList&) {
            m_picked << title + " | " + folder;
            return m_pickerChoice;
        };
        hooks.openFolder = [](const QString&) {};
        hooks.volumes = std::make_shared<TFakeVolumeTable>();
        auto frm = std::make_unique<TAddMovieBySearchHDFrm>(
            m_cat->db(), m_prompt,
            TAddMovieBySearchHDFrm::TPaths{cfg(), m_dir->filePath(QStringLiteral("Poster"))},
            hooks);
        frm->show();
        return frm;
    }

    template <typename T> T* child(QWidget& frm, const char* name) {
        T* found = frm.findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no widget %s", name);
        return found;
    }

    QStringList tabTexts(QWidget& frm) {
        auto* tabs = child<QTabWidget>(frm, "pgc_Lists");
        return {tabs->tabText(0), tabs->tabText(1)};
    }

    void click(QWidget& frm, const char* name) {
        QTest::mouseClick(child<QPushButton>(frm, name), Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase() {
        m_template = std::make_unique<TSeededCatalogue>();
        m_template->close();
    }

    void init() {
        m_cat = TSeededCatalogue::copyOf(m_template->path());
        m_dir = std::make_unique<QTemporaryDir>();
        SetAppPath(m_dir->path());
        m_prompt = TRecordingPrompt();
        m_answers.clear();
        m_searched.clear();
        m_picked.clear();
        m_pickerChoice.reset();
        QVERIFY(WriteTestFile(root() + "/Alien/alien.mkv", "x"));
        QVERIFY(WriteTestFile(root() + "/Heat/heat.mkv", "x"));
        QVERIFY(WriteTestFile(root() + "/Heat/heat.nfo", "http://www.imdb.com/title/tt0113277/"));
        QVERIFY(WriteTestFile(root() + "/Kept/kept.mkv", "x"));
        QVERIFY(WriteTestFile(root() + "/Zodiac/zodiac.avi", "x"));
        m_cat->insert("COLLECTION",
                      TSeededCatalogue::Row({{"ID", 1}, {"SAVEDIR", QVariant(root() + "/Kept")}}));
        TIniFile ini(cfg());
        ini.WriteString("SearchHD", "SearchPath", root());
        ini.WriteBool("SearchHD", "DownloadOnline", false);
        ini.WriteBool("SearchHD", "Check_poster", false);
    }

    // The list model without a window: a waiting entry is never shown twice,
    // whatever the display; rows go back with their indexes; nothing chosen
    // puts the first row back.
    void listsMoveRows() {
        TScanLists lists;
        lists.setKind(TScanKind::MediaFiles);
        lists.setScan({"/f/a.mkv", "/f/b.mkv", "/f/c.mkv"}, {"/f/b.mkv", "/f/c.mkv"});
        QCOMPARE(lists.results().size(), 2);
        QCOMPARE(lists.results().at(0).index, 0);
        QCOMPARE(lists.results().at(0).folder, "/f/");
        QVERIFY(!lists.canMerge(1));
        QVERIFY(lists.canMerge(2));

        lists.enqueue(MergedQueueItem({"/f/b.mkv", "/f/c.mkv"}, 0));
        QCOMPARE(lists.resultCaption(), "搜索硬盘结果列表（0）");
        QCOMPARE(lists.queueCaption(), "待添加列表（1）");
        QCOMPARE(lists.queue().first().folderColumn(), "/f/b.mkv; /f/c.mkv");
        QCOMPARE(lists.queue().first().pathColumn(), "/f/b.mkv\r\n/f/c.mkv");
        QCOMPARE(lists.queue().first().indexColumn(), "0\r\n1");
        lists.setDisplay(TScanLists::AllCandidates);
        QCOMPARE(lists.results().size(), 1); // a.mkv only: b and c wait
        QCOMPARE(lists.results().first().index, 0);

        lists.unqueue({});
        QCOMPARE(lists.queue().size(), 0);
        QCOMPARE(lists.results().size(), 3);
        QCOMPARE(lists.results().at(2).path, "/f/c.mkv");
        QCOMPARE(lists.results().at(2).index, 1);
        lists.unqueue({}); // an empty list does nothing
        QCOMPARE(lists.closingQuestion(), "");

        lists.setKind(TScanKind::Folders); // another kind empties both lists
        QVERIFY(lists.results().isEmpty());
        QCOMPARE(lists.pathColumnTitle(), "文件夹");
    }

    // The search lists the films the catalogue lacks; "显示所有" shows the
    // collected one too; the captions count the rows.
    void searchListsUncollected() {
        auto frm = window();
        QCOMPARE(frm->windowTitle(), "搜索硬盘添加影片");
        QCOMPARE(tabTexts(*frm), QStringList({"搜索硬盘结果列表（0）", "待添加列表（0）"}));
        click(*frm, "btn_Search");
        auto* results = child<QTreeWidget>(*frm, "lst_SearchList");
        QCOMPARE(Column(results), QStringList({"Alien", "Heat", "Zodiac"}));
        QCOMPARE(results->headerItem()->text(0), "文件夹");
        QVERIFY(results->topLevelItem(0)->isSelected());
        QCOMPARE(tabTexts(*frm), QStringList({"搜索硬盘结果列表（3）", "待添加列表（0）"}));

        child<QComboBox>(*frm, "cbb_Display")->setCurrentIndex(1);
        QCOMPARE(Column(results), QStringList({"Alien", "Heat", "Kept", "Zodiac"}));
        QCOMPARE(tabTexts(*frm).first(), "搜索硬盘结果列表（4）");
        QCOMPARE(TIniFile(cfg()).ReadString("SearchHD", "SearchPath", ""), root());

        TIniFile(cfg()).WriteString("SearchHD", "SearchPath", root() + "/missing");
        auto again = window();
        click(*again, "btn_Search");
        QCOMPARE(m_prompt.shown.last().text, "无有效搜索路径！   ");
    }

    // Offline every entry is queued as it is; one goes back; the rest are
    // saved and the result window lists them.
    void addAllOfflineAndSave() {
        auto frm = window();
        click(*frm, "btn_Search");
        click(*frm, "btn_AddAll");
        auto* queue = child<QTreeWidget>(*frm, "lst_Download");
        QCOMPARE(Column(queue), QStringList({"Alien", "Heat", "Zodiac"}));
        QCOMPARE(Column(queue, 1), QStringList({"", "", ""})); // no numbers offline
        QCOMPARE(tabTexts(*frm), QStringList({"搜索硬盘结果列表（0）", "待添加列表（3）"}));
        QVERIFY(m_searched.isEmpty());

        Select(queue, {1});
        click(*frm, "btn_CancelSelected");
        QCOMPARE(Column(child<QTreeWidget>(*frm, "lst_SearchList")), QStringList({"Heat"}));
        QCOMPARE(tabTexts(*frm), QStringList({"搜索硬盘结果列表（1）", "待添加列表（2）"}));

        QString resultCaption;
        QStringList resultTitles;
        QTimer::singleShot(0, [&] {
            auto* shown =
                qobject_cast<TAddmovieBySearchHD_ResultFrm*>(QApplication::activeModalWidget());
            if (!shown)
                return;
            resultCaption = shown->windowTitle();
            auto* list = shown->findChild<QListWidget*>("lst_Result");
            for (int row = 0; row < list->count(); ++row)
                resultTitles << list->item(row)->text();
            shown->accept();
        });
        click(*frm, "btn_StartAdd2");
        QCOMPARE(resultCaption, "共 2 部影片资料添加成功");
        QCOMPARE(resultTitles, QStringList({"Alien", "Zodiac"}));
        QCOMPARE(m_cat->column("select TITLE from FILM order by ID"),
                 QStringList({"Alien", "Zodiac"}));
        QCOMPARE(m_cat->column("select SAVEDIR from COLLECTION where ID > 1 order by ID"),
                 QStringList({root() + "/Alien", root() + "/Zodiac"}));
        QCOMPARE(frm->addedFilmCount(), 2);
        QCOMPARE(tabTexts(*frm).last(), "待添加列表（0）");

        // The saved films count as collected at the next search.
        click(*frm, "btn_Search");
        QCOMPARE(Column(child<QTreeWidget>(*frm, "lst_SearchList")), QStringList({"Heat"}));
    }

    // Online: the NFO's number needs no search but a held film is asked
    // about; a single result is taken (green when found by fingerprint);
    // several go to the picker, whose cancel stops the run.
    void queueOnline() {
        TIniFile(cfg()).WriteBool("SearchHD", "DownloadOnline", true);
        TMovies held;
        held.Film_info().Title = QStringLiteral("盗火线");
        held.Film_info().IMDBID = QStringLiteral("0113277");
        Save(m_cat->db(), held, SaveNewFilm, 0, {});
        m_answers.insert("Alien", {Result("异形", "0078748", "1292218", true)});
        m_answers.insert(
            "Zodiac", {Result("十二宫", "0443706", "", false), Result("Zodiac 2", "", "", false)});
        m_prompt.answers = {false};

        auto frm = window();
        click(*frm, "btn_Search");
        click(*frm, "btn_AddAll");
        auto* queue = child<QTreeWidget>(*frm, "lst_Download");
        QCOMPARE(Column(queue), QStringList({"异形"}));
        QCOMPARE(Column(queue, 1), QStringList({"0078748"}));
        QCOMPARE(Column(queue, 2), QStringList({"1292218"}));
        QCOMPARE(queue->topLevelItem(0)->foreground(0).color(), QColor(0, 128, 0));
        QCOMPARE(m_searched, QStringList({"Alien | 0", "Zodiac | 0"})); // too short to fingerprint
        QCOMPARE(m_prompt.shown.last().text, "影片：《Heat》已经收藏，是否确定添加？");
        QCOMPARE(m_picked, QStringList({"Zodiac | " + root() + "/Zodiac"}));
        QCOMPARE(Column(child<QTreeWidget>(*frm, "lst_SearchList")),
                 QStringList({"Heat", "Zodiac"}));

        // The picker's choice queues the entry, not green.
        m_pickerChoice = TFilmPickerChoice{"十二宫", "0443706", ""};
        auto* results = child<QTreeWidget>(*frm, "lst_SearchList");
        Select(results, {1});
        click(*frm, "btn_AddSelected");
        QCOMPARE(Column(queue), QStringList({"异形", "十二宫"}));
        QCOMPARE(queue->topLevelItem(1)->foreground(0).color(),
                 queue->palette().color(QPalette::Text));
    }

    // Media files: merging needs two selected files; the merged row holds
    // both, goes back as two rows and is saved as one film with two files.
    void mergeMediaFiles() {
        auto frm = window();
        child<QComboBox>(*frm, "cbb_SearchType")->setCurrentIndex(1); // searches again
        QCOMPARE(TIniFile(cfg()).ReadInteger("SearchHD", "SearchType", 0), 1);
        auto* results = child<QTreeWidget>(*frm, "lst_SearchList");
        QCOMPARE(Column(results), QStringList({"alien.mkv", "heat.mkv", "kept.mkv", "zodiac.avi"}));
        QCOMPARE(results->headerItem()->text(0), "媒体文件");
        auto* merge = child<QPushButton>(*frm, "btn_MergeAdd");
        Select(results, {0});
        QVERIFY(!merge->isEnabled());
        Select(results, {0, 3});
        QVERIFY(merge->isEnabled());
        click(*frm, "btn_MergeAdd");
        auto* queue = child<QTreeWidget>(*frm, "lst_Download");
        QCOMPARE(Column(queue), QStringList({"alien.mkv"}));
        QCOMPARE(Column(queue, 3),
                 QStringList({root() + "/Alien/alien.mkv; " + root() + "/Zodiac/zodiac.avi"}));
        QCOMPARE(Column(results), QStringList({"heat.mkv", "kept.mkv"}));

        click(*frm, "btn_CancelAll");
        QCOMPARE(Column(results), QStringList({"heat.mkv", "kept.mkv", "alien.mkv", "zodiac.avi"}));
        Select(results, {2, 3});
        click(*frm, "btn_MergeAdd");
        QTimer::singleShot(0, [] {
            if (auto* shown = QApplication::activeModalWidget())
                shown->close();
        });
        click(*frm, "btn_StartAdd1");
        QCOMPARE(m_cat->column("select TITLE from FILM"), QStringList({"alien.mkv"}));
        QCOMPARE(m_cat->scalar("select count(*) from COLLECTION_FILES"), "2");
    }

    // Closing while films wait asks first; No keeps the window on the to-add tab.
    void closingAsksWhileRowsWait() {
        auto frm = window();
        click(*frm, "btn_Search");
        Select(child<QTreeWidget>(*frm, "lst_SearchList"), {0});
        click(*frm, "btn_AddSelected");
        child<QTabWidget>(*frm, "pgc_Lists")->setCurrentIndex(0);

        m_prompt.answers = {false};
        frm->close();
        QVERIFY(frm->isVisible());
        QCOMPARE(m_prompt.shown.last().title, "警告");
        QCOMPARE(m_prompt.shown.last().text, "待添加列表中还有1部影片未添加，是否确定退出？");
        QCOMPARE(child<QTabWidget>(*frm, "pgc_Lists")->currentIndex(), 1);

        m_prompt.answers = {true};
        frm->close();
        QVERIFY(!frm->isVisible());
    }
};

QTEST_MAIN(TestSearchHDFrm)
#include "tst_searchhdfrm.moc"
