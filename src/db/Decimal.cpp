/*
 * Parses, rescales, prints and compares fixed-point decimals held as a 64-bit count of units and a
 * scale. Parsing caps the digits at 18, so every parsed value fits in qint64. unitsAtScale
 * rescales by powers of ten with overflow checks and half-away-from-zero rounding, and operator==
 * compares two values at the larger of their scales. registerMetaType lets QVariant turn a decimal
 * into text or a double.
 */
#include "db/Decimal.h"

#include <QVariant>
#include <cmath>
#include <limits>

namespace {

// 18 digits stay below 10^18, inside qint64's range of about 9.2 * 10^18, so fromString's
// accumulation cannot overflow.
constexpr int MaxDigits = 18;

qint64 PowerOfTen(int exponent) {
    // Computes 10^exponent by repeated multiplication; an exponent of 0 or less gives 1.
    qint64 result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

} // namespace

std::optional<TDecimal> TDecimal::fromString(const QString& input) {
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    int pos = 0;
    bool negative = false;
    // One leading sign is taken; a second sign is not a digit and is refused below.
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        pos = 1;
    }
    qint64 units = 0;
    int scale = 0;
    int digits = 0;
    bool seenPoint = false;
    for (; pos < text.size(); ++pos) {
        const QChar c = text[pos];
        // Only the first point is accepted; a second one falls through to the digit test and is
        // refused. "5." gives units 5 at scale 0, and ".5" gives units 5 at scale 1.
        if (c == u'.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        // QChar::isDigit also accepts non-ASCII digits, whose code points all lie above '9'; the
        // second test limits input to 0-9.
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
        // Leading zeros count too: "0000000000000000001" has 19 digits and is refused.
        if (++digits > MaxDigits)
            return std::nullopt;
        units = units * 10 + (c.unicode() - '0');
        if (seenPoint)
            ++scale;
    }
    // A sign or point with no digit, such as "-" or ".", is refused.
    if (digits == 0)
        return std::nullopt;
    return TDecimal(negative ? -units : units, scale);
}

std::optional<qint64> TDecimal::unitsAtScale(int scale) const {
    if (scale == m_scale)
        return m_units;
    if (scale > m_scale) {
        const int grow = scale - m_scale;
        if (grow > MaxDigits)
            return std::nullopt;
        const qint64 factor = PowerOfTen(grow);
        // Dividing the limit, rather than multiplying the units, tests for overflow without
        // causing it.
        if (std::llabs(m_units) > std::numeric_limits<qint64>::max() / factor)
            return std::nullopt;
        return m_units * factor;
    }
    const int shrink = m_scale - scale;
    if (shrink > MaxDigits)
        return 0;
    const qint64 factor = PowerOfTen(shrink);
    // For example, units 12350 at scale 3 taken to scale 1: factor 100, quotient 123, remainder
    // 50; since 50*2 >= 100 the result is 124. For -12350 the quotient is -123 and the remainder
    // -50, giving -124, away from zero.
    qint64 quotient = m_units / factor;
    const qint64 remainder = m_units % factor;
    if (std::llabs(remainder) * 2 >= factor)
        quotient += m_units < 0 ? -1 : 1;
    return quotient;
}

QString TDecimal::toString() const {
    if (m_scale <= 0)
        return QString::number(m_units * PowerOfTen(-m_scale));
    const bool negative = m_units < 0;
    // Work on the magnitude as unsigned so the smallest value does not overflow.
    const quint64 magnitude =
        negative ? quint64(0) - static_cast<quint64>(m_units) : static_cast<quint64>(m_units);
    // For example, units 5 at scale 3: "5" is padded to "0005", and the point inserted before the
    // last three digits gives "0.005".
    QString digits = QString::number(magnitude).rightJustified(m_scale + 1, u'0');
    digits.insert(digits.size() - m_scale, u'.');
    return negative ? u'-' + digits : digits;
}

double TDecimal::toDouble() const {
    return static_cast<double>(m_units) / std::pow(10.0, m_scale);
}

bool TDecimal::operator==(const TDecimal& other) const {
    // For example, 1.5 (15 at scale 1) and 1.50 (150 at scale 2) both become 150 at scale 2 and
    // compare equal.
    const int scale = std::max(m_scale, other.m_scale);
    return unitsAtScale(scale) == other.unitsAtScale(scale);
}

void TDecimal::registerMetaType() {
    // The static local runs the registration once, however often this is called, and C++ makes its
    // initialization thread-safe.
    static const bool registered = [] {
        QMetaType::registerConverter<TDecimal, QString>(&TDecimal::toString);
        QMetaType::registerConverter<TDecimal, double>(&TDecimal::toDouble);
        return true;
    }();
    Q_UNUSED(registered);
}
