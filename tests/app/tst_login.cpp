// The catalogue's login: mode and password in SYSCFG, the login dialog, the
// password dialog and the login step of the start.

#include "SeededCatalogue.h"

#include "app/AppGlobals.h"
#include "app/LoginPassword.h"
#include "app/UserPrompt.h"
#include "app/ui/LoginFrm.h"
#include "app/ui/Option_LoginFrm.h"
#include "app/ui/StartSequence.h"
#include "db/SysCfg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

// Found by argument-dependent lookup, so outside the anonymous namespace.
static bool operator==(const TRecordingPrompt::TShown& a, const TRecordingPrompt::TShown& b) {
    // Comparing icon, title and text lets QCOMPARE check a whole list of prompts, so the right
    // words under another icon or title still fail.
    return a.icon == b.icon && a.title == b.title && a.text == b.text;
}

namespace {

// SYSCFG row 888 holds the login mode and row 999 the password. init deletes both, so each test
// starts with no rows and the login off.
constexpr int ModeId = 888;
constexpr int PasswordId = 999;

using TRecorded = TRecordingPrompt::TShown;

// The notice the dialogs show for plain information, with the Information icon and the 提示 title,
// so a test only supplies the text.
TRecorded Hint(const char* text) {
    return {TUserPrompt::Icon::Information, QStringLiteral("提示"), QString::fromUtf8(text)};
}

// qFatal stops the test binary at once and names the missing widget, instead of crashing later on
// a null pointer.
template <typename T> T* Child(QWidget& window, const char* name) {
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("no widget %s", name);
    return child;
}

// Runs `act` on the modal dialog once it is up (the caller then blocks in its
// exec()); nothing happens when no dialog showed.
void WhenModalShows(std::function<void(QWidget&)> act) {
    // A zero timeout fires when events are next processed, which for a caller opening a modal
    // dialog is inside that dialog's exec(). With no dialog up, the callback finds no modal widget
    // and does nothing; the tests rely on this by processing events after PassLogin.
    QTimer::singleShot(0, [act] {
        if (QWidget* modal = QApplication::activeModalWidget())
            act(*modal);
    });
}

} // namespace

class TLoginTest : public QObject {
    Q_OBJECT

private slots:
    // One catalogue serves every test; init resets the rows it uses.
    void initTestCase() { m_catalogue = std::make_unique<TSeededCatalogue>(); }
    void init() {
        // Browse-only mode is global and is changed by the dialogs and by PassLogin, so it is
        // reset along with the rows.
        m_catalogue->exec("delete from SYSCFG where ID in (888, 999)");
        SetBrowseOnlyMode(false);
    }

    void loginModeIsAnIntegerOrZero_data();
    void loginModeIsAnIntegerOrZero();
    void passwordIsStoredAsSaltedHash();
    void storedTextIsComparedTrimmedAndCaseSensitive_data();
    void storedTextIsComparedTrimmedAndCaseSensitive();
    void clearingTurnsTheLoginOff();

    void wrongPasswordIsRefusedAndFieldCleared();
    void browseButtonOnlyInModeTwo_data();
    void browseButtonOnlyInModeTwo();
    void startGoesOnWithoutDialogWhenLoginIsOff_data();
    void startGoesOnWithoutDialogWhenLoginIsOff();
    void startLoginHidesSplashAndEndsOnCancel();

    void passwordDialogShowsModeButNeverThePassword_data();
    void passwordDialogShowsModeButNeverThePassword();
    void passwordDialogRefusesBadEntries_data();
    void passwordDialogRefusesBadEntries();
    void passwordDialogSetsPassword_data();
    void passwordDialogSetsPassword();
    void passwordDialogClearsPassword();
    void passwordDialogKeysAndCancel();

private:
    TDatabase& db() { return m_catalogue->db(); }
    // Writes both rows exactly as given, clear text included, as an older catalogue would hold
    // them.
    void store(const QString& mode, const QString& password) {
        WriteSysCfg(db(), ModeId, mode);
        WriteSysCfg(db(), PasswordId, password);
    }

