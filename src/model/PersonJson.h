#pragma once

#include "model/MovieTypes.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// A person of the person table as JSON, for `yingxia-cli person` and scripts:
// "ID", "KVXID", "IMDBID", "Name_cn", "Name_en", "pym", "BirthDate",
// "DeathDate", "Biography", and "Photo" as its size and MD5 (never the bytes:
// the picture travels as a file of its own, like a film's cover).
QJsonObject PersonToJson(const TPerson& person);

// Reads what PersonToJson wrote. "ID" and "Photo" are read past: where the
// person is stored is the caller's choice, and a photo comes from a picture
// file. "Films" (what `person show` adds) is read past as well: a person's
// films are the films' business. Any other key, or a value of the wrong
// type, is an error: the result is empty and *error says where and what.
std::optional<TPerson> PersonFromJson(const QJsonObject& json, QString* error);

// Everything that stops the person from being stored as the record says, one
// line each, starting with the field: a Chinese or an English name, texts that
// fit their columns, an IMDb number of digits only (the part after "nm"), and
// pinyin initials that are those of the Chinese name (they are computed, never
// stored as given) or empty.
QStringList CheckPersonFields(const TPerson& person);

// The record as it is stored: the names, numbers and birthday without
// surrounding blanks (as the artist editor saves them), the biography as it is.
TPerson TrimmedPerson(TPerson person);
