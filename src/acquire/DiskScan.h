#pragma once

#include "acquire/ScanEntry.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>

class QThread;
class TCollectedIndex;

// What one search of the disk scan looks for.
struct TDiskScanRequest {
    TScanKind kind = TScanKind::Folders;
    QStringList paths; // existing folders (SplitSearchPaths)
    QStringList
        exclusions; // a candidate whose path holds one of these (case-sensitive) is left out
};

// The search paths of the path box: the pieces between "|" that name existing
// folders, made absolute (the catalogue stores whole paths). *message (when given) says why none is
// left: "搜索路径为空！   " or "无有效搜索路径！   ".
QStringList SplitSearchPaths(const QString& text, QString* message = nullptr);
// The exclusions of the exclusion box: its non-empty pieces between "|".
QStringList SplitExclusions(const QString& text);

// The search of the disk scan as a flow a window observes: the walk of the
// search paths and the already-collected test run on a worker thread,
// reporting progress; finished() arrives on the thread that started it. A
// cancel stops the walk at its next folder: what was found so far is still
// tested and kept, and the scan finishes normally. While a search runs a
// second start is refused.
class TDiskScan : public QObject {
    Q_OBJECT

public:
    explicit TDiskScan(QObject* parent = nullptr);
    ~TDiskScan() override; // cancels and waits for the worker

    // False (and nothing happens) while a search runs. The index is the
    // catalogue's stored copies, read beforehand (TCollectedIndex::Read).
    bool start(const TDiskScanRequest& request, std::shared_ptr<const TCollectedIndex> index);
    void cancel();
    bool isRunning() const { return m_running; }
    bool wasCancelled() const { return m_cancel.load(); }

    // Every candidate, and those the catalogue does not hold yet, in walk order.
    const QStringList& candidates() const { return m_candidates; }
    const QStringList& uncollected() const { return m_uncollected; }
    // Every log line of the last search (unreadable folders).
    const QStringList& log() const { return m_log; }

    // The search itself, on the calling thread (the worker runs this).
    struct TResult {
        QStringList candidates;
        QStringList uncollected;
    };
    static TResult Search(const TDiskScanRequest& request, const TCollectedIndex& index,
                          const std::atomic_bool* cancel,
                          const std::function<void(const QString&)>& log,
                          const std::function<void(int, const QString&)>& progress);

signals:
    void progress(int folders, const QString& folder);
    void logLine(const QString& line);
    void finished();

private:
    void done(const TResult& result);

    std::unique_ptr<QThread> m_thread;
    std::atomic_bool m_cancel{false};
    bool m_running = false;
    QStringList m_candidates, m_uncollected, m_log;
};

// The search without a window: runs the flow to its end in a local event loop.
TDiskScan::TResult RunDiskScan(const TDiskScanRequest& request,
                               std::shared_ptr<const TCollectedIndex> index,
                               const std::function<void(const QString&)>& log = {},
                               const std::function<void(int, const QString&)>& progress = {});
