// The main window on a real catalogue, offscreen: the film list in its views,
// paging, filters, commands without films, browse-only mode, and the layout
// kept from one run to the next.

#include "SeededCatalogue.h"

#include "app/AppGlobals.h"
#include "app/UserPrompt.h"
#include "db/DataFrm.h"
#include "db/Database.h"
#include "db/QueryHelpers.h"
#include "db/SysCfg.h"
#include "mainwin/FilmListModel.h"
#include "mainwin/WindowPlacement.h"
#include "mainwin/ui/MainCommands.h"
#include "mainwin/ui/MainFrm.h"
#include "platform/IniFile.h"
#include "widgets/Ribbon.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

// Each test copies a fixture catalogue into a fresh program folder through startProgram, builds a
// TDataFrm on it and then a TmainFrm on that; the two fixtures are built once in initTestCase and
// never written by a test.
class TestMainFrm : public QObject {
    Q_OBJECT

private:
    QString m_emptyCatalogue;
    QString m_filmCatalogue;
    std::unique_ptr<QTemporaryDir> m_fixtures;
    // Replaced on every startProgram call, which deletes the previous folder since a QTemporaryDir
    // removes itself when destroyed.
    std::unique_ptr<QTemporaryDir> m_program;
    // Records every message the program shows instead of showing it; tests clear shown before the
    // step whose messages they count.
    TRecordingPrompt m_prompt;

    // A program folder holding a copy of the catalogue and the given settings.
    std::unique_ptr<TDataFrm> startProgram(const QString& catalogue, const QString& settings = {}) {
        m_program = std::make_unique<QTemporaryDir>();
        const QString app = m_program->path() + u'/';
        // The catalogue is copied in as sample.fdb, so a test that changes its catalogue never
        // touches the fixture.
        QFile::copy(catalogue, app + QStringLiteral("sample.fdb"));
        // Without settings no vovo.cfg exists and the program starts with no settings file.
        if (!settings.isEmpty()) {
            QFile file(app + QStringLiteral("vovo.cfg"));
            file.open(QIODevice::WriteOnly);
            file.write(settings.toUtf8());
        }
        auto data = std::make_unique<TDataFrm>(app, m_prompt);
        return data;
    }

