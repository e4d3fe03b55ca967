/*
 * Paints each film row as a card and reports the card size the list view lays the cards out with.
 * sizeHint and paint use the same geometry: a margin, a picture area of m_pictureLines times 30
 * pixels, a margin, one text row per configured row, and a final margin. A row's text is looked up
 * by field name through TFilmListModel's field-to-column map, so a card can show any column
 * whichever column the painted index is in. Cover and rating images are read from their own model
 * roles while the card is painted.
 */
#include "mainwin/ui/CoverCardDelegate.h"

#include "mainwin/FilmListModel.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int Margin = 5;

// Returns an invalid QVariant when the model is not a TFilmListModel, the field is empty, or the
// field has no column. That converts to an empty string, so the row shows only its caption.
QVariant FieldValue(const QModelIndex& index, const QString& field) {
    const auto* model = qobject_cast<const TFilmListModel*>(index.model());
    if (!model || field.isEmpty())
        return {};
    const int column = model->columnOfField(field);
    return column < 0 ? QVariant() : index.siblingAtColumn(column).data(Qt::DisplayRole);
}

} // namespace

TCoverCardDelegate::TCoverCardDelegate(QObject* parent)
    : QStyledItemDelegate(parent) {}

// A text row is the font height plus 3 pixels; a 17-pixel font gives rows of 20.
int TCoverCardDelegate::rowHeight(const QStyleOptionViewItem& option) const {
    return option.fontMetrics.height() + 3;
}

QSize TCoverCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Every card gets the same size, whatever the index. With 6 picture lines, 3 rows and 20-pixel
    // rows, the height is 5+180+5+60+5 = 255, so a default card is 135 by 255.
    const int height = Margin + m_pictureLines * PictureLineHeight + Margin +
                       int(m_rows.size()) * rowHeight(option) + Margin;
    return {m_cardWidth, height};
}

QString TCoverCardDelegate::rowText(const QModelIndex& index, const TCoverCardRow& row) const {
    // Shows the caption, then the field's value, then optionally "  #" and the second field's
    // value.
    QString text = row.caption + FieldValue(index, row.field).toString();
    if (!row.besideField.isEmpty())
        text += QStringLiteral("  #") + FieldValue(index, row.besideField).toString();
    return text;
}

void TCoverCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The card is inset 1 pixel at the top left and 2 at the bottom right. This leaves a gap
    // between neighbouring cards and room for the 2-pixel selected border.
    const QRect card = option.rect.adjusted(1, 1, -2, -2);
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;

    QPainterPath outline;
    outline.addRoundedRect(card, 4, 4);
    // A selected card is filled with the highlight colour lightened by factor 170 and drawn with a
    // 2-pixel highlight border. Other cards get the base fill and a 1-pixel mid-colour border.
    painter->fillPath(outline,
                      selected ? palette.highlight().color().lighter(170) : palette.base());
    painter->setPen(
        QPen(selected ? palette.highlight().color() : palette.mid().color(), selected ? 2 : 1));
    painter->drawPath(outline);

    // Cover picture, kept in proportion and centred in its area.
    const QRect pictureArea(card.left() + Margin, card.top() + Margin, card.width() - 2 * Margin,
                            m_pictureLines * PictureLineHeight);
    const QImage cover = index.data(TFilmListModel::CoverRole).value<QImage>();
    if (!cover.isNull()) {
        // scaled() fits the cover into the area both up and down. In a 122 by 180 area, a 400 by
        // 600 cover becomes 120 by 180 and is placed 1 pixel in from the left.
        const QSize size = cover.size().scaled(pictureArea.size(), Qt::KeepAspectRatio);
        const QRect target(pictureArea.left() + (pictureArea.width() - size.width()) / 2,
                           pictureArea.top() + (pictureArea.height() - size.height()) / 2,
                           size.width(), size.height());
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, cover);
    } else {
        // With no cover, the picture area is filled and labelled "无封面", so every card keeps the
        // same layout.
        painter->fillRect(pictureArea, palette.window());
        painter->setPen(palette.mid().color());
        painter->drawText(pictureArea, Qt::AlignCenter, QStringLiteral("无封面"));
    }

    // Text rows.
    const int lineHeight = rowHeight(option);
    // The text rows start one margin below the picture area and step down by one row height each.
    int top = pictureArea.bottom() + Margin;
    for (const TCoverCardRow& row : m_rows) {
        const QRect line(card.left() + Margin, top, card.width() - 2 * Margin, lineHeight);
        painter->setPen(palette.text().color());
        // A rating row draws its caption, then the stars image scaled into the rest of the line's
        // width and the line height less 2, centred vertically.
        if (row.ratingPicture) {
            painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, row.caption);
            const QImage stars = index.data(TFilmListModel::RatingPictureRole).value<QImage>();
            if (!stars.isNull()) {
                const int captionWidth = option.fontMetrics.horizontalAdvance(row.caption);
                const QSize size = stars.size().scaled(
                    QSize(line.width() - captionWidth, lineHeight - 2), Qt::KeepAspectRatio);
                painter->drawImage(QRect(QPoint(line.left() + captionWidth,
                                                line.top() + (lineHeight - size.height()) / 2),
                                         size),
                                   stars);
            }
        } else {
            QFont font = option.font;
            // Only the row whose key is "Title" is bold. The font is reset after each row, so the
            // rows below it are not bold.
            font.setBold(row.key == QLatin1String("Title"));
            painter->setFont(font);
            const QString text =
                QFontMetrics(font).elidedText(rowText(index, row), Qt::ElideRight, line.width());
            painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, text);
            painter->setFont(option.font);
        }
        top += lineHeight;
    }
    painter->restore();
}
