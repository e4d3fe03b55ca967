#pragma once

#include <QString>
#include <QStringList>

// Path helpers for paths as the catalogue stores them. Catalogues made on Windows
// hold "E:\Movies\X"; paths made here hold the platform's own separator. Every
// helper reads both '\' and '/' as separators, and every path it builds uses the
// platform's separator (QDir::separator()).

// True for '\' and '/'.
bool IsPathSeparator(QChar c);

// The platform's separator: '\' on Windows, '/' elsewhere.
QChar PathSeparator();

// The path with every '\' and '/' replaced by the platform's separator.
QString ToPlatformSeparators(const QString& path);

// The path with every '\' replaced by '/' (the form Qt's file classes read everywhere).
QString ToSlashSeparators(const QString& path);

// The non-empty components: "E:\Movies\X\" -> {"E:", "Movies", "X"},
// "/media/disk/X" -> {"media", "disk", "X"}.
QStringList PathComponents(const QString& path);

// The last component, a trailing separator ignored: "E:\Movies\X\" -> "X".
QString LastPathComponent(const QString& path);

// The folder holding the last component, as written in the path (no trailing
// separator except for a root): "E:\Movies\X" -> "E:\Movies", "E:\X" -> "E:\",
// "/X" -> "/", "X" -> "".
QString ParentPath(const QString& path);

// folder + separator + name, without doubling a separator at the joint; the
// platform's separator is used. An empty folder gives the name.
QString JoinPath(const QString& folder, const QString& name);

// The path ending with one separator: the platform's one is added when the path
// ends with neither '\' nor '/'. An empty path stays empty (an empty folder must
// not turn into the file-system root).
QString AddTrailingBackslash(const QString& path);

// The path without trailing separators; a root made only of separators ("/") is
// kept as it is.
QString RemoveTrailingBackslash(const QString& path);

// The extension of the last component with its dot, as Windows sees it:
// "a.b.MKV" -> ".MKV", "a" -> "", ".nfo" -> ".nfo".
QString FileExtension(const QString& path);

// True for "X:" followed by a separator or by nothing (a Windows drive path).
bool IsDriveLetterPath(const QString& path);

// True for a path that starts with two separators (a Windows network share).
bool IsNetworkSharePath(const QString& path);
