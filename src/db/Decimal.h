#pragma once

#include <QMetaType>
#include <QString>
#include <optional>

// An exact fixed-point number as the engine stores NUMERIC and DECIMAL values:
// an integer count of units of 10^-scale. It never passes through a binary
// floating-point value on its way between the catalogue and the program.
class TDecimal {
public:
    TDecimal() = default;
    TDecimal(qint64 units, int scale)
        : m_units(units)
        , m_scale(scale) {}

    // Parses "19.99", "-0.3", "7", "1e3" is refused. Empty optional on bad text.
    static std::optional<TDecimal> fromString(const QString& text);

    qint64 units() const { return m_units; }
    int scale() const { return m_scale; }

    // The value in units of 10^-scale, rounded half away from zero when the
    // value has more decimals; empty when it does not fit 64 bits.
    std::optional<qint64> unitsAtScale(int scale) const;

    // "7.50" for units 750 at scale 2: always shows all decimals of its scale.
    QString toString() const;
    double toDouble() const;

    bool operator==(const TDecimal& other) const;

    // Makes QVariant::toString()/toDouble() work on decimals; called by the
    // database layer before its first query.
    static void registerMetaType();

private:
    qint64 m_units = 0;
    int m_scale = 0;
};

Q_DECLARE_METATYPE(TDecimal)
