#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// The walks of the disk scan through the user's folders. Folders reached
// through a symbolic link are entered once: every folder is known by its real
// (canonical) path, so a link back to a folder already seen (a loop) leads
// nowhere. A folder that cannot be read is skipped with a log line. Both walks
// end early when the cancel flag is set, keeping what they found so far.
struct TWalkControl {
    const std::atomic_bool* cancel = nullptr;
    std::function<void(const QString& line)> log;
    // Called now and then with the number of folders read so far and the
    // folder being read.
    std::function<void(int folders, const QString& folder)> progress;

    bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
};

struct TWalkedFolder {
    QString path;           // platform separators, no trailing separator
    bool holdsFilm = false; // HoldsFilm of the folder
};

// Every visible folder below root, depth first in name order, each listed
// before its own subfolders; a disc container (IsDiscContainer) is listed but
// not entered, so a film's disc structure and its "Sample" folder are not
// reported on their own. root itself is not listed.
QList<TWalkedFolder> WalkFilmFolders(const QString& root, const TWalkControl& control = {});

// Every file below root, files and subfolders in name order (as
// ListFilesRecursive gives them), hidden ones included.
QStringList WalkFiles(const QString& root, const TWalkControl& control = {});

// The log line of a folder that could not be read.
QString UnreadableFolderLine(const QString& folder, const QString& reason);
