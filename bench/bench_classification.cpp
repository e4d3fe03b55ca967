// The classification panel of the film page on a catalogue of 50,000 synthetic
// films: building the standard and the user's trees, and opening a genre, a
// year and a country (counts, capacity, first page), each beside the plain
// statements run directly through the Firebird layer (the engine's floor).
//
// YINGXIA_SYNTHETIC_CATALOGUE=FILE uses a copy of an existing synthetic
// catalogue (made by synthetic-catalogue) instead of making one.

#include "BenchCatalogue.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "mainwin/ClassificationSql.h"
#include "mainwin/CustomTree.h"
#include "mainwin/FilmListModel.h"
#include "mainwin/FilmListQuery.h"
#include "mainwin/StandardTree.h"

#include <QCoreApplication>
#include <QFile>
#include <memory>
#include <stdexcept>

#include <benchmark/benchmark.h>

namespace {

constexpr int Films = 50000;
constexpr int PageSize = 100;

TDatabase& Catalogue() {
    return SharedBenchCatalogue();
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

void BM_BuildStandardTree(benchmark::State& state) {
    int nodes = 0;
    for (auto _ : state)
        nodes = CountNodes(BuildStandardTree(Catalogue()));
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_BuildStandardTree)->Unit(benchmark::kMillisecond);

// The plain genre, country and year statements (DISTINCT over the films' child
// rows): the branches that grow with the catalogue.
void BM_BuildStandardTree_EngineFloor(benchmark::State& state) {
    const QString statements[] = {
        QStringLiteral(" select distinct a.genreid, b.name from film_genre a, dict_genre b"
                       " where a.genreid = b.id order by b.SortNO"),
        QStringLiteral(" Select Distinct a.COUNTRYID, b.Name from FILM_COUNTRY a, DICT_COUNTRY b"
                       " where a.CountryID = b.ID order by b.Name"),
        QStringLiteral(" Select Distinct FILMYEAR from Film order by FILMYEAR Desc"),
    };
    int rows = 0;
    for (auto _ : state) {
        TTransaction transaction(Catalogue(), TTransaction::Access::ReadOnly);
        rows = 0;
        for (const QString& sql : statements)
            rows += ReadAllDirectly(transaction, sql);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_BuildStandardTree_EngineFloor)->Unit(benchmark::kMillisecond);

void BM_BuildCustomTree(benchmark::State& state) {
    int nodes = 0;
    for (auto _ : state)
        nodes = CountNodes(BuildCustomTree(Catalogue()));
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_BuildCustomTree)->Unit(benchmark::kMillisecond);

// Arg: 0 a genre, 1 a year, 2 a country, each the first under its category.
void BM_OpenClassification(benchmark::State& state) {
    const QString category = CategoryOf(state);
    const QString node = FirstNodeOf(category);
    TFilmListQuery query(Catalogue());
    query.setPaging(true, PageSize);
    TFilmListModel model(Catalogue());
    for (auto _ : state) {
        const std::optional<TFilmListSql> sql =
            StandardClassificationSql(Catalogue(), category, node);
        query.setClassification(*sql);
        const TFilmListStatus status = query.open();
        model.open(query.selectSql(), query.parameters());
        benchmark::DoNotOptimize(status.countText);
    }
    state.counters["films"] = query.filmCount();
    state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_OpenClassification)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_OpenClassification_EngineFloor(benchmark::State& state) {
    const TFilmListSql sql = ClassificationOf(state);
    TFilmListQuery query(Catalogue());
    query.setPaging(true, PageSize);
    query.setClassification(sql);
    query.open();
    TFilmListModel model(Catalogue());
    const QList<TFilmListColumn> columns = model.columns();
    int films = 0;
    int rows = 0;
    for (auto _ : state) {
        films = ScalarDirectly(Catalogue(), sql.countSum).toInt();
        benchmark::DoNotOptimize(ScalarDirectly(Catalogue(), sql.capacitySum));
        rows = ReadFilmRowsDirectly(Catalogue(), query.selectSql(), query.parameters(), columns);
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
