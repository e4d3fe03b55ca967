// The film list read page by page through its keys gives the same rows in the
// same order as the list's own statement read whole, for every sort column of
// the list in both directions, multi-key sorts, the filters and
// classifications, on a synthetic catalogue with ties, empty values, films
// with several copies and films without one. Rows that tie on the sort
// columns may come in another order (neither statement fixes one), so the
// sequences of sort values are compared, and the rows as a whole.

#include "SyntheticCatalogue.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "mainwin/ClassificationSql.h"
#include "mainwin/FilmBrowser.h"
#include "mainwin/FilmListColumns.h"
#include "mainwin/FilmListModel.h"
#include "mainwin/FilmListQuery.h"
#include "mainwin/StandardTree.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

using TRowKey = QPair<int, qint64>;

// One row of the whole list: its key, and its sort values joined by "|", with a missing value
// written as "<null>".
struct TListRow {
    TRowKey key;
    QString sortValues;
};

// A row is a film and one of its copies. A film without a copy has no COLLID value, so its copy
// part is -1.
TRowKey KeyOf(const QVariant& film, const QVariant& copy) {
    return {film.toInt(), copy.isValid() ? copy.toLongLong() : -1};
}

} // namespace

class TestFilmListOrder : public QObject {
    Q_OBJECT

private:
    // m_dir is declared before m_db, so the database is closed before the temporary directory and
    // its file are removed.
    QTemporaryDir m_dir;
    std::unique_ptr<TDatabase> m_db;

    // Each change runs and commits in its own transaction, so the reads that follow see it.
    void exec(const QString& sql) {
        TTransaction transaction(*m_db);
        TQuery query(transaction);
        query.exec(sql);
        transaction.commit();
    }

    // The list's own statement, read whole: its rows with their sort values.
    QList<TListRow> readWhole(TFilmListQuery& query) {
        const int pageSize = query.pageSize();
        // Turning paging off gives the statement for the whole list. Paging is then restored with
        // the saved page size, so readPaged works on the same query.
        query.setPaging(false, 0);
        const QString sql = query.selectSql();
        query.setPaging(true, pageSize);
        TTransaction transaction(*m_db, TTransaction::Access::ReadOnly);
        TQuery rows(transaction);
        rows.open(sql);
        // The sort columns are taken from orderBy and read back by name from each row.
        const QStringList sortColumns = query.sort().orderBy.split(u',', Qt::SkipEmptyParts);
        QList<TListRow> list;
        while (rows.next()) {
            QStringList values;
            for (const QString& column : sortColumns) {
                const QVariant value = rows.value(column.trimmed());
                values << (value.isValid() ? value.toString() : QStringLiteral("<null>"));
            }
            list.append(
                {KeyOf(rows.value(QStringLiteral("ID")), rows.value(QStringLiteral("COLLID"))),
                 values.join(u'|')});
        }
        return list;
    }

    // Every page as the window reads it, one after the other.
    QList<TRowKey> readPaged(TFilmListQuery& query) {
        TFilmListModel model(*m_db);
        QList<TRowKey> keys;
        for (int page = 1; page <= query.pageCount(); ++page) {
            query.setCurrentPage(page);
            const TFilmPageRead read = query.pageRead();
            // An unkeyed page returns an empty list; compareWithWholeList then fails on the size
            // check whenever the list has rows.
            if (!read.keyed)
                return {};
            // Each page is opened from the key read's statement, films and keys, the way the
            // window reads it.
            model.openKeyed(read.statement, read.films, read.keys);
            for (int row = 0; row < model.rowCount(); ++row)
                keys.append(KeyOf(model.value(row, QStringLiteral("ID")),
                                  model.value(row, QStringLiteral("COLLID"))));
        }
        return keys;
    }

    void compareWithWholeList(TFilmListQuery& query) {
        query.open();
        const QList<TListRow> whole = readWhole(query);
        const QList<TRowKey> paged = readPaged(query);
        // The film count must match the rows of the whole statement.
        QCOMPARE(query.filmCount(), whole.size());
        QCOMPARE(paged.size(), whole.size());
        QHash<TRowKey, QString> sortValueOf;
        for (const TListRow& row : whole)
            sortValueOf.insert(row.key, row.sortValues);
        QList<TRowKey> wholeKeys;
        for (int i = 0; i < whole.size(); ++i) {
            wholeKeys << whole[i].key;
            QVERIFY2(sortValueOf.contains(paged[i]), "a paged row the list does not have");
            // Position by position, the paged row must carry the same sort values as the whole
            // list's row, which fixes the order while letting tied rows swap.
            QCOMPARE(sortValueOf.value(paged[i]), whole[i].sortValues);
        }
        QList<TRowKey> sortedPaged = paged;
        std::sort(sortedPaged.begin(), sortedPaged.end());
        std::sort(wholeKeys.begin(), wholeKeys.end());
        // The sorted keys must be equal, so the pages hold exactly the whole list's rows, each
        // once.
        QCOMPARE(sortedPaged, wholeKeys);
    }

