// Loading and saving whole films on a catalogue of 50,000 synthetic films:
// what a collector waits for when opening the editor and pressing save.

#include "BenchCatalogue.h"

#include "db/Database.h"
#include "model/MovieLoad.h"
#include "model/MovieReferenceLists.h"
#include "model/MovieSave.h"
#include "model/Movies.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int Films = 50000;

// One catalogue for the whole run: making it takes a while.
TDatabase& Catalogue() {
    return SharedBenchCatalogue(0.2);
}

void BM_GetInfoOnDB(benchmark::State& state) {
    TDatabase& db = Catalogue();
    int id = 0;
    for (auto _ : state) {
        TMovies movie;
        GetInfoOnDB(db, (id++ * 7919) % Films + 1, movie);
        benchmark::DoNotOptimize(movie.Film_info().Title);
    }
}
BENCHMARK(BM_GetInfoOnDB)->Unit(benchmark::kMillisecond);

void BM_SaveNew(benchmark::State& state) {
    TDatabase& db = Catalogue();
    TMovies movie;
    GetInfoOnDB(db, 12345, movie);
    for (auto _ : state)
        benchmark::DoNotOptimize(Save(db, movie, SaveNewFilm, 0, TSaveOptions()));
}
BENCHMARK(BM_SaveNew)->Unit(benchmark::kMillisecond);

void BM_SaveReplace(benchmark::State& state) {
    TDatabase& db = Catalogue();
    int id = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int filmId = (id++ * 104729) % Films + 1;
        TMovies movie;
        GetInfoOnDB(db, filmId, movie);
        state.ResumeTiming();
        benchmark::DoNotOptimize(Save(db, movie, SaveReplaceFilm, filmId, TSaveOptions()));
    }
}
BENCHMARK(BM_SaveReplace)->Unit(benchmark::kMillisecond);

// What the film editor reads before it shows a film: every combo's list and,
// with the history on, the earlier answers of the editable combos.
void BM_EditorLists(benchmark::State& state) {
    TDatabase& db = Catalogue();
    const bool withHistory = state.range(0) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadMovieReferenceLists(db, withHistory).audioLanguages.size());
}
BENCHMARK(BM_EditorLists)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
