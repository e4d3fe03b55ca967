#pragma once

#include <QString>

class TDatabase;
class TTransaction;

// The display order (SORTNO) of reference rows, kept 1..n. Table names come
// from the program's own lists and are checked as identifiers.

// Rewrites SORTNO as 1..n in the present order, inside the caller's transaction.
void RenumberSortNOIn(TTransaction& transaction, const QString& table);

// Puts a row at a place 1..n of the order and numbers every row 1..n again, in
// one transaction: the rows that were at the place and after it move down one.
// A place outside 1..n is refused with the window's own words.
void MoveToSortNO(TDatabase& database, const QString& table, int id, int target);

// The largest SORTNO of the table, 0 when empty, read inside the transaction.
int MaxSortNOIn(TTransaction& transaction, const QString& table);
int MaxIDIn(TTransaction& transaction, const QString& table);
