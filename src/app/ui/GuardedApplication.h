#pragma once

#include <QApplication>

// The desktop program's application object. An error that escapes an event
// handler would end the process without the exit backup; here it is reported
// to the user like any failed command, and the window goes on.
class TGuardedApplication : public QApplication {
public:
    TGuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    bool m_reporting = false;
};
