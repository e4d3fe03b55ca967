#pragma once

#include "online/EnglishNameDictionary.h"

#include <QHash>
#include <QList>

// An English-name dictionary held in memory: rows added by hand (tests,
// benchmarks) or read from the seed files a new catalogue is filled from. An
// empty table translates nothing: every name stays English, every ID is "0".
class TEnglishNameTable : public TEnglishNameDictionary {
public:
    void add(const QString& table, int id, const QString& english, const QString& name);

    // Rows of a seed file (tab-separated, a header line naming the columns ID,
    // NAME and ENGLISHNAME, "#" lines are comments). False when the file cannot
    // be read or lacks one of those columns.
    bool addSeedFile(const QString& table, const QString& path);

    QString nameByEnglishName(const QString& table, const QString& english) const override;
    QString idByEnglishName(const QString& table, const QString& english) const override;

private:
    struct TRow {
        int id = 0;
        QString name;
    };
    // The rows of one table matching one English name: a translation needs exactly one.
    const TRow* singleRow(const QString& table, const QString& english) const;

    QHash<QString, QHash<QString, QList<TRow>>> m_tables; // table (upper case) -> English -> rows
};
