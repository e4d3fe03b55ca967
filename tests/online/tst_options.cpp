// The preferences: what the options model reads and writes, the proxy
// password's stored form, the film-source order, and the options, proxy and
// IMDb speed-test dialogs offscreen.

#include "FixtureServer.h"
#include "SeededCatalogue.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "app/UserPrompt.h"
#include "mainwin/ui/MainCommands.h"
#include "mainwin/ui/OptionsCommands.h"
#include "online/HttpSetup.h"
#include "online/ImdbAddressList.h"
#include "online/OptionsModel.h"
#include "online/ui/OptionChooser.h"
#include "online/ui/OptionFrm.h"
#include "online/ui/Option_IMDbFrm.h"
#include "online/ui/ProxyFrm.h"
#include "platform/IniFile.h"
#include "widgets/Ribbon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <optional>

using TAnswer = TFixtureServer::TAnswer;
using TOption = TOptionsModel::TOption;

namespace {

// A settings file as users have them: sections spelt two ways, comments,
// cover lines in an order of the user's, players, a proxy and CR LF line ends.
const QByteArray UsedSettings = "[DBSettings]\r\n"
                                "DBPath=appPath\r\n"
                                "; kept by hand\r\n"
                                "[Options]\r\n"
                                "SkinID=2\r\n"
                                "FontID=0\r\n"
                                "DBClick_GridView=1\r\n"
                                "DefaultFilmSaveType=2\r\n"
                                "Copy=1\r\n"
                                "FastCopyExe=C:\\Tools\\FastCopy.exe\r\n"
                                "[DownloadFilmInfo]\r\n"
                                "TimeOut=20\r\n"
                                "ActorsCount=6\r\n"
                                "[Pages]\r\n"
                                "Status=2\r\n"
                                "[CoverViewItem]\r\n"
                                "rating=1\r\n"
                                "Title=1\r\n"
                                "HK=0\r\n"
                                "[PlayersName]\r\n"
                                "0=MPC\r\n"
                                "1=VLC\r\n"
                                "[PlayersPath]\r\n"
                                "0=C:\\MPC\\mpc-hc.exe\r\n"
                                "1=C:\\VLC\\vlc.exe\r\n"
                                "[DefaultPlayer]\r\n"
                                "PlayerID=1\r\n"
                                "[Proxy]\r\n"
                                "UseProxy=1\r\n"
                                "ServerName=proxy.lan\r\n"
                                "Port=3128\r\n"
                                "Password=enc:CgwNFR0d\r\n"
                                "[FilmSources]\r\n"
                                "Order=imdb,douban,service,tmdb,wikidata\r\n";

const QByteArray ImdbFile = "[IMDbUrl]\r\n01=https://www.imdb.com\r\n02=https://m.imdb.com\r\n"
                            "[DefaultIMDbURL]\r\nURL=https://m.imdb.com\r\n";

// Returns the whole file, or the bytes "<missing>" when it cannot be opened, so a comparison
// against expected content fails with a readable value instead of matching an empty file.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Truncate makes shorter content fully replace an older, longer file. When the open fails, QVERIFY
// records the failure and returns from this helper only, so the calling test goes on.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The lines of `after` that `before` does not have.
QStringList NewLines(const QByteArray& before, const QByteArray& after) {
    // Both sides are split on CR LF, the fixtures' line end. A line counts as new only if it
    // appears nowhere in `before`, so moved or repeated lines are not reported. For example,
    // before "a\r\nb" and after "a\r\nc\r\nb" give {"c"}.
    const QStringList old = QString::fromUtf8(before).split(QStringLiteral("\r\n"));
    QStringList added;
    for (const QString& line : QString::fromUtf8(after).split(QStringLiteral("\r\n")))
        if (!old.contains(line))
            added << line;
    return added;
}

// Looks a control up by object name. qFatal stops the whole run when the name is absent, so a
// renamed control fails loudly instead of leading to a null dereference later.
template <typename T> T* Child(QWidget& window, const QString& name) {
    T* child = window.findChild<T*>(name);
    if (!child)
        qFatal("no widget %s", qPrintable(name));
    return child;
}

// Folder choices return whatever the test put in `folder`. The program and picture choices always
// return an empty string.
class TFixedChooser : public TOptionChooser {
public:
    QString folder;
    QString chooseFolder(QWidget*, const QString&) override { return folder; }
    QString chooseProgram(QWidget*, const QString&) override { return {}; }
    QString choosePicture(QWidget*, const QString&) override { return {}; }
};

} // namespace

