#include "db/DatabaseServices.h"

#include "db/DbError.h"
#include "db/FbClient.h"

#include <ibase.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Firebird;

namespace {

QByteArray EnginePath(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toUtf8();
}

// Builds a parameter block through the engine's builder.
template <typename Fill> std::vector<unsigned char> BuildBlock(unsigned kind, Fill&& fill) {
    TFbStatus status;
    IXpbBuilder* builder = TFbClient::util()->getXpbBuilder(&status, kind, nullptr, 0);
    std::vector<unsigned char> bytes;
    try {
        fill(builder, &status);
        const unsigned char* buffer = builder->getBuffer(&status);
        bytes.assign(buffer, buffer + builder->getBufferLength(&status));
    } catch (...) {
        builder->dispose();
        throw;
    }
    builder->dispose();
    return bytes;
}

// Reads the service's output line by line until it reports the end.
QStringList DrainOutput(IService* service) {
    QStringList lines;
    const unsigned char request[] = {isc_info_svc_line};
    std::vector<unsigned char> buffer(16384);
    for (;;) {
        TFbStatus status;
        service->query(&status, 0, nullptr, sizeof request, request,
                       static_cast<unsigned>(buffer.size()), buffer.data());
        const unsigned char* p = buffer.data();
        if (*p != isc_info_svc_line)
            break;
        const unsigned length = static_cast<unsigned>(p[1]) | (static_cast<unsigned>(p[2]) << 8);
        if (length == 0)
            break;
        lines << QString::fromUtf8(reinterpret_cast<const char*>(p + 3), static_cast<int>(length));
    }
    return lines;
}

} // namespace

TDatabaseServices::TDatabaseServices(const TConnectParams& params)
    : m_params(params) {}

void TDatabaseServices::run(const std::vector<unsigned char>& startBlock, const QString& context) {
    m_output.clear();
    FbCall(context, [&] {
        const auto attachBlock = BuildBlock(IXpbBuilder::SPB_ATTACH, [&](IXpbBuilder* b, auto* s) {
            b->insertString(s, isc_spb_user_name, m_params.userName.toUtf8().constData());
            b->insertString(s, isc_spb_password, m_params.password.toUtf8().constData());
            b->insertString(s, isc_spb_config, "Providers=Engine12");
        });
        TFbStatus status;
        IService* service = TFbClient::provider()->attachServiceManager(
            &status, "service_mgr", static_cast<unsigned>(attachBlock.size()), attachBlock.data());
        try {
            service->start(&status, static_cast<unsigned>(startBlock.size()), startBlock.data());
            m_output = DrainOutput(service);
            service->detach(&status);
        } catch (...) {
            service->release();
            throw;
        }
    });
}

void TDatabaseServices::backup(const QString& databasePath, const QString& backupFile) {
    const auto start = BuildBlock(IXpbBuilder::SPB_START, [&](IXpbBuilder* b, auto* s) {
        b->insertTag(s, isc_action_svc_backup);
        b->insertString(s, isc_spb_dbname, EnginePath(databasePath).constData());
        b->insertString(s, isc_spb_bkp_file, EnginePath(backupFile).constData());
        b->insertInt(s, isc_spb_options, 0);
    });
    run(start, QStringLiteral("备份数据库"));
    if (!QFileInfo(backupFile).isFile() || QFileInfo(backupFile).size() == 0)
        throw TDbError(TDbError::Kind::Engine,
                       QStringLiteral("备份数据库失败：%1").arg(m_output.join(u'\n')));
}

void TDatabaseServices::restore(const QString& backupFile, const QString& databasePath) {
    if (QFileInfo::exists(databasePath))
        throw TDbError(TDbError::Kind::Usage, QStringLiteral("文件已经存在，不会覆盖：%1")
                                                  .arg(QDir::toNativeSeparators(databasePath)));
    const auto start = BuildBlock(IXpbBuilder::SPB_START, [&](IXpbBuilder* b, auto* s) {
        b->insertTag(s, isc_action_svc_restore);
        b->insertString(s, isc_spb_bkp_file, EnginePath(backupFile).constData());
        b->insertString(s, isc_spb_dbname, EnginePath(databasePath).constData());
        b->insertInt(s, isc_spb_options, isc_spb_res_create);
    });
    run(start, QStringLiteral("恢复数据库"));
    if (!QFileInfo(databasePath).isFile())
        throw TDbError(TDbError::Kind::Engine,
                       QStringLiteral("恢复数据库失败：%1").arg(m_output.join(u'\n')));
}

void TDatabaseServices::copyCatalogue(const QString& databasePath, const QString& target) {
    const QString targetFolder = QFileInfo(target).absolutePath();
    QTemporaryDir work(targetFolder + QStringLiteral("/.yingxia-copy-XXXXXX"));
    if (!work.isValid())
        throw TDbError(TDbError::Kind::Engine,
                       QStringLiteral("无法建立临时文件夹：%1").arg(targetFolder));
    const QString backupFile = work.filePath(QStringLiteral("catalogue.fbk"));
    const QString restored = work.filePath(QStringLiteral("catalogue.fdb"));
    backup(databasePath, backupFile);
    restore(backupFile, restored);
    // The old copy goes only once the new one is complete beside it.
    if (QFileInfo::exists(target) && !QFile::remove(target))
        throw TDbError(TDbError::Kind::Engine,
                       QStringLiteral("无法替换文件：%1").arg(QDir::toNativeSeparators(target)));
    if (!QFile::rename(restored, target))
        throw TDbError(TDbError::Kind::Engine,
                       QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(target)));
}
