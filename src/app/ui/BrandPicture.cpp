/*
 * Paints the splash picture at any size: a dark blue gradient with a soft glow, film strips along
 * the top and bottom, a gold case icon, and the name with a subtitle to its right. Every measure
 * comes from the picture's height, so the layout scales with it. DrawBrandPicture paints the parts
 * in order, each over the one before.
 */
#include "app/ui/BrandPicture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

namespace {

const QColor GroundTop(0x12, 0x2a, 0x4f);
const QColor GroundBottom(0x07, 0x12, 0x24);
// Alpha 150 lets the ground show through the strips.
const QColor StripColour(0, 0, 0, 150);
const QColor HoleColour(0xdc, 0xe6, 0xf5, 170);
const QColor Gold(0xf2, 0xc1, 0x4e);

void DrawGround(QPainter& painter, const QRect& area) {
    QLinearGradient ground(area.topLeft(), area.bottomLeft());
    ground.setColorAt(0, GroundTop);
    ground.setColorAt(1, GroundBottom);
    painter.fillRect(area, ground);

    // A soft light behind the name, like a projector's beam on the screen.
    QRadialGradient glow(QPointF(area.width() * 0.3, area.height() * 0.45), area.height() * 0.9);
    glow.setColorAt(0, QColor(0x4a, 0x7d, 0xc4, 110));
    glow.setColorAt(1, QColor(0x4a, 0x7d, 0xc4, 0));
    painter.fillRect(area, glow);
}

// A band of film with its sprocket holes across the picture at `top`.
void DrawFilmStrip(QPainter& painter, int width, int top, int height) {
    painter.fillRect(QRect(0, top, width, height), StripColour);
    // Holes are 45% of the strip's height and sit one hole apart, starting half a hole from the
    // left: a strip 40 high has holes 18 wide at x = 9, 45, 81, …
    const int hole = height * 45 / 100;
    const int step = hole * 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(HoleColour);
    for (int x = hole / 2; x < width; x += step)
        painter.drawRoundedRect(QRectF(x, top + (height - hole) / 2.0, hole, hole), 2, 2);
}

// The name in the picture's own face; the user's interface font is not set yet
// when the splash first shows, so the picture names its faces itself.
QFont NameFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("微软雅黑"));
    // Kept at least 1, because Qt refuses a pixel size of zero, which a very small picture would
    // otherwise give.
    font.setPixelSize(std::max(pixelSize, 1));
    font.setBold(bold);
    return font;
}

// A small box with a film frame inside: the 匣 that holds the films.
void DrawCase(QPainter& painter, const QRectF& box) {
    // The pen is one eighteenth of the box's width, never thinner than 2.
    painter.setPen(QPen(Gold, std::max(2.0, box.width() / 18)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, box.width() / 10, box.width() / 10);
    // The play triangle sits in a frame inset 22% at each side and 28% at top and bottom; it
    // starts a quarter of the way in and points right.
    const QRectF frame = box.adjusted(box.width() * 0.22, box.height() * 0.28, -box.width() * 0.22,
                                      -box.height() * 0.28);
    painter.setBrush(Gold);
    QPainterPath play;
    play.moveTo(frame.left() + frame.width() * 0.25, frame.top());
    play.lineTo(frame.right(), frame.center().y());
    play.lineTo(frame.left() + frame.width() * 0.25, frame.bottom());
    play.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.drawPath(play);
}

} // namespace

QPixmap DrawBrandPicture(const QSize& size) {
    // The ground fills the whole area, so the pixmap needs no fill first.
    QPixmap picture(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRect area(QPoint(0, 0), size);
    DrawGround(painter, area);

    // A 360-pixel-high picture gets strips 40 high; the minimum of 10 keeps holes visible in small
    // pictures.
    const int strip = std::max(size.height() / 9, 10);
    DrawFilmStrip(painter, size.width(), 0, strip);
    DrawFilmStrip(painter, size.width(), size.height() - strip, strip);

    // For height 360: inner 280, name height 126, case side 113.4, case at x 64.8 and y about
    // 123.3, text left int(217.89) = 217.
    const int inner = size.height() - 2 * strip;
    const int nameHeight = inner * 45 / 100;
    const qreal caseSide = nameHeight * 0.9;
    const QRectF caseBox(size.height() * 0.18, strip + (inner - caseSide) / 2.0, caseSide,
                         caseSide);
    DrawCase(painter, caseBox);

    const int textLeft = int(caseBox.right() + caseSide * 0.35);
    painter.setPen(Qt::white);
    painter.setFont(NameFont(nameHeight, true));
    const QRect nameBox(textLeft, strip, size.width() - textLeft, inner * 62 / 100);
    // Bottom alignment puts the name just above the subtitle line, which starts a thirtieth of the
    // inner height below the name box.
    painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("影匣"));

    painter.setPen(QColor(0xc8, 0xd6, 0xea));
    // For height 360 the subtitle font is 28 pixels and its box 46 high.
    painter.setFont(NameFont(inner / 10, false));
    const QRect lineBox(textLeft + 4, nameBox.bottom() + inner / 30, size.width() - textLeft,
                        inner / 6);
    painter.drawText(lineBox, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("私人影片收藏管理"));
    return picture;
}
