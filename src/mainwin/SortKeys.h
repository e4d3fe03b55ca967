#pragma once

#include <QList>
#include <QString>

class TDatabase;

// The sort keys of the film list (DICT_SORT): one per list column and one per
// leaf of the user's own classification, offered in a menu ordered by use, and
// combined into a multi-key order by the multi-key sort dialog.

// Brings DICT_SORT in step with the list's columns: a column without a key gets
// one (new IDs and SORTNOs continue after the largest), a column with exactly one
// key gets its caption refreshed, a column with several is left alone. Titles sort
// by their pinyin keys (PYM_TITLE, PYM_TITLE_CN); keys of older catalogues that
// still name TITLE or TITLE_CN are renamed, keeping their ID and use count.
// Each statement is committed by itself.
void SynchroniseSortKeys(TDatabase& database);

// One entry of the sort menu: the key's ID (its tag) and caption.
struct TSortMenuEntry {
    int id = 0;
    QString caption;
};

// The keys offered in the sort menu (CHK = 1), most used first; keys used equally
// often keep the list's column order.
QList<TSortMenuEntry> SortMenuEntries(TDatabase& database);

// One sort key with the column list it orders by.
struct TSortKey {
    int id = 0;
    QString caption;
    QString column; // FNAME: a V_FILM column, or several joined by ", "
};

// Every sort key, most used first (the multi-key dialog's list).
QList<TSortKey> AllSortKeys(TDatabase& database);

// A multi-key order: the IDs joined by "+" (stored as SortByID), the columns
// joined by ", " (the ORDER BY list) and the captions joined by "+" (shown).
struct TMultiSortChoice {
    QString ids, columns, captions;
};

// The choice made of the chosen keys, in the order given.
TMultiSortChoice MultiSortChoice(const QList<TSortKey>& chosen);

// The film list's ORDER BY list when every item of `orderBy` ("A", "A DESC",
// "A, B") names one of `columns` (compared without regard to case); empty
// otherwise. The sort comes from the settings file and from DICT_SORT, both of
// which a user can edit: nothing else ever reaches the statement.
QString CheckedOrderBy(const QString& orderBy, const QStringList& columns);
