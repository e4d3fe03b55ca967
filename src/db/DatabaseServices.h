#pragma once

#include "db/ConnectParams.h"

#include <QString>
#include <QStringList>

// How a copy of a catalogue is taken through the engine. Both give an
// ordinary catalogue file that opens as it is.
enum class TCopyMethod {
    // The engine's physical backup (nbackup level 0) restored into a file: a
    // copy of the pages, about as fast as copying the file. Refused while the
    // catalogue is locked for a physical backup by someone else.
    PageImage,
    // The engine's logical backup (gbak) restored into a new file: every
    // record and index is rebuilt, slow on a large catalogue, but it reads any
    // catalogue the engine can read.
    Portable,
};

// The engine's backup and restore services. A plain file copy of a catalogue
// the engine holds open is not guaranteed consistent; a backup through the
// engine is, and restoring it proves the copy sound.
class TDatabaseServices {
public:
    explicit TDatabaseServices(const TConnectParams& params);

    // Writes a backup of the catalogue (which may be open in this process) in
    // the engine's portable backup format.
    void backup(const QString& databasePath, const QString& backupFile);
    // Restores a backup into a new catalogue file; refuses to replace a file.
    void restore(const QString& backupFile, const QString& databasePath);

    // Writes a level-0 physical backup image of the catalogue (which may be
    // open in this process). The image itself does not open as a catalogue.
    // While the engine holds the catalogue in physical backup mode for it, a
    // marker beside the catalogue (its name + ".yingxia-pages") says so, and a
    // later call ends the mode a killed process left behind.
    void backupPages(const QString& databasePath, const QString& imageFile);
    // Restores a level-0 image into a new catalogue file, which the engine
    // marks as an ordinary catalogue again; refuses to replace a file.
    void restorePages(const QString& imageFile, const QString& databasePath);

    // A consistent copy of the catalogue as an ordinary catalogue file at
    // target (replaced when it exists), made by method. Intermediate files
    // live beside the target under names beginning ".yingxia-copy-" and are
    // removed whatever happens (a killed process leaves them for the next
    // backup to remove). The target is only replaced by a complete copy.
    void copyCatalogue(const QString& databasePath, const QString& target, TCopyMethod method);
    // The same by the page image, falling back to the portable route when the
    // engine refuses the first (the refusal is logged). Returns the method
    // that made the copy.
    TCopyMethod copyCatalogue(const QString& databasePath, const QString& target);

    // What the service printed during the last call.
    const QStringList& output() const { return m_output; }

private:
    void run(const std::vector<unsigned char>& startBlock, const QString& context);

    TConnectParams m_params;
    QStringList m_output;
};

// The beginning of the names of the intermediate files copyCatalogue leaves
// beside its target while it works.
inline constexpr char kCopyStagePrefix[] = ".yingxia-copy-";
