/*
 * Runs the start-up upkeep steps in a fixed order, each through its own RunCommand call with its
 * own message, and runs none of them when the catalogue state forbids changes.
 */
#include "mainwin/CatalogueUpkeep.h"

#include "app/Failure.h"
#include "db/CatalogueGate.h"
#include "db/CatalogueSchema.h"
#include "db/ExtraIndexes.h"
#include "db/RowMaintenance.h"
#include "mainwin/SortKeys.h"

void RunStartUpkeep(TDatabase& database, const TCatalogueState& state, TUserPrompt& prompt) {
    if (!state.canChange())
        return;
    // A separate RunCommand per step ties each possible failure to its own message.
    RunCommand(prompt, QStringLiteral("无法为影片库建立索引。"),
               [&] { AddMissingExtraIndexes(database); });
    RunCommand(prompt, QStringLiteral("无法更新影片库的影片视图。"),
               [&] { RefreshFilmViews(database); });
    RunCommand(prompt, QStringLiteral("无法更新排序项目。"),
               [&] { SynchroniseSortKeys(database); });
    RunCommand(prompt, QStringLiteral("无法清空复制队列。"),
               [&] { DeleteTableRows(database, QStringLiteral("TMP_COPY"), -1); });
}
