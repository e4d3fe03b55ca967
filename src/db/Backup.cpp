#include "db/Backup.h"

#include "app/Settings.h"
#include "db/Database.h"
#include "db/DatabaseServices.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/PathUtils.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QStorageInfo>

#include <algorithm>
#include <vector>

namespace {

// The beginning of the names of a backup's hidden files in the backup folder.
constexpr char kBackupStagePrefix[] = ".yingxia-backup-";
// Room kept free beyond the copy itself on the backup folder's disk.
constexpr qint64 kRoomMargin = 1024 * 1024;
// How long a backup waits for another one writing into the same folder.
constexpr int kLockWaitMs = 2000;

TBackupResult Failed(const QString& problem) {
    TBackupResult result;
    result.outcome = TBackupResult::Outcome::Failed;
    result.problem = problem;
    return result;
}

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString BackupName(int number) {
    return QStringLiteral("bak_%1.fdb").arg(number, 2, 10, QLatin1Char('0'));
}

bool IsBackupName(const QString& name) {
    return name.startsWith(QLatin1String("bak"), Qt::CaseInsensitive) &&
           name.endsWith(QLatin1String(".fdb"), Qt::CaseInsensitive);
}

// Names ordered as the directory listing of a case-insensitive file system
// orders them; the case-sensitive order only breaks ties.
bool BackupNameLess(const QString& a, const QString& b) {
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

bool SameFile(const QFileInfo& a, const QFileInfo& b) {
    const QString canonical = a.canonicalFilePath();
    return !canonical.isEmpty() && canonical == b.canonicalFilePath();
}

// True when any entry of the folder (file or folder) has this name, whatever its case.
bool NameTaken(const QDir& dir, const QString& name) {
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return std::any_of(entries.cbegin(), entries.cend(), [&](const QString& entry) {
        return QString::compare(entry, name, Qt::CaseInsensitive) == 0;
    });
}

// The older copies, oldest first: the folder's files named "bak*.fdb". The
// catalogue itself may have been opened from the backup folder (a copy is an
// ordinary catalogue) and is never counted as a copy.
QStringList ListBackupCopies(const QDir& dir, const QString& cataloguePath) {
    const QFileInfo catalogue(cataloguePath);
    QStringList names;
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::NoSort))
        if (IsBackupName(entry.fileName()) && !SameFile(entry, catalogue))
            names << entry.fileName();
    std::sort(names.begin(), names.end(), BackupNameLess);
    return names;
}

// Hidden files and folders an interrupted backup leaves behind. Only the names
// this program gives them are matched; a link is removed, never followed.
void RemoveLeftovers(const QDir& dir, const QString& cataloguePath) {
    const QFileInfo catalogue(cataloguePath);
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (!name.startsWith(QLatin1String(kBackupStagePrefix)) &&
            !name.startsWith(QLatin1String(kCopyStagePrefix)))
            continue;
        if (SameFile(entry, catalogue))
            continue;
        const bool removed = entry.isDir() && !entry.isSymLink()
                                 ? QDir(entry.filePath()).removeRecursively()
                                 : QFile::remove(entry.filePath());
        if (!removed)
            qWarning().noquote() << "backup: cannot remove leftover" << entry.filePath();
    }
}

// The free room of the folder's disk, -1 when the system does not tell.
qint64 FreeRoom(const QDir& dir) {
    const QStorageInfo storage(dir.absolutePath());
    return storage.isValid() && storage.isReady() ? storage.bytesAvailable() : -1;
}

QString Megabytes(qint64 bytes) {
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1);
}

QString DiskFullProblem(const QDir& dir, qint64 needed, qint64 room) {
    return QStringLiteral("备份文件夹所在的磁盘空间不足：备份约需 %1 MB，只剩 %2 MB（%3）")
        .arg(Megabytes(needed), Megabytes(std::max<qint64>(room, 0)), Shown(dir.absolutePath()));
}

