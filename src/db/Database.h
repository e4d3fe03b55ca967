#pragma once

#include "db/ConnectParams.h"

#include <QString>
#include <QtGlobal>
#include <memory>

namespace Firebird {
class IAttachment;
}

// One attachment of the embedded engine to a catalogue file. There is no
// server: the engine runs inside this process and opens the file itself, and a
// second process is refused while this one holds the file.
class TDatabase {
public:
    // Creates a new catalogue file (refusing an existing one) and attaches to it.
    static std::unique_ptr<TDatabase> create(const QString& path, const TConnectParams& params);
    // Attaches to an existing catalogue file.
    static std::unique_ptr<TDatabase> open(const QString& path, const TConnectParams& params);

    ~TDatabase();
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    const QString& path() const { return m_path; }
    const TConnectParams& params() const { return m_params; }

    // Runs one statement that takes no parameters (DDL, maintenance) in a
    // transaction of its own and commits it.
    void executeImmediate(const QString& sql);

    // Detaches now; later use is an error. Errors of the detach are thrown.
    void close();
    bool isOpen() const { return m_attachment != nullptr; }

    Firebird::IAttachment* attachment() const;

    // Counts the write transactions committed through this attachment. Only
    // this process can write while it holds the file, so a reader that noted
    // the stamp knows nothing changed as long as it is the same.
    quint64 changeStamp() const { return m_changeStamp; }
    void noteChange() { ++m_changeStamp; }

private:
    TDatabase(const QString& path, const TConnectParams& params, Firebird::IAttachment* attachment);

    QString m_path;
    TConnectParams m_params;
    Firebird::IAttachment* m_attachment;
    quint64 m_changeStamp = 0;
};
