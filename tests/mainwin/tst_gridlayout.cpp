/*
 * Tests the column layout store: a TGridLayout written to an ini file and read back, a missing or
 * malformed file read as an empty layout, and a header's order, widths and hidden sections carried
 * through CaptureHeaderLayout, the file and ApplyHeaderLayout. Every TGrid starts with all
 * sections 60 pixels wide in logical order, so any other width or order seen after applying came
 * from the layout. All files go into m_dir under distinct names.
 */
#include "mainwin/GridLayout.h"
#include "widgets/HeaderLayout.h"

#include <QFile>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Logical index follows this list: 0 SORTNO, 1 TITLE, 2 TITLE_CN, 3 FILMYEAR, 4 MyCustomCol_7; the
// index arguments in the tests below count on it.
const QStringList ColumnNames = {"SORTNO", "TITLE", "TITLE_CN", "FILMYEAR", "MyCustomCol_7"};

// A table with one column per name, each 60 pixels wide, in logical order.
struct TGrid {
    explicit TGrid(const QStringList& names)
        : model(0, names.size()) {
        view.setModel(&model);
        for (int i = 0; i < names.size(); ++i)
            view.horizontalHeader()->resizeSection(i, 60);
    }
    QHeaderView& header() { return *view.horizontalHeader(); }
    // Maps each visual slot to its logical index and so to a name; after moveSection(4, 0) the
    // list begins with MyCustomCol_7.
    QStringList visualOrder(const QStringList& names) {
        QStringList order;
        for (int visual = 0; visual < header().count(); ++visual)
            order.append(names[header().logicalIndex(visual)]);
        return order;
    }

    QStandardItemModel model;
    QTableView view;
};

bool WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

class TestGridLayout : public QObject {
    Q_OBJECT

private slots:
    void fileRoundTrip();
    void missingOrBrokenFileGivesEmptyLayout_data();
    void missingOrBrokenFileGivesEmptyLayout();
    void headerRoundTripThroughFile();
    void unknownAndMissingNamesLeaveDefaults();

private:
    QTemporaryDir m_dir;
};

void TestGridLayout::fileRoundTrip() {
    TGridLayout layout;
    // Brace order is name, position, width, visible, band, as the last test bears out: SORTNO's
    // false leaves it hidden and FILMYEAR's 90 becomes its width.
    layout.columns = {
        {"TITLE", 0, 150, true, 1}, {"SORTNO", 1, 45, false, 0}, {"MyCustomCol_7", 2, 75, true, 1}};
    const QString path = m_dir.filePath("Gridlist.ini");
    QVERIFY(WriteGridLayout(path, layout));
    const TGridLayout read = ReadGridLayout(path);
    QCOMPARE(read.columns.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const TGridColumnLayout& want = layout.columns[i];
        const TGridColumnLayout& got = read.columns[i];
        QCOMPARE(got.name, want.name);
        QCOMPARE(got.position, want.position);
        QCOMPARE(got.width, want.width);
        QCOMPARE(got.visible, want.visible);
        QCOMPARE(got.band, want.band);
    }

    // Writing again replaces the file: columns dropped from the layout go.
    layout.columns.removeLast();
    // The second write must leave two sections, not keep the third one from the first write.
    QVERIFY(WriteGridLayout(path, layout));
    QCOMPARE(ReadGridLayout(path).columns.size(), 2);
}

void TestGridLayout::missingOrBrokenFileGivesEmptyLayout_data() {
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not numeric") << QByteArray("[TITLE]\r\nPosition=left\r\nWidth=150\r\n");
    QTest::newRow("no width") << QByteArray("[TITLE]\r\nPosition=0\r\n");
    // TITLE alone is complete, yet the whole read must still come back empty.
    QTest::newRow("one bad section of two")
        << QByteArray("[TITLE]\r\nPosition=0\r\nWidth=150\r\n[SORTNO]\r\nWidth=45\r\n");
    // The explicit length keeps the bytes after the embedded NULs, which a plain literal would cut
    // off.
    QTest::newRow("not an ini file") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
}

