// The artist editor and the person picker, offscreen on a real catalogue.

#include "FixtureServer.h"
#include "SeededCatalogue.h"
#include "TestFiles.h"

#include "app/AppGlobals.h"
#include "app/UserPrompt.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "editors/ui/Artist_PropertyFrm.h"
#include "editors/ui/MovieProperty_Person_addFrm.h"
#include "model/ArtistEditor.h"
#include "online/OnlineFlow.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

// Collects column 0 of every grid row as an int, top to bottom, so a test can compare what the
// grid shows with a list of DICT_PERSON IDs in the same order.
QList<int> Ids(const QTableView* grid) {
    QList<int> ids;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        ids << grid->model()->index(row, 0).data().toInt();
    return ids;
}

// findChild searches the whole widget tree under window by object name; a missing widget stops the
// test program through qFatal instead of leaving a null pointer to crash on later.
template <typename T> T* Child(QWidget* window, const char* name) {
    T* child = window->findChild<T*>(QLatin1String(name));
    if (!child)
        qFatal("no %s", name);
    return child;
}

QLineEdit* Edit(QWidget* window, const char* name) {
    return Child<QLineEdit>(window, name);
}

QPushButton* Button(QWidget* window, const char* name) {
    return Child<QPushButton>(window, name);
}

} // namespace

// QtTest runs each private slot as a test: initTestCase once before all, init before each test,
// and a test with a matching _data slot once per data row.
class TestArtist : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void search_data();
    void search();
    void searchWhileTyping();
    void keysAndChoosing();
    void saveNew_data();
    void saveNew();
    void photoRemoved();
    void onlineUpdate();
    void addMovesToTheNewPerson();
    void deleteArtist_data();
    void deleteArtist();

private:
    // Reads one column of one person as text; coalesce turns NULL into '<null>', so an empty
    // string and a NULL column can be told apart. The column name is spliced into the SQL with
    // arg, not bound, so only literal column names belong here.
    QString stored(int id, const QString& column) {
        return m_catalogue->scalar(
            QStringLiteral("select coalesce(%1, '<null>') from DICT_PERSON where ID = :ID")
                .arg(column),
            {{"ID", id}});
    }

    // Built once in initTestCase and kept for the whole run as the source each test copies from.
    std::optional<TSeededCatalogue> m_template;
    // Replaced in init before every test, so rows a test adds or deletes (person 8, a deleted
    // person 6) never reach the next test.
    std::unique_ptr<TSeededCatalogue> m_catalogue;
    // emplace in init destroys the previous QTemporaryDir, which by default removes its folder,
    // before making a new empty one.
    std::optional<QTemporaryDir> m_programFolder;
    // Records every prompt shown (title, icon, text) and hands out the queued answers;
    // deleteArtist queues {true} to confirm.
    TRecordingPrompt m_prompt;
};

// Seven people; 王小明 (7) directs film 1, 李安 (5) has a photo.
void TestArtist::initTestCase() {
    m_template.emplace();
    using Row = TSeededCatalogue;
    // IDs 3 and 6 have an empty Chinese name and pinyin key and only an English name, so searches
    // for "o'b" or "%" can reach them only through ENGLISHNAME.
    const QList<QVariantHash> people{
        Row::Row({{"ID", 1},
                  {"NAME", "张艺谋"},
                  {"PYM", "ZYM"},
                  {"ENGLISHNAME", "Yimou Zhang"},
                  {"IMDBID", "0955443"}}),
        Row::Row({{"ID", 2},
                  {"NAME", "章子怡"},
                  {"PYM", "ZZY"},
                  {"ENGLISHNAME", "Ziyi Zhang"},
                  {"IMDBID", "0947447"}}),
        Row::Row({{"ID", 3}, {"NAME", ""}, {"PYM", ""}, {"ENGLISHNAME", "Conan O'Brien"}}),
        Row::Row({{"ID", 4}, {"NAME", "懒骨头"}, {"PYM", "LGT"}, {"ENGLISHNAME", "Lazy Bones"}}),
        Row::Row({{"ID", 5},
                  {"NAME", "李安"},
                  {"PYM", "LA"},
                  {"ENGLISHNAME", "Ang Lee"},
                  {"IMDBID", "0000487"},
                  {"BIRTHDAY", "1954-10-23"},
                  {"BIOGRAPHY", "生于屏东。"},
                  {"PHOTO", TestJpeg(30, 40)}}),
        Row::Row({{"ID", 6}, {"NAME", ""}, {"PYM", ""}, {"ENGLISHNAME", "100% Wolf"}}),
        Row::Row({{"ID", 7}, {"NAME", "王小明"}, {"PYM", "WXM"}, {"ENGLISHNAME", "Nobody"}}),
    };
    for (const QVariantHash& person : people)
        m_template->insert("DICT_PERSON", person);
    // Film 1 names person 7 as its director through FILM_DIRECTOR, which is what makes deleting
    // person 7 refused in deleteArtist.
    m_template->insert("FILM", Row::Row({{"ID", 1}, {"TITLE", "某片"}, {"SORTNO", 1}}));
    m_template->insert("FILM_DIRECTOR",
                       Row::Row({{"ID", 1}, {"FILMID", 1}, {"SUBID", 1}, {"PERSONID", 7}}));
    // The template is closed once seeding is done; init then copies it by its path for each test.
    m_template->close();
}

