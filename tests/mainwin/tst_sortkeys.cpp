// The sort keys of the film list: keeping DICT_SORT in step with the list's
// columns, the menu's order by use, and the multi-key sort dialog.

#include "SeededCatalogue.h"

#include "app/UserPrompt.h"
#include "db/CatalogueSchema.h"
#include "db/Lookups.h"
#include "mainwin/FilmListColumns.h"
#include "mainwin/SortKeys.h"
#include "mainwin/ui/MultiSortFrm.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

// The full seed from the source tree, as opposed to the small seed that the argument-less
// TSeededCatalogue uses.
QString RealSeed() {
    return QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/seed");
}

// The key IDs of the sort menu, in the order the menu shows them.
QList<int> MenuIds(TDatabase& db) {
    QList<int> ids;
    for (const TSortMenuEntry& entry : SortMenuEntries(db))
        ids << entry.id;
    return ids;
}

} // namespace

class TestSortKeys : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TSeededCatalogue> m_real; // never changed; cases take copies
    // Path of the closed copy of the real seed inside m_dir; realCopy copies this file again for
    // each case.
    QString m_realFile;
    // Lives as long as the test object, so the copied file is there for every case.
    QTemporaryDir m_dir;

    std::unique_ptr<TSeededCatalogue> realCopy() { return TSeededCatalogue::copyOf(m_realFile); }

    static QListWidget* List(TMultiSortFrm& form) {
        return form.findChild<QListWidget*>("chkList");
    }
    static void Click(TMultiSortFrm& form, const char* name) {
        QTest::mouseClick(form.findChild<QPushButton*>(name), Qt::LeftButton);
    }
    static void Check(TMultiSortFrm& form, const QString& caption) {
        // Fails unless exactly one row has this caption. QVERIFY returns only from this helper, so
        // the calling case goes on after such a failure.
        const auto items = List(form)->findItems(caption, Qt::MatchExactly);
        QVERIFY(items.size() == 1);
        items.front()->setCheckState(Qt::Checked);
    }
    static QString Condition(TMultiSortFrm& form) {
        // The label shows a fixed prefix followed by the captions of the checked keys joined with
        // "+".
        return form.findChild<QLabel*>("lbl_Condition")->text();
    }

