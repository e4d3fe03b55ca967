#pragma once

#include <QString>
#include <QStringList>

// What the program asks of the desktop shell and the file system: opening
// addresses, folders and documents, starting programs, and the folder-level file
// operations of the copy queue and the delete commands. Each returns true on
// success.

// Opens a web address in the user's browser. Needs a GUI application.
bool OpenUrl(const QString& url);
// The same, giving what to tell the user when no browser took the address
// ("无法打开网页浏览器：" + address), or an empty text when it opened.
QString OpenUrlProblem(const QString& url);

// Opens a folder in the system file browser, or a document with its program.
bool OpenFolder(const QString& folder);
bool OpenDocument(const QString& path);

// Starts a program file, or opens any other file with the program the system
// associates with it.
bool RunProgram(const QString& path);

// Starts a program with arguments, without waiting for it; workingFolder empty:
// the program's own folder.
bool StartProgram(const QString& program, const QStringList& arguments,
                  const QString& workingFolder = QString());

// Moves a file or a folder to the user's trash (recycle bin).
bool MoveToTrash(const QString& path);

// Deletes a folder and everything below it, permanently. A folder that does not
// exist is a failure.
bool DeleteFolderTree(const QString& folder);

// Copies a file, or a folder with everything below it, into targetFolder (a folder
// becomes a subfolder of it), overwriting files of the same name. The target
// folder is created when missing.
bool CopyIntoFolder(const QString& source, const QString& targetFolder);

// Moves a file or a folder into targetFolder like CopyIntoFolder. Across volumes
// the source is deleted only after everything has been copied.
bool MoveIntoFolder(const QString& source, const QString& targetFolder);

// Copies the plain files directly inside `from` (no subfolders) into `to`,
// overwriting files of the same name. `to` is created when missing.
bool CopyFolderFiles(const QString& from, const QString& to);
