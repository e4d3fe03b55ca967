#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Volumes as the catalogue sees them: a root (a drive letter's "E:/" on Windows,
// a mount point on Linux) and the rest of the path below it. A hard disk of the
// register is recognised by its volume label; a "fixed" volume is a mounted local
// block device (not a memory, pseudo, optical or network file system).

struct TVolume {
    QString rootPath; // with '/' separators; "E:/", "/media/user/HD01", "/"
    QString label;
    bool isFixed = false;
    qint64 bytesFree = -1; // available to the user; -1 when unknown
    qint64 bytesTotal = -1;
};

// A snapshot of the mounted volumes, in the order "last" refers to (drive letters
// A to Z, mount points sorted by path).
class TVolumeTable {
public:
    virtual ~TVolumeTable() = default;

    virtual QList<TVolume> Volumes() const = 0;

    // The volume whose root is the longest one holding the path (either separator).
    std::optional<TVolume> VolumeOf(const QString& path) const;

    // The roots of the fixed volumes carrying the label, in table order.
    QStringList RootsWithLabel(const QString& label) const;
};

// The volumes of this machine, read once at construction. On Linux from
// /proc/self/mountinfo and the symbolic links of /dev/disk/by-label; the two
// sources can be replaced (tests feed saved copies).
class TSystemVolumeTable : public TVolumeTable {
public:
    TSystemVolumeTable();
    TSystemVolumeTable(const QString& mountInfoPath, const QString& byLabelFolder);

    QList<TVolume> Volumes() const override { return m_volumes; }

private:
    QList<TVolume> m_volumes;
};

// The label of the volume holding the path; empty when the volume is unknown or
// has no label.
QString GetVolumeLabel(const QString& path, const TVolumeTable& volumes);
QString GetVolumeLabel(const QString& path);

// A stored path re-rooted on the last fixed volume whose label equals diskName:
// "E:\Movies\X" with "HD01" mounted at /media/u/HD01 gives "/media/u/HD01/Movies/X"
// (on Windows with drive G: "G:\Movies\X"). Empty when no fixed volume carries the
// label, when diskName is empty, or when the stored path's own root cannot be told
// (a network share, a relative path).
QString ResolveDiskPath(const QString& storedPath, const QString& diskName,
                        const TVolumeTable& volumes);
QString ResolveDiskPath(const QString& storedPath, const QString& diskName);