// Every test function gets a fresh temporary folder as the application path, while one seeded
// catalogue is shared by all of them.
class TestOptions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void untouchedSaveWritesNothing_data();
    void untouchedSaveWritesNothing();
    void oneChangeWritesOneKey_data();
    void oneChangeWritesOneKey();
    void proxyPasswordIsNeverStoredInClear();
    void clearPasswordIsReadAndConcealedAtTheNextSave();
    void sourceOrderRoundTripDropsUnknownIds();
    void checksStopAtTheFirstProblem_data();
    void checksStopAtTheFirstProblem();
    void tmtFolderGivesItsStartProgram();

    void dialogWalksPagesCancelsAndSaves();
    void refusedSaveShowsThePageOfTheControl();
    void deletingTheDefaultPlayerLeavesNoDefault();
    void speedTestPicksTheFastestReachableAddress();
    void sourceTestSaysWhetherTheHostAnswers();
    void proxyDialogWritesTheConcealedPassword();
    void mainWindowCommandsOpenTheDialogsAndApplyLiveChoices();

private:
    // Both paths are asked for on each call, after init has set the application path for the
    // current test.
    QString cfg() const { return CfgFilePath(); }
    QString imdb() const { return ImdbAddressFilePath(); }

    // optional, so that init can emplace a new directory for each test. Emplacing destroys the
    // previous QTemporaryDir, which removes it with its files.
    std::optional<QTemporaryDir> m_folder;
    // Built once in initTestCase; its db() goes into every options dialog the tests open.
    std::unique_ptr<TSeededCatalogue> m_catalogue;
    TRecordingPrompt m_prompt;
    TFixedChooser m_chooser;
};

// The catalogue is built once because it does not depend on the per-test folder.
void TestOptions::initTestCase() {
    m_catalogue = std::make_unique<TSeededCatalogue>();
}

void TestOptions::init() {
    // The new folder becomes the application path before any file is written. No settings or IMDb
    // file carries over from an earlier test, and a dialog opened on it finds no IMDb.ini.
    m_folder.emplace();
    SetAppPath(m_folder->path());
    // Clears the recorded prompts and queued answers, so counts such as shown.size() == 1 see only
    // this test's prompts.
    m_prompt = {};
    m_chooser = {};
}

void TestOptions::untouchedSaveWritesNothing_data() {
    QTest::addColumn<QByteArray>("settings");
    // An unchanged model must save the bytes back exactly. That covers CR LF line ends, the
    // comment line, the user's cover-line order and the "enc:" password.
    QTest::newRow("keys of every kind") << UsedSettings;
    // Missing keys stay missing: the model's defaults are the readers' ones.
    QTest::newRow("no options at all") << QByteArray("[DBSettings]\r\nDBName=sample.fdb\r\n");
}

void TestOptions::untouchedSaveWritesNothing() {
    QFETCH(QByteArray, settings);
    // Both files are written before the model is built, since the tests expect it to read them
    // when it is constructed.
    WriteBytes(cfg(), settings);
    WriteBytes(imdb(), ImdbFile);
    TOptionsModel model(cfg(), imdb());
    // Throughout these tests an empty string from save() is taken as success.
    QCOMPARE(model.save(), QString());
    QCOMPARE(ReadBytes(cfg()), settings);
    QCOMPARE(ReadBytes(imdb()), ImdbFile);
}

