// The main window's film-list commands without a window: classification,
// filters, sort, paging and locating, as the window forwards them.

#include "SeededCatalogue.h"

#include "app/Settings.h"
#include "db/QueryHelpers.h"
#include "mainwin/ClassificationSql.h"
#include "mainwin/FilmBrowser.h"
#include "mainwin/FilmListModel.h"

#include <QSignalSpy>
#include <QtTest>

// Drives TFilmBrowser directly against a seeded catalogue of seven films and checks the model rows
// and status texts after each command. initTestCase fills the shared catalogue once. Each test
// then builds its own browser on the same database, so page size, filters and sort apply only
// within that test. Rows are read back through the model in display order, next to the count, sort
// and page labels the browser reports.
class TestFilmBrowser : public QObject {
    Q_OBJECT

private:
    // Built once and shared by both tests; sortByKey raises a USECOUNT in it, so later reads must
    // not assume seed values.
    std::unique_ptr<TSeededCatalogue> m_catalogue;

    // Collects the film IDs of the rows the model holds now, in display order, so with paging on
    // it sees only the current page.
    static QList<int> ids(TFilmBrowser& browser) {
        QList<int> ids;
        for (int row = 0; row < browser.model().rowCount(); ++row)
            ids << browser.model().filmId(row);
        return ids;
    }

private slots:
    void initTestCase() {
        m_catalogue =
            std::make_unique<TSeededCatalogue>(QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/seed"));
        // Archive entry 71 is the value films 1 and 2 carry in FLAG_WATCH, so filtering on its
        // name keeps exactly those two.
        m_catalogue->insert(QStringLiteral("DICT_ARCHIVE"),
                            TSeededCatalogue::Row(
                                {{"ID", 71}, {"NAME", QStringLiteral("已归档")}, {"SORTNO", 99}}));
        // Years run out of SORTNO order, so a year sort leads with film 6 (2008) descending and
        // film 5 (1957) ascending.
        const int years[] = {1994, 1972, 2001, 1999, 1957, 2008, 1975};
        for (int id = 1; id <= 7; ++id) {
            m_catalogue->insert(QStringLiteral("FILM"),
                                TSeededCatalogue::Row({{"ID", id},
                                                       {"TITLE", QStringLiteral("影片%1").arg(id)},
                                                       {"FILMYEAR", QString::number(years[id - 1])},
                                                       {"SORTNO", id}}));
            m_catalogue->insert(QStringLiteral("COLLECTION"),
                                TSeededCatalogue::Row({{"ID", id},
                                                       {"FILMID", id},
                                                       {"CAPACITY", 1.5},
                                                       {"SAVEMODE", id <= 2 ? 0 : 1},
                                                       {"FLAG_WATCH", id <= 2 ? 71 : 0}}));
        }
    }

    void classificationFiltersAndPages() {
        TFilmBrowser browser(m_catalogue->db());
        QSignalSpy changed(&browser, &TFilmBrowser::statusChanged);
        // Five per page over seven films: page 1 holds five rows and page 2 the remaining two.
        browser.query().setPaging(true, 5);
        browser.showAll();
        QCOMPARE(browser.status().countText, QStringLiteral("  共 7 部影片"));
        QCOMPARE(ids(browser), QList<int>({7, 6, 5, 4, 3}));
        QVERIFY(changed.count() >= 1);
        browser.gotoPage(2);
        QCOMPARE(ids(browser), QList<int>({2, 1}));

        // Films 1 and 2 are the only copies stored with SAVEMODE 0, and this classification is
        // expected to select exactly them.
        const std::optional<TFilmListSql> disc = StandardClassificationSql(
            m_catalogue->db(), QStringLiteral("收藏方式"), QStringLiteral("购买的光盘"));
        QVERIFY(disc);
        browser.showClassification(*disc);
        QCOMPARE(ids(browser), QList<int>({2, 1}));
        QVERIFY(browser.status().countText.contains(QStringLiteral("购买的光盘")));

        browser.setFilters(QStringLiteral("已归档"), QString());
        browser.showAll();
        QCOMPARE(browser.status().countText, QStringLiteral("  共 2 部影片 (归档：已归档)"));

        // In the default order 7..1, film 2 is the sixth row, so at five per page it lands on page
        // 2 of 2; the count shows all seven, so the archive filter no longer narrows the list.
        browser.showAllAtFilm(2);
        QCOMPARE(browser.status().countText, QStringLiteral("  共收藏了 7 部影片"));
        QCOMPARE(browser.query().pageLabel(), QStringLiteral("2/2"));
        QVERIFY(ids(browser).contains(2));
    }

    void sortCommands() {
        TFilmBrowser browser(m_catalogue->db());
        TStatusSettings stored;
        stored.sortBy = QStringLiteral("NoSuchColumn");
        // An unknown stored column falls back to the SortNO order.
        browser.restoreSort(stored);
        browser.showAll();
        QCOMPARE(browser.query().sort().orderBy, QStringLiteral("SortNO"));

        // Read before sorting, so the check holds for whatever count the seed holds.
        const int usesBefore =
            ReadScalar(m_catalogue->db(),
                       QStringLiteral("select USECOUNT from DICT_SORT where ID = 5"))
                .toInt();
        browser.sortByKey(5); // 年代
        QCOMPARE(browser.query().sort().orderBy, QStringLiteral("FILMYEAR"));
        QCOMPARE(ids(browser).first(), 6); // 2008 first: descending
        QVERIFY(browser.status().sortText.contains(QStringLiteral("年代")));
        QCOMPARE(ReadScalar(m_catalogue->db(),
                            QStringLiteral("select USECOUNT from DICT_SORT where ID = 5"))
                     .toInt(),
                 usesBefore + 1);
        browser.toggleDirection();
        QCOMPARE(ids(browser).first(), 5); // 1957 first

        browser.sortByKeys({QStringLiteral("5+1"), QStringLiteral("FILMYEAR, SORTNO"),
                            QStringLiteral("年代+序号")});
        QVERIFY(browser.query().sort().multi);
        QCOMPARE(ids(browser).first(), 5);
    }
};

QTEST_GUILESS_MAIN(TestFilmBrowser)
#include "tst_filmbrowser.moc"
