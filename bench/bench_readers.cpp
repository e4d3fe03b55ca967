// The page readers on whole pages: one IMDb title page of each layout, a page
// they refuse, the poster page, the four Douban pages, the service documents,
// and a 5 MB junk page
// (the readers search the whole text a few dozen times: this shows they stay
// linear). Run with --benchmark_repetitions=N to get medians.

#include "online/DoubanParser.h"
#include "online/EnglishNameTable.h"
#include "online/ImdbParser.h"
#include "online/SavedPage.h"
#include "online/ServiceRecords.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

// The saved real pages (unpacked by the build) and our own ones.
QString RealPage(const char* path) {
    // The directory is a build-time macro joined by string-literal concatenation; the relative
    // path is taken as Latin-1.
    return QStringLiteral(YINGXIA_FIXTURE_PAGES_DIR "/") + QString::fromLatin1(path);
}

// Pages kept in the source tree under tests/data/pages, as opposed to the unpacked real ones.
QString OwnPage(const char* name) {
    return QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/../tests/data/pages/") +
           QString::fromLatin1(name);
}

// An unreadable file yields an empty string, which ParsePage reports as a missing page; a page
// that decodes to nothing is treated the same way.
QString ReadPage(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? DecodeSavedPage(file.readAll()) : QString();
}

