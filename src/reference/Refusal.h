#pragma once

#include <QString>
#include <stdexcept>

// A change the reference data's own rules turn down (an empty name, a name
// that exists, a row still in use, a built-in row). Nothing was written. The
// text is the collector's message, shown as a hint; `field` names the input
// the window puts the cursor back in (empty: none).
class TRefusal : public std::runtime_error {
public:
    explicit TRefusal(const QString& text, const QString& field = QString())
        : std::runtime_error(text.toStdString())
        , m_text(text)
        , m_field(field) {}

    const QString& text() const { return m_text; }
    const QString& field() const { return m_field; }

private:
    QString m_text;
    QString m_field;
};
