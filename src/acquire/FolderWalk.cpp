#include "acquire/FolderWalk.h"

#include "acquire/FilmFolders.h"
#include "platform/PathUtils.h"

#include <QFileInfo>
#include <QSet>

namespace {

// Progress is reported every this many folders: often enough for a window,
// rarely enough to cost nothing.
constexpr int ProgressStep = 64;

class TWalker {
public:
    explicit TWalker(const TWalkControl& control)
        : m_control(control) {}

    // Reads a folder known by its real path; false when it was seen before or
    // cannot be read (told in the log).
    bool read(const QString& path, const QString& realPath, TFolderListing& listing) {
        if (m_seen.contains(realPath))
            return false;
        m_seen.insert(realPath);
        listing = ListFolder(path);
        if (!listing.readable && m_control.log)
            m_control.log(UnreadableFolderLine(path, listing.error));
        if (m_control.progress && ++m_read % ProgressStep == 1)
            m_control.progress(m_read, path);
        return listing.readable;
    }

    // The real path of an entry: the parent's real path and the name, unless
    // the entry is a link (only then is the file system asked).
    static QString realPathOf(const QString& parentReal, const QString& path,
                              const TFolderEntry& entry) {
        if (!entry.isSymLink)
            return JoinPath(parentReal, entry.name);
        return QFileInfo(ToSlashSeparators(path)).canonicalFilePath();
    }

    void walkFolders(const QString& path, const QString& realPath, const TFolderListing& listing,
                     QList<TWalkedFolder>& found) {
        for (const TFolderEntry& entry : listing.entries) {
            if (m_control.cancelled())
                return;
            if (!entry.isFolder || entry.isHidden)
                continue;
            const QString child = JoinPath(path, entry.name);
            const QString childReal = realPathOf(realPath, child, entry);
            TFolderListing childListing;
            // A folder seen before (a link loop) or unreadable is not listed.
            if (childReal.isEmpty() || !read(child, childReal, childListing))
                continue;
            found.append({child, HoldsFilm(childListing)});
            if (!IsDiscContainer(childListing))
                walkFolders(child, childReal, childListing, found);
        }
    }

    void walkFiles(const QString& path, const QString& realPath, const TFolderListing& listing,
                   QStringList& found) {
        for (const TFolderEntry& entry : listing.entries) {
            if (m_control.cancelled())
                return;
            const QString child = JoinPath(path, entry.name);
            if (!entry.isFolder) {
                found.append(child);
                continue;
            }
            const QString childReal = realPathOf(realPath, child, entry);
            TFolderListing childListing;
            if (!childReal.isEmpty() && read(child, childReal, childListing))
                walkFiles(child, childReal, childListing, found);
        }
    }

    bool start(const QString& root, QString& path, QString& realPath, TFolderListing& listing) {
        path = RemoveTrailingBackslash(ToPlatformSeparators(root));
        realPath = QFileInfo(ToSlashSeparators(path)).canonicalFilePath();
        if (realPath.isEmpty())
            realPath = path;
        realPath = ToPlatformSeparators(realPath);
        return read(path, realPath, listing);
    }

private:
    const TWalkControl& m_control;
    QSet<QString> m_seen;
    int m_read = 0;
};

} // namespace

QList<TWalkedFolder> WalkFilmFolders(const QString& root, const TWalkControl& control) {
    QList<TWalkedFolder> found;
    TWalker walker(control);
    QString path, realPath;
    TFolderListing listing;
    if (walker.start(root, path, realPath, listing))
        walker.walkFolders(path, realPath, listing, found);
    return found;
}

QStringList WalkFiles(const QString& root, const TWalkControl& control) {
    QStringList found;
    TWalker walker(control);
    QString path, realPath;
    TFolderListing listing;
    if (walker.start(root, path, realPath, listing))
        walker.walkFiles(path, realPath, listing, found);
    return found;
}

QString UnreadableFolderLine(const QString& folder, const QString& reason) {
    return QStringLiteral("无法读取文件夹，已跳过：%1（%2）").arg(folder, reason);
}
