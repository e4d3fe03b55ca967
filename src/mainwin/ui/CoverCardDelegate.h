#pragma once

#include "mainwin/CoverCardLayout.h"

#include <QStyledItemDelegate>

// Draws one film as a card: its cover picture above the rows chosen in the
// settings ("CoverViewItem"). The picture is asked of the model only while the
// card is painted, so only visible cards decode covers.
class TCoverCardDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TCoverCardDelegate(QObject* parent = nullptr);

    void setRows(const QList<TCoverCardRow>& rows) { m_rows = rows; }
    const QList<TCoverCardRow>& rows() const { return m_rows; }
    // Card width in pixels and the picture's height in lines.
    void setCardWidth(int width) { m_cardWidth = qMax(60, width); }
    int cardWidth() const { return m_cardWidth; }
    void setPictureLines(int lines) { m_pictureLines = qMax(1, lines); }
    int pictureLines() const { return m_pictureLines; }

    // One picture line is this tall, so 6 lines give a cover of 180 pixels.
    static constexpr int PictureLineHeight = 30;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    QString rowText(const QModelIndex& index, const TCoverCardRow& row) const;
    int rowHeight(const QStyleOptionViewItem& option) const;

    QList<TCoverCardRow> m_rows;
    int m_cardWidth = 135;
    int m_pictureLines = 6;
};
