#pragma once

#include "mainwin/ClassNode.h"

class TDatabase;

// Texts of the standard tree that the selection also works from.
inline constexpr const char16_t* AllFilmsText = u"所有影片";
inline constexpr const char16_t* NoYearText = u"无年代信息";

// The standard classification tree: the root "所有影片" with its eleven
// category nodes, each filled with the values the catalogue has in use. Read
// in one read-only transaction, so the branches agree with each other.
TClassNode BuildStandardTree(TDatabase& database);
