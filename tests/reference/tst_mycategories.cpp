// The collector's own classification changes the catalogue's structure: a
// node owns a column, an index and a pair of columns in every film view. On a
// catalogue made from the program's seed (影片地区, 我的评分, 获奖影片 with
// 奥斯卡奖 and 金球奖).

#include "CliRunner.h"
#include "SeededCatalogue.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "reference/MyCategories.h"
#include "reference/Refusal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// Registers the enum so it can be a QTest data column.
Q_DECLARE_METATYPE(TCategoryStep)

namespace {

// Every film view that must gain, and later lose, a node's column pair.
const QStringList FilmViews{"V_FILM",           "V_FILM_BYGENRE",
                            "V_FILM_BYCOUNTRY", "V_FILM_BYDIRECTOR",
                            "V_FILM_BYARTORS",  "V_FILM_BYSUBTITLES"};

// Everything a schema change may touch: the columns of FILM, COLLECTION and
// the film views, the indexes on the two tables, the views' statements, the
// category rows and the films' classes.
QStringList Snapshot(TSeededCatalogue& cat) {
    // Collects each part as sorted text, so two snapshots compare with a single QCOMPARE and a
    // difference shows which part changed.
    QStringList state;
    // The position is part of each entry, so a column dropped and added back elsewhere still
    // counts as a change.
    state << cat.column("select trim(RDB$RELATION_NAME) || '.' || trim(RDB$FIELD_NAME) || ':' ||"
                        " RDB$FIELD_POSITION from RDB$RELATION_FIELDS where RDB$RELATION_NAME in"
                        " ('FILM', 'COLLECTION') or RDB$RELATION_NAME starting with 'V_FILM'"
                        " order by 1");
    state << cat.column(
        "select trim(RDB$INDEX_NAME) || ':' || trim(RDB$RELATION_NAME) from"
        " RDB$INDICES where RDB$RELATION_NAME in ('FILM', 'COLLECTION') order by 1");
    // The views' source text catches a view re-created with a different join, even when its column
    // list is the same.
    state << cat.column("select RDB$VIEW_SOURCE from RDB$RELATIONS where RDB$RELATION_NAME"
                        " starting with 'V_FILM' order by RDB$RELATION_NAME");
    state << cat.column("select ID || '|' || DISNAME || '|' || CLASSIFICATION || '|' || FID || '|'"
                        " || SORTNO || '|' || PARENTID || '|' || LAYER || '|' || HASCHILDREN"
                        " from DICT_MYCUSTOM order by ID");
    state << cat.column("select ID || '|' || NAME || '|' || SORTNO || '|' || ITEM"
                        " from DICT_MYCUSTOM_ITEM order by ID");
    // Only the seed's two node columns are read. The coalesce to -1 keeps a film with no class
    // from turning the whole concatenation into null.
    state << cat.column("select ID || '|' || coalesce(ID_0001, -1) || '|' || coalesce(ID_0002, -1)"
                        " from FILM order by ID");
    return state;
}

// View columns in position order, read from the engine's own metadata rather than from a query on
// the view.
QStringList ViewColumns(TSeededCatalogue& cat, const QString& view) {
    return cat.column("select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS"
                      " where RDB$RELATION_NAME = :V order by RDB$FIELD_POSITION",
                      {{"V", view}});
}

// True only when the count is exactly one.
bool HasColumn(TSeededCatalogue& cat, const QString& table, const QString& column) {
    return cat.scalar("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :T"
                      " and RDB$FIELD_NAME = :C",
                      {{"T", table}, {"C", column}}) == "1";
}

bool HasIndex(TSeededCatalogue& cat, const QString& index) {
    return cat.scalar("select count(*) from RDB$INDICES where RDB$INDEX_NAME = :N",
                      {{"N", index}}) == "1";
}

// Returns the refusal text, or an empty string when the action was not refused.
QString RefusalOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const TRefusal& refusal) {
        return refusal.text();
    }
    return QString();
}

} // namespace

