#pragma once

#include "db/ConnectParams.h"

#include <QString>
#include <QStringList>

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

    // A consistent copy of the catalogue as an ordinary catalogue file at
    // target (replaced when it exists): backup to a temporary file, restore it
    // beside the target, then move it into place.
    void copyCatalogue(const QString& databasePath, const QString& target);

    // What the service printed during the last call.
    const QStringList& output() const { return m_output; }

private:
    void run(const std::vector<unsigned char>& startBlock, const QString& context);

    TConnectParams m_params;
    QStringList m_output;
};
