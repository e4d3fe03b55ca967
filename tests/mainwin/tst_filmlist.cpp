// The film list behind the main window's views: its statements, counts and
// status texts, paging, the filters and the lazily read model, on a real
// catalogue; and how the list view sizes its columns.

#include "SeededCatalogue.h"

#include "mainwin/CoverCardLayout.h"
#include "mainwin/FilmListModel.h"
#include "mainwin/FilmListQuery.h"
#include "mainwin/FilmListSql.h"
#include "mainwin/FilmWebLinks.h"
#include "mainwin/FilterChoices.h"
#include "mainwin/ui/FilmListView.h"

#include <QHeaderView>
#include <QStyle>
#include <QtTest>

class TestFilmList : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TSeededCatalogue> m_cat;

    // Films 1..count with sort numbers 1..count; copies with capacities.
    void fillFilms(int count, double capacityEach = 0) {
        // Copies are cleared before films, so nothing an earlier test inserted by hand, such as an
        // extra copy or one pointing at a missing film, survives into the next list.
        m_cat->exec(QStringLiteral("delete from COLLECTION"));
        m_cat->exec(QStringLiteral("delete from FILM"));
        // Worked values for film 4: FILMYEAR 1990 + 4 % 7 = "1994", FLAG_WATCH 1 + 4 % 2 = 1,
        // HD_HDID 1 + 4 % 3 = 2. Odd films get FLAG_WATCH 2, and films divisible by 3 land on disk
        // 1.
        for (int id = 1; id <= count; ++id) {
            m_cat->insert(QStringLiteral("FILM"),
                          TSeededCatalogue::Row({{"ID", id},
                                                 {"TITLE", QStringLiteral("影片%1").arg(id)},
                                                 {"SORTNO", id},
                                                 {"FILMYEAR", QString::number(1990 + id % 7)}}));
            // Each film gets exactly one copy, and the copy's ID equals the film's ID.
            m_cat->insert(QStringLiteral("COLLECTION"),
                          TSeededCatalogue::Row({{"ID", id},
                                                 {"FILMID", id},
                                                 {"CAPACITY", capacityEach},
                                                 {"FLAG_WATCH", 1 + id % 2},
                                                 {"HD_HDID", 1 + id % 3}}));
        }
    }

