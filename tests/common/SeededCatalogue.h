#pragma once

#include "db/Database.h"

#include <QTemporaryDir>
#include <QVariantHash>
#include <memory>

// A complete catalogue (tables, views, reference rows) in a temporary folder,
// made the way the program makes a new one, removed with the object. The
// reference rows come from the small seed folder of the tests unless another
// is given. Making one takes a while; a test with many cases makes one and
// gives each case a copy of it (copyOf).
class TSeededCatalogue {
public:
    explicit TSeededCatalogue(const QString& seedFolder = MiniSeedFolder());
    // A fresh attached copy of a catalogue file that is not attached.
    static std::unique_ptr<TSeededCatalogue> copyOf(const QString& file);

    static QString MiniSeedFolder();
    static TConnectParams params();

    QString path() const { return m_dir.filePath(QStringLiteral("catalogue.fdb")); }
    QString folder() const { return m_dir.path(); }
    TDatabase& db() { return *m_db; }
    void close() { m_db.reset(); }

    // A row as column name → value, for insert().
    static QVariantHash Row(std::initializer_list<std::pair<const char*, QVariant>> values);
    // Inserts one row (its columns bound by name) and commits it.
    void insert(const QString& table, const QVariantHash& row);

    // Runs one statement with bound values and commits it.
    void exec(const QString& sql, const QVariantHash& params = {});
    // The first column of every row of a SELECT, as text ("" for NULL).
    QStringList column(const QString& sql, const QVariantHash& params = {});
    // The first column of the first row, as text.
    QString scalar(const QString& sql, const QVariantHash& params = {});

private:
    struct TEmpty {};
    explicit TSeededCatalogue(TEmpty) {}

    QTemporaryDir m_dir;
    std::unique_ptr<TDatabase> m_db;
};
