/*
 * Drives the engine's service manager for logical backup and restore (gbak) and for physical page
 * backup and restore (nbackup), and builds catalogue copies from them. Each public call fills a
 * start block with BuildBlock and hands it to run, which attaches to the embedded service manager,
 * starts the action and collects its printed lines into m_output; the call then checks the
 * resulting file itself. copyCatalogue chains a backup and a restore through staged files from
 * TStageFiles and only then replaces the target. A marker file beside the catalogue records when
 * this process has put it into physical backup mode, so that a later backupPages can end a mode
 * left by a killed process.
 */
#include "db/DatabaseServices.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/FbClient.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/FileWriter.h"

#include <ibase.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

using namespace Firebird;

namespace {

// The engine gets absolute paths with native separators, as UTF-8 bytes.
QByteArray EnginePath(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toUtf8();
}

// Builds a parameter block through the engine's builder.
template <typename Fill> std::vector<unsigned char> BuildBlock(unsigned kind, Fill&& fill) {
    TFbStatus status;
    IXpbBuilder* builder = TFbClient::util()->getXpbBuilder(&status, kind, nullptr, 0);
    std::vector<unsigned char> bytes;
    try {
        // fill adds the tags of one block; kind selects the block layout, such as SPB_ATTACH or
        // SPB_START.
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
    // Each query asks only for the next line of output.
    const unsigned char request[] = {isc_info_svc_line};
    std::vector<unsigned char> buffer(16384);
    for (;;) {
        TFbStatus status;
        service->query(&status, 0, nullptr, sizeof request, request,
                       static_cast<unsigned>(buffer.size()), buffer.data());
        const unsigned char* p = buffer.data();
        // A reply is the tag, a two-byte little-endian length and that many bytes of text; any
        // other leading tag ends the reading.
        if (*p != isc_info_svc_line)
            break;
        // For example, bytes 0x2C and 0x01 after the tag give 44 + 1*256 = 300 bytes of text.
        const unsigned length = static_cast<unsigned>(p[1]) | (static_cast<unsigned>(p[2]) << 8);
        // An empty line is the service's sign that its output has ended.
        if (length == 0)
            break;
        lines << QString::fromUtf8(reinterpret_cast<const char*>(p + 3), static_cast<int>(length));
    }
    return lines;
}

// Intermediate files of one copy, beside its target, removed with the object.
// The engine creates each file itself, so only free names are handed out.
class TStageFiles {
public:
    // The tag is a random 64-bit number written in base 36, shared by all files of this copy.
    explicit TStageFiles(const QString& folder)
        : m_dir(folder)
        , m_tag(QString::number(QRandomGenerator::global()->generate64(), 36)) {}
    // Every path handed out is removed, whether or not the engine made the file; a path already
    // renamed away is simply not found.
    ~TStageFiles() {
        for (const QString& path : std::as_const(m_paths))
            QFile::remove(path);
    }
    TStageFiles(const TStageFiles&) = delete;
    TStageFiles& operator=(const TStageFiles&) = delete;

    QString add(const QString& suffix) {
        // Tries prefix + tag + suffix first, then the same with "-1", "-2" and so on before the
        // suffix, until no file has the name. For example, tag "k3z" and suffix ".fdb" give
        // ".yingxia-copy-k3z.fdb" first.
        for (int n = 0;; ++n) {
            const QString path =
                m_dir.filePath(QLatin1String(kCopyStagePrefix) + m_tag +
                               (n ? QStringLiteral("-%1").arg(n) : QString()) + suffix);
            // Only existence is checked; the file itself is left for the engine to create.
            if (!QFileInfo::exists(path)) {
                m_paths << path;
                return path;
            }
        }
    }

private:
    QDir m_dir;
    QString m_tag;
    QStringList m_paths;
};

// Beside the catalogue while the engine holds it in physical backup mode for a
// page image. A process killed then leaves the catalogue in that mode: every
// change goes to a ".delta" file beside it, and later page images are refused.
// The marker tells the next page image that the mode is a leftover of its
// own, which it ends; a mode someone else set is theirs to end.
QString PageBackupMarker(const QString& databasePath) {
    // For example, /data/cat.fdb gives /data/cat.fdb.yingxia-pages.
    return QFileInfo(databasePath).absoluteFilePath() + QStringLiteral(".yingxia-pages");
}

void EndInterruptedPageBackup(const QString& databasePath, const TConnectParams& params) {
    const QString marker = PageBackupMarker(databasePath);
    // Without the marker, any backup mode the catalogue is in was set by someone else and is left
    // alone.
    if (!QFileInfo::exists(marker))
        return;
    try {
        // An attachment of its own, detached when db goes out of scope.
        const std::unique_ptr<TDatabase> db = TDatabase::open(databasePath, params);
        bool inBackupMode = false;
        {
            // The enclosing block ends this read-only transaction and its query before the
            // statement below runs in its own transaction on the same attachment.
            TTransaction transaction(*db, TTransaction::Access::ReadOnly);
            TQuery query(transaction);
            query.open(QStringLiteral("select MON$BACKUP_STATE from MON$DATABASE"));
            // MON$BACKUP_STATE is 0 when the catalogue is not in backup mode; a missing row also
            // counts as not in it.
            inBackupMode = query.next() && query.value(0).toInt() != 0;
        }
        if (inBackupMode) {
            db->executeImmediate(QStringLiteral("alter database end backup"));
            qWarning().noquote() << "ended the physical backup mode an interrupted backup left on"
                                 << databasePath;
        }
        // The marker goes only after the mode was checked and, if needed, ended. After an error it
        // stays, so the next page image tries again.
        QFile::remove(marker);
    } catch (const TDbError& e) {
        // Engine errors are logged and not thrown, so the caller goes on to its page image and the
        // engine decides whether that can proceed.
        qWarning().noquote() << "cannot end the physical backup mode an interrupted backup left:"
                             << e.message();
    }
}

} // namespace

TDatabaseServices::TDatabaseServices(const TConnectParams& params)
    : m_params(params) {}

void TDatabaseServices::run(const std::vector<unsigned char>& startBlock, const QString& context) {
    // Output of an earlier call is dropped first, so a failed call never shows old lines.
    m_output.clear();
    FbCall(context, [&] {
        // The service manager is attached with the same account and the same embedded-only
        // provider list as an ordinary attachment.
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
            // All output is read before detaching; the callers' checks afterwards use these lines
            // as their error message.
            m_output = DrainOutput(service);
            service->detach(&status);
        } catch (...) {
            // On any exception the service interface is released instead of detached, and the
            // exception goes on to FbCall.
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
        // Options 0 asks for a default gbak backup with no switches.
        b->insertInt(s, isc_spb_options, 0);
    });
    run(start, QStringLiteral("备份数据库"));
    // The service returning is not taken as proof: a missing or empty backup file becomes an
    // Engine error carrying the service's printed lines.
    if (!QFileInfo(backupFile).isFile() || QFileInfo(backupFile).size() == 0)
        throw TDbError(TDbError::Kind::Engine,
                       QStringLiteral("备份数据库失败：%1").arg(m_output.join(u'\n')));
}

void TDatabaseServices::restore(const QString& backupFile, const QString& databasePath) {
    // Checked here so that an existing file is refused with a Usage error before the service
    // starts.
    if (QFileInfo::exists(databasePath))
        throw TDbError(TDbError::Kind::Usage, QStringLiteral("文件已经存在，不会覆盖：%1")
                                                  .arg(QDir::toNativeSeparators(databasePath)));
    const auto start = BuildBlock(IXpbBuilder::SPB_START, [&](IXpbBuilder* b, auto* s) {
        b->insertTag(s, isc_action_svc_restore);
        b->insertString(s, isc_spb_bkp_file, EnginePath(backupFile).constData());
        b->insertString(s, isc_spb_dbname, EnginePath(databasePath).constData());
        // isc_spb_res_create makes the restore write a new file.
        b->insertInt(s, isc_spb_options, isc_spb_res_create);
    });
    run(start, QStringLiteral("恢复数据库"));
    if (!QFileInfo(databasePath).isFile())
        throw TDbError(TDbError::Kind::Engine,
                       QStringLiteral("恢复数据库失败：%1").arg(m_output.join(u'\n')));
}

void TDatabaseServices::backupPages(const QString& databasePath, const QString& imageFile) {
    // A leftover mode from a killed process of this program is ended first, since the engine
    // refuses a new page image while that mode lasts.
    EndInterruptedPageBackup(databasePath, m_params);
    const QString marker = PageBackupMarker(databasePath);
    // Without the marker a killed process could not be told from someone
    // else's lock; where it cannot be written, the engine's file beside the
    // catalogue could not be either.
    if (const TFileWriteResult written = WriteWholeFile(marker, QByteArray()); !written)
        throw TDbError(TDbError::Kind::Permission, written.error());
    // The guard removes the marker on every exit from here, thrown errors included, so the marker
    // survives only when the process dies during the backup.
    const auto removeMarker = qScopeGuard([&] { QFile::remove(marker); });
    const auto start = BuildBlock(IXpbBuilder::SPB_START, [&](IXpbBuilder* b, auto* s) {
        b->insertTag(s, isc_action_svc_nbak);
        b->insertString(s, isc_spb_dbname, EnginePath(databasePath).constData());
        b->insertString(s, isc_spb_nbk_file, EnginePath(imageFile).constData());
        // Level 0 is a full image, which needs no earlier level to restore.
        b->insertInt(s, isc_spb_nbk_level, 0);
    });
    run(start, QStringLiteral("备份数据库页面"));
    // As with backup, a missing or empty image counts as failure and the service's lines become
    // the message.
    if (!QFileInfo(imageFile).isFile() || QFileInfo(imageFile).size() == 0)
        throw TDbError(TDbError::Kind::Engine,
                       QStringLiteral("备份数据库页面失败：%1").arg(m_output.join(u'\n')));
}

void TDatabaseServices::restorePages(const QString& imageFile, const QString& databasePath) {
    if (QFileInfo::exists(databasePath))
        throw TDbError(TDbError::Kind::Usage, QStringLiteral("文件已经存在，不会覆盖：%1")
                                                  .arg(QDir::toNativeSeparators(databasePath)));
    // Restoring the level-0 image alone is the engine's own way (in this
    // engine version, the only one through the services) to turn an image
    // back into an ordinary catalogue file.
    const auto start = BuildBlock(IXpbBuilder::SPB_START, [&](IXpbBuilder* b, auto* s) {
        // Only the one level-0 image is named, with no later levels to apply.
        b->insertTag(s, isc_action_svc_nrest);
        b->insertString(s, isc_spb_dbname, EnginePath(databasePath).constData());
        b->insertString(s, isc_spb_nbk_file, EnginePath(imageFile).constData());
    });
    run(start, QStringLiteral("恢复数据库页面"));
    // Only the existence of the new file is checked; the service's lines explain a failure.
    if (!QFileInfo(databasePath).isFile())
        throw TDbError(TDbError::Kind::Engine,
                       QStringLiteral("恢复数据库页面失败：%1").arg(m_output.join(u'\n')));
}

void TDatabaseServices::copyCatalogue(const QString& databasePath, const QString& target,
                                      TCopyMethod method) {
    // Staging in the target's folder makes the last step a rename within one folder, and a copy
    // that fails before then never touches the target.
    TStageFiles stage(QFileInfo(target).absolutePath());
    // The restored file's name is reserved first; the intermediate backup or image gets the next
    // free name.
    const QString restored = stage.add(QStringLiteral(".fdb"));
    if (method == TCopyMethod::PageImage) {
        const QString image = stage.add(QStringLiteral(".nbk"));
        backupPages(databasePath, image);
        restorePages(image, restored);
    } else {
        const QString backupFile = stage.add(QStringLiteral(".fbk"));
        backup(databasePath, backupFile);
        restore(backupFile, restored);
    }
    // The old copy goes only once the new one is complete beside it.
    if (QFileInfo::exists(target) && !QFile::remove(target))
        throw TDbError(TDbError::Kind::Engine,
                       QStringLiteral("无法替换文件：%1").arg(QDir::toNativeSeparators(target)));
    if (!QFile::rename(restored, target))
        throw TDbError(TDbError::Kind::Engine,
                       QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(target)));
}

TCopyMethod TDatabaseServices::copyCatalogue(const QString& databasePath, const QString& target) {
    try {
        // Any TDbError of the page route, whether from the engine or from replacing the target, is
        // logged and leads to the portable route. By then the first attempt's staged files are
        // gone with its stage object.
        copyCatalogue(databasePath, target, TCopyMethod::PageImage);
        return TCopyMethod::PageImage;
    } catch (const TDbError& e) {
        qWarning().noquote() << "page image copy refused, using the portable backup:"
                             << e.message();
    }
    // Errors of the portable route are not caught and reach the caller.
    copyCatalogue(databasePath, target, TCopyMethod::Portable);
    return TCopyMethod::Portable;
}
