/*
 * Answers questions about a Firebird catalogue's structure by counting rows in the RDB$ system
 * tables, and makes a structural change only when those answers show it is missing, so each change
 * can be asked for again without error. Names are upper-cased before lookup because the system
 * tables hold unquoted names in upper case. Each check opens its own read-only transaction, and
 * each change goes straight to executeImmediate. CREATE statements are not written here: they are
 * looked up by name in the program's own DDL, which OwnCatalogueDdl parses once and caches.
 */
#include "db/SchemaEditor.h"

#include "db/CatalogueSchema.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QRegularExpression>

namespace {

// Looks the name up upper-cased, as the hash keys are stored. A name that is absent, or maps to an
// empty statement, raises a usage error instead of sending empty DDL to the engine.
QString Required(const QHash<QString, QString>& statements, const QString& name) {
    const QString sql = statements.value(name.toUpper());
    if (sql.isEmpty())
        throw TDbError(TDbError::Kind::Usage, QStringLiteral("程序的表结构中没有 %1").arg(name));
    return sql;
}

} // namespace

// Built on the first call and kept afterwards; a function-local static initialises only once. Each
// statement is classified by its leading words: CREATE TABLE or CREATE [UNIQUE] [ASC…|DESC…] INDEX
// from the tables text, and CREATE VIEW from the small-views text. Any other statement is ignored.
const TOwnCatalogueDdl& OwnCatalogueDdl() {
    static const TOwnCatalogueDdl ddl = [] {
        TOwnCatalogueDdl result;
        const auto pattern = [](const char* text) {
            return QRegularExpression(QLatin1String(text),
                                      QRegularExpression::CaseInsensitiveOption);
        };
        const QRegularExpression table = pattern("^create\\s+table\\s+(\\w+)");
        // The optional direction word is matched as asc\w* or desc\w*, so both the short and long
        // spellings pass and the index name is still capture 1.
        const QRegularExpression index =
            pattern("^create\\s+(?:unique\\s+)?(?:asc\\w*\\s+|desc\\w*\\s+)?index\\s+(\\w+)");
        const QRegularExpression view = pattern("^create\\s+view\\s+(\\w+)");
        for (const QString& sql : SplitSqlStatements(QString::fromUtf8(CatalogueTablesDdl))) {
            if (const auto m = table.match(sql); m.hasMatch()) {
                result.tables.insert(m.captured(1).toUpper(), sql);
            } else if (const auto i = index.match(sql); i.hasMatch()) {
                // indexNames keeps the order of the DDL file, which the hash loses.
                // AddMissingOwnObjects uses it to create indexes in that order.
                result.indexNames << i.captured(1).toUpper();
                result.indexes.insert(i.captured(1).toUpper(), sql);
            }
        }
        for (const QString& sql : SplitSqlStatements(QString::fromUtf8(CatalogueSmallViewsDdl)))
            if (const auto m = view.match(sql); m.hasMatch())
                result.views.insert(m.captured(1).toUpper(), sql);
        return result;
    }();
    return ddl;
}

// True when the first column of the first row is positive. An empty result counts as false.
bool TSchemaEditor::has(const QString& sql, const QVariantHash& params) {
    TTransaction transaction(m_db, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(sql, params);
    return query.next() && query.value(0).toInt() > 0;
}

bool TSchemaEditor::hasTable(const QString& name) {
    return has(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = :N"
                              " and RDB$VIEW_BLR is null"),
               {{QStringLiteral("N"), name.toUpper()}});
}

bool TSchemaEditor::hasView(const QString& name) {
    return has(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = :N"
                              " and RDB$VIEW_BLR is not null"),
               {{QStringLiteral("N"), name.toUpper()}});
}

