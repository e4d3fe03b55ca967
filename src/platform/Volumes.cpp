/*
 * Lists the mounted volumes with their root, label, fixed flag and space, and maps paths stored in
 * the catalogue onto where their disk is mounted now. On Windows the table comes from the drive
 * letters; otherwise it comes from mountinfo, with labels from the by-label links, and either way
 * it is sorted by root. VolumeOf picks the volume whose root covers the longest prefix of a path.
 * ResolveDiskPath finds the fixed volumes bearing a disk's label, cuts the stored path down to the
 * part below its old root and joins that part to the last of those roots.
 */
#include "platform/Volumes.h"

#include "platform/PathUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>

#include <algorithm>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

Qt::CaseSensitivity RootCaseSensitivity(const QString& root) {
#ifdef Q_OS_WIN
    Q_UNUSED(root);
    return Qt::CaseInsensitive;
#else
    // Outside Windows a drive-letter root is compared without case, and every other root with
    // case.
    return IsDriveLetterPath(root) ? Qt::CaseInsensitive : Qt::CaseSensitive;
#endif
}

// Length of the part of `path` (with '/' separators) that `root` covers, or -1
// when the path does not lie on that root.
qsizetype RootMatchLength(const QString& root, const QString& path) {
    const QString bareRoot = RemoveTrailingBackslash(ToSlashSeparators(root));
    // The file-system root covers only the leading slash of any absolute path.
    if (bareRoot == u"/")
        return path.startsWith(u'/') ? 1 : -1;
    const Qt::CaseSensitivity cs = RootCaseSensitivity(bareRoot);
    if (!path.startsWith(bareRoot, cs))
        return -1;
    // Requires a boundary after the root: "/media/disk" matches "/media/disk/X" with length 11,
    // but not "/media/disk2".
    if (path.size() > bareRoot.size() && path.at(bareRoot.size()) != u'/')
        return -1;
    return bareRoot.size();
}

QString StripLeadingSlashes(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == u'/')
        ++start;
    return text.mid(start);
}

// The part of a stored absolute Unix path below its volume root. The root is
// either a mount point that still exists (other than "/"), or, when the disk has
// been mounted elsewhere since, the folder named after the disk's label (where
// desktop systems mount labelled disks).
std::optional<QString> UnixPathBelowRoot(const QString& path, const QString& diskName,
                                         const TVolumeTable& volumes) {
    qsizetype best = -1;
    for (const TVolume& volume : volumes.Volumes()) {
        // The root file system is skipped, since it would cover every path and hide the label
        // search below.
        if (RemoveTrailingBackslash(volume.rootPath) == u"/")
            continue;
        best = std::max(best, RootMatchLength(volume.rootPath, path));
    }
    // Example: mount point "/media/disk" and path "/media/disk/Movies/X" give best 11 and the rest
    // "Movies/X".
    if (best > 0)
        return StripLeadingSlashes(path.mid(best));

    const QString marker = u'/' + diskName;
    // Tries each occurrence of "/" plus the disk name and takes the first one that ends at a
    // separator or at the path's end. With disk "FILMS", "/x/FILMSX/FILMS/a" skips the first hit
    // and gives "a".
    for (qsizetype at = path.indexOf(marker); at >= 0; at = path.indexOf(marker, at + 1)) {
        const qsizetype end = at + marker.size();
        if (end == path.size() || path.at(end) == u'/')
            return StripLeadingSlashes(path.mid(end));
    }
    return std::nullopt;
}

std::optional<QString> PathBelowRoot(const QString& storedPath, const QString& diskName,
                                     const TVolumeTable& volumes) {
    const QString path = ToSlashSeparators(storedPath.trimmed());
    // Network-share paths are never resolved; relative paths fall through to nullopt below.
    if (IsNetworkSharePath(path))
        return std::nullopt;
    // A drive letter is simply dropped, whatever volumes exist: "E:/Movies/X" gives "Movies/X".
    if (IsDriveLetterPath(path))
        return StripLeadingSlashes(path.mid(2));
    if (path.startsWith(u'/'))
        return UnixPathBelowRoot(path, diskName, volumes);
    return std::nullopt;
}

#ifdef Q_OS_WIN

