#pragma once

#include <QString>
#include <stdexcept>

// An error of the catalogue layer: the engine's own message text, its primary
// error code (0 for errors the layer itself raises) and a hint of what kind of
// failure it was, so callers can word a message without parsing text.
class TDbError : public std::runtime_error {
public:
    enum class Kind {
        Engine,       // any other engine error
        InUse,        // the file is opened by another process
        LockConflict, // a row is locked by another transaction, even after waiting
        NotFound,     // the file does not exist or cannot be opened
        Truncation,   // a value does not fit its column or parameter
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

private:
    Kind m_kind;
    QString m_message;
    long m_engineCode;
};
