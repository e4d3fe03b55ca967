// The program's start as the user sees it: from starting the process to the
// first page of films painted, on the large synthetic catalogue (50,000 films,
// or a copy of YINGXIA_SYNTHETIC_CATALOGUE=FILE, e.g. one of 200,000), beside
// its floor in the same iteration: `start-floor`, a bare Qt window that
// attaches the same catalogue and shows a table of one page. Both report
// their first paint through YINGXIA_START_PROBE and end. Counters: floor_ms,
// ratio (ours / floor), and first_ms, the program's very first start on the
// catalogue (made ready for the quick search and kept), which is not timed.

#include "BenchCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A program folder of its own: the program, its catalogue (sample.fdb, the
// default), settings without the backup at exit, a private runtime folder.
struct TProgramFolder {
    QTemporaryDir dir;
    QString app = dir.path() + u'/';
    QString catalogue = app + QStringLiteral("sample.fdb");
    double firstMs = 0;

    TProgramFolder() {
        const QString bin = QCoreApplication::applicationDirPath() + u'/';
        QFile::copy(bin + QStringLiteral("yingxia"), app + QStringLiteral("yingxia"));
        QFile::setPermissions(app + QStringLiteral("yingxia"),
                              QFile::permissions(app + QStringLiteral("yingxia")) |
                                  QFileDevice::ExeOwner);
        QFile settings(app + QStringLiteral("vovo.cfg"));
        if (settings.open(QIODevice::WriteOnly))
            settings.write("[Backup]\nAutoBackup=0\n");
        QDir().mkpath(app + QStringLiteral("runtime"));
        QFile::setPermissions(app + QStringLiteral("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        PrepareBenchCatalogue(catalogue);
        firstMs = runProgram();
    }

    // Milliseconds from starting `program` until it reported its first paint
    // (-1 when it did not); waits for it to end.
    double run(const QString& program, const QStringList& args) const {
        const QString probe = app + QStringLiteral("probe");
        QFile::remove(probe);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), app + QStringLiteral("runtime"));
        environment.insert(QStringLiteral("YINGXIA_START_PROBE"), probe);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        const qint64 started = clock.msecsSinceReference();
        process.start(program, args);
        process.waitForFinished(600000);
        QFile painted(probe);
        if (!painted.open(QIODevice::ReadOnly))
            return -1;
        return double(painted.readAll().toLongLong() - started);
    }

    double runProgram() const { return run(app + QStringLiteral("yingxia"), {}); }
    double runFloor() const {
        return run(QCoreApplication::applicationDirPath() + QStringLiteral("/start-floor"),
                   {catalogue});
    }
};

void BM_ProgramStart(benchmark::State& state) {
    static TProgramFolder folder;
    double ours = 0, floor = 0;
    for (auto _ : state) {
        const double floorMs = folder.runFloor();
        const double ms = folder.runProgram();
        if (ms < 0 || floorMs < 0) {
            state.SkipWithError("a program did not report its first paint");
            return;
        }
        state.SetIterationTime(ms / 1e3);
        ours += ms;
        floor += floorMs;
    }
    state.counters["floor_ms"] = floor / double(state.iterations());
    state.counters["ratio"] = ours / floor;
    state.counters["first_ms"] = folder.firstMs;
}
BENCHMARK(BM_ProgramStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
