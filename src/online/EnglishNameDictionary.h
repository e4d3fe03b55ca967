#pragma once

#include <QString>

// Translation of the English names a web page uses (countries, languages,
// colours, genres) into the catalogue's own rows: the reference tables
// DICT_COUNTRY, DICT_LANGUAGE, DICT_COLOR and DICT_GENRE match them on their
// EnglishName column. The page readers take one of these so that they stay
// pure text processing; the program passes the catalogue, tests a fixed table.
class TEnglishNameDictionary {
public:
    virtual ~TEnglishNameDictionary() = default;

    // The Chinese name of the row of `table` whose English name is `english`;
    // the English text itself when there is not exactly one such row.
    virtual QString nameByEnglishName(const QString& table, const QString& english) const = 0;
    // That row's ID as text; "0" when there is not exactly one such row.
    virtual QString idByEnglishName(const QString& table, const QString& english) const = 0;
};
