// The main window's ribbon as the program builds it, in the program's skin and
// font: every command can be reached at the window widths people use, and
// every tooltip is Chinese and says when a command is still to come.

#include "app/ui/Skin.h"
#include "app/ui/UserFont.h"
#include "mainwin/ui/MainCommands.h"
#include "widgets/Ribbon.h"
#include "widgets/RibbonGroup.h"
#include "widgets/RibbonTab.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

const QString LaterVersion = QStringLiteral("此功能将在以后的版本中提供");

bool HasHan(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.script() == QChar::Script_Han; });
}

// The ribbon at the top of a window, as the main window holds it.
struct TRibbonWindow {
    TRibbonWindow() {
        ApplySkin(0);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        ribbon = new TRibbon(&window);
        commands = new TMainCommands(*ribbon, &window);
        layout->addWidget(ribbon);
        layout->addStretch(1);
        ApplyUserFont(&window);
    }
    void showAt(int width) {
        window.resize(width, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
    }

    QWidget window;
    TRibbon* ribbon = nullptr;
    TMainCommands* commands = nullptr;
};

// A shown button of the action inside the tab's visible area, or an entry of a
// shown drop-down of a collapsed group.
bool IsReachable(TRibbonTab* tab, TRibbonGroup* group, QAction* action) {
    for (QToolButton* button : group->findChildren<QToolButton*>()) {
        if (!button->isVisible() || button->width() <= 0)
            continue;
        const QRect inTab(button->mapTo(tab, QPoint(0, 0)), button->size());
        if (!tab->rect().contains(inTab))
            continue;
        if (button->defaultAction() == action)
            return true;
        if (button == group->dropDownButton()) {
            QMenu* menu = button->menu();
            emit menu->aboutToShow();
            for (QAction* entry : menu->actions())
                if (entry == action || (entry->menu() && entry->menu()->title() == action->text()))
                    return true;
        }
    }
    return false;
}

} // namespace

class TestMainCommands : public QObject {
    Q_OBJECT

private slots:
    void everyCommandIsReachable_data();
    void everyCommandIsReachable();
    void laterCommandsSaySoInTheirTooltip();
    void tooltipsAreChinese();
};

void TestMainCommands::everyCommandIsReachable_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("1440") << 1440;
    QTest::newRow("1024") << 1024;
    QTest::newRow("800") << 800;
}

void TestMainCommands::everyCommandIsReachable() {
    QFETCH(int, width);
    TRibbonWindow f;
    f.showAt(width);
    QVERIFY2(f.ribbon->minimumSizeHint().width() <= 320,
             qPrintable(QString::number(f.ribbon->minimumSizeHint().width())));
    for (int t = 0; t < f.ribbon->count(); ++t) {
        f.ribbon->setCurrentIndex(t);
        QCoreApplication::processEvents();
        TRibbonTab* tab = f.ribbon->tab(t);
        QCOMPARE(tab->width(), width);
        for (int g = 0; g < tab->groupCount(); ++g) {
            TRibbonGroup* group = tab->group(g);
            // With room to spare only the least used groups show as icons.
            if (width >= 1440 && group->shrinkRank() == 0)
                QVERIFY2(group->level() <= TRibbonGroup::Medium, qPrintable(group->caption()));
            if (width >= 1024)
                QVERIFY2(group->level() != TRibbonGroup::Collapsed, qPrintable(group->caption()));
            for (QAction* action : group->commands())
                QVERIFY2(IsReachable(tab, group, action),
                         qPrintable(group->caption() + u' ' + action->text()));
        }
    }
}

void TestMainCommands::laterCommandsSaySoInTheirTooltip() {
    TRibbonWindow f;
    QAction* edit = f.commands->action(QStringLiteral("EditFilm"));
    QVERIFY(!edit->isEnabled());
    QVERIFY(edit->toolTip().startsWith(QStringLiteral("编辑影片")));
    QVERIFY(edit->toolTip().contains(LaterVersion));

    f.commands->setAvailable(QStringLiteral("EditFilm"));
    QVERIFY(edit->isEnabled());
    QCOMPARE(edit->toolTip(), QStringLiteral("编辑影片"));
    // A command that is there but off for an empty list is not a later one.
    f.commands->setFilmCommandsEnabled(false);
    QVERIFY(!edit->isEnabled());
    QVERIFY(!edit->toolTip().contains(LaterVersion));

    // The entries of a menu the window fills: the disabled ones are to come.
    QMenu* archive = f.commands->menu(QStringLiteral("Archive"));
    QVERIFY(archive->toolTipsVisible());
    QAction* later = archive->addAction(QStringLiteral("已归档"));
    later->setEnabled(false);
    QAction* working = archive->addAction(QStringLiteral("未归档"));
    emit archive->aboutToShow();
    QCOMPARE(later->toolTip(), QStringLiteral("已归档\n") + LaterVersion);
    QCOMPARE(working->toolTip(), QStringLiteral("未归档"));
    later->setEnabled(true);
    emit archive->aboutToShow();
    QCOMPARE(later->toolTip(), QStringLiteral("已归档"));
}

void TestMainCommands::tooltipsAreChinese() {
    TRibbonWindow f;
    f.showAt(800);
    for (int t = 0; t < f.ribbon->count(); ++t) {
        TRibbonTab* tab = f.ribbon->tab(t);
        for (int g = 0; g < tab->groupCount(); ++g) {
            TRibbonGroup* group = tab->group(g);
            QVERIFY2(HasHan(group->dropDownButton()->toolTip()), qPrintable(group->caption()));
            for (QAction* action : group->commands()) {
                f.commands->setAvailable(action->objectName().mid(4));
                QVERIFY2(HasHan(action->toolTip()), qPrintable(action->toolTip()));
            }
        }
    }
    QVERIFY(f.commands->action(QStringLiteral("IMDb"))->toolTip().startsWith("IMDB\n"));
}

QTEST_MAIN(TestMainCommands)
#include "tst_maincommands.moc"
