/*
 * Reads what the main window needs at start in one call: the row count and capacity text of the
 * list of all films, then the standard and custom classification trees.
 */
#include "mainwin/StartFill.h"

#include "db/Database.h"
#include "mainwin/CustomTree.h"
#include "mainwin/FilmListQuery.h"
#include "mainwin/StandardTree.h"

TStartFill ReadStartFill(TDatabase& database) {
    TStartFill fill;
    TFilmListQuery totals(database);
    fill.films = totals.countRows(AllFilmsSql());
    fill.capacity = totals.capacityText(AllFilmsSql().capacitySum);
    fill.standardTree = BuildStandardTree(database);
    fill.customTree = BuildCustomTree(database);
    return fill;
}
