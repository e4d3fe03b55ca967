#pragma once

class QObject;

// For measuring the program's start from outside (bench/bench_start.cpp):
// when the environment names a file in YINGXIA_START_PROBE, the moment the
// window has first been painted (on the machine's monotonic clock, in
// milliseconds, as QElapsedTimer::msecsSinceReference gives it) is written
// to that file and the window is closed. Without the variable nothing happens.
// `window` is a top-level widget (its close() slot is called).
void WatchStartProbe(QObject& window);