    std::unique_ptr<TSeededCatalogue> m_catalogue;
};

// --- the stored settings ---------------------------------------------------------

void TLoginTest::loginModeIsAnIntegerOrZero_data() {
    QTest::addColumn<QString>("stored"); // "<none>": no row at all
    QTest::addColumn<int>("mode");
    QTest::newRow("no row") << "<none>" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("2") << "2" << 2;
    QTest::newRow("negative") << "-3" << -3;
    QTest::newRow("not a number") << "yes" << 0;
    QTest::newRow("not an integer") << "2.5" << 0;
    QTest::newRow("number with text") << "2x" << 0;
}

void TLoginTest::loginModeIsAnIntegerOrZero() {
    QFETCH(QString, stored);
    QFETCH(int, mode);
    if (stored != "<none>")
        WriteSysCfg(db(), ModeId, stored);
    // The whole stored text must be an integer: "2x", "2.5" and "yes" read as 0, while -3 is kept
    // as it is.
    QCOMPARE(ReadLoginMode(db()), mode);
}

void TLoginTest::passwordIsStoredAsSaltedHash() {
    // Blanks around the password are dropped before hashing, and the false browse flag gives mode
    // 1.
    SetLoginPassword(db(), "  Geheim密码 ", false);
    QCOMPARE(ReadSysCfg(db(), ModeId), "1");
    const QString stored = ReadSysCfg(db(), PasswordId);
    QVERIFY2(stored.startsWith("pbkdf2-sha256$"), qPrintable(stored));
    QVERIFY(!stored.contains("Geheim"));

    QVERIFY(CheckLoginPassword(db(), "Geheim密码"));
    // Typed text is trimmed as well, but case counts and a prefix is not enough.
    QVERIFY(CheckLoginPassword(db(), "\t Geheim密码  "));
    QVERIFY(!CheckLoginPassword(db(), "geheim密码"));
    QVERIFY(!CheckLoginPassword(db(), "Geheim"));
    QVERIFY(!CheckLoginPassword(db(), ""));
    QCOMPARE(ReadSysCfg(db(), PasswordId), stored); // checking rewrites nothing

    // The same password again gets another salt; browse allowed gives mode 2.
    SetLoginPassword(db(), "Geheim密码", true);
    QCOMPARE(ReadSysCfg(db(), ModeId), "2");
    QVERIFY(ReadSysCfg(db(), PasswordId) != stored);
    QVERIFY(CheckLoginPassword(db(), "Geheim密码"));
}

void TLoginTest::storedTextIsComparedTrimmedAndCaseSensitive_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    QTest::newRow("empty, empty") << ""
                                  << "" << true;
    QTest::newRow("empty, blanks") << ""
                                   << "   " << true;
    QTest::newRow("blanks, empty") << "  "
                                   << "" << true;
    QTest::newRow("empty, text") << ""
                                 << "x" << false;
    QTest::newRow("clear text") << "Abc123"
                                << "Abc123" << true;
    QTest::newRow("clear text, blanks around") << " Abc123"
                                               << "  Abc123 " << true;
    QTest::newRow("clear text, other case") << "Abc123"
                                            << "abc123" << false;
    QTest::newRow("clear text, blank inside") << "Abc123"
                                              << "Abc 123" << false;
    QTest::newRow("clear text, prefix") << "Abc123"
                                        << "Abc" << false;
    QTest::newRow("clear Chinese") << "影匣密码"
                                   << "影匣密码" << true;
    // A stored text that merely starts like a hash is still compared as clear text, then rewritten
    // as a real hash.
    QTest::newRow("clear text shaped like a hash") << "pbkdf2-sha256$x$y$z"
                                                   << "pbkdf2-sha256$x$y$z" << true;
}

