#pragma once

class TDataFrm;
class TUserPrompt;

// The backup when the program ends, after its window has gone. It runs
// beside the event loop with a notice on screen (when `showNotice`), so the
// desktop does not take the program for hung while a large catalogue is
// copied. A failure is logged and, unless `quiet` (the session asked the
// program to end and nobody is there to read it), told to the user.
void RunExitBackup(const TDataFrm& data, TUserPrompt& prompt, bool showNotice, bool quiet);
