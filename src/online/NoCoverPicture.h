#pragma once

#include <QByteArray>

class TDatabase;

// The picture shown for films without a cover: row 0 of FILM_COVER.

// Its JPEG bytes; empty when the row is missing or holds no readable picture.
QByteArray ReadNoCoverPicture(TDatabase& database);
// Replaces it (the row is made when a catalogue lacks it).
void StoreNoCoverPicture(TDatabase& database, const QByteArray& jpeg);
