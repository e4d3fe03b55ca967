#pragma once

#include <QString>

#include <exception>

class TUserPrompt;

// How a failure reaches the collector: what went wrong in words they
// understand (Chinese), while the engine's own text and the failing statement
// go to the log, where whoever helps them can read it.

// The cause of a failure, worded for the collector.
QString FailureText(const std::exception& error);

// Everything known about the failure, for the log: the engine's message and
// the first line of the statement that failed.
QString FailureDetail(const std::exception& error);

// Logs the failure and tells the user: a message box titled "错误" whose text
// is `action` (what the user was doing, e.g. "无法读取影片列表。"; may be empty)
// followed by the cause.
void ReportFailure(TUserPrompt& prompt, const QString& action, const std::exception& error);

// Runs one command of a window; a failure is reported as above and the window
// goes on. Returns false when the command failed.
template <typename Command>
bool RunCommand(TUserPrompt& prompt, const QString& action, Command&& command) {
    try {
        command();
        return true;
    } catch (const std::exception& error) {
        ReportFailure(prompt, action, error);
        return false;
    }
}