void TestArtist::init() {
    m_catalogue = TSeededCatalogue::copyOf(m_template->path());
    // Each test gets a fresh, empty program folder, set through SetAppPath before the test's
    // windows are built.
    m_programFolder.emplace();
    SetAppPath(m_programFolder->path());
    // A new recorder starts each test with no shown prompts and no queued answers, since tests
    // count shown entries exactly.
    m_prompt = TRecordingPrompt();
}

// Pinyin key, Chinese or English name, any letter case, the text as typed
// (quotes and wildcards are plain characters); no result leaves only "增加艺术家".
void TestArtist::search_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("ids");
    // Empty text lists all seven people in ID order.
    QTest::newRow("empty: everybody") << "" << QList<int>{1, 2, 3, 4, 5, 6, 7};
    // "zy" matches PYM "ZYM" (1) and "ZZY" (2), and the English name "Lazy Bones" (4), giving 1,
    // 2, 4.
    QTest::newRow("zy") << "zy" << QList<int>{1, 2, 4};
    QTest::newRow("ZY") << "ZY" << QList<int>{1, 2, 4};
    // Spaces around the text are dropped and case is ignored, so " zY  " finds the same three as
    // "zy".
    QTest::newRow(" zY  trimmed") << " zY  " << QList<int>{1, 2, 4};
    // The apostrophe reaches the search as a character: "o'b" matches only "Conan O'Brien".
    QTest::newRow("apostrophe") << "o'b" << QList<int>{3};
    QTest::newRow("lone apostrophe") << "'" << QList<int>{3};
    // "%" matches only "100% Wolf", not everyone.
    QTest::newRow("percent is literal") << "%" << QList<int>{6};
    // No seeded name contains an underscore, so a literal "_" finds nobody.
    QTest::newRow("underscore is literal") << "_" << QList<int>{};
    QTest::newRow("Chinese name") << "李" << QList<int>{5};
    QTest::newRow("English name, other case") << "NOBODY" << QList<int>{7};
    QTest::newRow("nobody found") << "无此人" << QList<int>{};
}

void TestArtist::search() {
    QFETCH(QString, text);
    QFETCH(QList<int>, ids);
    // The third argument true gives the director title checked next; searchWhileTyping passes
    // false and gets "增加主要演员".
    TMovieProperty_Person_addFrm picker(m_catalogue->db(), m_prompt, true);
    QCOMPARE(picker.windowTitle(), "增加导演");
    Edit(&picker, "cxEdt_Search")->setText(text);
    // search is called directly so the result does not depend on any typing delay.
    picker.search();
    QCOMPARE(Ids(Child<QTableView>(&picker, "cxGrid")), ids);
    // Choosing, editing and deleting need a current row, so these buttons follow whether the
    // search found anyone; adding is always possible.
    for (const char* name : {"btn_Choose", "btn_EditArtist", "btn_DeleteArtist"})
        QCOMPARE(Button(&picker, name)->isEnabled(), !ids.isEmpty());
    QVERIFY(Button(&picker, "btn_AddArtist")->isEnabled());
    QVERIFY(m_prompt.shown.isEmpty());
}

void TestArtist::searchWhileTyping() {
    TMovieProperty_Person_addFrm picker(m_catalogue->db(), m_prompt, false);
    QCOMPARE(picker.windowTitle(), "增加主要演员");
    auto* grid = Child<QTableView>(&picker, "cxGrid");
    // search is not called here: keyClicks only types, and the search must start from the typing
    // itself.
    QTest::keyClicks(Edit(&picker, "cxEdt_Search"), "lee");
    // QTRY_COMPARE keeps the event loop running and retries until the grid shows only "Ang Lee"
    // (5) or the default timeout ends.
    QTRY_COMPARE(Ids(grid), QList<int>{5});
}

