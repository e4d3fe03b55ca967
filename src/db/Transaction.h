#pragma once

namespace Firebird {
class ITransaction;
}
class TDatabase;

// One transaction of the catalogue: read committed, record versions, and a
// bounded wait for locked rows, so a conflict ends in an error instead of an
// endless hang. A transaction that was neither committed nor rolled back when
// it goes out of scope is rolled back: work is only kept by an explicit commit.
class TTransaction {
public:
    enum class Access { ReadWrite, ReadOnly };

    explicit TTransaction(TDatabase& database, Access access = Access::ReadWrite);
    ~TTransaction();
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;

    void commit();
    // Commits and keeps the transaction context open (its cursors survive).
    void commitRetaining();
    void rollback();
    bool isActive() const { return m_transaction != nullptr; }

    TDatabase& database() const { return m_database; }
    Firebird::ITransaction* handle() const;

private:
    TDatabase& m_database;
    Access m_access;
    Firebird::ITransaction* m_transaction;
};
