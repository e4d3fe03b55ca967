#pragma once

#include "online/PageReadStatus.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The reader of OMDb's answer for one title (?i=tt… or ?t=…). OMDb writes
// every value as text and "N/A" for what it does not know; here an unknown
// value is empty, lists are split at their commas, and the numbers lose their
// decoration.
struct TOmdbTitle {
    TPageReadStatus status = TPageReadStatus::NotRecognised;
    QString message; // "Response": "False": OMDb's "Error" ("Movie not found!", "Invalid API key!")
    QString title;
    QString year;     // the first year ("2008" of a series' "2008–2013")
    QString rated;    // "PG-13"
    QString released; // "2010-07-16"
    QString runtime;  // "148 min"
    QStringList genres, directors, actors, languages, countries; // English names
    QString plot;
    QString poster;     // the picture's address
    QString imdbRating; // "8.8"
    QString imdbVotes;  // "2523987"
    QString imdbId;     // digits, without "tt"
};

// Reads an answer. Text that is no OMDb answer is not recognised, or blocked
// when it is a captcha page.
TOmdbTitle ReadOmdbTitle(const QString& text);

// The reader's result as JSON, for the command line (status as its word).
QJsonObject ToJson(const TOmdbTitle& title);
