#include "widgets/GlyphIcon.h"

#include <QApplication>
#include <QFont>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <map>
#include <utility>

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

namespace {

// Renders its picture when a size is first asked for: a window has well over
// a hundred command icons, most of them on ribbon tabs not shown yet, and
// drawing all of them at every size at once cost the start tens of
// milliseconds. Sizes are served as a set of 16, 32 and 48 pixel pictures
// would be: the nearest one not smaller, scaled down when needed.
class TGlyphIconEngine : public QIconEngine {
public:
    TGlyphIconEngine(QString glyph, QColor colour)
        : m_glyph(std::move(glyph))
        , m_colour(colour) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = RenderedSide(size);
        return QSize(side, side).scaled(size.boundedTo(QSize(side, side)), Qt::KeepAspectRatio);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const int side = RenderedSide(size);
        QPixmap& rendered = m_rendered[std::make_pair(side, int(mode))];
        if (rendered.isNull()) {
            rendered = RenderGlyph(m_glyph, m_colour, side);
            if (mode != QIcon::Normal) {
                QStyleOption option;
                option.palette = QGuiApplication::palette();
                rendered = QApplication::style()->generatedIconPixmap(mode, rendered, &option);
            }
        }
        const QSize wanted = actualSize(size, mode, state);
        return wanted == rendered.size()
                   ? rendered
                   : rendered.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {QSize(16, 16), QSize(32, 32), QSize(48, 48)};
    }

    QIconEngine* clone() const override { return new TGlyphIconEngine(*this); }

private:
    static int RenderedSide(const QSize& size) {
        const int wanted = std::max(size.width(), size.height());
        for (const int side : {16, 32})
            if (side >= wanted)
                return side;
        return 48;
    }

    QString m_glyph;
    QColor m_colour;
    std::map<std::pair<int, int>, QPixmap> m_rendered; // by (side, mode)
};

} // namespace

QIcon GlyphIcon(const QString& glyph, const QColor& colour) {
    return QIcon(new TGlyphIconEngine(glyph, colour));
}
