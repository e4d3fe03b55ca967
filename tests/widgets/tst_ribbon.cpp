#include "widgets/GlyphIcon.h"
#include "widgets/Ribbon.h"
#include "widgets/RibbonGroup.h"
#include "widgets/RibbonTab.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <memory>

Q_DECLARE_METATYPE(QToolButton::ToolButtonPopupMode)

namespace {

// A shown ribbon with the program's four tabs; every tab has one group with a
// large and a small button.
struct TRibbonFixture {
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
    QPoint tabCentre(int index) const { return ribbon.tabBar()->tabRect(index).center(); }

    TRibbon ribbon;
    QList<QAction*> actions; // the large button's action of each tab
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
    void popupModeFollowsTheMenu_data();
    void popupModeFollowsTheMenu();
    void minimisedRibbonShowsGroupsAsPopupUntilACommandRuns();
};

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
    ribbon.show();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(triggered.count(), 1);
}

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
    group->show();
    QVERIFY2(group->isHidden(), "showing a group whose buttons are all hidden keeps it hidden");
}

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
    QCOMPARE(group->addLargeButton(&action)->popupMode(), mode);
    QCOMPARE(group->addSmallButton(&action)->popupMode(), mode);
}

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
    QTRY_VERIFY(f.ribbon.isGroupsPopupVisible());
    QCOMPARE(f.ribbon.currentIndex(), 1);
    QVERIFY(f.ribbon.tab(1)->isVisible());
    QVERIFY(f.ribbon.tab(1)->window() != f.ribbon.window());

    QSignalSpy triggered(f.actions[1], &QAction::triggered);
    auto* button = f.ribbon.tab(1)->findChild<QToolButton*>();
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(triggered.count(), 1);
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
    QTest::qWait(20);
    QVERIFY(!f.ribbon.isGroupsPopupVisible());
}

QTEST_MAIN(TestRibbon)
#include "tst_ribbon.moc"
