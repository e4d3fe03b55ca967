/*
 * Turns a grid layout file into a list of column layouts and back. Reading walks the INI sections
 * in file order and makes one column of each; writing emits one section per column with the same
 * four keys the reader looks for. Reading is all or nothing.
 */
#include "mainwin/GridLayout.h"

#include "platform/IniFile.h"

#include <optional>

namespace {

const QString PositionKey = QStringLiteral("Position");
const QString WidthKey = QStringLiteral("Width");
const QString VisibleKey = QStringLiteral("Visible");
const QString BandKey = QStringLiteral("Band");

// An absent key reads as an empty text, which toInt refuses, so a missing Position and a
// non-numeric one ("abc") both give no value.
std::optional<int> ReadStrictInteger(const TIniFile& ini, const QString& section,
                                     const QString& key) {
    bool ok = false;
    const int value = ini.ReadString(section, key, QString()).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<TGridColumnLayout> ReadColumn(const TIniFile& ini, const QString& section) {
    const auto position = ReadStrictInteger(ini, section, PositionKey);
    const auto width = ReadStrictInteger(ini, section, WidthKey);
    if (!position || !width)
        return std::nullopt;
    TGridColumnLayout column;
    column.name = section;
    column.position = *position;
    column.width = *width;
    // Visible and Band, unlike Position and Width, fall back to their defaults instead of
    // rejecting the section.
    column.visible = ini.ReadBool(section, VisibleKey, true);
    column.band = ini.ReadInteger(section, BandKey, 1);
    return column;
}

} // namespace

TGridLayout ReadGridLayout(const QString& path) {
    const TIniFile ini(path);
    TGridLayout layout;
    for (const QString& section : ini.ReadSections()) {
        const auto column = ReadColumn(ini, section);
        if (!column)
            return {};
        layout.columns.append(*column);
    }
    return layout;
}

bool WriteGridLayout(const QString& path, const TGridLayout& layout) {
    QStringList lines;
    for (const TGridColumnLayout& column : layout.columns) {
        // A blank line separates sections; none goes before the first.
        if (!lines.isEmpty())
            lines.append(QString());
        lines << QLatin1Char('[') + column.name + QLatin1Char(']')
              << PositionKey + QLatin1Char('=') + QString::number(column.position)
              << WidthKey + QLatin1Char('=') + QString::number(column.width)
              << VisibleKey + QLatin1Char('=') + QString::number(column.visible ? 1 : 0)
              << BandKey + QLatin1Char('=') + QString::number(column.band);
    }
    return TIniFile(path).WriteAllLines(lines);
}