    // Looks a ribbon command up by name in the window's TMainCommands.
    static QAction* command(TmainFrm& window, const char* name) {
        return window.commands().action(QLatin1String(name));
    }

private slots:
    // Builds two catalogues from the seed data, one left empty and one with seven films, each
    // closed and then copied into m_fixtures.
    void initTestCase() {
        m_fixtures = std::make_unique<QTemporaryDir>();
        {
            TSeededCatalogue empty(QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/seed"));
            empty.close();
            m_emptyCatalogue = m_fixtures->filePath(QStringLiteral("empty.fdb"));
            QVERIFY(QFile::copy(empty.path(), m_emptyCatalogue));
        }
        TSeededCatalogue films(QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/seed"));
        // Archive entry 71 is the FLAG_WATCH of films 1 and 2, which gives the two films
        // filtersByArchive expects and the 已归档 entry at the end of the Archive menu.
        films.insert(QStringLiteral("DICT_ARCHIVE"),
                     TSeededCatalogue::Row(
                         {{"ID", 71}, {"NAME", QStringLiteral("已归档")}, {"SORTNO", 99}}));
        // Seven films with sort numbers 1 to 7, each with one 1.5 G copy, 10.5 G in all; SAVEMODE
        // is 0 for films 1 and 2 and 1 for films 3 to 7, which the tree splits into the 2 under
        // 购买的光盘 and the 5 under 硬盘保存.
        for (int id = 1; id <= 7; ++id) {
            films.insert(
                QStringLiteral("FILM"),
                TSeededCatalogue::Row(
                    {{"ID", id}, {"TITLE", QStringLiteral("影片%1").arg(id)}, {"SORTNO", id}}));
            films.insert(QStringLiteral("COLLECTION"),
                         TSeededCatalogue::Row({{"ID", id},
                                                {"FILMID", id},
                                                {"CAPACITY", 1.5},
                                                {"SAVEMODE", id <= 2 ? 0 : 1},
                                                {"FLAG_WATCH", id <= 2 ? 71 : 0}}));
        }
        // A single genre row for film 1 gives the 影片类型 node the child failureLeavesTheWindowUsable
        // selects.
        films.insert(
            QStringLiteral("FILM_GENRE"),
            TSeededCatalogue::Row({{"ID", 1}, {"FILMID", 1}, {"SUBID", 1}, {"GENREID", 1}}));
        films.close();
        m_filmCatalogue = m_fixtures->filePath(QStringLiteral("films.fdb"));
        QVERIFY(QFile::copy(films.path(), m_filmCatalogue));
    }

    // Browse-only mode is set through a free function rather than per window, so each test starts
    // with it off, whatever browseOnlyHidesEditing left.
    void init() { SetBrowseOnlyMode(false); }

    void emptyCatalogue() {
        auto data = startProgram(m_emptyCatalogue);
        QVERIFY(data->connected());
        TmainFrm window(*data, m_prompt);
        // Before finishStart the count is not yet taken; afterwards an empty catalogue reports 0
        // films, 0 G and no active task.
        QCOMPARE(window.statusText(0), QStringLiteral("  正在统计影片…")); // until first painted
        window.finishStart();
        QCOMPARE(window.statusText(0), QStringLiteral("  共 0 部影片"));
        QVERIFY(window.statusText(1).endsWith(QStringLiteral("0 G")));
        QCOMPARE(window.statusText(3), QStringLiteral("活动任务：无"));
        // With no films every paging button and per-film command is off, while ShowAllFilms stays
        // usable.
        for (const char* name : {"btn_FirstPage", "btn_PriorPage", "btn_NextPage", "btn_LastPage"})
            QVERIFY(!window.findChild<QPushButton*>(QLatin1String(name))->isEnabled());
        for (QAction* action : window.commands().perFilm())
            QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
        QVERIFY(command(window, "ShowAllFilms")->isEnabled());
        // The working folders are made at start (the temporary one goes when
        // the program ends, after the window).
        QVERIFY(QDir(AppPath() + QStringLiteral("Temp/Image")).exists());
        QVERIFY(QDir(AppPath() + QStringLiteral("Template/Basic/Image")).exists());
    }

    void pagesThroughTheFilms() {
        // PageSize=5 over 7 films makes two pages: 5 rows on the first, the remaining 2 on the
        // second.
        auto data =
            startProgram(m_filmCatalogue, QStringLiteral("[Pages]\nStatus=1\nPageSize=5\n"));
        TmainFrm window(*data, m_prompt);
        window.finishStart();
        QCOMPARE(window.statusText(0), QStringLiteral("  共 7 部影片"));
        // 7 copies at 1.5 G each give the 10.5 G shown.
        QCOMPARE(window.statusText(1), QStringLiteral("　可统计容量：10.5 G"));
        QCOMPARE(window.statusText(2), QStringLiteral("　当前排序：序号 ↑"));
        auto* label = window.findChild<QLabel*>(QStringLiteral("lbl_Page"));
        QCOMPARE(label->text(), QStringLiteral("1/2"));
        QCOMPARE(window.filmModel().rowCount(), 5);
        QCOMPARE(window.currentFilmId(), 7); // newest sort number first
        // Sort is enabled exactly when TMainCommands reports it available.
        QVERIFY(command(window, "Sort")->isEnabled() ==
                window.commands().isAvailable(command(window, "Sort")));

        // On the last page NextPage turns off and FirstPage on.
        window.findChild<QPushButton*>(QStringLiteral("btn_NextPage"))->click();
        QCOMPARE(label->text(), QStringLiteral("2/2"));
        QCOMPARE(window.filmModel().rowCount(), 2);
        QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("btn_NextPage"))->isEnabled());
        QVERIFY(window.findChild<QPushButton*>(QStringLiteral("btn_FirstPage"))->isEnabled());

        // Locating film 6 shows all films again and returns to page 1, where film 6 sits among the
        // five highest sort numbers; the count text changes to its all-films form.
        window.ShowAllAndLocateFilm(6);
        QCOMPARE(label->text(), QStringLiteral("1/2"));
        QCOMPARE(window.currentFilmId(), 6);
        QCOMPARE(window.statusText(0), QStringLiteral("  共收藏了 7 部影片"));
    }

