#include "db/FbClient.h"

#include "db/Decimal.h"

#include <ibase.h>

#include <QDir>
#include <QFileInfo>

#include <cerrno>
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

// The engine's system error number that follows an I/O error, 0 when none.
long SystemErrorOf(const ISC_STATUS* vector) {
    for (const ISC_STATUS* p = vector; p && *p != isc_arg_end; p += 2)
        if (*p == isc_arg_unix || *p == isc_arg_win32)
            return static_cast<long>(p[1]);
    return 0;
}

TDbError::Kind InputOutputKind(const ISC_STATUS* vector) {
    // A file that cannot be opened is missing or not ours to open; one that
    // opens but cannot be read to the end is damaged (cut short, bad media).
    if (HasCode(vector, isc_io_read_err))
        return TDbError::Kind::Damaged;
    const long error = SystemErrorOf(vector);
    if (error == EACCES || error == EPERM || error == EROFS)
        return TDbError::Kind::Permission;
    return TDbError::Kind::NotFound;
}

TDbError::Kind KindOf(const ISC_STATUS* vector) {
    // The "in use" code follows a generic I/O error, so it is looked for first.
    if (HasCode(vector, isc_already_opened))
        return TDbError::Kind::InUse;
    // Arithmetic errors name their cause in the code that follows them.
    if (HasCode(vector, isc_numeric_out_of_range))
        return TDbError::Kind::Overflow;
    if (HasCode(vector, isc_string_truncation) || HasCode(vector, isc_trunc_limits))
        return TDbError::Kind::Truncation;
    for (const ISC_STATUS* p = vector; p && *p != isc_arg_end; p += 2) {
        if (*p != isc_arg_gds)
            continue;
        switch (p[1]) {
        case isc_lock_conflict:
        case isc_update_conflict:
        case isc_deadlock:
        case isc_lock_timeout:
            return TDbError::Kind::LockConflict;
        case isc_convert_error:
            return TDbError::Kind::Conversion;
        case isc_arith_except: // without a cause: division by zero, overflow
            return TDbError::Kind::Overflow;
        case isc_no_priv:
        case isc_login:
        case isc_read_only_database:
            return TDbError::Kind::Permission;
        case isc_bad_db_format:
        case isc_db_corrupt:
        case isc_badpage:
        case isc_page_type_err:
        case isc_wrong_ods:
        case isc_bug_check:
            return TDbError::Kind::Damaged;
        case isc_io_error:
            return InputOutputKind(vector);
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

void TFbClient::loadEngine() {
    try {
        TFbStatus status;
        IXpbBuilder* spb = util()->getXpbBuilder(&status, IXpbBuilder::SPB_ATTACH, nullptr, 0);
        spb->insertString(&status, isc_spb_user_name, "SYSDBA");
        spb->insertString(&status, isc_spb_config, "Providers=Engine12");
        IService* service = provider()->attachServiceManager(
            &status, "service_mgr", spb->getBufferLength(&status), spb->getBuffer(&status));
        spb->dispose();
        service->detach(&status);
    } catch (const FbException&) {
    }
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
    const TDbError::Kind kind = KindOf(vector);
    if (kind == TDbError::Kind::InUse)
        text = QStringLiteral("影片库已被另一个程序打开，请先关闭它。\n") + text;
    if (!context.isEmpty())
        text = context + QStringLiteral(": ") + text;
    return TDbError(kind, text, code);
}