// Down goes into the grid to the next row, Enter there chooses it; Esc in the
// grid empties the search and goes back to it; Esc in the box empties it.
void TestArtist::keysAndChoosing() {
    TMovieProperty_Person_addFrm picker(m_catalogue->db(), m_prompt, true);
    // The window is shown and made active because focus checks below only hold for an active
    // window.
    picker.show();
    QApplication::setActiveWindow(&picker);
    QVERIFY(QTest::qWaitForWindowActive(&picker));
    QLineEdit* box = Edit(&picker, "cxEdt_Search");
    auto* grid = Child<QTableView>(&picker, "cxGrid");
    box->setFocus();
    QTest::keyClicks(box, "zy");
    QTest::keyClick(box, Qt::Key_Down); // the pending search runs first
    QCOMPARE(Ids(grid), (QList<int>{1, 2, 4}));
    QTRY_VERIFY(grid->hasFocus());
    // The result rows are 1, 2, 4; Down moves from the first row (1) to the next one, so the
    // current person is 2.
    QCOMPARE(picker.currentId(), 2);

    QTest::keyClick(grid, Qt::Key_Escape);
    QCOMPARE(box->text(), "");
    QTRY_VERIFY(box->hasFocus());
    // Esc closes a QDialog by default; here it only clears the search, and the picker must stay
    // open.
    QVERIFY(picker.isVisible());
    QTest::keyClicks(box, "Ang");
    QTest::keyClick(box, Qt::Key_Escape);
    QCOMPARE(box->text(), "");
    QVERIFY(picker.isVisible());

    QTest::keyClicks(box, "zy");
    QTest::keyClick(box, Qt::Key_Down);
    // Return on the grid accepts the dialog with the current row, again person 2 after "zy" and
    // Down.
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    // The chosen person carries the ID, IMDb number and both names of DICT_PERSON row 2.
    const TPerson chosen = picker.chosenPerson();
    QCOMPARE(chosen.ID, 2);
    QCOMPARE(chosen.IMDBID, "0947447");
    QCOMPARE(chosen.Name_cn, "章子怡");
    QCOMPARE(chosen.Name_en, "Ziyi Zhang");
}

// A new person needs a Chinese or an English name and an IMDb number of digits;
// the pinyin key comes from the trimmed Chinese name (empty without one).
void TestArtist::saveNew_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("englishName");
    QTest::addColumn<QString>("imdbId");
    QTest::addColumn<QString>("hint");    // empty: saved as person 8
    QTest::addColumn<QStringList>("row"); // NAME, PYM, ENGLISHNAME, IMDBID
    // Names made only of spaces count as missing, so the refusal is ArtistNameMissing and nothing
    // is stored.
    QTest::newRow("no name") << " "
                             << "  "
                             << "" << ArtistNameMissing << QStringList();
    // Only the English name is trimmed and stored; PYM stays empty because there is no Chinese
    // name to derive it from.
    QTest::newRow("English name only: empty pinyin key")
        << ""
        << " Keanu Reeves "
        << "" << QString() << QStringList{"", "", "Keanu Reeves", ""};
    // " 张三 " is trimmed and its pinyin key "ZS" stored; " 0000206 " is stored trimmed as
    // "0000206".
    QTest::newRow("Chinese name trimmed")
        << " 张三 "
        << ""
        << " 0000206 " << QString() << QStringList{"张三", "ZS", "", "0000206"};
    // An IMDb number with the "nm" prefix is refused with the hint from imdbProblem("nm"), and no
    // row is added.
    QTest::newRow("IMDb number with its prefix")
        << "张三"
        << ""
        << "nm0000206" << TArtistEditor::imdbProblem("nm") << QStringList();
}

