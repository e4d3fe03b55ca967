#pragma once

#include <QList>
#include <QString>

// The stored layout of one grid column, found by the column's name.
struct TGridColumnLayout {
    QString name;
    int position = 0; // visual order, 0 = leftmost
    int width = 0;    // pixels; 0 = unknown (keep the column's default)
    bool visible = true;
    int band = 1; // the list view's band; the caller gives it its meaning
};

struct TGridLayout {
    QList<TGridColumnLayout> columns;
};

// The grid layout files ("Gridlist.ini", "GridPage.ini", "GridCover.ini") hold
// one section per column, named after the column:
//
//   [TITLE]
//   Position=1
//   Width=150
//   Visible=1
//   Band=1
//
// A missing file, or one with a section lacking a numeric Position or Width,
// reads as an empty layout: a half-understood layout would scramble the grid.
TGridLayout ReadGridLayout(const QString& path);
// Replaces the file (atomically) with this layout; false when it could not be
// written.
bool WriteGridLayout(const QString& path, const TGridLayout& layout);
