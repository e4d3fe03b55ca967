/*
 * Keeps in memory the catalogue's stored save folders and file paths under two kinds of key, and
 * answers whether a scanned path is already one of them. Read loads the disk names, then the
 * copies, then, on request, the files, all in one read-only transaction, and passes each row to
 * addFolder or addFile. Each stored path goes into an exact set by its normalised form and, when a
 * volume carrying its disk's label is mounted, also into a label set keyed by that label plus the
 * path below that volume's root. The lookups try the exact key first and then the label key of the
 * volume the candidate lies on.
 */
#include "acquire/CollectedIndex.h"

#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/PathUtils.h"

#include <QHash>

namespace {

// The form two writings of one path share: '/' separators, no trailing one
// (and, where the file system ignores case, lower case).
QString ExactKey(const QString& path) {
    // Case is folded only on Windows; elsewhere two paths that differ only in letter case stay
    // distinct in the exact sets.
    const QString key = RemoveTrailingBackslash(ToSlashSeparators(path.trimmed()));
#ifdef Q_OS_WIN
    return key.toLower();
#else
    return key;
#endif
}

// Cuts the root's length off the front without comparing the text, so slashPath must already lie
// under root; for example root "/mnt/disk" and "/mnt/disk/Films/X" give "Films/X". Leading '/' are
// then stripped.
QString BelowRoot(const QString& slashPath, const QString& root) {
    QString rest = slashPath.mid(RemoveTrailingBackslash(ToSlashSeparators(root)).size());
    while (rest.startsWith(u'/'))
        rest.remove(0, 1);
    return RemoveTrailingBackslash(rest);
}

// The 0x1f control character keeps the label and the path apart. Only the path part is
// lower-cased, so labels must match exactly.
QString LabelKey(const QString& label, const QString& rest) {
    return label + QChar(0x1f) + rest.toLower();
}

} // namespace

TCollectedIndex::TCollectedIndex(std::shared_ptr<const TVolumeTable> volumes)
    : m_volumes(std::move(volumes)) {}

std::shared_ptr<TCollectedIndex> TCollectedIndex::Read(TDatabase& catalogue,
                                                       std::shared_ptr<const TVolumeTable> volumes,
                                                       bool withFiles) {
    auto index = std::make_shared<TCollectedIndex>(std::move(volumes));
    TTransaction transaction(catalogue, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    QHash<int, QString> disks;
    query.open(QStringLiteral("select ID, NAME from HARDDISK"));
    while (query.next())
        disks.insert(query.value(0).toInt(), query.value(1).toString());
    QHash<int, QString> diskOfCopy;
    query.open(QStringLiteral("select ID, SAVEDIR, HD_HDID from COLLECTION"));
    while (query.next()) {
        // A copy whose disk id has no HARDDISK row gets an empty name, and then only its exact
        // path is indexed.
        const QString disk = disks.value(query.value(2).toInt());
        // diskOfCopy exists only to give each file row the disk of its copy, so it is filled only
        // when files are read.
        if (withFiles && !disk.isEmpty())
            diskOfCopy.insert(query.value(0).toInt(), disk);
        index->addFolder(query.value(1).toString(), disk);
    }
    if (withFiles) {
        query.open(QStringLiteral("select COLLID, FULLFILENAME from COLLECTION_FILES"));
        while (query.next())
            index->addFile(query.value(1).toString(), diskOfCopy.value(query.value(0).toInt()));
    }
    return index;
}

QString TCollectedIndex::diskKey(const QString& storedPath, const QString& diskName) {
    if (diskName.isEmpty())
        return QString();
    auto root = m_rootOfLabel.find(diskName);
    if (root == m_rootOfLabel.end()) {
        const QStringList roots = m_volumes->RootsWithLabel(diskName);
        // When several volumes carry the label, the last root listed is used. A label with no
        // volume is cached as an empty root, so an unmounted disk is looked up only once.
        root = m_rootOfLabel.insert(diskName, roots.isEmpty() ? QString() : roots.last());
    }
    if (root->isEmpty())
        return QString(); // the disk is not mounted: nothing on this machine can be it
    const QString resolved = ToSlashSeparators(ResolveDiskPath(storedPath, diskName, *m_volumes));
    // A stored path that ResolveDiskPath cannot place on the disk gets no label key.
    return resolved.isEmpty() ? QString() : LabelKey(diskName, BelowRoot(resolved, *root));
}

QString TCollectedIndex::candidateDiskKey(const QString& path) const {
    const std::optional<TVolume> volume = m_volumes->VolumeOf(path);
    // A candidate on an unlabelled volume, or on none, can match only by its exact path.
    if (!volume || volume->label.isEmpty())
        return QString();
    return LabelKey(volume->label, BelowRoot(ToSlashSeparators(path), volume->rootPath));
}

void TCollectedIndex::addFolder(const QString& saveFolder, const QString& diskName) {
    if (saveFolder.trimmed().isEmpty())
        return;
    m_folders.insert(ExactKey(saveFolder));
    if (const QString key = diskKey(saveFolder, diskName); !key.isEmpty())
        m_diskFolders.insert(key);
}

void TCollectedIndex::addFile(const QString& fullFileName, const QString& diskName) {
    if (fullFileName.trimmed().isEmpty())
        return;
    m_files.insert(ExactKey(fullFileName));
    if (const QString key = diskKey(fullFileName, diskName); !key.isEmpty())
        m_diskFiles.insert(key);
}

bool TCollectedIndex::isFolderCollected(const QString& folder) const {
    if (m_folders.contains(ExactKey(folder)))
        return true;
    const QString key = candidateDiskKey(folder);
    return !key.isEmpty() && m_diskFolders.contains(key);
}

bool TCollectedIndex::isFileCollected(const QString& file) const {
    if (m_files.contains(ExactKey(file)))
        return true;
    const QString key = candidateDiskKey(file);
    return !key.isEmpty() && m_diskFiles.contains(key);
}