// The films of a catalogue file, counted through an attachment of its own.
qint64 CountFilms(const QString& path, const TConnectParams& params) {
    const std::unique_ptr<TDatabase> db = TDatabase::open(path, params);
    TTransaction transaction(*db, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select count(*) from FILM"));
    return query.next() ? query.value(0).toLongLong() : -1;
}

// One backup's hidden copy in the folder, removed with the object unless it
// was moved in under a copy's name.
class TStagedCopy {
public:
    explicit TStagedCopy(const QDir& dir)
        : m_path(dir.filePath(QLatin1String(kBackupStagePrefix) +
                              QString::number(QRandomGenerator::global()->generate64(), 36) +
                              QStringLiteral(".fdb"))) {}
    ~TStagedCopy() {
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }
    TStagedCopy(const TStagedCopy&) = delete;
    TStagedCopy& operator=(const TStagedCopy&) = delete;

    const QString& path() const { return m_path; }
    bool moveTo(const QString& target) {
        if (!QFile::rename(m_path, target))
            return false;
        m_path.clear();
        return true;
    }

private:
    QString m_path;
};

// Makes the copy at stage through the engine. The page image is tried first
// when the disk has room for it and the copy beside it; the portable route
// serves when the engine refuses the image or the room is short. Returns the
// problem for the user, empty on success; the engine's text goes to the log.
QString MakeCopy(const QDir& dir, const QString& cataloguePath, const TConnectParams& params,
                 const QString& stage, TCopyMethod& method) {
    const qint64 size = QFileInfo(cataloguePath).size();
    const qint64 room = FreeRoom(dir);
    if (room >= 0 && room < size + kRoomMargin)
        return DiskFullProblem(dir, size + kRoomMargin, room);
    const bool roomForImage = room < 0 || room >= 2 * size + kRoomMargin;
    TDatabaseServices services(params);
    if (!roomForImage)
        qWarning().noquote() << "backup: no room for the page image beside its copy, using the"
                                " portable backup";
    if (roomForImage) {
        try {
            services.copyCatalogue(cataloguePath, stage, TCopyMethod::PageImage);
            method = TCopyMethod::PageImage;
            return {};
        } catch (const std::exception& e) {
            qWarning().noquote() << "backup: page image refused, using the portable backup:"
                                 << QString::fromUtf8(e.what());
        }
    }
    try {
        services.copyCatalogue(cataloguePath, stage, TCopyMethod::Portable);
        method = TCopyMethod::Portable;
        return {};
    } catch (const std::exception& e) {
        qWarning().noquote() << "backup: portable backup failed:" << QString::fromUtf8(e.what());
    }
    // The engine's text does not reliably tell a full disk; the room does.
    const qint64 roomNow = FreeRoom(dir);
    if (!roomForImage || (roomNow >= 0 && roomNow < size + kRoomMargin))
        return DiskFullProblem(dir, 2 * size + kRoomMargin,
                               roomNow >= 0 && (room < 0 || roomNow < room) ? roomNow : room);
    return QStringLiteral("无法在备份文件夹中写入影片库的备份副本（%1），详情见日志")
        .arg(Shown(dir.absolutePath()));
}

// Checks that the copy at stage is a catalogue holding the films counted in
// the catalogue. Returns the problem, empty when it holds.
QString VerifyCopy(const QString& stage, const TConnectParams& params, qint64 films) {
    if (QFileInfo(stage).size() <= 0)
        return QStringLiteral("备份副本没有通过检查（文件是空的），旧的备份保持不变");
    qint64 copied = -1;
    try {
        copied = CountFilms(stage, params);
    } catch (const std::exception& e) {
        qWarning().noquote() << "backup: the copy does not open:" << QString::fromUtf8(e.what());
        return QStringLiteral("备份副本没有通过检查（无法作为影片库打开），旧的备份保持不变");
    }
    if (copied != films)
        return QStringLiteral(
                   "备份副本没有通过检查（副本中有 %1 部影片，影片库中有 %2 部），旧的备份保持不变")
            .arg(copied)
            .arg(films);
    return {};
}

// A name beginning with "bak" for a copy between its old and its new name, so
// that a copy stranded there is still listed as a copy by the next backup.
QString ParkingName(const QDir& dir) {
    for (int number = 1;; ++number) {
        const QString name = QStringLiteral("bak~renumber-%1.fdb").arg(number);
        if (!NameTaken(dir, name))
            return name;
    }
}

// The numbers of the copies once renumbered: 1, 2, … in list order, skipping
// numbers whose name something other than a copy holds (a folder, the
// catalogue itself).
class TNumbering {
public:
    TNumbering(const QDir& dir, const QStringList& copies)
        : m_dir(dir)
        , m_copies(copies) {}

    int next() {
        while (heldByOther(BackupName(++m_number))) {
        }
        return m_number;
    }

private:
    bool heldByOther(const QString& name) const {
        const bool isCopy = std::any_of(m_copies.cbegin(), m_copies.cend(), [&](const QString& c) {
            return QString::compare(c, name, Qt::CaseInsensitive) == 0;
        });
        return !isCopy && NameTaken(m_dir, name);
    }

    QDir m_dir;
    QStringList m_copies;
    int m_number = 0;
};

// The new copy's name for a number: the first one is spelled "Bak_01.fdb".
QString NewCopyName(int number) {
    return number == 1 ? QStringLiteral("Bak_01.fdb") : BackupName(number);
}

// The name the new copy arrives under, before any older copy is touched: a
// copy's name that no renumbered older copy will take and that lists after
// every older copy, so that whatever happens next, the next backup sees it
// as the newest copy.
QString ArrivalName(const QDir& dir, const QStringList& older) {
    TNumbering numbering(dir, older);
    int highest = 0;
    for (qsizetype i = 0; i < older.size(); ++i)
        highest = numbering.next();
    // No number lists after a copy named, say, "bak_zz.fdb": any free one then.
    for (const bool mustListLast : {true, false}) {
        for (int number = highest + 1; number <= highest + 1000; ++number) {
            const QString name = NewCopyName(number);
            const bool listsLast = older.isEmpty() || BackupNameLess(older.last(), name);
            if ((listsLast || !mustListLast) && !NameTaken(dir, name))
                return name;
        }
    }
    return ParkingName(dir);
}

// Renames the older copies in list order to their numbers' names. A copy
// whose new name is still held is moved aside first and to its name once the
// others have moved ("bak_01 - copy.fdb" lists before "bak_01.fdb"). A copy
// that cannot be renamed keeps its name. Returns the names they end with.
QStringList RenumberOlder(const QDir& dir, const QStringList& older, TNumbering& numbering,
                          QStringList& problems) {
    struct TMove {
        qsizetype index;
        QString parked;
        QString final;
    };
    QStringList names = older;
    std::vector<TMove> parked;
    for (qsizetype i = 0; i < older.size(); ++i) {
        const QString final = BackupName(numbering.next());
        if (older[i] == final)
            continue;
        if (!NameTaken(dir, final) && QFile::rename(dir.filePath(older[i]), dir.filePath(final))) {
            names[i] = final;
            continue;
        }
        const QString parking = ParkingName(dir);
        if (QFile::rename(dir.filePath(older[i]), dir.filePath(parking))) {
            names[i] = parking;
            parked.push_back({i, parking, final});
        } else {
            problems << QStringLiteral("无法重命名备份文件：%1").arg(Shown(dir.filePath(older[i])));
        }
    }
    for (const TMove& move : parked) {
        for (const QString& name : {move.final, older[move.index]}) {
            if (!NameTaken(dir, name) &&
                QFile::rename(dir.filePath(move.parked), dir.filePath(name))) {
                names[move.index] = name;
                break;
            }
        }
        if (names[move.index] != move.final)
            problems << QStringLiteral("无法重命名备份文件：%1")
                            .arg(Shown(dir.filePath(older[move.index])));
    }
    std::sort(names.begin(), names.end(), BackupNameLess);
    return names;
}

// With the new copy in the folder under arrival: deletes the oldest copies
// beyond fileCount - 1, renumbers the rest and gives the new copy the next
// number. Returns the new copy's final name.
QString RotateCopies(const QDir& dir, const QStringList& older, const QString& arrival,
                     int fileCount, QStringList& problems) {
    QStringList kept;
    const qsizetype excess = older.size() - (fileCount - 1);
    for (qsizetype i = 0; i < older.size(); ++i) {
        if (i < excess) {
            if (QFile::remove(dir.filePath(older[i])))
                continue;
            problems
                << QStringLiteral("无法删除旧的备份文件：%1").arg(Shown(dir.filePath(older[i])));
        }
        kept << older[i];
    }
    TNumbering numbering(dir, kept + QStringList{arrival});
    const QStringList renamed = RenumberOlder(dir, kept, numbering, problems);

    // A copy that could not be renamed may hold a later name: the new copy
    // then keeps its arrival name, which lists after it.
    const QString final = NewCopyName(numbering.next());
    if (final == arrival)
        return arrival;
    const bool listsLast = renamed.isEmpty() || BackupNameLess(renamed.last(), final);
    const bool free =
        QString::compare(final, arrival, Qt::CaseInsensitive) == 0 || !NameTaken(dir, final);
    if (listsLast && free && QFile::rename(dir.filePath(arrival), dir.filePath(final)))
        return final;
    if (listsLast && free)
        problems << QStringLiteral("无法重命名备份文件：%1").arg(Shown(dir.filePath(arrival)));
    return arrival;
}

// The folder as the settings write it: either separator, relative to the
// program folder.
QString SettingsFolder(const QString& path, const QString& appPath) {
    return QDir(ToSlashSeparators(appPath)).absoluteFilePath(ToSlashSeparators(path));
}

} // namespace

