#pragma once

#include <QString>
#include <QStringList>

// A statement written with ":Name" parameters, rewritten with the engine's
// positional "?" markers. names[i] is the (upper-cased) name of marker i; a
// name may occur more than once. Colons inside string literals, quoted
// identifiers and comments are left alone.
struct TSqlWithParameters {
    QString sql;
    QStringList names;
};

TSqlWithParameters ParseNamedParameters(const QString& sql);
