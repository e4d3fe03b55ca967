#include "widgets/RibbonGroup.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int LargeIconSize = 32;
constexpr int SmallIconSize = 16;
constexpr int SmallButtonHeight = 22;
constexpr int LargeButtonMinWidth = 46;

QColor Blend(const QColor& a, const QColor& b, qreal towardsB) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * towardsB,
                            a.greenF() + (b.greenF() - a.greenF()) * towardsB,
                            a.blueF() + (b.blueF() - a.blueF()) * towardsB);
}

} // namespace

TRibbonGroup::TRibbonGroup(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_caption(caption) {
    setObjectName(caption);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    m_columns = new QHBoxLayout;
    m_columns->setSpacing(2);
    outer->addLayout(m_columns);
    updateCaptionSpace();
    updateOwnVisibility();
}

QToolButton* TRibbonGroup::addLargeButton(QAction* action) {
    QToolButton* button = createButton(action, TButtonSize::Large);
    m_columns->addWidget(button);
    m_smallColumn = nullptr;
    updateOwnVisibility();
    return button;
}

QToolButton* TRibbonGroup::addSmallButton(QAction* action) {
    QToolButton* button = createButton(action, TButtonSize::Small);
    QVBoxLayout* column = smallColumnWithRoom();
    // The column ends with a stretch that keeps short columns top-aligned.
    column->insertWidget(m_smallColumnCount++, button);
    updateOwnVisibility();
    return button;
}

void TRibbonGroup::addSeparator() {
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    m_columns->addWidget(line);
    m_smallColumn = nullptr;
}

void TRibbonGroup::setVisible(bool visible) {
    m_wantVisible = visible;
    updateOwnVisibility();
}

QVBoxLayout* TRibbonGroup::smallColumnWithRoom() {
    if (m_smallColumn && m_smallColumnCount < SmallButtonsPerColumn)
        return m_smallColumn;
    m_smallColumn = new QVBoxLayout;
    m_smallColumn->setSpacing(0);
    m_smallColumn->addStretch(1);
    m_smallColumnCount = 0;
    m_columns->addLayout(m_smallColumn);
    return m_smallColumn;
}

QToolButton* TRibbonGroup::createButton(QAction* action, TButtonSize size) {
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    if (size == TButtonSize::Large) {
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(LargeIconSize, LargeIconSize));
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
        button->setMinimumWidth(LargeButtonMinWidth);
    } else {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIconSize(QSize(SmallIconSize, SmallIconSize));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setFixedHeight(SmallButtonHeight);
    }
    button->setDefaultAction(action);
    followAction(button, action);
    m_buttons.append(button);
    connect(button, &QToolButton::triggered, this, &TRibbonGroup::commandTriggered);
    return button;
}

// setDefaultAction keeps text, icon and enabled state in step, but neither
// visibility nor the drop-down kind: those are followed here.
void TRibbonGroup::followAction(QToolButton* button, QAction* action) {
    const auto apply = [this, button, action] {
        applyPopupMode(button, action);
        button->setVisible(action->isVisible());
        updateOwnVisibility();
    };
    apply();
    connect(action, &QAction::changed, button, apply);
}

void TRibbonGroup::applyPopupMode(QToolButton* button, QAction* action) const {
    if (!action->menu())
        return;
    const bool menuOnly = action->property("menuOnly").toBool();
    button->setPopupMode(menuOnly ? QToolButton::InstantPopup : QToolButton::MenuButtonPopup);
}

void TRibbonGroup::updateOwnVisibility() {
    const bool anyButtonShown = std::any_of(m_buttons.cbegin(), m_buttons.cend(), [](auto* b) {
        return b->defaultAction() && b->defaultAction()->isVisible();
    });
    QWidget::setVisible(m_wantVisible && anyButtonShown);
}

int TRibbonGroup::captionHeight() const {
    return fontMetrics().height() + 4;
}

void TRibbonGroup::updateCaptionSpace() {
    layout()->setContentsMargins(4, 3, 4, captionHeight() + 2);
    updateGeometry();
}

// Wide enough for the buttons and for the caption under them. (A fixed
// minimum width would override the buttons' own minimum and let a crowded
// ribbon squeeze their captions.)
QSize TRibbonGroup::sizeHint() const {
    QSize hint = QWidget::sizeHint();
    hint.setWidth(qMax(hint.width(), fontMetrics().horizontalAdvance(m_caption) + 16));
    return hint;
}

QSize TRibbonGroup::minimumSizeHint() const {
    return sizeHint();
}

void TRibbonGroup::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        updateCaptionSpace();
    QWidget::changeEvent(event);
}

void TRibbonGroup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const QRectF frame = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);

    QPainterPath outline;
    outline.addRoundedRect(frame, 3, 3);
    QColor glass = pal.color(QPalette::Base);
    glass.setAlpha(70);
    painter.fillPath(outline, glass);

    const QRectF captionBand(frame.left(), frame.bottom() - captionHeight(), frame.width(),
                             captionHeight());
    QPainterPath band;
    band.addRect(captionBand);
    painter.save();
    painter.setClipPath(outline);
    painter.fillPath(band, Blend(pal.color(QPalette::Window), pal.color(QPalette::Mid), 0.25));
    painter.restore();

    painter.setPen(QPen(Blend(pal.color(QPalette::Window), pal.color(QPalette::Dark), 0.45), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);

    painter.setPen(Blend(pal.color(QPalette::WindowText), pal.color(QPalette::Window), 0.25));
    painter.drawText(captionBand, Qt::AlignCenter, m_caption);
}
