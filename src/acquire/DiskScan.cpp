/*
 * Turns the text of the search and exclusion boxes into lists, walks the search paths for
 * candidate film folders or video files, and splits these into all candidates and the ones the
 * catalogue does not hold yet, using a TCollectedIndex. Search does that work on whichever thread
 * calls it. start runs Search on a QThread and sends each log line, each progress report and the
 * final result back to the TDiskScan object's thread through queued calls, so that m_log, the
 * result lists and m_running are only changed there. RunDiskScan drives the same flow in a local
 * event loop.
 */
#include "acquire/DiskScan.h"

#include "acquire/CollectedIndex.h"
#include "acquire/FolderWalk.h"
#include "app/TextOps.h"
#include "platform/PathUtils.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>

namespace {

// A plain, case-sensitive substring test: the exclusion "Sample" also drops "/Films/Samples2/x".
bool Excluded(const QString& path, const QStringList& exclusions) {
    for (const QString& exclusion : exclusions)
        if (path.contains(exclusion))
            return true;
    return false;
}

} // namespace

QStringList SplitSearchPaths(const QString& text, QString* message) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        if (message)
            *message = QStringLiteral("搜索路径为空！   ");
        return {};
    }
    QStringList paths;
    for (const QString& piece : trimmed.split(u'|', Qt::SkipEmptyParts))
        if (const QFileInfo folder(ToSlashSeparators(piece.trimmed())); folder.isDir())
            paths << ToPlatformSeparators(QDir::cleanPath(folder.absoluteFilePath()));
    if (paths.isEmpty() && message)
        *message = QStringLiteral("无有效搜索路径！   ");
    return paths;
}

QStringList SplitExclusions(const QString& text) {
    return text.trimmed().split(u'|', Qt::SkipEmptyParts);
}

TDiskScan::TDiskScan(QObject* parent)
    : QObject(parent) {}

TDiskScan::~TDiskScan() {
    // Setting the flag before wait makes the walk stop at its next folder, so the destructor does
    // not wait for a whole scan.
    m_cancel = true;
    if (m_thread)
        m_thread->wait();
}

TDiskScan::TResult TDiskScan::Search(const TDiskScanRequest& request, const TCollectedIndex& index,
                                     const std::atomic_bool* cancel,
                                     const std::function<void(const QString&)>& log,
                                     const std::function<void(int, const QString&)>& progress) {
    TResult result;
    // The walk counts folders for each root separately; foldersBefore carries the total of the
    // earlier roots so progress keeps rising. For example, 120 folders in the first root and then
    // 30 in the second report 150.
    int foldersBefore = 0;
    int foldersNow = 0;
    TWalkControl control{cancel, log, [&](int folders, const QString& folder) {
                             foldersNow = foldersBefore + folders;
                             if (progress)
                                 progress(foldersNow, folder);
                         }};
    for (const QString& root : request.paths) {
        // Cancel is checked here between roots and, through control, inside the walk.
        if (control.cancelled())
            break;
        if (request.kind == TScanKind::Folders) {
            for (const TWalkedFolder& folder : WalkFilmFolders(root, control))
                if (folder.holdsFilm && !Excluded(folder.path, request.exclusions))
                    result.candidates << folder.path;
        } else {
            // A file is kept only if it is a video file and its upper-cased path has no "SAMPLE",
            // so both "trailer-sample.mkv" and anything inside a "Samples" folder are dropped.
            for (const QString& file : WalkFiles(root, control))
                if (!Excluded(file, request.exclusions) && IsVideoFile(file) &&
                    !file.toUpper().contains(QStringLiteral("SAMPLE")))
                    result.candidates << file;
        }
        foldersBefore = foldersNow;
    }
    // The collected test runs after the walk even when it was cancelled, so a partial list is
    // still split.
    for (const QString& candidate : std::as_const(result.candidates)) {
        const bool collected = request.kind == TScanKind::Folders
                                   ? index.isFolderCollected(candidate)
                                   : index.isFileCollected(candidate);
        if (!collected)
            result.uncollected << candidate;
    }
    return result;
}

bool TDiskScan::start(const TDiskScanRequest& request,
                      std::shared_ptr<const TCollectedIndex> index) {
    if (m_running)
        return false;
    // A search that has finished may still have its thread winding down; waiting here keeps reset
    // from destroying a QThread that is still running.
    if (m_thread)
        m_thread->wait();
    m_running = true;
    m_cancel = false;
    m_candidates.clear();
    m_uncollected.clear();
    m_log.clear();
    // The request and the shared index are captured by value, so the index stays alive until the
    // worker ends, even if the caller lets go of its copy.
    m_thread.reset(QThread::create([this, request, index]() {
        const auto log = [this](const QString& line) {
            QMetaObject::invokeMethod(
                this,
                [this, line]() {
                    m_log << line;
                    emit logLine(line);
                },
                Qt::QueuedConnection);
        };
        const auto progress = [this](int folders, const QString& folder) {
            QMetaObject::invokeMethod(
                this, [this, folders, folder]() { emit this->progress(folders, folder); },
                Qt::QueuedConnection);
        };
        // m_cancel is atomic, so a cancel() on the owner's thread is seen by the walk on the
        // worker.
        const TResult result = Search(request, *index, &m_cancel, log, progress);
        // The result is copied into the queued call; done then runs on the owner's thread and
        // clears m_running there.
        QMetaObject::invokeMethod(
            this, [this, result]() { done(result); }, Qt::QueuedConnection);
    }));
    m_thread->start();
    return true;
}

void TDiskScan::cancel() {
    m_cancel = true;
}

void TDiskScan::done(const TResult& result) {
    m_candidates = result.candidates;
    m_uncollected = result.uncollected;
    m_running = false;
    emit finished();
}

TDiskScan::TResult RunDiskScan(const TDiskScanRequest& request,
                               std::shared_ptr<const TCollectedIndex> index,
                               const std::function<void(const QString&)>& log,
                               const std::function<void(int, const QString&)>& progress) {
    // The scan has no parent and belongs to this thread, so its queued calls are delivered while
    // loop.exec runs.
    TDiskScan scan;
    QEventLoop loop;
    // The loop is the receiver's context, so log and progress are called on this thread.
    if (log)
        QObject::connect(&scan, &TDiskScan::logLine, &loop, log);
    if (progress)
        QObject::connect(&scan, &TDiskScan::progress, &loop, progress);
    QObject::connect(&scan, &TDiskScan::finished, &loop, &QEventLoop::quit);
    scan.start(request, std::move(index));
    loop.exec();
    // The result comes from the lists that done filled before it emitted finished.
    return {scan.candidates(), scan.uncollected()};
}
