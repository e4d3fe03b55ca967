#pragma once

#include "mainwin/FilmListSql.h"

#include <QString>

#include <memory>
#include <optional>

class TDatabase;

// What the status bar shows for a node: its film count and its capacity text.
struct TClassNodeNumbers {
    int films = 0;
    QString capacity;
    bool operator==(const TClassNodeNumbers&) const = default;
};

// A node's numbers read by its own two statements.
TClassNodeNumbers StatementNumbers(TDatabase& database, const TFilmListSql& sql);

// The numbers of every node of the standard tree, without a filter. Asking
// each node's statements reads the films once per node (20 s at 50,000
// films); this reads the films, their copies and their child rows once, the
// first time a node is asked for, and adds up for every node the rows its own
// statements count and sum, so the numbers equal StatementNumbers of
// StandardClassificationSql. Capacities are added in another order than the
// engine adds them; sizes that are binary fractions (as measured sizes are)
// add up exactly either way.
class TClassificationNumbers {
public:
    explicit TClassificationNumbers(TDatabase& database);
    ~TClassificationNumbers();

    // Empty where StandardClassificationSql is: the root, category nodes,
    // texts no branch knows.
    std::optional<TClassNodeNumbers> standardNode(const QString& parentText,
                                                  const QString& nodeText);

    struct TTotals;

private:
    const TTotals& totals();

    TDatabase& m_database;
    std::unique_ptr<TTotals> m_totals;
};