    void filtersByArchive() {
        auto data = startProgram(m_filmCatalogue);
        TmainFrm window(*data, m_prompt);
        // No finishStart here: the archive combo must already hold the seeded entry, and index > 0
        // shows it is not the first item.
        auto* archive = window.findChild<QComboBox*>(QStringLiteral("cbb_Film_ARCHIVE"));
        const int index = archive->findText(QStringLiteral("已归档"));
        QVERIFY(index > 0);
        archive->setCurrentIndex(index);
        QCOMPARE(window.statusText(0), QStringLiteral("  共 2 部影片 (归档：已归档)"));
        QCOMPARE(window.filmModel().rowCount(), 2);
        // Only disks that hold a copy are offered: none here.
        QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("cbb_Film_HDList"))->count(), 1);
    }

    void browseOnlyHidesEditing() {
        auto data = startProgram(m_filmCatalogue);
        // Turned on before the window is built, so construction sees it.
        SetBrowseOnlyMode(true);
        TmainFrm window(*data, m_prompt);
        for (QAction* action : window.commands().editing())
            QVERIFY2(!action->isVisible(), qPrintable(action->text()));
        auto* ribbon = window.findChild<TRibbon*>();
        // Ribbon tab 3 (the one togglesAndTabsTellTheTruth selects as 系统设置) is hidden, while
        // browsing commands such as ShowAllFilms and Play stay visible.
        QVERIFY(!ribbon->isTabVisible(3));
        QVERIFY(command(window, "ShowAllFilms")->isVisible());
        QVERIFY(command(window, "Play")->isVisible());
    }

    void keysAndViews() {
        auto data = startProgram(m_filmCatalogue);
        TmainFrm window(*data, m_prompt);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        // F3 moves focus to the quick search box; QTRY waits because focus changes arrive as
        // events.
        QTest::keyClick(&window, Qt::Key_F3);
        QTRY_VERIFY(window.findChild<QLineEdit*>(QStringLiteral("edt_QuickSearch"))->hasFocus());
        window.findChild<QRadioButton*>(QStringLiteral("rb_ListView"))->click();
        QCOMPARE(window.displayView(), int(TmainFrm::ListView));
        // Choosing the list view is written to the settings file at once as DisplayViewID 1,
        // without closing the window.
        QCOMPARE(TIniFile(CfgFilePath()).ReadInteger("Status", "DisplayViewID", -1), 1);
        // The three views share the current film.
        auto* pageGrid = window.findChild<QTableView*>(QStringLiteral("cxDBTB_Film_Page"));
        // Picking row 3 in the page grid makes its film current for the whole window.
        pageGrid->setCurrentIndex(window.filmModel().index(3, 0));
        QCOMPARE(window.currentFilmId(), window.filmModel().filmId(3));
    }

    // A catalogue that fails under the window: the failing command says so
    // and the window goes on.
    void failureLeavesTheWindowUsable() {
        auto data = startProgram(m_filmCatalogue);
        TmainFrm window(*data, m_prompt);
        window.show();
        // Waits for the deferred start, so the category tree is filled before a node is picked.
        QTRY_VERIFY(window.startFinished());
        {
            // A second connection drops the view behind the genre filter; the block closes it
            // before the window's next query.
            auto other = TDatabase::open(DBFileName(), TSeededCatalogue::params());
            other->executeImmediate(QStringLiteral("drop view V_FILM_BYGENRE"));
        }
        m_prompt.shown.clear();
        auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("tv_Standard"));
        QTreeWidgetItem* genres =
            tree->findItems(QStringLiteral("影片类型"), Qt::MatchExactly | Qt::MatchRecursive)
                .value(0);
        QVERIFY(genres && genres->childCount() > 0);
        // Selecting the genre runs the query on the dropped view: exactly one error titled 错误 must
        // come up, its text starting with 无法.
        tree->setCurrentItem(genres->child(0));
        QCOMPARE(m_prompt.shown.size(), 1);
        QCOMPARE(m_prompt.shown[0].title, QStringLiteral("错误"));
        QVERIFY2(m_prompt.shown[0].text.startsWith(QStringLiteral("无法")),
                 qPrintable(m_prompt.shown[0].text));

        // The top node still loads all 7 films and restores the plain count.
        tree->setCurrentItem(tree->topLevelItem(0));
        QCOMPARE(window.filmModel().rowCount(), 7);
        QCOMPARE(window.statusText(0), QStringLiteral("  共 7 部影片"));
    }

    // The storage-mode nodes carry the category icon (disks and disc kinds
    // hang below them) and still select their films.
    void storageModeNodeFilters() {
        auto data = startProgram(m_filmCatalogue);
        TmainFrm window(*data, m_prompt);
        // finishStart fills the tree at once, so the node can be found without showing the window.
        window.finishStart();
        auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("tv_Standard"));
        QTreeWidgetItem* node =
            tree->findItems(QStringLiteral("硬盘保存"), Qt::MatchExactly | Qt::MatchRecursive)
                .value(0);
        QVERIFY(node);
        tree->setCurrentItem(node);
        // The 5 films with SAVEMODE 1 are selected and named in the status text.
        QCOMPARE(window.statusText(0), QStringLiteral("  共 5 部影片 (收藏方式：硬盘保存)"));
        QCOMPARE(window.filmModel().rowCount(), 5);
    }

    // A sort the settings file names but the film list does not have falls
    // back to the list's own order instead of failing every start.
    void unknownSortFallsBack_data() {
        // Each row is a SortBy the film list must not use: a column it lacks, a sub-select, and
        // text carrying a second statement.
        QTest::addColumn<QString>("sortBy");
        QTest::newRow("unknown column") << "NoSuchColumn";
        QTest::newRow("sub-select") << "(select first 1 ID from RDB$DATABASE)";
        QTest::newRow("second statement") << "TITLE; delete from FILM";
    }
    void unknownSortFallsBack() {
        QFETCH(QString, sortBy);
        auto data = startProgram(m_filmCatalogue,
                                 QStringLiteral("[Status]\nSortBy=%1\nSortByID=77\n").arg(sortBy));
        m_prompt.shown.clear();
        TmainFrm window(*data, m_prompt);
        // Falling back must show no message, and the sort goes to SortNO, shown as 序号 ascending.
        QVERIFY(m_prompt.shown.isEmpty());
        QCOMPARE(window.filmModel().rowCount(), 7);
        QCOMPARE(window.statusText(2), QStringLiteral("　当前排序：序号 ↑"));
        QCOMPARE(window.filmQuery().sort().orderBy, QStringLiteral("SortNO"));
    }

    // The start-up changes a current catalogue only where something is out of
    // date, and an older one not at all.
    void startUpMaintenanceOnlyWhenNeeded() {
        // Reads a relation's RDB$RELATION_ID; an unchanged id is taken as the view not having been
        // dropped and re-created.
        const auto relationId = [](TDatabase& db, const char* name) {
            return ReadScalar(db,
                              QStringLiteral("select RDB$RELATION_ID from RDB$RELATIONS"
                                             " where RDB$RELATION_NAME = :N"),
                              {{QStringLiteral("N"), QLatin1String(name)}})
                .toInt();
        };
        // True when the sort-number index FILM_IDX_SORTNO_ASC exists.
        const auto hasIndex = [](TDatabase& db) {
            return ReadScalar(db, QStringLiteral("select count(*) from RDB$INDICES where"
                                                 " RDB$INDEX_NAME = 'FILM_IDX_SORTNO_ASC'"))
                       .toInt() > 0;
        };
        // Current and up to date: the views stay as they are.
        auto data = startProgram(m_filmCatalogue);
        // Building and destroying a window on a current catalogue must leave V_FILM's relation id
        // as it was.
        int before = relationId(data->IBDB(), "V_FILM");
        { TmainFrm window(*data, m_prompt); }
        QCOMPARE(relationId(data->IBDB(), "V_FILM"), before);

        // Older: no index added, no view re-created, the copy queue kept.
        const QString older = m_fixtures->filePath(QStringLiteral("older.fdb"));
        // QFile::copy does not overwrite, so any existing older.fdb goes first.
        QFile::remove(older);
        QVERIFY(QFile::copy(m_filmCatalogue, older));
        {
            // Makes the copy look older: the sort index is dropped, a version is written through
            // WriteSysCfg and one row is queued in TMP_COPY.
            auto db = TDatabase::open(older, TSeededCatalogue::params());
            db->executeImmediate(QStringLiteral("drop index FILM_IDX_SORTNO_ASC"));
            WriteSysCfg(*db, 1, QStringLiteral("1.7.0.30"));
            ExecuteCommitted(*db, QStringLiteral("insert into TMP_COPY (ID) values (1)"));
        }
        data = startProgram(older);
        // The data module must class this copy as Older before the window starts.
        QCOMPARE(data->catalogueState().kind, TCatalogueState::Kind::Older);
        before = relationId(data->IBDB(), "V_FILM");
        {
            TmainFrm window(*data, m_prompt);
            QCOMPARE(window.filmModel().rowCount(), 7);
        }
        // After the window the index is still missing, V_FILM keeps its id and the queued copy row
        // is still there.
        QVERIFY(!hasIndex(data->IBDB()));
        QCOMPARE(relationId(data->IBDB(), "V_FILM"), before);
        QCOMPARE(ReadScalar(data->IBDB(), QStringLiteral("select count(*) from TMP_COPY")).toInt(),
                 1);
    }

    // What the window shows of itself is true once it is on screen: both bars
    // shown means both toggles offer to close them, and the settings tab
    // leaves the film list in place.
    void togglesAndTabsTellTheTruth() {
        auto data = startProgram(m_filmCatalogue);
        TmainFrm window(*data, m_prompt);
        // Before showing, both toggles already offer to close their bars.
        QCOMPARE(command(window, "ToggleInfoBar")->text(), QStringLiteral("关闭影片信息栏"));
        QCOMPARE(command(window, "ToggleClassBar")->text(), QStringLiteral("关闭影片分类栏"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Hiding the class bar hides pnl_left_film and the command then offers to show it; the
        // second trigger brings the bar back.
        command(window, "ToggleClassBar")->trigger();
        QVERIFY(window.findChild<QWidget*>(QStringLiteral("pnl_left_film"))->isHidden());
        QCOMPARE(command(window, "ToggleClassBar")->text(), QStringLiteral("显示影片分类栏"));
        command(window, "ToggleClassBar")->trigger();

        auto* ribbon = window.findChild<TRibbon*>();
        auto* film = window.findChild<QWidget*>(QStringLiteral("cxTS_film"));
        // Moving to the settings tab must keep the film page visible and the class tabs at least
        // as wide as their tab bar.
        ribbon->setCurrentIndex(3); // 系统设置
        QVERIFY(film->isVisible());
        auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("cxPC_Class"));
        QVERIFY(tabs->width() >= tabs->tabBar()->sizeHint().width());
        // Room for the frame on a 1024-pixel screen.
        QVERIFY2(window.minimumSizeHint().width() <= 1010,
                 qPrintable(QString::number(window.minimumSizeHint().width())));
    }

    // A stored place that the screen cannot show is brought back onto it.
    void placementFitsTheScreen_data() {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<bool>("hasPosition");
        QTest::addColumn<QRect>("expected");
        // Traced on a 1024 by 738 screen: x 1800 for a 900-wide window moves to 1024 - 900 = 124;
        // with no stored position a 900 by 600 window is centred at (1024 - 900) / 2 = 62 and (738
        // - 600) / 2 = 69; a 1440 by 900 one shrinks to the screen.
        const QRect screen(0, 0, 1024, 738);
        QTest::newRow("fits") << QRect(10, 20, 800, 600) << true << QRect(10, 20, 800, 600);
        QTest::newRow("too large") << QRect(0, 0, 1440, 900) << true << QRect(0, 0, 1024, 738);
        QTest::newRow("maximised corner") << QRect(-1, -1, 1024, 738) << true << screen;
        QTest::newRow("off to the right")
            << QRect(1800, 100, 900, 600) << true << QRect(124, 100, 900, 600);
        QTest::newRow("no place") << QRect(0, 0, 900, 600) << false << QRect(62, 69, 900, 600);
    }
    void placementFitsTheScreen() {
        QFETCH(QRect, stored);
        QFETCH(bool, hasPosition);
        QFETCH(QRect, expected);
        QCOMPARE(FitWindowToScreen(stored, QRect(0, 0, 1024, 738), hasPosition), expected);
    }

    // On all films the first page comes before the trees and the assignment
    // menus, which are filled once the window is on screen; a window that
    // reopens a stored node needs its tree at once.
    void treesFilledAfterTheFirstPage() {
        auto data = startProgram(m_filmCatalogue);
        m_prompt.shown.clear();
        {
            TmainFrm window(*data, m_prompt);
            auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("tv_Standard"));
            QMenu* archive = window.commands().menu(QStringLiteral("Archive"));
            // Before the window is shown the start is not finished: the first page of 7 films is
            // loaded but the tree has no children yet.
            QVERIFY(!window.startFinished());
            QCOMPARE(tree->topLevelItem(0)->childCount(), 0);
            QCOMPARE(window.filmModel().rowCount(), 7);
            window.show();
            // Once shown the deferred start completes: tree filled, Archive menu ending with 已归档,
            // the all-films node current.
            QTRY_VERIFY(window.startFinished());
            QVERIFY(tree->topLevelItem(0)->childCount() > 0);
            QVERIFY(!archive->actions().isEmpty());
            QCOMPARE(archive->actions().constLast()->text(), QStringLiteral("已归档"));
            QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
            QCOMPARE(window.statusText(0), QStringLiteral("  共 7 部影片"));
            // Picking 购买的光盘 leaves the 2 films with SAVEMODE 0; closing then stores this node for
            // the next window.
            tree->setCurrentItem(
                tree->findItems(QStringLiteral("购买的光盘"), Qt::MatchExactly | Qt::MatchRecursive)
                    .value(0));
            QCOMPARE(window.filmModel().rowCount(), 2);
            window.close();
        }
        // Reopening the stored node finishes the start inside the constructor, with the 2 films
        // and no message.
        TmainFrm again(*data, m_prompt);
        QVERIFY(again.startFinished());
        QCOMPARE(again.filmModel().rowCount(), 2);
        QVERIFY2(m_prompt.shown.isEmpty(), qPrintable(m_prompt.shown.value(0).text));
    }

    void layoutKeptAcrossRuns() {
        auto data = startProgram(m_filmCatalogue);
        const QString app = AppPath();
        {
            TmainFrm window(*data, m_prompt);
            // Switch to the list view, hide COMPANY, widen TITLE to 321 and resize; closing writes
            // Gridlist.ini and GridPage.ini into AppPath().
            window.findChild<QRadioButton*>(QStringLiteral("rb_ListView"))->click();
            auto* list = window.findChild<QTableView*>(QStringLiteral("cxDBTB_Film_List"));
            const int company = window.filmModel().columnOfField(QStringLiteral("COMPANY"));
            list->setColumnHidden(company, true);
            list->setColumnWidth(window.filmModel().columnOfField(QStringLiteral("TITLE")), 321);
            window.resize(760, 560);
            window.close();
        }
        QVERIFY(QFile::exists(app + QStringLiteral("Gridlist.ini")));
        QVERIFY(QFile::exists(app + QStringLiteral("GridPage.ini")));

        TmainFrm again(*data, m_prompt);
        auto* list = again.findChild<QTableView*>(QStringLiteral("cxDBTB_Film_List"));
        // The next window restores the list view, hidden COMPANY, TITLE's 321 and the 760 by 560
        // size.
        QCOMPARE(again.displayView(), int(TmainFrm::ListView));
        QVERIFY(list->isColumnHidden(again.filmModel().columnOfField(QStringLiteral("COMPANY"))));
        QCOMPARE(list->columnWidth(again.filmModel().columnOfField(QStringLiteral("TITLE"))), 321);
        QCOMPARE(again.size(), QSize(760, 560));
    }
};

QTEST_MAIN(TestMainFrm)
#include "tst_mainfrm.moc"
