#pragma once

#include <QStringList>

class TDatabase;

// Entries of the film list's filter drop-downs after "所有": the archives in
// their order, and the hard disks that hold at least one copy, in theirs.
QStringList ArchiveChoices(TDatabase& database);
QStringList HardDiskChoices(TDatabase& database);
