// The page view's embedded browser offscreen: the built-in page template reads
// well in a narrow pane, and a link no browser takes is reported.

#include "TestFiles.h"

#include "mainwin/FilmPage.h"
#include "mainwin/ui/FilmPageView.h"

#include <QApplication>
#include <QDesktopServices>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

namespace {

// Takes the addresses the desktop would open.
class TBrowser : public QObject {
    Q_OBJECT

public:
    // Every address passed to open, in call order, so the test sees what was handed to the
    // desktop.
    QList<QUrl> opened;

public slots:
    // Invoked by name: QDesktopServices::setUrlHandler is given the slot name "open", and
    // QDesktopServices calls it instead of starting a browser.
    void open(const QUrl& url) { opened << url; }
};

// The built-in template with long values in every placeholder, as a film page
// file in the folder (with a cover picture beside it).
QString WriteSamplePage(const QString& folder) {
    // Starts from the built-in template. The poster reference is pointed at the 1.jpg written
    // below, and the IMDb link and title get realistic values. Every remaining placeholder gets
    // one long mixed Latin and Chinese string, to test line wrapping in a narrow pane.
    QString page = DefaultPageTemplate();
    page.replace(QStringLiteral("poster.jpg"), QStringLiteral("1.jpg"));
    page.replace(QStringLiteral("<!--###IMDBLink###-->"),
                 QStringLiteral("https://www.imdb.com/title/tt0113277"));
    page.replace(QStringLiteral("<!--###Title###-->"), QStringLiteral("盗火线 Heat（1995）"));
    // Matches any placeholder still left, so none survives into the page.
    page.replace(QRegularExpression(QStringLiteral("<!--###\\w+###-->")),
                 QStringLiteral("Michael Mann 迈克尔·曼 Metropolitan Area Transit Authority"
                                " 美国 英语 西班牙语 剧情 犯罪 动作 惊悚 1920x1080"));
    QDir(folder).mkpath(QStringLiteral("Image"));
    // A 150 x 210 picture, so the cover takes real space in the layout.
    WriteTestFile(folder + QStringLiteral("/Image/1.jpg"), TestJpeg(150, 210, Qt::red));
    const QString path = folder + QStringLiteral("/1.htm");
    WriteTestFile(path, page.toUtf8());
    return path;
}

// The view's browser, from the page-view module the program loads.
QWebEngineView& Browser(TFilmPageView& view) {
    // view.browser() is only a QObject here. The cast gives null when the browser module is
    // absent, and qFatal then ends the run before anything dereferences it.
    auto* browser = qobject_cast<QWebEngineView*>(view.browser());
    if (!browser)
        qFatal("the page-view module was not loaded");
    return *browser;
}

// runJavaScript answers through its callback later, so the test spins the event loop for up to 20
// seconds. On timeout it returns an invalid QVariant, which reads as 0 or an empty list and fails
// the checks that use it.
QVariant RunScript(TFilmPageView& pageView, const QString& script) {
    QWebEngineView& view = Browser(pageView);
    QVariant result;
    bool done = false;
    view.page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 20000))
        return {};
    return result;
}

} // namespace

class TestFilmPageView : public QObject {
    Q_OBJECT

private slots:
    void defaultPageNeedsNoSidewaysScrolling_data();
    void defaultPageNeedsNoSidewaysScrolling();
    void aLinkNoBrowserTakesIsReported();
    void clickedLinksGoToTheBrowser();
};

// Pane widths to check; tableWidth 0 skips the table width check.
void TestFilmPageView::defaultPageNeedsNoSidewaysScrolling_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("tableWidth"); // 0: whatever fits
    // The page view beside the film grid and the classification panel of a
    // 1024 x 768 window, the same pane with the panel closed, a wide screen.
    QTest::newRow("1024 with panels") << 440 << 0;
    QTest::newRow("1024 without panel") << 640 << 0;
    // On a wide pane the table is expected to be exactly 800 pixels wide rather than filling the
    // 1200.
    QTest::newRow("wide") << 1200 << 800;
}

