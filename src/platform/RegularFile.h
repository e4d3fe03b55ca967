#pragma once

#include <QString>

class QFile;

// Reading a file the user or a folder scan named. Only plain files are read:
// a named pipe blocks its reader until a writer comes (forever, when none
// does), and a device such as /dev/zero never ends, so one such name in a
// settings file or a film folder would hang the program.

// Opens `path` read-only into `file` when it is a plain file, a symbolic link
// to one included. The object actually opened is checked, not only the name,
// so a file swapped for a pipe in between is refused all the same, and opening
// never waits. Gives an empty text on success (the file is then open) and the
// reason, in words the user can be shown, otherwise.
QString OpenRegularFile(QFile& file, const QString& path);

// The reason `path` is not a plain file that can be read (missing, a folder, a
// pipe, a device…); empty when it is one. For messages and quick checks:
// readers still open through OpenRegularFile.
QString RegularFileProblem(const QString& path);
