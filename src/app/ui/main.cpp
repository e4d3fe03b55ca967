// 影匣: the desktop program's entry.

#include "app/AppGlobals.h"
#include "app/ui/MessageBoxPrompt.h"
#include "db/DataFrm.h"
#include "mainwin/ui/MainFrm.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QMessageBox>

#include <clocale>

namespace {

// Non-ASCII file names reach the media library through the C locale.
void UseUtf8FileNames() {
    std::setlocale(LC_ALL, "");
    if (!QByteArray(std::setlocale(LC_CTYPE, nullptr)).contains("UTF-8"))
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

} // namespace

int main(int argc, char* argv[]) {
    UseUtf8FileNames();
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("影匣"));
    TMessageBoxPrompt prompt;

    TSingleInstance instance;
    if (!instance.TryStart()) {
        if (instance.AlreadyRunning())
            prompt.showMessage(TUserPrompt::Icon::Information, QStringLiteral("错误"),
                               QStringLiteral("《影匣》已经在运行中，请勿重复运行程序!"));
        else
            prompt.showMessage(TUserPrompt::Icon::Information, QStringLiteral("Error"),
                               QStringLiteral("创建互斥对象失败!"));
        return 0;
    }

    TDataFrm data(QApplication::applicationDirPath(), prompt);
    if (!data.connected())
        return 1;

    TmainFrm mainFrm(data);
    QObject::connect(&instance, &TSingleInstance::activationRequested, &mainFrm,
                     &TmainFrm::raiseToFront);
    mainFrm.show();
    return app.exec();
}
