// start-floor CATALOGUE: the floor of the program's start for bench_start —
// a bare Qt window that attaches the same catalogue, then shows a table of
// one page of rows. It reports its first paint as the program does
// (YINGXIA_START_PROBE) and ends.

#include "SyntheticCatalogue.h"

#include "app/StartProbe.h"
#include "db/Database.h"

#include <QApplication>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QTableView>

// The film list's page, as bench_filmlist reads it.
constexpr int PageRows = 100;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (app.arguments().size() != 2)
        return 2;
    const auto db = TDatabase::open(app.arguments().at(1), SyntheticConnectParams());
    QMainWindow window;
    auto* table = new QTableView(&window);
    auto* model = new QStandardItemModel(PageRows, 10, table);
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column)
            model->setItem(row, column, new QStandardItem(QStringLiteral("影片")));
    table->setModel(model);
    window.setCentralWidget(table);
    window.resize(1024, 768);
    WatchStartProbe(window);
    window.show();
    return QApplication::exec();
}
