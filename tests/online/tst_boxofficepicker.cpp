// The box-office picker: its countdown, and its window offscreen.

#include "FixtureServer.h"

#include "app/AppGlobals.h"
#include "app/UserPrompt.h"
#include "online/BoxOfficePicker.h"
#include "online/SavedPage.h"
#include "online/ui/Msg_DownLoadBoxofficeFrm.h"
#include "online/ui/SearchBoxOffice_MultResultFrm.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <optional>

namespace {

// This is the picker window's title. The countdown appends the remaining seconds to it, and after
// a touch the plain caption comes back.
const QString Caption = QStringLiteral("搜索影片票房信息");

// Countdown(4) is the caption, a space, the number 4 and the fixed countdown wording.
QString Countdown(int seconds) {
    return Caption + QStringLiteral(" %1秒钟后自动取消").arg(seconds);
}

// Both addresses are built on the given site, so windowDownloadsChosenFilm can point the second
// film at its fixture server.
TBoxOfficeSearchResultList TwoFilms(const QString& site) {
    return {{"Ghostbusters", "1984-06-08", site + "/movies/?id=ghostbusters.htm"},
            {"Ghostbusters II", "1989-06-16", site + "/movies/?id=ghostbusters2.htm"}};
}

} // namespace

class TestBoxOfficePicker : public QObject {
    Q_OBJECT

private slots:
    void init();
    void countdown_data();
    void countdown();
    void window();
    void windowWithoutRows();
    void windowDownloadsChosenFilm();
    void progressWindowCancels();

private:
    // Writes one key in the DownLoadFilmInfo section of the file at CfgFilePath(). The countdown
    // tests call it before starting the model, whose isCountingDown then follows BoxofficeCancel.
    void setting(const QString& key, const QString& value) {
        TIniFile(CfgFilePath()).WriteString("DownLoadFilmInfo", key, value);
    }
    // Looks up a child widget by object name and warns when it is missing. Callers either QVERIFY
    // the pointer or use it directly.
    template <typename T> T* child(QWidget& window, const char* name) {
        auto* widget = window.findChild<T*>(QString::fromLatin1(name));
        if (!widget)
            qWarning("no %s", name);
        return widget;
    }

    // Optional so that init can replace the folder for each test. emplace destroys the previous
    // QTemporaryDir, which removes its directory.
    std::optional<QTemporaryDir> m_programFolder;
};

void TestBoxOfficePicker::init() {
    // QtTest calls init before every test function, so each one starts with a new, empty
    // application folder.
    m_programFolder.emplace();
    SetAppPath(m_programFolder->path());
}

// BoxofficeSec 5 counts 4 … 0 and cancels at the sixth tick, unless touched;
// without BoxofficeCancel the ticks do nothing.
void TestBoxOfficePicker::countdown_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("touchAfter"); // -1: never
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("cancelledAtTick"); // 0: not cancelled

    // With 5 seconds, the first tick shows 4 and the fifth shows 0. The sixth tick cancels, and
    // ticks 7 and 8 must change nothing further.
    QTest::newRow("runs out") << true << -1 << 8
                              << QStringList{Countdown(4), Countdown(3), Countdown(2), Countdown(1),
                                             Countdown(0)}
                              << 6;
    // A touch after the second tick brings back the plain caption and stops the countdown, so no
    // cancel follows.
    QTest::newRow("touched after two")
        << true << 2 << 8 << QStringList{Countdown(4), Countdown(3), Caption} << 0;
    // A touch after the tick that shows 0 still comes before the sixth tick, so the cancel never
    // happens.
    QTest::newRow("touched at the last second")
        << true << 5 << 8 << QStringList{Countdown(4), Countdown(3), Countdown(2),
                                         Countdown(1), Countdown(0), Caption}
        << 0;
    // Without BoxofficeCancel no tick emits a caption change and isCountingDown is false from the
    // start.
    QTest::newRow("off") << false << -1 << 8 << QStringList() << 0;
}

