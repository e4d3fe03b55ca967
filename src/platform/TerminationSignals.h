#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the requests to end the program that arrive as signals (SIGTERM,
// SIGINT, SIGHUP; on Windows nothing) into a Qt signal on the event loop, so
// that the program ends the way closing its window does: layouts stored,
// catalogue backed up.
//
// The embedded database engine installs handlers of its own for SIGTERM and
// SIGINT the first time a catalogue is attached; they shut the engine down but
// leave the process running. install() must therefore run after the attach
// (and again after any later first attach of another engine component).
// One object per process.
class TTerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TTerminationSignals(QObject* parent = nullptr);
    ~TTerminationSignals() override;

    // (Re)installs the handlers; false when the platform has no such signals.
    bool install();

    // Catches the requests from the first line of main on, before the
    // application object exists: they wait in the pipe until the object made
    // later reports them (pending(), terminationRequested).
    static bool catchEarly();

    // True once a request has arrived, also when the event loop has not run
    // since: start-up work that runs without the loop asks between its steps.
    bool pending();

    // Holds back the requests while it lives, on the calling thread and on the
    // threads it starts: a request that comes while the engine attaches (and
    // puts its own handlers in) waits, and reaches ours once they are back.
    class THold {
    public:
        THold();
        ~THold();
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;

    private:
        bool m_held = false;
#ifdef Q_OS_UNIX
        unsigned char m_saved[128] = {}; // the previous signal mask
#endif
    };

signals:
    void terminationRequested();

private:
    void onSignalByte();

    bool drainPipe();

    QSocketNotifier* m_notifier = nullptr;
    bool m_requested = false;
};
