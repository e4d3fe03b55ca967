#include "widgets/RibbonTab.h"

#include "widgets/RibbonGroup.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

TRibbonTab::TRibbonTab(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_caption(caption) {
    // The groups keep their natural widths; when they are wider than the
    // window the strip scrolls sideways instead of squeezing every caption.
    m_strip = new QWidget;
    m_strip->setAutoFillBackground(false);
    m_layout = new QHBoxLayout(m_strip);
    m_layout->setContentsMargins(3, 2, 3, 2);
    m_layout->setSpacing(3);
    m_layout->addStretch(1);
    m_strip->installEventFilter(this);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(m_strip);
    m_scroll->horizontalScrollBar()->installEventFilter(this);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    updateHeight();
}

TRibbonGroup* TRibbonTab::addGroup(const QString& caption) {
    auto* group = new TRibbonGroup(caption, m_strip);
    // Before the closing stretch, so groups line up from the left.
    m_layout->insertWidget(m_groups.size(), group);
    m_groups.append(group);
    connect(group, &TRibbonGroup::commandTriggered, this, &TRibbonTab::commandTriggered);
    updateHeight();
    return group;
}

bool TRibbonTab::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::LayoutRequest || type == QEvent::Show || type == QEvent::Hide)
        updateHeight();
    return QWidget::eventFilter(watched, event);
}

void TRibbonTab::updateHeight() {
    // Tall enough for the groups, plus the scroll bar while it shows.
    QScrollBar* bar = m_scroll->horizontalScrollBar();
    const int barHeight = bar->isVisible() ? bar->sizeHint().height() : 0;
    setFixedHeight(m_strip->sizeHint().height() + barHeight);
}