// Older catalogues keep the password as clear text: it still opens the
// catalogue, and from then on only its hash is kept.
void TLoginTest::storedTextIsComparedTrimmedAndCaseSensitive() {
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    store("1", stored);

    QCOMPARE(CheckLoginPassword(db(), typed), matches);
    QCOMPARE(ReadSysCfg(db(), ModeId), "1");
    const QString after = ReadSysCfg(db(), PasswordId);
    // Nothing is rewritten on a mismatch, or when the stored text is blank: a blank stored text
    // matches empty or blank typing, yet stays as it is.
    if (!matches || stored.trimmed().isEmpty()) {
        QCOMPARE(after, stored);
        return;
    }
    // On a match the clear text is replaced by a hash that accepts the same typing and refuses
    // anything longer, e.g. the same text with "!" added.
    QVERIFY2(after.startsWith("pbkdf2-sha256$"), qPrintable(after));
    QVERIFY(!after.contains(stored.trimmed()));
    QVERIFY(CheckLoginPassword(db(), typed));
    QVERIFY(!CheckLoginPassword(db(), typed + "!"));
}

void TLoginTest::clearingTurnsTheLoginOff() {
    SetLoginPassword(db(), "secret", true);
    ClearLoginPassword(db());
    QCOMPARE(ReadSysCfg(db(), ModeId), "0");
    // The password row is kept but emptied, and mode 0 turns the login off.
    QCOMPARE(ReadSysCfg(db(), PasswordId), "");
    QCOMPARE(ReadLoginMode(db()), 0);
}

// --- the login dialog --------------------------------------------------------------

void TLoginTest::wrongPasswordIsRefusedAndFieldCleared() {
    // The dialog shows the path set here in cxEdt_dbName, in native separators.
    SetDBFileName(m_catalogue->path());
    SetLoginPassword(db(), "right", false);
    TRecordingPrompt prompt;
    TLoginFrm dialog(db(), prompt);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.windowTitle(), "影匣 - 登录");
    QCOMPARE(Child<QLineEdit>(dialog, "cxEdt_dbName")->text(),
             QDir::toNativeSeparators(m_catalogue->path()));
    auto* password = Child<QLineEdit>(dialog, "cxEdt_Password");
    QVERIFY(password->text().isEmpty());

    // Enter runs the check once, as 登录 does.
    QTest::keyClicks(password, "Right");
    QTest::keyClick(password, Qt::Key_Return);
    const TRecorded refused{TUserPrompt::Icon::Error, "警告", "密码错误！！！"};
    QCOMPARE(prompt.shown, QList<TRecorded>{refused});
    // After a refusal the field is emptied and focused for the next try, and the dialog stays open
    // without being accepted.
    QVERIFY(password->text().isEmpty());
    QVERIFY(password->hasFocus());
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    QTest::keyClicks(password, "wrong");
    QTest::mouseClick(Child<QPushButton>(dialog, "btn_ok"), Qt::LeftButton);
    QCOMPARE(prompt.shown.size(), 2);
    QVERIFY(dialog.isVisible());

    // Set on purpose: a correct password must clear browse-only mode.
    SetBrowseOnlyMode(true);
    // Blanks around the right password are trimmed, so this entry is accepted with no new prompt.
    QTest::keyClicks(password, " right ");
    QTest::mouseClick(Child<QPushButton>(dialog, "btn_ok"), Qt::LeftButton);
    QCOMPARE(prompt.shown.size(), 2);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!BrowseOnlyMode());
}

void TLoginTest::browseButtonOnlyInModeTwo_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("offered");
    QTest::newRow("1") << "1" << false;
    QTest::newRow("2") << "2" << true;
    // Only mode 2 enables the button; mode 3 leaves it off although a password is set.
    QTest::newRow("3") << "3" << false;
}

