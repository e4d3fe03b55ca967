#pragma once

#include <QObject>
#include <QString>

#include <functional>

// What the small online updates (ratings, cover, box office) share: a caption
// that follows the attempts, a result read by the caller, and cancelling. Each
// runs on the thread that created it, driven by its workers' answers, which are
// its children: cancelling or destroying a flow drops them, and nothing
// arrives afterwards.
class TOnlineFlow : public QObject {
    Q_OBJECT

public:
    enum TResult {
        Running = 0,
        Done = 1,    // the answer is in
        Stopped = 2, // cancelled, or refused (the user was told why)
        GaveUp = 3,  // no usable answer after the retries (box office only)
    };

    explicit TOnlineFlow(QObject* parent = nullptr)
        : QObject(parent) {}

    int result() const { return m_result; }
    bool isRunning() const { return m_result == Running; }
    // True when the last run ended because the user cancelled it.
    bool wasCancelled() const { return m_cancelled; }
    QString caption() const { return m_caption; }

    // Ends a running flow with result 2 at once.
    virtual void cancel();

signals:
    void captionChanged(const QString& caption);
    void finished(int result);

protected:
    // A new run: drops what an earlier run left, shows the caption.
    void begin(const QString& caption);
    // The caption of an attempt: the first shows the caption alone, later
    // ones append "（第n次）".
    void showAttempt(int attempt);
    void finish(int result);
    // Called by cancel() before the flow finishes: clear outputs here.
    virtual void clearOutput() {}

private:
    void setCaption(const QString& caption);

    QString m_baseCaption;
    QString m_caption;
    int m_result = Running;
    bool m_cancelled = false;
};

// How a caller waits for a flow: start is called once (it may finish the flow
// at once), and the flow's result returned when it has finished. The base
// waits without a window, in a local event loop (the command line, tests, a
// batch without a screen); the desktop program shows the flow's progress
// dialog instead.
class TOnlineFlowRunner {
public:
    virtual ~TOnlineFlowRunner() = default;
    virtual int run(TOnlineFlow& flow, const std::function<void()>& start);
};

// The runner without a window.
TOnlineFlowRunner& HeadlessFlowRunner();
