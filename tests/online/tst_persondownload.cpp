// The person download against a loopback server standing in for the
// catalogue service, and the update of a stored person it feeds.

#include "FixtureServer.h"
#include "SeededCatalogue.h"
#include "TestFiles.h"

#include "app/AppGlobals.h"
#include "db/Pinyin.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "online/PersonDownload.h"
#include "online/ui/Msg_DownLoadPersonInfofrm.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

using TAnswer = TFixtureServer::TAnswer;
// Registers TAnswer with Qt's meta-type system, which QTest::addColumn<TAnswer> and QFETCH need
// before a data table can carry a server answer per row.
Q_DECLARE_METATYPE(TAnswer)

namespace {

// The document address the fixture server answers; requestsFor counts hits on it apart from photo
// fetches.
const QString PersonPath = QStringLiteral("/person.asp");
// Where the photo addresses in these documents point once withHost fills in the server, so a photo
// fetch is answered and counted on its own.
const QString PhotoPath = QStringLiteral("/photo/0000206.jpg");

// A person document; "{HOST}" in the photo address stands for the server.
QByteArray PersonDocument(const QString& status, const QString& nameCn, const QString& nameEn,
                          const QString& birthDate, const QString& biography,
                          const QString& photoUrl) {
    // The six-argument arg fills %1 to %6 in one pass, so a text containing "%1" is not
    // substituted again; nameEn fills %2 (Name_en) and nameCn fills %3 (Name_cn), opposite to the
    // parameter order. Names and biography sit in CDATA sections, so markup characters in them
    // pass unescaped.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><Person>"
                          "<StatusID>%1</StatusID><Name_en><![CDATA[%2]]></Name_en>"
                          "<Name_cn><![CDATA[%3]]></Name_cn><BirthDate>%4</BirthDate>"
                          "<Biography><![CDATA[%5]]></Biography><PhotoURL>%6</PhotoURL></Person>")
        .arg(status, nameEn, nameCn, birthDate, biography, photoUrl)
        .toUtf8();
}

// The default photo address keeps the "{HOST}" placeholder, e.g. "{HOST}/photo/0000206.jpg"; the
// biography holds a line break so the tests see it survive into the stored column.
QByteArray Keanu(const QString& photoUrl = QStringLiteral("{HOST}") + PhotoPath) {
    return PersonDocument("0", "基努·里维斯", "Keanu Reeves", "1964-09-02",
                          "Born in Beirut.\nGrew up in Toronto.", photoUrl);
}

// Cancels every flow as soon as it has started: "取消" pressed at once.
class TCancellingRunner : public TOnlineFlowRunner {
public:
    // The flow is cancelled directly after start returns, with no event loop run in between; the
    // result read at that point is what UpdateStoredPerson receives from this runner.
    int run(TOnlineFlow& flow, const std::function<void()>& start) override {
        start();
        flow.cancel();
        return flow.result();
    }
};

// The stored columns a test compares, NULL as "<null>".
const QStringList Columns{"NAME", "PYM", "BIRTHDAY", "BIOGRAPHY", "ENGLISHNAME"};

} // namespace

// Each test gets from init its own copy of the seeded catalogue and a fresh program folder whose
// settings point at a new loopback server, so no row sees the writes or requests of an earlier
// one.
class TestPersonDownload : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // Qt Test runs storedPersonUpdate once per row added here, calling init before each row.
    void storedPersonUpdate_data();
    void storedPersonUpdate();
    void documentRetries_data();
    void documentRetries();
    void withoutImdbNumber();
    void cancel();
    void progressWindow();

