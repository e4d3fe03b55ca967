// 影匣: the desktop program's entry.

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "app/ui/FlashFrm.h"
#include "app/ui/MessageBoxPrompt.h"
#include "app/ui/Skin.h"
#include "app/ui/StartSequence.h"
#include "db/DataFrm.h"
#include "mainwin/ui/MainFrm.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"

#include <QApplication>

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

// False (after telling the user) when another copy runs or the guard fails.
bool IsFirstInstance(TSingleInstance& instance, TUserPrompt& prompt) {
    if (instance.TryStart())
        return true;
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

} // namespace

int main(int argc, char* argv[]) {
    UseUtf8FileNames();
    PrepareEmbeddedBrowser();
    QApplication app(argc, argv);
    // The program's title is its windows' own captions ("影匣", "影匣 - 登录"): a
    // display name would be appended to each of them by the window system.
    TMessageBoxPrompt prompt;

    // Held until the process ends; a second copy is refused and leaves this one
    // as it is.
    TSingleInstance instance;
    if (!IsFirstInstance(instance, prompt))
        return 0;

    SetAppPath(QApplication::applicationDirPath());
    ApplySkin(ReadOptionsSettings(CfgFilePath()).skinID);
    auto splash = std::make_unique<TFlashFrm>();
    splash->show();
    QApplication::processEvents();

    TDataFrm data(QApplication::applicationDirPath(), prompt);
    if (!data.connected())
        return 1;

    if (!PassLogin(data.IBDB(), prompt, splash.get()))
        return 0;

    TmainFrm mainFrm(data);
    splash.reset();
    // After the catalogue is attached: the engine has put its own handlers in.
    TTerminationSignals termination;
    termination.install();
    QObject::connect(&termination, &TTerminationSignals::terminationRequested, &mainFrm,
                     &QWidget::close);
    mainFrm.show();
    return app.exec();
}
