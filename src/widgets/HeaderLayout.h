#pragma once

#include "mainwin/GridLayout.h"

#include <QStringList>

class QHeaderView;

// Column layout of a grid header, kept by column name so that it survives
// columns being added or removed between sessions. columnNames[logicalIndex]
// names each section.
TGridLayout CaptureHeaderLayout(const QHeaderView& header, const QStringList& columnNames);

// Puts the stored columns in their stored order (ahead of columns the layout
// does not know, which keep their relative order), and applies their widths
// and hidden state. Names the header lacks are ignored, as are widths under 8
// pixels. Bands are the caller's business.
void ApplyHeaderLayout(QHeaderView& header, const QStringList& columnNames,
                       const TGridLayout& layout);