void TLoginTest::browseButtonOnlyInModeTwo() {
    QFETCH(QString, mode);
    QFETCH(bool, offered);
    store(mode, "secret");
    TRecordingPrompt prompt;
    TLoginFrm dialog(db(), prompt);
    dialog.show();
    auto* browse = Child<QPushButton>(dialog, "btn_browser");
    QCOMPARE(browse->isEnabled(), offered);

    // A click on the disabled button does nothing: the dialog stays Rejected and browse-only mode
    // stays off from init.
    QTest::mouseClick(browse, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(offered ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(BrowseOnlyMode(), offered);
    QVERIFY(prompt.shown.isEmpty());
}

void TLoginTest::startGoesOnWithoutDialogWhenLoginIsOff_data() {
    QTest::addColumn<QString>("mode"); // "<none>": no rows
    // Every row is a stored mode that ReadLoginMode returns as 0 or less, the negative one
    // included.
    QTest::newRow("no row") << "<none>";
    QTest::newRow("0") << "0";
    QTest::newRow("negative") << "-1";
    QTest::newRow("not a number") << "abc";
}

void TLoginTest::startGoesOnWithoutDialogWhenLoginIsOff() {
    QFETCH(QString, mode);
    if (mode != "<none>")
        store(mode, "secret");
    // Set so the test sees PassLogin clear browse-only mode even when it shows no dialog.
    SetBrowseOnlyMode(true);
    TRecordingPrompt prompt;
    QWidget splash;
    splash.show();
    bool dialogShown = false;
    WhenModalShows([&](QWidget& dialog) {
        dialogShown = true;
        dialog.close();
    });
    QVERIFY(PassLogin(db(), prompt, &splash));
    // Runs the pending WhenModalShows check now that PassLogin has returned; it finds no modal
    // dialog.
    QCoreApplication::processEvents();
    QVERIFY(!dialogShown);
    // With the login off, the splash is left showing.
    QVERIFY(splash.isVisible());
    QVERIFY(!BrowseOnlyMode());
}

void TLoginTest::startLoginHidesSplashAndEndsOnCancel() {
    store("2", "secret");
    TRecordingPrompt prompt;
    QWidget splash;
    splash.show();

    bool splashHidden = false;
    WhenModalShows([&](QWidget& dialog) {
        // Read while the login dialog is up, so it records the state of the splash at that moment.
        splashHidden = !splash.isVisible();
        QTest::mouseClick(Child<QPushButton>(dialog, "btn_cancel"), Qt::LeftButton);
    });
    // Cancel makes PassLogin fail, and the splash stays hidden afterwards.
    QVERIFY(!PassLogin(db(), prompt, &splash));
    QVERIFY(splashHidden);
    QVERIFY(!splash.isVisible());

    splash.show();
    WhenModalShows([&](QWidget& dialog) {
        QTest::keyClicks(Child<QLineEdit>(dialog, "cxEdt_Password"), "secret");
        // Key_Enter, the keypad key, submits the entry as Return does.
        QTest::keyClick(Child<QLineEdit>(dialog, "cxEdt_Password"), Qt::Key_Enter);
    });
    QVERIFY(PassLogin(db(), prompt, &splash));
    // After a correct password the splash shows again and browse-only mode stays off.
    QVERIFY(splash.isVisible());
    QVERIFY(!BrowseOnlyMode());

    WhenModalShows([&](QWidget& dialog) {
        // Mode 2 offers the browse button, which passes the login in browse-only mode.
        QTest::mouseClick(Child<QPushButton>(dialog, "btn_browser"), Qt::LeftButton);
    });
    QVERIFY(PassLogin(db(), prompt, &splash));
    QVERIFY(BrowseOnlyMode());
    // None of the three logins shows a prompt.
    QVERIFY(prompt.shown.isEmpty());
}

// --- the password dialog ---------------------------------------------------------

void TLoginTest::passwordDialogShowsModeButNeverThePassword_data() {
    QTest::addColumn<QString>("mode"); // "<none>": no rows
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("browse");
    QTest::newRow("no row") << "<none>" << false << false;
    QTest::newRow("0") << "0" << false << false;
    QTest::newRow("1") << "1" << true << false;
    QTest::newRow("2") << "2" << true << true;
}

void TLoginTest::passwordDialogShowsModeButNeverThePassword() {
    QFETCH(QString, mode);
    QFETCH(bool, on);
    QFETCH(bool, browse);
    // Clear text is stored, yet the dialog never fills either password field from it.
    if (mode != "<none>")
        store(mode, "clear-text");
    TRecordingPrompt prompt;
    TOption_LoginFrm dialog(db(), prompt);
    QCOMPARE(dialog.windowTitle(), "登录密码设置");
    QCOMPARE(Child<QCheckBox>(dialog, "cxChkBox_Password")->isChecked(), on);
    // The group box with the fields is enabled only while the password box is checked.
    QCOMPARE(Child<QGroupBox>(dialog, "cxGB1")->isEnabled(), on);
    QCOMPARE(Child<QCheckBox>(dialog, "cxChkBox_Browser")->isChecked(), browse);
    QCOMPARE(Child<QLineEdit>(dialog, "cxEdt_Password")->text(), "");
    QCOMPARE(Child<QLineEdit>(dialog, "cxEdt_Password2")->text(), "");
}

void TLoginTest::passwordDialogRefusesBadEntries_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("first empty") << ""
                                 << "abc"
                                 << "请输入密码！"
                                 << "cxEdt_Password" << false;
    // A blank first entry counts as empty but stays in the field as typed.
    QTest::newRow("first blank") << "   "
                                 << "abc"
                                 << "请输入密码！"
                                 << "cxEdt_Password" << false;
    QTest::newRow("second blank") << "abc"
                                  << " "
                                  << "请确认密码！"
                                  << "cxEdt_Password2" << false;
    // A mismatch empties both fields and sends focus back to the first.
    QTest::newRow("different") << "abc"
                               << "abd"
                               << "两次输入的密码不同，请重新设置！"
                               << "cxEdt_Password" << true;
    // The comparison keeps case, so abc and ABC differ.
    QTest::newRow("different case") << "abc"
                                    << "ABC"
                                    << "两次输入的密码不同，请重新设置！"
                                    << "cxEdt_Password" << true;
}

void TLoginTest::passwordDialogRefusesBadEntries() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    QFETCH(bool, cleared);
    // A stored login that a refused entry must leave untouched.
    store("1", "old");
    TRecordingPrompt prompt;
    TOption_LoginFrm dialog(db(), prompt);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    Child<QLineEdit>(dialog, "cxEdt_Password")->setText(first);
    Child<QLineEdit>(dialog, "cxEdt_Password2")->setText(second);
    QTest::mouseClick(Child<QPushButton>(dialog, "btn_ok"), Qt::LeftButton);

    // Each refusal shows exactly one notice, with its text taken from the row, and keeps the
    // dialog open.
    QCOMPARE(prompt.shown, QList<TRecorded>{Hint(message.toUtf8().constData())});
    QVERIFY(dialog.isVisible());
    // Focus moves to the field that needs fixing, as named in the row.
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    // Only a mismatch clears the first field; it also reads empty in the row where it started
    // empty.
    QCOMPARE(Child<QLineEdit>(dialog, "cxEdt_Password")->text().isEmpty(),
             cleared || first.isEmpty());
    QCOMPARE(Child<QLineEdit>(dialog, "cxEdt_Password2")->text().isEmpty(), cleared);
    QCOMPARE(ReadSysCfg(db(), ModeId), "1");
    QCOMPARE(ReadSysCfg(db(), PasswordId), "old");
}

