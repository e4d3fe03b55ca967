/*
 * Keeps the two lists of the disk-scan window consistent. setScan and setDisplay rebuild the
 * result rows from one of the two scan lists and skip every path already queued. enqueue moves a
 * result row into a to-add row that remembers the row's scan-list position, and unqueue moves it
 * back with that position. setKind discards the scan lists and both row lists when the kind
 * changes, but the saved titles survive it.
 */
#include "acquire/ScanLists.h"

#include "platform/PathUtils.h"

#include <algorithm>

QString TScanQueueRow::folderColumn() const {
    // A merged row has no folder of its own, so all its files are shown instead.
    return isMerged() ? item.paths.join(QStringLiteral("; ")) : item.folder;
}

QString TScanQueueRow::pathColumn() const {
    return item.paths.join(QStringLiteral("\r\n"));
}

// One number per path, in path order; -1 marks a path that had no result row when it was queued.
QString TScanQueueRow::indexColumn() const {
    QStringList texts;
    for (int index : indexes)
        texts << QString::number(index);
    return texts.join(QStringLiteral("\r\n"));
}

void TScanLists::setKind(TScanKind kind) {
    if (kind == m_kind)
        return;
    m_kind = kind;
    m_candidates.clear();
    m_uncollected.clear();
    m_results.clear();
    m_queue.clear();
}

void TScanLists::setScan(const QStringList& candidates, const QStringList& uncollected) {
    m_candidates = candidates;
    m_uncollected = uncollected;
    rebuildResults();
}

void TScanLists::setDisplay(TDisplay display) {
    m_display = display;
    rebuildResults();
}

QString TScanLists::resultCaption() const {
    return QStringLiteral("搜索硬盘结果列表（%1）").arg(m_results.size());
}

QString TScanLists::queueCaption() const {
    return QStringLiteral("待添加列表（%1）").arg(m_queue.size());
}

QString TScanLists::pathColumnTitle() const {
    return m_kind == TScanKind::Folders ? QStringLiteral("文件夹") : QStringLiteral("媒体文件");
}

QSet<QString> TScanLists::queuedPaths() const {
    QSet<QString> paths;
    for (const TScanQueueRow& row : m_queue)
        for (const QString& path : row.item.paths)
            paths.insert(path);
    return paths;
}

TScanResultRow TScanLists::resultRow(const QString& path, int index) const {
    // For the folder kind the folder is the path itself; for a file it is the parent with a
    // trailing separator, e.g. "D:\Films\A.mkv" gives "D:\Films\".
    const QString folder =
        m_kind == TScanKind::Folders ? path : AddTrailingBackslash(ParentPath(path));
    return {LastPathComponent(path), folder, path, index};
}

void TScanLists::rebuildResults() {
    // The index stored in each row is the position in whichever list is shown, so the same path
    // can get another index after the display changes.
    const QStringList& shown = m_display == AllCandidates ? m_candidates : m_uncollected;
    const QSet<QString> queued = queuedPaths();
    m_results.clear();
    // Skipping queued paths keeps a waiting entry out of the result list across new searches and
    // display changes.
    for (int index = 0; index < shown.size(); ++index)
        if (!queued.contains(shown[index]))
            m_results << resultRow(shown[index], index);
}

void TScanLists::enqueue(const TScanQueueItem& item) {
    TScanQueueRow row{item, {}};
    for (const QString& path : item.paths) {
        const auto found = std::find_if(m_results.begin(), m_results.end(),
                                        [&](const TScanResultRow& r) { return r.path == path; });
        // A path with no result row still adds -1, so indexes stays parallel to item.paths, which
        // unqueue relies on.
        if (found != m_results.end()) {
            row.indexes << found->index;
            m_results.erase(found);
        } else {
            row.indexes << -1;
        }
    }
    m_queue << row;
}

void TScanLists::unqueue(QList<int> rows) {
    if (m_queue.isEmpty())
        return;
    // Sorting and dropping duplicates puts each row back once, e.g. {2, 0, 2} becomes {0, 2};
    // out-of-range rows are skipped.
    if (rows.isEmpty())
        rows << 0;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : std::as_const(rows)) {
        if (row < 0 || row >= m_queue.size())
            continue;
        const TScanQueueRow& queued = m_queue[row];
        for (qsizetype i = 0; i < queued.item.paths.size(); ++i)
            m_results << resultRow(queued.item.paths[i], queued.indexes.value(i, -1));
    }
    // Removal runs from the highest row down so that removing one row does not shift the rows
    // still to be removed.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        if (*it >= 0 && *it < m_queue.size())
            m_queue.removeAt(*it);
}

void TScanLists::unqueueAll() {
    QList<int> rows;
    for (int row = 0; row < m_queue.size(); ++row)
        rows << row;
    unqueue(rows);
}

void TScanLists::setIdentity(int row, const QString& title, const QString& imdbId,
                             const QString& doubanId) {
    if (row < 0 || row >= m_queue.size())
        return;
    TScanQueueItem& item = m_queue[row].item;
    item.title = title;
    item.imdbId = imdbId;
    item.doubanId = doubanId;
    // A hand-picked identity no longer rests on the fingerprint.
    item.byFingerprint = false;
}

void TScanLists::removeFirstQueued() {
    if (!m_queue.isEmpty())
        m_queue.removeFirst();
}

QList<TScanQueueItem> TScanLists::queuedItems() const {
    QList<TScanQueueItem> items;
    for (const TScanQueueRow& row : m_queue)
        items << row.item;
    return items;
}

bool TScanLists::canMerge(int selectedResults) const {
    return m_kind == TScanKind::MediaFiles && selectedResults >= 2;
}

QString TScanLists::resultFolder(int row) const {
    if (row < 0 || row >= m_results.size())
        return {};
    const QString& path = m_results[row].path;
    return m_kind == TScanKind::Folders ? path : ParentPath(path);
}

QString TScanLists::queueFolder(int row) const {
    if (row < 0 || row >= m_queue.size())
        return {};
    const TScanQueueItem& item = m_queue[row].item;
    // Merged items have an empty folder, so for the media-file kind the first file's folder is
    // opened instead.
    if (m_kind == TScanKind::Folders || item.paths.isEmpty())
        return item.folder;
    return ParentPath(item.paths.first());
}

QString TScanLists::closingQuestion() const {
    if (m_queue.isEmpty())
        return {};
    return QStringLiteral("待添加列表中还有%1部影片未添加，是否确定退出？").arg(m_queue.size());
}
