#include "app/ui/GuardedApplication.h"

#include "app/Failure.h"
#include "app/ui/MessageBoxPrompt.h"

#include <QDebug>

TGuardedApplication::TGuardedApplication(int& argc, char** argv)
    : QApplication(argc, argv) {}

bool TGuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        // A failure while the previous one is shown is only logged: a message
        // box per repaint would never let the user reach the window again.
        if (m_reporting) {
            qWarning().noquote() << "failure:" << FailureDetail(error);
            return false;
        }
        m_reporting = true;
        TMessageBoxPrompt prompt(activeWindow());
        ReportFailure(prompt, QString(), error);
        m_reporting = false;
        return false;
    }
}
