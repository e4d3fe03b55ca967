// The classification panel of the film page on a catalogue of 50,000 synthetic
// films: building the standard and the user's trees, a node's count and
// capacity for each kind of node, every node's numbers (by each node's
// statements, and added up as `yingxia-cli tree` prints them), and opening a genre, a year and a
// country (counts, capacity, first page). Each is paired in the same iteration with its floor, the
// program's own statements run directly through the Firebird layer; counters
// floor_ms and ratio (ours / floor). The tree's floor is the distinct
// statements as the classification was first written (counter first_written_ms).
//
// YINGXIA_SYNTHETIC_CATALOGUE=FILE uses a copy of an existing synthetic
// catalogue (made by synthetic-catalogue) instead of making one, e.g. one of
// 200,000 films. The catalogue gets the program's extra indexes first, as the
// program gives them at start.

#include "BenchCatalogue.h"

#include "db/Database.h"
#include "db/ExtraIndexes.h"
#include "db/Lookups.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "mainwin/ClassificationNumbers.h"
#include "mainwin/ClassificationSql.h"
#include "mainwin/CustomTree.h"
#include "mainwin/FilmBrowser.h"
#include "mainwin/FilmListModel.h"
#include "mainwin/FilmListQuery.h"
#include "mainwin/StandardTree.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <memory>
#include <stdexcept>

#include <benchmark/benchmark.h>

