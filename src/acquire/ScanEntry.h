#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The two kinds of the disk scan ("SearchHD"/"SearchType").
enum class TScanKind {
    Folders = 0,    // a film is a folder holding media files or a disc structure
    MediaFiles = 1, // a film is a media file (several can be merged into one)
};

// A candidate the collector queued, as the to-add list shows it: what the
// add run needs to save it.
struct TScanQueueItem {
    TScanKind kind = TScanKind::Folders;
    QString title;
    QString imdbId;
    QString doubanId;
    // Folder kind: the film folder. Media-file kind: the file's folder; empty
    // for several merged files (no folder then gives a cover).
    QString folder;
    QStringList paths;          // the candidate path; the merged files
    bool byFingerprint = false; // identified by the main file's fingerprint
};

// What a candidate tells before anything is asked online: its title by the
// naming rule, the IMDb number of its NFO file (folders), and the fingerprint
// of its main media file.
struct TScanEntry {
    QString path;
    QString caption; // last path component (a file's name with its extension)
    QString title;
    QString imdbId;
    QString mainFile;
    QString fingerprint; // empty for a short or unreadable main file
};

// The entry of a candidate under naming rule 0–3 (ExtractTitleFromFolderName).
// The main file of a folder: the largest stream of a DVD or Blu-ray
// structure, otherwise its first media file (ListMediaFiles with filterSample).
TScanEntry MakeScanEntry(TScanKind kind, const QString& path, int namingRule, bool filterSample);

// The queue item of a single candidate with the numbers it was identified by.
TScanQueueItem QueueItemFor(TScanKind kind, const TScanEntry& entry);

// Several media files as one film: the title from the first file's name.
TScanQueueItem MergedQueueItem(const QStringList& files, int namingRule);
