#include "widgets/RibbonTab.h"

#include "widgets/RibbonGroup.h"

#include <QHBoxLayout>

TRibbonTab::TRibbonTab(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_caption(caption) {
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(3, 2, 3, 2);
    m_layout->setSpacing(3);
    m_layout->addStretch(1);
}

TRibbonGroup* TRibbonTab::addGroup(const QString& caption) {
    auto* group = new TRibbonGroup(caption, this);
    // Before the closing stretch, so groups line up from the left.
    m_layout->insertWidget(m_groups.size(), group);
    m_groups.append(group);
    connect(group, &TRibbonGroup::commandTriggered, this, &TRibbonTab::commandTriggered);
    return group;
}
