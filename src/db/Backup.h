#pragma once

#include "db/ConnectParams.h"

#include <QString>

// The rotating backup of the catalogue taken when the program ends. A backup
// folder holds copies named "bak_01.fdb", "bak_02.fdb", … (oldest first); each
// is an ordinary catalogue file that opens as it is. Names are compared without
// regard to case, as on the file systems the catalogue grew up on.

// What one backup did. The program's shutdown ignores it (a failing backup is
// never shown to the user there); the command line and the tests read it.
struct TBackupResult {
    enum class Outcome {
        Written, // a new copy is in the folder
        Skipped, // the settings ask for no backup
        Failed,  // no new copy was made; the older copies are as they were
    };
    Outcome outcome = Outcome::Failed;
    QString copyPath; // the new copy, when written
    // Why the backup failed, or, with a copy written, what went wrong while
    // the older copies were rotated.
    QString problem;

    bool succeeded() const { return outcome != Outcome::Failed && problem.isEmpty(); }
};

// The copies a folder keeps when "Backup"/"FileCount" is missing, 0 or less.
inline constexpr int kDefaultBackupFileCount = 5;

// The backup folder used when the settings name none: "backup" in the program
// folder, with a trailing separator. The program creates it at start.
QString DefaultBackupFolder(const QString& appPath);

// Writes a new copy of the catalogue at cataloguePath (which may be open in
// this process) into folder and rotates the older copies so that the folder
// holds at most fileCount of them (fileCount <= 0 counts as 5): the oldest go,
// the rest are renumbered from bak_01 without gaps, and the new copy takes the
// next number. The copy is made through the engine and completed under a
// temporary name before any older copy is touched, so a failing copy leaves
// the folder as it was. Files whose names do not match "bak*.fdb", folders,
// and the catalogue itself are never touched. Never throws.
TBackupResult BackupToFolder(const QString& folder, int fileCount, const QString& cataloguePath,
                             const TConnectParams& params);

// The backup at program end, as section "Backup" of the settings file at
// settingsPath asks: with no "Path" always into the default folder; with a
// "Path" only when "AutoBackup" is 1, into that folder (created, one level,
// when "AutoCreateBackupFolder" is 1), falling back to the default folder when
// it neither exists nor can be created. A relative Path is taken relative to
// the program folder. Never throws and never asks the user anything.
TBackupResult RunBackup(const QString& settingsPath, const QString& appPath,
                        const QString& cataloguePath, const TConnectParams& params);
