/*
 * Runs the exit backup on a worker thread while a nested event loop keeps the program answering
 * the window system. The settings path, program path, catalogue name and connection parameters are
 * all read on this thread before the worker starts. The worker only writes `result`, which is read
 * after `wait()`.
 */
#include "app/ui/ExitBackup.h"

#include "app/AppGlobals.h"
#include "app/UserPrompt.h"
#include "app/ui/FlashFrm.h"
#include "db/Backup.h"
#include "db/DataFrm.h"

#include <QApplication>
#include <QDebug>
#include <QEventLoop>
#include <QThread>

#include <memory>

void RunExitBackup(const TDataFrm& data, TUserPrompt& prompt, bool showNotice, bool quiet) {
    std::unique_ptr<TFlashFrm> notice;
    if (showNotice) {
        notice = std::make_unique<TFlashFrm>();
        notice->show();
        notice->ShowStatus(QStringLiteral("正在备份影片库，请稍候..."));
        QApplication::processEvents();
    }
    TBackupResult result;
    const QString settings = CfgFilePath();
    const QString appPath = AppPath();
    const QString catalogue = DBFileName();
    const TConnectParams params = data.ibdbParams();
    QEventLoop loop;
    std::unique_ptr<QThread> worker(
        QThread::create([&] { result = RunBackup(settings, appPath, catalogue, params); }));
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // The nested loop is entered only while the backup still runs. The worker's finished signal
    // quits it, and user input is held back so no window command runs meanwhile.
    if (!worker->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Ensures the thread has fully ended before `result` is read and the QThread is destroyed.
    worker->wait();
    notice.reset();
    if (result.succeeded())
        return;
    qWarning().noquote() << "exit backup:" << result.problem;
    if (!quiet)
        prompt.error(QStringLiteral("备份影片库失败。\n") + result.problem);
}
