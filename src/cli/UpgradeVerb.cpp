/*
 * Two verbs that work on a catalogue file named on the command line: a full upgrade along the
 * chain of steps, and the GB2312 text conversion on its own. Each reads the account from vovo.cfg
 * in the program folder and asks the gate for the file's state, which throws if the file is
 * refused. It then passes the path and account to a worker that opens the file itself. Steps and
 * results are printed on standard output.
 */
#include "cli/CliVerbs.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "db/CatalogueGate.h"
#include "db/CatalogueSchema.h"
#include "db/CatalogueUpgrade.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/GbConversion.h"
#include "db/SchemaUpgrade.h"
#include "db/SysCfg.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Only the user name and password come from the settings; the other connection fields keep their
// defaults.
TConnectParams AccountParams(const TCliContext& context) {
    const TDatabaseAccount account = ReadDatabaseAccount(context.home + QStringLiteral("vovo.cfg"));
    TConnectParams params;
    params.userName = account.userName;
    params.password = account.password;
    return params;
}

// The gate's answer for the file; refused files are an error, the file untouched.
TCatalogueState GateState(const QString& path, const TConnectParams& params) {
    // A refused file throws TDbError of kind Damaged with the gate's message, and main turns it
    // into the error output.
    TGatedCatalogue gated = OpenCatalogue(path, params);
    if (!gated.database)
        throw TDbError(TDbError::Kind::Damaged, gated.state.message);
    return gated.state; // detached here: the work below attaches on its own
}

} // namespace

// Brings an older catalogue to the current format (the chain's steps, the
// conversion of its texts when needed), printing each step; --dry-run only
// prints them.
int RunUpgradeVerb(TCliContext& context, const QStringList& args) {
    QStringList files = args;
    // Every "--dry-run" is removed wherever it appears; exactly one file must remain.
    const bool dryRun = files.removeAll(QStringLiteral("--dry-run")) > 0;
    if (files.size() != 1)
        return context.fail(QStringLiteral("用法: yingxia-cli upgrade 文件 [--dry-run]"));
    // A relative name is resolved against the current folder before it is passed on.
    const QString path = QFileInfo(files.first()).absoluteFilePath();
    const TConnectParams params = AccountParams(context);
    const TCatalogueState state = GateState(path, params);
    TCatalogueUpgrade upgrade(path, params, context.home + CfgFileName());
    // A dry run prints the plan and changes nothing.
    if (dryRun) {
        for (const QString& line : upgrade.plan())
            context.out() << line << Qt::endl;
        return 0;
    }
    upgrade.setLog([&](const QString& line) { context.out() << line << Qt::endl; });
    upgrade.run();
    // The completion line is printed only when the gate's state allowed an upgrade.
    if (state.canUpgrade())
        context.out()
            << QStringLiteral("影片库已升级到 %1").arg(QLatin1String(CatalogueSchemaVersion))
            << Qt::endl;
    return 0;
}

// The conversion of the texts alone, for a catalogue at 1.7.0.31 or later.
int RunConvertGb2312Verb(TCliContext& context, const QStringList& args) {
    if (args.size() != 1)
        return context.fail(QStringLiteral("用法: yingxia-cli convert-gb2312 文件"));
    const QString path = QFileInfo(args.first()).absoluteFilePath();
    const TConnectParams params = AccountParams(context);
    const TCatalogueState state = GateState(path, params);
    const QStringList versions = CatalogueVersions();
    // Versions are ordered by their position in CatalogueVersions. A version missing from that
    // list gets index -1, which puts it before every listed version, so it is refused.
    if (versions.indexOf(state.version) < versions.indexOf(QLatin1String(UnicodeConversionVersion)))
        return context.fail(QStringLiteral("影片库的版本（%1）早于 %2，请用 upgrade 命令升级，"
                                           "它会在适当的时候转换文字编码。")
                                .arg(state.version, QLatin1String(UnicodeConversionVersion)));
    bool marked = true;
    {
        // The scope closes this connection before TGbConversion opens the file.
        const auto db = TDatabase::open(path, params);
        // A non-empty value in this system-configuration entry means the texts were already
        // converted.
        marked = !ReadSysCfg(*db, 268).isEmpty();
    }
    if (marked)
        return context.fail(QStringLiteral("影片库的文字已经是 Unicode，不需要转换。"));
    TGbConversion conversion(path, params);
    conversion.setProgress([&](const TGbConversion::TProgress& progress) {
        // Only the first row of each table prints a line, so there is one line per table.
        if (progress.row == 0)
            context.out() << QStringLiteral("%1/%2 %3")
                                 .arg(progress.table)
                                 .arg(progress.tables)
                                 .arg(progress.tableName)
                          << Qt::endl;
    });
    conversion.run();
    context.out()
        << QStringLiteral("备份：%1").arg(QDir::toNativeSeparators(conversion.backupPath()))
        << Qt::endl;
    for (const QString& column : conversion.widened())
        context.out() << QStringLiteral("加宽列 %1").arg(column) << Qt::endl;
    // A catalogue still behind the current format gets a hint to run upgrade.
    if (state.version != QLatin1String(CatalogueSchemaVersion))
        context.out() << QStringLiteral("影片库还需要升级：yingxia-cli upgrade %1")
                             .arg(QDir::toNativeSeparators(path))
                      << Qt::endl;
    return 0;
}
