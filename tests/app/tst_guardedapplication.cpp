// An error that escapes an event handler of the desktop program is shown to
// the user in words and the program goes on; it never reaches Qt's event loop.

#include "app/ui/GuardedApplication.h"
#include "db/DbError.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// A button whose click fails the way a catalogue command can.
class TFailingButton : public QPushButton {
public:
    int clicks = 0;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QPushButton::mouseReleaseEvent(event);
        ++clicks;
        TDbError error(TDbError::Kind::LockConflict, QStringLiteral("lock conflict on no wait"),
                       335544345);
        error.setStatement(QStringLiteral("update FILM set TITLE = :TITLE where ID = :ID"));
        throw error;
    }
};

} // namespace

class TestGuardedApplication : public QObject {
    Q_OBJECT

private slots:
    void escapingErrorIsShownAndTheProgramGoesOn() {
        TFailingButton button;
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QString shown;
        // The message box is modal: answer it as the user would.
        QTimer::singleShot(200, [&shown] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(button.clicks, 1);
        QVERIFY2(shown.contains(QStringLiteral("请稍后再试")), qPrintable(shown));
        QVERIFY(!shown.contains(QStringLiteral("lock conflict")));

        // Still answering events.
        QTimer::singleShot(200, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
        });
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(button.clicks, 2);
    }
};

int main(int argc, char* argv[]) {
    TGuardedApplication app(argc, argv);
    TestGuardedApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_guardedapplication.moc"