void TestOptions::oneChangeWritesOneKey_data() {
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("line");
    // One row for each case: TimeOut already stored (20 in UsedSettings), BoxofficeSec absent in
    // an existing section, and FileCount whose whole section is absent.
    QTest::newRow("stored key") << int(TOption::TimeOut) << 30 << "TimeOut=30";
    QTest::newRow("missing key") << int(TOption::BoxofficeSec) << 9 << "BoxofficeSec=9";
    QTest::newRow("missing section") << int(TOption::FileCount) << 7 << "FileCount=7";
}

void TestOptions::oneChangeWritesOneKey() {
    QFETCH(int, option);
    QFETCH(int, value);
    QFETCH(QString, line);
    WriteBytes(cfg(), UsedSettings);
    TOptionsModel model(cfg(), imdb());
    model.setValue(TOption(option), value);
    QCOMPARE(model.save(), QString());
    // In the "stored key" row, TimeOut=20 becomes TimeOut=30, so the only new line is TimeOut=30.
    const QStringList added = NewLines(UsedSettings, ReadBytes(cfg()));
    // A new section brings its header line along.
    QCOMPARE(added.filter(QStringLiteral("=")), QStringList{line});
    // A second model reading the file back proves the option maps to the key that was written.
    QCOMPARE(TOptionsModel(cfg(), imdb()).value(TOption(option)), value);
}

void TestOptions::proxyPasswordIsNeverStoredInClear() {
    WriteBytes(cfg(), UsedSettings);
    TOptionsModel model(cfg(), imdb());
    // The fixture's "enc:" value is read back as clear text, so the model decodes the stored form.
    QCOMPARE(model.proxyPassword(), QStringLiteral("secret")); // the fixture's stored form
    // Holds a space and non-ASCII characters, so that encoding multibyte text is covered too.
    const QString password = QStringLiteral("s3cret 密码");
    model.setProxyPassword(password);
    QCOMPARE(model.save(), QString());

    const QString stored =
        TIniFile(cfg()).ReadString(QStringLiteral("Proxy"), QStringLiteral("Password"), {});
    // The stored value keeps the "enc:" prefix, and the clear text appears nowhere in the raw
    // bytes.
    QVERIFY(stored.startsWith(QLatin1String("enc:")));
    QVERIFY(!ReadBytes(cfg()).contains("s3cret"));
    // The HTTP workers read the password through the same function.
    QCOMPARE(ReadProxySettings(cfg()).password, password);
    // The browser setup reads the same clear password from the concealed value.
    QCOMPARE(BrowserSetup(cfg()).proxy.password(), password);
    QCOMPARE(TOptionsModel(cfg(), imdb()).proxyPassword(), password);
}

void TestOptions::clearPasswordIsReadAndConcealedAtTheNextSave() {
    // A password with no "enc:" prefix is taken as it stands.
    WriteBytes(cfg(), "[Proxy]\r\nUseProxy=1\r\nServerName=p\r\nPassword=plain-old\r\n");
    QCOMPARE(ReadProxySettings(cfg()).password, QStringLiteral("plain-old"));
    TOptionsModel model(cfg(), imdb());
    QCOMPARE(model.proxyPassword(), QStringLiteral("plain-old"));
    // Nothing was changed, yet the save rewrites the password in concealed form. Unlike the
    // untouched-save rows, the stored value here differs from what the model would write, and the
    // reader still returns the same clear text afterwards.
    QCOMPARE(model.save(), QString());
    QVERIFY(!ReadBytes(cfg()).contains("plain-old"));
    QCOMPARE(ReadProxySettings(cfg()).password, QStringLiteral("plain-old"));
}

