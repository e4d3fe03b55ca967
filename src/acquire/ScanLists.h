#pragma once

#include "acquire/ScanEntry.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// One row of the search result list.
struct TScanResultRow {
    QString caption; // last path component (a file's name with its extension)
    QString folder;  // the folder, or the folder of the file with a trailing separator
    QString path;
    int index = 0; // position in the scan list the row was shown from
};

// One row of the to-add list: the film as identified, with the result rows it came from.
struct TScanQueueRow {
    TScanQueueItem item;
    QList<int> indexes;

    bool isMerged() const { return item.paths.size() > 1; }
    bool hasNumber() const { return !item.imdbId.isEmpty() || !item.doubanId.isEmpty(); }
    // The folder column: the film's folder, or the merged files joined with "; ".
    QString folderColumn() const;
    // The path column: the candidate path, or the merged files one per line (CR LF).
    QString pathColumn() const;
    QString indexColumn() const;
};

// The two lists of the disk-scan window and what moves rows between them,
// so the window only shows rows. A search replaces the scan lists; the to-add
// list keeps its rows across searches, and an entry waiting there is never
// shown in the result list at the same time.
class TScanLists {
public:
    enum TDisplay { UncollectedOnly = 0, AllCandidates = 1 };

    TScanKind kind() const { return m_kind; }
    // Another kind empties both lists (their rows mean something else).
    void setKind(TScanKind kind);

    // The lists of a finished search; the result list is shown again.
    void setScan(const QStringList& candidates, const QStringList& uncollected);
    void setDisplay(TDisplay display);
    TDisplay display() const { return m_display; }

    const QList<TScanResultRow>& results() const { return m_results; }
    const QList<TScanQueueRow>& queue() const { return m_queue; }
    const QStringList& candidates() const { return m_candidates; }
    const QStringList& uncollected() const { return m_uncollected; }

    // "搜索硬盘结果列表（n）", "待添加列表（n）".
    QString resultCaption() const;
    QString queueCaption() const;
    // The title of the columns naming the candidate: "文件夹" or "媒体文件".
    QString pathColumnTitle() const;

    // Adds a to-add row for the item and takes the result rows of its paths away.
    void enqueue(const TScanQueueItem& item);
    // Puts the given to-add rows back (each of their paths as a result row);
    // none given: the first row. An empty to-add list does nothing.
    void unqueue(QList<int> rows);
    void unqueueAll();
    // "重新搜索信息": the picker's choice replaces the row's title and numbers.
    void setIdentity(int row, const QString& title, const QString& imdbId, const QString& doubanId);
    // The first to-add row was saved.
    void removeFirstQueued();
    QList<TScanQueueItem> queuedItems() const;

    // Merging needs the media-file kind and at least two entries.
    bool canMerge(int selectedResults) const;
    // "打开文件夹": the folder of a result row or of a to-add row.
    QString resultFolder(int row) const;
    QString queueFolder(int row) const;

    // The question on closing while films wait; empty when none does.
    QString closingQuestion() const;

    // The films saved since the window opened, in save order.
    void noteSaved(const QString& title) { m_savedTitles << title; }
    const QStringList& savedTitles() const { return m_savedTitles; }
    int addedFilmCount() const { return int(m_savedTitles.size()); }

private:
    void rebuildResults();
    TScanResultRow resultRow(const QString& path, int index) const;
    QSet<QString> queuedPaths() const;

    TScanKind m_kind = TScanKind::Folders;
    TDisplay m_display = UncollectedOnly;
    QStringList m_candidates, m_uncollected;
    QList<TScanResultRow> m_results;
    QList<TScanQueueRow> m_queue;
    QStringList m_savedTitles;
};
