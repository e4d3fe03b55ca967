/*
 * Opens, commits and rolls back one Firebird transaction on the database's attachment. The
 * constructor builds a transaction parameter block from the access mode and the configured lock
 * timeout, then starts the transaction at once. The handle stays set until commit or rollback
 * succeeds, so a failed commit leaves it for the destructor to roll back. Only a read-write commit
 * calls the database's noteChange.
 */
#include "db/Transaction.h"

#include "db/Database.h"
#include "db/FbClient.h"

#include <ibase.h>

#include <vector>

using namespace Firebird;

namespace {

// Builds the parameter bytes in a Firebird builder and copies them out, so the builder can be
// disposed of before returning.
std::vector<unsigned char> BuildTpb(TTransaction::Access access, int lockTimeoutSeconds) {
    TFbStatus status;
    IXpbBuilder* tpb = TFbClient::util()->getXpbBuilder(&status, IXpbBuilder::TPB, nullptr, 0);
    std::vector<unsigned char> bytes;
    try {
        tpb->insertTag(&status,
                       access == TTransaction::Access::ReadOnly ? isc_tpb_read : isc_tpb_write);
        tpb->insertTag(&status, isc_tpb_read_committed);
        tpb->insertTag(&status, isc_tpb_rec_version);
        tpb->insertTag(&status, isc_tpb_wait);
        // A timeout of zero or less becomes 1 second, so the wait stays bounded: 0 gives 1, and 30
        // stays 30.
        tpb->insertInt(&status, isc_tpb_lock_timeout,
                       lockTimeoutSeconds > 0 ? lockTimeoutSeconds : 1);
        const unsigned char* buffer = tpb->getBuffer(&status);
        bytes.assign(buffer, buffer + tpb->getBufferLength(&status));
    } catch (...) {
        tpb->dispose();
        throw;
    }
    tpb->dispose();
    return bytes;
}

} // namespace

TTransaction::TTransaction(TDatabase& database, Access access)
    : m_database(database)
    , m_access(access)
    , m_transaction(nullptr) {
    // The parameter block is built inside the wrapped call, so a builder error is reported under
    // the same label as a failed start.
    m_transaction = FbCall(QStringLiteral("开始事务"), [&] {
        const auto tpb = BuildTpb(access, database.params().lockTimeoutSeconds);
        TFbStatus status;
        return database.attachment()->startTransaction(&status, static_cast<unsigned>(tpb.size()),
                                                       tpb.data());
    });
}

TTransaction::~TTransaction() {
    if (!m_transaction)
        return;
    // If the rollback throws, the handle is still set, and it is released without ending the
    // transaction.
    try {
        rollback();
    } catch (...) {
        if (m_transaction)
            m_transaction->release();
    }
}

void TTransaction::commit() {
    FbCall(QStringLiteral("提交事务"), [&] {
        TFbStatus status;
        handle()->commit(&status); // frees the interface on success
    });
    // The handle is cleared only after the commit returns. A failed commit keeps it, so the
    // destructor later rolls the work back.
    m_transaction = nullptr;
    if (m_access == Access::ReadWrite)
        m_database.noteChange();
}

// The handle stays valid, so this may be called many times before a final commit or rollback.
void TTransaction::commitRetaining() {
    FbCall(QStringLiteral("提交事务"), [&] {
        TFbStatus status;
        handle()->commitRetaining(&status);
    });
    if (m_access == Access::ReadWrite)
        m_database.noteChange();
}

void TTransaction::rollback() {
    if (!m_transaction)
        return;
    FbCall(QStringLiteral("回滚事务"), [&] {
        TFbStatus status;
        m_transaction->rollback(&status);
    });
    m_transaction = nullptr;
}

// Any use after commit or rollback raises a usage error instead of passing a null interface on.
ITransaction* TTransaction::handle() const {
    if (!m_transaction)
        throw TDbError(TDbError::Kind::Usage, QStringLiteral("事务已经结束"));
    return m_transaction;
}