    // 70 a page, so the 700 films span several pages.
    int m_pageSize = 70;

    QString firstNodeUnder(const QString& category) {
        // Depth-first search for the first node with the given text that has children. It returns
        // that node's first child, or an empty string if none is found.
        const std::function<QString(const TClassNode&)> find = [&](const TClassNode& node) {
            for (const TClassNode& child : node.children) {
                if (child.text == category && !child.children.isEmpty())
                    return child.children.first().text;
                if (const QString found = find(child); !found.isEmpty())
                    return found;
            }
            return QString();
        };
        return find(BuildStandardTree(*m_db));
    }

    int busiestPerson(const char* table) {
        TTransaction transaction(*m_db, TTransaction::Access::ReadOnly);
        TQuery query(transaction);
        // The person with the most rows in the table, with the lowest ID winning ties; "first 1"
        // keeps one row. An empty table gives 0.
        query.open(QStringLiteral("select first 1 PERSONID from %1 group by PERSONID"
                                  " order by count(*) desc, PERSONID")
                       .arg(QLatin1String(table)));
        return query.next() ? query.value(0).toInt() : 0;
    }

private slots:
    void initTestCase() {
        const QString path = m_dir.filePath(QStringLiteral("synthetic.fdb"));
        TSyntheticOptions options;
        options.films = 700;
        CreateSyntheticCatalogue(path, options);
        m_db = TDatabase::open(path, SyntheticConnectParams());
        // Second copies, films without a copy, empty and missing values.
        exec(QStringLiteral(
            "insert into COLLECTION (ID, FILMID, CAPACITY, MEDIAID, FLAG_WATCH, HD_HDID)"
            " select ID + 100000, ID, CAPACITY + 1, MEDIAID, FLAG_WATCH, HD_HDID"
            " from COLLECTION where FILMID <= 60"));
        // Films 61..90 are left without a copy.
        exec(QStringLiteral("delete from COLLECTION where FILMID between 61 and 90"));
        // Films 91..130 get null values, and films 131..140 get an empty year and a shared sort
        // number of 7, so those sorts meet ties and empty values.
        exec(QStringLiteral(
            "update FILM set FILMYEAR = null, TITLE_CN = null where ID between 91 and 130"));
        exec(QStringLiteral(
            "update FILM set FILMYEAR = '', SORTNO = 7 where ID between 131 and 140"));
    }

