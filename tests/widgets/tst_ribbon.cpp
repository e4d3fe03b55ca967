/*
 * Drives the ribbon widget through its public API and checks the results. Tabs switch their group
 * pages and signal once per real change. Buttons follow their QAction's enabled state, text,
 * visibility and menu. A group hides when all its buttons do, and small buttons stack in columns
 * of three. Minimised mode shows a tab's groups in a popup until a command runs, and groups step
 * down in size from the right as width shrinks and grow back when room returns. Two fixtures build
 * the ribbons; each test makes its own, so no state carries over.
 */
#include "widgets/GlyphIcon.h"
#include "widgets/Ribbon.h"
#include "widgets/RibbonGroup.h"
#include "widgets/RibbonTab.h"

#include <QAction>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <memory>

// Lets the popup-mode enum travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(QToolButton::ToolButtonPopupMode)

namespace {

// A shown ribbon with the program's four tabs; every tab has one group with a
// large and a small button.
struct TRibbonFixture {
    // Four tabs, each with one group named caption + "操作"; all actions are parented to the ribbon,
    // and only each tab's large action is kept. The ribbon is given 800 wide at its hinted height
    // and shown.
    TRibbonFixture() {
        for (const QString& caption :
             QStringList{"我的电影", "艺术家", "影片获奖资料", "系统设置"}) {
            TRibbonGroup* group = ribbon.addTab(caption)->addGroup(caption + "操作");
            auto* large = new QAction(GlyphIcon("增", Qt::darkGreen), caption + "添加", &ribbon);
            auto* small = new QAction(GlyphIcon("删", Qt::darkRed), caption + "删除", &ribbon);
            group->addLargeButton(large);
            group->addSmallButton(small);
            actions.append(large);
        }
        ribbon.resize(800, ribbon.sizeHint().height());
        ribbon.show();
    }
    // The tab's centre in tab-bar coordinates, used as the point for mouse clicks on the bar.
    QPoint tabCentre(int index) const { return ribbon.tabBar()->tabRect(index).center(); }

    TRibbon ribbon;
    // Indexed like the tabs, so actions[1] is the large command of the tab at index 1.
    QList<QAction*> actions; // the large button's action of each tab
};

// One tab with five groups of seven commands with long captions, like the film tab:
// two large buttons each, then small buttons in columns.
struct TCrowdedRibbon {
    // Commands 0 and 1 of each group are large buttons and 2 to 6 are small, so the five small
    // ones fill one column of three and one of two.
    TCrowdedRibbon() {
        TRibbonTab* tab = ribbon.addTab("我的电影");
        for (int g = 0; g < 5; ++g) {
            TRibbonGroup* group = tab->addGroup(QString("分组%1").arg(g));
            for (int c = 0; c < 7; ++c) {
                auto* action = new QAction(GlyphIcon(QString::number(c), Qt::darkBlue),
                                           QString("很长的命令名称%1-%2").arg(g).arg(c), &ribbon);
                if (c < 2)
                    group->addLargeButton(action);
                else
                    group->addSmallButton(action);
            }
            groups << group;
        }
    }
    TRibbonTab* tab() const { return ribbon.tab(0); }
    // Waits for the window to be exposed and processes events, so the groups have settled on a
    // level before it is read.
    void showAt(int width) {
        ribbon.resize(width, ribbon.sizeHint().height());
        ribbon.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ribbon));
        QCoreApplication::processEvents();
    }
    // Levels in group order, from left to right.
    QList<int> levels() const {
        QList<int> list;
        for (TRibbonGroup* group : groups)
            list << group->level();
        return list;
    }
    // The rightmost pixel of any group, compared with the ribbon's width to prove the strip fits.
    int stripWidth() const {
        int right = 0;
        for (TRibbonGroup* group : groups)
            right = qMax(right, group->geometry().right());
        return right;
    }

    TRibbon ribbon;
    QList<TRibbonGroup*> groups;
};

} // namespace

class TestRibbon : public QObject {
    Q_OBJECT

private slots:
    void clickingATabSwitchesGroupsAndSignalsOnce();
    void hidingTheCurrentTabMovesToAVisibleOne();
    void buttonsFollowTheirAction();
    void groupHidesWhenAllItsButtonsAreHidden();
    void smallButtonsStackThreeHigh();
    // Each row below runs popupModeFollowsTheMenu once.
    void popupModeFollowsTheMenu_data();
    void popupModeFollowsTheMenu();
    void minimisedRibbonShowsGroupsAsPopupUntilACommandRuns();
    void groupsStepDownFromTheRightUntilTheyFit();
    void iconOnlyButtonsNameTheirCommandInTheTooltip();
    void collapsedGroupListsItsCommands();
    void ribbonAsksForLittleWidth();
};

