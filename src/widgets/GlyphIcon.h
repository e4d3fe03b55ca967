#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// A command icon drawn in code: a rounded square in `colour` with one
// character in white, rendered at 16, 32 or 48 pixels (when a size is first
// shown) so small and large ribbon buttons both get a sharp picture.
QIcon GlyphIcon(const QString& glyph, const QColor& colour);
