#pragma once

#include "db/Database.h"

#include <QTemporaryDir>
#include <memory>

// An empty catalogue file in a temporary folder, removed with the object.
class TTempCatalogue {
public:
    TTempCatalogue();

    static TConnectParams params();
    QString path() const { return m_dir.filePath(QStringLiteral("test.fdb")); }
    QString folder() const { return m_dir.path(); }
    TDatabase& db() { return *m_db; }
    // Detaches and attaches again (to see what really reached the file).
    void reopen();
    void close() { m_db.reset(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TDatabase> m_db;
};
