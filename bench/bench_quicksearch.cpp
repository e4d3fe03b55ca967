// The quick search of the film page on a large synthetic catalogue (50,000
// films, or the copy of YINGXIA_SYNTHETIC_CATALOGUE=FILE, e.g. one of 200,000):
// what one keystroke costs once the typing pauses (the log checked, the first
// screen found and its rows read) with the in-memory index, beside the
// engine's floor for the same answer: the plain statement with "rows 200",
// run in the same iteration. Counters: floor_ms and ratio (ours / floor).
//
// BM_IndexBuild is what the window reads in the background at start the
// first time, BM_IndexRestore what it reads once a copy is kept;
// BM_CliSearch runs `yingxia-cli search` on an empty catalogue and on a copy
// of the large one (the command line starts cold: it reads the kept copy, made
// by the first search, whose time is the counter first_ms).

#include "BenchCatalogue.h"
#include "SyntheticCatalogue.h"

#include "db/Database.h"
#include "db/ExtraIndexes.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "mainwin/QuickSearch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include <benchmark/benchmark.h>

namespace {

TDatabase& Catalogue() {
    return SharedBenchCatalogue();
}

const TQuickSearchIndex& Index() {
    static TQuickSearchIndex index = [] {
        AddMissingExtraIndexes(Catalogue()); // the change log the window's index follows
        return TQuickSearchIndex::load(Catalogue());
    }();
    return index;
}

// Texts a user types: common English, Chinese, rare English, an IMDb number
// (one film), pinyin initials, for people a name's initials, and text found
// nowhere.
const char* const Texts[] = {"the", "霸王别", "silent.moon", "0150001", "bwbj", "zgr", "zzqxv"};

QString TextOf(const benchmark::State& state) {
    return QString::fromUtf8(Texts[state.range(0)]);
}

// The statements as written for the search, the pattern bound in place of a
// quoted literal, cut to one screen.
const QString PlainFilmSql = QStringLiteral(
    " Select a.id, a.SortNO, a.Title, a.FilmYear, a.title_cn, b.CAPACITY, c.name as media,"
    " d.name as filmversion, e.name as HDName from film a"
    " left join collection b on a.id = b.filmid left join dict_media c on b.mediaid = c.id"
    " left join dict_filmversion d on b.filmversionid = d.id"
    " left join HARDDISK e on b.HD_HDID = e.ID"
    " where upper(a.pym) like upper(:S) or upper(a.Title) like upper(:S)"
    " or upper(a.Title_cn) like upper(:S) or upper(a.Title_en) like upper(:S)"
    " or a.IMDBID like :S or a.DoubanID like :S order by a.SortNo rows 200");
const QString PlainPersonSql =
    QStringLiteral(" Select * from DICT_PERSON where upper(pym) like upper(:S)"
                   " or Upper(EnglishName) like Upper(:S) or name like :S rows 200");

double FloorMs(const QString& sql, const QString& text) {
    QElapsedTimer timer;
    timer.start();
    TTransaction transaction(Catalogue(), TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.prepare(
        QString(sql).replace(QStringLiteral(":S"), QStringLiteral("cast(:S as varchar(4000))")));
    query.bind(QStringLiteral("S"), QuickSearchPattern(text));
    query.open();
    while (query.next())
        for (int field = 0; field < query.fieldCount(); ++field)
            benchmark::DoNotOptimize(query.value(field));
    return double(timer.nsecsElapsed()) / 1e6;
}

void Keystroke(benchmark::State& state, int mode) {
    const QString text = TextOf(state);
    TQuickSearchIndex index = Index();
    double ours = 0, floor = 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        index.refresh(Catalogue());
        TQuickSearch search(Catalogue(), &index, text, mode);
        rows = mode == 0 ? search.nextFilms().size() : search.nextPeople().size();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        ours += ms;
        floor += FloorMs(mode == 0 ? PlainFilmSql : PlainPersonSql, text);
    }
    state.counters["rows"] = double(rows);
    state.counters["floor_ms"] = floor / double(state.iterations());
    state.counters["ratio"] = ours / floor;
}

void BM_KeystrokeFilms(benchmark::State& state) {
    Keystroke(state, 0);
}
BENCHMARK(BM_KeystrokeFilms)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_KeystrokePeople(benchmark::State& state) {
    Keystroke(state, 2);
}
BENCHMARK(BM_KeystrokePeople)->Arg(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Before the index is ready the engine answers, one screen at a time.
void BM_KeystrokeWithoutIndex(benchmark::State& state) {
    const QString text = TextOf(state);
    double ours = 0, floor = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        TQuickSearch search(Catalogue(), nullptr, text, 0);
        benchmark::DoNotOptimize(search.nextFilms());
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        ours += ms;
        floor += FloorMs(PlainFilmSql, text);
    }
    state.counters["floor_ms"] = floor / double(state.iterations());
    state.counters["ratio"] = ours / floor;
}
BENCHMARK(BM_KeystrokeWithoutIndex)
    ->Arg(0)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_IndexBuild(benchmark::State& state) {
    int films = 0;
    for (auto _ : state)
        films = TQuickSearchIndex::load(Catalogue()).filmCount();
    state.counters["films"] = films;
}
BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IndexRestore(benchmark::State& state) {
    QTemporaryDir folder;
    Index().keep(Catalogue(), folder.path());
    int films = 0;
    for (auto _ : state) {
        const std::optional<TQuickSearchIndex> index =
            TQuickSearchIndex::restore(Catalogue(), folder.path());
        films = index ? index->filmCount() : -1;
    }
    state.counters["films"] = films;
}
BENCHMARK(BM_IndexRestore)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- the command line ---

struct TCliCatalogues {
    QTemporaryDir dir, home; // one program folder: the kept copies stay between runs
    QString empty, large;
    double firstMs = 0; // the first search of the large catalogue, which keeps a copy

