// The catalogue layer's own costs: preparing, binding, inserting and reading
// rows of catalogue-like width on a real embedded file.

#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Each instance makes a new database file in its own temporary folder and creates the FILM table
// in it. Construction and destruction are whole-file costs, which is why the insert benchmark
// keeps construction out of its timing.
struct TBenchCatalogue {
    QTemporaryDir dir;
    // Declared after dir so it is destroyed first: the database is closed before the temporary
    // folder and its file are removed.
    std::unique_ptr<TDatabase> db;
    TBenchCatalogue() {
        TConnectParams params;
        params.password = QStringLiteral("bench");
        db = TDatabase::create(dir.filePath(QStringLiteral("bench.fdb")), params);
        // The columns have catalogue-like widths, including fixed-point numerics and a text blob,
        // so that binding and conversion cost what real film rows cost.
        db->executeImmediate(QStringLiteral(
            "create table FILM (ID integer not null primary key, TITLE varchar(512),"
            " TITLE_CN varchar(1024), IMDBRATING numeric(3,1), BOXOFFICE numeric(15,0),"
            " DIS_PERSONATOR varchar(2048), PLOT blob sub_type 1)"));
    }
    // Inserts rows with ids 1..rows in one transaction, reusing one prepared statement so that
    // only binding and execution repeat per row. With rows of 0 or less it commits an empty
    // transaction, and a second call on the same catalogue would repeat ids the primary key
    // forbids.
    void fill(int rows) {
        TTransaction tr(*db);
        TQuery q(tr);
        // The statement names no columns, so the placeholders fill the table's columns in
        // declaration order: RATING lands in IMDBRATING and ACTORS in DIS_PERSONATOR.
        q.prepare(QStringLiteral("insert into FILM values (:ID, :TITLE, :TITLE_CN, :RATING,"
                                 " :BOXOFFICE, :ACTORS, :PLOT)"));
        for (int id = 1; id <= rows; ++id) {
            // The rating goes in as the text "7.5" for a numeric(3,1) column. Box office is id ×
            // 1000, so at id 10000 it is 10,000,000, well inside numeric(15,0).
            q.bind(QStringLiteral("ID"), id)
                .bind(QStringLiteral("TITLE"), QStringLiteral("Film %1").arg(id))
                .bind(QStringLiteral("TITLE_CN"), QStringLiteral("影片 %1").arg(id))
                .bind(QStringLiteral("RATING"), QStringLiteral("7.5"))
                .bind(QStringLiteral("BOXOFFICE"), qint64(id) * 1000)
                .bind(QStringLiteral("ACTORS"), QStringLiteral("张国荣 梁朝伟 张曼玉"))
                .bind(QStringLiteral("PLOT"), QStringLiteral("一个故事。"));
            q.exec();
        }
        // One commit for all rows, so the per-row cost measured is bind plus exec.
        tr.commit();
    }
};

// Construction is paused out of the timing, but the catalogue is destroyed at the end of each loop
// body while timing runs, so deleting the file is part of each measured iteration.
void BM_InsertRows(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TBenchCatalogue catalogue;
        state.ResumeTiming();
        catalogue.fill(static_cast<int>(state.range(0)));
    }
    // Items are rows, for example 3 iterations × 10000 = 30000, so the report gives a per-row
    // rate.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InsertRows)->Arg(10000)->Unit(benchmark::kMillisecond);

// Filled once outside the loop, so each iteration only reads. The PLOT blob is left out of the
// select.
void BM_ReadRows(benchmark::State& state) {
    TBenchCatalogue catalogue;
    catalogue.fill(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TTransaction tr(*catalogue.db, TTransaction::Access::ReadOnly);
        TQuery q(tr);
        q.open(QStringLiteral("select ID, TITLE, TITLE_CN, IMDBRATING, BOXOFFICE, DIS_PERSONATOR"
                              " from FILM order by ID"));
        qint64 sum = 0;
        while (q.next()) {
            // Adding the integer and the string lengths forces each text value to be converted.
            // The numeric columns 3 and 4 are only kept alive through DoNotOptimize.
            sum += q.value(0).toInt() + q.value(1).toString().size() +
                   q.value(2).toString().size() + q.value(5).toString().size();
            benchmark::DoNotOptimize(q.value(3));
            benchmark::DoNotOptimize(q.value(4));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadRows)->Arg(10000)->Unit(benchmark::kMillisecond);

// Each iteration prepares, binds and opens a one-row lookup in a fresh read-only transaction, so
// statement preparation is part of the cost.
void BM_PrepareAndLookup(benchmark::State& state) {
    TBenchCatalogue catalogue;
    catalogue.fill(1000);
    int id = 0;
    for (auto _ : state) {
        TTransaction tr(*catalogue.db, TTransaction::Access::ReadOnly);
        TQuery q(tr);
        q.open(QStringLiteral("select TITLE from FILM where ID = :ID"),
               {{QStringLiteral("ID"), id++ % 1000 + 1}});
        q.next();
        benchmark::DoNotOptimize(q.value(0));
    }
}
// No argument is given, so the library chooses the iteration count.
BENCHMARK(BM_PrepareAndLookup)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Removes the library's own --benchmark_ flags from argc/argv before the benchmarks run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
