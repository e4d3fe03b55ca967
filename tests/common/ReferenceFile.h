#pragma once

#include <QString>

// Reference-file tests: a reader's whole result is dumped as stable text and
// compared with a checked-in file under tests/data/ (relativePath names it).
// With YINGXIA_REGENERATE=1 in the environment the file is written instead of
// compared; review the diff of the regenerated files before committing them.
// Reports a failure through QTest (call it last in a test function).
void CompareWithReferenceFile(const QString& actual, const QString& relativePath);

// A value on one line of such a dump: backslash, CR, LF and tab escaped.
QString DumpValue(const QString& value);
