#pragma once

class QWidget;
class TDatabase;
class TUserPrompt;

// The login step of the start: true when the program goes on to its main
// window. A catalogue without login (mode 0 or less) goes on at once with full
// access. Otherwise the splash steps aside for the login dialog and comes back
// when the user got in; a cancelled login leaves it hidden and returns false.
bool PassLogin(TDatabase& database, TUserPrompt& prompt, QWidget* splash);
