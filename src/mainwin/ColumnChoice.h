#pragma once

#include <QString>

// The list view can show at most this many columns.
inline constexpr int MaxListColumns = 64;

// Why a column choice of `checkedCount` columns cannot be taken, or "" when it
// can: at least one column and no more than the list can show.
//
// The limit keeps the user from growing the list past 64 columns. The program
// itself may already show more (the 62 standard columns and one per leaf of
// the user's own classification, all shown until a layout is saved), so a
// choice that keeps only columns already shown (`withinShown`) is taken
// whatever its size: the chooser never refuses what it was opened with.
QString ColumnChoiceError(int checkedCount, bool withinShown = false);