    TCliCatalogues() {
        empty = dir.filePath(QStringLiteral("empty.fdb"));
        large = dir.filePath(QStringLiteral("large.fdb"));
        TSyntheticOptions none;
        none.films = 0;
        CreateSyntheticCatalogue(empty, none);
        // A file of its own: the command line cannot open one this process holds.
        PrepareBenchCatalogue(large);
        firstMs = run(large, QStringLiteral("zzqxv"));
        run(empty, QStringLiteral("zzqxv"));
    }

    double run(const QString& catalogue, const QString& text) const {
        QProcess process;
        QElapsedTimer timer;
        timer.start();
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/yingxia-cli"),
                      {QStringLiteral("--home"), home.path(), QStringLiteral("--catalogue"),
                       catalogue, QStringLiteral("search"), text});
        process.waitForFinished(600000);
        return double(timer.nsecsElapsed()) / 1e6;
    }
};

TCliCatalogues& CliCatalogues() {
    static TCliCatalogues catalogues;
    return catalogues;
}

// Time on the large catalogue; counters: empty_ms (the same search on an
// empty catalogue), added_ms (what the films add) and first_ms.
void BM_CliSearch(benchmark::State& state) {
    const QString text = TextOf(state);
    TCliCatalogues& catalogues = CliCatalogues();
    double large = 0, empty = 0;
    for (auto _ : state) {
        const double ms = catalogues.run(catalogues.large, text);
        state.SetIterationTime(ms / 1e3);
        large += ms;
        empty += catalogues.run(catalogues.empty, text);
    }
    const double n = double(state.iterations());
    state.counters["first_ms"] = catalogues.firstMs;
    state.counters["empty_ms"] = empty / n;
    state.counters["added_ms"] = (large - empty) / n;
}
BENCHMARK(BM_CliSearch)
    ->Arg(2)
    ->Arg(3)
    ->Arg(6)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
