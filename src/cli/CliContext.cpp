/*
 * Implements the shared context of the verbs: finding the catalogue file, opening it through the
 * catalogue gate with the settings file's account, and the helpers for errors and JSON files.
 * Every open goes through openGated, which prints the gate's detail and throws TDbError when the
 * gate hands back no database. openCatalogue then only warns about a catalogue that cannot be
 * changed, while openCatalogueForChange refuses it and, when a login password is set, checks it
 * first. ParseImportArgs is the shared argument parser of the import verbs.
 */
#include "cli/CliContext.h"

#include "app/LoginPassword.h"
#include "app/Settings.h"
#include "db/ConnectParams.h"
#include "db/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <cstdio>
#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

TCliContext::TCliContext()
    : m_out(stdout)
    , m_err(stderr) {}

// A relative --catalogue is made absolute against the current working directory, not against home.
QString TCliContext::cataloguePath() const {
    if (!catalogue.isEmpty())
        return QFileInfo(catalogue).absoluteFilePath();
    return ReadDatabaseLocation(home + QStringLiteral("vovo.cfg"), home);
}

TGatedCatalogue TCliContext::openGated() {
    const TDatabaseAccount account = ReadDatabaseAccount(home + QStringLiteral("vovo.cfg"));
    TConnectParams params;
    params.userName = account.userName;
    params.password = account.password;
    TGatedCatalogue gated = OpenCatalogue(cataloguePath(), params);
    // The detail is printed whether or not the gate handed back a database.
    if (!gated.state.detail.isEmpty())
        m_err << "yingxia-cli: " << gated.state.detail << Qt::endl;
    // Only a NoPermission refusal becomes a Permission error; every other refusal is reported as
    // Damaged, carrying the gate's message.
    if (!gated.database)
        throw TDbError(gated.state.kind == TCatalogueState::Kind::NoPermission
                           ? TDbError::Kind::Permission
                           : TDbError::Kind::Damaged,
                       gated.state.message);
    return gated;
}

std::unique_ptr<TDatabase> TCliContext::openCatalogue() {
    TGatedCatalogue gated = openGated();
    // A read-only verb goes on with a catalogue the gate says cannot be changed, after printing
    // why.
    if (!gated.state.canChange())
        m_err << "yingxia-cli: " << gated.state.message << Qt::endl;
    return std::move(gated.database);
}

std::unique_ptr<TDatabase> TCliContext::openCatalogueForChange() {
    TGatedCatalogue gated = openGated();
    // Checked before the password, so a catalogue that cannot be changed never asks for one.
    if (!gated.state.canChange())
        throw TDbError(TDbError::Kind::Permission,
                       gated.state.message +
                           QStringLiteral("\n这个命令会修改影片库，因此没有执行。"));
    // Only a login mode above zero asks for the password; on a wrong one the throw releases the
    // opened database with the local gated value.
    if (ReadLoginMode(*gated.database) > 0 && !CheckLoginPassword(*gated.database, loginPassword()))
        throw TDbError(TDbError::Kind::Permission, QStringLiteral("密码错误！！！"));
    return std::move(gated.database);
}

// The login password: --password, else asked on the terminal without echo.
// Scripts without a terminal must give it.
QString TCliContext::loginPassword() {
    // passwordGiven, not the text, decides, so an explicit empty --password is used as given.
    if (passwordGiven)
        return password;
#ifdef Q_OS_UNIX
    // Asks only when standard input is a terminal on Unix; piped input or another platform falls
    // through to the throw.
    if (::isatty(STDIN_FILENO)) {
        m_err << "影片库设置了登录密码。密码：" << Qt::flush;
        termios saved{};
        // If the terminal settings cannot be read, the password is still read, only with echo left
        // on.
        const bool canHide = ::tcgetattr(STDIN_FILENO, &saved) == 0;
        if (canHide) {
            termios hidden = saved;
            hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            ::tcsetattr(STDIN_FILENO, TCSANOW, &hidden);
        }
        QTextStream in(stdin);
        const QString typed = in.readLine();
        // Echo is restored right after the line is read; the endl then moves past the Enter the
        // user typed unseen.
        if (canHide)
            ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        m_err << Qt::endl;
        return typed;
    }
#endif
    throw TDbError(TDbError::Kind::Permission,
                   QStringLiteral("影片库设置了登录密码：修改影片库的命令需要 --password 密码。"));
}

std::unique_ptr<TDatabase> TCliContext::openCatalogueIfPresent() {
    // A named --catalogue is always passed on to openCatalogue rather than checked for existence
    // here.
    if (catalogue.isEmpty() && !QFileInfo::exists(cataloguePath()))
        return nullptr;
    return openCatalogue();
}

int TCliContext::fail(const QString& message) {
    m_err << "yingxia-cli: " << message << Qt::endl;
    return 1;
}

std::optional<QJsonObject> TCliContext::readJsonObject(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("无法读取 %1").arg(path));
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A parse failure leaves a null document, which is not an object either, so syntax errors and
    // well-formed non-object JSON both land here.
    if (!document.isObject()) {
        fail(QStringLiteral("%1 不是正确的 JSON：%2").arg(path, parseError.errorString()));
        return std::nullopt;
    }
    return document.object();
}

// Example: ["a.json", "--replace", "12", "--cover", "b.jpg"] gives jsonFile a.json, replaceId 12,
// pictureFile b.jpg; a repeated option keeps its last value.
std::optional<TImportArgs> ParseImportArgs(const QStringList& args, const QString& pictureOption) {
    TImportArgs parsed;
    for (qsizetype i = 0; i < args.size(); ++i) {
        // An option with no value after it falls to the later branches and, starting with "--",
        // ends in nothing.
        if (args[i] == u"--replace" && i + 1 < args.size()) {
            bool ok = false;
            parsed.replaceId = args[++i].toInt(&ok);
            if (!ok || parsed.replaceId <= 0)
                return std::nullopt;
        } else if (args[i] == pictureOption && i + 1 < args.size()) {
            parsed.pictureFile = args[++i];
        } else if (parsed.jsonFile.isEmpty() && !args[i].startsWith(QLatin1String("--"))) {
            parsed.jsonFile = args[i];
        } else {
            return std::nullopt;
        }
    }
    if (parsed.jsonFile.isEmpty())
        return std::nullopt;
    return parsed;
}
