/*
 * Builds one ribbon group as four pages, one per size level: three pages of buttons, each with its
 * own row of columns, and a collapsed page holding one drop-down button. Each added action gets a
 * button on every button page, so changing level only swaps which page is visible. Buttons follow
 * their action through its changed signal, and each change re-checks whether the group should
 * show. The drop-down menu is rebuilt from m_commands each time it opens, and widthAt and sizeHint
 * report sizes per level for the tab that fits the groups.
 */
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

// Linear blend per channel, where 0 gives a and 1 gives b; the result is opaque whatever the
// inputs' alpha. E.g. a white window and a 0.5 grey Mid at 0.25 give 0.875 grey.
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
    // The pages go into the outer column in level order, with the collapsed page last; layout() is
    // that column.
    buildPages();
    buildDropDown();
    setLevel(Large);
    // With no buttons yet this hides the group until an action is added.
    updateOwnVisibility();
}

void TRibbonGroup::buildPages() {
    for (TPage& page : m_pages) {
        page.widget = new QWidget(this);
        page.columns = new QHBoxLayout(page.widget);
        page.columns->setContentsMargins(0, 0, 0, 0);
        page.columns->setSpacing(2);
        layout()->addWidget(page.widget);
    }
}

void TRibbonGroup::buildDropDown() {
    m_collapsedPage = new QWidget(this);
    auto* column = new QVBoxLayout(m_collapsedPage);
    column->setContentsMargins(0, 0, 0, 0);
    m_dropDown = new QToolButton(m_collapsedPage);
    m_dropDown->setObjectName(QStringLiteral("btn_GroupMenu"));
    m_dropDown->setAutoRaise(true);
    m_dropDown->setFocusPolicy(Qt::NoFocus);
    m_dropDown->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_dropDown->setIconSize(QSize(LargeIconSize, LargeIconSize));
    m_dropDown->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_dropDown->setMinimumWidth(LargeButtonMinWidth);
    m_dropDown->setText(m_caption);
    m_dropDown->setToolTip(m_caption);
    m_dropDown->setPopupMode(QToolButton::InstantPopup);
    m_dropDownMenu = new QMenu(m_dropDown);
    m_dropDownMenu->setToolTipsVisible(true);
    m_dropDown->setMenu(m_dropDownMenu);
    // The menu starts empty and is filled each time it is about to show, so it lists the commands
    // as they are at that moment.
    connect(m_dropDownMenu, &QMenu::aboutToShow, this, &TRibbonGroup::fillDropDownMenu);
    // Choosing an entry reports commandTriggered just as a button press does, which lets the
    // ribbon close its popup.
    connect(m_dropDownMenu, &QMenu::triggered, this, &TRibbonGroup::commandTriggered);
    column->addWidget(m_dropDown);
    layout()->addWidget(m_collapsedPage);
}

QToolButton* TRibbonGroup::addLargeButton(QAction* action) {
    m_commands.append(action);
    // Only the Large page shows the action as a large button; the Medium and Small pages get a
    // small one.
    QToolButton* large = addButton(Large, action, true);
    addButton(Medium, action, false);
    addButton(Small, action, false);
    // The first command that has an icon lends it to the collapsed button.
    if (m_dropDown->icon().isNull())
        m_dropDown->setIcon(action->icon());
    updateOwnVisibility();
    return large;
}

QToolButton* TRibbonGroup::addSmallButton(QAction* action) {
    m_commands.append(action);
    QToolButton* small = nullptr;
    for (TSizeLevel level : {Large, Medium, Small}) {
        QToolButton* button = addButton(level, action, false);
        if (level == Large)
            small = button;
    }
    if (m_dropDown->icon().isNull())
        m_dropDown->setIcon(action->icon());
    updateOwnVisibility();
    return small;
}

// A large button stands alone and ends the small column before it; small
// buttons stack three to a column. Below the Large level everything is small.
QToolButton* TRibbonGroup::addButton(TSizeLevel level, QAction* action, bool large) {
    TPage& page = m_pages[level];
    // E.g. a small command shows icon and text side by side on the Large and Medium pages, and
    // only its icon on the Small page.
    const Qt::ToolButtonStyle style = large            ? Qt::ToolButtonTextUnderIcon
                                      : level == Small ? Qt::ToolButtonIconOnly
                                                       : Qt::ToolButtonTextBesideIcon;
    QToolButton* button = createButton(page.widget, action, large, style);
    if (large) {
        page.columns->addWidget(button);
        // Ending the column means the next small button starts a new one after this large button.
        page.smallColumn = nullptr;
        return button;
    }
    QVBoxLayout* column = smallColumnWithRoom(page);
    // The column ends with a stretch that keeps short columns top-aligned.
    column->insertWidget(page.smallColumnCount++, button);
    return button;
}