void TestGridLayout::missingOrBrokenFileGivesEmptyLayout() {
    QFETCH(QByteArray, content);
    // Each row reads its own file named by its data tag, so a file one row writes is never read by
    // another; the missing row never creates its file.
    const QString path = m_dir.filePath(QTest::currentDataTag() + QString(".ini"));
    if (!content.isEmpty())
        QVERIFY(WriteText(path, content));
    QVERIFY(ReadGridLayout(path).columns.isEmpty());
}

void TestGridLayout::headerRoundTripThroughFile() {
    TGrid before(ColumnNames);
    before.header().moveSection(4, 0); // MyCustomCol_7 first
    // Visual order is now MyCustomCol_7, TITLE_CN, SORTNO, TITLE, FILMYEAR; the resize and hide
    // below take logical indices, so they hit TITLE and FILMYEAR.
    before.header().moveSection(3, 1); // then TITLE_CN
    before.header().resizeSection(1, 222);
    before.header().setSectionHidden(3, true);
    const QStringList order = before.visualOrder(ColumnNames);

    const QString path = m_dir.filePath("GridPage.ini");
    QVERIFY(WriteGridLayout(path, CaptureHeaderLayout(before.header(), ColumnNames)));

    TGrid after(ColumnNames);
    // After applying, the fresh grid must match the captured order, TITLE's 222, SORTNO's
    // untouched 60 and FILMYEAR hidden.
    ApplyHeaderLayout(after.header(), ColumnNames, ReadGridLayout(path));
    QCOMPARE(after.visualOrder(ColumnNames), order);
    QCOMPARE(after.header().sectionSize(1), 222);
    QCOMPARE(after.header().sectionSize(0), 60);
    QVERIFY(after.header().isSectionHidden(3));
    QVERIFY(!after.header().isSectionHidden(4));

    // A hidden column comes back with a usable width when shown again.
    after.header().setSectionHidden(3, false);
    QVERIFY(after.header().sectionSize(3) >= 8);
}

void TestGridLayout::unknownAndMissingNamesLeaveDefaults() {
    // The layout was stored before MyCustomCol_7 existed and knows a column
    // that has since gone; TITLE's width is too small to be real.
    TGridLayout layout;
    // Traced: DROPPED has no section and is skipped; TITLE's width 3 is ignored and it stays 60;
    // title_cn matches TITLE_CN despite case and gets 130; SORTNO is hidden; MyCustomCol_7,
    // absent, keeps 60, stays shown and ends up last.
    layout.columns = {{"FILMYEAR", 0, 90, true, 1},
                      {"DROPPED", 1, 300, true, 1},
                      {"TITLE", 2, 3, true, 1},
                      {"SORTNO", 3, 45, false, 1},
                      {"title_cn", 4, 130, true, 1}};
    TGrid grid(ColumnNames);
    ApplyHeaderLayout(grid.header(), ColumnNames, layout);
    QCOMPARE(grid.visualOrder(ColumnNames),
             QStringList({"FILMYEAR", "TITLE", "SORTNO", "TITLE_CN", "MyCustomCol_7"}));
    QCOMPARE(grid.header().sectionSize(3), 90);
    QCOMPARE(grid.header().sectionSize(1), 60);
    QCOMPARE(grid.header().sectionSize(2), 130);
    QVERIFY(grid.header().isSectionHidden(0));
    QCOMPARE(grid.header().sectionSize(4), 60);
    QVERIFY(!grid.header().isSectionHidden(4));

    // An empty layout (no file) changes nothing.
    TGrid untouched(ColumnNames);
    ApplyHeaderLayout(untouched.header(), ColumnNames, TGridLayout());
    QCOMPARE(untouched.visualOrder(ColumnNames), ColumnNames);
}

QTEST_MAIN(TestGridLayout)
#include "tst_gridlayout.moc"