void TestBoxOfficePicker::countdown() {
    QFETCH(bool, enabled);
    QFETCH(int, touchAfter);
    QFETCH(int, ticks);
    QFETCH(QStringList, captions);
    QFETCH(int, cancelledAtTick);
    setting("BoxofficeCancel", enabled ? "1" : "0");
    setting("BoxofficeSec", "5");

    TBoxOfficePickerModel model;
    // The spy records every caption change from start onward. The first expected caption is
    // Countdown(4), so start itself emits none.
    QSignalSpy shown(&model, &TBoxOfficePickerModel::captionChanged);
    int cancelledAt = 0;
    // finished may come at most once and only as Cancelled: the first call sets -1, and a second
    // call would fail the cancelledAt check.
    connect(&model, &TBoxOfficePickerModel::finished, this, [&](int result) {
        QCOMPARE(result, int(TBoxOfficePickerModel::Cancelled));
        QCOMPARE(cancelledAt, 0);
        cancelledAt = -1;
    });
    model.start("Ghostbusters", TwoFilms("http://x"));
    QCOMPARE(model.isCountingDown(), enabled);
    // The tick number is recorded right after the tick that emitted finished. A touch comes after
    // that tick's caption, so with touchAfter 2 the spy sees Countdown(3) before the plain
    // caption.
    for (int tick = 1; tick <= ticks; ++tick) {
        model.tick();
        if (cancelledAt == -1)
            cancelledAt = tick;
        if (tick == touchAfter)
            model.touch();
    }
    QStringList seen;
    for (const auto& arguments : shown)
        seen << arguments.at(0).toString();
    QCOMPARE(seen, captions);
    QCOMPARE(cancelledAt, cancelledAtTick);
    // A picker that was never cancelled must still be Open after all eight ticks.
    QCOMPARE(model.result(), cancelledAtTick ? int(TBoxOfficePickerModel::Cancelled)
                                             : int(TBoxOfficePickerModel::Open));
}

// Caption, columns and buttons; downloading without a selection asks for
// one; searching with an empty title asks for one.
void TestBoxOfficePicker::window() {
    // TRecordingPrompt keeps each message in shown instead of displaying it, so the prompts can be
    // asserted without blocking the test.
    TRecordingPrompt prompt;
    TSearchBoxOffice_MultResultFrm picker(prompt);
    picker.open("Ghostbusters", TwoFilms("http://x"));
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));

    QCOMPARE(picker.windowTitle(), Caption);
    auto* list = child<QTreeWidget>(picker, "lv_Result");
    QVERIFY(list);
    const QTreeWidgetItem* header = list->headerItem();
    QCOMPARE((QStringList{header->text(0), header->text(1), header->text(2)}),
             (QStringList{"序号", "片名", "上映日期"}));
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE((QStringList{list->topLevelItem(1)->text(0), list->topLevelItem(1)->text(1),
                          list->topLevelItem(1)->text(2)}),
             (QStringList{"2", "Ghostbusters II", "1989-06-16"}));
    auto* download = child<QPushButton>(picker, "btn_Download");
    auto* browse = child<QPushButton>(picker, "btn_Web");
    auto* search = child<QPushButton>(picker, "btn_Search");
    auto* title = child<QLineEdit>(picker, "edt_Title_en");
    QVERIFY(download && browse && search && title);
    QCOMPARE(download->text(), "下载影片票房信息");
    QCOMPARE(browse->text(), "浏览该片 Box Office Mojo页面");
    QCOMPARE(child<QPushButton>(picker, "btn_Cancel")->text(), "取消");
    QCOMPARE(title->text(), "Ghostbusters");
    QVERIFY(download->isEnabled() && browse->isEnabled() && search->isEnabled());

    // With no row selected, the download button only shows a notice and leaves the picker open.
    QTest::mouseClick(download, Qt::LeftButton);
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown[0].icon, TUserPrompt::Icon::Information);
    QCOMPARE(prompt.shown[0].title, "提示");
    QCOMPARE(prompt.shown[0].text, "请先选择影片！  ");
    QVERIFY(picker.isVisible());

    title->selectAll();
    QTest::keyClick(title, Qt::Key_Delete);
    // Clearing the title disables the search button, but Return in the title field still reaches
    // the search, which asks for a title instead of searching.
    QVERIFY(!search->isEnabled());
    QTest::keyClick(title, Qt::Key_Return);
    QCOMPARE(prompt.shown.size(), 2);
    QCOMPARE(prompt.shown[1].text, "请输入影片英文片名！");

    // Cancel rejects the dialog and also leaves the model Cancelled.
    QTest::mouseClick(child<QPushButton>(picker, "btn_Cancel"), Qt::LeftButton);
    QCOMPARE(picker.result(), int(QDialog::Rejected));
    QCOMPARE(picker.model().result(), int(TBoxOfficePickerModel::Cancelled));
}