// A click on the bar at tab 2's centre makes it current and emits one currentChanged carrying 2;
// only the current tab's page is visible.
void TestRibbon::clickingATabSwitchesGroupsAndSignalsOnce() {
    TRibbonFixture f;
    QSignalSpy changed(&f.ribbon, &TRibbon::currentChanged);
    QCOMPARE(f.ribbon.count(), 4);
    QCOMPARE(f.ribbon.currentIndex(), 0);

    QTest::mouseClick(f.ribbon.tabBar(), Qt::LeftButton, {}, f.tabCentre(2));
    QCOMPARE(f.ribbon.currentIndex(), 2);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 2);
    QVERIFY(f.ribbon.tab(2)->isVisible());
    QVERIFY(!f.ribbon.tab(0)->isVisible());

    f.ribbon.setCurrentIndex(2); // no change, no signal
    QCOMPARE(changed.count(), 1);
    f.ribbon.setCurrentIndex(3);
    QCOMPARE(changed.count(), 2);
    QVERIFY(f.ribbon.tab(3)->isVisible());
    QCOMPARE(f.ribbon.tab(3)->caption(), "系统设置");
}

// Hiding the current tab moves the current index to a tab that is still visible, with one signal.
void TestRibbon::hidingTheCurrentTabMovesToAVisibleOne() {
    TRibbonFixture f;
    f.ribbon.setCurrentIndex(3);
    QSignalSpy changed(&f.ribbon, &TRibbon::currentChanged);
    f.ribbon.setTabVisible(3, false);
    QVERIFY(!f.ribbon.isTabVisible(3));
    QVERIFY(f.ribbon.currentIndex() != 3);
    QCOMPARE(changed.count(), 1);
    QVERIFY(f.ribbon.tab(f.ribbon.currentIndex())->isVisible());
    QVERIFY(!f.ribbon.tab(3)->isVisible());
}

// The button is bound to the action, so changes to the action's enabled state and text show on the
// button, and a click triggers the action; the group's object name is its caption.
void TestRibbon::buttonsFollowTheirAction() {
    TRibbon ribbon;
    TRibbonGroup* group = ribbon.addTab("我的电影")->addGroup("电影收藏");
    QAction action("编辑");
    action.setObjectName("act_Edit");
    QToolButton* button = group->addLargeButton(&action);
    QCOMPARE(group->objectName(), "电影收藏");
    QCOMPARE(button->text(), "编辑");

    action.setEnabled(false);
    QVERIFY(!button->isEnabled());
    action.setEnabled(true);
    QVERIFY(button->isEnabled());
    action.setText("修改");
    QCOMPARE(button->text(), "修改");

    QSignalSpy triggered(&action, &QAction::triggered);
    // The ribbon is shown before the click, so the button is visible when it is clicked.
    ribbon.show();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(triggered.count(), 1);
}

// A group stays hidden until it has a visible button, and it follows its buttons until the caller
// hides it.
void TestRibbon::groupHidesWhenAllItsButtonsAreHidden() {
    TRibbon ribbon;
    TRibbonTab* tab = ribbon.addTab("我的电影");
    TRibbonGroup* group = tab->addGroup("操作");
    QVERIFY2(group->isHidden(), "a group without buttons shows nothing");
    QAction first("上移"), second("下移");
    QToolButton* firstButton = group->addSmallButton(&first);
    QToolButton* secondButton = group->addSmallButton(&second);
    ribbon.show();
    QVERIFY(group->isVisible());

    first.setVisible(false);
    QVERIFY(firstButton->isHidden());
    QVERIFY(!secondButton->isHidden());
    QVERIFY(!group->isHidden());

    second.setVisible(false);
    QVERIFY(group->isHidden());
    second.setVisible(true);
    QVERIFY(!group->isHidden());
    QVERIFY(!secondButton->isHidden());

    // The caller's hiding wins over visible buttons, and is not undone by them.
    group->setVisible(false);
    first.setVisible(true);
    QVERIFY(group->isHidden());
    group->setVisible(true);
    QVERIFY(group->isVisible());
    first.setVisible(false);
    second.setVisible(false);
    // show() on a group whose buttons are all hidden has no effect.
    group->show();
    QVERIFY2(group->isHidden(), "showing a group whose buttons are all hidden keeps it hidden");
}

