#pragma once

#include "mainwin/FilmListColumns.h"

#include <QString>
#include <QVariantHash>

class TDatabase;

// The large catalogue the benchmarks share: a file at `path`, made with
// CreateSyntheticCatalogue (`films` films, `coverShare` of them with covers),
// or, when YINGXIA_SYNTHETIC_CATALOGUE names an existing synthetic catalogue,
// a copy of that file (never the file itself: benchmarks write to it).
void PrepareBenchCatalogue(const QString& path, int films = 50000, double coverShare = 0.0);

// The process's one attached bench catalogue at 50,000 films (made or copied
// as above into a temporary folder on first use).
TDatabase& SharedBenchCatalogue(double coverShare = 0.0);

// Reads up to one model block of a film list statement's rows the way the
// film list model does (the given columns, no pictures), straight through
// the Firebird layer: the engine's floor for a page of the list.
int ReadFilmRowsDirectly(TDatabase& database, const QString& sql, const QVariantHash& params,
                         const QList<TFilmListColumn>& columns);
