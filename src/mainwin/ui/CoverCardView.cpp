/*
 * Shows the film list as a wrapping left-to-right grid of cards, painted by its own delegate, and
 * turns the Delete key into a request signal.
 */
#include "mainwin/ui/CoverCardView.h"

#include "mainwin/ui/CoverCardDelegate.h"

#include <QKeyEvent>

TCoverCardView::TCoverCardView(QWidget* parent)
    : QListView(parent)
    , m_delegate(new TCoverCardDelegate(this)) {
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    // The delegate's size hint does not depend on the index, so every card has the same size and
    // uniform sizes hold.
    setUniformItemSizes(true);
    setSpacing(6);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(m_delegate);
}

void TCoverCardView::setCardSize(int width, int pictureLines) {
    m_delegate->setCardWidth(width);
    m_delegate->setPictureLines(pictureLines);
    // The new size lives only in the delegate, so the view must lay out and repaint its items for
    // the change to show.
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void TCoverCardView::keyPressEvent(QKeyEvent* event) {
    // Delete is not passed on to QListView; the receiver of deleteRequested decides what happens.
    if (event->key() == Qt::Key_Delete) {
        emit deleteRequested();
        return;
    }
    QListView::keyPressEvent(event);
}
