#include "widgets/GlyphIcon.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

void PaintTile(QPainter& painter, int size, const QColor& colour) {
    const qreal inset = size <= 16 ? 0.5 : size / 16.0;
    const QRectF tile(inset, inset, size - 2 * inset, size - 2 * inset);
    const qreal radius = size * 0.22;

    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    fill.setColorAt(0.0, colour.lighter(118));
    fill.setColorAt(1.0, colour.darker(112));
    painter.setPen(QPen(colour.darker(135), size <= 16 ? 1.0 : size / 24.0));
    painter.setBrush(fill);
    painter.drawRoundedRect(tile, radius, radius);

    // A soft sheen over the upper half keeps the tile from looking flat.
    QPainterPath sheen;
    sheen.addRoundedRect(tile.adjusted(1, 1, -1, -tile.height() / 2), radius * 0.8, radius * 0.8);
    QColor light(Qt::white);
    light.setAlpha(size <= 16 ? 40 : 55);
    painter.fillPath(sheen, light);
}

void PaintGlyph(QPainter& painter, int size, const QString& glyph) {
    QFont font = painter.font();
    font.setPixelSize(qMax(9, qRound(size * 0.66)));
    font.setBold(size >= 32);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, glyph);
}

QPixmap RenderGlyph(const QString& glyph, const QColor& colour, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    PaintTile(painter, size, colour);
    PaintGlyph(painter, size, glyph);
    return pixmap;
}

} // namespace

QIcon GlyphIcon(const QString& glyph, const QColor& colour) {
    QIcon icon;
    for (const int size : {16, 32, 48})
        icon.addPixmap(RenderGlyph(glyph, colour, size));
    return icon;
}
