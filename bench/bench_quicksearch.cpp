// The quick search of the film page on a catalogue of 50,000 synthetic films:
// one keystroke's search (a title, pinyin initials, a person) through the
// search functions, beside the plain statements run directly through the
// Firebird layer with the same pattern bound (the engine's floor).
//
// YINGXIA_SYNTHETIC_CATALOGUE=FILE uses a copy of an existing synthetic
// catalogue (made by synthetic-catalogue) instead of making one.

#include "BenchCatalogue.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "mainwin/QuickSearch.h"

#include <QCoreApplication>
#include <QFile>
#include <memory>

#include <benchmark/benchmark.h>

namespace {

constexpr int Films = 50000;

TDatabase& Catalogue() {
    return SharedBenchCatalogue();
}

// Texts a user types, in the three kinds of search.
const char* const Texts[] = {"霸王别", "silent.moon", "bwbj", "golden"};

QString TextOf(const benchmark::State& state) {
    return QString::fromUtf8(Texts[state.range(0)]);
}

// The search statements in their plain form, the pattern bound in place of
// a quoted literal.
const QString PlainFilmSql = QStringLiteral(
    " Select a.id, a.SortNO, a.Title, a.FilmYear, a.title_cn, b.CAPACITY, c.name as media,"
    " d.name as filmversion, e.name as HDName from film a"
    " left join collection b on a.id = b.filmid left join dict_media c on b.mediaid = c.id"
    " left join dict_filmversion d on b.filmversionid = d.id"
    " left join HARDDISK e on b.HD_HDID = e.ID"
    " where upper(a.pym) like upper(:S) or upper(a.Title) like upper(:S)"
    " or upper(a.Title_cn) like upper(:S) or upper(a.Title_en) like upper(:S)"
    " or a.IMDBID like :S or a.DoubanID like :S order by a.SortNo");
const QString PlainPersonSql =
    QStringLiteral(" Select * from DICT_PERSON where upper(pym) like upper(:S)"
                   " or Upper(EnglishName) like Upper(:S) or name like :S");

int RunDirectly(const QString& sql, const QString& text) {
    TTransaction transaction(Catalogue(), TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.prepare(sql);
    query.bind(QStringLiteral("S"), QuickSearchPattern(text));
    query.open();
    int rows = 0;
    while (query.next()) {
        for (int field = 0; field < query.fieldCount(); ++field)
            benchmark::DoNotOptimize(query.value(field));
        ++rows;
    }
    return rows;
}

void BM_SearchFilms(benchmark::State& state) {
    const QString text = TextOf(state);
    qsizetype rows = 0;
    for (auto _ : state)
        rows = SearchFilms(Catalogue(), text).size();
    state.counters["rows"] = rows;
}
BENCHMARK(BM_SearchFilms)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_SearchFilms_EngineFloor(benchmark::State& state) {
    const QString text = TextOf(state);
    int rows = 0;
    for (auto _ : state)
        rows = RunDirectly(PlainFilmSql, text);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_SearchFilms_EngineFloor)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_SearchPeople(benchmark::State& state) {
    const QString text = TextOf(state);
    qsizetype rows = 0;
    for (auto _ : state)
        rows = SearchPeople(Catalogue(), text).size();
    state.counters["rows"] = rows;
}
BENCHMARK(BM_SearchPeople)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_SearchPeople_EngineFloor(benchmark::State& state) {
    const QString text = TextOf(state);
    int rows = 0;
    for (auto _ : state)
        rows = RunDirectly(PlainPersonSql, text);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_SearchPeople_EngineFloor)->Arg(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
