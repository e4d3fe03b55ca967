/*
 * Gives flows their per-run state and gives callers a runner without a window. begin resets the
 * result, the cancel flag and the caption. finish cancels the flow's HTTP jobs before it publishes
 * the result. The runner waits in a local event loop until finished arrives.
 */
#include "online/OnlineFlow.h"

#include "online/Attempts.h"
#include "online/HttpJob.h"

#include <QEventLoop>

void TOnlineFlow::cancel() {
    if (!isRunning())
        return;
    m_cancelled = true;
    clearOutput();
    // clearOutput runs before finish, so a listener to finished never sees the outputs of a
    // cancelled run.
    finish(Stopped);
}

void TOnlineFlow::begin(const QString& caption) {
    THttpJob::CancelJobsOf(this);
    m_result = Running;
    m_cancelled = false;
    m_baseCaption = caption;
    setCaption(caption);
}

void TOnlineFlow::showAttempt(int attempt) {
    setCaption(attempt > 1 ? RetryCaption(m_baseCaption, attempt) : m_baseCaption);
}

void TOnlineFlow::finish(int result) {
    THttpJob::CancelJobsOf(this);
    m_result = result;
    emit finished(result);
}

void TOnlineFlow::setCaption(const QString& caption) {
    if (caption == m_caption)
        return;
    m_caption = caption;
    emit captionChanged(caption);
}

int TOnlineFlowRunner::run(TOnlineFlow& flow, const std::function<void()>& start) {
    QEventLoop loop;
    // The signal is connected before start() because start may finish the flow at once. In that
    // case isRunning is false and exec is skipped, rather than waiting for a signal that was
    // already sent.
    QObject::connect(&flow, &TOnlineFlow::finished, &loop, &QEventLoop::quit);
    start();
    if (flow.isRunning())
        loop.exec();
    return flow.result();
}

TOnlineFlowRunner& HeadlessFlowRunner() {
    static TOnlineFlowRunner runner;
    return runner;
}
