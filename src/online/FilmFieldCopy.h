#pragma once

#include "online/FilmSource.h"

// Field by field between film records: the one place that knows which
// members of TFilmInfo make up a TFilmField (a rating with its votes, MPAA
// with its dictionary ID, …). Lists, persons and the cover are not in the
// record and are copied by the callers.

// Copies the members of field from one record into another.
void CopyFilmField(TFilmField field, const TFilmInfo& from, TFilmInfo& to);

// Whether the record holds a value for field (lists and the cover: false).
bool HasFilmField(TFilmField field, const TFilmInfo& info);

// Every field kept in the record itself (not the lists, persons or cover).
const QList<TFilmField>& RecordFilmFields();
