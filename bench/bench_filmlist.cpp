// The main window's film list on a catalogue of 50,000 synthetic films:
// opening the list (counts, capacity, first page) and changing the page, each
// beside the same statements run directly through the Firebird layer (the
// engine's floor), and the whole main window's start on that catalogue.
//
// YINGXIA_SYNTHETIC_CATALOGUE=FILE uses an existing synthetic catalogue (made by
// synthetic-catalogue) instead of making one, which takes a while.

#include "BenchCatalogue.h"

#include "app/AppGlobals.h"
#include "app/UserPrompt.h"
#include "db/DataFrm.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "mainwin/FilmListModel.h"
#include "mainwin/FilmListQuery.h"
#include "mainwin/ui/MainFrm.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include <benchmark/benchmark.h>

namespace {

constexpr int Films = 50000;
constexpr int PageSize = 100;

// A program folder whose catalogue is the synthetic one.
const QString& ProgramFolder() {
    static QTemporaryDir dir;
    static const QString folder = [] {
        const QString app = dir.path() + u'/';
        const QString catalogue = app + QStringLiteral("sample.fdb");
        PrepareBenchCatalogue(catalogue, Films, 0.3);
        // The shutdown backup is measured apart; here it would dominate.
        QFile settings(app + QStringLiteral("vovo.cfg"));
        settings.open(QIODevice::WriteOnly);
        settings.write("[DBSettings]\nDBPath=appPath\nDBName=sample.fdb\n"
                       "[Backup]\nPath=backup\nAutoBackup=0\n");
        return app;
    }();
    return folder;
}

TDataFrm& Data() {
    static TRecordingPrompt prompt;
    static TDataFrm data(ProgramFolder(), prompt);
    return data;
}

TDatabase& Catalogue() {
    return Data().IBDB();
}

int ScalarDirectly(TDatabase& db, const QString& sql) {
    TTransaction transaction(db, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(sql);
    query.next();
    return query.value(0).toInt();
}

void BM_OpenFilmQuery(benchmark::State& state) {
    TFilmListQuery query(Catalogue());
    query.setPaging(state.range(0) != 0, PageSize);
    TFilmListModel model(Catalogue());
    for (auto _ : state) {
        const TFilmListStatus status = query.open();
        model.open(query.selectSql(), query.parameters());
        benchmark::DoNotOptimize(status.countText);
    }
    state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_OpenFilmQuery)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_OpenFilmQuery_EngineFloor(benchmark::State& state) {
    TFilmListQuery query(Catalogue());
    query.setPaging(state.range(0) != 0, PageSize);
    query.open();
    // The plain statements, counting through the view: count and capacity of
    // all films, then the first page.
    const QString countSql = QStringLiteral(" Select Count(*) as FilmSum from v_Film");
    const TFilmListSql sql = AllFilmsSql();
    TFilmListModel model(Catalogue());
    const QList<TFilmListColumn> columns = model.columns();
    int rows = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ScalarDirectly(Catalogue(), countSql));
        benchmark::DoNotOptimize(ScalarDirectly(Catalogue(), sql.capacitySum));
        rows = ReadFilmRowsDirectly(Catalogue(), query.selectSql(), query.parameters(), columns);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenFilmQuery_EngineFloor)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The pages a page change visits in turn: first, last and spread across the
// whole list, so that few iterations still see pages far from either end.
int SpreadPage(int iteration, int pageCount) {
    const double spots[] = {0.0, 1.0, 0.5, 0.25, 0.75, 0.1, 0.9, 0.4, 0.6};
    const double spot = spots[iteration % (sizeof spots / sizeof spots[0])];
    return 1 + static_cast<int>(spot * (pageCount - 1));
}

void BM_PageChange(benchmark::State& state) {
    TFilmListQuery query(Catalogue());
    query.setPaging(true, PageSize);
    query.open();
    TFilmListModel model(Catalogue());
    int page = 0;
    for (auto _ : state) {
        query.setCurrentPage(SpreadPage(page++, query.pageCount()));
        model.open(query.selectSql(), query.parameters());
    }
    state.counters["rows"] = model.rowCount();
    state.counters["pages"] = query.pageCount();
}
BENCHMARK(BM_PageChange)->Unit(benchmark::kMillisecond);

void BM_PageChange_EngineFloor(benchmark::State& state) {
    TFilmListQuery query(Catalogue());
    query.setPaging(true, PageSize);
    query.open();
    TFilmListModel model(Catalogue());
    const QList<TFilmListColumn> columns = model.columns();
    int page = 0;
    for (auto _ : state) {
        query.setCurrentPage(SpreadPage(page++, query.pageCount()));
        benchmark::DoNotOptimize(
            ReadFilmRowsDirectly(Catalogue(), query.selectSql(), query.parameters(), columns));
    }
}
BENCHMARK(BM_PageChange_EngineFloor)->Unit(benchmark::kMillisecond);

// From the data module's connection to a main window with its first page.
void BM_MainWindowStart(benchmark::State& state) {
    Data();
    for (auto _ : state) {
        auto window = std::make_unique<TmainFrm>(Data());
        benchmark::DoNotOptimize(window->statusText(0));
        state.PauseTiming(); // the window's end (layouts, no backup) is not the start
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowStart)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
