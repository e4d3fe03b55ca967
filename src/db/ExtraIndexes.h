#pragma once

#include <QStringList>

class TDatabase;

// Indexes this program adds to the catalogue format for speed on large
// collections (a new catalogue has them from the start). Catalogues made
// before an index was added get it here; the schema upgrade chain carries the
// same step. The quick search's change log (table, sequence, triggers) and the
// table keeping its texts are added the same way, and the log is pruned to
// what the kept texts still need: it is called at start, before any search
// index of the process reads the catalogue. Returns the names of the objects
// created (empty when all were there). Errors are thrown as TDbError.
QStringList AddMissingExtraIndexes(TDatabase& database);
