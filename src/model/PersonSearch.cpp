/*
 * Pages through DICT_PERSON for the person picker by keyset. Each call to next asks for rows with
 * an ID above the last one handed out, ordered by ID and capped at the requested count. When a
 * search text is set, rows are also filtered by that trimmed text. The object keeps the text, the
 * last ID and the end flag between calls.
 */
#include "model/PersonSearch.h"

#include "db/Query.h"
#include "db/Transaction.h"

namespace {

// The widest searched column (NAME, ENGLISHNAME): a longer text is in none.
constexpr int SearchBytes = 512;

QString ScreenSql(bool filtered) {
    // CONTAINING compares case-insensitively and has no wildcards. The
    // parameter is cast so a text wider than PYM is still compared.
    const QString text = QStringLiteral("cast(:TEXT as varchar(%1))").arg(SearchBytes);
    const QString filter = filtered ? QStringLiteral(" and (PYM containing %1 or NAME containing %1"
                                                     " or ENGLISHNAME containing %1)")
                                          .arg(text)
                                    : QString();
    return QStringLiteral("select ID, IMDBID, NAME, ENGLISHNAME from DICT_PERSON "
                          "where ID > :AFTER%1 order by ID rows :COUNT")
        .arg(filter);
}

} // namespace

// A text wider than the widest column can match nothing, so the search starts at its end and next
// never queries.
TPersonSearch::TPersonSearch(TDatabase& database, const QString& text)
    : m_database(database)
    , m_text(text.trimmed())
    , m_atEnd(m_text.toUtf8().size() > SearchBytes) {}

// m_lastId starts at INT_MIN, so the first screen begins with the lowest ID.
QList<TPersonPickRow> TPersonSearch::next(int count) {
    QList<TPersonPickRow> rows;
    if (m_atEnd || count <= 0)
        return rows;
    TTransaction transaction(m_database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.prepare(ScreenSql(!m_text.isEmpty()));
    query.bind(QStringLiteral("AFTER"), m_lastId).bind(QStringLiteral("COUNT"), count);
    if (!m_text.isEmpty())
        query.bind(QStringLiteral("TEXT"), m_text);
    query.open();
    while (query.next())
        rows.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                     query.value(3).toString()});
    // A short screen ends the search. With 200 rows asked for, 137 returned sets atEnd; exactly
    // 200 does not, so one more call returns nothing and then sets it.
    m_atEnd = rows.size() < count;
    if (!rows.isEmpty())
        m_lastId = rows.last().id;
    return rows;
}
