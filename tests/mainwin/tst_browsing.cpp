// Finding films in the main window, offscreen on a real catalogue: the
// classification tree narrows the list, the quick search finds films by title
// or pinyin initials and people by name, and the sort menu and its direction
// toggle order the list.

#include "SeededCatalogue.h"

#include "app/AppGlobals.h"
#include "app/UserPrompt.h"
#include "db/DataFrm.h"
#include "mainwin/FilmListModel.h"
#include "mainwin/ui/MainCommands.h"
#include "mainwin/ui/MainFrm.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

// One catalogue is built in initTestCase and shared by every test. Each test then builds its own
// window on m_data and m_prompt, so no window state carries over from one test to the next.
class TestBrowsing : public QObject {
    Q_OBJECT

private:
    // Owns the directory that holds the copied catalogue file. It is declared before m_data, so it
    // is destroyed after it, and the directory outlives the connection that TDataFrm opened on its
    // path.
    std::unique_ptr<QTemporaryDir> m_program;
    // The single data connection that every window in the tests shares. It is created once, at the
    // end of initTestCase.
    std::unique_ptr<TDataFrm> m_data;
    // Passed both to TDataFrm and to each TmainFrm, so every window in a test run uses this one
    // object for prompts.
    TRecordingPrompt m_prompt;

    // Searches the whole tree for items whose text matches exactly, and returns the first one
    // whose direct parent has the text parent. Top-level items have no parent, so they are never
    // returned. For example, "1972" is found only under "影片年代", not wherever else that text
    // appears. Returns nullptr when nothing matches.
    static QTreeWidgetItem* FindNode(QTreeWidget* tree, const QString& parent,
                                     const QString& text) {
        for (QTreeWidgetItem* item : tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive))
            if (item->parent() && item->parent()->text(0) == parent)
                return item;
        return nullptr;
    }

    // Reads the film IDs in the model's row order, so comparisons against this list check the
    // order as well as which films are listed.
    QList<int> listedFilms(TmainFrm& window) {
        QList<int> ids;
        for (int row = 0; row < window.filmModel().rowCount(); ++row)
            ids << window.filmModel().filmId(row);
        return ids;
    }

