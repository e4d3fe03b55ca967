#pragma once

#include "app/Settings.h"

// Writes what the main window keeps between runs into section "Status" of the
// settings file: window placement (top/left/width/height only when not
// maximised), panel sizes, the card width, the active classification tab and
// nodes, the filters, the sort and whether the ribbon shows its groups.
void WriteMainWindowState(const QString& settingsPath, const TStatusSettings& state);
