#pragma once

#include <QRect>

// Where a window comes back to at start: its stored rectangle, made to fit
// the screen's available area (never larger, never partly outside it). With
// `hasPosition` false (no place stored) the window is centred. An empty
// available area leaves the rectangle as stored.
QRect FitWindowToScreen(const QRect& stored, const QRect& available, bool hasPosition);
