#pragma once

#include <QString>

// The three numbers the catalogue service knows a film by; the request uses
// the first usable one (ChooseServiceFilmNumber).
struct TFilmNumbers {
    QString kvxId;
    QString imdbId;   // digits only, no "tt"
    QString doubanId; // digits only
};
