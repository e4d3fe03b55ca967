/*
 * Builds a ribbon from a tab bar over a stacked widget of tab pages, and while minimised lends
 * that stack to a popup frame. Tab-bar, stack and m_tabs indexes match because addTab appends to
 * all three. A caption click opens the popup on a zero-delay timer. The popup's Hide event, seen
 * through the event filter, puts the stack back into the ribbon's layout and arms m_ignoreClickOn
 * so the closing click is not reused. Palette changes rebuild the caption style sheet, and
 * paintEvent draws the strip behind the docked groups.
 */
#include "widgets/Ribbon.h"

#include "widgets/RibbonTab.h"

#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shared by the selected caption and the top of the strip's gradient, so the two meet in one
// colour.
QColor StripTopColour(const QPalette& palette) {
    return palette.color(QPalette::Window).lighter(112);
}

} // namespace

TRibbon::TRibbon(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 2, 0, 1);
    m_layout->setSpacing(0);
    // The caption row goes in first, so the stack added next sits under it; dockGroups later
    // appends the stack again at that same place, the end of the layout.
    buildCaptionRow();
    m_groups = new QStackedWidget(this);
    m_layout->addWidget(m_groups);
    buildPopup();
    updateToggleButton();
    styleCaptionRow();
}

void TRibbon::buildCaptionRow() {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(6, 0, 4, 0);
    row->setSpacing(0);

    m_tabBar = new QTabBar(this);
    m_tabBar->setObjectName(QStringLiteral("ribbonTabBar"));
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    m_tabBar->setFocusPolicy(Qt::NoFocus);
    connect(m_tabBar, &QTabBar::currentChanged, this, &TRibbon::onCurrentTabChanged);
    connect(m_tabBar, &QTabBar::tabBarClicked, this, &TRibbon::onTabClicked);
    // The index is -1 off any caption, so double-clicking the bar's empty part does nothing.
    connect(m_tabBar, &QTabBar::tabBarDoubleClicked, this, [this](int index) {
        if (index >= 0)
            setShowTabGroups(!m_showTabGroups);
    });

    m_toggle = new QToolButton(this);
    m_toggle->setObjectName(QStringLiteral("btn_RibbonToggle"));
    m_toggle->setAutoRaise(true);
    m_toggle->setFocusPolicy(Qt::NoFocus);
    connect(m_toggle, &QToolButton::clicked, this, [this] { setShowTabGroups(!m_showTabGroups); });

    row->addWidget(m_tabBar, 0, Qt::AlignBottom);
    row->addStretch(1);
    row->addWidget(m_toggle, 0, Qt::AlignVCenter);
    m_layout->addLayout(row);
}

// The minimised ribbon lends its group strip to this popup while it is open.
void TRibbon::buildPopup() {
    // As a Qt::Popup the frame closes itself on a click outside it; the event filter catches that
    // Hide and docks the stack again.
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setObjectName(QStringLiteral("ribbonGroupsPopup"));
    m_popup->setFrameShape(QFrame::StyledPanel);
    m_popup->setAutoFillBackground(true);
    m_popupLayout = new QVBoxLayout(m_popup);
    m_popupLayout->setContentsMargins(1, 1, 1, 1);
    m_popup->installEventFilter(this);
}

TRibbonTab* TRibbon::addTab(const QString& caption) {
    auto* tab = new TRibbonTab(caption, m_groups);
    m_groups->addWidget(tab);
    m_tabs.append(tab);
    // Running any command of the tab closes the popup; hideGroupsPopup does nothing while no popup
    // is open.
    connect(tab, &TRibbonTab::commandTriggered, this, &TRibbon::hideGroupsPopup);
    m_tabBar->addTab(caption);
    return tab;
}

int TRibbon::currentIndex() const {
    return m_tabBar->currentIndex();
}

void TRibbon::setCurrentIndex(int index) {
    m_tabBar->setCurrentIndex(index);
}

void TRibbon::setTabVisible(int index, bool visible) {
    m_tabBar->setTabVisible(index, visible);
}

bool TRibbon::isTabVisible(int index) const {
    return m_tabBar->isTabVisible(index);
}

bool TRibbon::isGroupsPopupVisible() const {
    return m_popup->isVisible();
}

void TRibbon::setShowTabGroups(bool show) {
    if (show == m_showTabGroups)
        return;
    m_showTabGroups = show;
    // m_showTabGroups is already updated, so if a popup was open its Hide docks the stack with the
    // new visibility; setVisible then covers the case where no popup was open.
    hideGroupsPopup();
    m_groups->setVisible(show);
    updateToggleButton();
    emit showTabGroupsChanged(show);
}

void TRibbon::onCurrentTabChanged(int index) {
    m_groups->setCurrentIndex(index);
    update();
    emit currentChanged(index);
}