QList<TVolume> ReadDriveLetters() {
    QList<TVolume> volumes;
    const DWORD drives = GetLogicalDrives();
    // An empty card reader or floppy drive must fail quietly, not raise a system dialog.
    DWORD oldMode = 0;
    // Set for this thread only, and restored once all drives are read.
    SetThreadErrorMode(SEM_FAILCRITICALERRORS, &oldMode);
    for (int i = 0; i < 26; ++i) {
        // Bit i of the mask stands for the drive letter 'A' + i.
        if (!(drives & (1u << i)))
            continue;
        const QChar letter(u'A' + i);
        const std::wstring nativeRoot = QString(letter + QStringLiteral(":\\")).toStdWString();
        TVolume volume;
        volume.rootPath = letter + QStringLiteral(":/");
        volume.isFixed = GetDriveTypeW(nativeRoot.c_str()) == DRIVE_FIXED;
        wchar_t label[MAX_PATH + 1] = {};
        if (GetVolumeInformationW(nativeRoot.c_str(), label, MAX_PATH + 1, nullptr, nullptr,
                                  nullptr, nullptr, 0))
            volume.label = QString::fromWCharArray(label);
        // Only fixed drives are asked for sizes; the others keep TVolume's own values for them.
        if (volume.isFixed) {
            const QStorageInfo info(volume.rootPath);
            volume.bytesFree = info.bytesAvailable();
            volume.bytesTotal = info.bytesTotal();
        }
        volumes.append(volume);
    }
    SetThreadErrorMode(oldMode, nullptr);
    return volumes;
}

#endif

// --- Linux: /proc/self/mountinfo and /dev/disk/by-label -----------------------

struct TMountEntry {
    QString fsRoot; // the folder of the file system mounted here ("/" unless a bind mount)
    QString mountPoint;
    QString fsType;
    QString source;
};

// mountinfo writes blanks, tabs, newlines and backslashes as octal escapes ("\040").
QString DecodeOctalEscapes(const QByteArray& field) {
    QByteArray bytes;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash followed by at least three more bytes that read as an octal number becomes
        // that one byte; any other backslash is copied as it is.
        if (field.at(i) == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int value = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                bytes.append(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        bytes.append(field.at(i));
    }
    return QString::fromUtf8(bytes);
}

// One line: "36 35 98:0 /root /mnt/point rw,noatime master:1 - ext4 /dev/sda1 rw".
std::optional<TMountEntry> ParseMountInfoLine(const QByteArray& line) {
    // simplified() collapses runs of blanks before the split. The optional fields vary in count,
    // so the file-system type and the source are taken as the two fields after the lone "-". The
    // root and the mount point sit at indexes 3 and 4.
    const QList<QByteArray> fields = line.simplified().split(' ');
    const qsizetype dash = fields.indexOf("-");
    if (fields.size() < 5 || dash < 5 || dash + 2 >= fields.size())
        return std::nullopt;
    return TMountEntry{DecodeOctalEscapes(fields.at(3)), DecodeOctalEscapes(fields.at(4)),
                       QString::fromUtf8(fields.at(dash + 1)),
                       DecodeOctalEscapes(fields.at(dash + 2))};
}

bool IsPseudoFileSystem(const QString& type) {
    static const QStringList pseudo = {
        u"proc"_s,     u"sysfs"_s,  u"devtmpfs"_s, u"devpts"_s,      u"cgroup"_s,
        u"cgroup2"_s,  u"mqueue"_s, u"debugfs"_s,  u"tracefs"_s,     u"securityfs"_s,
        u"pstore"_s,   u"bpf"_s,    u"configfs"_s, u"fusectl"_s,     u"hugetlbfs"_s,
        u"autofs"_s,   u"nsfs"_s,   u"efivarfs"_s, u"binfmt_misc"_s, u"rpc_pipefs"_s,
        u"selinuxfs"_s};
    return pseudo.contains(type);
}

// A local block device holding a disk file system. Network shares name a host
// ("server:/export", "//server/share"); memory file systems name no device.
bool IsFixedMount(const TMountEntry& entry) {
    static const QStringList notFixed = {u"iso9660"_s, u"udf"_s,  u"squashfs"_s,  u"nfs"_s,
                                         u"nfs4"_s,    u"cifs"_s, u"smb3"_s,      u"smbfs"_s,
                                         u"9p"_s,      u"ceph"_s, u"fuse.sshfs"_s};
    const QString& source = entry.source;
    if (!source.startsWith(u'/') || source.startsWith(u"//"))
        return false;
    if (source.startsWith(u"/dev/loop") || source.startsWith(u"/dev/sr"))
        return false;
    return !notFixed.contains(entry.fsType);
}

QString CanonicalDevice(const QString& device) {
    const QString canonical = QFileInfo(device).canonicalFilePath();
    return canonical.isEmpty() ? device : canonical;
}

// udev names the links with "\x20"-style escapes for blanks and slashes.
QString DecodeUdevName(const QString& name) {
    const QByteArray raw = name.toUtf8();
    QByteArray bytes;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // Only "\x" followed by two hex digits is decoded; i then skips the x and both digits.
        if (raw.at(i) == '\\' && i + 3 < raw.size() && raw.at(i + 1) == 'x') {
            bool ok = false;
            const int value = raw.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                bytes.append(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        bytes.append(raw.at(i));
    }
    return QString::fromUtf8(bytes);
}

QHash<QString, QString> ReadLabelsByDevice(const QString& byLabelFolder) {
    QHash<QString, QString> labels;
    const QFileInfoList links =
        QDir(byLabelFolder).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& link : links)
        labels.insert(CanonicalDevice(link.absoluteFilePath()), DecodeUdevName(link.fileName()));
    return labels;
}

QList<TVolume> ReadMountInfo(const QString& mountInfoPath, const QString& byLabelFolder) {
    QFile file(mountInfoPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QHash<QString, QString> labels = ReadLabelsByDevice(byLabelFolder);
    // Later mounts on the same point hide the earlier ones.
    QHash<QString, TVolume> byMountPoint;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const std::optional<TMountEntry> entry = ParseMountInfoLine(line);
        // Bind mounts (a file-system root other than "/") and pseudo file systems are left out.
        // They also remove whatever was recorded earlier on that point, since they now hide it.
        // Lines that cannot be parsed change nothing.
        if (!entry || entry->fsRoot != u"/" || IsPseudoFileSystem(entry->fsType)) {
            if (entry)
                byMountPoint.remove(entry->mountPoint);
            continue;
        }
        TVolume volume;
        volume.rootPath = entry->mountPoint;
        volume.isFixed = IsFixedMount(*entry);
        // A source with no label link gives an empty label.
        volume.label = labels.value(CanonicalDevice(entry->source));
        byMountPoint.insert(volume.rootPath, volume);
    }
    // QHash order is arbitrary; the constructors sort the result afterwards.
    QList<TVolume> volumes = byMountPoint.values();
    for (TVolume& volume : volumes) {
        // Only local disks are asked: a dead network mount can block the caller.
        if (!volume.isFixed)
            continue;
        const QStorageInfo info(volume.rootPath);
        volume.bytesFree = info.bytesAvailable();
        volume.bytesTotal = info.bytesTotal();
    }
    return volumes;
}

void SortByRoot(QList<TVolume>& volumes) {
    std::sort(volumes.begin(), volumes.end(),
              [](const TVolume& a, const TVolume& b) { return a.rootPath < b.rootPath; });
}

} // namespace

