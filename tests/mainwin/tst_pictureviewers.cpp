// The two picture windows of the detail panel, as real widgets: the poster
// viewer's stepping and slide show, and the picture viewer's caption and
// scaling of tall pictures.

#include "mainwin/ui/DissolveView.h"
#include "mainwin/ui/PicViewFrm.h"
#include "mainwin/ui/PosterViewFrm.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds a solid-colour RGB32 image of the given size, so each test controls both the picture's
// pixel size and its colour.
QImage Picture(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Encodes the image as JPEG into an in-memory byte array, because the picture viewer takes encoded
// bytes rather than a QImage or a file.
QByteArray Jpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

} // namespace

// Drives the real poster and picture windows through clicks, keys and public accessors, finding
// child widgets and actions by object name.
class TestPictureViewers : public QObject {
    Q_OBJECT

private:
    // Holds the three JPEG files for the whole run; the directory and its files are removed when
    // the test object is destroyed.
    QTemporaryDir m_dir;
    // One entry per file (display name, full path, pixel size), shared by every poster-viewer
    // test.
    QList<TPosterPicture> m_posters;

    // Looks up a button by object name; the result is null if no such button exists, and the
    // callers dereference it without checking.
    static QPushButton* button(const QWidget& frm, const char* name) {
        return frm.findChild<QPushButton*>(QLatin1String(name));
    }
    // Reads the "n/total" position label; it dereferences the lookup directly, so the frame must
    // contain a label with this name.
    static QString counter(const QWidget& frm) {
        return frm.findChild<QLabel*>(QStringLiteral("lbl_Counter"))->text();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // The sizes differ from one another so each strip entry's caption can be told apart, e.g.
        // index 1 reads "50 x 30".
        const QList<QSize> sizes{{40, 60}, {50, 30}, {20, 20}};
        for (int i = 0; i < sizes.size(); ++i) {
            const QString path = m_dir.filePath(QStringLiteral("p%1.jpg").arg(i));
            QVERIFY(Picture(sizes[i].width(), sizes[i].height(), Qt::red).save(path, "JPG"));
            // The third field is the size used for the strip caption, so it must match the size of
            // the saved picture.
            m_posters.append({QStringLiteral("p%1.jpg").arg(i), path, sizes[i]});
        }
    }

    void posterStripAndStepping() {
        // Starts on index 1, the middle of three pictures, so both Prior and Next begin enabled.
        TPosterViewFrm frm(m_posters, 1);
        frm.show();
        // The expected title keeps its leading space exactly as written.
        QCOMPARE(frm.windowTitle(), QStringLiteral(" 海报浏览器"));
        QVERIFY(frm.windowFlags() & Qt::FramelessWindowHint);
        const auto* strip = frm.findChild<QListWidget*>(QStringLiteral("lv_Posters"));
        QCOMPARE(strip->count(), 3);
        QCOMPARE(strip->item(1)->text(), QStringLiteral("50 x 30"));
        QCOMPARE(strip->currentRow(), 1);
        // The counter is one-based: index 1 of 3 shows "2/3".
        QCOMPARE(counter(frm), QStringLiteral("2/3"));

        // Stepping to the last picture starts a dissolve, and the index, counter and strip
        // selection update at once rather than when the dissolve ends.
        QTest::mouseClick(button(frm, "btn_Next"), Qt::LeftButton);
        QVERIFY(frm.findChild<TDissolveView*>()->isDissolving());
        QCOMPARE(frm.currentIndex(), 2);
        QCOMPARE(counter(frm), QStringLiteral("3/3"));
        QCOMPARE(strip->currentRow(), 2);
        QVERIFY(!button(frm, "btn_Next")->isEnabled());
        QVERIFY(button(frm, "btn_Prior")->isEnabled());

        // Two steps back from index 2 reach index 0, where Prior is disabled and Next enabled
        // again.
        QTest::mouseClick(button(frm, "btn_Prior"), Qt::LeftButton);
        QTest::mouseClick(button(frm, "btn_Prior"), Qt::LeftButton);
        QCOMPARE(counter(frm), QStringLiteral("1/3"));
        QVERIFY(!button(frm, "btn_Prior")->isEnabled());
        QVERIFY(button(frm, "btn_Next")->isEnabled());

        // Choosing a thumbnail shows that picture.
        frm.findChild<QListWidget*>(QStringLiteral("lv_Posters"))->setCurrentRow(2);
        // Selecting a strip row moves the current index and the counter just as the buttons do.
        QCOMPARE(frm.currentIndex(), 2);
        QCOMPARE(counter(frm), QStringLiteral("3/3"));
    }

    // The dissolve ends by itself within its second, showing the new picture.
    void dissolveCompletes() {
        // Shown by itself, outside any poster window, so only the dissolve timing is under test.
        TDissolveView view;
        view.resize(64, 64);
        view.show();
        // The second argument is the dissolve length in milliseconds; the five-second wait below
        // leaves a wide margin over it.
        view.showPicture(Picture(64, 64, Qt::blue), 1000);
        QVERIFY(view.isDissolving());
        QTRY_VERIFY_WITH_TIMEOUT(!view.isDissolving(), 5000);
        // After the dissolve only the new blue picture may show; any pixel that still blended in
        // the old picture would fail this comparison.
        QCOMPARE(view.grab().toImage().pixelColor(10, 50), QColor(Qt::blue));
    }

