#pragma once

#include <QString>

// The list view can show at most this many columns.
inline constexpr int MaxListColumns = 64;

// Why a column choice of `checkedCount` columns cannot be taken, or "" when it
// can: at least one column and no more than the list can show.
QString ColumnChoiceError(int checkedCount);
