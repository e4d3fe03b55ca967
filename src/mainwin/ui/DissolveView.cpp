/*
 * Keeps three images: the picture as given, the target (that picture fitted to the current size),
 * and the canvas that paintEvent copies from. showPicture builds a new target. When the duration
 * and sizes allow, it shuffles the target's grid of 16-pixel blocks and lets a 40 ms timer copy
 * them onto the canvas as time passes. finishDissolve copies the whole target onto the canvas at
 * once. A resize refits the picture and ends any running dissolve.
 */
#include "mainwin/ui/DissolveView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>

namespace {

constexpr int BlockSize = 16;
constexpr int FrameIntervalMs = 40;

} // namespace

TDissolveView::TDissolveView(QWidget* parent)
    : QWidget(parent) {
    // paintEvent covers every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(64, 64);
    m_timer.setInterval(FrameIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &TDissolveView::revealDueBlocks);
}

void TDissolveView::showPicture(const QImage& picture, int durationMs) {
    finishDissolve();
    m_picture = picture;
    m_target = fittedFrame(picture);
    // Blocks are copied between images of equal size, so the first picture (null canvas) and a
    // changed size are shown at once.
    if (durationMs <= 0 || m_canvas.size() != m_target.size()) {
        m_canvas = m_target;
        update();
        return;
    }
    startDissolve(durationMs);
}

void TDissolveView::finishDissolve() {
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    m_blocks.clear();
    m_canvas = m_target;
    update();
}

QImage TDissolveView::fittedFrame(const QImage& picture) const {
    // At least 1 by 1, so a widget of zero size still gets a valid image.
    QImage frame(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    frame.fill(Qt::black);
    if (picture.isNull())
        return frame;
    // A picture that fits is drawn at its own size and never enlarged. An 800 by 600 picture in a
    // 400 by 400 view becomes 400 by 300, centred with 50 black pixels above and below.
    const bool fits = picture.width() <= frame.width() && picture.height() <= frame.height();
    const QSize shown =
        fits ? picture.size() : picture.size().scaled(frame.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), shown);
    target.moveCenter(frame.rect().center());
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
    return frame;
}

void TDissolveView::startDissolve(int durationMs) {
    m_blocks.clear();
    // A width of 100 gives 7 block columns at 0, 16, …, 96.
    for (int y = 0; y < m_target.height(); y += BlockSize)
        for (int x = 0; x < m_target.width(); x += BlockSize)
            m_blocks.emplace_back(x, y, BlockSize, BlockSize);
    std::shuffle(m_blocks.begin(), m_blocks.end(), *QRandomGenerator::global());
    m_revealed = 0;
    m_durationMs = durationMs;
    m_clock.start();
    m_timer.start();
}

// Reveals as many blocks as the time passed calls for, so the dissolve keeps
// its duration however late the timer fires.
void TDissolveView::revealDueBlocks() {
    // With 1000 ms, 500 blocks and 400 ms passed, the share is 0.4 and 200 blocks are due.
    // m_durationMs is above 0 here, because startDissolve runs only for a positive duration.
    const double share = std::min(1.0, double(m_clock.elapsed()) / m_durationMs);
    const size_t due = static_cast<size_t>(share * double(m_blocks.size()));
    if (due >= m_blocks.size()) {
        finishDissolve();
        return;
    }
    QPainter painter(&m_canvas);
    for (; m_revealed < due; ++m_revealed)
        painter.drawImage(m_blocks[m_revealed].topLeft(), m_target, m_blocks[m_revealed]);
    update();
}

void TDissolveView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (m_canvas.isNull())
        painter.fillRect(event->rect(), Qt::black);
    else
        painter.drawImage(event->rect(), m_canvas, event->rect());
}

void TDissolveView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    finishDissolve();
    // The current picture is refitted to the new size and shown at once.
    m_target = fittedFrame(m_picture);
    m_canvas = m_target;
}

void TDissolveView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}