void TestArtist::saveNew() {
    QFETCH(QString, name);
    QFETCH(QString, englishName);
    QFETCH(QString, imdbId);
    QFETCH(QString, hint);
    QFETCH(QStringList, row);
    // ID 0 opens the editor for a new person, with the title for adding.
    TArtist_PropertyFrm editor(m_catalogue->db(), m_prompt, 0);
    QCOMPARE(editor.windowTitle(), "新增艺术家资料");
    Edit(&editor, "cxEdt_Name")->setText(name);
    Edit(&editor, "cxEdt_EnglishName")->setText(englishName);
    Edit(&editor, "cxEdt_IMDBID")->setText(imdbId);
    // The online update button needs a non-blank IMDb number: " 0000206 " enables it, "" does not.
    QCOMPARE(Button(&editor, "btn_Update")->isEnabled(), !imdbId.trimmed().isEmpty());
    Button(&editor, "btn_Save")->click();
    // A refusal shows exactly one information prompt titled "提示", leaves the dialog result
    // Rejected and keeps DICT_PERSON at its seven rows.
    if (!hint.isEmpty()) {
        QCOMPARE(m_prompt.shown.size(), 1);
        QCOMPARE(m_prompt.shown[0].title, "提示");
        QCOMPARE(m_prompt.shown[0].icon, TUserPrompt::Icon::Information);
        QCOMPARE(m_prompt.shown[0].text, hint);
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QCOMPARE(m_catalogue->scalar("select count(*) from DICT_PERSON"), "7");
        return;
    }
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    // The new person takes ID 8, one past the highest seeded ID 7.
    QCOMPARE(editor.personId(), 8);
    QCOMPARE((QStringList{stored(8, "NAME"), stored(8, "PYM"), stored(8, "ENGLISHNAME"),
                          stored(8, "IMDBID")}),
             row);
    // No photo was given, so the PHOTO column stays NULL.
    QCOMPARE(stored(8, "PHOTO"), "<null>");
}

// Editing loads every field; a photo taken out of the box leaves PHOTO NULL.
void TestArtist::photoRemoved() {
    // ID 5 opens person 5 for editing, which has every field seeded, including a 30×40 photo.
    TArtist_PropertyFrm editor(m_catalogue->db(), m_prompt, 5);
    QCOMPARE(editor.windowTitle(), "编辑艺术家资料");
    QCOMPARE(Edit(&editor, "cxEdt_Name")->text(), "李安");
    QCOMPARE(Edit(&editor, "cxEdt_Birthday")->text(), "1954-10-23");
    QCOMPARE(Child<QPlainTextEdit>(&editor, "cxMemo_Biography")->toPlainText(), "生于屏东。");
    QCOMPARE(editor.photo(), TestJpeg(30, 40));
    Button(&editor, "btn_ClearPhoto")->click();
    // The biography is given leading spaces and a trailing newline to show it is saved without
    // trimming.
    Child<QPlainTextEdit>(&editor, "cxMemo_Biography")->setPlainText("  生于屏东。\n");
    Button(&editor, "btn_Save")->click();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(stored(5, "PHOTO"), "<null>");
    QCOMPARE(stored(5, "BIOGRAPHY"), "  生于屏东。\n"); // as typed
    // A field left untouched keeps its stored value after the save.
    QCOMPARE(stored(5, "ENGLISHNAME"), "Ang Lee");
    QVERIFY(m_prompt.shown.isEmpty());
}

// "更新资料" fills the boxes from the service; what it leaves empty keeps
// what the boxes hold.
void TestArtist::onlineUpdate() {
    TFixtureServer server;
    // The service host in the configuration file is pointed at the local fixture server, so the
    // update asks it and nowhere on the network.
    TIniFile(CfgFilePath()).WriteString("Service", "APIHost", server.baseUrl());
    // The answer has StatusID 0, both names, an empty birth date and a photo address on the
    // fixture server's own port, served below as /p.jpg.
    server.answer("/person.asp", TFixtureServer::TAnswer::Page(
                                     QStringLiteral("<Person><StatusID>0</StatusID>"
                                                    "<Name_en><![CDATA[Keanu Reeves]]></Name_en>"
                                                    "<Name_cn><![CDATA[基努·里维斯]]></Name_cn>"
                                                    "<BirthDate></BirthDate>"
                                                    "<PhotoURL>127.0.0.1:%1/p.jpg</PhotoURL>"
                                                    "</Person>")
                                         .arg(server.port())
                                         .toUtf8()));
    const QByteArray photo = TestJpeg(40, 60);
    server.answer("/p.jpg", TFixtureServer::TAnswer::Page(photo, "image/jpeg"));

    // The fifth argument is the flow runner used for the online update; this test passes the
    // headless one.
    TArtist_PropertyFrm editor(m_catalogue->db(), m_prompt, 0, nullptr, &HeadlessFlowRunner());
    // "1964" is typed while the service returns an empty BirthDate, so the box must still hold
    // "1964" afterwards.
    Edit(&editor, "cxEdt_Birthday")->setText("1964");
    Edit(&editor, "cxEdt_IMDBID")->setText("0000206");
    Button(&editor, "btn_Update")->click();
    QCOMPARE(Edit(&editor, "cxEdt_Name")->text(), "基努·里维斯");
    QCOMPARE(Edit(&editor, "cxEdt_EnglishName")->text(), "Keanu Reeves");
    QCOMPARE(Edit(&editor, "cxEdt_Birthday")->text(), "1964");
    QCOMPARE(editor.photo(), photo);
    // The first request sent carries the typed IMDb number as its IMDBID query item.
    QCOMPARE(server.requests().first().query.queryItemValue("IMDBID"), "0000206");
}

