/*
 * A signal handler writes one byte to a socket pair, and the event loop turns that byte into
 * terminationRequested. The pair is static and is made once by whichever of catchEarly or the
 * constructor runs first, so bytes written before the object exists stay queued. The
 * QSocketNotifier on the read end calls onSignalByte, while pending() drains the pair without the
 * loop.
 */
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The write end of the pipe the handler writes to; a handler may only touch
// such plain values.
volatile sig_atomic_t SignalWriteEnd = -1;
int SignalPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
    const int fd = SignalWriteEnd;
    if (fd >= 0) {
        const char byte = 1;
        // A full non-blocking pair makes the write fail instead of blocking the handler; a byte
        // already queued still reports the request.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
}

// The pipe from the handler to the event loop, made once.
bool PreparePipe() {
    if (SignalPipe[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, SignalPipe) != 0)
        return false;
    ::fcntl(SignalPipe[0], F_SETFL, O_NONBLOCK);
    ::fcntl(SignalPipe[1], F_SETFL, O_NONBLOCK);
    SignalWriteEnd = SignalPipe[1];
    return true;
}

bool InstallHandlers() {
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool installed = true;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        installed = ::sigaction(signal, &action, nullptr) == 0 && installed;
    return installed;
}

} // namespace

bool TTerminationSignals::catchEarly() {
    return PreparePipe() && InstallHandlers();
}

TTerminationSignals::TTerminationSignals(QObject* parent)
    : QObject(parent) {
    if (!PreparePipe())
        return;
    m_notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TTerminationSignals::onSignalByte);
}

TTerminationSignals::~TTerminationSignals() {
    // Back to the default action before the pipe goes away.
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, SIG_DFL);
    // Cleared before the close, so a late handler finds -1 rather than a closed or reused
    // descriptor.
    SignalWriteEnd = -1;
    for (int& fd : SignalPipe)
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
}

bool TTerminationSignals::install() {
    return m_notifier && InstallHandlers();
}

TTerminationSignals::THold::THold() {
    static_assert(sizeof(m_saved) >= sizeof(sigset_t));
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&held, signal);
    // The previous mask goes into m_saved and is put back in the destructor only if blocking
    // succeeded.
    m_held = ::pthread_sigmask(SIG_BLOCK, &held, reinterpret_cast<sigset_t*>(m_saved)) == 0;
}

TTerminationSignals::THold::~THold() {
    if (m_held)
        ::pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(m_saved), nullptr);
}

bool TTerminationSignals::drainPipe() {
    bool any = false;
    char bytes[16];
    while (SignalPipe[0] >= 0 && ::read(SignalPipe[0], bytes, sizeof bytes) > 0)
        any = true;
    return any;
}

bool TTerminationSignals::pending() {
    // pending() emits only on the first request it finds, while onSignalByte emits on every
    // notification.
    if (drainPipe() && !m_requested) {
        m_requested = true;
        emit terminationRequested();
    }
    return m_requested;
}

void TTerminationSignals::onSignalByte() {
    drainPipe();
    m_requested = true;
    emit terminationRequested();
}

#else

TTerminationSignals::TTerminationSignals(QObject* parent)
    : QObject(parent) {}
TTerminationSignals::~TTerminationSignals() = default;
bool TTerminationSignals::install() {
    return false;
}
void TTerminationSignals::onSignalByte() {}

#endif
