/*
 * Tests the column-chooser dialog TSetColListFrm, which is built from the offered captions, the
 * captions to pre-check, a freeze flag and a prompt that records messages. Each test sets check
 * states directly on the dialog's "chkList" list widget and clicks the "btn_ok" or "btn_Cancel"
 * button by object name. It then reads the outcome from the dialog result and visibility, from the
 * messages in TRecordingPrompt, and from checkedCaptions() and freezeOn(). The data rows pin down
 * when OK is refused: nothing checked, or more than 64 checked when the checked set is not among
 * those pre-checked at opening.
 */
#include "app/UserPrompt.h"
#include "mainwin/ui/SetColListFrm.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Numbers the captions from 1, so Captions(3) gives three distinct entries ending in 1, 2 and 3.
QStringList Captions(int count) {
    QStringList captions;
    for (int i = 1; i <= count; ++i)
        captions.append(QString("表头%1").arg(i));
    return captions;
}

// QVERIFY returns only from this helper, so a missing button records a failure while the calling
// test keeps running.
void Click(TSetColListFrm& dialog, const char* buttonName) {
    auto* button = dialog.findChild<QPushButton*>(buttonName);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// Every slot builds its own dialog and TRecordingPrompt, so no state carries from one test to the
// next.
class TestColumnChooser : public QObject {
    Q_OBJECT

private slots:
    void okRefusesChoicesTheListCannotShow_data();
    void okRefusesChoicesTheListCannotShow();
    void reportsTheUsersChoiceInListOrder();
    void cancelClosesWithoutChecking();
};

// 70 captions offered; the dialog opens with the first `shown` checked (what
// the list shows), then the user leaves the first `chosen` checked, and with
// `swapOne` trades the first of them for the next unchecked one.
void TestColumnChooser::okRefusesChoicesTheListCannotShow_data() {
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<bool>("swapOne");
    QTest::addColumn<QString>("message");
    const auto tooMany = [](int count) {
        return QStringLiteral("您选择了 %1 个表头项目。\n\n"
                              "受列表控件的限制，无法显示超过64个表头，请去除不常用的表头项目。")
            .arg(count);
    };
    // The empty-choice message must match exactly, including its two trailing spaces.
    QTest::newRow("none") << 1 << 0 << false << "请至少选择一个表头项目！  ";
    QTest::newRow("one") << 1 << 1 << false << "";
    QTest::newRow("64, the most the list shows") << 10 << 64 << false << "";
    // Only 10 were pre-checked, so 65 checked exceeds the limit with nothing to excuse it, and the
    // message carries the count.
    QTest::newRow("65") << 10 << 65 << false << tooMany(65);
    // 62 standard columns and 4 leaves of the user's own classification, all
    // shown until a layout is saved: the chooser takes what it opened with.
    QTest::newRow("the list's default, 66") << 66 << 66 << false << "";
    // All 65 were among the 66 pre-checked, so going over 64 is accepted here.
    QTest::newRow("fewer than shown, still over 64") << 66 << 65 << false << "";
    QTest::newRow("one more than shown") << 66 << 67 << false << tooMany(67);
    // The count stays at 66, but item 66 was not pre-checked, so the over-limit refusal applies
    // and reports 66.
    QTest::newRow("one shown traded for one not shown") << 66 << 66 << true << tooMany(66);
    // 64 never exceeds the limit, so a swapped-in caption is accepted.
    QTest::newRow("64 shown, traded") << 64 << 64 << true << "";
}

void TestColumnChooser::okRefusesChoicesTheListCannotShow() {
    QFETCH(int, shown);
    QFETCH(int, chosen);
    QFETCH(bool, swapOne);
    QFETCH(QString, message);
    const QStringList captions = Captions(70);
    TRecordingPrompt prompt;
    // Pre-checks the first `shown` captions with freezing off.
    TSetColListFrm dialog(captions, captions.mid(0, shown), false, prompt);
    QCOMPARE(dialog.windowTitle(), "请选择列表表头");
    dialog.show();
    auto* list = dialog.findChild<QListWidget*>("chkList");
    QVERIFY(list);
    // Every row is set explicitly, overriding whatever the constructor pre-checked.
    for (int row = 0; row < list->count(); ++row)
        list->item(row)->setCheckState(row < chosen ? Qt::Checked : Qt::Unchecked);
    if (swapOne) {
        list->item(0)->setCheckState(Qt::Unchecked);
        // Row `chosen` is the first row the loop left unchecked, so the swap keeps the count at
        // `chosen`. For example, with 66 it unchecks row 0 and checks row 66.
        list->item(chosen)->setCheckState(Qt::Checked);
    }

    Click(dialog, "btn_ok");
    if (message.isEmpty()) {
        QVERIFY(prompt.shown.isEmpty());
        // An accepted choice closes the dialog without a prompt and reports exactly `chosen`
        // captions.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.checkedCaptions().size(), chosen);
    } else {
        // A refusal shows exactly one prompt, titled "提示", and leaves the dialog open.
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown[0].title, "提示");
        QCOMPARE(prompt.shown[0].text, message);
        QVERIFY2(dialog.isVisible(), "a refused choice keeps the dialog open");
    }
}

void TestColumnChooser::reportsTheUsersChoiceInListOrder() {
    const QStringList captions = {"序号", "片名", "中文名", "年代", "导演"};
    TRecordingPrompt prompt;
    // Pre-checked in another order, and with a caption the list does not offer.
    TSetColListFrm dialog(captions, {"导演", "片名", "已删除的分类"}, true, prompt);
    dialog.show();
    auto* list = dialog.findChild<QListWidget*>("chkList");
    auto* freeze = dialog.findChild<QCheckBox*>("chk_Freeze");
    QVERIFY(list && freeze);
    QCOMPARE(list->count(), 5);
    QVERIFY(freeze->isChecked());
    // The pre-check list is matched against the offered captions: its order is ignored and the
    // unoffered caption is dropped.
    QCOMPARE(dialog.checkedCaptions(), QStringList({"片名", "导演"}));

    // The user ticks 年代, unticks 片名 and switches the frozen band off.
    list->item(3)->setCheckState(Qt::Checked);
    list->item(1)->setCheckState(Qt::Unchecked);
    // A click toggles the freeze box, which was on because the constructor got true.
    QTest::mouseClick(freeze, Qt::LeftButton);
    Click(dialog, "btn_ok");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.checkedCaptions(), QStringList({"年代", "导演"}));
    QVERIFY(!dialog.freezeOn());
}

// Unlike OK with nothing checked (the "none" row), Cancel rejects with nothing checked and shows
// no prompt.
void TestColumnChooser::cancelClosesWithoutChecking() {
    TRecordingPrompt prompt;
    TSetColListFrm dialog(Captions(3), {}, false, prompt);
    dialog.show();
    Click(dialog, "btn_Cancel");
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(prompt.shown.isEmpty());
}

QTEST_MAIN(TestColumnChooser)
#include "tst_columnchooser.moc"
