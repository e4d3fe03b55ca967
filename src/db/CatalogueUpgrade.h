#pragma once

#include "db/ConnectParams.h"
#include "db/GbConversion.h"
#include "db/SchemaUpgrade.h"

#include <QString>
#include <QStringList>

#include <functional>

// Brings a catalogue written by an older release to the current format, as
// the program does when it opens one: the first half of the schema upgrade
// chain, the conversion of its texts to Unicode when the mark is missing, the
// second half, then this program's own indexes and the film views.
//
// Before the first step of the chain a backup "<stem>_<version>_NN<ext>" is
// written beside the catalogue through the engine and checked (it opens and
// holds as many films); the conversion writes its own "_GB2312_NN" copy. An
// attempt that fails before changing anything removes the copy it made.
class TCatalogueUpgrade {
public:
    using TLog = std::function<void(const QString& line)>;

    // The catalogue must not be attached while run() works (the conversion
    // replaces the file). settingsPath receives the legacy settings.
    TCatalogueUpgrade(QString cataloguePath, TConnectParams params, QString settingsPath);

    void setLog(TLog log) { m_log = std::move(log); }
    void setStepHook(TSchemaUpgrade::TStepHook hook) { m_stepHook = std::move(hook); }
    void setConversionProgress(TGbConversion::TProgressFn progress) {
        m_progress = std::move(progress);
    }

    // What run() would do, a line per step; reads only.
    QStringList plan();
    // Does it. Errors are thrown as TDbError with a message for the user; the
    // catalogue then holds the last version completed.
    void run();

    // After run(): the chain's backup (empty when none was needed), the
    // conversion's backup (empty when it did not run) and the columns the
    // conversion widened beyond the current format.
    const QString& backupPath() const { return m_backupPath; }
    const QString& conversionBackupPath() const { return m_conversionBackup; }
    const QStringList& widened() const { return m_widened; }

private:
    void log(const QString& line) const {
        if (m_log)
            m_log(line);
    }
    void backUp(const QString& version);

    QString m_path;
    TConnectParams m_params;
    QString m_settingsPath;
    TLog m_log;
    TSchemaUpgrade::TStepHook m_stepHook;
    TGbConversion::TProgressFn m_progress;
    QString m_backupPath;
    QString m_conversionBackup;
    QStringList m_widened;
};
