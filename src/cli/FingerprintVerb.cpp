#include "cli/CliVerbs.h"

#include "app/FileOps.h"

#include <QDir>

// Prints the media fingerprint the catalogue service knows a file by. A file
// too short to have one prints nothing and succeeds; an unreadable file fails.
int RunFingerprintVerb(TCliContext& context, const QStringList& args) {
    if (args.size() != 1)
        return context.fail(QStringLiteral("用法: yingxia-cli fingerprint 文件"));
    QString error;
    const QString fingerprint = MediaFingerprint(args.first(), &error);
    if (!error.isEmpty())
        return context.fail(error);
    if (!fingerprint.isEmpty())
        context.out() << fingerprint << Qt::endl;
    return 0;
}