private slots:
    void initTestCase() {
        // The real seed is opened once, closed and copied to m_realFile; the cases change only
        // further copies of that file.
        TSeededCatalogue real(RealSeed());
        real.close();
        m_realFile = m_dir.filePath("real.fdb");
        QVERIFY(QFile::copy(real.path(), m_realFile));
    }

    // The small seed is an older catalogue: its title key still names TITLE,
    // one key orders by a column list, one never counted has a NULL count.
    void synchronisationBringsAnOlderCatalogueInStep() {
        TSeededCatalogue cat;
        // ID 2 is given a stale caption and a use count: synchronisation is expected to restore
        // its caption to the column's (年代) and keep the count of 7.
        cat.exec("update DICT_SORT set DNAME = '旧名', USECOUNT = 7 where ID = 2");
        cat.exec("update DICT_SORT set USECOUNT = 5 where ID = 1");
        // A leaf category (HASCHILDREN 0) is expected to become a key with its caption as stored,
        // apostrophe included; the parent category with ID 2 is not.
        cat.insert("DICT_MYCUSTOM", TSeededCatalogue::Row({{"ID", 1},
                                                           {"DISNAME", "Director's 精选"},
                                                           {"FNAME", "NM_0001"},
                                                           {"HASCHILDREN", 0}}));
        cat.insert(
            "DICT_MYCUSTOM",
            TSeededCatalogue::Row(
                {{"ID", 2}, {"DISNAME", "获奖影片"}, {"FNAME", "NM_0002"}, {"HASCHILDREN", 1}}));
        // Synchronises the keys with the film list's columns.
        SynchroniseSortKeys(cat.db());

        // 62 columns and one category leaf; TITLE and FILMYEAR had keys, and the
        // column-list key stays as it is.
        QCOMPARE(cat.scalar("select count(*) from DICT_SORT"), QString("64"));
        // The old TITLE key keeps ID 1 and its count of 5 but now names PYM_TITLE, and no row
        // naming TITLE remains.
        QCOMPARE(cat.column("select ID from DICT_SORT where FNAME = 'PYM_TITLE'"),
                 QStringList{"1"});
        QCOMPARE(cat.scalar("select USECOUNT from DICT_SORT where ID = 1"), QString("5"));
        QCOMPARE(cat.scalar("select count(*) from DICT_SORT where FNAME = 'TITLE'"), QString("0"));
        QCOMPARE(cat.scalar("select DNAME || '/' || USECOUNT from DICT_SORT where ID = 2"),
                 QString("年代/7"));
        QCOMPARE(cat.scalar("select FNAME from DICT_SORT where ID = 3"),
                 QString("IMDBRATING desc"));
        // New keys continue after the largest ID and SORTNO, offered and unused,
        // with the column's own spelling and quotes kept.
        QCOMPARE(cat.scalar("select min(ID) || '-' || max(ID) || '/' || min(SORTNO) || '-' || "
                            "max(SORTNO) from DICT_SORT where ID > 3"),
                 QString("4-64/4-64"));
        // Every new key is offered (CHK 1) and has not been used yet (USECOUNT 0).
        QCOMPARE(cat.scalar("select count(*) from DICT_SORT where ID > 3 and (CHK <> 1 or "
                            "USECOUNT <> 0)"),
                 QString("0"));
        // The mixed-case column name DoubanRating is matched as spelled, and its caption is taken
        // from the film list's columns.
        QCOMPARE(cat.scalar("select DNAME from DICT_SORT where FNAME = 'DoubanRating'"),
                 QString("豆瓣评分"));
        QCOMPARE(cat.scalar("select DNAME from DICT_SORT where FNAME = 'NM_0001'"),
                 QString("Director's 精选"));
        QCOMPARE(cat.scalar("select count(*) from DICT_SORT where FNAME = 'NM_0002'"),
                 QString("0"));

        // Running the synchronisation again must leave the table unchanged.
        SynchroniseSortKeys(cat.db()); // a second run changes nothing
        QCOMPARE(cat.scalar("select count(*) from DICT_SORT"), QString("64"));
    }

    // The real seed already has a key per column: only the category leaves are
    // added, and title keys left twice by an older version are removed.
    void synchronisationOfTheRealSeed() {
        auto cat = realCopy();
        // The number of category leaves is whatever the real seed's film list has beyond the
        // standard columns.
        const int leaves = FilmListColumns(cat->db()).size() - StandardFilmListColumns().size();
        QVERIFY(leaves > 0);
        // Two extra title keys, 90 and 91, stand in for duplicates left by an older catalogue;
        // afterwards only the keys 2 and 3 may name the title columns.
        cat->exec("insert into DICT_SORT (ID, DNAME, FNAME, CHK, USECOUNT, SORTNO)"
                  " values (90, '片名', 'PYM_TITLE', 1, 0, 90)");
        cat->exec("insert into DICT_SORT (ID, DNAME, FNAME, CHK, USECOUNT, SORTNO)"
                  " values (91, '中文名', 'PYM_TITLE_CN', 1, 0, 91)");
        // A changed caption on ID 5 is expected back as the column's caption 年代.
        cat->exec("update DICT_SORT set DNAME = '老标题' where ID = 5");
        SynchroniseSortKeys(cat->db());
        QCOMPARE(cat->column("select ID from DICT_SORT where FNAME starting with 'PYM_TITLE'"
                             " order by ID"),
                 (QStringList{"2", "3"}));
        QCOMPARE(cat->scalar("select DNAME from DICT_SORT where ID = 5"), QString("年代"));
        // One key per standard column plus one per leaf; the two duplicates are gone.
        QCOMPARE(cat->scalar("select count(*) from DICT_SORT").toInt(), 62 + leaves);
        // New leaf keys start at 92, after the 91 of a removed duplicate, so removed IDs are not
        // handed out again.
        QCOMPARE(cat->scalar("select min(ID) from DICT_SORT where FNAME starting with 'NM_'"),
                 QString("92"));
    }

    void menuFollowsUseCounts() {
        auto cat = realCopy();
        const QList<int> initial = MenuIds(cat->db());
        QCOMPARE(initial.mid(0, 3), (QList<int>{1, 2, 3})); // unused keys keep the list's order
        QVERIFY(!initial.contains(30));                     // the plot (CHK = 0) is not offered
        // Two uses of key 9 and three of key 21: the menu puts the larger count first, and unused
        // keys follow in the list's order, which gives 21, 9, 1, 2.
        for (int i = 0; i < 2; ++i)
            IncSortUseCount(cat->db(), 9);
        for (int i = 0; i < 3; ++i)
            IncSortUseCount(cat->db(), 21);
        QCOMPARE(MenuIds(cat->db()).mid(0, 4), (QList<int>{21, 9, 1, 2}));
        // The caption of key 21, now at the head of the menu.
        QCOMPARE(SortMenuEntries(cat->db()).front().caption, QString("地区"));
    }

    // Only film-list columns, each with an optional direction, reach the
    // statement; anything else gives nothing.
    void orderByIsChecked_data() {
        // CheckedOrderBy returns the accepted clause, or an empty string as soon as any part of it
        // is refused.
        QTest::addColumn<QString>("orderBy");
        QTest::addColumn<QString>("checked");
        QTest::newRow("one column") << "PYM_TITLE"
                                    << "PYM_TITLE";
        // The column keeps the case it was given, while the direction comes back in upper case.
        QTest::newRow("any case, direction") << "imdbRating desc"
                                             << "imdbRating DESC";
        QTest::newRow("several") << "FILMYEAR, PYM_TITLE ASC"
                                 << "FILMYEAR, PYM_TITLE ASC";
        // ID_0001 is accepted only because the category passed to FilmViewColumnNames names that
        // column.
        QTest::newRow("my category") << "ID_0001"
                                     << "ID_0001";
        QTest::newRow("unknown") << "NoSuchColumn"
                                 << "";
        QTest::newRow("one unknown of two") << "FILMYEAR, NoSuch"
                                            << "";
        // A sub-select, an expression, a second statement and a comment are each refused as a
        // whole.
        QTest::newRow("sub-select") << "(select first 1 ID from RDB$DATABASE)"
                                    << "";
        QTest::newRow("expression") << "FILMYEAR + 0"
                                    << "";
        QTest::newRow("second statement") << "TITLE; delete from FILM"
                                          << "";
        QTest::newRow("comment") << "TITLE --"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void orderByIsChecked() {
        QFETCH(QString, orderBy);
        QFETCH(QString, checked);
        // One category, with the table alias and columns that FilmViewColumnNames adds to the
        // accepted names.
        TMyCategoryColumns category;
        category.id = 1;
        category.tableAlias = QStringLiteral("TB_0001");
        category.column = QStringLiteral("ID_0001");
        category.nameColumn = QStringLiteral("NM_0001");
        QCOMPARE(CheckedOrderBy(orderBy, FilmViewColumnNames({category})), checked);
    }

    void multiChoiceStrings() {
        // The IDs are joined with "+", each key's FNAME is used as stored (direction included) and
        // joined with ", ", and the captions are joined with "+".
        const TMultiSortChoice two = MultiSortChoice({{5, "年代", "FILMYEAR"},
                                                      {2, "片名", "PYM_TITLE"},
                                                      {3, "IMDb评分", "IMDBRATING desc"}});
        QCOMPARE(two.ids, QString("5+2+3"));
        QCOMPARE(two.columns, QString("FILMYEAR, PYM_TITLE, IMDBRATING desc"));
        QCOMPARE(two.captions, QString("年代+片名+IMDb评分"));
        // An empty choice gives three empty strings.
        const TMultiSortChoice none = MultiSortChoice({});
        QVERIFY(none.ids.isEmpty() && none.columns.isEmpty() && none.captions.isEmpty());
    }

    void dialogRefusesAnEmptyChoice() {
        auto cat = realCopy();
        TRecordingPrompt prompt;
        TMultiSortFrm form(cat->db(), prompt);
        form.show();
        QCOMPARE(form.windowTitle(), QString("请选择排序条件"));
        // OK with nothing checked brings one prompt and leaves the form open and not accepted.
        Click(form, "btn_ok");
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown.front().title, QString("提示"));
        QCOMPARE(prompt.shown.front().text, QString("请至少选择一项排序条件！"));
        QVERIFY(form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
    }

    void dialogOrdersTheCheckedKeys() {
        auto cat = realCopy();
        // One use of key 5 brings 年代 to the top; the unused keys keep the list's order.
        IncSortUseCount(cat->db(), 5); // 年代 first, then the list's order
        TRecordingPrompt prompt;
        TMultiSortFrm form(cat->db(), prompt);
        form.show();
        QListWidget* list = List(form);
        // The test expects 62 rows for this unsynchronised copy of the real seed.
        QCOMPARE(list->count(), 62);
        QCOMPARE(list->item(0)->text(), QString("年代"));
        QCOMPARE(Condition(form), QString("排序条件："));

        Check(form, "年代");
        Check(form, "中文名");
        // The condition lists the checked keys in the order of their rows.
        QCOMPARE(Condition(form), QString("排序条件：年代+中文名"));

        list->setCurrentRow(0);
        Click(form, "btn_Up"); // already at the top
        QCOMPARE(list->item(0)->text(), QString("年代"));
        // Starting from [年代, 序号, 片名, 中文名], the checked row moves down one place per click and
        // stays the current row, so three clicks give [序号, 片名, 中文名, 年代], and 中文名 now comes first
        // in the condition.
        for (int i = 0; i < 3; ++i)
            Click(form, "btn_Down"); // 年代 moves below 序号, 片名 and 中文名
        QCOMPARE(list->item(3)->text(), QString("年代"));
        QCOMPARE(Condition(form), QString("排序条件：中文名+年代"));
        // One click up gives [序号, 片名, 年代, 中文名], so 年代 comes before 中文名 again.
        Click(form, "btn_Up");
        QCOMPARE(list->item(2)->text(), QString("年代"));

        list->setCurrentRow(list->count() - 1);
        const QString last = list->currentItem()->text();
        Click(form, "btn_Down"); // already at the bottom
        QCOMPARE(list->item(list->count() - 1)->text(), last);

        // With two keys checked, OK closes the form without a prompt.
        Click(form, "btn_ok");
        QVERIFY(prompt.shown.isEmpty());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        const TMultiSortChoice choice = form.choice();
        // 年代 is ID 5 and 中文名 is ID 3, taken in the order of their rows after the last move.
        QCOMPARE(choice.ids, QString("5+3"));
        QCOMPARE(choice.columns, QString("FILMYEAR, PYM_TITLE_CN"));
        QCOMPARE(choice.captions, QString("年代+中文名"));
    }
};

QTEST_MAIN(TestSortKeys)
#include "tst_sortkeys.moc"
