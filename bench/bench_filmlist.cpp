// The main window's film list on a catalogue of synthetic films (50,000 made
// here, or any other given): the window's start up to its first page on
// screen, opening the list, changing the page and locating a film. Each is
// paired in the same iteration with its floor, counters floor_ms and ratio
// (ours / floor):
// - start: a bare window with a table of 100 rows, and the attachment;
// - open, page change, locate: the program's own statements for that list or
//   page run directly through the Firebird layer, without the model.
// Counter films gives the catalogue's size.
//
// YINGXIA_SYNTHETIC_CATALOGUE=FILE uses a copy of an existing synthetic
// catalogue (made by synthetic-catalogue) instead of making one, e.g. one of
// 200,000 films.

#include "BenchCatalogue.h"

#include "app/AppGlobals.h"
#include "app/UserPrompt.h"
#include "db/DataFrm.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "mainwin/FilmBrowser.h"
#include "mainwin/FilmListModel.h"
#include "mainwin/FilmListQuery.h"
#include "mainwin/ui/MainFrm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include <benchmark/benchmark.h>

namespace {

constexpr int Films = 50000;
constexpr int PageSize = 100;

// A program folder whose catalogue is the synthetic one.
const QString& ProgramFolder() {
    static QTemporaryDir dir;
    static const QString folder = [] {
        const QString app = dir.path() + u'/';
        const QString catalogue = app + QStringLiteral("sample.fdb");
        PrepareBenchCatalogue(catalogue, Films, 0.1);
        // The shutdown backup is measured apart; here it would dominate.
        QFile settings(app + QStringLiteral("vovo.cfg"));
        settings.open(QIODevice::WriteOnly);
        settings.write("[DBSettings]\nDBPath=appPath\nDBName=sample.fdb\n"
                       "[Backup]\nPath=backup\nAutoBackup=0\n");
        return app;
    }();
    return folder;
}

TRecordingPrompt& Prompt() {
    static TRecordingPrompt prompt;
    return prompt;
}

TDataFrm& Data() {
    static TDataFrm data(ProgramFolder(), Prompt());
    return data;
}

TDatabase& Catalogue() {
    return Data().IBDB();
}

double MsSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

void SetRatio(benchmark::State& state, double ours, double floor) {
    state.counters["floor_ms"] =
        floor / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["ratio"] = floor > 0 ? ours / floor : 0;
}

int FilmCount() {
    TTransaction transaction(Catalogue(), TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select count(*) from FILM"));
    query.next();
    return query.value(0).toInt();
}

// The statements of a page read through the Firebird layer: every field of
// every row.
int ReadPageDirectly(const TFilmPageRead& read) {
    TTransaction transaction(Catalogue(), TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.prepare(read.statement);
    int rows = 0;
    const auto readRows = [&] {
        query.open();
        while (query.next()) {
            for (int field = 0; field < query.fieldCount(); ++field)
                benchmark::DoNotOptimize(query.value(field));
            ++rows;
        }
    };
    if (!read.keyed) {
        for (auto it = read.parameters.begin(); it != read.parameters.end(); ++it)
            query.bind(it.key(), it.value());
        readRows();
    }
    for (int film : read.films) {
        query.bind(QStringLiteral("FILMID"), film);
        readRows();
    }
    return rows;
}

// The pages a page change visits in turn: first, last and spread across the
// whole list, so that few iterations still see pages far from either end.
int SpreadPage(int iteration, int pageCount) {
    const double spots[] = {0.0, 1.0, 0.5, 0.25, 0.75, 0.1, 0.9, 0.4, 0.6};
    const double spot = spots[iteration % (sizeof spots / sizeof spots[0])];
    return 1 + static_cast<int>(spot * (pageCount - 1));
}

// Films to locate, spread across the catalogue the same way (IDs 1 … films).
int SpreadFilm(int iteration, int films) {
    return SpreadPage(iteration, films);
}

// Opening all films: counts, capacity and the first page, in a browser that
// has counted nothing yet. The floor runs the same count, capacity and page
// statements.
void BM_OpenAllFilms(benchmark::State& state) {
    double ours = 0, floor = 0;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TFilmBrowser browser(Catalogue());
        browser.query().setPaging(true, PageSize);
        TFilmListQuery query(Catalogue());
        query.setPaging(true, PageSize);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        browser.showAll();
        ours += MsSince(timer);
        rows = browser.model().rowCount();
        timer.restart();
        query.open(); // the count and the capacity
        benchmark::DoNotOptimize(ReadPageDirectly(query.pageRead()));
        floor += MsSince(timer);
    }
    SetRatio(state, ours, floor);
    state.counters["films"] = FilmCount();
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenAllFilms)->Unit(benchmark::kMillisecond)->Iterations(4);

// A page change with the list's keys read (as they are once the window has
// been idle a moment after opening the list).
void BM_PageChange(benchmark::State& state) {
    TFilmBrowser browser(Catalogue());
    browser.query().setPaging(true, PageSize);
    browser.showAll();
    browser.finishKeys();
    TFilmListQuery& query = browser.query();
    double ours = 0, floor = 0;
    int page = 0;
    for (auto _ : state) {
        const int target = SpreadPage(page++, query.pageCount());
        QElapsedTimer timer;
        timer.start();
        browser.gotoPage(target);
        ours += MsSince(timer);
        timer.restart();
        benchmark::DoNotOptimize(ReadPageDirectly(query.pageRead()));
        floor += MsSince(timer);
    }
    SetRatio(state, ours, floor);
    state.counters["rows"] = browser.model().rowCount();
    state.counters["pages"] = query.pageCount();
}
BENCHMARK(BM_PageChange)->Unit(benchmark::kMillisecond);

// A far page right after the list was opened: the keys up to it are read first.
void BM_PageChangeRightAfterOpening(benchmark::State& state) {
    TFilmBrowser browser(Catalogue());
    browser.query().setPaging(true, PageSize);
    double ours = 0;
    int page = 1; // not the first page
    for (auto _ : state) {
        state.PauseTiming();
        browser.showAll();
        const int target = SpreadPage(page++, browser.query().pageCount());
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        browser.gotoPage(target);
        ours += MsSince(timer);
    }
    state.counters["pages"] = browser.query().pageCount();
}
BENCHMARK(BM_PageChangeRightAfterOpening)->Unit(benchmark::kMillisecond)->Iterations(8);

// Enter on a quick-search result while the list shows all films (the usual
// case): the list opens on the film's page. The floor reads that page's
// statements.
void BM_LocateFilm(benchmark::State& state) {
    TFilmBrowser browser(Catalogue());
    browser.query().setPaging(true, PageSize);
    browser.showAll();
    browser.finishKeys();
    const int films = FilmCount();
    double ours = 0, floor = 0;
    int iteration = 0;
    for (auto _ : state) {
        const int film = SpreadFilm(iteration++, films);
        QElapsedTimer timer;
        timer.start();
        browser.showAllAtFilm(film);
        ours += MsSince(timer);
        timer.restart();
        benchmark::DoNotOptimize(ReadPageDirectly(browser.query().pageRead()));
        floor += MsSince(timer);
        if (browser.model().rowOfFilm(film) < 0)
            state.SkipWithError("the located film is not on its page");
    }
    SetRatio(state, ours, floor);
}
BENCHMARK(BM_LocateFilm)->Unit(benchmark::kMillisecond);

// The same from a classification: the keys of all films are read up to the film.
void BM_LocateFilmFromAClassification(benchmark::State& state) {
    const int films = FilmCount();
    double ours = 0;
    int iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TFilmBrowser browser(Catalogue());
        browser.query().setPaging(true, PageSize);
        const int film = SpreadFilm(iteration++, films);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        browser.showAllAtFilm(film);
        ours += MsSince(timer);
    }
    state.counters["films"] = films;
}
BENCHMARK(BM_LocateFilmFromAClassification)->Unit(benchmark::kMillisecond)->Iterations(8);

// Processes events until the window has been painted once.
void WaitForPaint(QWidget& window) {
    struct TPaintSpy : QObject {
        QWidget* window = nullptr;
        bool painted = false;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint && watched->isWidgetType() &&
                static_cast<QWidget*>(watched)->window() == window)
                painted = true;
            return false;
        }
    } spy;
    spy.window = &window;
    qApp->installEventFilter(&spy);
    window.show();
    QElapsedTimer limit;
    limit.start();
    while (!spy.painted && limit.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    qApp->removeEventFilter(&spy);
}