bool TSchemaEditor::hasColumn(const QString& table, const QString& column) {
    return has(QStringLiteral("select count(*) from RDB$RELATION_FIELDS"
                              " where RDB$RELATION_NAME = :T and RDB$FIELD_NAME = :C"),
               {{QStringLiteral("T"), table.toUpper()}, {QStringLiteral("C"), column.toUpper()}});
}

bool TSchemaEditor::hasIndex(const QString& name) {
    return has(QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = :N"),
               {{QStringLiteral("N"), name.toUpper()}});
}

bool TSchemaEditor::isDescendingIndex(const QString& name) {
    return has(QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = :N"
                              " and RDB$INDEX_TYPE = 1"),
               {{QStringLiteral("N"), name.toUpper()}});
}

int TSchemaEditor::declaredBytes(const QString& table, const QString& column) {
    TTransaction transaction(m_db, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select f.RDB$FIELD_TYPE, f.RDB$FIELD_LENGTH"
                              " from RDB$RELATION_FIELDS r join RDB$FIELDS f"
                              " on f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE"
                              " where r.RDB$RELATION_NAME = :T and r.RDB$FIELD_NAME = :C"),
               {{QStringLiteral("T"), table.toUpper()}, {QStringLiteral("C"), column.toUpper()}});
    // In RDB$FIELD_TYPE, code 37 is VARCHAR, and for it RDB$FIELD_LENGTH is the declared size in
    // bytes. Any other type returns 0, so widen always re-declares such a column.
    constexpr int Varchar = 37;
    if (!query.next())
        throw TDbError(TDbError::Kind::Engine,
                       QStringLiteral("影片库缺少列 %1.%2").arg(table, column));
    return query.value(0).toInt() == Varchar ? query.value(1).toInt() : 0;
}

void TSchemaEditor::exec(const QString& sql) {
    m_db.executeImmediate(sql);
}

void TSchemaEditor::addColumn(const QString& table, const QString& column, const QString& type) {
    if (!hasColumn(table, column))
        exec(QStringLiteral("alter table %1 add %2 %3").arg(table, column, type));
}

// Example: FILM with {(LANGUAGE, 512)}, where LANGUAGE is VARCHAR(256), produces "alter table FILM
// alter LANGUAGE type varchar(512) character set none". A column already holding 512 bytes or more
// adds nothing. When no column needs changing, no statement runs at all.
void TSchemaEditor::widen(const QString& table, const QList<QPair<QString, int>>& columns) {
    QStringList changes;
    for (const auto& [column, width] : columns)
        if (declaredBytes(table, column) < width)
            changes << QStringLiteral("alter %1 type varchar(%2) character set none")
                           .arg(column)
                           .arg(width);
    if (!changes.isEmpty())
        exec(QStringLiteral("alter table %1 %2").arg(table, changes.join(QStringLiteral(", "))));
}

void TSchemaEditor::createTable(const QString& name) {
    if (!hasTable(name))
        exec(Required(OwnCatalogueDdl().tables, name));
}

void TSchemaEditor::createIndex(const QString& name) {
    if (!hasIndex(name))
        exec(Required(OwnCatalogueDdl().indexes, name));
}

void TSchemaEditor::createView(const QString& name) {
    if (!hasView(name))
        exec(Required(OwnCatalogueDdl().views, name));
}

// The caller supplies the statement, so this index can have a definition other than the one in the
// program's DDL. It is still skipped when an index of that name exists.
void TSchemaEditor::createIndex(const QString& name, const QString& sql) {
    if (!hasIndex(name))
        exec(sql);
}

void TSchemaEditor::dropView(const QString& name) {
    if (hasView(name))
        exec(QStringLiteral("drop view ") + name);
}

void TSchemaEditor::dropTable(const QString& name) {
    if (hasTable(name))
        exec(QStringLiteral("drop table ") + name);
}

void TSchemaEditor::dropColumn(const QString& table, const QString& column) {
    if (hasColumn(table, column))
        exec(QStringLiteral("alter table %1 drop %2").arg(table, column));
}
