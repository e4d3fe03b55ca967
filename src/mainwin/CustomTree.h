#pragma once

#include "mainwin/ClassNode.h"

class TDatabase;

// The user's own classification tree ("我的分类"): the root "所有影片", the
// classifications layer by layer, and under each leaf classification its items
// (nodes with category = false). A leaf classification without items has no
// node. Read in one read-only transaction.
TClassNode BuildCustomTree(TDatabase& database);
