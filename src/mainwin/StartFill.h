#pragma once

#include "mainwin/ClassNode.h"

#include <QString>

class TDatabase;

// What the main window shows once its first page is on screen: the films'
// totals and the classification trees, read in one go (by a background
// reader, while the window answers the user).
struct TStartFill {
    TClassNode standardTree;
    TClassNode customTree;
    int films = 0;    // rows of the list of all films
    QString capacity; // all films' capacity, as the status bar shows it
};

// Errors are thrown (TDbError).
TStartFill ReadStartFill(TDatabase& database);
