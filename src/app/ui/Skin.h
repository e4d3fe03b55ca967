#pragma once

// The program's three colour schemes ("Options"/"SkinID"): 0 blue
// (Office2007Blue), 1 black (Office2007Black), 2 silver (Office2007Silver).
// Applied to the whole application: Qt's Fusion style with the scheme's palette.
// Any other id gives the blue one.
void ApplySkin(int skinId);

// The scheme name an id stands for ("Office2007Blue", …), unknown ids as 0.
const char* SkinName(int skinId);