private slots:
    // The catalogue is filled inside an inner block so that TSeededCatalogue is destroyed there,
    // once its closed file has been copied into m_program. Only the copy is opened by TDataFrm.
    void initTestCase() {
        QTemporaryDir fixtures;
        QString file;
        {
            // Starts from the program's seed data, and the rows below are added to it.
            TSeededCatalogue cat(QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/seed"));
            struct TFilm {
                int id;
                const char* title;
                const char* pym;
                const char* year;
                int genre;
            };
            // SORTNO equals ID for each film, so the default order (sort number, descending) lists
            // 4, 3, 2, 1, as sortMenuAndDirection expects. Years 1972, 1993, 1995, 2000 give the
            // ascending year order 2, 1, 3, 4.
            const TFilm films[] = {
                {1, "霸王别姬", "BWBJ", "1993", 18},
                {2, "The Godfather", "THEGODFATHER", "1972", 6},
                {3, "大话西游 A Chinese Odyssey", "DHXYACHINESEODYSSEY", "1995", 5},
                {4, "O'Brother", "OBROTHER", "2000", 5}};
            for (const TFilm& film : films) {
                cat.insert(QStringLiteral("FILM"),
                           TSeededCatalogue::Row({{"ID", film.id},
                                                  {"TITLE", QString::fromUtf8(film.title)},
                                                  {"PYM", QString::fromLatin1(film.pym)},
                                                  {"SORTNO", film.id},
                                                  {"FILMYEAR", QString::fromLatin1(film.year)}}));
                // Each film gets one COLLECTION row, keyed with the film's own ID, and one
                // FILM_GENRE row linking it to its genre.
                cat.insert(QStringLiteral("COLLECTION"),
                           TSeededCatalogue::Row({{"ID", film.id}, {"FILMID", film.id}}));
                cat.insert(QStringLiteral("FILM_GENRE"),
                           TSeededCatalogue::Row(
                               {{"ID", film.id}, {"FILMID", film.id}, {"GENREID", film.genre}}));
            }
            // Person 7's PYM "CKG" is what the "director by initials" row finds by typing "ckg".
            // The FILM_DIRECTOR row below ties this person to film 1 only.
            cat.insert(QStringLiteral("DICT_PERSON"),
                       TSeededCatalogue::Row({{"ID", 7},
                                              {"NAME", QStringLiteral("陈凯歌")},
                                              {"ENGLISHNAME", QStringLiteral("Kaige Chen")},
                                              {"PYM", QStringLiteral("CKG")}}));
            cat.insert(QStringLiteral("FILM_DIRECTOR"),
                       TSeededCatalogue::Row({{"ID", 1}, {"FILMID", 1}, {"PERSONID", 7}}));
            // One award: a win in its 65th period (film 1), a nomination in its
            // 45th (film 2).
            cat.exec(QStringLiteral("update FILM set IMDBID = '0106332' where ID = 1"));
            // The IMDB IDs set here are the keys that AWARDSLIST and AWARDSFILM use below. Those
            // tables name films by this text, not by film ID.
            cat.exec(QStringLiteral("update FILM set IMDBID = '0068646' where ID = 2"));
            cat.insert(QStringLiteral("AWARDS"),
                       TSeededCatalogue::Row({{"ID", 1},
                                              {"AWARDSNAME", QStringLiteral("奥斯卡")},
                                              {"SORTNO", 1},
                                              {"TYPEID", 1}}));
            // Two periods of award 1, with SORTNO 65 and 45. awardsClassification expects "第65届"
            // as the first grid row.
            for (const auto& [id, name, sortNo] :
                 {std::tuple{1, "第65届", 65}, std::tuple{2, "第45届", 45}})
                cat.insert(QStringLiteral("PERIOD"),
                           TSeededCatalogue::Row({{"ID", id},
                                                  {"AWARDSID", 1},
                                                  {"PERIODNAME", QString::fromUtf8(name)},
                                                  {"SORTNO", sortNo}}));
            // Category 1 has FLAG 0 and category 2 has FLAG 1. With "wins only" chosen,
            // awardsClassification expects only the period whose list row uses category 1 (period
            // 1, film 1).
            for (const auto& [id, name, flag] :
                 {std::tuple{1, "最佳外语片", 0}, std::tuple{2, "最佳影片提名", 1}})
                cat.insert(QStringLiteral("CATEGORIES"),
                           TSeededCatalogue::Row({{"ID", id},
                                                  {"AWARDSID", 1},
                                                  {"CATEGORIESNAME", QString::fromUtf8(name)},
                                                  {"SORTNO", id},
                                                  {"FLAG", flag}}));
            // Two list rows: category 1 in period 1 names film 1's IMDB ID, and category 2 in
            // period 2 names film 2's. Each film also gets an AWARDSFILM row with FLAG_COLL 1.
            for (const auto& [id, category, period, imdb] :
                 {std::tuple{1, 1, 1, "0106332"}, std::tuple{2, 2, 2, "0068646"}}) {
                cat.insert(QStringLiteral("AWARDSLIST"),
                           TSeededCatalogue::Row({{"ID", id},
                                                  {"AWARDSID", 1},
                                                  {"CATEGORIESID", category},
                                                  {"PERIODID", period},
                                                  {"FILMID", QString::fromLatin1(imdb)}}));
                cat.insert(QStringLiteral("AWARDSFILM"),
                           TSeededCatalogue::Row(
                               {{"IMDBID", QString::fromLatin1(imdb)}, {"FLAG_COLL", 1}}));
            }
            // The catalogue is closed first. Its file is then copied as sample.fdb into the
            // directory whose path, with a trailing '/', is given to TDataFrm.
            cat.close();
            m_program = std::make_unique<QTemporaryDir>();
            QVERIFY(QFile::copy(cat.path(), m_program->filePath(QStringLiteral("sample.fdb"))));
        }
        m_data = std::make_unique<TDataFrm>(m_program->path() + u'/', m_prompt);
        QVERIFY(m_data->connected());
    }

    // finishStart is called without showing the window. Selecting tree nodes then changes the
    // listed films directly through the tree's current-item changes.
    void classificationTreeNarrowsTheList() {
        TmainFrm window(*m_data, m_prompt);
        window.finishStart();
        auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("tv_Standard"));
        // value(0) yields nullptr when no item has this text, and the QVERIFY below catches that.
        QTreeWidgetItem* genre =
            tree->findItems(QStringLiteral("影片类型"), Qt::MatchExactly | Qt::MatchRecursive)
                .value(0);
        QVERIFY(genre);
        // Checks that the first genre under the category can be found as that category's child.
        QTreeWidgetItem* node =
            FindNode(tree, QStringLiteral("影片类型"), genre->child(0)->text(0));
        QVERIFY(node);
        // The year node "1972" narrows the list to film 2. The status text gives the count and the
        // node, as category and value.
        tree->setCurrentItem(FindNode(tree, QStringLiteral("影片年代"), QStringLiteral("1972")));
        QCOMPARE(listedFilms(window), QList<int>{2});
        QCOMPARE(window.statusText(0), QStringLiteral("  共 1 部影片 (影片年代：1972)"));
        // A category node selects nothing new.
        tree->setCurrentItem(genre);
        QCOMPARE(listedFilms(window), QList<int>{2});
        // The top-level item is the root, and selecting it lists all four films again.
        tree->setCurrentItem(tree->topLevelItem(0));
        QCOMPARE(window.filmModel().rowCount(), 4);
    }

    // Each row gives the typed text, the cbb_QuickSearch index (0 in the film rows, 1 in the
    // person row) and the ID expected first. That ID is a film ID in mode 0 and a person ID in
    // mode 1.
    void quickSearchFindsFilmsAndPeople_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("firstId");
        QTest::newRow("pinyin initials") << "bwbj" << 0 << 1;
        QTest::newRow("initials of a mixed title") << "dhxy" << 0 << 3;
        QTest::newRow("dots for spaces") << "The.Godfather" << 0 << 2;
        QTest::newRow("a quote") << "O'Bro" << 0 << 4;
        QTest::newRow("director by initials") << "ckg" << 1 << 7;
    }
    // The window is shown and exposed because the result grid's visibility is part of what is
    // checked.
    void quickSearchFindsFilmsAndPeople() {
        QFETCH(QString, typed);
        QFETCH(int, mode);
        QFETCH(int, firstId);
        TmainFrm window(*m_data, m_prompt);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* box = window.findChild<QLineEdit*>(QStringLiteral("edt_QuickSearch"));
        // The search mode is set before typing, so the search that follows the pause uses it.
        window.findChild<QComboBox*>(QStringLiteral("cbb_QuickSearch"))->setCurrentIndex(mode);
        box->setText(typed);
        auto* grid = window.findChild<QTableView*>(QStringLiteral("cxDBTB_film_search"));
        // QTRY_VERIFY polls until the condition holds or its default timeout runs out, which
        // leaves time for the search that follows a pause in typing.
        QTRY_VERIFY(grid->isVisible()); // searched once typing pauses
        QCOMPARE(grid->model()->rowCount(), 1);
        // Return accepts the single match. It hides the grid and empties the box, which the next
        // two checks confirm.
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(!grid->isVisible());
        QVERIFY(box->text().isEmpty());
        // In film mode the window moves to the found film. In person mode the list narrows to that
        // person's films, and the caption joins the Chinese and English names.
        if (mode == 0) {
            QCOMPARE(window.currentFilmId(), firstId);
        } else {
            QCOMPARE(listedFilms(window), QList<int>{1}); // films the director made
            QCOMPARE(window.statusText(0),
                     QStringLiteral("  共 1 部影片 (导演：陈凯歌 Kaige Chen)"));
        }
        // Text of spaces only must hide the grid again once the pause has passed.
        box->setText(QStringLiteral("   "));
        QTRY_VERIFY(!grid->isVisible());
    }

    // The award combo box starts on the only award, "奥斯卡". The grid lists its periods and the film
    // list follows the grid's current row.
    void awardsClassification() {
        TmainFrm window(*m_data, m_prompt);
        window.finishStart();
        auto* grid = window.findChild<QListWidget*>(QStringLiteral("lst_AwardsGrid"));
        auto* kind = window.findChild<QComboBox*>(QStringLiteral("cbb_AwardsKind"));
        auto* view = window.findChild<QComboBox*>(QStringLiteral("cbb_AwardsView"));
        auto* period = window.findChild<QComboBox*>(QStringLiteral("cbb_AwardsPeriod"));
        QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("cbb_Awards"))->currentText(),
                 QStringLiteral("奥斯卡"));
        QCOMPARE(grid->count(), 2); // periods, latest first
        QCOMPARE(grid->item(0)->text(), QStringLiteral("第65届"));
        // The period combo box is disabled while the grid shows periods. It becomes enabled after
        // the view is switched to categories.
        QVERIFY(!period->isEnabled());
        // Row 1 is "第45届". Its list row names film 2's IMDB ID, so film 2 alone is listed, under
        // both wins and nominations.
        grid->setCurrentRow(1);
        QCOMPARE(listedFilms(window), QList<int>{2});
        QCOMPARE(window.statusText(0), QStringLiteral("  共 1 部影片 (奥斯卡-第45届-获奖+提名)"));
        kind->setCurrentIndex(1); // wins only: the 65th period, chosen at once
        QCOMPARE(grid->count(), 1);
        QCOMPARE(listedFilms(window), QList<int>{1});
        view->setCurrentIndex(1); // by category
        QVERIFY(period->isEnabled());
        QCOMPARE(grid->item(0)->text(), QStringLiteral("最佳外语片"));
        QCOMPARE(window.statusText(0), QStringLiteral("  共 1 部影片 (最佳外语片)"));
    }

    // The window is neither shown nor started here, yet its model is already filled in the default
    // order.
    void sortMenuAndDirection() {
        TmainFrm window(*m_data, m_prompt);
        QCOMPARE(listedFilms(window), (QList<int>{4, 3, 2, 1})); // sort number, descending
        QAction* sort = window.commands().action(QStringLiteral("Sort"));
        // Each trigger of Sort reverses the direction. The first one gives ascending order, which
        // the status marks with a trailing " ↓".
        sort->trigger();
        QCOMPARE(listedFilms(window), (QList<int>{1, 2, 3, 4}));
        QVERIFY(window.statusText(2).endsWith(QStringLiteral(" ↓")));
        // A second trigger restores the descending order 4, 3, 2, 1.
        sort->trigger();
        QCOMPARE(listedFilms(window), (QList<int>{4, 3, 2, 1}));
        // Year, ascending after the toggle.
        QMenu* menu = window.commands().menu(QStringLiteral("Sort"));
        QAction* year = nullptr;
        // The Sort menu's entry is found by its text, and the last action with that text is kept.
        for (QAction* item : menu->actions())
            if (item->text() == QStringLiteral("年代"))
                year = item;
        QVERIFY(year);
        // The direction is toggled back to ascending before the year is chosen. Years 1972, 1993,
        // 1995, 2000 then give films 2, 1, 3, 4.
        sort->trigger();
        year->trigger();
        QCOMPARE(listedFilms(window), (QList<int>{2, 1, 3, 4}));
        // The status text begins with a full-width space and names the sort field and direction.
        QCOMPARE(window.statusText(2), QStringLiteral("　当前排序：年代 ↓"));
    }
};

// QTEST_MAIN creates a full application object, which the tests need for creating and showing
// widgets.
QTEST_MAIN(TestBrowsing)
#include "tst_browsing.moc"