private:
    // Writes one key of the settings file at CfgFilePath(); the tests set the service host and the
    // retry count this way before a flow starts.
    void setting(const QString& section, const QString& key, const QString& value) {
        TIniFile(CfgFilePath()).WriteString(section, key, value);
    }
    // Returns the values in the order of Columns, which the expected lists in
    // storedPersonUpdate_data follow; coalesce turns NULL into "<null>" so a missing biography
    // differs from an empty one. The column name is spliced in from the fixed Columns list, while
    // the ID is bound as a parameter.
    QStringList stored(int id) {
        QStringList values;
        for (const QString& column : Columns)
            values << m_catalogue
                          ->column(QStringLiteral("select coalesce(%1, '<null>') from DICT_PERSON "
                                                  "where ID = :ID")
                                       .arg(column),
                                   {{"ID", id}})
                          .value(0);
        return values;
    }
    // Reads the PHOTO blob in a read-only transaction; an empty array means no such row or no
    // photo.
    QByteArray storedPhoto(int id) {
        TTransaction transaction(m_catalogue->db(), TTransaction::Access::ReadOnly);
        TQuery query(transaction);
        query.open("select PHOTO from DICT_PERSON where ID = :ID", {{"ID", id}});
        return query.next() ? query.value(0).toByteArray() : QByteArray();
    }
    // Counts requests whose path matches exactly, whatever their query, so document retries and
    // photo fetches are tallied apart; three failed attempts give 3 for PersonPath and 0 for
    // PhotoPath.
    int requestsFor(const QString& path) const {
        int count = 0;
        for (const auto& request : m_server->requests())
            count += request.path == path ? 1 : 0;
        return count;
    }
    QByteArray withHost(QByteArray document) const {
        return document.replace("{HOST}",
                                QStringLiteral("127.0.0.1:%1").arg(m_server->port()).toUtf8());
    }

    // Seeded once in initTestCase and closed; init copies it for each test so updates in one test
    // never reach another.
    std::optional<TSeededCatalogue> m_template;
    std::unique_ptr<TSeededCatalogue> m_catalogue;
    // Emplacing a new folder destroys the previous QTemporaryDir, which deletes it together with
    // its settings file.
    std::optional<QTemporaryDir> m_programFolder;
    // Reset before a new one is emplaced, so each test starts with a server holding no answers and
    // an empty request log.
    std::optional<TFixtureServer> m_server;
    // A 20x30 blue JPEG stored in persons 1 and 2; comparing against it shows a photo was left
    // alone, and it differs from the 40x60 one the server hands out.
    QByteArray m_storedPhoto = TestJpeg(20, 30, Qt::blue);
};

// Person 1 has every field and a photo; person 2 no biography; person 3 no
// IMDb number.
void TestPersonDownload::initTestCase() {
    m_template.emplace();
    m_template->insert("DICT_PERSON", TSeededCatalogue::Row({{"ID", 1},
                                                             {"NAME", "旧名"},
                                                             {"PYM", "JM"},
                                                             {"ENGLISHNAME", "Old Name"},
                                                             {"IMDBID", "0000206"},
                                                             {"BIRTHDAY", "1900-01-01"},
                                                             {"BIOGRAPHY", "旧生平"},
                                                             {"PHOTO", m_storedPhoto}}));
    // Person 2 has no BIOGRAPHY value, so stored() reads it back as "<null>".
    m_template->insert("DICT_PERSON", TSeededCatalogue::Row({{"ID", 2},
                                                             {"NAME", "旧名"},
                                                             {"PYM", "JM"},
                                                             {"ENGLISHNAME", "Old Name"},
                                                             {"IMDBID", "0000206"},
                                                             {"BIRTHDAY", "1900-01-01"},
                                                             {"PHOTO", m_storedPhoto}}));
    // Person 3's IMDBID is an empty string, the case withoutImdbNumber covers.
    m_template->insert("DICT_PERSON",
                       TSeededCatalogue::Row({{"ID", 3}, {"NAME", "无编号"}, {"IMDBID", ""}}));
    // Closed so that copyOf in init copies a complete file.
    m_template->close();
}

void TestPersonDownload::init() {
    m_catalogue = TSeededCatalogue::copyOf(m_template->path());
    m_server.reset();
    m_programFolder.emplace();
    SetAppPath(m_programFolder->path());
    m_server.emplace();
    // Requests made by the code under test go to the loopback server through this APIHost key.
    setting("Service", "APIHost", m_server->baseUrl());
}

