// The look the user chose: the interface font of every window, the colour
// schemes, and the splash window's status line.

#include "app/AppGlobals.h"
#include "app/ui/FlashFrm.h"
#include "app/ui/Skin.h"
#include "app/ui/UserFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>

namespace {

// A window the way windows are built: children at the designer's 8 points and
// at other sizes, some inside a group box.
struct TSampleWindow {
    // The window is declared before the child pointers, so it already exists when they are created
    // with it as parent; its destructor then deletes them through Qt's parent ownership.
    QWidget window;
    QLabel* small = new QLabel(QStringLiteral("片名"), &window);
    QPushButton* large = new QPushButton(QStringLiteral("确定"), &window);
    QGroupBox* group = new QGroupBox(QStringLiteral("分组"), &window);
    QLabel* nested = new QLabel(QStringLiteral("导演"), group);

    // The 8-point children stand for designer defaults, and the 11-point button shows that other
    // sizes are left alone.
    TSampleWindow() {
        setPointSize(small, 8);
        setPointSize(large, 11);
        setPointSize(nested, 8);
    }
    static void setPointSize(QWidget* widget, int size) {
        QFont font = widget->font();
        font.setPointSize(size);
        widget->setFont(font);
    }
};

// Relative luminance and contrast ratio as the web's accessibility rules define them.
double Luminance(const QColor& c) {
    auto linear = [](double v) {
        // sRGB linearisation: small channel values scale linearly by 1/12.92, the rest follow the
        // 2.4-power curve.
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The ratio ranges from 1 to 21; black on white gives (1 + 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class TUserFontTest : public QObject {
    Q_OBJECT

private slots:
    // init runs before every test function, so each one gets a fresh temporary folder as the app
    // path, and settings written in one case are gone in the next.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        SetAppPath(m_dir->path());
    }

    void fontComesFromSettings_data();
    void fontComesFromSettings();
    void chosenFacesRenderChinese();
    void everySkinIsReadable_data();
    void everySkinIsReadable();
    void unknownSkinIsBlue();
    void splashStatusIsRightAligned();

private:
    // A failing QVERIFY here returns only from this helper, but the failure is still recorded for
    // the running test.
    void writeSettings(const QByteArray& text) {
        QFile file(CfgFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TUserFontTest::fontComesFromSettings_data() {
    QTest::addColumn<QByteArray>("settings"); // "<none>": no settings file
    QTest::addColumn<QString>("family");
    // FontID 0 selects 宋体; any other number, a missing key or a missing file falls back to 微软雅黑.
    QTest::newRow("0") << QByteArray("[Options]\nFontID=0\n") << "宋体";
    QTest::newRow("1") << QByteArray("[Options]\nFontID=1\n") << "微软雅黑";
    QTest::newRow("other number") << QByteArray("[Options]\nFontID=7\n") << "微软雅黑";
    QTest::newRow("missing key") << QByteArray("[Options]\nSkinID=1\n") << "微软雅黑";
    QTest::newRow("no file") << QByteArray("<none>") << "微软雅黑";
}

void TUserFontTest::fontComesFromSettings() {
    QFETCH(QByteArray, settings);
    QFETCH(QString, family);
    if (settings != "<none>")
        writeSettings(settings);
    TSampleWindow sample;
    ApplyUserFont(&sample.window);

    QCOMPARE(sample.window.font().family(), family);
    // findChildren is recursive, so the label nested inside the group box must get the family too.
    for (QWidget* child : sample.window.findChildren<QWidget*>())
        QCOMPARE(child->font().family(), family);
    // Children at the designer's 8 points are raised to 9, while the 11-point button keeps its
    // size.
    QCOMPARE(sample.small->font().pointSize(), 9);
    QCOMPARE(sample.nested->font().pointSize(), 9);
    QCOMPARE(sample.large->font().pointSize(), 11);

    // Applying it again (a second window of the same run) changes nothing more.
    ApplyUserFont(&sample.window);
    // The 9-point child must not grow again, so the raise applies only to 8-point fonts.
    QCOMPARE(sample.small->font().pointSize(), 9);
}

// The faces carry Windows names; here they must resolve to an installed face
// that has the Chinese characters, not to a Latin default.
void TUserFontTest::chosenFacesRenderChinese() {
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    QVERIFY2(!chinese.isEmpty(), "no Chinese font installed");
    for (const QByteArray fontId : {"0", "1"}) {
        writeSettings("[Options]\nFontID=" + fontId + "\n");
        QLabel label(QStringLiteral("影匣"));
        ApplyUserFont(&label);
        // QFontInfo reports the face that was actually matched, not the requested family name.
        const QString shown = QFontInfo(label.font()).family();
        QVERIFY2(chinese.contains(shown), qPrintable(fontId + " shows " + shown));
    }
}

void TUserFontTest::everySkinIsReadable_data() {
    QTest::addColumn<int>("skin");
    QTest::addColumn<QString>("name");
    QTest::newRow("blue") << 0 << "Office2007Blue";
    QTest::newRow("black") << 1 << "Office2007Black";
    QTest::newRow("silver") << 2 << "Office2007Silver";
}

void TUserFontTest::everySkinIsReadable() {
    QFETCH(int, skin);
    QFETCH(QString, name);
    QCOMPARE(SkinName(skin), name);
    ApplySkin(skin);
    // Every skin runs on the fusion style, with only the palette varying between them.
    QCOMPARE(QApplication::style()->name(), "fusion");
    const QPalette p = QApplication::palette();
    // 4.5 is the usual floor for body text on its background.
    QVERIFY(Contrast(p.color(QPalette::WindowText), p.color(QPalette::Window)) >= 4.5);
    QVERIFY(Contrast(p.color(QPalette::Text), p.color(QPalette::Base)) >= 4.5);
    QVERIFY(Contrast(p.color(QPalette::ButtonText), p.color(QPalette::Button)) >= 4.5);
    // Selected text only has to reach 3.0, a lower bar than body text.
    QVERIFY(Contrast(p.color(QPalette::HighlightedText), p.color(QPalette::Highlight)) >= 3.0);
    // Disabled text must look different from enabled text.
    QVERIFY(p.color(QPalette::Disabled, QPalette::Text) != p.color(QPalette::Text));
}

void TUserFontTest::unknownSkinIsBlue() {
    ApplySkin(0);
    const QPalette blue = QApplication::palette();
    ApplySkin(1);
    // Applying the out-of-range 9 after the black skin must bring back blue's window colour, which
    // proves that it really switches rather than leaving the palette as it was.
    ApplySkin(9);
    QCOMPARE(QApplication::palette().color(QPalette::Window), blue.color(QPalette::Window));
    // Negative ids also name the blue skin.
    QCOMPARE(SkinName(-1), "Office2007Blue");
}

void TUserFontTest::splashStatusIsRightAligned() {
    // With no splash window open, the call must do nothing and not crash.
    ShowSplashStatus("没有启动画面时什么也不做");
    {
        TFlashFrm splash;
        // Constructing the splash window registers it as the current one; once it is destroyed at
        // the end of the block, Current returns null again.
        QCOMPARE(TFlashFrm::Current(), &splash);
        QCOMPARE(splash.findChild<QLabel*>("lbl_ver")->text(), "4.40");
        auto* info = splash.findChild<QLabel*>("lbl_info");
        QCOMPARE(info->text(), "正在启动...");
        QCOMPARE(info->x(), 275);

        for (const QString text : {"数据库版本检测...", "初始化获奖影片分类...", "x"}) {
            ShowSplashStatus(text);
            QCOMPARE(info->text(), text);
            // right() + 1 is the exclusive right edge, so the label must end 25 pixels short of
            // the window's right edge for every text length, including the one-letter "x".
            QCOMPARE(info->geometry().right() + 1, splash.width() - 25);
        }
    }
    QCOMPARE(TFlashFrm::Current(), nullptr);
    ShowSplashStatus("启动画面已关闭");
}

QTEST_MAIN(TUserFontTest)
#include "tst_userfont.moc"
