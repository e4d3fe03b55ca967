#pragma once

#include <QString>
#include <QVariant>
#include <QVariantHash>
#include <QVariantList>

#include <optional>

class TDatabase;
class TTransaction;

// Small pieces shared by the catalogue operations.

// The name itself when it can stand as a table or column name in a statement
// (letters, digits and "_", not starting with a digit); anything else is
// refused with a Usage error, so a name can never carry SQL of its own.
QString CheckedSqlIdentifier(const QString& name);

// The values of the only row a SELECT gives, in column order; empty when it
// gives no row or more than one. A bound text longer than the column it is
// compared with cannot match any row and also gives an empty result.
std::optional<QVariantList> ReadSingleRow(TTransaction& transaction, const QString& sql,
                                          const QVariantHash& params = {});
std::optional<QVariantList> ReadSingleRow(TDatabase& database, const QString& sql,
                                          const QVariantHash& params = {});

// The first column of the first row (an aggregate such as count or max); an
// invalid QVariant when there is no row, the value is NULL, or a bound text is
// longer than the column it is compared with.
QVariant ReadScalar(TDatabase& database, const QString& sql, const QVariantHash& params = {});

// Runs one statement in a transaction of its own, commits it, and gives the
// number of rows it changed.
quint64 ExecuteCommitted(TDatabase& database, const QString& sql, const QVariantHash& params = {});

// A column value as a user reads it: NULL empty, decimals with their own number
// of places ("7.5"), dates "2010-03-07", timestamps "2010-03-07 21:05:00",
// doubles without trailing noise.
QString ValueAsText(const QVariant& value);