// What reaches the row: downloaded texts replace the stored ones, except that
// nothing empty blanks a column and a stored biography always stays; the photo
// only when one arrived (it is asked for once).
void TestPersonDownload::storedPersonUpdate_data() {
    QTest::addColumn<int>("person");
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<TAnswer>("photo");
    QTest::addColumn<QStringList>("expected"); // NAME, PYM, BIRTHDAY, BIOGRAPHY, ENGLISHNAME
    QTest::addColumn<bool>("newPhoto");
    QTest::addColumn<int>("photoRequests");

    // Computed with PinyinInitials instead of written as a literal, so the expected PYM follows
    // whatever that function gives for the downloaded Chinese name.
    const QString keanuPym = PinyinInitials("基努·里维斯");
    // 40x60, unlike the stored 20x30, so a replaced photo can be told apart.
    const TAnswer jpeg = TAnswer::Page(TestJpeg(40, 60), "image/jpeg");
    // Person 1 already has a biography, so the downloaded one is dropped while the other texts are
    // replaced.
    QTest::newRow("found, stored biography kept")
        << 1 << Keanu() << jpeg
        << QStringList{"基努·里维斯", keanuPym, "1964-09-02", "旧生平", "Keanu Reeves"} << true
        << 1;
    // Person 2's NULL biography is filled with the downloaded one, line break included.
    QTest::newRow("found, no stored biography: downloaded one")
        << 2 << Keanu() << jpeg
        << QStringList{"基努·里维斯", keanuPym, "1964-09-02",
                       "Born in Beirut.\nGrew up in Toronto.", "Keanu Reeves"}
        << true << 1;
    // A 404 on the photo leaves the stored one and is not retried: exactly one photo request.
    QTest::newRow("photo fails: stored photo kept, not asked again")
        << 1 << Keanu() << TAnswer::Error(404)
        << QStringList{"基努·里维斯", keanuPym, "1964-09-02", "旧生平", "Keanu Reeves"} << false
        << 1;
    // StatusID 1 means not found: nothing is written and the photo address in the document is not
    // requested.
    QTest::newRow("unknown to the service: row unchanged")
        << 1 << PersonDocument("1", "别人", "Somebody", "2000-01-01", "x", "{HOST}" + PhotoPath)
        << jpeg << QStringList{"旧名", "JM", "1900-01-01", "旧生平", "Old Name"} << false << 0;
    // Empty texts leave each column as it was, person 2's biography stays NULL, and with no photo
    // address no photo is asked for.
    QTest::newRow("empty texts and no photo address keep what is stored")
        << 2 << PersonDocument("0", "", "", "", "", "") << jpeg
        << QStringList{"旧名", "JM", "1900-01-01", "<null>", "Old Name"} << false << 0;
}

void TestPersonDownload::storedPersonUpdate() {
    QFETCH(int, person);
    QFETCH(QByteArray, document);
    QFETCH(TAnswer, photo);
    QFETCH(QStringList, expected);
    QFETCH(bool, newPhoto);
    QFETCH(int, photoRequests);
    // The document goes out with "{HOST}" already replaced by the live port.
    m_server->answer(PersonPath, TAnswer::Page(withHost(document), "text/xml; charset=utf-8"));
    m_server->answer(PhotoPath, photo);

    // Returns true in every row, including not found and a failed photo.
    QVERIFY(UpdateStoredPerson(m_catalogue->db(), person, HeadlessFlowRunner()));

    QCOMPARE(stored(person), expected);
    // A new photo must be byte for byte the body the server sent.
    QCOMPARE(storedPhoto(person), newPhoto ? photo.body : m_storedPhoto);
    QCOMPARE(requestsFor(PersonPath), 1);
    QCOMPARE(requestsFor(PhotoPath), photoRequests);
    // The first logged request is the document request, since the photo address is only known from
    // the document.
    const auto request = m_server->requests().first();
    // The IMDBID stored for the person is what is sent.
    QCOMPARE(request.query.queryItemValue("IMDBID"), "0000206");
    // Only the presence of a key is checked here; token values are compared in the
    // service-document tests.
    QVERIFY(!request.query.queryItemValue("apikey").isEmpty());
}

// A failed or empty document is asked again until DownloadCount attempts were
// made; then the flow ends as finished (1) with nothing, silently.
void TestPersonDownload::documentRetries_data() {
    QTest::addColumn<TAnswer>("answer");
    QTest::addColumn<int>("downloadCount");
    QTest::addColumn<QStringList>("captions");

    // Built from the display name given to start.
    const QString caption = QStringLiteral("正在下载资料：旧名 Old Name……");
    // Three attempts, each announced; from the second on the caption gains the attempt number,
    // e.g. "（第2次）".
    QTest::newRow("server error, DownloadCount 3")
        << TAnswer::Error(500) << 3
        << QStringList{caption, caption + "（第2次）", caption + "（第3次）"};
    // An answer without body counts as a failed attempt; with DownloadCount 1 there is no retry
    // and a single caption.
    QTest::newRow("empty answer, DownloadCount 1") << TAnswer::Empty() << 1 << QStringList{caption};
}

