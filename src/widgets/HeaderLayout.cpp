/*
 * Converts a header's column order, widths and hidden flags to and from a TGridLayout keyed by
 * column name. Capture walks the logical sections and records each one's visual index. Apply maps
 * the stored names back to logical indexes, sorts them by stored position and moves them to the
 * front one by one.
 */
#include "widgets/HeaderLayout.h"

#include <QHeaderView>
#include <QSet>

#include <algorithm>

namespace {

// Smaller stored widths count as unrecorded, so a hidden section captured with width 0 keeps its
// current width when applied.
constexpr int MinimumStoredWidth = 8;

// Layout files are INI files, whose names are case-insensitive.
int LogicalIndexOf(const QStringList& columnNames, const QString& name) {
    for (int i = 0; i < columnNames.size(); ++i)
        if (columnNames[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

TGridLayout CaptureHeaderLayout(const QHeaderView& header, const QStringList& columnNames) {
    TGridLayout layout;
    // Only sections that have both a header section and a name are recorded.
    const int sections = std::min<int>(header.count(), columnNames.size());
    for (int logical = 0; logical < sections; ++logical) {
        TGridColumnLayout column;
        column.name = columnNames[logical];
        column.position = header.visualIndex(logical);
        // A hidden section reports no width; 0 leaves its default in place.
        column.width = header.sectionSize(logical);
        column.visible = !header.isSectionHidden(logical);
        layout.columns.append(column);
    }
    return layout;
}

void ApplyHeaderLayout(QHeaderView& header, const QStringList& columnNames,
                       const TGridLayout& layout) {
    QList<TGridColumnLayout> known;
    QSet<int> seen;
    for (const TGridColumnLayout& column : layout.columns) {
        const int logical = LogicalIndexOf(columnNames, column.name);
        // The first stored entry for a name wins; later duplicates, unknown names and indexes the
        // header lacks are dropped.
        if (logical >= 0 && logical < header.count() && !seen.contains(logical)) {
            seen.insert(logical);
            known.append(column);
        }
    }
    // Only relative order matters: positions 3, 0, 1 for A, B, C sort to B, C, A, which then take
    // visual slots 0, 1, 2.
    std::stable_sort(known.begin(), known.end(),
                     [](const auto& a, const auto& b) { return a.position < b.position; });

    int nextVisual = 0;
    for (const TGridColumnLayout& column : known) {
        const int logical = LogicalIndexOf(columnNames, column.name);
        header.moveSection(header.visualIndex(logical), nextVisual++);
        if (column.width >= MinimumStoredWidth)
            header.resizeSection(logical, column.width);
        header.setSectionHidden(logical, !column.visible);
    }
}
