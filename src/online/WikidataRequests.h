#pragma once

#include <QString>
#include <QStringList>

// The addresses of Wikidata's APIs the Wikidata film source asks, under the
// site of the settings ("Wikidata"/"APIBase", "https://www.wikidata.org"). None
// needs a key.

// Wikidata's properties for a film's numbers on the film sites.
inline const QString WikidataImdbProperty = QStringLiteral("P345");
inline const QString WikidataDoubanProperty = QStringLiteral("P4529");

// The items carrying a statement property = value (as "haswbstatement:" in the
// action API's full-text search: the search index holds every item's
// identifiers, and the answer is small).
QString WikidataSearchAddress(const QString& apiBase, const QString& property,
                              const QString& value);
// An item through the REST API: labels, statements and site links.
QString WikidataItemAddress(const QString& apiBase, const QString& id);
// The labels of up to 50 items in simplified Chinese and English (wbgetentities),
// with their statements too when withClaims (a person's IMDb number).
QString WikidataLabelsAddress(const QString& apiBase, const QStringList& ids, bool withClaims);
// The most items one labels request may name.
constexpr int WikidataLabelsLimit = 50;

// A picture of Wikimedia Commons, by file name, scaled to a cover's width.
QString CommonsPictureAddress(const QString& commonsBase, const QString& fileName);