void TLoginTest::passwordDialogSetsPassword_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("browse");
    QTest::addColumn<QString>("written");
    // The written mode follows only the browse box, 2 with it and 1 without, whatever mode was
    // stored before.
    QTest::newRow("from none, password only") << "0" << false << "1";
    QTest::newRow("from none, browse allowed") << "0" << true << "2";
    QTest::newRow("browse withdrawn") << "2" << false << "1";
}

void TLoginTest::passwordDialogSetsPassword() {
    QFETCH(QString, mode);
    QFETCH(bool, browse);
    QFETCH(QString, written);
    store(mode, "old");
    TRecordingPrompt prompt;
    TOption_LoginFrm dialog(db(), prompt);
    dialog.show();
    Child<QCheckBox>(dialog, "cxChkBox_Password")->setChecked(true);
    Child<QCheckBox>(dialog, "cxChkBox_Browser")->setChecked(browse);
    // The two entries differ only by blanks at the ends, which are trimmed before comparing and
    // storing, so both stand for "new pw".
    Child<QLineEdit>(dialog, "cxEdt_Password")->setText(" new pw");
    Child<QLineEdit>(dialog, "cxEdt_Password2")->setText("new pw  ");
    QTest::mouseClick(Child<QPushButton>(dialog, "btn_ok"), Qt::LeftButton);

    // Success shows one notice that the password takes effect at the next login.
    QCOMPARE(prompt.shown, QList<TRecorded>{Hint("密码已经设置，将于下次登录生效！")});
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(ReadSysCfg(db(), ModeId), written);
    // Only the hash is stored, and the old password no longer opens the catalogue.
    QVERIFY(!ReadSysCfg(db(), PasswordId).contains("new pw"));
    QVERIFY(CheckLoginPassword(db(), "new pw"));
    QVERIFY(!CheckLoginPassword(db(), "old"));
}

