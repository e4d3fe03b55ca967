/*
 * Works out what a disk-scan candidate shows before anything is asked online, and turns it into
 * to-add items. MakeScanEntry reads the title by the naming rule, the NFO's IMDb number and the
 * main media file's fingerprint. QueueItemFor copies the title and number into an item with the
 * single candidate path. MergedQueueItem builds a media-file item from several paths, with no
 * folder and no number.
 */
#include "acquire/ScanEntry.h"

#include "acquire/FilmFolders.h"
#include "app/FileOps.h"
#include "app/TextOps.h"
#include "platform/PathUtils.h"

TScanEntry MakeScanEntry(TScanKind kind, const QString& path, int namingRule, bool filterSample) {
    TScanEntry entry;
    entry.path = path;
    entry.caption = LastPathComponent(path);
    entry.title = ExtractTitleFromFolderName(namingRule, entry.caption);
    // For the media-file kind the candidate is itself the main file and no NFO is read, so imdbId
    // stays empty.
    if (kind == TScanKind::MediaFiles) {
        entry.mainFile = path;
    } else {
        entry.imdbId = ReadIMDbIDFromNfo(path);
        const TDiscKind disc = DiscStructureKind(path);
        if (disc == TDiscKind::Files) {
            const QStringList files = ListMediaFiles(path, filterSample);
            // A folder with no media files leaves mainFile empty, which also skips the fingerprint
            // below.
            entry.mainFile = files.isEmpty() ? QString() : files.first();
        } else {
            entry.mainFile = LargestDiscStream(path, disc);
        }
    }
    if (!entry.mainFile.isEmpty())
        entry.fingerprint = MediaFingerprint(entry.mainFile);
    return entry;
}

TScanQueueItem QueueItemFor(TScanKind kind, const TScanEntry& entry) {
    TScanQueueItem item;
    item.kind = kind;
    item.title = entry.title;
    item.imdbId = entry.imdbId;
    // A media file's item records the folder holding it, so a merged item (built elsewhere) is the
    // only kind left with an empty folder.
    item.folder = kind == TScanKind::Folders ? entry.path : ParentPath(entry.path);
    item.paths = {entry.path};
    return item;
}

TScanQueueItem MergedQueueItem(const QStringList& files, int namingRule) {
    TScanQueueItem item;
    item.kind = TScanKind::MediaFiles;
    item.title = files.isEmpty()
                     ? QString()
                     : ExtractTitleFromFolderName(namingRule, LastPathComponent(files.first()));
    item.paths = files;
    return item;
}