// Four small buttons: the first three share x with y increasing, and the fourth starts a new
// column at the top. They get 16×16 icons with the text beside them.
void TestRibbon::smallButtonsStackThreeHigh() {
    TRibbon ribbon;
    TRibbonGroup* group = ribbon.addTab("我的电影")->addGroup("视图");
    std::vector<std::unique_ptr<QAction>> actions;
    QList<QToolButton*> buttons;
    for (int i = 0; i < 4; ++i) {
        actions.push_back(std::make_unique<QAction>(QString("命令%1").arg(i)));
        buttons.append(group->addSmallButton(actions.back().get()));
    }
    ribbon.show();
    QCOMPARE(buttons[1]->x(), buttons[0]->x());
    QCOMPARE(buttons[2]->x(), buttons[0]->x());
    QVERIFY(buttons[0]->y() < buttons[1]->y() && buttons[1]->y() < buttons[2]->y());
    QVERIFY(buttons[3]->x() > buttons[0]->x());
    QCOMPARE(buttons[3]->y(), buttons[0]->y());
    QCOMPARE(buttons[0]->iconSize(), QSize(16, 16));
    QCOMPARE(buttons[0]->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
}

// No menu gives DelayedPopup, a menu gives MenuButtonPopup, and a menu with the menuOnly property
// set gives InstantPopup.
void TestRibbon::popupModeFollowsTheMenu_data() {
    QTest::addColumn<bool>("hasMenu");
    QTest::addColumn<bool>("menuOnly");
    QTest::addColumn<QToolButton::ToolButtonPopupMode>("mode");
    QTest::newRow("plain command") << false << false << QToolButton::DelayedPopup;
    QTest::newRow("command with menu") << true << false << QToolButton::MenuButtonPopup;
    QTest::newRow("menu only") << true << true << QToolButton::InstantPopup;
}

void TestRibbon::popupModeFollowsTheMenu() {
    QFETCH(bool, hasMenu);
    QFETCH(bool, menuOnly);
    QFETCH(QToolButton::ToolButtonPopupMode, mode);
    TRibbon ribbon;
    TRibbonGroup* group = ribbon.addTab("我的电影")->addGroup("视图");
    QMenu menu;
    menu.addAction("按片名");
    QAction action("排序");
    if (hasMenu)
        action.setMenu(&menu);
    action.setProperty("menuOnly", menuOnly);
    // The same rule holds for large and small buttons; adding the same action twice gives two
    // buttons.
    QCOMPARE(group->addLargeButton(&action)->popupMode(), mode);
    QCOMPARE(group->addSmallButton(&action)->popupMode(), mode);
}

// Hiding the groups shrinks the ribbon's hinted height, and the tab pages are no longer shown.
void TestRibbon::minimisedRibbonShowsGroupsAsPopupUntilACommandRuns() {
    TRibbonFixture f;
    const int fullHeight = f.ribbon.sizeHint().height();
    QSignalSpy modeChanged(&f.ribbon, &TRibbon::showTabGroupsChanged);

    f.ribbon.setShowTabGroups(false);
    QVERIFY(!f.ribbon.showTabGroups());
    QCOMPARE(modeChanged.count(), 1);
    QVERIFY(!f.ribbon.tab(0)->isVisible());
    QVERIFY(f.ribbon.sizeHint().height() < fullHeight);
    QVERIFY(!f.ribbon.isGroupsPopupVisible());

    QTest::mouseClick(f.ribbon.tabBar(), Qt::LeftButton, {}, f.tabCentre(1));
    // Polled, because the popup may appear only after the click has been processed.
    QTRY_VERIFY(f.ribbon.isGroupsPopupVisible());
    QCOMPARE(f.ribbon.currentIndex(), 1);
    QVERIFY(f.ribbon.tab(1)->isVisible());
    // While the popup is up, the tab sits in a window of its own.
    QVERIFY(f.ribbon.tab(1)->window() != f.ribbon.window());

    QSignalSpy triggered(f.actions[1], &QAction::triggered);
    auto* button = f.ribbon.tab(1)->findChild<QToolButton*>();
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(triggered.count(), 1);
    // Running a command closes the popup and puts the tab back into the ribbon's window.
    QVERIFY(!f.ribbon.isGroupsPopupVisible());
    QVERIFY(!f.ribbon.tab(1)->isVisible());
    QCOMPARE(f.ribbon.tab(1)->window(), f.ribbon.window());

    // The arrow at the end of the caption row brings the groups back.
    auto* toggle = f.ribbon.findChild<QToolButton*>("btn_RibbonToggle");
    QVERIFY(toggle);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(f.ribbon.showTabGroups());
    QCOMPARE(modeChanged.count(), 2);
    QVERIFY(f.ribbon.tab(1)->isVisible());
    QCOMPARE(f.ribbon.sizeHint().height(), fullHeight);

    // With the groups shown a click on a caption opens no popup.
    QTest::mouseClick(f.ribbon.tabBar(), Qt::LeftButton, {}, f.tabCentre(2));
    // A short wait gives a queued popup the chance to appear, so its absence is really checked.
    QTest::qWait(20);
    QVERIFY(!f.ribbon.isGroupsPopupVisible());
}

// The crowded tab at its full width plus 20 keeps all five groups Large.
void TestRibbon::groupsStepDownFromTheRightUntilTheyFit() {
    TCrowdedRibbon f;
    const int full = f.tab()->fullWidth();
    f.showAt(full + 20);
    QCOMPARE(f.levels(), QList<int>(5, TRibbonGroup::Large));

    // A little short of room: only the last group gives way, one level.
    const int lastMedium = full - f.groups[4]->widthAt(TRibbonGroup::Large) +
                           f.groups[4]->widthAt(TRibbonGroup::Medium);
    QVERIFY(lastMedium < full);
    f.ribbon.resize(lastMedium + 2, f.ribbon.height());
    QCoreApplication::processEvents();
    QCOMPARE(f.levels().first(), int(TRibbonGroup::Large));
    QVERIFY(f.groups[4]->level() != TRibbonGroup::Large);
    QVERIFY(f.groups[4]->level() != TRibbonGroup::Collapsed);

    // Narrower and narrower: the strip always fits without a scroll bar, the
    // groups on the right no larger than those on the left.
    auto* bar = f.tab()->findChild<QScrollArea*>()->horizontalScrollBar();
    // Steps of 30 from lastMedium down to 300. Levels are compared as numbers, lower meaning
    // larger, so the first group's value must not exceed the last one's.
    for (int width = lastMedium; width >= 300; width -= 30) {
        f.ribbon.resize(width, f.ribbon.height());
        QCoreApplication::processEvents();
        const QList<int> now = f.levels();
        const QString at = QString("width %1").arg(width);
        QVERIFY2(now.first() <= now.last(), qPrintable(at));
        QVERIFY2(f.stripWidth() < width, qPrintable(at));
        QVERIFY2(!bar->isVisible(), qPrintable(at));
    }
    QCOMPARE(f.levels().last(), int(TRibbonGroup::Collapsed));

    // Kept so the height after growing back can be compared with it.
    const int height = f.tab()->height();

    // Narrower than even the drop-downs: the strip scrolls.
    f.ribbon.resize(120, f.ribbon.height());
    QCoreApplication::processEvents();
    QVERIFY(bar->isVisible());

    // Room again: back to full size, and to the same height.
    f.ribbon.resize(full + 20, f.ribbon.height());
    QCoreApplication::processEvents();
    QCOMPARE(f.levels(), QList<int>(5, TRibbonGroup::Large));
    QCOMPARE(f.tab()->height(), height);

    // A group of a higher shrink rank gives way before the ones on its right.
    f.groups[1]->setShrinkRank(1);
    f.ribbon.resize(lastMedium + 2, f.ribbon.height());
    QCoreApplication::processEvents();
    QVERIFY(f.groups[1]->level() != TRibbonGroup::Large);
    QCOMPARE(f.groups[4]->level(), TRibbonGroup::Large);
}

// The level is set directly rather than through a resize; all seven buttons show icon only, with
// the action's text as their tooltip.
void TestRibbon::iconOnlyButtonsNameTheirCommandInTheTooltip() {
    TCrowdedRibbon f;
    f.showAt(800);
    TRibbonGroup* group = f.groups[0];
    group->setLevel(TRibbonGroup::Small);
    const QList<QToolButton*> shown = [&] {
        QList<QToolButton*> list;
        for (QToolButton* button : group->findChildren<QToolButton*>())
            if (button->isVisible())
                list << button;
        return list;
    }();
    QCOMPARE(shown.size(), 7);
    for (QToolButton* button : shown) {
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QCOMPARE(button->toolTip(), button->defaultAction()->text());
    }
    // Each level is strictly narrower than the one above it.
    QVERIFY(group->widthAt(TRibbonGroup::Small) < group->widthAt(TRibbonGroup::Medium));
    QVERIFY(group->widthAt(TRibbonGroup::Medium) < group->widthAt(TRibbonGroup::Large));
}

// Four commands: one plain, one that is only a menu, one with a menu that is also disabled, and
// one hidden, with a separator after the first.
void TestRibbon::collapsedGroupListsItsCommands() {
    TRibbon ribbon;
    TRibbonGroup* group = ribbon.addTab("我的电影")->addGroup("视图");
    QAction plain("海报剧照"), menuOnly("观看记录"), split("排序"), hidden("遥控界面(F9)");
    QMenu watched, sortKeys;
    watched.addAction("今天观看");
    QAction* byTitle = sortKeys.addAction("按片名");
    menuOnly.setMenu(&watched);
    menuOnly.setProperty("menuOnly", true);
    split.setMenu(&sortKeys);
    split.setEnabled(false);
    hidden.setVisible(false);
    group->addLargeButton(&plain);
    group->addSeparator();
    group->addSmallButton(&menuOnly);
    group->addSmallButton(&split);
    group->addSmallButton(&hidden);
    // commands() returns the actions in the order they were added, hidden one included, without
    // the separator.
    QCOMPARE(group->commands(), (QList<QAction*>{&plain, &menuOnly, &split, &hidden}));
    ribbon.show();
    group->setLevel(TRibbonGroup::Collapsed);
    // When collapsed, only a drop-down named after the group and popping up at once is visible.
    QToolButton* dropDown = group->dropDownButton();
    QVERIFY(dropDown->isVisible());
    QCOMPARE(dropDown->text(), "视图");
    QCOMPARE(dropDown->popupMode(), QToolButton::InstantPopup);
    for (QToolButton* button : group->findChildren<QToolButton*>())
        QVERIFY(button == dropDown || !button->isVisible());

    QMenu* menu = dropDown->menu();
    // The menu is filled when it is about to show, so emitting the signal builds its entries.
    emit menu->aboutToShow();
    const QList<QAction*> entries = menu->actions();
    QCOMPARE(entries.size(), 4); // the hidden command is left out
    QCOMPARE(entries[0], &plain);
    QVERIFY(entries[1]->isSeparator());
    QCOMPARE(entries[2], &menuOnly);
    // A command that is also a menu: a submenu that starts with the command.
    QMenu* splitMenu = entries[3]->menu();
    QVERIFY(splitMenu);
    QCOMPARE(splitMenu->title(), "排序");
    // The entry copies the command's enabled state, and the next aboutToShow picks up the change.
    QVERIFY(!entries[3]->isEnabled());
    split.setEnabled(true);
    emit menu->aboutToShow();
    QVERIFY(menu->actions()[3]->isEnabled());
    emit splitMenu->aboutToShow();
    // The submenu has three entries, with the command first and the menu's own action last.
    QCOMPARE(splitMenu->actions().size(), 3);
    QCOMPARE(splitMenu->actions()[2], byTitle);
    QSignalSpy sorted(&split, &QAction::triggered);
    splitMenu->actions()[0]->trigger();
    QCOMPARE(sorted.count(), 1);

    // A command chosen from the drop-down closes a minimised ribbon's popup.
    QSignalSpy ran(group, &TRibbonGroup::commandTriggered);
    // Choosing an entry in the drop-down emits the group's commandTriggered once.
    emit menu->triggered(&plain);
    QCOMPARE(ran.count(), 1);
}

// The crowded tab needs over 1000 pixels at full size, yet the ribbon asks for at most 300, since
// the strip can collapse and scroll.
void TestRibbon::ribbonAsksForLittleWidth() {
    TCrowdedRibbon f;
    f.showAt(1200);
    QVERIFY(f.tab()->fullWidth() > 1000);
    QVERIFY2(f.ribbon.minimumSizeHint().width() <= 300,
             qPrintable(QString::number(f.ribbon.minimumSizeHint().width())));
}

// QTEST_MAIN supplies main; the moc include is needed because this Q_OBJECT class is declared in a
// .cpp file.
QTEST_MAIN(TestRibbon)
#include "tst_ribbon.moc"