void TLoginTest::passwordDialogClearsPassword() {
    SetLoginPassword(db(), "secret", true);
    TRecordingPrompt prompt;
    TOption_LoginFrm dialog(db(), prompt);
    dialog.show();
    auto* usePassword = Child<QCheckBox>(dialog, "cxChkBox_Password");
    // Clicks 8 pixels from the left edge at mid height, where the check indicator sits, so the
    // mouse toggles the box as a user would.
    QTest::mouseClick(usePassword, Qt::LeftButton, {}, QPoint(8, usePassword->height() / 2));
    QVERIFY(!usePassword->isChecked());
    // Unchecking disables the group box that holds the password fields.
    QVERIFY(!Child<QGroupBox>(dialog, "cxGB1")->isEnabled());
    QTest::mouseClick(Child<QPushButton>(dialog, "btn_ok"), Qt::LeftButton);

    // With the box cleared, OK reports that password login is off, stores mode 0 and empties the
    // password row.
    QCOMPARE(prompt.shown, QList<TRecorded>{Hint("密码登录已经取消！")});
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(ReadSysCfg(db(), ModeId), "0");
    QCOMPARE(ReadSysCfg(db(), PasswordId), "");

    // The next start goes straight on.
    bool dialogShown = false;
    WhenModalShows([&](QWidget& modal) {
        dialogShown = true;
        modal.close();
    });
    // A null splash is allowed; with mode 0, PassLogin goes on at once.
    QVERIFY(PassLogin(db(), prompt, nullptr));
    // Flushes the pending WhenModalShows check, which finds no dialog.
    QCoreApplication::processEvents();
    QVERIFY(!dialogShown);
}

void TLoginTest::passwordDialogKeysAndCancel() {
    SetLoginPassword(db(), "secret", false);
    // Kept so the later cancel can be shown to leave the stored hash exactly as it was.
    const QString stored = ReadSysCfg(db(), PasswordId);
    TRecordingPrompt prompt;
    TOption_LoginFrm dialog(db(), prompt);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* first = Child<QLineEdit>(dialog, "cxEdt_Password");
    auto* second = Child<QLineEdit>(dialog, "cxEdt_Password2");

    // Enter walks from field to field and on to 确定 without pressing it.
    first->setFocus();
    QTest::keyClicks(first, "abc");
    QTest::keyClick(first, Qt::Key_Return);
    QVERIFY(second->hasFocus());
    QTest::keyClick(second, Qt::Key_Return);
    QVERIFY(Child<QPushButton>(dialog, "btn_ok")->hasFocus());
    QVERIFY(prompt.shown.isEmpty());
    QVERIFY(dialog.isVisible());

    // Cancel leaves the stored login as it was, even with the box cleared.
    Child<QCheckBox>(dialog, "cxChkBox_Password")->setChecked(false);
    QTest::mouseClick(Child<QPushButton>(dialog, "btn_Cancel"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(prompt.shown.isEmpty());
    QCOMPARE(ReadSysCfg(db(), ModeId), "1");
    QCOMPARE(ReadSysCfg(db(), PasswordId), stored);
}

QTEST_MAIN(TLoginTest)
#include "tst_login.moc"
