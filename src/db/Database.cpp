/*
 * Opens, creates and closes attachments of the in-process engine to a catalogue file, and runs
 * single parameterless statements on them. create and open both check the file first, build the
 * attachment parameter block with BuildDpb, pass the absolute native path to the engine's provider
 * inside FbCall, and wrap the returned interface in a TDatabase that owns it. The attachment
 * pointer is the state everything shares: close nulls it only after a successful detach,
 * attachment() refuses use once it is null, and the destructor releases it when the detach fails.
 */
#include "db/Database.h"

#include "db/FbClient.h"
#include "db/Transaction.h"

#include <ibase.h>

#include <QDir>
#include <QFileInfo>

using namespace Firebird;

namespace {

enum class TAttachMode { Create, Open };

// The parameter block of an attachment: account, character set, and the
// provider list limited to the embedded engine, so a plain path is never sent
// to a server that happens to run on the machine.
std::vector<unsigned char> BuildDpb(const TConnectParams& params, TAttachMode mode) {
    TFbStatus status;
    IXpbBuilder* dpb = TFbClient::util()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
    std::vector<unsigned char> bytes;
    try {
        // Declares the file name as UTF-8, which matches the toUtf8 encoding that create and open
        // give EnginePath's result.
        dpb->insertTag(&status, isc_dpb_utf8_filename);
        dpb->insertString(&status, isc_dpb_user_name, params.userName.toUtf8().constData());
        dpb->insertString(&status, isc_dpb_password, params.password.toUtf8().constData());
        // An empty character set sends no lc_ctype, so the attachment has no connection character
        // set and text columns come back as their stored bytes.
        if (!params.charSet.isEmpty())
            dpb->insertString(&status, isc_dpb_lc_ctype, params.charSet.toUtf8().constData());
        dpb->insertString(&status, isc_dpb_config, "Providers=Engine12");
        // Page size and dialect 3 are fixed when the file is made, so only creation sends them.
        if (mode == TAttachMode::Create) {
            dpb->insertInt(&status, isc_dpb_page_size, params.pageSize);
            dpb->insertInt(&status, isc_dpb_sql_dialect, 3);
        }
        const unsigned char* buffer = dpb->getBuffer(&status);
        bytes.assign(buffer, buffer + dpb->getBufferLength(&status));
    } catch (...) {
        dpb->dispose();
        throw;
    }
    dpb->dispose();
    return bytes;
}

QString EnginePath(const QString& path) {
    // Relative paths are made absolute and given the platform's separators before the engine sees
    // them.
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

std::unique_ptr<TDatabase> TDatabase::create(const QString& path, const TConnectParams& params) {
    // An existing file, even an empty one, is refused with a Usage error and is never handed to
    // the engine.
    if (QFileInfo::exists(path))
        throw TDbError(
            TDbError::Kind::Usage,
            QStringLiteral("文件已经存在，不会覆盖：%1").arg(QDir::toNativeSeparators(path)));
    return FbCall(QString(), [&] {
        const auto dpb = BuildDpb(params, TAttachMode::Create);
        TFbStatus status;
        IAttachment* attachment =
            TFbClient::provider()->createDatabase(&status, EnginePath(path).toUtf8().constData(),
                                                  static_cast<unsigned>(dpb.size()), dpb.data());
        return std::unique_ptr<TDatabase>(new TDatabase(path, params, attachment));
    });
}

std::unique_ptr<TDatabase> TDatabase::open(const QString& path, const TConnectParams& params) {
    // A missing path or a directory becomes a NotFound error before any engine call.
    if (!QFileInfo(path).isFile())
        throw TDbError(TDbError::Kind::NotFound,
                       QStringLiteral("数据库文件不存在：%1").arg(QDir::toNativeSeparators(path)));
    return FbCall(QString(), [&] {
        const auto dpb = BuildDpb(params, TAttachMode::Open);
        TFbStatus status;
        IAttachment* attachment =
            TFbClient::provider()->attachDatabase(&status, EnginePath(path).toUtf8().constData(),
                                                  static_cast<unsigned>(dpb.size()), dpb.data());
        return std::unique_ptr<TDatabase>(new TDatabase(path, params, attachment));
    });
}

TDatabase::TDatabase(const QString& path, const TConnectParams& params, IAttachment* attachment)
    : m_path(path)
    , m_params(params)
    , m_attachment(attachment) {}

TDatabase::~TDatabase() {
    if (!m_attachment)
        return;
    try {
        // When the detach fails, close() throws and leaves m_attachment set, which is what lets
        // the catch below still release it.
        close();
    } catch (const TDbError&) {
        // Open transactions keep the detach from succeeding; releasing the
        // interface still frees the attachment (their work is rolled back).
        if (m_attachment)
            m_attachment->release();
    }
}

void TDatabase::close() {
    if (!m_attachment)
        return;
    FbCall(QStringLiteral("关闭数据库"), [&] {
        TFbStatus status;
        m_attachment->detach(&status); // frees the interface on success
    });
    // Reached only when the detach returned without an exception, so a failed close leaves the
    // handle in place for the destructor.
    m_attachment = nullptr;
}

void TDatabase::executeImmediate(const QString& sql) {
    // The statement runs in a transaction of its own, created here and committed only after
    // execute returns.
    TTransaction transaction(*this);
    try {
        FbCall(QString(), [&] {
            TFbStatus status;
            attachment()->execute(&status, transaction.handle(), 0, sql.toUtf8().constData(),
                                  SQL_DIALECT_V6, nullptr, nullptr, nullptr, nullptr);
        });
    } catch (TDbError& e) {
        // The error is tagged with the statement's first line before it goes on, and the commit
        // below is skipped.
        e.setStatement(sql);
        throw;
    }
    transaction.commit();
}

IAttachment* TDatabase::attachment() const {
    if (!m_attachment)
        throw TDbError(TDbError::Kind::Usage, QStringLiteral("数据库连接已关闭"));
    return m_attachment;
}