void TestBoxOfficePicker::windowWithoutRows() {
    TRecordingPrompt prompt;
    TSearchBoxOffice_MultResultFrm picker(prompt);
    // With no results and no title, all three action buttons start disabled.
    picker.open("", {});
    QVERIFY(!child<QPushButton>(picker, "btn_Download")->isEnabled());
    QVERIFY(!child<QPushButton>(picker, "btn_Web")->isEnabled());
    QVERIFY(!child<QPushButton>(picker, "btn_Search")->isEnabled());
}

// A chosen film is downloaded behind its progress window; the picker closes
// with OK and hands over the gross and the page.
void TestBoxOfficePicker::windowDownloadsChosenFilm() {
    QFile saved(QStringLiteral(YINGXIA_FIXTURE_PAGES_DIR
                               "/boxofficemojo/box-office-mojo-movie-title__full.html"));
    if (!saved.open(QIODevice::ReadOnly))
        QSKIP("the saved real pages are not available");
    TFixtureServer server;
    // Only a request to /movies/ with id=ghostbusters2.htm gets the saved lifetime-grosses page,
    // so the download must use the second film's address.
    server.answer("/movies/", {{"id", "ghostbusters2.htm"}},
                  TFixtureServer::TAnswer::Page(DecodeSavedPage(saved.readAll()).toUtf8()));
    // The countdown is turned on so the test can see the row click stop it.
    setting("BoxofficeCancel", "1");

    TRecordingPrompt prompt;
    TSearchBoxOffice_MultResultFrm picker(prompt);
    picker.open("Ghostbusters", TwoFilms(server.baseUrl()));
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QVERIFY(picker.model().isCountingDown());
    auto* list = child<QTreeWidget>(picker, "lv_Result");
    const QTreeWidgetItem* second = list->topLevelItem(1);
    // Clicking the centre of the row selects it and counts as a touch: the countdown stops and the
    // caption goes back to plain.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(second).center());
    QVERIFY(!picker.model().isCountingDown());
    QCOMPARE(picker.windowTitle(), Caption);

    QTest::mouseClick(child<QPushButton>(picker, "btn_Download"), Qt::LeftButton);
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    // 213928762 is the worldwide total of the saved page, the same figure the film reader returns
    // for it in tst_boxofficemojo.
    QCOMPARE(picker.model().gross().amount.toString(), "213928762");
    QCOMPARE(picker.model().gross().address, server.url("/movies/?id=ghostbusters2.htm"));
    QVERIFY(prompt.shown.isEmpty());
}

// The progress window shows the flow's caption, and "取消" cancels the flow:
// result 2 at once, the slow answer never arrives.
void TestBoxOfficePicker::progressWindowCancels() {
    TFixtureServer server;
    // Every /movies/ request is answered only after 2000 ms, long after the 100 ms timer has
    // pressed cancel.
    server.answer("/movies/",
                  TFixtureServer::TAnswer::Page("<title>Box Office Mojo</title>").slow(2000));
    TBoxOfficeDownload download;
    TMsg_DownLoadBoxofficeFrm window(download);
    QString shownCaption;
    // The timer fires while run keeps the window open. It reads the caption the download set, then
    // presses the cancel button.
    QTimer::singleShot(100, &window, [&] {
        shownCaption = window.windowTitle();
        QTest::mouseClick(child<QPushButton>(window, "btn_Cancel"), Qt::LeftButton);
    });
    // run starts the download through the callback and returns only once the window has closed.
    QCOMPARE(window.run([&] { download.start(server.url("/movies/?id=a.htm"), "A"); }), 2);
    QCOMPARE(shownCaption, "正在下载《A》票房信息");
    QCOMPARE(window.result(), int(QDialog::Rejected));
    QVERIFY(download.wasCancelled());
    // A cancelled download keeps no gross address.
    QVERIFY(download.gross().address.isEmpty());
}

// QTEST_MAIN creates a full widget application because the picker and the progress window are
// widgets.
QTEST_MAIN(TestBoxOfficePicker)
#include "tst_boxofficepicker.moc"
