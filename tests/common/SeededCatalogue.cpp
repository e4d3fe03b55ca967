/*
 * Builds a complete catalogue with CreateCatalogue from a seed folder and attaches it with the
 * same parameters as TTempCatalogue. copyOf instead copies an existing file into a fresh temporary
 * folder through the private empty constructor, which skips the slow creation. exec, column and
 * scalar each run in their own transaction, and exec commits, so each call sees what earlier calls
 * committed.
 */
#include "SeededCatalogue.h"

#include "TempCatalogue.h"

#include "db/CatalogueCreator.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QFile>
#include <stdexcept>

TSeededCatalogue::TSeededCatalogue(const QString& seedFolder) {
    // The file is created first, because open only attaches to an existing catalogue.
    CreateCatalogue(path(), params(), seedFolder);
    m_db = TDatabase::open(path(), params());
}

std::unique_ptr<TSeededCatalogue> TSeededCatalogue::copyOf(const QString& file) {
    // The constructor taking TEmpty is private, so make_unique cannot reach it and plain new is
    // used.
    std::unique_ptr<TSeededCatalogue> copy(new TSeededCatalogue(TEmpty{}));
    // QFile::copy will not overwrite an existing target. The new temporary folder holds no
    // catalogue.fdb, so a failure comes from the source file.
    if (!QFile::copy(file, copy->path()))
        throw std::runtime_error("cannot copy the catalogue " + file.toStdString());
    copy->m_db = TDatabase::open(copy->path(), params());
    return copy;
}

QString TSeededCatalogue::MiniSeedFolder() {
    return QStringLiteral(YINGXIA_TEST_DATA_DIR "/seed-mini");
}

TConnectParams TSeededCatalogue::params() {
    return TTempCatalogue::params();
}

void TSeededCatalogue::exec(const QString& sql, const QVariantHash& params) {
    TTransaction transaction(*m_db);
    TQuery query(transaction);
    query.exec(sql, params);
    query.close();
    transaction.commit();
}

QStringList TSeededCatalogue::column(const QString& sql, const QVariantHash& params) {
    TTransaction transaction(*m_db, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(sql, params);
    QStringList values;
    for (const QVariant& value : query.firstColumn())
        values << value.toString();
    return values;
}

QString TSeededCatalogue::scalar(const QString& sql, const QVariantHash& params) {
    // value(0) gives "" when the SELECT returns no rows, so a missing row and a NULL look the
    // same.
    return column(sql, params).value(0);
}

QVariantHash TSeededCatalogue::Row(std::initializer_list<std::pair<const char*, QVariant>> values) {
    QVariantHash row;
    for (const auto& [name, value] : values)
        row.insert(QString::fromLatin1(name), value);
    return row;
}

void TSeededCatalogue::insert(const QString& table, const QVariantHash& row) {
    QStringList markers;
    // Both lists come from keys() of the same unchanged hash, so they come in the same order.
    // Row({{"ID",1},{"TITLE","x"}}) gives "insert into FILM (ID,TITLE) values (:ID,:TITLE)", or
    // both lists in the other order.
    for (const QString& column : row.keys())
        markers << u':' + column;
    exec(QStringLiteral("insert into %1 (%2) values (%3)")
             .arg(table, row.keys().join(u','), markers.join(u',')),
         row);
}