void TRibbon::onTabClicked(int index) {
    if (m_showTabGroups || index < 0)
        return;
    // When the click that closed the popup lands on the current caption it is swallowed once, so
    // that caption acts as a toggle; a click on another caption opens that tab's groups.
    if (index == m_ignoreClickOn) {
        m_ignoreClickOn = -1;
        return;
    }
    setCurrentIndex(index);
    // Opened once the press is handled, so the tab bar finishes with the mouse
    // before the popup grabs it.
    QTimer::singleShot(0, this, &TRibbon::showGroupsPopup);
}

void TRibbon::showGroupsPopup() {
    if (m_showTabGroups || m_popup->isVisible())
        return;
    // addWidget reparents the stack into the popup; it was hidden while minimised, so it is shown
    // explicitly.
    m_popupLayout->addWidget(m_groups);
    m_groups->show();
    // The popup starts one pixel below the caption row and spans the ribbon's width; the extra 2
    // pixels of height cover the popup layout's 1-pixel top and bottom margins. E.g. a tab bar
    // ending at y 23 places the popup at ribbon y 24.
    const QPoint below = mapToGlobal(QPoint(0, m_tabBar->geometry().bottom() + 1));
    m_popup->setGeometry(QRect(below, QSize(width(), m_groups->sizeHint().height() + 2)));
    m_popup->show();
}

void TRibbon::hideGroupsPopup() {
    if (m_popup->isVisible())
        m_popup->hide();
}

void TRibbon::dockGroups() {
    if (m_groups->parentWidget() == this)
        return;
    m_layout->addWidget(m_groups);
    m_groups->setVisible(m_showTabGroups);
}

bool TRibbon::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_popup && event->type() == QEvent::Hide) {
        // The caption under the cursor is kept only if it is the current one; the zero-delay timer
        // clears the mark after the events being handled now, so a popup closed by a key or a
        // command cannot swallow a later click.
        const QPoint cursor = m_tabBar->mapFromGlobal(QCursor::pos());
        const int under = m_tabBar->tabAt(cursor);
        m_ignoreClickOn = under == currentIndex() ? under : -1;
        QTimer::singleShot(0, this, [this] { m_ignoreClickOn = -1; });
        dockGroups();
    }
    return QWidget::eventFilter(watched, event);
}

void TRibbon::updateToggleButton() {
    m_toggle->setArrowType(m_showTabGroups ? Qt::UpArrow : Qt::DownArrow);
    m_toggle->setToolTip(m_showTabGroups ? QStringLiteral("最小化功能区")
                                         : QStringLiteral("展开功能区"));
}

// Flat captions, the current one in the colour of the group strip so that
// the two read as one sheet. The colours are the palette's, so the style
// sheet is rebuilt whenever the palette (the skin) changes.
void TRibbon::styleCaptionRow() {
    // %1 is the caption text, %2 the selected fill matching the strip top, %3 its border, %4 a
    // hover fill 6 percent lighter than the window, and %5 the hover border.
    const QPalette& pal = palette();
    const QString sheet =
        QStringLiteral("QTabBar::tab { background: transparent; color: %1;"
                       " border: 1px solid transparent; border-bottom: none;"
                       " border-top-left-radius: 3px; border-top-right-radius: 3px;"
                       " padding: 4px 14px 4px 14px; margin-right: 1px; }"
                       "QTabBar::tab:selected { background: %2; border-color: %3; }"
                       "QTabBar::tab:hover:!selected { background: %4; border-color: %5; }")
            .arg(pal.color(QPalette::WindowText).name(), StripTopColour(pal).name(),
                 pal.color(QPalette::Mid).name(), pal.color(QPalette::Window).lighter(106).name(),
                 pal.color(QPalette::Midlight).name());
    m_tabBar->setStyleSheet(sheet);
}

void TRibbon::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        styleCaptionRow();
    QWidget::changeEvent(event);
}

void TRibbon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Window));
    // While the stack is hidden or lent to the popup there is no strip here, only the plain
    // background.
    if (!m_groups->isVisible() || m_groups->parentWidget() != this)
        return;
    const QRect strip = m_groups->geometry().adjusted(0, 0, 0, 1);
    QLinearGradient fill(strip.topLeft(), strip.bottomLeft());
    fill.setColorAt(0.0, StripTopColour(pal));
    fill.setColorAt(1.0, pal.color(QPalette::Window));
    painter.fillRect(strip, fill);
    painter.setPen(pal.color(QPalette::Mid));
    painter.drawLine(strip.bottomLeft(), strip.bottomRight());
    // The top edge stops under the current caption, which opens into the strip.
    const QRect current = m_tabBar->tabRect(currentIndex()).translated(m_tabBar->pos());
    if (current.isEmpty()) {
        painter.drawLine(strip.topLeft(), strip.topRight());
        return;
    }
    painter.drawLine(strip.left(), strip.top(), current.left(), strip.top());
    painter.drawLine(current.right(), strip.top(), strip.right(), strip.top());
}