    // Covers entering a slide show, wrapping at the end, the two ways of leaving it, and a second
    // Escape that closes the window.
    void slideShowWrapsAndEscapeLeavesThenCloses() {
        TPosterViewFrm frm(m_posters, 1);
        frm.show();
        // The slide show hides the thumbnail strip and the button panel so only the picture shows.
        QTest::mouseClick(button(frm, "btn_SlideShow"), Qt::LeftButton);
        QVERIFY(frm.isSlideShow());
        QVERIFY(frm.findChild<QListWidget*>(QStringLiteral("lv_Posters"))->isHidden());
        QVERIFY(frm.findChild<QWidget*>(QStringLiteral("pnl_Buttons"))->isHidden());

        // Calls the step that the slide show's timer would make, so the test does not wait for the
        // timer; from index 1 it goes to 2, then wraps to 0.
        frm.advanceSlide();
        QCOMPARE(frm.currentIndex(), 2);
        frm.advanceSlide(); // from the last straight to the first
        QCOMPARE(frm.currentIndex(), 0);
        QCOMPARE(counter(frm), QStringLiteral("1/3"));
        QVERIFY(!button(frm, "btn_Prior")->isEnabled());

        // The first Escape only ends the slide show; the window stays open and the buttons come
        // back.
        QTest::keyClick(&frm, Qt::Key_Escape);
        QVERIFY(!frm.isSlideShow());
        QVERIFY(frm.isVisible());
        QVERIFY(frm.findChild<QWidget*>(QStringLiteral("pnl_Buttons"))->isVisible());

        // A double-click on the picture ends the slide show too.
        QTest::mouseClick(button(frm, "btn_SlideShow"), Qt::LeftButton);
        // The double-click is sent to the dissolve view itself, the widget that covers the picture
        // area.
        QTest::mouseDClick(frm.findChild<TDissolveView*>(), Qt::LeftButton);
        QVERIFY(!frm.isSlideShow());

        // With no slide show running, Escape closes the dialog and leaves a Rejected result.
        QTest::keyClick(&frm, Qt::Key_Escape);
        QVERIFY(!frm.isVisible());
        QCOMPARE(frm.result(), int(QDialog::Rejected));
    }

    void exitButtonCloses() {
        // A start index past the end is clamped to the last picture, here 99 to 2.
        TPosterViewFrm frm(m_posters, 99); // a start past the end shows the last
        frm.show();
        QCOMPARE(frm.currentIndex(), 2);
        QTest::mouseClick(button(frm, "btn_Exit"), Qt::LeftButton);
        QVERIFY(!frm.isVisible());
    }

    // The limit is 68 % of the available screen height, e.g. 1000 pixels gives 680; a picture
    // exactly that tall keeps its size.
    void pictureViewerSizes_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<bool>("scaled");
        const int limit =
            qRound(QGuiApplication::primaryScreen()->availableGeometry().height() * 0.68);
        QTest::newRow("small: own size") << QSize(120, 90) << false;
        QTest::newRow("exactly the limit") << QSize(100, limit) << false;
        // Twice the limit in height must be scaled down; e.g. with a limit of 680, a 200 x 1360
        // picture becomes 100 x 680.
        QTest::newRow("tall: scaled to 68 %") << QSize(200, limit * 2) << true;
    }
    // Works out the same limit again from the primary screen, so the expected sizes follow
    // whatever screen the test runs on.
    void pictureViewerSizes() {
        QFETCH(QSize, picture);
        QFETCH(bool, scaled);
        const int limit =
            qRound(QGuiApplication::primaryScreen()->availableGeometry().height() * 0.68);
        // The title must carry the picture's original pixel size in full-width parentheses, even
        // when the picture is shown scaled.
        TPicViewFrm frm(QStringLiteral("影片"),
                        Jpeg(Picture(picture.width(), picture.height(), Qt::green)));
        QCOMPARE(frm.windowTitle(),
                 QStringLiteral("影片 （%1x%2）").arg(picture.width()).arg(picture.height()));
        // When scaled, the height is set to the limit and the width is scaled in proportion and
        // rounded, keeping the aspect ratio.
        const QSize expected =
            scaled ? QSize(qRound(picture.width() * double(limit) / picture.height()), limit)
                   : picture;
        // Both the picture area and the window itself must take the expected size, so the window
        // has no margin around the picture.
        QCOMPARE(frm.shownSize(), expected);
        QCOMPARE(frm.size(), expected);
    }

    void pictureViewerCentresAndClickCloses() {
        TPicViewFrm frm(QStringLiteral("影片"), Jpeg(Picture(100, 80, Qt::green)));
        frm.show();
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // The window's frame must be centred on the available screen area, allowing one pixel for
        // rounding on each axis.
        QVERIFY(qAbs(frm.frameGeometry().center().x() - available.center().x()) <= 1);
        QVERIFY(qAbs(frm.frameGeometry().center().y() - available.center().y()) <= 1);

        // Copying puts the full picture on the clipboard at its original 100 x 80 size.
        frm.findChild<QAction*>(QStringLiteral("act_Copy"))->trigger();
        QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(100, 80));

        // A right-click must leave the window open; only the left click below closes it.
        QTest::mouseClick(&frm, Qt::RightButton, {}, QPoint(10, 10));
        QVERIFY(frm.isVisible());
        QTest::mouseClick(&frm, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!frm.isVisible());
    }

    void pictureViewerWithoutPicture() {
        // Empty bytes stand for a film with no picture.
        TPicViewFrm frm(QStringLiteral("无封面"), QByteArray());
        QCOMPARE(frm.windowTitle(), QStringLiteral("无封面"));
        QVERIFY(frm.shownSize().isEmpty());
        // With nothing to save, Save As is disabled; the title gets no size suffix and the shown
        // size is empty.
        QVERIFY(!frm.findChild<QAction*>(QStringLiteral("act_SaveAs"))->isEnabled());
    }
};

// Generates main() with a QApplication, which the real widgets, the screen and the clipboard all
// need.
QTEST_MAIN(TestPictureViewers)
#include "tst_pictureviewers.moc"