// After adding, the search is emptied and the new person is the current row.
void TestArtist::addMovesToTheNewPerson() {
    TMovieProperty_Person_addFrm picker(m_catalogue->db(), m_prompt, true);
    Edit(&picker, "cxEdt_Search")->setText("zy");
    picker.search();
    // The zero-delay timer is queued before the click; clicking opens the editor modally, the
    // timer fires inside its event loop, types "新人" and saves, which closes the editor and lets
    // the click return.
    QTimer::singleShot(0, this, [] {
        auto* editor = qobject_cast<TArtist_PropertyFrm*>(QApplication::activeModalWidget());
        QVERIFY(editor);
        Edit(editor, "cxEdt_Name")->setText("新人");
        Button(editor, "btn_Save")->click();
    });
    Button(&picker, "btn_AddArtist")->click();
    QCOMPARE(Edit(&picker, "cxEdt_Search")->text(), "");
    // After adding, the search box is empty, so the grid lists all eight people instead of the
    // "zy" results.
    QCOMPARE(Ids(Child<QTableView>(&picker, "cxGrid")), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    QCOMPARE(picker.currentId(), 8);
    // The new person's pinyin key "XR" comes from the Chinese name "新人".
    QCOMPARE(stored(8, "PYM"), "XR");
}

// A person a film names stays, with the refusal shown; either way the list
// moves to the person before.
void TestArtist::deleteArtist_data() {
    QTest::addColumn<int>("person");
    QTest::addColumn<bool>("deleted");
    // Person 7 directs film 1, so the delete is refused.
    QTest::newRow("director of a film: refused") << 7 << false;
    // Person 6 is in no film, so the delete goes through.
    QTest::newRow("in no film") << 6 << true;
}

void TestArtist::deleteArtist() {
    QFETCH(int, person);
    QFETCH(bool, deleted);
    TMovieProperty_Person_addFrm picker(m_catalogue->db(), m_prompt, true);
    picker.locate(person);
    QCOMPARE(picker.currentId(), person);
    // The single queued answer true confirms the delete question.
    m_prompt.answers = {true};
    Button(&picker, "btn_DeleteArtist")->click();

    // A deletion shows only the question; a refusal shows the question and then a warning.
    QCOMPARE(m_prompt.shown.size(), deleted ? 1 : 2);
    QCOMPARE(m_prompt.shown[0].icon, TUserPrompt::Icon::Question);
    // The confirmation names the person as the Chinese and English names joined by a space, or the
    // English name alone when there is no Chinese name, as for person 6.
    const QString who = person == 7 ? "王小明 Nobody" : "100% Wolf";
    QCOMPARE(m_prompt.shown[0].text, "是否确定删除“" + who + "”？");
    if (!deleted) {
        QCOMPARE(m_prompt.shown[1].icon, TUserPrompt::Icon::Warning);
        // The warning names the film "某片" that still lists the person; the full text is printed if
        // the check fails.
        QVERIFY2(m_prompt.shown[1].text.contains("某片"), qPrintable(m_prompt.shown[1].text));
    }
    QCOMPARE(Ids(Child<QTableView>(&picker, "cxGrid")).contains(person), !deleted);
    QCOMPARE(
        m_catalogue->scalar("select count(*) from DICT_PERSON where ID = :ID", {{"ID", person}}),
        deleted ? "0" : "1");
    // Either way the current row moves to the person before: 7 goes to 6, and 6 goes to 5.
    QCOMPARE(picker.currentId(), person - 1);
}

QTEST_MAIN(TestArtist)
#include "tst_artist.moc"