// From nothing to the main window's first page on screen: the data module
// (attachment, start checks) and the window. The floor is a bare window with
// a table of one page of rows, on a fresh attachment of the same catalogue.
// Counter trees_ms: from the first paint until the totals are counted and the
// classification trees filled; longest_stall_ms: the longest the window did
// not answer events meanwhile.
void BM_MainWindowStart(benchmark::State& state) {
    Data(); // the catalogue is made, and the start checks have run once
    double ours = 0, floor = 0, trees = 0, stall = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            TDataFrm data(ProgramFolder(), Prompt());
            TmainFrm window(data, Prompt());
            WaitForPaint(window);
            ours += MsSince(timer);
            state.PauseTiming();
            QElapsedTimer filling, step;
            filling.start();
            step.start();
            while (!window.startFinished()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                stall = std::max(stall, MsSince(step));
                step.restart();
            }
            trees += MsSince(filling);
            window.hide();
        }
        state.ResumeTiming();
        timer.restart();
        {
            auto db = TDatabase::open(Catalogue().path(), Catalogue().params());
            QMainWindow window;
            auto* table = new QTableView(&window);
            auto* model = new QStandardItemModel(PageSize, 10, table);
            for (int row = 0; row < PageSize; ++row)
                for (int column = 0; column < 10; ++column)
                    model->setItem(row, column, new QStandardItem(QStringLiteral("影片")));
            table->setModel(model);
            window.setCentralWidget(table);
            window.resize(1024, 768);
            WaitForPaint(window);
        }
        floor += MsSince(timer);
    }
    SetRatio(state, ours, floor);
    state.counters["trees_ms"] =
        trees / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["longest_stall_ms"] = stall;
}
BENCHMARK(BM_MainWindowStart)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
