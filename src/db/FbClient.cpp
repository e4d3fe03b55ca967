#include "db/FbClient.h"

#include "db/Decimal.h"

#include <ibase.h>

#include <QDir>
#include <QFileInfo>

#include <cstdlib>
#ifndef _WIN32
#include <unistd.h>
#endif

using namespace Firebird;

namespace {

QString PerUserLockFolder() {
    const QByteArray preset = qgetenv("FIREBIRD_LOCK");
    if (!preset.isEmpty())
        return QString::fromLocal8Bit(preset);
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QFileInfo(base).isDir())
        base = QDir::tempPath();
#ifndef _WIN32
    return base + QStringLiteral("/yingxia-firebird-%1").arg(getuid());
#else
    return base + QStringLiteral("/yingxia-firebird");
#endif
}

// The shared lock folder of the engine belongs to whoever used Firebird first
// on this machine; a private one avoids both permission failures and other
// users' processes seeing our catalogue files.
void PrepareEngineEnvironment() {
    const QString folder = PerUserLockFolder();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("FIREBIRD_LOCK", QDir::toNativeSeparators(folder).toLocal8Bit());
    TDecimal::registerMetaType();
}

struct TEngine {
    IMaster* master;
    IProvider* provider;
    TEngine() {
        PrepareEngineEnvironment();
        master = fb_get_master_interface();
        provider = master->getDispatcher();
    }
    // The provider is released with the process: the engine's own shutdown at
    // exit handles attachments that are still open.
};

TEngine& Engine() {
    static TEngine engine;
    return engine;
}

bool HasCode(const ISC_STATUS* vector, ISC_STATUS code) {
    for (const ISC_STATUS* p = vector; p && *p != isc_arg_end; p += 2)
        if (*p == isc_arg_gds && p[1] == code)
            return true;
    return false;
}

TDbError::Kind KindOf(const ISC_STATUS* vector, const QString& text) {
    // The "in use" code follows a generic I/O error, so it is looked for first.
    if (HasCode(vector, isc_already_opened))
        return TDbError::Kind::InUse;
    for (const ISC_STATUS* p = vector; p && *p != isc_arg_end; p += 2) {
        if (*p != isc_arg_gds)
            continue;
        switch (p[1]) {
        case isc_lock_conflict:
        case isc_update_conflict:
        case isc_deadlock:
        case isc_lock_timeout:
            return TDbError::Kind::LockConflict;
        case isc_string_truncation:
        case isc_arith_except:
            if (text.contains(QLatin1String("truncation")))
                return TDbError::Kind::Truncation;
            break;
        case isc_io_error:
            return TDbError::Kind::NotFound;
        default:
            break;
        }
    }
    return TDbError::Kind::Engine;
}

} // namespace

IMaster* TFbClient::master() {
    return Engine().master;
}

IUtil* TFbClient::util() {
    return Engine().master->getUtilInterface();
}

IProvider* TFbClient::provider() {
    return Engine().provider;
}

QString TFbClient::lockFolder() {
    Engine();
    return QString::fromLocal8Bit(qgetenv("FIREBIRD_LOCK"));
}

TDbError TFbClient::toError(const FbException& e, const QString& context) {
    char buffer[2048];
    util()->formatStatus(buffer, sizeof buffer, e.getStatus());
    QString text = QString::fromUtf8(buffer).trimmed();
    const ISC_STATUS* vector = e.getStatus()->getErrors();
    const long code = (vector && vector[0] == isc_arg_gds) ? vector[1] : 0;
    const TDbError::Kind kind = KindOf(vector, text);
    if (kind == TDbError::Kind::InUse)
        text = QStringLiteral("影片库已被另一个程序打开，请先关闭它。\n") + text;
    if (!context.isEmpty())
        text = context + QStringLiteral(": ") + text;
    return TDbError(kind, text, code);
}
