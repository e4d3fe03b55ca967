#pragma once

class TDatabase;
class TUserPrompt;
struct TCatalogueState;

// The care the program gives its catalogue at start, apart from browsing it:
// the extra indexes, the film views (they carry the user's categories), the
// sort keys, and the emptied copy queue. Each step changes the catalogue only
// when something is out of date, and nothing runs on a catalogue that is not
// of the current format (it is browsed as it is until it has been upgraded).
// A failing step is reported through the prompt; the start goes on.
void RunStartUpkeep(TDatabase& database, const TCatalogueState& state, TUserPrompt& prompt);
