/*
 * Wraps TQuery and TTransaction into one-call helpers for the catalogue code. ReadSingleRow and
 * ReadScalar open their SELECT through OpenUnlessTooLong, so a Truncation error becomes "no
 * result" while every other TDbError kind is rethrown. The TDatabase overloads create a read-only
 * transaction that lasts only for the call, and ExecuteCommitted creates a writable one and
 * commits it. ValueAsText turns a returned QVariant into display text.
 */
#include "db/QueryHelpers.h"

#include "db/DbError.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

// The pattern is anchored at both ends and needs a first character, so an empty name is refused
// too: "FILM_2" passes, while "2FILM" or "FILM;x" throws.
QString CheckedSqlIdentifier(const QString& name) {
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(name).hasMatch())
        throw TDbError(TDbError::Kind::Usage, QStringLiteral("不是有效的表名或列名：%1").arg(name));
    return name;
}

namespace {

// Opens the SELECT; false when a bound text is longer than the column it is
// compared with. The layer refuses such a text before the engine sees it, and
// no stored value could equal it.
bool OpenUnlessTooLong(TQuery& query, const QString& sql, const QVariantHash& params) {
    try {
        // Only a Truncation error is turned into false; the other kinds go on to the caller.
        query.open(sql, params);
        return true;
    } catch (const TDbError& e) {
        if (e.kind() == TDbError::Kind::Truncation)
            return false;
        throw;
    }
}

} // namespace

std::optional<QVariantList> ReadSingleRow(TTransaction& transaction, const QString& sql,
                                          const QVariantHash& params) {
    TQuery query(transaction);
    if (!OpenUnlessTooLong(query, sql, params) || !query.next())
        return std::nullopt;
    QVariantList values;
    for (int i = 0; i < query.fieldCount(); ++i)
        values << query.value(i);
    // A second row makes the whole result empty even though the first row was already read, so a
    // query that should name one row cannot silently pick one of several.
    if (query.next())
        return std::nullopt;
    return values;
}

std::optional<QVariantList> ReadSingleRow(TDatabase& database, const QString& sql,
                                          const QVariantHash& params) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    return ReadSingleRow(transaction, sql, params);
}

QVariant ReadScalar(TDatabase& database, const QString& sql, const QVariantHash& params) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    if (!OpenUnlessTooLong(query, sql, params) || !query.next())
        return QVariant();
    // Rows after the first are ignored, and a NULL first column already comes back as an invalid
    // QVariant.
    return query.value(0);
}

quint64 ExecuteCommitted(TDatabase& database, const QString& sql, const QVariantHash& params) {
    TTransaction transaction(database);
    TQuery query(transaction);
    const quint64 changed = query.exec(sql, params);
    // The query is closed before the commit, and a throw from exec skips the commit.
    query.close();
    transaction.commit();
    return changed;
}

QString ValueAsText(const QVariant& value) {
    if (!value.isValid())
        return {};
    // TDecimal is a custom type, so it is matched by its QMetaType rather than by a built-in type
    // id.
    if (value.metaType() == QMetaType::fromType<TDecimal>())
        return value.value<TDecimal>().toString();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}
