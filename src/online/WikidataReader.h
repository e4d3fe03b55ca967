#pragma once

#include "online/PageReadStatus.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

// Readers of Wikidata's answers: an item (the REST API's entity, or the action
// API's "entities" object as wbgetentities and Special:EntityData write it),
// the labels of many items (wbgetentities), and the search for an item by one
// of its statements. Pure JSON processing; no network.
//
// Of the statements only the best ones count, as Wikidata itself ranks them:
// the preferred ones when there are any, else the normal ones; deprecated
// statements never.

// What the film source takes from an item.
struct TWikidataItem {
    TPageReadStatus status = TPageReadStatus::NotRecognised;
    QString message;  // the answer's own error text when it carries one
    QString id;       // "Q25188"
    QString label_cn; // the zh-hans label, else zh-cn, else zh
    QString label_en;
    QString imdbId;   // P345 as written: "tt1375666" for a film, "nm0634240" for a person
    QString doubanId; // P4529
    // P57, P161, P136, P495: the linked items' Q-numbers in statement order.
    QStringList directors, cast, genres, countries;
    // P577: the earliest publication known to the day ("2010-07-08"), else the
    // earliest known to the month ("2010-07") or year ("2010").
    QString releaseDate;
    QString year;    // the release date's year
    int runtime = 0; // P2047 in minutes, 0 when unknown
    QString image;   // P18: a file name on Wikimedia Commons
    QString poster;  // P3383 (film poster): a file name on Wikimedia Commons
};

// The labels (and, when the answer carries claims, the IMDb numbers) of many
// items, by Q-number. An item the answer calls missing is left out.
struct TWikidataLabels {
    TPageReadStatus status = TPageReadStatus::NotRecognised;
    QString message;
    QMap<QString, TWikidataItem> items;
};

// The items a statement search found, best match first.
struct TWikidataSearch {
    TPageReadStatus status = TPageReadStatus::NotRecognised;
    QString message;
    QStringList ids; // Q-numbers
};

// Reads one item. An error answer ({"error": …} of the action API, {"code":
// …, "message": …} of the REST API) or an item the answer calls missing is
// not recognised, with the answer's text as the message; a robot-policy or
// captcha page is blocked.
TWikidataItem ReadWikidataItem(const QString& text);

// Reads a wbgetentities answer for the labels of many items.
TWikidataLabels ReadWikidataLabels(const QString& text);

// Reads the action API's full-text search (list=search) as a
// "haswbstatement:" search answers it: the titles of items in the main
// namespace are their Q-numbers.
TWikidataSearch ReadWikidataSearch(const QString& text);

// The reader's result as JSON, for the command line (status as its word).
QJsonObject ToJson(const TWikidataItem& item);
