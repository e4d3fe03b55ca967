#include "app/UserPrompt.h"
#include "mainwin/ui/SetColListFrm.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

QStringList Captions(int count) {
    QStringList captions;
    for (int i = 1; i <= count; ++i)
        captions.append(QString("表头%1").arg(i));
    return captions;
}

void Click(TSetColListFrm& dialog, const char* buttonName) {
    auto* button = dialog.findChild<QPushButton*>(buttonName);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class TestColumnChooser : public QObject {
    Q_OBJECT

private slots:
    void okRefusesChoicesTheListCannotShow_data();
    void okRefusesChoicesTheListCannotShow();
    void reportsTheUsersChoiceInListOrder();
    void cancelClosesWithoutChecking();
};

void TestColumnChooser::okRefusesChoicesTheListCannotShow_data() {
    QTest::addColumn<int>("checked");
    QTest::addColumn<QString>("message");
    QTest::newRow("none") << 0 << "请至少选择一个表头项目！  ";
    QTest::newRow("one") << 1 << "";
    QTest::newRow("64, the most the list shows") << 64 << "";
    QTest::newRow("65") << 65
                        << "您选择了 65 个表头项目。\n\n"
                           "受列表控件的限制，无法显示超过64个表头，请去除不常用的表头项目。";
}

void TestColumnChooser::okRefusesChoicesTheListCannotShow() {
    QFETCH(int, checked);
    QFETCH(QString, message);
    const QStringList captions = Captions(70);
    TRecordingPrompt prompt;
    TSetColListFrm dialog(captions, captions.mid(0, checked), false, prompt);
    QCOMPARE(dialog.windowTitle(), "请选择列表表头");
    dialog.show();

    Click(dialog, "btn_ok");
    if (message.isEmpty()) {
        QVERIFY(prompt.shown.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.checkedCaptions().size(), checked);
    } else {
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
    QCOMPARE(dialog.checkedCaptions(), QStringList({"片名", "导演"}));

    // The user ticks 年代, unticks 片名 and switches the frozen band off.
    list->item(3)->setCheckState(Qt::Checked);
    list->item(1)->setCheckState(Qt::Unchecked);
    QTest::mouseClick(freeze, Qt::LeftButton);
    Click(dialog, "btn_ok");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.checkedCaptions(), QStringList({"年代", "导演"}));
    QVERIFY(!dialog.freezeOn());
}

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
