#pragma once

#include "model/MovieTypes.h"

#include <QList>
#include <QStringList>

class TUserPrompt;

// The media files of a copy as the film editor and the add windows list
// them: one row per file with its name, size and size text.

// GB with two decimals, as the copy's capacity is kept.
double CapacityInGigabytes(qint64 bytes);
// A file's row: its name (either separator), its size now (0 when missing).
TMediaFile MediaFileRow(const QString& path);
// The capacity of the listed files by their listed sizes.
double ListedCapacity(const TMediaFileList& files);
// Appends the files not yet listed (one file is one full path, whatever its
// separators or "." steps); the number of rows added.
int AppendMediaFiles(TMediaFileList& files, const QStringList& paths);
// "删除" of a file list: nothing chosen is told; otherwise the question (the
// file's name when one row is chosen) and, on Yes, every chosen row goes.
// True when rows were removed.
bool RemoveMediaFilesAsked(TUserPrompt& prompt, TMediaFileList& files, const QList<int>& rows);
