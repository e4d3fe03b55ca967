/*
 * Runs the built yingxia-cli with the given arguments, waits up to two minutes, and returns its
 * exit code together with its stdout and stderr read as UTF-8.
 */
#include "CliRunner.h"

#include <QProcess>

TCliResult RunCli(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(YINGXIA_CLI_PATH), args);
    TCliResult result;
    if (!process.waitForFinished(120000)) {
        process.kill();
        result.err = QStringLiteral("yingxia-cli did not finish");
        return result;
    }
    // A process that crashed reports -1, the same value a timeout leaves in place.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}
