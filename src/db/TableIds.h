#pragma once

#include <QString>

class TDatabase;

// New identifiers and the display order of rows. Every table of the catalogue
// has an integer ID given by the program (largest ID + 1), and reference
// tables a SORTNO that orders their rows 1..n. Table names are checked: only
// plain identifiers are accepted.

// The largest ID of the table; 0 when it has no rows, so a first row gets 1.
int GetMaxID(TDatabase& database, const QString& table);

// The largest SORTNO of the table; 0 when it has no rows.
int GetMaxSortNO(TDatabase& database, const QString& table);

// Rewrites SORTNO as 1..n in the present order, closing the gaps a delete leaves.
void RenumberSortNO(TDatabase& database, const QString& table);

// Moves a row one place up (SORTNO − 1) or down (SORTNO + 1), swapping with the
// row that held that place. With no row in that place only the moved row
// changes (moving the first row up gives it 0). An unknown ID changes nothing.
void MoveSortNO(TDatabase& database, const QString& table, int id, bool up);