std::optional<TVolume> TVolumeTable::VolumeOf(const QString& path) const {
    const QString slashPath = ToSlashSeparators(path);
    std::optional<TVolume> best;
    qsizetype bestLength = -1;
    for (const TVolume& volume : Volumes()) {
        const qsizetype length = RootMatchLength(volume.rootPath, slashPath);
        // Strictly greater, so a non-matching root (-1) is never taken, and among equal lengths
        // the first in table order wins. An empty table or no match gives nullopt.
        if (length > bestLength) {
            bestLength = length;
            best = volume;
        }
    }
    return best;
}

QStringList TVolumeTable::RootsWithLabel(const QString& label) const {
    QStringList roots;
    for (const TVolume& volume : Volumes()) {
        // Only fixed volumes count, so a label on a network or optical mount is never used to
        // resolve a path.
        if (volume.isFixed && volume.label == label)
            roots.append(volume.rootPath);
    }
    return roots;
}

TSystemVolumeTable::TSystemVolumeTable() {
#ifdef Q_OS_WIN
    m_volumes = ReadDriveLetters();
#else
    m_volumes =
        ReadMountInfo(QStringLiteral("/proc/self/mountinfo"), QStringLiteral("/dev/disk/by-label"));
#endif
    SortByRoot(m_volumes);
}

TSystemVolumeTable::TSystemVolumeTable(const QString& mountInfoPath, const QString& byLabelFolder)
    : m_volumes(ReadMountInfo(mountInfoPath, byLabelFolder)) {
    SortByRoot(m_volumes);
}

QString GetVolumeLabel(const QString& path, const TVolumeTable& volumes) {
    // A symbolic link leads to the volume that really holds the file.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, and such a path is then looked up
    // as written.
    const std::optional<TVolume> volume = volumes.VolumeOf(canonical.isEmpty() ? path : canonical);
    return volume ? volume->label : QString();
}

QString GetVolumeLabel(const QString& path) {
    // Reads the system's volumes anew on each call.
    return GetVolumeLabel(path, TSystemVolumeTable());
}

QString ResolveDiskPath(const QString& storedPath, const QString& diskName,
                        const TVolumeTable& volumes) {
    if (diskName.isEmpty())
        return QString();
    const QStringList roots = volumes.RootsWithLabel(diskName);
    // Several fixed volumes may carry the label. In a system table the roots are sorted, so last()
    // takes the greatest, for example "/run/media/u/FILMS" over "/media/FILMS".
    if (roots.isEmpty())
        return QString();
    const std::optional<QString> rest = PathBelowRoot(storedPath, diskName, volumes);
    if (!rest)
        return QString();
    // Example on Linux: stored "E:\Movies\X" on disk "FILMS", mounted at "/media/u/FILMS", gives
    // "/media/u/FILMS/Movies/X".
    return JoinPath(ToPlatformSeparators(roots.last()), ToPlatformSeparators(*rest));
}

QString ResolveDiskPath(const QString& storedPath, const QString& diskName) {
    return ResolveDiskPath(storedPath, diskName, TSystemVolumeTable());
}