    void everySortColumnBothWays_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("ascending");
        // One row per standard list column in each direction.
        for (const TFilmListColumn& column : StandardFilmListColumns()) {
            QTest::addRow("%s asc", qPrintable(column.field)) << column.field << true;
            QTest::addRow("%s desc", qPrintable(column.field)) << column.field << false;
        }
    }

    void everySortColumnBothWays() {
        QFETCH(QString, column);
        QFETCH(bool, ascending);
        TFilmListQuery query(*m_db);
        query.setPaging(true, m_pageSize);
        TFilmSort sort;
        sort.orderBy = column;
        sort.ascending = ascending;
        query.setSort(sort);
        // setSort must keep the requested column as it was given.
        QCOMPARE(query.sort().orderBy, column);
        compareWithWholeList(query);
    }

    void multiKeysFiltersAndClassifications_data() {
        QTest::addColumn<QString>("orderBy");
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("hardDisk");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("node");
        QTest::newRow("multi-key") << "FILMYEAR, PYM_TITLE"
                                   << ""
                                   << ""
                                   << ""
                                   << "";
        QTest::newRow("multi-key with a name") << "MEDIA, SORTNO"
                                               << ""
                                               << ""
                                               << ""
                                               << "";
        QTest::newRow("archive filter") << "SORTNO"
                                        << "1"
                                        << ""
                                        << ""
                                        << "";
        QTest::newRow("both filters") << "CAPACITY"
                                      << "1"
                                      << "17"
                                      << ""
                                      << "";
        QTest::newRow("year") << "SORTNO"
                              << ""
                              << ""
                              << "影片年代"
                              << "2001";
        QTest::newRow("no year") << "PYM_TITLE"
                                 << ""
                                 << ""
                                 << "影片年代"
                                 << "无年代信息";
        QTest::newRow("storage mode, filtered") << "FILMYEAR"
                                                << "1"
                                                << ""
                                                << "收藏方式"
                                                << "硬盘保存";
        // Nodes whose rows come from a child or copy table ("*": the first
        // node of the category in the tree).
        const QList<QStringList> nodes{
            {"genre", "SORTNO", "", "", "影片类型", "*"},
            {"genre, multi-key, filtered", "FILMYEAR, PYM_TITLE", "1", "", "影片类型", "*"},
            {"country", "CAPACITY", "", "", "影片地区", "*"},
            {"subtitles", "PYM_TITLE", "", "", "字幕", "*"},
            {"media", "SORTNO", "", "", "媒体类型", "*"},
            {"disk, archive filter", "FILMYEAR", "1", "", "硬盘保存", "*"},
            {"director", "SORTNO", "", "", "导演", ""},
            {"actor, by a name column", "MEDIA", "", "", "主演", ""},
        };
        for (const QStringList& row : nodes)
            QTest::newRow(qPrintable(row[0])) << row[1] << row[2] << row[3] << row[4] << row[5];
    }

    void multiKeysFiltersAndClassifications() {
        QFETCH(QString, orderBy);
        QFETCH(QString, archive);
        QFETCH(QString, hardDisk);
        QFETCH(QString, parent);
        QFETCH(QString, node);
        TFilmListQuery query(*m_db);
        query.setPaging(true, 3); // a classification holds a few films
        TFilmSort sort;
        sort.orderBy = orderBy;
        // Any sort that names more than one column is marked as a multi-key sort.
        sort.multi = orderBy.contains(u',');
        query.setSort(sort);
        QCOMPARE(query.sort().orderBy, orderBy);
        if (parent == QStringLiteral("导演") || parent == QStringLiteral("主演")) {
            // Directors and actors are filtered by the person with the most films, so the
            // classification spans several pages.
            const bool directors = parent == QStringLiteral("导演");
            const int person = busiestPerson(directors ? "FILM_DIRECTOR" : "FILM_PERSONATOR");
            query.setClassification(directors ? DirectorFilter(*m_db, person)
                                              : ActorFilter(*m_db, person));
        } else if (!parent.isEmpty()) {
            if (node == QStringLiteral("*"))
                node = firstNodeUnder(parent);
            const std::optional<TFilmListSql> sql = StandardClassificationSql(*m_db, parent, node);
            QVERIFY(sql);
            query.setClassification(*sql);
        }
        // Each filter value serves as both its name and its value; an empty one adds no filter.
        query.setFilters(archive.isEmpty() ? TFilmListFilter{} : TFilmListFilter{archive, archive},
                         hardDisk.isEmpty() ? TFilmListFilter{}
                                            : TFilmListFilter{hardDisk, hardDisk});
        compareWithWholeList(query);
        QVERIFY(query.pageCount() > 1); // more than one page was compared
        // Nodes with narrow rows order them without the view, unless a sort
        // column is a joined name.
        if (!query.classification().keyRows.isEmpty())
            QCOMPARE(query.keySql().startsWith(QStringLiteral("select a.ID, b.ID")),
                     !orderBy.contains(QStringLiteral("MEDIA")));
    }

    // A located film is on the page the list's order puts it, also after a
    // change to the catalogue made while the keys were kept.
    void locatedFilmIsOnItsPage() {
        TFilmBrowser browser(*m_db);
        // Keys are built for the whole list once, before locating films on different pages.
        browser.query().setPaging(true, m_pageSize);
        browser.showAll();
        browser.finishKeys();
        for (int film : {1, 65, 350, 700}) {
            browser.showAllAtFilm(film);
            QVERIFY2(browser.model().rowOfFilm(film) >= 0, qPrintable(QString::number(film)));
        }
        // Sort number 100000 is the highest, so under the default order film 350 must move to page
        // 1, even though the keys were built before the change.
        exec(QStringLiteral("update FILM set SORTNO = 100000 where ID = 350"));
        browser.showAllAtFilm(350);
        QCOMPARE(browser.query().currentPage(), 1); // the highest number comes first
        QVERIFY(browser.model().rowOfFilm(350) >= 0);
        // The sort number is put back so the catalogue is again as initTestCase built it.
        exec(QStringLiteral("update FILM set SORTNO = 350 where ID = 350"));
    }
};

// No widgets are created here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestFilmListOrder)
#include "tst_filmlistorder.moc"
