/*
 * Sets up the program's catalogue connection at start. It fixes the application path and ANSI code
 * page, makes sure a settings file exists, attaches the catalogue through OpenCatalogue and, when
 * the gate allows, offers the upgrade. Two parameter sets are kept: a Unicode one for the main
 * connection and a raw one for a second connection opened only on demand.
 */
#include "db/DataFrm.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "app/UserPrompt.h"
#include "db/CatalogueGate.h"
#include "db/CatalogueUpgrade.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "platform/CodePage.h"

#include <QDebug>
#include <QFileInfo>

namespace {

TConnectParams AccountParams(const TDatabaseAccount& account) {
    TConnectParams params;
    params.userName = account.userName;
    params.password = account.password;
    return params;
}

} // namespace

TDataFrm::TDataFrm(const QString& appPath, TUserPrompt& prompt,
                   std::function<void(const QString&)> progress, QObject* parent)
    : QObject(parent)
    , m_progress(std::move(progress)) {
    SetAppPath(appPath);
    SetSystemAnsiCodePage(DetectSystemAnsiCodePage());
    // A missing settings file is created with defaults before the database location and account
    // are read from it.
    if (!QFileInfo::exists(CfgFilePath()))
        WriteDefaultSettingsFile(CfgFilePath());
    else if (const QString problem = SettingsFileProblem(CfgFilePath()); !problem.isEmpty())
        prompt.error(problem); // the file is kept; the program runs on the defaults
    SetDBFileName(ReadDatabaseLocation(CfgFilePath(), AppPath()));

    const TDatabaseAccount account = ReadDatabaseAccount(CfgFilePath());
    // Both sets share the account. The main set reads text as UNICODE_FSS with 16384-byte pages;
    // the other has no character set and 4096-byte pages.
    m_ibdbParams = AccountParams(account);
    m_ibdbParams.charSet = QStringLiteral("UNICODE_FSS");
    m_ibdbParams.pageSize = 16384;
    m_gb2312Params = AccountParams(account);
    m_gb2312Params.charSet.clear();
    m_gb2312Params.pageSize = 4096;

    attachCatalogue(prompt);
}

TDataFrm::~TDataFrm() = default;

// Each early return leaves m_ibdb empty, so IBDB() throws a Usage error afterwards. The gate's
// detail goes only to the log and its message to the user.
void TDataFrm::attachCatalogue(TUserPrompt& prompt) {
    if (!QFileInfo(DBFileName()).isFile()) {
        prompt.error(QStringLiteral("数据库文件不存在！"));
        return;
    }
    TGatedCatalogue gated = OpenCatalogue(DBFileName(), m_ibdbParams);
    m_state = gated.state;
    if (!m_state.detail.isEmpty())
        qWarning().noquote() << "catalogue" << DBFileName() << m_state.detail;
    if (!gated.database) {
        prompt.error(m_state.message);
        return;
    }
    m_ibdb = std::move(gated.database);
    if (m_state.canUpgrade())
        offerUpgrade(prompt);
}

void TDataFrm::offerUpgrade(TUserPrompt& prompt) {
    const QString question =
        m_state.message + QStringLiteral("\n\n现在升级吗？升级前会在影片库旁边保存一份备份。"
                                         "不升级则只能浏览。");
    // Declining keeps the connection already attached; the default answer passed is yes.
    if (!prompt.askYesNo(QStringLiteral("提示"), question, true))
        return;
    // The conversion replaces the file: nothing of ours may hold it.
    m_ibdb.reset();
    closeGb2312();
    TCatalogueUpgrade upgrade(DBFileName(), m_ibdbParams, CfgFilePath());
    upgrade.setLog([this](const QString& line) {
        qInfo().noquote() << "catalogue upgrade:" << line;
        if (m_progress)
            m_progress(line);
    });
    try {
        upgrade.run();
    } catch (const TDbError& e) {
        qWarning().noquote() << "catalogue upgrade failed:" << e.message() << e.statement();
        prompt.error(e.message());
        return; // not connected: the start ends, the next one resumes
    } catch (const std::exception& e) {
        qWarning().noquote() << "catalogue upgrade failed:" << e.what();
        prompt.error(QStringLiteral("影片库升级没有完成，影片库保持上一步完成时的版本。\n%1")
                         .arg(QString::fromUtf8(e.what())));
        return;
    }
    // After a successful upgrade the file goes through the gate again, and its state replaces the
    // state from before the upgrade.
    TGatedCatalogue gated = OpenCatalogue(DBFileName(), m_ibdbParams);
    m_state = gated.state;
    if (!gated.database) {
        prompt.error(m_state.message);
        return;
    }
    m_ibdb = std::move(gated.database);
}

TDatabase& TDataFrm::IBDB() const {
    if (!m_ibdb)
        throw TDbError(TDbError::Kind::Usage, QStringLiteral("影片库没有打开"));
    return *m_ibdb;
}

// Opened on first use with the raw parameters and kept until closeGb2312.
TDatabase& TDataFrm::IBDB_gb2312() {
    if (!m_ibdbGb2312)
        m_ibdbGb2312 = TDatabase::open(DBFileName(), m_gb2312Params);
    return *m_ibdbGb2312;
}

void TDataFrm::closeGb2312() {
    m_ibdbGb2312.reset();
}
