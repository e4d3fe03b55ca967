#include "cli/CliVerbs.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "db/Backup.h"

#include <QDir>

// Backs up the catalogue as the program does when it ends: into FOLDER when
// given (rotating the copies there as "Backup"/"FileCount" says), else where
// the "Backup" section of the program folder's settings file says. Prints the
// path of the new copy.
int RunBackupVerb(TCliContext& context, const QStringList& args) {
    if (args.size() > 1)
        return context.fail(QStringLiteral("用法: yingxia-cli backup [文件夹]"));
    const QString settingsPath = context.home + CfgFileName();
    // Attaching first reports a missing catalogue or one in use by the program
    // clearly; the copy is then taken while attached, as at program end.
    const std::unique_ptr<TDatabase> db = context.openCatalogue();
    const TBackupResult result =
        args.isEmpty() ? RunBackup(settingsPath, context.home, db->path(), db->params())
                       : BackupToFolder(args.first(), ReadBackupSettings(settingsPath).fileCount,
                                        db->path(), db->params());
    switch (result.outcome) {
    case TBackupResult::Outcome::Skipped:
        context.err() << QStringLiteral("设置中没有开启自动备份（Backup/AutoBackup），未备份")
                      << Qt::endl;
        return 0;
    case TBackupResult::Outcome::Failed:
        return context.fail(result.problem);
    case TBackupResult::Outcome::Written:
        break;
    }
    context.out() << QDir::toNativeSeparators(result.copyPath) << Qt::endl;
    // The copy is made, but an older copy could not be deleted or renamed.
    return result.problem.isEmpty() ? 0 : context.fail(result.problem);
}
