#pragma once

#include "model/MovieTypes.h"

#include <QHash>
#include <QString>

class TTransaction;

// Puts the persons a download brought into the person table, inside the
// transaction that saves their film: nothing of a download reaches the
// catalogue before the collector saves.
//
// A person is the stored row with their IMDb number when they have one, else
// the row with their service number, else (a source without numbers) the row
// with the same Chinese and English names; a number that is empty never
// matches (it would pick any person without one). Exactly one such row is
// updated, otherwise a row is added. An update never blanks what is stored: a value the
// source did not know (empty) keeps the stored one, and an empty Chinese name
// keeps the stored name and its pinyin initials.
class TPersonStore {
public:
    explicit TPersonStore(TTransaction& transaction)
        : m_transaction(transaction) {}

    // The person's ID in the person table (stored now when downloaded, the
    // person's own ID otherwise). A person met twice in one save (director and
    // actor) is stored once.
    int idOf(const TPerson& person);

private:
    int store(const TPerson& person);
    int matchingRow(const TPerson& person);
    void update(int id, const TPerson& person);
    int insert(const TPerson& person);

    TTransaction& m_transaction;
    QHash<QString, int> m_stored; // identity key -> ID, within this save
};
