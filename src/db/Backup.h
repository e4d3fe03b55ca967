#pragma once

#include "db/ConnectParams.h"
#include "db/DatabaseServices.h"

#include <QString>

// The rotating backup of the catalogue taken when the program ends. A backup
// folder holds copies named "bak_01.fdb", "bak_02.fdb", … (oldest first); each
// is an ordinary catalogue file that opens as it is. Names are compared without
// regard to case, as on the file systems the catalogue grew up on.

// What one backup did. The caller shows a problem to the user; the engine's own
// text of a failure goes to the log only.
struct TBackupResult {
    enum class Outcome {
        Written, // a new copy is in the folder
        Skipped, // the settings ask for no backup
        Failed,  // no new copy was made; the older copies are as they were
    };
    Outcome outcome = Outcome::Failed;
    QString copyPath; // the new copy, when written
    // How the new copy was made, when written.
    TCopyMethod method = TCopyMethod::PageImage;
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
// this process, its only writer) into folder and rotates the older copies so
// that the folder holds at most fileCount of them (fileCount <= 0 counts as
// 5): the oldest go, the rest are renumbered from bak_01 without gaps, and the
// new copy takes the next number.
//
// The copy is made through the engine under a hidden temporary name and
// checked (it opens as a catalogue and holds as many films as the catalogue)
// before it is moved in under a free "bak_NN.fdb" name; only then are older
// copies deleted and renumbered. A failure before that leaves the older copies
// as they were; a failure after it never costs a copy. Hidden leftovers of an
// interrupted backup in the folder are removed first. Files whose names do not
// match "bak*.fdb", folders, and the catalogue itself are never touched.
// Never throws.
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
