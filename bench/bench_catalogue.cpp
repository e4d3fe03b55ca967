// Creating catalogues: an empty one with its reference content, and one filled
// with synthetic films through plain inserts (the catalogue later benchmarks
// run on). The file size is reported as a counter.

#include "SyntheticCatalogue.h"

#include "db/CatalogueCreator.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_CreateEmptyCatalogue(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        state.ResumeTiming();
        CreateCatalogue(dir.filePath(QStringLiteral("new.fdb")), SyntheticConnectParams());
    }
}
BENCHMARK(BM_CreateEmptyCatalogue)->Unit(benchmark::kMillisecond);

void BM_SyntheticCatalogue(benchmark::State& state) {
    TSyntheticOptions options;
    options.films = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        state.ResumeTiming();
        const TSyntheticResult result =
            CreateSyntheticCatalogue(dir.filePath(QStringLiteral("synthetic.fdb")), options);
        state.counters["file_MiB"] = double(result.fileBytes) / (1024 * 1024);
        state.counters["fill_ms"] = double(result.fillMs);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SyntheticCatalogue)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
