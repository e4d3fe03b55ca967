#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <utility>

// Every file the program writes (settings and layout files, pages, pictures,
// poster and film copies) goes through these two functions. The content goes
// to a temporary file in the target's own folder, is flushed to the disk and
// only then renamed over the target: a reader, a crash or a full disk leaves
// either the old file or the whole new one, never a part of it.
//
// - The target's folder must exist; nothing is created on the way.
// - A target that is a folder, a pipe or a device is refused; a symbolic link
//   is written through (the file it points at is replaced, the link stays).
// - A replaced file keeps its permissions.
// - Every step is checked; a failure removes the temporary file, leaves the
//   target as it was and gives the reason in words the user can be shown.

// Success, or why the file was not written. Never to be dropped unread.
class [[nodiscard]] TFileWriteResult {
public:
    TFileWriteResult() = default; // success
    static TFileWriteResult Failed(QString reason) {
        TFileWriteResult result;
        result.m_error = std::move(reason);
        return result;
    }

    bool ok() const { return m_error.isEmpty(); }
    explicit operator bool() const { return ok(); }
    const QString& error() const { return m_error; }

private:
    QString m_error;
};

// Replaces (or creates) the file with exactly these bytes.
TFileWriteResult WriteWholeFile(const QString& path, const QByteArray& bytes);

// A further look at a finished copy before it takes the target's name: gives
// the reason to refuse it, or an empty text.
using TCopyCheck = std::function<QString(const QString& copiedFile)>;

// Copies a plain file (never a pipe or device, which could block or never end)
// to `target`. The copy takes the target's name only when its size equals the
// source's and `check`, when given, accepts it. Copying a file onto itself
// succeeds without writing. The copy gets the source's permissions.
TFileWriteResult CopyWholeFile(const QString& source, const QString& target,
                               const TCopyCheck& check = {});
