/*
 * Reads and writes single SYSCFG texts by numeric key, each through a one-row query or a committed
 * command with bound parameters.
 */
#include "db/SysCfg.h"

#include "db/QueryHelpers.h"

QString ReadSysCfg(TDatabase& database, int id) {
    const auto row =
        ReadSingleRow(database, QStringLiteral("select CFG from SYSCFG where ID = :ID"),
                      {{QStringLiteral("ID"), id}});
    return row ? row->at(0).toString() : QString();
}

void WriteSysCfg(TDatabase& database, int id, const QString& text) {
    // Firebird's "update or insert ... matching (ID)" replaces an existing row's text or adds the
    // row.
    ExecuteCommitted(database,
                     QStringLiteral("update or insert into SYSCFG (ID, CFG) values (:ID, :CFG) "
                                    "matching (ID)"),
                     {{QStringLiteral("ID"), id}, {QStringLiteral("CFG"), text}});
}
