// The ratings update from IMDb's title.ratings data file on a catalogue of
// 50,000 synthetic films: a generated title.ratings.tsv.gz of 1.5 million
// lines (the real file's size) in which every film of the catalogue has its
// line, and the given percentage of them a rating or vote count that differs
// from the stored one (0: a refresh that finds nothing new, 100: the first
// update). Each iteration updates a fresh copy of the catalogue and, in the
// same iteration, runs the floor: `zcat FILE | wc -l` on the same file.
// Counters: ours_ms, floor_ms, ratio (ours / floor), films_updated.
//
// YINGXIA_SYNTHETIC_CATALOGUE=FILE uses a copy of an existing synthetic
// catalogue (made by synthetic-catalogue) instead of making one.

#include "BenchCatalogue.h"
#include "SyntheticCatalogue.h"

#include "db/Database.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "online/ImdbDatasets.h"
#include "online/ImdbRatingsUpdate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <zlib.h>

#include <cstdio>
#include <map>
#include <random>
#include <stdexcept>

#include <benchmark/benchmark.h>

namespace {

constexpr int Lines = 1500000;

QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

// The catalogue as made, never written: each iteration updates a copy.
const QString& PristineCatalogue() {
    static const QString path = [] {
        const QString file = Folder().filePath(QStringLiteral("pristine.fdb"));
        PrepareBenchCatalogue(file);
        return file;
    }();
    return path;
}

struct TStoredRating {
    int tenths = 0;
    int votes = 0;
};

// The catalogue's films by IMDb number, with their stored rating.
QHash<quint32, TStoredRating> StoredRatings() {
    const auto db = TDatabase::open(PristineCatalogue(), SyntheticConnectParams());
    TTransaction transaction(*db, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select IMDBID, IMDBRATING, IMDBVOTES from FILM"));
    QHash<quint32, TStoredRating> stored;
    while (query.next()) {
        const quint32 number = CatalogueImdbNumber(query.value(0).toString());
        if (number > 0)
            stored.insert(number,
                          {int(query.value(1).value<TDecimal>().unitsAtScale(1).value_or(0)),
                           query.value(2).toInt()});
    }
    return stored;
}

// Numbers as the real file has them: dense seven-digit ones, then sparser
// eight-digit ones, all ascending.
quint32 NumberAt(int line) {
    constexpr int Dense = 1000000;
    return line < Dense ? quint32(line + 1) : quint32(10000000 + (line - Dense) * 40);
}

QString RatingsFile(int changedPercent) {
    static std::map<int, QString> files;
    if (auto found = files.find(changedPercent); found != files.end())
        return found->second;
    static const QHash<quint32, TStoredRating> stored = StoredRatings();
    const QString path =
        Folder().filePath(QStringLiteral("title.ratings.%1.tsv.gz").arg(changedPercent));
    gzFile out = gzopen(QFile::encodeName(path).constData(), "wb6");
    if (!out)
        throw std::runtime_error("cannot write the ratings file");
    gzbuffer(out, 1 << 20);
    gzputs(out, "tconst\taverageRating\tnumVotes\n");
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> rating(10, 100);
    std::geometric_distribution<int> votes(0.0005);
    int film = 0;
    char line[64];
    for (int i = 0; i < Lines; ++i) {
        const quint32 number = NumberAt(i);
        int tenths = rating(random);
        int count = 5 + votes(random);
        if (auto it = stored.constFind(number); it != stored.cend()) {
            const bool changed = film++ % 100 < changedPercent;
            tenths = it->tenths;
            count = it->votes + (changed ? 1 + int(random() % 500) : 0);
        }
        const int length = std::snprintf(line, sizeof line, "tt%07u\t%d.%d\t%d\n", number,
                                         tenths / 10, tenths % 10, count);
        gzwrite(out, line, unsigned(length));
    }
    gzclose(out);
    if (film != stored.size())
        throw std::runtime_error("not every film got a line");
    files[changedPercent] = path;
    return path;
}

double MsSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// zcat FILE | wc -l
double FloorMs(const QString& file) {
    QElapsedTimer timer;
    timer.start();
    QProcess shell;
    shell.start(QStringLiteral("sh"),
                {QStringLiteral("-c"), QStringLiteral("zcat \"$0\" | wc -l"), file});
    if (!shell.waitForFinished(-1) || shell.readAllStandardOutput().trimmed().toInt() != Lines + 1)
        throw std::runtime_error("zcat | wc -l failed");
    return MsSince(timer);
}

void BM_UpdateFromDatasets(benchmark::State& state) {
    const int changedPercent = int(state.range(0));
    const QString file = RatingsFile(changedPercent);
    const QString work = Folder().filePath(QStringLiteral("work.fdb"));
    double ours = 0, floor = 0;
    TImdbRatingsUpdateResult result;
    for (auto _ : state) {
        QFile::remove(work);
        if (!QFile::copy(PristineCatalogue(), work)) {
            state.SkipWithError("cannot copy the catalogue");
            return;
        }
        const auto db = TDatabase::open(work, SyntheticConnectParams());
        QElapsedTimer timer;
        timer.start();
        result = UpdateRatingsFromImdbDatasets(*db, file);
        const double ms = MsSince(timer);
        state.SetIterationTime(ms / 1e3);
        ours += ms;
        floor += FloorMs(file);
    }
    if (result.status != TImdbRatingsUpdateResult::Status::Done)
        state.SkipWithError(qPrintable(result.error));
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["ours_ms"] = ours / iterations;
    state.counters["floor_ms"] = floor / iterations;
    state.counters["ratio"] = floor > 0 ? ours / floor : 0;
    state.counters["films_updated"] = result.filmsUpdated;
    state.counters["rows_read"] = double(result.rowsRead);
}
BENCHMARK(BM_UpdateFromDatasets)
    ->ArgName("changed_percent")
    ->Arg(0)
    ->Arg(10)
    ->Arg(100)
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
