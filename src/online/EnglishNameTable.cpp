/*
 * Keeps English names in memory for tests and similar uses. Rows come from add or from
 * tab-separated seed files and are keyed by the upper-cased table name, then by the exact English
 * text. A lookup answers only when exactly one row matches.
 */
#include "online/EnglishNameTable.h"

#include <QFile>

#include <algorithm>

void TEnglishNameTable::add(const QString& table, int id, const QString& english,
                            const QString& name) {
    // Table names are upper-cased on both add and lookup, while English names must match exactly.
    // Adding a second row under the same English name makes that name ambiguous to lookups.
    m_tables[table.toUpper()][english].append({id, name});
}

bool TEnglishNameTable::addSeedFile(const QString& table, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // The first line must name the ID, NAME and ENGLISHNAME columns, in any order, separated by
    // tabs.
    const QStringList header = QString::fromUtf8(file.readLine()).trimmed().split(u'\t');
    const qsizetype idColumn = header.indexOf(QStringLiteral("ID"));
    const qsizetype nameColumn = header.indexOf(QStringLiteral("NAME"));
    const qsizetype englishColumn = header.indexOf(QStringLiteral("ENGLISHNAME"));
    if (idColumn < 0 || nameColumn < 0 || englishColumn < 0)
        return false;
    // Example: with ID at 0, ENGLISHNAME at 1 and NAME at 2, a line needs 3 fields; shorter lines
    // are skipped silently.
    const qsizetype needed = std::max({idColumn, nameColumn, englishColumn}) + 1;
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine());
        line.chop(line.endsWith(u'\n') ? 1 : 0);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        if (fields.size() >= needed)
            add(table, fields[idColumn].toInt(), fields[englishColumn], fields[nameColumn]);
    }
    return true;
}

const TEnglishNameTable::TRow* TEnglishNameTable::singleRow(const QString& table,
                                                            const QString& english) const {
    const auto tableRows = m_tables.constFind(table.toUpper());
    if (tableRows == m_tables.constEnd())
        return nullptr;
    const auto rows = tableRows->constFind(english);
    // A missing English name and a duplicated one both give no row, so callers fall back to the
    // English text or "0".
    if (rows == tableRows->constEnd() || rows->size() != 1)
        return nullptr;
    return &rows->first();
}

QString TEnglishNameTable::nameByEnglishName(const QString& table, const QString& english) const {
    const TRow* row = singleRow(table, english);
    return row ? row->name : english;
}

QString TEnglishNameTable::idByEnglishName(const QString& table, const QString& english) const {
    const TRow* row = singleRow(table, english);
    return QString::number(row ? row->id : 0);
}
