#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringBuilder>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace Firebird {
class IMessageMetadata;
class IResultSet;
class IStatement;
} // namespace Firebird
class TTransaction;

// One statement on a transaction, written with ":Name" parameters.
//
//   TQuery q(transaction);
//   q.prepare("Select CFG from SYSCFG where ID = :ID");
//   q.bind("ID", 1);
//   q.open();
//   while (q.next()) ... q.value("CFG") ...
//
// Parameters are bound by name, case-insensitively; executing with a name left
// unbound, or binding a name the statement does not have, is an error. Values
// come back as QVariant: NULL is an invalid QVariant and never an empty string,
// NUMERIC/DECIMAL columns are TDecimal, integers keep their width, blobs are
// read only when their column is asked for. Text longer than its column or
// parameter is refused, never cut.
class TQuery {
public:
    explicit TQuery(TTransaction& transaction);
    ~TQuery();
    TQuery(const TQuery&) = delete;
    TQuery& operator=(const TQuery&) = delete;

    // Prepares a statement; closes the previous one and forgets its bindings.
    void prepare(const QString& sql);
    TQuery& bind(const QString& name, const QVariant& value);
    template <typename A, typename B>
    TQuery& bind(const QString& name, const QStringBuilder<A, B>& text) {
        return bind(name, QVariant(QString(text)));
    }
    // Binds NULL explicitly.
    TQuery& bindNull(const QString& name) { return bind(name, QVariant()); }

    // Opens the cursor of a SELECT; rows are read with next().
    void open();
    bool next();
    void close();
    bool isOpen() const { return m_cursor != nullptr; }

    // Runs a statement that is not a SELECT and returns the rows it changed.
    // A statement with a RETURNING clause leaves its row readable by value().
    quint64 exec();

    // prepare + bind + open/exec in one call, for short operations.
    void open(const QString& sql, const QVariantHash& params = {});
    quint64 exec(const QString& sql, const QVariantHash& params = {});

    int fieldCount() const { return static_cast<int>(m_outputs.size()); }
    QString fieldName(int index) const;
    int fieldIndex(const QString& name) const; // -1 when absent

    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    bool isNull(const QString& name) const;
    // The stored bytes of a text or blob column, as they are (needed for text
    // kept in an unknown or legacy encoding).
    QByteArray bytes(const QString& name) const;

    // Reads every remaining row's first column; handy for id lists and counts.
    QVariantList firstColumn();

    const QString& sql() const { return m_sql; }
    // The engine's access plan of the prepared statement (for logs and tuning).
    QString plan() const;

    struct TField {
        QString name;
        unsigned type = 0;
        int scale = 0;
        int subType = 0;
        unsigned charSet = 0;
        unsigned offset = 0;
        unsigned nullOffset = 0;
        unsigned length = 0;
    };

private:
    void release();
    void requirePrepared() const;
    void fillInputMessage();
    void writeParameter(const TField& field, const QVariant& value, const QString& name);
    void writeText(const TField& field, const QByteArray& bytes, const QString& name);
    void writeBlob(const TField& field, const QByteArray& bytes);
    const TField& outputField(int index) const;
    int requireField(const QString& name) const;
    QByteArray readBlob(const TField& field) const;
    QByteArray rawText(const TField& field) const;

    TTransaction& m_transaction;
    QString m_sql;
    QStringList m_paramNames; // per "?" marker, upper case
    QHash<QString, QVariant> m_bindings;
    Firebird::IStatement* m_statement = nullptr;
    Firebird::IMessageMetadata* m_inputMeta = nullptr;
    Firebird::IMessageMetadata* m_outputMeta = nullptr;
    Firebird::IResultSet* m_cursor = nullptr;
    std::vector<TField> m_inputs;
    std::vector<TField> m_outputs;
    QHash<QString, int> m_outputIndex;
    std::vector<unsigned char> m_inputBuffer;
    std::vector<unsigned char> m_outputBuffer;
    bool m_isSelect = false;
    bool m_hasRow = false;
};
