#include "cli/CliVerbs.h"

#include "app/Settings.h"
#include "db/CatalogueCreator.h"

#include <QDir>
#include <QFileInfo>

// Creates a new, empty catalogue with the reference content a collector starts
// with. An existing file is never replaced.
int RunNewVerb(TCliContext& context, const QStringList& args) {
    if (args.size() != 1)
        return context.fail(QStringLiteral("用法: yingxia-cli new 文件"));
    const TDatabaseAccount account = ReadDatabaseAccount(context.home + QStringLiteral("vovo.cfg"));
    TConnectParams params;
    params.userName = account.userName;
    params.password = account.password;
    const QString path = QFileInfo(args.first()).absoluteFilePath();
    CreateCatalogue(path, params);
    context.out() << QDir::toNativeSeparators(path) << Qt::endl;
    return 0;
}
