// One media analysis per kind of file, as the disk scan runs it for every film
// it meets, beside the mediainfo command on the same file (a new process each
// time, as a script calling the command would pay).

#include "app/UserPrompt.h"
#include "media/GetMediaInfo.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <clocale>

namespace {

const char* const Fixtures[] = {"film.mkv",   "film.mp4",       "film.avi",    "film.m2ts",
                                "truehd.mkv", "video-only.mkv", "霸王别姬.mkv"};

QString FixturePath(int index) {
    return QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/../tests/data/media/") +
           QString::fromUtf8(Fixtures[index]);
}

void BM_TGetMediaInfo(benchmark::State& state) {
    const QString path = FixturePath(static_cast<int>(state.range(0)));
    state.SetLabel(Fixtures[state.range(0)]);
    for (auto _ : state) {
        TRecordingPrompt prompt;
        const TGetMediaInfo info(path, prompt, nullptr);
        benchmark::DoNotOptimize(info.MediaFormat().FileFormat);
    }
}
BENCHMARK(BM_TGetMediaInfo)
    ->DenseRange(0, 6)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_MediainfoCommand(benchmark::State& state) {
    const QString path = FixturePath(static_cast<int>(state.range(0)));
    state.SetLabel(Fixtures[state.range(0)]);
    const QString command = QStandardPaths::findExecutable(QStringLiteral("mediainfo"));
    if (command.isEmpty()) {
        state.SkipWithError("the mediainfo command is not installed");
        return;
    }
    for (auto _ : state) {
        QProcess process;
        process.start(command, {QStringLiteral("--Output=JSON"), path});
        process.waitForFinished();
        benchmark::DoNotOptimize(process.readAllStandardOutput());
    }
}
BENCHMARK(BM_MediainfoCommand)
    ->DenseRange(0, 6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // As the programs do: MediaInfo reaches non-ASCII names through the locale.
    std::setlocale(LC_ALL, "");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
