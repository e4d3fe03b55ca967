#pragma once

#include "db/DbError.h"

#include <firebird/Interface.h>

#include <QString>

// Access to the embedded engine's entry points. The first use prepares the
// environment the engine reads at load time (its lock folder), so nothing may
// touch the client library before.
class TFbClient {
public:
    static Firebird::IMaster* master();
    static Firebird::IUtil* util();
    // The dispatcher (a reference-counted provider kept for the whole run).
    static Firebird::IProvider* provider();

    // Loads the embedded engine now, without opening any file. The engine puts
    // its own handlers for SIGTERM and SIGINT in as it loads; a program that
    // wants its own handlers loads it first and installs them after. Errors are
    // ignored: the first attach will report them.
    static void loadEngine();

    // The per-user folder the engine keeps its lock files in.
    static QString lockFolder();

    // Turns an engine exception into our error, with the engine's message text.
    static TDbError toError(const Firebird::FbException& e, const QString& context = {});
};

// A status object for one call sequence, disposed at scope end.
class TFbStatus {
public:
    TFbStatus()
        : m_status(TFbClient::master()->getStatus())
        , m_wrapper(m_status) {}
    ~TFbStatus() { m_status->dispose(); }
    TFbStatus(const TFbStatus&) = delete;
    TFbStatus& operator=(const TFbStatus&) = delete;

    Firebird::ThrowStatusWrapper* operator&() { return &m_wrapper; }

private:
    Firebird::IStatus* m_status;
    Firebird::ThrowStatusWrapper m_wrapper;
};

// Runs engine calls and turns their exceptions into TDbError.
template <typename Fn> auto FbCall(const QString& context, Fn&& fn) -> decltype(fn()) {
    try {
        return fn();
    } catch (const Firebird::FbException& e) {
        throw TFbClient::toError(e, context);
    }
}
