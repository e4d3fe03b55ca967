#pragma once

#include "db/ConnectParams.h"

#include <QString>

// A catalogue of generated films that look like a collector's: Chinese and
// English titles, people shared between films, genres, countries, one copy per
// film on one of a few dozen hard disks with its files, audio tracks and
// subtitles. The same seed gives the same catalogue.
struct TSyntheticOptions {
    int films = 50000;
    quint32 seed = 20261213;
    // Share of films that get a cover picture (0 to 1); covers are small JPEGs.
    double coverShare = 0.0;
};

struct TSyntheticResult {
    qint64 createMs = 0; // empty catalogue with its reference content
    qint64 fillMs = 0;   // the generated films
    qint64 fileBytes = 0;
};

TConnectParams SyntheticConnectParams();

// Creates path (which must not exist) and fills it.
TSyntheticResult CreateSyntheticCatalogue(const QString& path, const TSyntheticOptions& options);
