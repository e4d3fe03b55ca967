// The disk scan at scale.
//
// BM_Walk: the folder walk (WalkFilmFolders, each folder read once, its film
// test from the same listing) over a synthetic tree of 10,000 film folders
// holding 50,000 sparse files, beside `find` over the same tree in the same
// iteration. Counters: folders_per_s, find_folders_per_s and ratio (ours /
// find, the goal is at least 0.5).
//
// BM_CollectedCheck: the already-collected test of N candidate folders
// against the 50,000-film catalogue (a copy of YINGXIA_SYNTHETIC_CATALOGUE
// when set): one read of the stored copies into memory, then a lookup per
// candidate, beside the floor of reading the stored save folders alone.
// Counters: floor_ms, ratio (ours / floor) and ns_per_candidate, which stays
// flat as N grows (no per-folder query).

#include "BenchCatalogue.h"

#include "acquire/CollectedIndex.h"
#include "acquire/FolderWalk.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/Volumes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int Groups = 100;
constexpr int FilmsPerGroup = 100;
constexpr int FilesPerFilm = 5;

// root/G000/Film 0000/{film.mkv, cd2.mkv, film.nfo, cover.jpg, film.srt}
const QString& Tree() {
    static QTemporaryDir dir;
    static const QString root = [] {
        const QString r = dir.filePath(QStringLiteral("films"));
        const char* const names[FilesPerFilm] = {"film.mkv", "cd2.mkv", "film.nfo", "cover.jpg",
                                                 "film.srt"};
        int film = 0;
        for (int g = 0; g < Groups; ++g) {
            for (int f = 0; f < FilmsPerGroup; ++f, ++film) {
                const QString folder = QStringLiteral("%1/G%2/Film %3")
                                           .arg(r)
                                           .arg(g, 3, 10, QChar(u'0'))
                                           .arg(film, 5, 10, QChar(u'0'));
                QDir().mkpath(folder);
                for (const char* name : names) {
                    QFile file(folder + u'/' + QString::fromLatin1(name));
                    if (file.open(QIODevice::WriteOnly))
                        file.resize(qint64(700) * 1024 * 1024);
                }
            }
        }
        return r;
    }();
    return root;
}

double FindSeconds(const QString& root) {
    QElapsedTimer timer;
    timer.start();
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    find.start(QStringLiteral("find"), {root});
    find.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_Walk(benchmark::State& state) {
    const QString& root = Tree();
    double ours = 0, floor = 0;
    qsizetype folders = 0, films = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QList<TWalkedFolder> found = WalkFilmFolders(root);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        ours += seconds;
        folders = found.size();
        films = std::count_if(found.cbegin(), found.cend(), [](auto& f) { return f.holdsFilm; });
        floor += FindSeconds(root);
    }
    state.counters["folders"] = double(folders);
    state.counters["films"] = double(films);
    state.counters["folders_per_s"] = double(folders) * double(state.iterations()) / ours;
    state.counters["find_folders_per_s"] = double(folders) * double(state.iterations()) / floor;
    state.counters["ratio"] = floor / ours; // speed: ours / find
}
BENCHMARK(BM_Walk)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Half the candidates are stored copies, half are not.
QStringList Candidates(int count) {
    QStringList candidates;
    TTransaction transaction(SharedBenchCatalogue(), TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select first %1 SAVEDIR from COLLECTION").arg(count / 2));
    while (query.next()) {
        const QString stored = query.value(0).toString();
        candidates << stored << stored + QStringLiteral(" (new)");
    }
    return candidates;
}

double FloorSeconds() {
    QElapsedTimer timer;
    timer.start();
    TTransaction transaction(SharedBenchCatalogue(), TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select SAVEDIR, HD_HDID from COLLECTION"));
    while (query.next())
        benchmark::DoNotOptimize(query.value(0));
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_CollectedCheck(benchmark::State& state) {
    const QStringList candidates = Candidates(int(state.range(0)));
    const auto volumes = std::make_shared<TSystemVolumeTable>();
    double ours = 0, floor = 0, lookups = 0;
    int collected = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const auto index = TCollectedIndex::Read(SharedBenchCatalogue(), volumes, false);
        const qint64 readNs = timer.nsecsElapsed();
        collected = 0;
        for (const QString& candidate : candidates)
            collected += index->isFolderCollected(candidate);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        lookups += double(timer.nsecsElapsed() - readNs);
        state.SetIterationTime(seconds);
        ours += seconds;
        floor += FloorSeconds();
    }
    state.counters["candidates"] = double(candidates.size());
    state.counters["collected"] = collected;
    state.counters["floor_ms"] = floor * 1000 / double(state.iterations());
    state.counters["ratio"] = ours / floor;
    state.counters["ns_per_candidate"] =
        lookups / double(state.iterations()) / double(candidates.size());
}
BENCHMARK(BM_CollectedCheck)
    ->Arg(1000)
    ->Arg(10000)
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
