/*
 * Creates an empty catalogue in a fresh temporary folder and keeps it attached; TSeededCatalogue
 * attaches with the same parameters.
 */
#include "TempCatalogue.h"

TTempCatalogue::TTempCatalogue()
    : m_db(TDatabase::create(path(), params())) {}

TConnectParams TTempCatalogue::params() {
    TConnectParams params;
    params.password = QStringLiteral("test");
    params.lockTimeoutSeconds = 1;
    return params;
}

void TTempCatalogue::reopen() {
    m_db.reset();
    m_db = TDatabase::open(path(), params());
}
