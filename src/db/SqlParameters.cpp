/*
 * Turns a statement with ":Name" parameters into one with positional "?" markers in a single
 * left-to-right scan. String literals, quoted identifiers and both comment forms are copied
 * unchanged, so colons inside them stay text. For example, "where A = :id or B = :Id" becomes
 * "where A = ? or B = ?" with names ["ID", "ID"].
 */
#include "db/SqlParameters.h"

namespace {

bool IsNameStart(QChar c) {
    return c.isLetter() || c == u'_';
}
bool IsNamePart(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Copies a quoted run ('...' or "...") starting at pos; a doubled quote is an
// escaped quote inside it. Returns the position after the closing quote.
qsizetype CopyQuoted(const QString& sql, qsizetype pos, QString& out) {
    const QChar quote = sql[pos];
    out += quote;
    ++pos;
    while (pos < sql.size()) {
        out += sql[pos];
        if (sql[pos] == quote) {
            // A doubled quote, as in 'it''s', copies both characters and stays inside the run. An
            // unterminated run copies to the end and returns sql.size().
            if (pos + 1 < sql.size() && sql[pos + 1] == quote) {
                out += quote;
                pos += 2;
                continue;
            }
            return pos + 1;
        }
        ++pos;
    }
    return pos;
}

// Copies from pos up to and including the end text. A comment without its end copies the rest of
// the statement.
qsizetype CopyUntil(const QString& sql, qsizetype pos, const QString& end, QString& out) {
    const qsizetype found = sql.indexOf(end, pos);
    const qsizetype stop = found < 0 ? sql.size() : found + end.size();
    out += QStringView(sql).mid(pos, stop - pos);
    return stop;
}

} // namespace

TSqlWithParameters ParseNamedParameters(const QString& sql) {
    TSqlWithParameters result;
    result.sql.reserve(sql.size());
    qsizetype pos = 0;
    while (pos < sql.size()) {
        const QChar c = sql[pos];
        if (c == u'\'' || c == u'"') {
            pos = CopyQuoted(sql, pos, result.sql);
        } else if (c == u'-' && pos + 1 < sql.size() && sql[pos + 1] == u'-') {
            pos = CopyUntil(sql, pos, QStringLiteral("\n"), result.sql);
        } else if (c == u'/' && pos + 1 < sql.size() && sql[pos + 1] == u'*') {
            pos = CopyUntil(sql, pos, QStringLiteral("*/"), result.sql);
        } else if (c == u':' && pos + 1 < sql.size() && IsNameStart(sql[pos + 1])) {
            // A name runs while letters, digits, '_' or '$' follow. It is upper-cased, so :Id and
            // :ID bind the same value.
            qsizetype end = pos + 1;
            while (end < sql.size() && IsNamePart(sql[end]))
                ++end;
            result.names << sql.mid(pos + 1, end - pos - 1).toUpper();
            result.sql += u'?';
            pos = end;
        } else {
            result.sql += c;
            ++pos;
        }
    }
    return result;
}
