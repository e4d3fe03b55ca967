/*
 * Gives the benchmarks their large catalogue and a direct-read floor for one page of the film
 * list. SharedBenchCatalogue calls PrepareBenchCatalogue once per process into a temporary folder
 * and keeps the opened database for the rest of the process. ReadFilmRowsDirectly reads from it,
 * or from any open catalogue, in its own read-only transaction.
 */
#include "BenchCatalogue.h"

#include "SyntheticCatalogue.h"

#include "db/Database.h"
#include "db/ExtraIndexes.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "mainwin/FilmListModel.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

void PrepareBenchCatalogue(const QString& path, int films, double coverShare) {
    const QString given = qEnvironmentVariable("YINGXIA_SYNTHETIC_CATALOGUE");
    // A catalogue named by the variable takes the place of generation, so films and coverShare are
    // ignored in that case.
    if (!given.isEmpty() && QFile::exists(given)) {
        QFile::copy(given, path);
        // Made by an earlier build: brought to the format this one expects.
        AddMissingExtraIndexes(*TDatabase::open(path, SyntheticConnectParams()));
        return;
    }
    TSyntheticOptions options;
    options.films = films;
    options.coverShare = coverShare;
    CreateSyntheticCatalogue(path, options);
}

TDatabase& SharedBenchCatalogue(double coverShare) {
    static QTemporaryDir dir;
    // Initialised on the first call only: that call's coverShare decides the catalogue, and later
    // calls with another share get the same database.
    static const std::unique_ptr<TDatabase> db = [coverShare] {
        const QString path = dir.filePath(QStringLiteral("synthetic.fdb"));
        PrepareBenchCatalogue(path, 50000, coverShare);
        return TDatabase::open(path, SyntheticConnectParams());
    }();
    return *db;
}

int ReadFilmRowsDirectly(TDatabase& database, const QString& sql, const QVariantHash& params,
                         const QList<TFilmListColumn>& columns) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.prepare(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.bind(it.key(), it.value());
    query.open();
    std::vector<int> fields;
    for (const TFilmListColumn& column : columns)
        fields.push_back(query.fieldIndex(column.field));
    int rows = 0;
    // Stops after one model block; columns the statement lacks get a negative index and are
    // skipped.
    while (rows < TFilmListModel::BlockSize && query.next()) {
        for (int field : fields)
            if (field >= 0)
                benchmark::DoNotOptimize(query.value(field));
        ++rows;
    }
    return rows;
}
