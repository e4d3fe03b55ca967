#pragma once

#include <QPixmap>
#include <QSize>

// The program's own picture: a film strip across a dark blue ground with the
// name 影匣. Drawn, not loaded, so the program needs no picture files for it.
// The splash window uses it whole; the login dialog as a banner.
QPixmap DrawBrandPicture(const QSize& size);
