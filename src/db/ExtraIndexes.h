#pragma once

#include <QStringList>

class TDatabase;

// Indexes this program adds to the catalogue format for speed on large
// collections (a new catalogue has them from the start). Catalogues made
// before an index was added get it here; the schema upgrade chain carries the
// same step. Returns the names of the indexes created (empty when all were
// there). Errors are thrown as TDbError.
QStringList AddMissingExtraIndexes(TDatabase& database);
