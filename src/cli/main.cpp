// yingxia-cli: the command-line companion of the catalogue program.

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "cli/CliContext.h"
#include "db/DbError.h"
#include "platform/CodePage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <clocale>

namespace {

// Each verb's usage is padded to 30 columns so that the summaries line up.
void PrintHelp(QTextStream& out) {
    out << "用法: yingxia-cli [--home 文件夹] [--catalogue 文件] 命令 [参数...]\n"
           "\n"
           "  --home 文件夹       程序文件夹（vovo.cfg、sample.fdb、Poster 等所在处），\n"
           "                      默认为本程序所在的文件夹\n"
           "  --catalogue 文件    要使用的影片库，默认为 vovo.cfg 指定的影片库\n"
           "  --password 密码     影片库的登录密码（修改影片库的命令需要；\n"
           "                      不给出时在终端上询问）\n"
           "  --help              显示本说明\n"
           "\n"
           "命令:\n";
    for (const TCliVerb& verb : CliVerbs())
        out << "  " << verb.usage.leftJustified(30) << " " << verb.summary << "\n";
    out.flush();
}

// Returns a pointer into the CliVerbs() list, or null when no name matches.
const TCliVerb* FindVerb(const QString& name) {
    for (const TCliVerb& verb : CliVerbs())
        if (verb.name == name)
            return &verb;
    return nullptr;
}

} // namespace

int main(int argc, char* argv[]) {
    // Non-ASCII file names reach the media library through the C locale.
    std::setlocale(LC_ALL, "");
    // If the environment's locale is not UTF-8, only the character type is switched to C.UTF-8.
    if (!QByteArray(std::setlocale(LC_CTYPE, nullptr)).contains("UTF-8"))
        std::setlocale(LC_CTYPE, "C.UTF-8");
    QCoreApplication app(argc, argv);
    TCliContext context;
    // Defaults to the executable's folder; --home overrides it.
    context.home = QCoreApplication::applicationDirPath();
    SetSystemAnsiCodePage(DetectSystemAnsiCodePage());

    QStringList args = app.arguments().mid(1);
    // Only leading options are read here. The first argument that does not start with "--" is the
    // verb, and everything after it goes to the verb: in "scan --add x" the verb receives "--add
    // x".
    while (!args.isEmpty() && args.first().startsWith(QStringLiteral("--"))) {
        const QString option = args.takeFirst();
        // --help takes no value, so it is handled before the value check below.
        if (option == QStringLiteral("--help")) {
            PrintHelp(context.out());
            return 0;
        }
        // Every other option needs a value, so "--home" as the last argument fails.
        if (args.isEmpty())
            return context.fail(QStringLiteral("%1 缺少参数值").arg(option));
        if (option == QStringLiteral("--home"))
            context.home = args.takeFirst();
        else if (option == QStringLiteral("--catalogue"))
            context.catalogue = args.takeFirst();
        else if (option == QStringLiteral("--password")) {
            context.password = args.takeFirst();
            // The flag records that a password was given, even an empty one.
            context.passwordGiven = true;
        } else
            return context.fail(QStringLiteral("未知的选项 %1（见 --help）").arg(option));
    }
    if (args.isEmpty()) {
        PrintHelp(context.err());
        // With no verb, help goes to standard error and the exit code is 2.
        return 2;
    }
    SetAppPath(context.home);
    // Reads back the form SetAppPath stored, so paths built from context.home match AppPath().
    context.home = AppPath();
    // A settings file that cannot be used is kept as it is; the verb runs on
    // the defaults, and the user learns why.
    if (const QString problem = SettingsFileProblem(context.home + QStringLiteral("vovo.cfg"));
        !problem.isEmpty())
        context.err() << "yingxia-cli: " << problem << Qt::endl;

    const QString verbName = args.takeFirst();
    const TCliVerb* verb = FindVerb(verbName);
    if (!verb)
        return context.fail(QStringLiteral("未知的命令 %1（见 --help）").arg(verbName));
    // Exceptions thrown inside a verb, such as TDbError from the catalogue gate, become error
    // output instead of ending the process.
    try {
        return verb->run(context, args);
    } catch (const TDbError& e) {
        return context.fail(e.message());
    } catch (const std::exception& e) {
        return context.fail(QString::fromLocal8Bit(e.what()));
    }
}
