#pragma once

#include "db/ConnectParams.h"

#include <QString>
#include <QVariantHash>

class TDatabase;

// Catalogues as older releases left them, built here (no file of any release
// is used): the base schema of version 1.0.0.0 with its texts as GBK bytes,
// brought to a later version by the upgrade chain's own steps, so each
// step's "before" state is the previous step's "after".
//
// The base schema is our reconstruction: the tables and columns the current
// format has minus what the chain adds, with the narrower text columns the
// conversion widens.
class THistoricalCatalogue {
public:
    // The account of the tests, attaching without a character set: texts go
    // in and out as the bytes they are.
    static TConnectParams RawParams();

    // A catalogue of version 1.0.0.0 at path, with the films, people, copies
    // and settings rows of SampleRows(), brought up to `version` (exclusive
    // of later steps) when one is given.
    static void Create(const QString& path, const QString& version = {});

    // Inserts a row, every QString value written as its GBK bytes (as the
    // older releases stored them); other values as they are.
    static void InsertGb(TDatabase& db, const QString& table, const QVariantHash& row);

    // Every table of the base schema gets these rows (see the .cpp for what
    // the tests rely on).
    static void AddSampleRows(TDatabase& db);
};