void TRibbonGroup::addSeparator() {
    // nullptr keeps the separator's place in m_commands, which the drop-down menu repeats.
    m_commands.append(nullptr);
    for (TPage& page : m_pages) {
        auto* line = new QFrame(page.widget);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        page.columns->addWidget(line);
        // Small buttons after a separator start a fresh column, and smallColumnWithRoom resets the
        // count then.
        page.smallColumn = nullptr;
    }
}

QList<QAction*> TRibbonGroup::commands() const {
    QList<QAction*> list = m_commands;
    list.removeAll(nullptr);
    return list;
}

void TRibbonGroup::setVisible(bool visible) {
    m_wantVisible = visible;
    updateOwnVisibility();
}

void TRibbonGroup::setLevel(TSizeLevel level) {
    m_level = level;
    // m_pages has no entry for Collapsed, so the loop stops before it and the collapsed page is
    // handled apart.
    for (int shown = Large; shown < Collapsed; ++shown)
        m_pages[shown].widget->setVisible(shown == level);
    m_collapsedPage->setVisible(level == Collapsed);
    updateMargins();
    update();
}

void TRibbonGroup::setShrinkRank(int rank) {
    m_shrinkRank = rank;
    updateGeometry();
}

QVBoxLayout* TRibbonGroup::smallColumnWithRoom(TPage& page) {
    // A column is reused until it holds SmallButtonsPerColumn buttons; a null column, whether none
    // was made yet or it was ended by a large button or a separator, also starts a new one.
    if (page.smallColumn && page.smallColumnCount < SmallButtonsPerColumn)
        return page.smallColumn;
    page.smallColumn = new QVBoxLayout;
    page.smallColumn->setSpacing(0);
    page.smallColumn->addStretch(1);
    page.smallColumnCount = 0;
    page.columns->addLayout(page.smallColumn);
    return page.smallColumn;
}

QToolButton* TRibbonGroup::createButton(QWidget* parent, QAction* action, bool large,
                                        Qt::ToolButtonStyle style) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(style);
    if (large) {
        button->setIconSize(QSize(LargeIconSize, LargeIconSize));
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
        button->setMinimumWidth(LargeButtonMinWidth);
    } else {
        button->setIconSize(QSize(SmallIconSize, SmallIconSize));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setFixedHeight(SmallButtonHeight);
    }
    button->setDefaultAction(action);
    // The action's state is applied once now and again on each of its changes.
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
    // The button is the connection's context, so the hook ends with the button.
    connect(action, &QAction::changed, button, apply);
}

void TRibbonGroup::applyPopupMode(QToolButton* button, QAction* action) const {
    // The menuOnly property is read again only when the action emits changed.
    if (!action->menu())
        return;
    const bool menuOnly = action->property("menuOnly").toBool();
    button->setPopupMode(menuOnly ? QToolButton::InstantPopup : QToolButton::MenuButtonPopup);
}

void TRibbonGroup::updateOwnVisibility() {
    // Every page holds a button for each action, so scanning all buttons is the same as scanning
    // one page. A group with no buttons counts as having nothing shown.
    const bool anyButtonShown = std::any_of(m_buttons.cbegin(), m_buttons.cend(), [](auto* b) {
        return b->defaultAction() && b->defaultAction()->isVisible();
    });
    // The base setVisible is called directly, because the override would overwrite m_wantVisible.
    QWidget::setVisible(m_wantVisible && anyButtonShown);
}

// The collapsed group lists its commands as they are when it opens: the
// commands' own actions (a menu-only command brings its menu as a submenu),
// and for a command that is both a command and a menu, a submenu that starts
// with the command itself.
void TRibbonGroup::fillDropDownMenu() {
    // Cleared and rebuilt on each opening, so commands hidden since the last opening are left out.
    m_dropDownMenu->clear();
    for (QAction* action : m_commands) {
        if (!action) {
            m_dropDownMenu->addSeparator();
            continue;
        }
        if (!action->isVisible())
            continue;
        // A split command gets a submenu that starts with the command itself; a menu-only
        // command's own action, which carries its menu, is added as it is.
        if (action->menu() && !action->property("menuOnly").toBool())
            m_dropDownMenu->addMenu(splitCommandMenu(action));
        else
            m_dropDownMenu->addAction(action);
    }
}

