#pragma once

#include <QString>

// What the layer needs to attach to a catalogue file. The account values come
// from the settings (DBSettings/UserName and Password), never from code.
struct TConnectParams {
    QString userName = QStringLiteral("sysdba");
    QString password;
    // Connection character set; empty attaches without one (raw bytes both ways).
    QString charSet = QStringLiteral("UNICODE_FSS");
    // Page size of a newly created file.
    int pageSize = 16384;
    // Seconds a statement waits for a row locked by another transaction.
    int lockTimeoutSeconds = 10;
};