void TestPersonDownload::documentRetries() {
    QFETCH(TAnswer, answer);
    QFETCH(int, downloadCount);
    QFETCH(QStringList, captions);
    setting("DownloadFilmInfo", "DownloadCount", QString::number(downloadCount));
    m_server->answer(PersonPath, answer);

    TPersonDownload flow;
    // Records every captionChanged emission in order, so repeated identical captions would each
    // show.
    QSignalSpy shown(&flow, &TOnlineFlow::captionChanged);
    // Even when every attempt fails the runner reports Done, not Stopped.
    QCOMPARE(
        HeadlessFlowRunner().run(flow, [&] { flow.start("旧名 Old Name", "0000206", "旧名"); }),
        int(TOnlineFlow::Done));
    QStringList seen;
    for (const auto& arguments : shown)
        seen << arguments.at(0).toString();
    QCOMPARE(seen, captions);
    // One request per attempt, e.g. 3 for DownloadCount 3.
    QCOMPARE(requestsFor(PersonPath), downloadCount);
    // Nothing from the failed attempts reaches the output person.
    QCOMPARE(flow.person(), TDownloadedPerson());

    // The stored person keeps everything.
    const QStringList before = stored(1);
    // The server still fails, so the update finds nothing to write yet reports success.
    QVERIFY(UpdateStoredPerson(m_catalogue->db(), 1, HeadlessFlowRunner()));
    QCOMPARE(stored(1), before);
    QCOMPARE(storedPhoto(1), m_storedPhoto);
}

// Nothing can be asked without a number: the download ends at once with 2,
// and a stored person without one is left alone.
void TestPersonDownload::withoutImdbNumber() {
    TPersonDownload flow;
    // A number made only of blanks counts as no number.
    flow.start("无编号", "  ", "无编号");
    // The flow ends inside start, so no runner is needed to wait for it.
    QVERIFY(!flow.isRunning());
    QCOMPARE(flow.result(), int(TOnlineFlow::Stopped));
    // The caption is still set from the display name although nothing is requested.
    QCOMPARE(flow.caption(), "正在下载资料：无编号……");

    const QStringList before = stored(3);
    // Person 3 has an empty IMDBID; the update returns true without contacting the server.
    QVERIFY(UpdateStoredPerson(m_catalogue->db(), 3, HeadlessFlowRunner()));
    QVERIFY(UpdateStoredPerson(m_catalogue->db(), 99, HeadlessFlowRunner())); // no such row
    QCOMPARE(stored(3), before);
    // Neither the flow nor either update made any request in this test.
    QCOMPARE(m_server->requestCount(), 0);
}

// Cancelling gives 2 and no outputs, and the stored person is not touched.
void TestPersonDownload::cancel() {
    // The document is delayed 2000 ms so the 50 ms timer below fires while the request is
    // outstanding.
    m_server->answer(PersonPath, TAnswer::Page(withHost(Keanu())).slow(2000));
    TPersonDownload flow;
    // With the flow as context object, the queued cancel is dropped if the flow is destroyed
    // first.
    QTimer::singleShot(50, &flow, [&] { flow.cancel(); });
    QCOMPARE(HeadlessFlowRunner().run(flow, [&] { flow.start("旧名", "0000206", "旧名"); }),
             int(TOnlineFlow::Stopped));
    // Tells a cancel apart from the Stopped result a missing number gives.
    QVERIFY(flow.wasCancelled());
    QCOMPARE(flow.person(), TDownloadedPerson());

    const QStringList before = stored(1);
    TCancellingRunner cancelling;
    // Unlike a failed or not-found download, a cancelled one makes UpdateStoredPerson return
    // false, and neither the columns nor the photo change.
    QVERIFY(!UpdateStoredPerson(m_catalogue->db(), 1, cancelling));
    QCOMPARE(stored(1), before);
    QCOMPARE(storedPhoto(1), m_storedPhoto);
}

// The desktop program's window: its name and caption, "取消" gives 2.
void TestPersonDownload::progressWindow() {
    // The 3000 ms delay keeps the download and its window open when the 200 ms timer fires.
    m_server->answer(PersonPath, TAnswer::Page(withHost(Keanu())).slow(3000));
    QString name, title;
    // Fires inside the modal loop of DownloadPersonInfo, so the active modal widget is its
    // progress window.
    QTimer::singleShot(200, this, [&] {
        QWidget* window = QApplication::activeModalWidget();
        QVERIFY(window);
        name = window->objectName();
        title = window->windowTitle();
        // Pressing the button named btn_Cancel ends the download as Stopped.
        window->findChild<QPushButton*>("btn_Cancel")->click();
    });
    const TPersonDownloadResult download =
        DownloadPersonInfo(nullptr, "旧名 Old Name", "0000206", "旧名");
    QCOMPARE(download.result, int(TOnlineFlow::Stopped));
    QCOMPARE(name, "TMsg_DownLoadPersonInfofrm");
    QCOMPARE(title, "正在下载资料：旧名 Old Name……");
}

// QTEST_MAIN rather than the GUI-less variant, because progressWindow needs a widget application
// for its modal window.
QTEST_MAIN(TestPersonDownload)
#include "tst_persondownload.moc"
