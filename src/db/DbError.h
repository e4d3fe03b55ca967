#pragma once

#include <QString>
#include <stdexcept>

// An error of the catalogue layer: the engine's own message text, its primary
// error code (0 for errors the layer itself raises), what kind of failure it
// was, so callers can word a message without parsing text, and the first line
// of the statement that failed (never the values bound to it).
class TDbError : public std::runtime_error {
public:
    enum class Kind {
        Engine,       // any other engine error
        InUse,        // the file is opened by another process
        LockConflict, // a row is locked by another transaction, even after waiting
        NotFound,     // the file does not exist or cannot be opened
        Truncation,   // a text does not fit its column or parameter
        Overflow,     // a number does not fit its column or parameter
        Conversion,   // a value cannot be read as the type its column needs
        Permission,   // the account may not read or change what it asked for
        Damaged,      // the file is not a sound catalogue (truncated, corrupt, foreign)
        Usage,        // the layer was used wrongly (unknown or unbound parameter ...)
    };

    TDbError(Kind kind, const QString& message, long engineCode = 0)
        : std::runtime_error(message.toStdString())
        , m_kind(kind)
        , m_message(message)
        , m_engineCode(engineCode) {}

    Kind kind() const { return m_kind; }
    const QString& message() const { return m_message; }
    long engineCode() const { return m_engineCode; }

    // The first line of the failing statement; empty when none was running.
    const QString& statement() const { return m_statement; }
    TDbError& setStatement(const QString& sql) {
        const QString trimmed = sql.trimmed();
        m_statement = trimmed.left(trimmed.indexOf(u'\n')).trimmed();
        return *this;
    }

private:
    Kind m_kind;
    QString m_message;
    long m_engineCode;
    QString m_statement;
};
