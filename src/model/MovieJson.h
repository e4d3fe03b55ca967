#pragma once

#include "model/Movies.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

class TDatabase;

// A film record as JSON, for scripting and for tests: the record's own field
// names, lists as arrays, the cover as its size and MD5 (never the bytes).
// Keys come out sorted, so two exports of the same film compare as text.
QJsonObject MovieToJson(const TMovies& movie);

// Reads a record written by MovieToJson (the cover part and a film "ID" beside
// the record are ignored: a cover is attached from a picture file, and where a
// film is saved is the caller's choice). Unknown keys and values of the wrong type are
// errors: the result is empty and *error says what and where.
std::optional<TMovies> MovieFromJson(const QJsonObject& json, QString* error);

// What in a record the catalogue does not know: people by ID, genres by their
// Chinese name (unique), countries and subtitles by ID, categories and their
// items. Empty when the record can be saved as it is.
QStringList UnknownReferences(TDatabase& database, const TMovies& movie);