QString DefaultBackupFolder(const QString& appPath) {
    return AddTrailingBackslash(JoinPath(appPath, QStringLiteral("backup")));
}

TBackupResult BackupToFolder(const QString& folder, int fileCount, const QString& cataloguePath,
                             const TConnectParams& params) {
    const QDir dir(ToSlashSeparators(folder));
    if (folder.isEmpty() || !dir.exists())
        return Failed(QStringLiteral("备份文件夹不存在：%1").arg(Shown(folder)));
    if (!QFileInfo(cataloguePath).isFile())
        return Failed(QStringLiteral("影片库文件不存在：%1").arg(Shown(cataloguePath)));

    // Another backup into the same folder would take this one's files for
    // leftovers (and the other way round).
    QLockFile lock(dir.filePath(QStringLiteral(".yingxia-backup.lock")));
    if (!lock.tryLock(kLockWaitMs))
        return Failed(lock.error() == QLockFile::LockFailedError
                          ? QStringLiteral("另一个备份正在写入这个备份文件夹：%1")
                                .arg(Shown(dir.absolutePath()))
                          : QStringLiteral("无法在备份文件夹中写入（只读或没有权限）：%1")
                                .arg(Shown(dir.absolutePath())));
    RemoveLeftovers(dir, cataloguePath);

    // Counted right before the copy is taken: at the end of the program it
    // is the catalogue's only writer, so the copy must hold the same films.
    qint64 films = -1;
    try {
        films = CountFilms(cataloguePath, params);
    } catch (const std::exception& e) {
        qWarning().noquote() << "backup: cannot read the catalogue:" << QString::fromUtf8(e.what());
        return Failed(QStringLiteral("无法读取影片库，没有备份：%1").arg(Shown(cataloguePath)));
    }

    TStagedCopy stage(dir);
    TBackupResult result;
    QString problem = MakeCopy(dir, cataloguePath, params, stage.path(), result.method);
    if (problem.isEmpty())
        problem = VerifyCopy(stage.path(), params, films);
    if (!problem.isEmpty())
        return Failed(problem);

    const QStringList older = ListBackupCopies(dir, cataloguePath);
    const QString arrival = ArrivalName(dir, older);
    if (!stage.moveTo(dir.filePath(arrival)))
        return Failed(QStringLiteral("无法把备份副本改名为 %1，旧的备份保持不变")
                          .arg(Shown(dir.filePath(arrival))));
    QStringList problems;
    const QString final = RotateCopies(
        dir, older, arrival, fileCount > 0 ? fileCount : kDefaultBackupFileCount, problems);
    for (const QString& line : std::as_const(problems))
        qWarning().noquote() << "backup:" << line;
    result.outcome = TBackupResult::Outcome::Written;
    result.copyPath = dir.filePath(final);
    result.problem = problems.join(u'\n');
    return result;
}

TBackupResult RunBackup(const QString& settingsPath, const QString& appPath,
                        const QString& cataloguePath, const TConnectParams& params) {
    const TBackupSettings settings = ReadBackupSettings(settingsPath);
    const auto backupTo = [&](const QString& folder) {
        return BackupToFolder(folder, settings.fileCount, cataloguePath, params);
    };
    const auto backupToDefault = [&] {
        // Normally made at start; a missing one is made here rather than losing the backup.
        const QString folder = DefaultBackupFolder(appPath);
        QDir().mkdir(folder);
        return backupTo(folder);
    };

    // Without a folder of the user's choice the backup always runs.
    if (settings.path.isEmpty())
        return backupToDefault();
    if (settings.autoBackup != 1) {
        TBackupResult skipped;
        skipped.outcome = TBackupResult::Outcome::Skipped;
        return skipped;
    }
    const QString chosen = SettingsFolder(settings.path, appPath);
    if (QFileInfo(chosen).isDir())
        return backupTo(chosen);
    if (settings.autoCreateBackupFolder == 1 && QDir().mkdir(chosen))
        return backupTo(chosen);
    return backupToDefault();
}
