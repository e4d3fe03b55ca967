#include "widgets/RibbonTab.h"

#include "widgets/RibbonGroup.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

TRibbonTab::TRibbonTab(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_caption(caption) {
    // Groups never squeeze their captions: they step down a size level, and
    // only when even that is not enough does the strip scroll.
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
    if (type == QEvent::LayoutRequest || type == QEvent::Show || type == QEvent::Hide) {
        // A command's text or visibility changed a group's widths.
        if (watched == m_strip && type == QEvent::LayoutRequest)
            fitGroups();
        updateHeight();
    }
    return QWidget::eventFilter(watched, event);
}

void TRibbonTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitGroups();
}

int TRibbonTab::stripWidth(const QList<int>& levels) const {
    const QMargins margins = m_layout->contentsMargins();
    int width = margins.left() + margins.right();
    int shown = 0;
    for (int i = 0; i < m_groups.size(); ++i) {
        if (m_groups[i]->isHidden())
            continue;
        width += m_groups[i]->widthAt(TRibbonGroup::TSizeLevel(levels[i]));
        ++shown;
    }
    return width + qMax(0, shown - 1) * m_layout->spacing();
}

int TRibbonTab::fullWidth() const {
    return stripWidth(QList<int>(m_groups.size(), TRibbonGroup::Large));
}

// The order in which groups give way: higher shrink ranks first, then from
// the right.
QList<int> TRibbonTab::shrinkOrder() const {
    QList<int> order;
    for (int i = m_groups.size() - 1; i >= 0; --i)
        order << i;
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return m_groups[a]->shrinkRank() > m_groups[b]->shrinkRank();
    });
    return order;
}

// Level by level, each group in shrink order steps down until the strip fits
// (a step that saves next to nothing is skipped); then, most important group
// first, a group takes back the largest level that still fits.
void TRibbonTab::fitGroups() {
    constexpr int MinimumSaving = 8;
    const int room = width();
    const QList<int> order = shrinkOrder();
    QList<int> levels(m_groups.size(), TRibbonGroup::Large);
    const auto widthOf = [this, &levels](int i) {
        return m_groups[i]->widthAt(TRibbonGroup::TSizeLevel(levels[i]));
    };
    for (int level = TRibbonGroup::Medium; level < TRibbonGroup::LevelCount; ++level) {
        for (int i : order) {
            if (stripWidth(levels) <= room)
                break;
            if (m_groups[i]->widthAt(TRibbonGroup::TSizeLevel(level)) + MinimumSaving <= widthOf(i))
                levels[i] = level;
        }
    }
    for (auto i = order.crbegin(); i != order.crend(); ++i) {
        const int now = levels[*i];
        for (int larger = TRibbonGroup::Large; larger < now; ++larger) {
            levels[*i] = larger;
            if (stripWidth(levels) <= room)
                break;
            levels[*i] = now;
        }
    }
    for (int i = 0; i < m_groups.size(); ++i)
        if (m_groups[i]->level() != levels[i])
            m_groups[i]->setLevel(TRibbonGroup::TSizeLevel(levels[i]));
}

void TRibbonTab::updateHeight() {
    // Tall enough for the groups, plus the scroll bar while it shows.
    QScrollBar* bar = m_scroll->horizontalScrollBar();
    const int barHeight = bar->isVisible() ? bar->sizeHint().height() : 0;
    setFixedHeight(m_strip->sizeHint().height() + barHeight);
}
