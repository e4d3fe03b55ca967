#pragma once

#include "model/Movies.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// A film record as JSON, for scripting and for tests: the record's own field
// names, lists as arrays, the cover as its size and MD5 (never the bytes).
// Keys come out sorted, so two exports of the same film compare as text.
QJsonObject MovieToJson(const TMovies& movie);

// Reads a record written by MovieToJson. The cover part and a film "ID" beside
// the record are ignored: a cover is attached from a picture file, and where a
// film is saved is the caller's choice; HavCover is read as written (the record
// then has no picture for it: MovieImport.h checks that one is given). Unknown
// keys and values of the wrong type are errors: the result is empty and *error
// says what and where. Whether the values fit the catalogue is MovieImport.h's
// to check.
std::optional<TMovies> MovieFromJson(const QJsonObject& json, QString* error);
