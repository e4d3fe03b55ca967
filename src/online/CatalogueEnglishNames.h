#pragma once

#include "online/EnglishNameDictionary.h"

class TDatabase;

// The English-name dictionary of an open catalogue: every translation reads
// the reference table afresh (nothing cached, so edits made meanwhile count).
class TCatalogueEnglishNames : public TEnglishNameDictionary {
public:
    explicit TCatalogueEnglishNames(TDatabase& database)
        : m_database(database) {}

    QString nameByEnglishName(const QString& table, const QString& english) const override;
    QString idByEnglishName(const QString& table, const QString& english) const override;

private:
    TDatabase& m_database;
};