void TestOptions::sourceOrderRoundTripDropsUnknownIds() {
    // " Foo " is dropped as unknown and the second imdb as a duplicate. Known ids missing from the
    // list are appended in the model's own order, giving imdb, tmdb, service, wikidata, douban.
    WriteBytes(cfg(), "[FilmSources]\r\nOrder=imdb, Foo ,tmdb,imdb\r\n");
    TOptionsModel model(cfg(), imdb());
    const QStringList read{"imdb", "tmdb", "service", "wikidata", "douban"};
    QCOMPARE(model.sourceOrder(), read);
    const QStringList chosen{"douban", "imdb", "tmdb", "service", "wikidata"};
    model.setSourceOrder(chosen);
    QCOMPARE(model.save(), QString());
    // The order is written comma-joined with no spaces, and it reads back unchanged.
    QCOMPARE(TIniFile(cfg()).ReadString("FilmSources", "Order", {}),
             QStringLiteral("douban,imdb,tmdb,service,wikidata"));
    QCOMPARE(TOptionsModel(cfg(), imdb()).sourceOrder(), chosen);
}

void TestOptions::checksStopAtTheFirstProblem_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("imdbChosen");
    // Row one has no IMDb file and TimeOut=0; only the time-out is reported. Row two has empty
    // settings and no IMDb file, so the address message comes out. The last two rows write
    // ImdbFile and a backup path, so only the page size or the FastCopy check can fail.
    QTest::newRow("time-out before the IMDb address")
        << QByteArray("[DownloadFilmInfo]\r\nTimeOut=0\r\n")
        << QStringLiteral("下载超时设置必须大于零，请检查！  ") << 2 << false;
    QTest::newRow("IMDb address") << QByteArray() << QStringLiteral("请选择IMDB链接！  ") << 2
                                  << false;
    QTest::newRow("page size with paging on")
        << QByteArray("[Pages]\r\nPageSize=0\r\n[Backup]\r\nPath=/b/\r\n")
        << QStringLiteral("每页数据量不能小等于零！  ") << 0 << true;
    QTest::newRow("FastCopy without its program")
        << QByteArray("[Options]\r\nCopy=1\r\n[Backup]\r\nPath=/b/\r\n")
        << QStringLiteral("请选择FastCopy主程序的安装路径！  ") << 1 << true;
}

void TestOptions::checksStopAtTheFirstProblem() {
    QFETCH(QByteArray, settings);
    QFETCH(QString, message);
    QFETCH(int, page);
    QFETCH(bool, imdbChosen);
    WriteBytes(cfg(), settings);
    if (imdbChosen)
        WriteBytes(imdb(), ImdbFile);
    // firstProblem reports a single message and the page index of the offending control; later
    // problems are not listed.
    const auto problem = TOptionsModel(cfg(), imdb()).firstProblem();
    QVERIFY(problem);
    QCOMPARE(problem->message, message);
    QCOMPARE(problem->page, page);
}