QMenu* TRibbonGroup::splitCommandMenu(QAction* action) {
    // The reference inserts an empty entry on the first lookup, so each action gets one submenu,
    // made once and parented to the drop-down menu.
    QMenu*& menu = m_splitMenus[action];
    if (!menu) {
        menu = new QMenu(m_dropDownMenu);
        menu->setToolTipsVisible(true);
        connect(menu, &QMenu::aboutToShow, menu, [menu, action] {
            // Rebuilt on each opening: a fresh entry that runs the command, then the command's
            // current menu actions.
            menu->clear();
            QAction* itself = menu->addAction(action->icon(), action->text());
            itself->setEnabled(action->isEnabled());
            itself->setToolTip(action->toolTip());
            // The entry is a new action, so its trigger is forwarded to the real command, whose
            // own handlers then run.
            connect(itself, &QAction::triggered, action, [action] { action->trigger(); });
            menu->addSeparator();
            menu->addActions(action->menu()->actions());
        });
    }
    // Title, icon, enabled state and tooltip are refreshed on every fill, since the cached submenu
    // outlives changes to the action.
    menu->setTitle(action->text());
    menu->setIcon(action->icon());
    menu->menuAction()->setEnabled(action->isEnabled());
    menu->menuAction()->setToolTip(action->toolTip());
    return menu;
}

int TRibbonGroup::captionHeight() const {
    return fontMetrics().height() + 4;
}

int TRibbonGroup::captionWidth() const {
    // E.g. a caption 60 pixels wide needs 76, which widthAt uses as the least width of every
    // button level.
    return fontMetrics().horizontalAdvance(m_caption) + 16;
}

// The collapsed group's button carries the caption itself.
QMargins TRibbonGroup::marginsAt(TSizeLevel level) const {
    if (level == Collapsed)
        return QMargins(3, 3, 3, 3);
    // The bottom margin reserves the caption band that paintEvent draws under the buttons, with 2
    // pixels to spare.
    return QMargins(4, 3, 4, captionHeight() + 2);
}

void TRibbonGroup::updateMargins() {
    layout()->setContentsMargins(marginsAt(m_level));
    updateGeometry();
}

int TRibbonGroup::widthAt(TSizeLevel level) const {
    const QWidget* page = level == Collapsed ? m_collapsedPage : m_pages[level].widget;
    const QMargins margins = marginsAt(level);
    const int width = page->sizeHint().width() + margins.left() + margins.right();
    // Built from the page's size hint, so the width is known even while that page is hidden.
    return level == Collapsed ? width : qMax(width, captionWidth());
}

// As high as the tallest level, so the ribbon keeps its height as groups
// shrink. (A fixed minimum width would override the buttons' own minimum and
// let a crowded ribbon squeeze their captions.)
QSize TRibbonGroup::sizeHint() const {
    int height = 0;
    for (int level = Large; level < LevelCount; ++level) {
        const QWidget* page = level == Collapsed ? m_collapsedPage : m_pages[level].widget;
        const QMargins margins = marginsAt(TSizeLevel(level));
        height = qMax(height, page->sizeHint().height() + margins.top() + margins.bottom());
    }
    return QSize(widthAt(m_level), height);
}

QSize TRibbonGroup::minimumSizeHint() const {
    // Equal to sizeHint, so a layout cannot squeeze the group below its current level's width; the
    // tab lowers the level instead.
    return sizeHint();
}

void TRibbonGroup::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        updateMargins();
    QWidget::changeEvent(event);
}

void TRibbonGroup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    // Inset by 1.5 pixels so the 1-pixel antialiased outline lies on whole pixels inside the
    // widget.
    const QRectF frame = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);

    QPainterPath outline;
    outline.addRoundedRect(frame, 3, 3);
    QColor glass = pal.color(QPalette::Base);
    glass.setAlpha(70);
    painter.fillPath(outline, glass);
    // A collapsed group gets only the outline, since its button shows the caption.
    if (m_level == Collapsed) {
        painter.setPen(
            QPen(Blend(pal.color(QPalette::Window), pal.color(QPalette::Dark), 0.45), 1));
        painter.drawPath(outline);
        return;
    }

    const QRectF captionBand(frame.left(), frame.bottom() - captionHeight(), frame.width(),
                             captionHeight());
    QPainterPath band;
    band.addRect(captionBand);
    painter.save();
    // Clipping to the rounded outline keeps the band's bottom corners round.
    painter.setClipPath(outline);
    painter.fillPath(band, Blend(pal.color(QPalette::Window), pal.color(QPalette::Mid), 0.25));
    painter.restore();

    painter.setPen(QPen(Blend(pal.color(QPalette::Window), pal.color(QPalette::Dark), 0.45), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);

    // The caption text is faded a quarter of the way from the text colour toward the window
    // colour.
    painter.setPen(Blend(pal.color(QPalette::WindowText), pal.color(QPalette::Window), 0.25));
    painter.drawText(captionBand, Qt::AlignCenter, m_caption);
}