// Loads the sample page at the given width and requires the document's scroll width to be no
// larger than its client width; a larger one would mean a horizontal scroll bar.
void TestFilmPageView::defaultPageNeedsNoSidewaysScrolling() {
    QFETCH(int, width);
    QFETCH(int, tableWidth);
    QTemporaryDir folder;
    TFilmPageView view;
    view.resize(width, 600);
    view.show();
    QSignalSpy loaded(&view, &TFilmPageView::pageLoaded);
    view.showPageFile(WriteSamplePage(folder.path()));
    // The signal may fire before wait() starts listening, so a count already above zero also
    // passes.
    QVERIFY(loaded.wait(30000) || loaded.count() > 0);
    // The first argument of pageLoaded must be true for the page to count as loaded.
    QVERIFY(loaded.last().at(0).toBool());

    const int scrollWidth =
        RunScript(view, QStringLiteral("document.documentElement.scrollWidth")).toInt();
    const int clientWidth =
        RunScript(view, QStringLiteral("document.documentElement.clientWidth")).toInt();
    QVERIFY(clientWidth > 0);
    QVERIFY2(scrollWidth <= clientWidth,
             qPrintable(QStringLiteral("%1 > %2").arg(scrollWidth).arg(clientWidth)));
    if (tableWidth > 0)
        QCOMPARE(
            RunScript(view, QStringLiteral("document.querySelector('table').offsetWidth")).toInt(),
            tableWidth);

    // One family for Latin and Chinese alike, on every element.
    const QStringList families =
        RunScript(view, QStringLiteral("Array.from(new Set(Array.from("
                                       "document.body.querySelectorAll('*'), "
                                       "e => getComputedStyle(e).fontFamily)))"))
            .toStringList();
    // The computed font family of every element under body, reduced to distinct values; exactly
    // one may remain. It must name WenQuanYi Micro Hei and end in the generic sans-serif.
    QCOMPARE(families.size(), 1);
    QVERIFY2(families.first().contains(QStringLiteral("WenQuanYi Micro Hei")) &&
                 families.first().endsWith(QStringLiteral("sans-serif")),
             qPrintable(families.first()));
}

// openExternally hands the address to QDesktopServices; with a working handler the address reaches
// TBrowser and browserFailed does not fire.
void TestFilmPageView::aLinkNoBrowserTakesIsReported() {
    const QUrl address(QStringLiteral("https://www.imdb.com/title/tt0113277"));
    TFilmPageView view;
    QSignalSpy failed(&view, &TFilmPageView::browserFailed);

    TBrowser browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    view.openExternally(address);
    QCOMPARE(browser.opened, QList<QUrl>{address});
    QCOMPARE(failed.count(), 0);

    // A handler that cannot be called fails the way a missing browser does.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "noSuchSlot");
    view.openExternally(address);
    // Unregistered straight after the call, so the handler does not outlive this case.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(failed.count(), 1);
    // The message is a fixed prefix followed by the address as given.
    QCOMPARE(failed.at(0).at(0).toString(),
             QStringLiteral("无法打开网页浏览器：https://www.imdb.com/title/tt0113277"));
}

// Two block links 200 x 100 pixels with zero body margin: a click at y 50 hits the first, which
// has no target, and y 150 hits the second, which opens in _blank. Both must reach the desktop
// handler.
void TestFilmPageView::clickedLinksGoToTheBrowser() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("1.htm"));
    WriteTestFile(path, "<html><body style=\"margin:0\">"
                        "<a href=\"https://www.imdb.com/title/tt0113277\" style=\"display:block;"
                        "width:200px;height:100px\">IMDB</a>"
                        "<a href=\"https://www.imdb.com/name/nm0000520\" target=\"_blank\" "
                        "style=\"display:block;width:200px;height:100px\">Michael Mann</a>"
                        "</body></html>");
    TFilmPageView view;
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy loaded(&view, &TFilmPageView::pageLoaded);
    view.showPageFile(path);
    QVERIFY(loaded.wait(30000) || loaded.count() > 0);
    // Created after loading, so only failures from the clicks are counted.
    QSignalSpy failed(&view, &TFilmPageView::browserFailed);
    TBrowser browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    // Clicks are sent to the browser's focus proxy, the widget that takes input for the rendered
    // page.
    QWidget* surface = Browser(view).focusProxy();
    QVERIFY(surface);
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(50, 50));
    // The navigation request arrives asynchronously, so the count is polled for up to 10 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(browser.opened.size(), 1, 10000);
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(50, 150));
    QTRY_COMPARE_WITH_TIMEOUT(browser.opened.size(), 2, 10000);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(browser.opened.at(0), QUrl(QStringLiteral("https://www.imdb.com/title/tt0113277")));
    QCOMPARE(browser.opened.at(1), QUrl(QStringLiteral("https://www.imdb.com/name/nm0000520")));
    QCOMPARE(failed.count(), 0);
    // The page itself stays.
    QCOMPARE(Browser(view).url(), QUrl::fromLocalFile(path));
}

int main(int argc, char* argv[]) {
    // The embedded browser shares OpenGL contexts; set before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // A full QApplication, since the view is a widget shown on screen.
    QApplication app(argc, argv);
    // qExec runs the private slots in declaration order, each after its _data function.
    TestFilmPageView test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filmpageview.moc"
