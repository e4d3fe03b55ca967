#pragma once

#include "platform/Volumes.h"

#include <QSet>
#include <QString>

#include <memory>

class TDatabase;

// What the catalogue already holds, for the disk scan's "already collected"
// test: the stored copies' save folders and media files with the hard disk
// each lies on, read once, so that each candidate is then a lookup in memory
// (a scan of thousands of folders asks the catalogue nothing more).
//
// A candidate is collected when its path is a stored one, written the same
// (separators aside), or when it lies on a volume whose label is exactly the
// name of the registered disk of a stored copy and its path below the volume's
// root equals the stored one's, letter case aside: a disk mounted under
// another drive letter or mount point is still recognised.
class TCollectedIndex {
public:
    explicit TCollectedIndex(std::shared_ptr<const TVolumeTable> volumes);

    // Reads COLLECTION.SAVEDIR and, with files, COLLECTION_FILES.FULLFILENAME,
    // with their disks' names, in one read-only transaction.
    static std::shared_ptr<TCollectedIndex>
    Read(TDatabase& catalogue, std::shared_ptr<const TVolumeTable> volumes, bool withFiles);

    void addFolder(const QString& saveFolder, const QString& diskName);
    void addFile(const QString& fullFileName, const QString& diskName);

    bool isFolderCollected(const QString& folder) const;
    // A media file only by its full path (a bare name such as "00001.m2ts" is
    // shared by every Blu-ray).
    bool isFileCollected(const QString& file) const;

    qsizetype folderCount() const { return m_folders.size(); }

private:
    QString diskKey(const QString& storedPath, const QString& diskName);
    QString candidateDiskKey(const QString& path) const;

    std::shared_ptr<const TVolumeTable> m_volumes;
    QSet<QString> m_folders, m_files;
    QSet<QString> m_diskFolders, m_diskFiles;
    QHash<QString, QString> m_rootOfLabel; // label → root of the volume carrying it ("" = none)
};