private slots:
    // The three disks are inserted once and kept for every slot; their IDs 1..3 are the HD_HDID
    // values fillFilms assigns.
    void initTestCase() {
        m_cat = std::make_unique<TSeededCatalogue>();
        for (int id = 1; id <= 3; ++id)
            m_cat->insert(
                QStringLiteral("HARDDISK"),
                TSeededCatalogue::Row(
                    {{"ID", id}, {"NAME", QStringLiteral("盘%1").arg(id)}, {"SORTNO", id}}));
    }

    // AddFilmCondition puts the condition right after "where", or adds a "where" when there is
    // none. With the awards join it goes after the join's first condition, ahead of the rest ("and
    // b.X = 1").
    void addsConditions_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no where") << " Select * from v_film"
                                  << " Select * from v_film where  FLAG_WATCH = 2";
        QTest::newRow("has where") << " Select * from v_film_bygenre where GENREID = 3"
                                   << " Select * from v_film_bygenre where GENREID = 3 and  "
                                      "FLAG_WATCH = 2";
        QTest::newRow("awards join")
            << " Select a.* from v_film a, v_awards b where a.IMDBID = b.FilmIMDBID and b.X = 1"
            << " Select a.* from v_film a, v_awards b where a.IMDBID = b.FilmIMDBID and  "
               "FLAG_WATCH = 2  and b.X = 1";
    }
    void addsConditions() {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        // The condition already starts with a space and the function adds its own, hence the
        // double space: " Select * from v_film" + " where " + " FLAG_WATCH = 2".
        QCOMPARE(AddFilmCondition(sql, QStringLiteral(" FLAG_WATCH = 2")), expected);
    }

    // Filter values arrive as text and become numeric comparisons ("+ 0 = n"), archive first and
    // hard disk second. "5 or 1=1" is not a number, so it is compared as 0 and none of its text
    // reaches the statement. The count and capacity statements get the same conditions, so the
    // totals describe the same rows as the list.
    void filtersArchiveFirstAndOnlyNumbers() {
        const TFilmListSql sql =
            FilterFilmListSql(AllFilmsSql(), QStringLiteral("2"), QStringLiteral("5 or 1=1"));
        QCOMPARE(
            sql.top,
            QStringLiteral(" Select * from v_film where  FLAG_WATCH + 0 = 2 and  HD_HDID + 0 = 0"));
        QVERIFY(sql.countSum.endsWith(
            QStringLiteral("where  FLAG_WATCH + 0 = 2 and  HD_HDID + 0 = 0")));
        QVERIFY(sql.capacitySum.endsWith(
            QStringLiteral("where  FLAG_WATCH + 0 = 2 and  HD_HDID + 0 = 0")));
    }

    // Caption and filter text go inside one pair of parentheses, separated by a space. When both
    // are empty there are no parentheses at all.
    void countTexts_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("expected");
        QTest::newRow("all") << ""
                             << ""
                             << "  共 7 部影片";
        QTest::newRow("caption") << "影片类型：剧情"
                                 << ""
                                 << "  共 7 部影片 (影片类型：剧情)";
        QTest::newRow("filter") << ""
                                << "归档：已看"
                                << "  共 7 部影片 (归档：已看)";
        QTest::newRow("both") << "影片类型：剧情"
                              << "归档：已看"
                              << "  共 7 部影片 (影片类型：剧情 归档：已看)";
    }
    void countTexts() {
        QFETCH(QString, caption);
        QFETCH(QString, filter);
        QFETCH(QString, expected);
        QCOMPARE(FilmCountText(7, caption, filter), expected);
    }

    void filterDescriptionAndSortText() {
        // Each filter is a (name, value) pair. The first is shown as the archive filter and the
        // second as the hard-disk filter, joined by two spaces.
        QCOMPARE(FilterDescription({QStringLiteral("已看"), QStringLiteral("1")},
                                   {QStringLiteral("D1"), QStringLiteral("2")}),
                 QStringLiteral("归档：已看  硬盘：D1"));
        TFilmSort sort;
        // As the code behaves, the default sort (ascending false) shows ↑ and ascending true shows
        // ↓.
        QCOMPARE(SortText(sort), QStringLiteral("　当前排序：序号 ↑"));
        sort.ascending = true;
        QCOMPARE(SortText(sort), QStringLiteral("　当前排序：序号 ↓"));
        sort.multi = true;
        // For a multi-key sort, the display text replaces both the column name and the arrow.
        sort.display = QStringLiteral("片名+年代");
        QCOMPARE(SortText(sort), QStringLiteral("　当前排序：片名+年代"));
    }

    // Empty list, exact page, one more, capacity in G and T.
    // The hard-disk filter offers the disks that hold a copy, in their order.
    void hardDiskChoicesAreTheDisksInUse() {
        fillFilms(4); // copies on disks 2, 3, 1, 2
        // Disk 4 holds no copy and has the lowest sort number, 0, so it would come first if unused
        // disks were offered.
        m_cat->insert(
            QStringLiteral("HARDDISK"),
            TSeededCatalogue::Row({{"ID", 4}, {"NAME", QStringLiteral("空盘")}, {"SORTNO", 0}}));
        // Moving disk 1 to sort number 5 puts it after disks 2 (2) and 3 (3), so the result shows
        // ordering by sort number rather than by ID.
        m_cat->exec(QStringLiteral("update HARDDISK set SORTNO = 5 where ID = 1"));
        const QStringList choices = HardDiskChoices(m_cat->db());
        // The disks are restored before the comparison, because a failed QCOMPARE returns from the
        // slot and would otherwise leave the changed rows for later tests.
        m_cat->exec(QStringLiteral("update HARDDISK set SORTNO = 1 where ID = 1"));
        m_cat->exec(QStringLiteral("delete from HARDDISK where ID = 4"));
        QCOMPARE(choices, (QStringList{QStringLiteral("盘2"), QStringLiteral("盘3"),
                                       QStringLiteral("盘1")}));
    }

    // With pages of 5, 6 films make 2 pages. Capacity switches to T at 1024 G: 5 × 204.8 = 1024 G
    // shows "1 T", while 6 × 170.5 = 1023 G and 5 × 204.7 = 1023.5 G stay in G.
    void countsPagesAndCapacity_data() {
        QTest::addColumn<int>("films");
        QTest::addColumn<double>("capacityEach");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("capacityText");
        QTest::addColumn<bool>("nextEnabled");
        QTest::addColumn<QString>("pageLabel");
        // An empty list is on no page: "0/0", not page 1 of 0.
        QTest::newRow("empty") << 0 << 0.0 << 0 << "　可统计容量：0 G" << false << "0/0";
        QTest::newRow("one page") << 5 << 204.8 << 1 << "　可统计容量：1 T" << false << "1/1";
        QTest::newRow("one more") << 6 << 170.5 << 2 << "　可统计容量：1023 G" << true << "1/2";
        QTest::newRow("under a terabyte")
            << 5 << 204.7 << 1 << "　可统计容量：1023.5 G" << false << "1/1";
    }
    void countsPagesAndCapacity() {
        QFETCH(int, films);
        QFETCH(double, capacityEach);
        QFETCH(int, pages);
        QFETCH(QString, capacityText);
        QFETCH(bool, nextEnabled);
        fillFilms(films, capacityEach);
        TFilmListQuery query(m_cat->db());
        // Paging on, 5 films a page. open() starts on page 1, where first and previous are off and
        // next and last follow each other.
        query.setPaging(true, 5);
        const TFilmListStatus status = query.open();
        QCOMPARE(status.countText, QStringLiteral("  共 %1 部影片").arg(films));
        QCOMPARE(status.capacityText, capacityText);
        QCOMPARE(query.pageCount(), pages);
        QTEST(query.pageLabel(), "pageLabel");
        const TPageButtons buttons = query.pageButtons();
        QCOMPARE(buttons.next, nextEnabled);
        QCOMPARE(buttons.last, nextEnabled);
        QVERIFY(!buttons.first && !buttons.previous);
        if (pages == 2) {
            query.setCurrentPage(2);
            QCOMPARE(query.pageLabel(), QStringLiteral("2/2"));
            const TPageButtons last = query.pageButtons();
            QVERIFY(last.first && last.previous && !last.next && !last.last);
            // The model is opened with the query's statement plus its bound parameters; the
            // parameters are what pick the current page's rows.
            TFilmListModel model(m_cat->db());
            model.open(query.selectSql(), query.parameters());
            QCOMPARE(model.rowCount(), 1); // descending sort numbers: page 2 holds film 1
            QCOMPARE(model.filmId(0), 1);
        }
    }

    void filtersNarrowTheList() {
        // 12 films at 10 G each. Only films 3 and 9 are both odd and divisible by 3, so the
        // capacity is 2 × 10 = 20 G.
        fillFilms(12, 10);
        TFilmListQuery query(m_cat->db());
        // Paging is off here, so every matching film is in one model.
        query.setPaging(false, 100);
        query.setFilters({QStringLiteral("已看"), QStringLiteral("2")},
                         {QStringLiteral("盘1"), QStringLiteral("1")});
        const TFilmListStatus status = query.open();
        // FLAG_WATCH 2 = odd films; HD 1 = films divisible by 3: 3 and 9.
        QCOMPARE(status.countText, QStringLiteral("  共 2 部影片 (归档：已看  硬盘：盘1)"));
        QCOMPARE(status.capacityText, QStringLiteral("　可统计容量：20 G"));
        TFilmListModel model(m_cat->db());
        model.open(query.selectSql(), query.parameters());
        QCOMPARE(model.rowCount(), 2);
        // Film 9 comes before film 3 because the default sort runs by descending sort number.
        QCOMPARE(model.filmId(0), 9);
        QCOMPARE(model.filmId(1), 3);
        // A name that matched no single row gives ID 0: nothing, not everything.
        query.setFilters({QStringLiteral("?"), QStringLiteral("0")}, {});
        QCOMPARE(query.open().countText, QStringLiteral("  共 0 部影片 (归档：?)"));
    }

    // The all-films count is taken without the view; it must still count the
    // view's rows: films without a copy, a film with two, and a copy whose film
    // is gone.
    void countMatchesTheView() {
        fillFilms(5);
        // Walking the expected view count: 5 filled films, plus film 6 with no copy (1 row), plus
        // a second copy of film 2 (1 row), plus the copy of missing film 999 (no row), gives 7.
        m_cat->insert(QStringLiteral("FILM"), TSeededCatalogue::Row({{"ID", 6}, {"SORTNO", 6}}));
        m_cat->insert(QStringLiteral("COLLECTION"),
                      TSeededCatalogue::Row({{"ID", 100}, {"FILMID", 2}, {"CAPACITY", 1.0}}));
        m_cat->insert(QStringLiteral("COLLECTION"),
                      TSeededCatalogue::Row({{"ID", 101}, {"FILMID", 999}, {"CAPACITY", 1.0}}));
        TFilmListQuery query(m_cat->db());
        const QString viewRows = m_cat->scalar(QStringLiteral("select count(*) from v_film"));
        QCOMPARE(viewRows, QStringLiteral("7"));
        QCOMPARE(query.open().countText, QStringLiteral("  共 7 部影片"));
        QCOMPARE(query.filmCount(), 7);
    }

    // 450 films read in ascending sort order. open() reads one block, and each fetchMore reads one
    // more and emits a single rowsInserted.
    void modelReadsBlocksAsViewsScroll() {
        fillFilms(450);
        TFilmListModel model(m_cat->db());
        model.open(QStringLiteral(" Select * from v_film\n Order by SortNO ASC"));
        QCOMPARE(model.rowCount(), TFilmListModel::BlockSize);
        QVERIFY(model.canFetchMore({}));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.fetchMore({});
        QCOMPARE(model.rowCount(), 2 * TFilmListModel::BlockSize);
        QCOMPARE(inserted.count(), 1);
        // rowOfFilm reads further blocks until it meets the film. Here that reaches the end of the
        // 450 rows, so nothing is left to fetch afterwards.
        QCOMPARE(model.rowOfFilm(440), 439); // reads on until found
        QCOMPARE(model.rowCount(), 450);
        QVERIFY(!model.canFetchMore({}));
        // Once all rows are read, an unknown film gives -1 instead of more reading.
        QCOMPARE(model.rowOfFilm(9999), -1);
        const int title = model.columnOfField(QStringLiteral("TITLE"));
        QCOMPARE(model.index(0, title).data().toString(), QStringLiteral("影片1"));
        // The header shows the column's caption, not its field name.
        QCOMPARE(model.headerData(title, Qt::Horizontal).toString(), QStringLiteral("片名"));
        model.close(); // no cursor left open: the views can be re-created
        QCOMPARE(model.rowCount(), 0);
    }

    void locatesTheFilmsPage() {
        // 23 films at 5 a page make 5 pages. In ascending order page 3 holds films 11..15, so film
        // 12 is row 1 of that page.
        fillFilms(23);
        TFilmListQuery query(m_cat->db());
        query.setPaging(true, 5);
        TFilmSort sort;
        sort.ascending = true;
        query.setSort(sort);
        const TFilmListStatus status = query.openAllAtFilm(12);
        // Opening all films at a film uses its own count wording, unlike open().
        QCOMPARE(status.countText, QStringLiteral("  共收藏了 23 部影片"));
        QCOMPARE(query.currentPage(), 3);
        QCOMPARE(query.pageLabel(), QStringLiteral("3/5"));
        TFilmListModel model(m_cat->db());
        model.open(query.selectSql(), query.parameters());
        QCOMPARE(model.rowOfFilm(12), 1);
        query.openAllAtFilm(777); // not in the list: first page
        QCOMPARE(query.currentPage(), 1);
    }

    void displayFormats() {
        QCOMPARE(FormatDisplayNumber(1234.5, QStringLiteral("#,##0.00")),
                 QStringLiteral("1,234.50"));
        // The test expects 7.25 with one decimal place to be shown as "7.3".
        QCOMPARE(FormatDisplayNumber(7.25, QStringLiteral("#0.0")), QStringLiteral("7.3"));
        QCOMPARE(FormatDisplayNumber(1234567, QStringLiteral("#,##0")),
                 QStringLiteral("1,234,567"));
    }

    // Site bases come from the settings. An empty or unusable identifier gives an empty string
    // rather than a link.
    void webLinks() {
        TWebSiteSettings sites;
        sites.imdb = QStringLiteral("http://i.test");
        sites.douban = QStringLiteral("http://d.test");
        sites.boxOfficeMojo = QStringLiteral("http://b.test");
        sites.baidu = QStringLiteral("http://baidu.test");
        sites.subtitles = QStringLiteral("http://s.test");
        auto page = [&](TFilmWebPage kind, const char* imdb, const char* douban, const char* box) {
            return FilmWebPageUrl(kind, sites, QString::fromUtf8(imdb), QString::fromUtf8(douban),
                                  QString::fromUtf8(box));
        };
        QCOMPARE(page(TFilmWebPage::IMDb, "0111161", "", ""),
                 QStringLiteral("http://i.test/title/tt0111161"));
        QCOMPARE(page(TFilmWebPage::IMDb, "", "", ""), QString());
        // An IMDb id holding "/" or ".." yields no link.
        QCOMPARE(page(TFilmWebPage::IMDb, "01/../x", "", ""), QString());
        QCOMPARE(page(TFilmWebPage::Douban, "", "1292052", ""),
                 QStringLiteral("http://d.test/subject/1292052"));
        // An absolute http(s) Box Office Mojo link is kept as given, a path starting with "/" is
        // joined to the configured site, and any other scheme gives an empty string.
        QCOMPARE(page(TFilmWebPage::BoxOfficeMojo, "", "", "https://x.test/release/rl1/"),
                 QStringLiteral("https://x.test/release/rl1/"));
        QCOMPARE(page(TFilmWebPage::BoxOfficeMojo, "", "", "/title/tt1/"),
                 QStringLiteral("http://b.test/title/tt1/"));
        QCOMPARE(page(TFilmWebPage::BoxOfficeMojo, "", "", "file:///bin/sh"), QString());
        // Baidu search text is UTF-8 percent-encoded, with the space as "+" and "&" as "%26", so
        // it stays within the wd parameter.
        QCOMPARE(FilmWebSearchUrl(TFilmWebSearch::Baidu, sites, QStringLiteral("霸王 别姬&1")),
                 QStringLiteral(
                     "http://baidu.test/s?ie=utf-8&wd=%E9%9C%B8%E7%8E%8B+%E5%88%AB%E5%A7%AC%261"));
        // Subtitle search text is appended to the path as it is, without encoding.
        QCOMPARE(FilmWebSearchUrl(TFilmWebSearch::Subtitles, sites, QStringLiteral("霸王别姬")),
                 QStringLiteral("http://s.test/search/Sub:霸王别姬"));
        // Search text that is only blanks gives no URL.
        QCOMPARE(FilmWebSearchUrl(TFilmWebSearch::Google, sites, QStringLiteral("  ")), QString());
    }

    // The list's own widths are pixels of another font: a caption wider than
    // its column ("IMDB投票数" in 65) widens it; wider columns keep theirs.
    // Columns still at that width fit again when the font grows; one the user
    // resized keeps its width.
    void headersFitTheirCaptions() {
        TFilmListModel model(m_cat->db());
        model.setColumns(StandardFilmListColumns());
        TFilmListView view;
        view.setModel(&model);
        view.resize(800, 300);
        // For every column except the one given, the measured caption width must cover the
        // caption's text advance plus both header margins. The column's width must be the larger
        // of its configured width and that caption width.
        const auto checkFits = [&](int except) {
            const QHeaderView& header = *view.horizontalHeader();
            const QFontMetrics metrics(header.font());
            const int margins = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin);
            for (int i = 0; i < model.listColumnCount(); ++i) {
                if (i == except)
                    continue;
                const TFilmListColumn& column = model.columns()[i];
                const int needed = view.captionWidth(i);
                QVERIFY2(needed >= metrics.horizontalAdvance(column.caption) + margins,
                         qPrintable(column.caption));
                QCOMPARE(view.columnWidth(i), qMax(column.width, needed));
            }
        };
        // Each column starts at its configured width; the view widens it only if the caption needs
        // more.
        for (int i = 0; i < model.listColumnCount(); ++i)
            view.setInitialColumnWidth(i, model.columns()[i].width);
        checkFits(-1);
        const int title = model.columnOfField(QStringLiteral("TITLE"));
        // TITLE stays at 150, so a column already wide enough for its caption is not widened.
        QCOMPARE(view.columnWidth(title), 150);

        const int votes = model.columnOfField(QStringLiteral("IMDBVOTES"));
        QVERIFY(view.columnWidth(votes) > 65);
        view.horizontalHeader()->resizeSection(votes, 30); // the user narrows it
        QFont larger = view.font();
        // Doubling the font makes the captions need more room, which refits the other columns.
        larger.setPointSize(larger.pointSize() * 2);
        view.setFont(larger);
        // Even after the font grows, the narrowed column keeps the 30 the user gave it, not its
        // caption width.
        QVERIFY(view.captionWidth(votes) > 65);
        checkFits(votes);
        QCOMPARE(view.columnWidth(votes), 30);
    }

    void coverCardRows() {
        // Extracts the row keys in order, for comparing whole layouts at once.
        auto keys = [](const QList<TCoverCardRow>& rows) {
            QStringList list;
            for (const TCoverCardRow& row : rows)
                list << row.key;
            return list;
        };
        // With no items, the card shows the four default rows.
        QCOMPARE(keys(CoverCardRows({})),
                 QStringList({"Title", "YearAndSortNO", "dis_genre", "ratingpic"}));
        // Order is the file's; unknown keys still count; 0 hides.
        const QList<TCoverViewItem> items{
            {QStringLiteral("HDNAME"), true},        {QStringLiteral("Unknown"), true},
            {QStringLiteral("title"), true},         {QStringLiteral("dis_genre"), false},
            {QStringLiteral("YearAndSortNO"), true}, {QStringLiteral("ratingpic"), true}};
        const QList<TCoverCardRow> rows = CoverCardRows(items);
        // "title" comes back as "Title", dis_genre is dropped because it is hidden, and Unknown
        // produces no row.
        QCOMPARE(keys(rows), QStringList({"HDNAME", "Title", "YearAndSortNO", "ratingpic"}));
        // Title is the second row, but its layer 3 is its place among the items when Unknown is
        // counted (HDNAME 1, Unknown 2, title 3).
        QCOMPARE(rows[1].layer, 3);
    }
};

// A GUI main is used because headersFitTheirCaptions creates a widget.
QTEST_MAIN(TestFilmList)
#include "tst_filmlist.moc"
