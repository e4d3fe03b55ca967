#pragma once

#include "db/ConnectParams.h"

#include <QString>

class TDatabase;

// Where the content of a new catalogue comes from: the seed tables compiled
// into the program.
inline constexpr const char* BuiltInSeedFolder = ":/seed";

// Creates a complete new catalogue file: every table, index and view, and the
// reference content a collector starts with. The file appears only when it is
// complete (it is built under a temporary name beside the target); an existing
// file is never replaced.
void CreateCatalogue(const QString& path, const TConnectParams& params,
                     const QString& seedFolder = QLatin1String(BuiltInSeedFolder));

// Loads every <TABLE>.tsv of a seed folder into an open catalogue, in one
// transaction. See data/seed/README.md for the file format.
void LoadSeedTables(TDatabase& database, const QString& seedFolder);