// The TMT folder's start program is the first of three names found in it; a
// folder with none is refused and cleared.
void TestOptions::tmtFolderGivesItsStartProgram() {
    QDir(m_folder->path()).mkdir("tmt");
    m_chooser.folder = m_folder->filePath("tmt");
    TOptionFrm dialog(m_catalogue->db(), m_prompt, m_chooser);
    auto* folder = Child<QLineEdit>(dialog, "edt_TMTPath");
    // With no start program in the empty folder, one prompt is shown and the path field is left
    // empty.
    QTest::mouseClick(Child<QPushButton>(dialog, "btn_TMTPath"), Qt::LeftButton);
    QCOMPARE(m_prompt.shown.size(), 1);
    QVERIFY(m_prompt.shown[0].text.endsWith(QStringLiteral("”中未检测到TMT的启动程序，请检查！")));
    QCOMPARE(folder->text(), QString());

    // Once uLaunchTMT6.exe exists, the same choice is accepted. The field then shows the folder in
    // native separators with a trailing separator.
    WriteBytes(m_chooser.folder + "/uLaunchTMT6.exe", "x");
    QTest::mouseClick(Child<QPushButton>(dialog, "btn_TMTPath"), Qt::LeftButton);
    QCOMPARE(folder->text(), QDir::toNativeSeparators(m_chooser.folder + "/"));
    // Saving stores the program's file name alone, the folder as shown in the field, and the
    // checkbox as 1.
    Child<QCheckBox>(dialog, "chk_TMT")->setChecked(true);
    QTest::mouseClick(Child<QPushButton>(dialog, "btn_Save"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const TOptionsSettings saved = ReadOptionsSettings(cfg());
    QCOMPARE(saved.tmtExe, QStringLiteral("uLaunchTMT6.exe"));
    QCOMPARE(saved.tmtPath, folder->text());
    QCOMPARE(saved.playBluyByTMT, 1);
}

// Every page shown (and photographed when YINGXIA_SHOTS names a folder), 取消
// writes nothing, 保存 writes the one change. A missing "IMDb.ini" is made
// with seven addresses and the second chosen.
void TestOptions::dialogWalksPagesCancelsAndSaves() {
    WriteBytes(cfg(), UsedSettings);
    // Screenshots are taken only when the variable is set and non-empty.
    const QString shots = qEnvironmentVariable("YINGXIA_SHOTS");
    const char* const names[] = {"general", "operation", "filminfo",
                                 "backup",  "coverview", "sources"};
    {
        TOptionFrm dialog(m_catalogue->db(), m_prompt, m_chooser);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The dialog must fit a 1024 by 768 screen.
        QVERIFY(dialog.width() <= 1024 && dialog.height() <= 768);
        QCOMPARE(dialog.currentPage(), TOptionFrm::General);
        // The dialog has already created IMDb.ini when it opened, before any save.
        const auto addresses = ReadImdbAddresses(imdb());
        QCOMPARE(addresses.urls.size(), 7);
        QCOMPARE(addresses.chosen, addresses.urls[1]);
        QCOMPARE(Child<QComboBox>(dialog, "cb_IMDbUrl")->currentIndex(), 1);
        // Kept so the test can show that Cancel leaves the created file as it was.
        const QByteArray createdImdb = ReadBytes(imdb());

        // The anchored pattern matches exactly the six page buttons, so the count check below
        // catches extra or missing ones.
        const QList<QAbstractButton*> toggles = dialog.findChildren<QAbstractButton*>(
            QRegularExpression("^btn_(General|Operation|FilmInfo|Backup|CoverView|Sources)$"));
        QCOMPARE(toggles.size(), 6);
        // For each page: the button's caption matches PageCaptions, a click switches to that page,
        // and exactly one page button stays checked.
        for (int page = 0; page < TOptionFrm::PageCount; ++page) {
            QAbstractButton* toggle = Child<QToolButton>(
                dialog, QStringList{"btn_General", "btn_Operation", "btn_FilmInfo", "btn_Backup",
                                    "btn_CoverView", "btn_Sources"}[page]);
            QCOMPARE(toggle->text(), TOptionFrm::PageCaptions()[page]);
            QTest::mouseClick(toggle, Qt::LeftButton);
            QCOMPARE(int(dialog.currentPage()), page);
            QCOMPARE(std::count_if(toggles.begin(), toggles.end(),
                                   [](QAbstractButton* b) { return b->isChecked(); }),
                     1);
            if (!shots.isEmpty()) {
                QDir().mkpath(shots);
                QVERIFY(dialog.grab().save(shots + "/options-" + names[page] + ".png"));
            }
        }
        // The stored values are on the controls, the cover lines in the stored order.
        QCOMPARE(Child<QComboBox>(dialog, "cb_Skin")->currentIndex(), 2);
        QCOMPARE(Child<QComboBox>(dialog, "cb_SaveType")->currentIndex(), 2);
        QCOMPARE(Child<QSpinBox>(dialog, "spin_FileCount")->value(), 5);
        QCOMPARE(Child<QComboBox>(dialog, "cb_DefaultPlayer")->currentText(), "VLC");
        auto* cover = Child<QListWidget>(dialog, "lst_CoverItems");
        QCOMPARE(cover->count(), 20);
        QCOMPARE(cover->item(0)->text(), QStringLiteral("IMDB评分（数字）"));
        QCOMPARE(cover->item(0)->checkState(), Qt::Checked);
        QCOMPARE(cover->item(2)->checkState(), Qt::Unchecked);

        // Cancel rejects the dialog and leaves both files byte for byte as they were.
        QTest::mouseClick(Child<QPushButton>(dialog, "btn_Cancel"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(ReadBytes(cfg()), UsedSettings);
        QCOMPARE(ReadBytes(imdb()), createdImdb);
    }
    // A second dialog on the same files; changing only the time-out yields one changed line and no
    // prompt.
    TOptionFrm dialog(m_catalogue->db(), m_prompt, m_chooser);
    dialog.show();
    Child<QSpinBox>(dialog, "spin_TimeOut")->setValue(45);
    QTest::mouseClick(Child<QPushButton>(dialog, "btn_Save"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(m_prompt.shown.size(), 0);
    QCOMPARE(NewLines(UsedSettings, ReadBytes(cfg())), QStringList{"TimeOut=45"});
}

void TestOptions::refusedSaveShowsThePageOfTheControl() {
    // There is no IMDb file, but the dialog creates one on opening, so the address check passes
    // and page size is the first problem.
    WriteBytes(cfg(), "[Pages]\r\nPageSize=0\r\n");
    TOptionFrm dialog(m_catalogue->db(), m_prompt, m_chooser);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Starting on Backup shows the jump: a refused save switches to General, checks its button and
    // focuses spin_PageSize. The dialog stays open and the file stays untouched.
    dialog.showPage(TOptionFrm::Backup);
    QTest::mouseClick(Child<QPushButton>(dialog, "btn_Save"), Qt::LeftButton);
    QCOMPARE(m_prompt.shown.size(), 1);
    QCOMPARE(m_prompt.shown[0].title, QStringLiteral("提示"));
    QCOMPARE(m_prompt.shown[0].text, QStringLiteral("每页数据量不能小等于零！  "));
    QCOMPARE(dialog.currentPage(), TOptionFrm::General);
    QVERIFY(Child<QToolButton>(dialog, "btn_General")->isChecked());
    QCOMPARE(QApplication::focusWidget(), Child<QSpinBox>(dialog, "spin_PageSize"));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(ReadBytes(cfg()), QByteArray("[Pages]\r\nPageSize=0\r\n"));
}

// Row 1 is VLC, which PlayerID=1 makes the default. Deleting it leaves the default-player box with
// no selection.
void TestOptions::deletingTheDefaultPlayerLeavesNoDefault() {
    WriteBytes(cfg(), UsedSettings);
    TOptionFrm dialog(m_catalogue->db(), m_prompt, m_chooser);
    auto* players = Child<QListWidget>(dialog, "lv_Players");
    auto* deleteButton = Child<QPushButton>(dialog, "btn_DeletePlayer");
    players->setCurrentRow(1);
    // One queued yes answers the delete confirmation.
    m_prompt.answers = {true};
    QTest::mouseClick(deleteButton, Qt::LeftButton);
    QCOMPARE(m_prompt.shown.last().text, QStringLiteral("是否确定删除：VLC？"));
    QCOMPARE(players->count(), 1);
    QCOMPARE(Child<QComboBox>(dialog, "cb_DefaultPlayer")->currentIndex(), -1);
    players->setCurrentRow(0);
    m_prompt.answers = {true};
    // Deleting the last player disables both Delete and Edit, since no row is left to act on.
    QTest::mouseClick(deleteButton, Qt::LeftButton);
    QVERIFY(!deleteButton->isEnabled());
    QVERIFY(!Child<QPushButton>(dialog, "btn_EditPlayer")->isEnabled());
    QTest::mouseClick(Child<QPushButton>(dialog, "btn_Save"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Saving writes no players and a default ID of -1.
    QCOMPARE(ReadPlayers(cfg()).size(), 0);
    QCOMPARE(ReadDefaultPlayerID(cfg()), -1);
}

void TestOptions::speedTestPicksTheFastestReachableAddress() {
    TFixtureServer server;
    // Three addresses: one returns 404, one answers with a delay, one answers at once.
    server.answer("/slow", TAnswer::Page("imdb").slow(300));
    server.answer("/fast", TAnswer::Page("imdb"));
    server.answer("/gone", TAnswer::Error(404));
    WriteBytes(imdb(), QStringLiteral("[IMDbUrl]\r\n01=%1\r\n02=%2\r\n03=%3\r\n")
                           .arg(server.url("/gone"), server.url("/slow"), server.url("/fast"))
                           .toUtf8());
    TOption_IMDbFrm test(m_prompt, imdb());
    QSignalSpy finished(&test, &TOption_IMDbFrm::testFinished);
    auto* testButton = Child<QPushButton>(test, "btn_Test");
    QTest::mouseClick(testButton, Qt::LeftButton);
    // The Test button is disabled while the test runs and enabled again once testFinished fires.
    // Ten seconds is the upper bound for the wait.
    QVERIFY(!testButton->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QVERIFY(testButton->isEnabled());
    auto* list = Child<QTreeWidget>(test, "lv_IMDbUrl");
    // The 404 address is marked unreachable with -1 in the milliseconds column, and the delayed
    // one shows a time ending in "ms". The current row moves to the quickest address, row 2, and
    // Use returns it.
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("无法访问"));
    QCOMPARE(list->topLevelItem(0)->text(TOption_IMDbFrm::MillisecondsColumn), "-1");
    QVERIFY(list->topLevelItem(1)->text(1).endsWith("ms"));
    QCOMPARE(list->currentItem(), list->topLevelItem(2));
    QTest::mouseClick(Child<QPushButton>(test, "btn_Use"), Qt::LeftButton);
    QCOMPARE(test.chosenAddress(), server.url("/fast"));
}

void TestOptions::sourceTestSaysWhetherTheHostAnswers() {
    TFixtureServer server;
    server.answer("/", TAnswer::Page("<html>home</html>"));
    // A port that was just free: nothing listens there.
    quint16 closedPort = 0;
    {
        // Listening on a free local port and then closing the probe gives a port with nothing
        // behind it.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    // Douban points at the fixture server under /douban, and IMDb at the closed port.
    WriteBytes(cfg(),
               QStringLiteral("[WebSites]\r\nDouban=%1/douban\r\nIMDb=http://127.0.0.1:%2\r\n")
                   .arg(server.baseUrl())
                   .arg(closedPort)
                   .toUtf8());
    TOptionFrm dialog(m_catalogue->db(), m_prompt, m_chooser);
    QTest::mouseClick(Child<QPushButton>(dialog, "btn_Test_douban"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(dialog, "btn_Test_imdb"), Qt::LeftButton);
    auto* douban = Child<QLabel>(dialog, "lbl_Test_douban");
    auto* imdbResult = Child<QLabel>(dialog, "lbl_Test_imdb");
    QTRY_COMPARE(douban->text(), QStringLiteral("可以连接"));
    QTRY_VERIFY(imdbResult->text().startsWith(QStringLiteral("无法连接")));
    // A failed test also puts its details into the label's tooltip.
    QVERIFY(!imdbResult->toolTip().isEmpty());
    // The request path is "/" even though the Douban address ends in /douban, so the test contacts
    // the host's root.
    QCOMPARE(server.requests().first().path, QStringLiteral("/"));
}

void TestOptions::proxyDialogWritesTheConcealedPassword() {
    // With UseProxy=0 the settings group starts disabled, and ticking the checkbox enables it.
    WriteBytes(cfg(), "[Proxy]\r\nUseProxy=0\r\n");
    TProxyFrm dialog(m_prompt);
    auto* group = Child<QWidget>(dialog, "gb_Proxy");
    QVERIFY(!group->isEnabled());
    Child<QCheckBox>(dialog, "chk_UseProxy")->setChecked(true);
    QVERIFY(group->isEnabled());
    // The surrounding spaces are trimmed before the server name is stored.
    Child<QLineEdit>(dialog, "edt_ServerName")->setText(" proxy.lan ");
    Child<QLineEdit>(dialog, "edt_Port")->setText("8080");
    Child<QLineEdit>(dialog, "edt_Password")->setText("pa55");
    QTest::mouseClick(Child<QPushButton>(dialog, "btn_ok"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const TProxySettings proxy = ReadProxySettings(cfg());
    QCOMPARE(proxy.useProxy, 1);
    QCOMPARE(proxy.serverName, QStringLiteral("proxy.lan"));
    QCOMPARE(proxy.port, 8080);
    // The password reads back in clear, while the raw file never holds it in clear.
    QCOMPARE(proxy.password, QStringLiteral("pa55"));
    QVERIFY(!ReadBytes(cfg()).contains("pa55"));
}

// The window's "首选项" shows the double-click actions in use and changes them
// (and the colour scheme) at once, even when the dialog is then cancelled.
void TestOptions::mainWindowCommandsOpenTheDialogsAndApplyLiveChoices() {
    WriteBytes(cfg(), UsedSettings);
    QWidget window;
    // The ribbon, commands and options commands are children of the window, so they are deleted
    // with it.
    auto* ribbon = new TRibbon(&window);
    auto* commands = new TMainCommands(*ribbon, &window);
    // The live settings handed to the dialog by reference. dbClickPageView = 3 lets the test check
    // that the dialog shows the value in use rather than the file's.
    TOptionsSettings inUse;
    inUse.dbClickPageView = 3;
    auto* options = new TOptionsCommands(*commands, m_catalogue->db(), m_prompt, &window,
                                         [&inUse]() -> TOptionsSettings& { return inUse; });
    options->connectCommands();
    // After connectCommands, both the Options and Proxy commands are available.
    QVERIFY(commands->isAvailable(commands->action("Options")));
    QVERIFY(commands->isAvailable(commands->action("Proxy")));

    int shownPageAction = -1;
    // A zero-delay timer runs once openOptions has entered the dialog's modal loop, where the
    // dialog is the active modal widget. setCurrentIndex does not emit activated, so the signal is
    // emitted by hand, as a user's pick would do.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TOptionFrm*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        shownPageAction = Child<QComboBox>(*dialog, "cb_DBClickPage")->currentIndex();
        auto* grid = Child<QComboBox>(*dialog, "cb_DBClickGrid");
        grid->setCurrentIndex(2);
        emit grid->activated(2);
        auto* skin = Child<QComboBox>(*dialog, "cb_Skin");
        skin->setCurrentIndex(1);
        emit skin->activated(1);
        QTest::mouseClick(Child<QPushButton>(*dialog, "btn_Cancel"), Qt::LeftButton);
    });
    // The dialog returns Rejected, yet the grid action and skin in inUse have already changed, and
    // the settings file is untouched.
    QCOMPARE(options->openOptions(), int(QDialog::Rejected));
    QCOMPARE(shownPageAction, 3);
    QCOMPARE(inUse.dbClickGridView, 2);
    QCOMPARE(inUse.skinID, 1);
    QCOMPARE(ReadBytes(cfg()), UsedSettings);

    // The same pattern closes the proxy dialog, which must be the active modal widget.
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(qobject_cast<TProxyFrm*>(dialog));
        QTest::mouseClick(Child<QPushButton>(*dialog, "btn_Cancel"), Qt::LeftButton);
    });
    QCOMPARE(options->openProxy(), int(QDialog::Rejected));
}

QTEST_MAIN(TestOptions)
#include "tst_options.moc"
