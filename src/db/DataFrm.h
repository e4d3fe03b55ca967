#pragma once

#include "db/CatalogueGate.h"
#include "db/ConnectParams.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class TDatabase;
class TUserPrompt;

// The data module: the program's connections to its catalogue, made once at
// start and kept until exit.
//
// Creation finds the catalogue through the settings file in the program folder
// (writing the default file when there is none), sets the process-wide values
// (program folder, catalogue path, ANSI code page) and attaches IBDB. When the
// catalogue file is missing or the catalogue gate refuses it (damaged, in use
// by another process, not a catalogue, written by a newer release …), the user
// is told why through the prompt, nothing is written to the file, and
// connected() is false: the caller then ends the program. An older or not yet
// converted catalogue is offered its upgrade (a yes/no question): on yes it is
// brought to the current format before anything else uses it (a failure is
// reported and ends the start, the catalogue keeps its last completed
// version), on no it is attached for browsing only (catalogueState()).
//
// IBDB_gb2312 is a second attachment to the same file without a connection
// character set, so text columns come back as their stored bytes; only the
// character-set conversion of old catalogues uses it, and it is opened on
// first use.
class TDataFrm : public QObject {
    Q_OBJECT

public:
    // `progress` hears each step of an upgrade, for a start screen to show.
    TDataFrm(const QString& appPath, TUserPrompt& prompt,
             std::function<void(const QString&)> progress = {}, QObject* parent = nullptr);
    ~TDataFrm() override;

    // False when creation failed and the program must end.
    bool connected() const { return m_ibdb != nullptr; }

    // The main connection; every query of the program runs on it. Only valid
    // when connected().
    TDatabase& IBDB() const;

    // The byte-level connection, attached on the first call. Errors of the
    // attach are thrown as TDbError.
    TDatabase& IBDB_gb2312();
    bool isGb2312Open() const { return m_ibdbGb2312 != nullptr; }
    void closeGb2312();

    // What the gate found; canChange() is false for a catalogue that must be
    // upgraded or converted first.
    const TCatalogueState& catalogueState() const { return m_state; }

    const TConnectParams& ibdbParams() const { return m_ibdbParams; }
    const TConnectParams& gb2312Params() const { return m_gb2312Params; }

private:
    void attachCatalogue(TUserPrompt& prompt);
    void offerUpgrade(TUserPrompt& prompt);

    std::function<void(const QString&)> m_progress;
    TConnectParams m_ibdbParams;
    TConnectParams m_gb2312Params;
    TCatalogueState m_state;
    std::unique_ptr<TDatabase> m_ibdb;
    std::unique_ptr<TDatabase> m_ibdbGb2312;
};