namespace {

constexpr int Films = 50000;
constexpr int PageSize = 100;

TDatabase& Catalogue() {
    static TDatabase& db = []() -> TDatabase& {
        TDatabase& shared = SharedBenchCatalogue();
        AddMissingExtraIndexes(shared);
        return shared;
    }();
    return db;
}

double MsSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

void SetRatio(benchmark::State& state, double ours, double floor, const char* name = "floor_ms") {
    state.counters[name] =
        floor / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["ratio"] = floor > 0 ? ours / floor : 0;
}

// The categories opened, by the text of their node in the standard tree.
const char* const Categories[] = {"影片类型", "影片年代", "影片地区"};

QString CategoryOf(const benchmark::State& state) {
    return QString::fromUtf8(Categories[state.range(0)]);
}

// The first node under a category of the standard tree, as a user would click.
const QString& FirstNodeOf(const QString& category) {
    static const TClassNode tree = BuildStandardTree(Catalogue());
    for (const TClassNode& node : tree.children)
        if (node.text == category && !node.children.isEmpty())
            return node.children.first().text;
    throw std::runtime_error("the standard tree has no node under " + category.toStdString());
}

TFilmListSql ClassificationOf(const benchmark::State& state) {
    const QString category = CategoryOf(state);
    const std::optional<TFilmListSql> sql =
        StandardClassificationSql(Catalogue(), category, FirstNodeOf(category));
    if (!sql)
        throw std::runtime_error("no statements for " + category.toStdString());
    return *sql;
}

// Reads every field of every row.
int ReadAllDirectly(TTransaction& transaction, const QString& sql) {
    TQuery query(transaction);
    query.open(sql);
    int rows = 0;
    while (query.next()) {
        for (int field = 0; field < query.fieldCount(); ++field)
            benchmark::DoNotOptimize(query.value(field));
        ++rows;
    }
    return rows;
}

QVariant ScalarDirectly(TDatabase& db, const QString& sql) {
    TTransaction transaction(db, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(sql);
    query.next();
    return query.value(0);
}

int CountNodes(const TClassNode& node) {
    int nodes = 1;
    for (const TClassNode& child : node.children)
        nodes += CountNodes(child);
    return nodes;
}

// The distinct statements as the classification was first written (DISTINCT
// over the films' child rows and every film): the branches that grow with the
// catalogue.
double FirstWrittenTreeMs() {
    static const QString statements[] = {
        QStringLiteral(" select distinct a.genreid, b.name from film_genre a, dict_genre b"
                       " where a.genreid = b.id order by b.SortNO"),
        QStringLiteral(" Select Distinct b.Name from Collection a, DICT_3D b"
                       " where a.ThreeDID = b.ID order by b.sortno"),
        QStringLiteral(" Select Distinct a.COUNTRYID, b.Name from FILM_COUNTRY a, DICT_COUNTRY b"
                       " where a.CountryID = b.ID order by b.Name"),
        QStringLiteral(" Select Distinct FILMYEAR from Film order by FILMYEAR Desc"),
        QStringLiteral(" Select Distinct RATINGPICID from Film order by RATINGPICID Desc"),
    };
    QElapsedTimer timer;
    timer.start();
    TTransaction transaction(Catalogue(), TTransaction::Access::ReadOnly);
    for (const QString& sql : statements)
        ReadAllDirectly(transaction, sql);
    return MsSince(timer);
}

void BM_BuildStandardTree(benchmark::State& state) {
    BuildStandardTree(Catalogue()); // the first reading of each page is no tree's cost
    int nodes = 0;
    double ours = 0, floor = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        nodes = CountNodes(BuildStandardTree(Catalogue()));
        const double ms = MsSince(timer);
        state.SetIterationTime(ms / 1e3);
        ours += ms;
        floor += FirstWrittenTreeMs();
    }
    state.counters["nodes"] = nodes;
    SetRatio(state, ours, floor, "first_written_ms");
}
BENCHMARK(BM_BuildStandardTree)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BuildCustomTree(benchmark::State& state) {
    int nodes = 0;
    for (auto _ : state)
        nodes = CountNodes(BuildCustomTree(Catalogue()));
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_BuildCustomTree)->Unit(benchmark::kMillisecond);

// One node of each kind: its parent's text and its own (empty: the first
// node under the parent).
struct TNodeKind {
    const char* parent;
    const char* node;
};
const TNodeKind NodeKinds[] = {
    {"影片类型", ""}, {"收藏方式", "硬盘保存"},   {"硬盘保存", ""},
    {"媒体类型", ""}, {"媒体类型", "无媒体类型"}, {"2D/3D", ""},
    {"字幕", ""},     {"字幕", "无字幕"},         {"制作组", "无制作组信息"},
    {"影片年代", ""}, {"影片地区", ""},           {"IMDB评分", ""},
    {"MPAA分级", ""}, {"MPAA分级", "无分级信息"}, {"影片票房", "1亿以上"},
};

const TClassNode* FindNode(const TClassNode& node, const QString& text) {
    if (node.text == text)
        return &node;
    for (const TClassNode& child : node.children)
        if (const TClassNode* found = FindNode(child, text))
            return found;
    return nullptr;
}

TFilmListSql NodeSql(const TNodeKind& kind) {
    static const TClassNode tree = BuildStandardTree(Catalogue());
    const QString parentText = QString::fromUtf8(kind.parent);
    QString text = QString::fromUtf8(kind.node);
    const TClassNode* parent = FindNode(tree, parentText);
    if (text.isEmpty() && parent && !parent->children.isEmpty())
        text = parent->children.first().text;
    const auto sql = StandardClassificationSql(Catalogue(), parentText, text);
    if (!sql)
        throw std::runtime_error("no statements for " + text.toStdString());
    return *sql;
}

// Arg: the index into NodeKinds. A node's count and capacity as the status
// bar reads them, beside the same two statements run directly.
void BM_NodeNumbers(benchmark::State& state) {
    const TFilmListSql sql = NodeSql(NodeKinds[state.range(0)]);
    state.SetLabel(sql.caption.toStdString());
    double ours = 0, floor = 0;
    int films = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        films = QueryFilmSum(Catalogue(), sql.countSum);
        benchmark::DoNotOptimize(FormatCapacity(Catalogue(), sql.capacitySum));
        const double ms = MsSince(timer);
        state.SetIterationTime(ms / 1e3);
        ours += ms;
        timer.restart();
        benchmark::DoNotOptimize(ScalarDirectly(Catalogue(), sql.countSum));
        benchmark::DoNotOptimize(ScalarDirectly(Catalogue(), sql.capacitySum));
        floor += MsSince(timer);
    }
    state.counters["films"] = films;
    SetRatio(state, ours, floor);
}
BENCHMARK(BM_NodeNumbers)
    ->DenseRange(0, int(std::size(NodeKinds)) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Every node of the standard tree with its numbers, as `yingxia-cli tree`
// prints them: the tree, then each node's two statements; the floor runs the
// same statements directly.
void BM_StandardTreeWithNumbers(benchmark::State& state) {
    double ours = 0, floor = 0;
    int nodes = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const TClassNode tree = BuildStandardTree(Catalogue());
        QList<TFilmListSql> statements;
        const auto walk = [&](auto& self, const TClassNode& parent) -> void {
            for (const TClassNode& node : parent.children) {
                if (const auto sql = StandardClassificationSql(Catalogue(), parent.text, node.text))
                    statements << *sql;
                self(self, node);
            }
        };
        walk(walk, tree);
        for (const TFilmListSql& sql : statements) {
            benchmark::DoNotOptimize(QueryFilmSum(Catalogue(), sql.countSum));
            benchmark::DoNotOptimize(FormatCapacity(Catalogue(), sql.capacitySum));
        }
        const double ms = MsSince(timer);
        state.SetIterationTime(ms / 1e3);
        ours += ms;
        nodes = int(statements.size());
        timer.restart();
        for (const TFilmListSql& sql : statements) {
            benchmark::DoNotOptimize(ScalarDirectly(Catalogue(), sql.countSum));
            benchmark::DoNotOptimize(ScalarDirectly(Catalogue(), sql.capacitySum));
        }
        floor += MsSince(timer);
    }
    state.counters["nodes"] = nodes;
    SetRatio(state, ours, floor);
}
BENCHMARK(BM_StandardTreeWithNumbers)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The same, as `yingxia-cli tree` now gets them: the tree, then every node's
// numbers added up from one reading of the films, copies and child rows. The
// floor reads those tables with the same statements directly.
void BM_StandardTreeAddedUp(benchmark::State& state) {
    static const QString reads[] = {
        QStringLiteral("select ID, FILMYEAR, RATINGPICID, MPAA_ID, HONGKONG_ID,"
                       " cast(BOXOFFICE as bigint) from FILM"),
        QStringLiteral("select ID, FILMID, CAPACITY, DIS_SUBTITLES, SAVEMODE, HD_HDID, CD_TYPEID,"
                       " BURN_TYPEID, MEDIAID, THREEDID, GROUPID from COLLECTION"),
        QStringLiteral("select FILMID, GENREID from FILM_GENRE"),
        QStringLiteral("select c.FILMID, n.NAME from FILM_COUNTRY c"
                       " join DICT_COUNTRY n on n.ID = c.COUNTRYID"),
        QStringLiteral("select COLLID, SUBTITLESID from COLLECTION_SUBTITLES"),
    };
    double ours = 0, floor = 0;
    int nodes = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const TClassNode tree = BuildStandardTree(Catalogue());
        TClassificationNumbers numbers(Catalogue());
        nodes = 0;
        const auto walk = [&](auto& self, const TClassNode& parent) -> void {
            for (const TClassNode& node : parent.children) {
                nodes += numbers.standardNode(parent.text, node.text).has_value();
                self(self, node);
            }
        };
        walk(walk, tree);
        const double ms = MsSince(timer);
        state.SetIterationTime(ms / 1e3);
        ours += ms;
        timer.restart();
        BuildStandardTree(Catalogue());
        TTransaction transaction(Catalogue(), TTransaction::Access::ReadOnly);
        for (const QString& sql : reads)
            ReadAllDirectly(transaction, sql);
        floor += MsSince(timer);
    }
    state.counters["nodes"] = nodes;
    SetRatio(state, ours, floor);
}
BENCHMARK(BM_StandardTreeAddedUp)->UseManualTime()->Unit(benchmark::kMillisecond);

