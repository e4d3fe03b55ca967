// The backup at program end on a catalogue of 50,000 synthetic films, held
// open as the program holds it: a copy by page image (the engine's physical
// backup restored into a file), a copy by the portable backup (logical backup
// and restore), and the whole backup into a folder (count, copy, check,
// rotation). The floor is a plain copy of the same file in the same run;
// "x_floor" is each one's mean time over the floor's.
//
// YINGXIA_SYNTHETIC_CATALOGUE=FILE uses a copy of an existing synthetic
// catalogue (made by synthetic-catalogue) instead of making one.

#include "BenchCatalogue.h"

#include "db/Backup.h"
#include "db/Database.h"
#include "db/DatabaseServices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

TDatabase& Catalogue() {
    return SharedBenchCatalogue();
}

qint64 PlainCopyMs(const QString& target) {
    QFile::remove(target);
    QElapsedTimer timer;
    timer.start();
    if (!QFile::copy(Catalogue().path(), target))
        qFatal("plain copy failed");
    return timer.elapsed();
}

// The median of a few plain copies, taken once per run.
double FloorMs() {
    static const double floor = [] {
        QTemporaryDir dir;
        std::vector<qint64> times;
        for (int i = 0; i < 3; ++i)
            times.push_back(PlainCopyMs(dir.filePath(QStringLiteral("plain.fdb"))));
        std::sort(times.begin(), times.end());
        return std::max(1.0, double(times[1]));
    }();
    return floor;
}

void ReportAgainstFloor(benchmark::State& state, qint64 totalMs) {
    const double mean = double(totalMs) / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["mean_ms"] = mean;
    state.counters["floor_ms"] = FloorMs();
    state.counters["x_floor"] = mean / FloorMs();
    state.counters["file_MiB"] = double(QFileInfo(Catalogue().path()).size()) / (1024 * 1024);
}

void BM_PlainFileCopy(benchmark::State& state) {
    QTemporaryDir dir;
    qint64 total = 0;
    for (auto _ : state)
        total += PlainCopyMs(dir.filePath(QStringLiteral("plain.fdb")));
    ReportAgainstFloor(state, total);
}
BENCHMARK(BM_PlainFileCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

void CopyBy(benchmark::State& state, TCopyMethod method) {
    TDatabaseServices services(Catalogue().params());
    qint64 total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("copy.fdb"));
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        services.copyCatalogue(Catalogue().path(), target, method);
        total += timer.elapsed();
    }
    ReportAgainstFloor(state, total);
}

void BM_CopyByPageImage(benchmark::State& state) {
    CopyBy(state, TCopyMethod::PageImage);
}
BENCHMARK(BM_CopyByPageImage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CopyByPortableBackup(benchmark::State& state) {
    CopyBy(state, TCopyMethod::Portable);
}
BENCHMARK(BM_CopyByPortableBackup)->Unit(benchmark::kMillisecond)->Iterations(1);

// Into one folder, so the later rounds rotate real copies.
void BM_BackupToFolder(benchmark::State& state) {
    QTemporaryDir folder;
    qint64 total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const TBackupResult result =
            BackupToFolder(folder.path(), 3, Catalogue().path(), Catalogue().params());
        total += timer.elapsed();
        if (!result.succeeded() || result.method != TCopyMethod::PageImage)
            state.SkipWithError("the backup did not write a page-image copy");
    }
    ReportAgainstFloor(state, total);
}
BENCHMARK(BM_BackupToFolder)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