// Every test works on a fresh copy of a template holding the seed categories plus two films. This
// lets schema changes be undone simply by discarding the copy.
class TestMyCategories : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TSeededCatalogue> m_template;
    std::unique_ptr<TSeededCatalogue> m_cat;

    // Two films, the first in 欧美 (影片地区) and 5分 (我的评分), and a copy each.
    static void AddFilms(TSeededCatalogue& cat) {
        // Film 1 is classed through ID_0001 = 1 and ID_0002 = 5, and film 2 has no class. Each
        // film gets copy 1 or copy 2.
        for (int id : {1, 2}) {
            cat.insert("FILM", TSeededCatalogue::Row({{"ID", id},
                                                      {"TITLE", QString("影片%1").arg(id)},
                                                      {"SORTNO", id},
                                                      {"ID_0001", id == 1 ? 1 : QVariant()},
                                                      {"ID_0002", id == 1 ? 5 : QVariant()}}));
            cat.insert("COLLECTION", TSeededCatalogue::Row({{"ID", id}, {"FILMID", id}}));
        }
    }

private Q_SLOTS:
    // The films go into the template once, before it is closed and copied for each test.
    void initTestCase() {
        m_template =
            std::make_unique<TSeededCatalogue>(QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/seed"));
        AddFilms(*m_template);
        m_template->close();
    }
    void init() { m_cat = TSeededCatalogue::copyOf(m_template->path()); }
    void cleanup() { m_cat.reset(); }

    void aNodeUnderAwardsOwnsItsColumnsUntilDeleted() {
        TMyCategories categories(m_cat->db());
        // Under node 3, with five seed nodes already present, the new node gets id 6.
        const int id = categories.addNode(3, QStringLiteral("柏林电影节"));
        QCOMPARE(id, 6);
        // The column names come from the id padded to four digits, so 6 gives ID_0006, NM_0006 and
        // TB_0006. Layer 2 means under a top node. SORTNO 3 follows the node's two seed children.
        QCOMPARE(
            m_cat->scalar("select FID || ' ' || FNAME || ' ' || TNAME || ' ' || LAYER || ' ' ||"
                          " CLASSIFICATION || ' ' || SORTNO from DICT_MYCUSTOM where ID = 6"),
            QString("ID_0006 NM_0006 TB_0006 2 0 3"));
        QVERIFY(HasColumn(*m_cat, "FILM", "ID_0006"));
        QVERIFY(HasIndex(*m_cat, "FILM_IDX_ID_0006"));
        // Each of the six views gains both the id column and the name column.
        for (const QString& view : FilmViews) {
            const QStringList columns = ViewColumns(*m_cat, view);
            QVERIFY2(columns.contains("ID_0006") && columns.contains("NM_0006"), qPrintable(view));
        }
        // The views work with the new join: a class of the node shows its name.
        const int classId = categories.addClass(id, QStringLiteral("金熊奖"));
        // V_FILM joins the new column to the class rows, so film 2 shows the class name.
        m_cat->exec("update FILM set ID_0006 = :C where ID = 2", {{"C", classId}});
        QCOMPARE(m_cat->scalar("select NM_0006 from V_FILM where ID = 2"), QString("金熊奖"));
        // Cleared before deleteClass, which refuses a class that a film uses.
        m_cat->exec("update FILM set ID_0006 = null");
        categories.deleteClass(classId);

        // Deleting the node drops its column, index, view columns and row. Node 3 keeps
        // HASCHILDREN 1, because its two seed children remain.
        categories.deleteNode(id);
        QVERIFY(!HasColumn(*m_cat, "FILM", "ID_0006"));
        QVERIFY(!HasIndex(*m_cat, "FILM_IDX_ID_0006"));
        for (const QString& view : FilmViews)
            QVERIFY(!ViewColumns(*m_cat, view).contains("NM_0006"));
        QCOMPARE(m_cat->scalar("select count(*) from DICT_MYCUSTOM where ID = 6"), QString("0"));
        QCOMPARE(m_cat->scalar("select HASCHILDREN from DICT_MYCUSTOM where ID = 3"), QString("1"));
    }

    void subNodesClassifyWhatTheirParentClassifies() {
        TMyCategories categories(m_cat->db());
        // The last argument asks for a node that classifies copies. The new column lands on
        // COLLECTION, not on FILM.
        const int top = categories.addNode(0, QStringLiteral("存放位置"), 1);
        // Asked for films, it still follows its parent's copies.
        const int sub = categories.addNode(top, QStringLiteral("书房"), 0);
        QCOMPARE(categories.node(sub)->classification, 1);
        QVERIFY(HasColumn(*m_cat, "COLLECTION", categories.node(sub)->column));
        QVERIFY(HasIndex(*m_cat, "COLLECTION_IDX_" + categories.node(sub)->column));
        QVERIFY(!HasColumn(*m_cat, "FILM", categories.node(sub)->column));
        QCOMPARE(
            m_cat->scalar("select HASCHILDREN from DICT_MYCUSTOM where ID = :ID", {{"ID", top}}),
            QString("1"));
        // The last sub-node gone, the parent takes classes again.
        categories.deleteNode(sub);
        QCOMPARE(
            m_cat->scalar("select HASCHILDREN from DICT_MYCUSTOM where ID = :ID", {{"ID", top}}),
            QString("0"));
        categories.addClass(top, QStringLiteral("客厅"));
    }

    void failedStepLeavesTheCatalogueAsBefore_data() {
        QTest::addColumn<TCategoryStep>("step");
        QTest::addColumn<bool>("deleting");
        // Each step that addNode passes through gets a row. A deleting row injects its failure
        // during deleteNode of a node made first.
        const std::pair<const char*, TCategoryStep> adding[] = {
            {"add: insert row", TCategoryStep::InsertRow},
            {"add: mark parent", TCategoryStep::MarkParent},
            {"add: add column", TCategoryStep::AddColumn},
            {"add: commit row", TCategoryStep::CommitRow},
            {"add: create index", TCategoryStep::CreateIndex},
            {"add: views", TCategoryStep::AddViewColumns},
            {"add: commit schema", TCategoryStep::CommitSchema}};
        for (const auto& [name, step] : adding)
            QTest::newRow(name) << step << false;
        const std::pair<const char*, TCategoryStep> deleting[] = {
            {"delete: delete row", TCategoryStep::DeleteRow},
            {"delete: unmark parent", TCategoryStep::UnmarkParent},
            {"delete: views", TCategoryStep::DropViewColumns},
            {"delete: commit row", TCategoryStep::CommitDelete},
            {"delete: drop index", TCategoryStep::DropIndex},
            {"delete: drop column", TCategoryStep::DropColumn},
            {"delete: commit drop", TCategoryStep::CommitDrop}};
        for (const auto& [name, step] : deleting)
            QTest::newRow(name) << step << true;
    }
    // In deleting rows, the node is added before the snapshot, so the failure must leave that node
    // fully in place.
    void failedStepLeavesTheCatalogueAsBefore() {
        QFETCH(TCategoryStep, step);
        QFETCH(bool, deleting);
        TMyCategories categories(m_cat->db());
        const int existing = deleting ? categories.addNode(3, QStringLiteral("柏林电影节")) : 0;
        const QStringList before = Snapshot(*m_cat);
        bool reached = false;
        // The hook throws a database error at the chosen step. reached proves that the step was
        // actually hit, rather than the call failing earlier.
        categories.setStepHook([&](TCategoryStep at) {
            if (at == step) {
                reached = true;
                throw TDbError(TDbError::Kind::Engine, QStringLiteral("injected"));
            }
        });
        // Both branches of the conditional must be void, so the int returned by addNode is cast
        // away.
        QVERIFY_THROWS_EXCEPTION(TDbError, deleting ? categories.deleteNode(existing)
                                                    : void(categories.addNode(3, "柏林电影节")));
        QVERIFY(reached);
        // Equal even for steps after CommitRow or CommitDelete, so the catalogue is restored even
        // when a row was already committed.
        QCOMPARE(Snapshot(*m_cat), before);
        // And the change goes through once nothing fails.
        categories.setStepHook({});
        if (deleting)
            categories.deleteNode(existing);
        else
            QCOMPARE(categories.addNode(3, QStringLiteral("柏林电影节")), 6);
    }

    void theEngineRefusingTheViewsTakesTheNodeBack() {
        const QStringList before = Snapshot(*m_cat);
        {
            // A list still open on the films: the views cannot be re-created.
            TTransaction reading(m_cat->db(), TTransaction::Access::ReadOnly);
            // A read-only transaction with an open cursor on V_FILM keeps the views from being
            // re-created. addNode must then throw.
            TQuery cursor(reading);
            cursor.open(QStringLiteral("select ID from V_FILM"));
            QVERIFY(cursor.next());
            TMyCategories categories(m_cat->db());
            QVERIFY_THROWS_EXCEPTION(TDbError, categories.addNode(0, QStringLiteral("片源")));
        }
        // Compared after the block, once the reading transaction and the cursor have gone out of
        // scope.
        QCOMPARE(Snapshot(*m_cat), before);
    }

    void sameNamesUnderDifferentParentsAreKeptApart() {
        TMyCategories categories(m_cat->db());
        const int first = categories.addNode(3, QStringLiteral("最佳影片"));
        // The second top node is created at layer 1, so a child of it is layer 2, like the first
        // 最佳影片 under node 3.
        const int parent = categories.addNode(0, QStringLiteral("电影节"));
        const int second = categories.addNode(parent, QStringLiteral("最佳影片"));
        QCOMPARE(categories.node(second)->layer, 2);

        // Renaming one node of a shared name leaves the other alone. Deleting the first keeps the
        // second's column.
        categories.renameNode(second, QStringLiteral("最佳影片奖"));
        QCOMPARE(categories.node(first)->name, QString("最佳影片"));
        QCOMPARE(categories.node(second)->name, QString("最佳影片奖"));
        categories.deleteNode(first);
        QVERIFY(!categories.node(first));
        QVERIFY(HasColumn(*m_cat, "FILM", categories.node(second)->column));

        // Classes of one name in two nodes: each is its own.
        const int inRegion = categories.addClass(1, QStringLiteral("其他"));
        const int inRating = categories.addClass(2, QStringLiteral("其他"));
        categories.renameClass(inRating, QStringLiteral("未评分"));
        QCOMPARE(categories.categoryClass(inRegion)->name, QString("其他"));
        categories.deleteClass(inRegion);
        QCOMPARE(categories.categoryClass(inRating)->name, QString("未评分"));
    }

    void rulesRefuseWithTheirMessages_data() {
        QTest::addColumn<int>("kind"); // 0 node, 1 class, 2 rename node, 3 rename class
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // target is the parent for kinds 0 and 1, and the node or class being renamed for kinds 2
        // and 3. Node 0 is the root.
        QTest::newRow("class under the root") << 1 << 0 << "甲"
                                              << "“我的分类”下不能直接建分类！";
        QTest::newRow("node under a node with classes")
            << 0 << 1 << "甲"
            << "该节点下已经建立分类，无法建立子节点！　　";
        QTest::newRow("class under a node with sub-nodes")
            << 1 << 3 << "甲"
            << "该节点下还有子节点，无法建立分类！　　\r\n\r\n分类必须建立的末枝节点上。";
        // The name is trimmed before comparing, so the padded spaces still match the existing
        // sibling's name.
        QTest::newRow("a sibling's name") << 0 << 3 << " 金球奖 "
                                          << "在节点“获奖影片”中已经存在“金球奖”子节点，无法添加！";
        QTest::newRow("a top node's name")
            << 0 << 0 << "我的评分"
            << "在节点“我的分类”中已经存在“我的评分”子节点，无法添加！";
        QTest::newRow("a class's name in its node")
            << 1 << 1 << "港台"
            << "在节点“影片地区”中已经存在“港台”分类，无法添加！";
        QTest::newRow("empty node name") << 0 << 0 << "  "
                                         << "请输入名称！  　";
        QTest::newRow("renaming to a sibling")
            << 2 << 4 << "金球奖"
            << "在节点“获奖影片”中已经存在“金球奖”子节点，无法重命名！";
        QTest::newRow("renaming to nothing") << 3 << 1 << ""
                                             << "名称不能为空！";
    }
    // Every refusal must come before any write, which the unchanged snapshot proves.
    void rulesRefuseWithTheirMessages() {
        QFETCH(int, kind);
        QFETCH(int, target);
        QFETCH(QString, name);
        QFETCH(QString, message);
        TMyCategories categories(m_cat->db());
        const QStringList before = Snapshot(*m_cat);
        QCOMPARE(RefusalOf([&] {
                     if (kind == 0)
                         categories.addNode(target, name);
                     else if (kind == 1)
                         categories.addClass(target, name);
                     else if (kind == 2)
                         categories.renameNode(target, name);
                     else
                         categories.renameClass(target, name);
                 }),
                 message);
        QCOMPARE(Snapshot(*m_cat), before);
    }

    void classesInUseStayAndTheRestAreRenumbered() {
        TMyCategories categories(m_cat->db());
        // Film 1 uses class 1, so the refusal names it and gives the film count.
        QCOMPARE(RefusalOf([&] { categories.deleteClass(1); }),
                 QString("“欧美”已经在使用中，不能删除！\n有 1 部影片使用它。"));
        // Node 4 has children, so it cannot be deleted.
        QCOMPARE(RefusalOf([&] { categories.deleteNode(4); }),
                 QString("“奥斯卡奖”有子项，无法删除！"));
        // Node 1's four classes lose the second one. The remaining three are renumbered 1 to 3
        // with no gap.
        categories.deleteClass(2); // 国产, second of four
        QCOMPARE(m_cat->column("select NAME || SORTNO from DICT_MYCUSTOM_ITEM where ITEM = 1"
                               " order by SORTNO"),
                 QStringList({"欧美1", "港台2", "日韩3"}));
    }

    void siblingsMoveAndSortAmongThemselves() {
        TMyCategories categories(m_cat->db());
        // Top nodes: 我的评分 1, 影片地区 2, 获奖影片 3.
        categories.moveNode(2, true); // already first: nothing changes
        // Moving node 3 up swaps it with 影片地区 and leaves 我的评分 first.
        categories.moveNode(3, true);
        QCOMPARE(
            m_cat->column("select DISNAME from DICT_MYCUSTOM where PARENTID = 0 order by SORTNO"),
            QStringList({"我的评分", "获奖影片", "影片地区"}));
        // After sorting, the classes of node 2 read 1分 to 5分. Class 9 is 1分, which then moves down
        // one place, past 2分.
        categories.sortClasses(2, false);
        QCOMPARE(
            m_cat->column("select NAME from DICT_MYCUSTOM_ITEM where ITEM = 2 order by SORTNO"),
            QStringList({"1分", "2分", "3分", "4分", "5分"}));
        categories.moveClass(9, false); // 1分 down
        QCOMPARE(
            m_cat->column("select NAME from DICT_MYCUSTOM_ITEM where ITEM = 2 order by SORTNO"),
            QStringList({"2分", "1分", "3分", "4分", "5分"}));
    }

    void theCommandLineUsesTheSameRules() {
        m_cat->close();
        QTemporaryDir home;
        const auto cli = [&](const QStringList& args) {
            return RunCli(QStringList{"--home", home.path(), "--catalogue", m_cat->path()} + args);
        };
        // The command line adds through the same rules, so it also returns id 6.
        TCliResult added = cli({"category", "add", "3", "柏林电影节"});
        QCOMPARE(added.exitCode, 0);
        QCOMPARE(QJsonDocument::fromJson(added.out.toUtf8()).object().value("ID").toInt(), 6);
        // A class directly under the root is refused with exit code 3.
        QCOMPARE(cli({"category", "add", "0", "甲", "--class"}).exitCode, 3);
        QCOMPARE(cli({"category", "rename", "6", "柏林"}).exitCode, 0);
        const TCliResult refused = cli({"category", "delete", "--class", "1"});
        QCOMPARE(refused.exitCode, 3);
        QVERIFY(refused.err.contains("已经在使用中"));
        QCOMPARE(cli({"category", "delete", "6"}).exitCode, 0);
        // After deleting node 6, the listing holds the three top nodes, and the third has its two
        // seed sub-nodes again.
        const QJsonArray top =
            QJsonDocument::fromJson(cli({"category", "list"}).out.toUtf8()).array();
        QCOMPARE(top.size(), 3);
        QCOMPARE(top.at(2).toObject().value("nodes").toArray().size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestMyCategories)
#include "tst_mycategories.moc"