// Arg: 0 a genre, 1 a year, 2 a country, each the first under its category,
// opened as the window opens it (counts, capacity, the first page through the
// list's keys) in a browser that has read nothing yet.
void BM_OpenClassification(benchmark::State& state) {
    const QString category = CategoryOf(state);
    const QString node = FirstNodeOf(category);
    int films = 0, rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TFilmBrowser browser(Catalogue());
        browser.query().setPaging(true, PageSize);
        state.ResumeTiming();
        const std::optional<TFilmListSql> sql =
            StandardClassificationSql(Catalogue(), category, node);
        browser.showClassification(*sql);
        films = browser.query().filmCount();
        rows = browser.model().rowCount();
    }
    state.counters["films"] = films;
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenClassification)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The same statements run directly: count, capacity, the keys of the first
// page and its films' rows.
void BM_OpenClassification_EngineFloor(benchmark::State& state) {
    const TFilmListSql sql = ClassificationOf(state);
    int films = 0;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TFilmListQuery query(Catalogue());
        query.setPaging(true, PageSize);
        query.setClassification(sql);
        state.ResumeTiming();
        films = ScalarDirectly(Catalogue(), sql.countSum).toInt();
        benchmark::DoNotOptimize(ScalarDirectly(Catalogue(), sql.capacitySum));
        const TFilmPageRead read = query.pageRead();
        TTransaction transaction(Catalogue(), TTransaction::Access::ReadOnly);
        TQuery page(transaction);
        page.prepare(read.statement);
        rows = 0;
        for (int film : read.films) {
            page.bind(QStringLiteral("FILMID"), film);
            page.open();
            while (page.next()) {
                for (int field = 0; field < page.fieldCount(); ++field)
                    benchmark::DoNotOptimize(page.value(field));
                ++rows;
            }
        }
    }
    state.counters["films"] = films;
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenClassification_EngineFloor)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
