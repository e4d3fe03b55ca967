#pragma once

#include <QStringList>

class TDatabase;

// Indexes this program adds to the catalogue format for speed on large
// collections (a new catalogue has them from the start). Catalogues made
// before an index was added get it here; the schema upgrade chain carries the
// same step. The quick search's change log (table, sequence, triggers) is
// added the same way, and emptied: it is called at start, before any search
// index reads the catalogue. Returns the names of the objects created (empty
// when all were there). Errors are thrown as TDbError.
QStringList AddMissingExtraIndexes(TDatabase& database);
