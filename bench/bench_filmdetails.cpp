// What focusing a film costs on a catalogue of 50,000 synthetic films (30 %
// with covers): the detail panel's loads for the tabs shown at start (header,
// storage, "基本资料", "媒体规格"), the same through the panel's widgets
// (cover decoding and layout included), and writing the page view's page.
//
// YINGXIA_SYNTHETIC_CATALOGUE=FILE uses an existing synthetic catalogue (made by
// synthetic-catalogue) instead of making one, which takes a while.

#include "BenchCatalogue.h"

#include "app/UserPrompt.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "mainwin/FilmDetails.h"
#include "mainwin/FilmPage.h"
#include "mainwin/ui/FileChooser.h"
#include "mainwin/ui/FilmDetailsPanel.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QVariantList>

#include <benchmark/benchmark.h>

namespace {

TDatabase& Catalogue() {
    return SharedBenchCatalogue(0.3);
}

// Film IDs spread over the catalogue, the same for every benchmark.
const QVariantList& FilmIds() {
    static const QVariantList ids = [] {
        TTransaction transaction(Catalogue(), TTransaction::Access::ReadOnly);
        TQuery query(transaction);
        query.open(QStringLiteral("select ID from FILM where mod(ID, 997) = 1"));
        return query.firstColumn();
    }();
    return ids;
}

int NextFilm(int& turn) {
    const QVariantList& ids = FilmIds();
    return ids.at(turn++ % ids.size()).toInt();
}

void BM_DetailLoads(benchmark::State& state) {
    int turn = 0;
    for (auto _ : state) {
        const int filmId = NextFilm(turn);
        const std::optional<TCopyStorage> copy = LoadCopyStorage(Catalogue(), filmId);
        benchmark::DoNotOptimize(LoadDetailHeader(Catalogue(), filmId, copy));
        benchmark::DoNotOptimize(LoadFilmBasicInfo(Catalogue(), filmId));
        benchmark::DoNotOptimize(LoadMediaData(Catalogue(), filmId));
    }
}
BENCHMARK(BM_DetailLoads)->Unit(benchmark::kMillisecond);

void BM_DetailPanel(benchmark::State& state) {
    TRecordingPrompt prompt;
    TFileChooser chooser;
    QTemporaryDir posters;
    TFilmDetailsPanel panel(Catalogue(), prompt, chooser, posters.path());
    panel.resize(1400, 300);
    panel.show();
    int turn = 0;
    for (auto _ : state) {
        const int filmId = NextFilm(turn);
        panel.loadFilm(filmId, LoadCopyStorage(Catalogue(), filmId));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_DetailPanel)->Unit(benchmark::kMillisecond);

void BM_WriteFilmPage(benchmark::State& state) {
    QTemporaryDir program;
    const QString app = program.path() + u'/';
    int turn = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteFilmPage(Catalogue(), app, NextFilm(turn),
                                               QStringLiteral("https://www.imdb.com")));
}
BENCHMARK(BM_WriteFilmPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