// Built on the first call only, through a static local, and shared by every title-page parse so
// that loading the seed files is never timed.
const TEnglishNameTable& SeedNames() {
    static const TEnglishNameTable names = [] {
        TEnglishNameTable table;
        // Each name serves both as the table name and as the file name: DICT_GENRE reads
        // seed/DICT_GENRE.tsv.
        for (const char* name : {"DICT_COUNTRY", "DICT_LANGUAGE", "DICT_COLOR", "DICT_GENRE"})
            table.addSeedFile(QString::fromLatin1(name),
                              QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/seed/%1.tsv").arg(name));
        return table;
    }();
    return names;
}

// Runs parse on the page at path, counting the page's bytes as processed.
void ParsePage(benchmark::State& state, const QString& path,
               const std::function<void(const QString&)>& parse) {
    // Read and decoded once before the loop, so file I/O and decoding stay out of the timing.
    const QString page = ReadPage(path);
    // On a missing page the benchmark is skipped and returns before entering the loop.
    if (page.isEmpty()) {
        state.SkipWithError(qPrintable(QStringLiteral("page missing: ") + path));
        return;
    }
    for (auto _ : state)
        parse(page);
    // Bytes count the in-memory UTF-16 text, two per QChar, not the file's size. For example, 100
    // iterations of a 500,000-character page report 100,000,000 bytes.
    state.SetBytesProcessed(state.iterations() * page.size() * qsizetype(sizeof(QChar)));
}

// Shared by the three IMDb title benchmarks; the only difference between them is the page's
// layout.
void ParseTitle(const QString& page) {
    benchmark::DoNotOptimize(ParseIMDbTitlePage(page, SeedNames()));
}

void BM_IMDbTitleClassic(benchmark::State& state) {
    ParsePage(state, RealPage("imdb-combined/imdb__tt0111161"), ParseTitle);
}
BENCHMARK(BM_IMDbTitleClassic)->Unit(benchmark::kMicrosecond);

void BM_IMDbTitleStarBar(benchmark::State& state) {
    ParsePage(state, RealPage("imdb-starbar/imdb-9977dbb__tt0110912"), ParseTitle);
}
BENCHMARK(BM_IMDbTitleStarBar)->Unit(benchmark::kMicrosecond);

// Today's 1 MB page, of which the reader finds only the title, year and number.
void BM_IMDbTitleRefused(benchmark::State& state) {
    // The reader's result on this page is still built and kept, so the time includes its search of
    // the whole page.
    ParsePage(state, RealPage("imdb-modern/neodb__https___www_imdb_com_title_tt3159106_"),
              ParseTitle);
}
BENCHMARK(BM_IMDbTitleRefused)->Unit(benchmark::kMicrosecond);

void BM_IMDbPoster(benchmark::State& state) {
    ParsePage(state, OwnPage("imdb-poster-page.html"),
              [](const QString& page) { benchmark::DoNotOptimize(ParseIMDbPosterPage(page)); });
}
BENCHMARK(BM_IMDbPoster)->Unit(benchmark::kMicrosecond);

void BM_DoubanSubject(benchmark::State& state) {
    ParsePage(state, OwnPage("douban-subject-2012.html"),
              [](const QString& page) { benchmark::DoNotOptimize(ParseDoubanSubjectPage(page)); });
}
BENCHMARK(BM_DoubanSubject)->Unit(benchmark::kMicrosecond);

// Today's 130 KB subject page.
void BM_DoubanSubjectToday(benchmark::State& state) {
    ParsePage(state, RealPage("douban-subject/neodb__https___movie_douban_com_subject_3541415_"),
              [](const QString& page) { benchmark::DoNotOptimize(ParseDoubanSubjectPage(page)); });
}
BENCHMARK(BM_DoubanSubjectToday)->Unit(benchmark::kMicrosecond);

// The same saved search page feeds two readers, so their times compare directly.
void BM_DoubanTitleSearch(benchmark::State& state) {
    ParsePage(state, OwnPage("douban-search-2012.html"),
              [](const QString& page) { benchmark::DoNotOptimize(ParseDoubanTitleSearch(page)); });
}
BENCHMARK(BM_DoubanTitleSearch)->Unit(benchmark::kMicrosecond);

void BM_DoubanIMDbSearch(benchmark::State& state) {
    ParsePage(state, OwnPage("douban-search-2012.html"),
              [](const QString& page) { benchmark::DoNotOptimize(ParseDoubanIMDbSearch(page)); });
}
BENCHMARK(BM_DoubanIMDbSearch)->Unit(benchmark::kMicrosecond);

void BM_DoubanPhotoList(benchmark::State& state) {
    ParsePage(state, OwnPage("douban-photos-2012.html"),
              [](const QString& page) { benchmark::DoNotOptimize(ParseDoubanPhotoList(page)); });
}
BENCHMARK(BM_DoubanPhotoList)->Unit(benchmark::kMicrosecond);

// 5 MB of markup fragments behind the classic layout's marker, through every reader.
// The catalogue service's documents, read without a catalogue.
QString ServiceDocument(const char* name) {
    return QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/../tests/data/service/") +
           QString::fromLatin1(name);
}

void BM_ServiceFilm(benchmark::State& state) {
    ParsePage(state, ServiceDocument("film.xml"),
              [](const QString& text) { benchmark::DoNotOptimize(ReadServiceFilm(text)); });
}
BENCHMARK(BM_ServiceFilm)->Unit(benchmark::kMicrosecond);

void BM_ServiceSearch(benchmark::State& state) {
    // The second argument is passed as false exactly as given.
    ParsePage(state, ServiceDocument("search.xml"), [](const QString& text) {
        benchmark::DoNotOptimize(ReadServiceSearch(text, false));
    });
}
BENCHMARK(BM_ServiceSearch)->Unit(benchmark::kMicrosecond);

void BM_ServicePerson(benchmark::State& state) {
    ParsePage(state, ServiceDocument("person.xml"),
              [](const QString& text) { benchmark::DoNotOptimize(ReadServicePerson(text)); });
}
BENCHMARK(BM_ServicePerson)->Unit(benchmark::kMicrosecond);

void BM_ServiceTop250(benchmark::State& state) {
    ParsePage(state, ServiceDocument("top250.xml"),
              [](const QString& text) { benchmark::DoNotOptimize(ReadServiceTop250(text)); });
}
BENCHMARK(BM_ServiceTop250)->Unit(benchmark::kMicrosecond);

void BM_AllReadersOnFiveMegabytesOfJunk(benchmark::State& state) {
    // The page is a prefix followed by this unit repeated 5·1024·1024 / unit.size() times, rounded
    // down: just under 5 Mi characters, which is about twice that in reported bytes.
    const QString unit = QStringLiteral("<td class=\"nm\"><a href=\"/name/nm1/\">&amp;x</a></tr>"
                                        "<h5>Genre:</h5>|(</table><div class=\"cover\">/subject/");
    const QString page = QStringLiteral("<div class=\"info-content\"><title>搜索") +
                         unit.repeated(5 * 1024 * 1024 / unit.size());
    // Each iteration runs all six page readers on the same text, so the time is their sum. The
    // service readers are not part of it.
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseIMDbTitlePage(page, SeedNames()));
        benchmark::DoNotOptimize(ParseIMDbPosterPage(page));
        benchmark::DoNotOptimize(ParseDoubanSubjectPage(page));
        benchmark::DoNotOptimize(ParseDoubanTitleSearch(page));
        benchmark::DoNotOptimize(ParseDoubanIMDbSearch(page));
        benchmark::DoNotOptimize(ParseDoubanPhotoList(page));
    }
    // Counted the same way as in ParsePage, so the rates compare with the single-page benchmarks.
    state.SetBytesProcessed(state.iterations() * page.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_AllReadersOnFiveMegabytesOfJunk)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
