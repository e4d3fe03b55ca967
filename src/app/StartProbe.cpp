/*
 * Writes the moment the window is first painted to the file named by YINGXIA_START_PROBE, then
 * closes the window. WatchStartProbe installs a TStartProbe filter whose Qt parent is the window.
 * The filter detaches on the first paint event and reports through a zero-delay timer, so the
 * paint completes first.
 */
#include "app/StartProbe.h"

#include "platform/FileWriter.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

namespace {

class TStartProbe : public QObject {
public:
    TStartProbe(QObject& window, QString file)
        : QObject(&window)
        , m_window(window)
        , m_file(std::move(file)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_window && event->type() == QEvent::Paint) {
            // Detaching at once keeps later paints from queuing a second report and close.
            m_window.removeEventFilter(this);
            // Once the paint has been handled: the first page is on the screen.
            QTimer::singleShot(0, this, [this] { report(); });
        }
        return false;
    }

private:
    void report() {
        // Started just now, its msecsSinceReference is the current reading of the monotonic clock,
        // not an elapsed time.
        QElapsedTimer now;
        now.start();
        if (const TFileWriteResult written =
                WriteWholeFile(m_file, QByteArray::number(now.msecsSinceReference()));
            !written)
            qWarning().noquote() << "start probe:" << written.error();
        QMetaObject::invokeMethod(&m_window, "close");
    }

    QObject& m_window;
    QString m_file;
};

} // namespace

void WatchStartProbe(QObject& window) {
    const QString file = qEnvironmentVariable("YINGXIA_START_PROBE");
    if (file.isEmpty())
        return;
    window.installEventFilter(new TStartProbe(window, file));
}
