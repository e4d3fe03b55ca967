// 影匣: the desktop program's entry.

#include "app/AppGlobals.h"
#include "app/Failure.h"
#include "app/Settings.h"
#include "app/StartProbe.h"
#include "app/ui/ExitBackup.h"
#include "app/ui/FlashFrm.h"
#include "app/ui/GuardedApplication.h"
#include "app/ui/MessageBoxPrompt.h"
#include "app/ui/QtTranslations.h"
#include "app/ui/Skin.h"
#include "app/ui/StartSequence.h"
#include "db/DataFrm.h"
#include "db/FbClient.h"
#include "mainwin/ProgramFolders.h"
#include "mainwin/ui/MainFrm.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"

#include <QDebug>
#include <QDialog>
#include <QProgressDialog>
#include <QTimer>

#include <clocale>
#include <memory>
#include <unistd.h>

namespace {

// Non-ASCII file names reach the media library through the C locale.
void UseUtf8FileNames() {
    std::setlocale(LC_ALL, "");
    if (!QByteArray(std::setlocale(LC_CTYPE, nullptr)).contains("UTF-8"))
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

// The copy that holds the lock is backing up its catalogue after its window
// closed: wait for it (the user may give up) instead of refusing to start.
bool WaitForClosingCopy(TSingleInstance& instance, TTerminationSignals& termination) {
    QProgressDialog wait(
        QStringLiteral("上一次运行的《影匣》正在备份影片库，备份完成后将自动启动……"),
        QStringLiteral("取消"), 0, 0);
    wait.setWindowTitle(QStringLiteral("影匣"));
    wait.setMinimumDuration(0);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
        if (instance.TryStart())
            wait.accept();
        else if (!instance.AlreadyRunning())
            wait.cancel();
    });
    QObject::connect(&termination, &TTerminationSignals::terminationRequested, &wait,
                     &QProgressDialog::cancel);
    poll.start(250);
    wait.exec();
    return instance.TryStart();
}

// False (after telling the user) when another copy runs or the guard fails.
bool IsFirstInstance(TSingleInstance& instance, TUserPrompt& prompt,
                     TTerminationSignals& termination) {
    if (instance.TryStart())
        return true;
    if (instance.AlreadyRunning() && instance.OwnerIsClosing())
        return WaitForClosingCopy(instance, termination);
    if (instance.AlreadyRunning())
        prompt.showMessage(TUserPrompt::Icon::Information, QStringLiteral("错误"),
                           QStringLiteral("《影匣》已经在运行中，请勿重复运行程序!"));
    else
        prompt.showMessage(TUserPrompt::Icon::Information, QStringLiteral("Error"),
                           QStringLiteral("创建互斥对象失败!"));
    return false;
}

// The page view's embedded browser: its engine shares OpenGL contexts with the
// window, and its process sandbox refuses to start under the superuser.
void PrepareEmbeddedBrowser() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// A request to end the program closes whatever dialog is open (the login
// dialog, a message box), so the step that opened it can end the start-up.
void CloseDialogsOnTermination(TTerminationSignals& termination) {
    QObject::connect(&termination, &TTerminationSignals::terminationRequested, qApp, [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
                dialog->reject();
    });
}

// An older or not yet converted catalogue is browsed, never changed.
void EnterBrowseOnlyWhenNeeded(const TDataFrm& data, TUserPrompt& prompt) {
    const TCatalogueState& state = data.catalogueState();
    if (state.canChange())
        return;
    SetBrowseOnlyMode(true);
    prompt.hint(state.message);
}

int RunProgram(TTerminationSignals& termination, TUserPrompt& prompt) {
    // Held until the process ends; a second copy is refused and leaves this one
    // as it is.
    TSingleInstance instance;
    if (!IsFirstInstance(instance, prompt, termination))
        return 0;

    SetAppPath(QApplication::applicationDirPath());
    ApplySkin(ReadOptionsSettings(CfgFilePath()).skinID);
    auto splash = std::make_unique<TFlashFrm>();
    splash->show();
    QApplication::processEvents();
    if (termination.pending())
        return 0;

    // The engine puts its own handlers in as it loads; a request that came
    // while it attaches a catalogue would shut it down under the program. It
    // is loaded first, and ours go back before any catalogue is touched.
    {
        const TTerminationSignals::THold hold;
        TFbClient::loadEngine();
        termination.install();
    }
    TDataFrm data(QApplication::applicationDirPath(), prompt, [](const QString& step) {
        ShowSplashStatus(QStringLiteral("升级影片库：") + step);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // A request that came while the engine loaded may have reached its
    // handlers too (they pass it on to ours) and shut it down: ending is what
    // was asked for, not a failure.
    if (termination.pending())
        return 0;
    if (!data.connected())
        return 1;

    if (!PassLogin(data.IBDB(), prompt, splash.get()) || termination.pending())
        return 0;
    EnterBrowseOnlyWhenNeeded(data, prompt);

    auto mainFrm = std::make_unique<TmainFrm>(data);
    splash.reset();
    bool askedToEnd = termination.pending();
    QObject::connect(&termination, &TTerminationSignals::terminationRequested, mainFrm.get(), [&] {
        askedToEnd = true;
        mainFrm->close();
    });
    if (!askedToEnd) {
        WatchStartProbe(*mainFrm);
        mainFrm->show();
        QApplication::exec();
    }
    const bool wasShown = mainFrm->wasShown();
    mainFrm.reset();
    // The window is gone; the backup may take a while, and a copy started
    // meanwhile should wait for it rather than refuse.
    instance.AnnounceClosing();
    RunExitBackup(data, prompt, wasShown, askedToEnd);
    RemoveTempFolder(AppPath());
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    TTerminationSignals::catchEarly();
    UseUtf8FileNames();
    PrepareEmbeddedBrowser();
    TGuardedApplication app(argc, argv);
    LoadQtChineseTranslations(app);
    // The program's title is its windows' own captions ("影匣", "影匣 - 登录"): a
    // display name would be appended to each of them by the window system.
    TTerminationSignals termination;
    termination.install();
    CloseDialogsOnTermination(termination);
    TMessageBoxPrompt prompt;
    try {
        return RunProgram(termination, prompt);
    } catch (const std::exception& error) {
        if (termination.pending())
            qWarning().noquote() << "failure while ending:" << FailureDetail(error);
        else
            ReportFailure(prompt, QStringLiteral("影匣无法继续运行。"), error);
        return 1;
    }
}
