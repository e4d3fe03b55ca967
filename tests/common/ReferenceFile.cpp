/*
 * Compares a test's text dump with a UTF-8 file under the test data folder, or rewrites that file
 * when the YINGXIA_REGENERATE variable is exactly "1". On a mismatch, the QTest message carries
 * the first line where the two texts differ, so a long dump need not be diffed by hand. DumpValue
 * escapes a value so that it fits on one line of such a dump.
 */
#include "ReferenceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

QString ReferencePath(const QString& relativePath) {
    return QStringLiteral(YINGXIA_TEST_DATA_DIR "/") + relativePath;
}

// Only the exact text "1" turns regeneration on; any other value, such as "true", still compares.
bool Regenerating() {
    return qEnvironmentVariable("YINGXIA_REGENERATE") == QStringLiteral("1");
}

// The first line where two dumps differ, both versions, for a readable failure.
QString FirstDifference(const QString& actual, const QString& expected) {
    const QStringList actualLines = actual.split(u'\n');
    const QStringList expectedLines = expected.split(u'\n');
    for (qsizetype i = 0; i < std::max(actualLines.size(), expectedLines.size()); ++i) {
        const QString got = actualLines.value(i, QStringLiteral("<end>"));
        const QString want = expectedLines.value(i, QStringLiteral("<end>"));
        if (got != want)
            return QStringLiteral("line %1:\n  actual:   %2\n  expected: %3")
                .arg(i + 1)
                .arg(got, want);
    }
    return {};
}

} // namespace

void CompareWithReferenceFile(const QString& actual, const QString& relativePath) {
    const QString path = ReferencePath(relativePath);
    QFile file(path);
    // A regenerating run writes and returns before any comparison, so it fails only when the file
    // cannot be opened. mkpath makes the folder for a brand-new reference file.
    if (Regenerating()) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
        file.write(actual.toUtf8());
        qInfo("regenerated %s", qPrintable(relativePath));
        return;
    }
    QVERIFY2(file.open(QIODevice::ReadOnly),
             qPrintable(QStringLiteral("missing reference file %1 (YINGXIA_REGENERATE=1 writes it)")
                            .arg(relativePath)));
    // Read back as UTF-8, the same encoding regeneration writes, so non-ASCII titles compare as
    // text.
    const QString expected = QString::fromUtf8(file.readAll());
    QVERIFY2(actual == expected,
             qPrintable(relativePath + u' ' + FirstDifference(actual, expected)));
}

QString DumpValue(const QString& value) {
    QString escaped = value;
    // Backslash goes first; escaping it after the others would double the backslashes they add,
    // turning a newline into "\\\\n".
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'\r', QStringLiteral("\\r"));
    escaped.replace(u'\n', QStringLiteral("\\n"));
    escaped.replace(u'\t', QStringLiteral("\\t"));
    return escaped;
}
