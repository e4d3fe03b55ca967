#include "db/Backup.h"

#include "app/Settings.h"
#include "db/DatabaseServices.h"
#include "db/DbError.h"
#include "platform/PathUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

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

// A name beginning with "bak" for a copy between its old and its new name, so
// that a copy stranded there is still listed as a copy by the next backup.
QString ParkingName(const QDir& dir) {
    for (int number = 1;; ++number) {
        const QString name = QStringLiteral("bak~renumber-%1.fdb").arg(number);
        if (!NameTaken(dir, name))
            return name;
    }
}

// Renames the copies in list order to bak_01.fdb, bak_02.fdb, … Copies are
// first moved aside, then to their final names, so that no copy is renamed
// onto a name another copy still holds ("bak_01 - copy.fdb" lists before
// "bak_01.fdb"). A copy whose final name stays taken goes back to its own name.
void RenumberCopies(const QDir& dir, const QStringList& copies, QStringList& problems) {
    struct TMove {
        QString original;
        QString parked;
        QString final;
    };
    std::vector<TMove> moves;
    for (int i = 0; i < copies.size(); ++i) {
        const QString final = BackupName(i + 1);
        if (copies[i] == final)
            continue;
        const QString parked = ParkingName(dir);
        if (QFile::rename(dir.filePath(copies[i]), dir.filePath(parked)))
            moves.push_back({copies[i], parked, final});
        else
            problems
                << QStringLiteral("无法重命名备份文件：%1").arg(Shown(dir.filePath(copies[i])));
    }
    for (const TMove& move : moves) {
        if (!NameTaken(dir, move.final) &&
            QFile::rename(dir.filePath(move.parked), dir.filePath(move.final)))
            continue;
        problems
            << QStringLiteral("无法重命名备份文件：%1").arg(Shown(dir.filePath(move.original)));
        QFile::rename(dir.filePath(move.parked), dir.filePath(move.original));
    }
}

// Deletes the oldest copies until fewer than fileCount remain (room for the
// new one) and renumbers the rest.
void RotateCopies(const QDir& dir, int fileCount, const QString& cataloguePath,
                  QStringList& problems) {
    QStringList copies = ListBackupCopies(dir, cataloguePath);
    while (copies.size() >= fileCount) {
        const QString oldest = dir.filePath(copies.takeFirst());
        if (!QFile::remove(oldest))
            problems << QStringLiteral("无法删除旧的备份文件：%1").arg(Shown(oldest));
    }
    RenumberCopies(dir, copies, problems);
}

// The new copy's name: "Bak_01.fdb" in a folder without copies, else the
// first bak_NN.fdb not taken.
QString FirstFreeName(const QDir& dir) {
    if (!NameTaken(dir, QStringLiteral("Bak_01.fdb")))
        return QStringLiteral("Bak_01.fdb");
    for (int number = 1;; ++number)
        if (!NameTaken(dir, BackupName(number)))
            return BackupName(number);
}

// Makes a consistent copy of the catalogue through the engine; returns the
// engine's message on failure, empty on success.
QString CopyCatalogue(const QString& cataloguePath, const TConnectParams& params,
                      const QString& target) {
    if (!QFileInfo(cataloguePath).isFile())
        return QStringLiteral("影片库文件不存在：%1").arg(Shown(cataloguePath));
    try {
        TDatabaseServices(params).copyCatalogue(cataloguePath, target);
        return {};
    } catch (const TDbError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    }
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

    // The new copy is completed beside the old ones before any of them is
    // deleted or renamed: a copy that fails must not cost the newest backups.
    QTemporaryDir work(dir.filePath(QStringLiteral(".yingxia-backup-XXXXXX")));
    if (!work.isValid())
        return Failed(QStringLiteral("无法在备份文件夹中写入：%1").arg(Shown(dir.path())));
    const QString fresh = work.filePath(QStringLiteral("new.fdb"));
    const QString copyError = CopyCatalogue(cataloguePath, params, fresh);
    if (!copyError.isEmpty())
        return Failed(copyError);

    QStringList problems;
    RotateCopies(dir, fileCount > 0 ? fileCount : kDefaultBackupFileCount, cataloguePath, problems);
    const QString target = dir.filePath(FirstFreeName(dir));
    if (!QFile::rename(fresh, target)) {
        problems.prepend(QStringLiteral("无法写入备份文件：%1").arg(Shown(target)));
        return Failed(problems.join(u'\n'));
    }
    TBackupResult result;
    result.outcome = TBackupResult::Outcome::Written;
    result.copyPath = target;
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
