/*
 * Answers each English-name lookup by passing the held catalogue database to the shared lookup
 * functions, with nothing kept in between.
 */
#include "online/CatalogueEnglishNames.h"

#include "db/Lookups.h"

QString TCatalogueEnglishNames::nameByEnglishName(const QString& table,
                                                  const QString& english) const {
    return GetNameByEnglishName(m_database, table, english);
}

QString TCatalogueEnglishNames::idByEnglishName(const QString& table,
                                                const QString& english) const {
    return GetIDByEnglishName(m_database, table, english);
}
