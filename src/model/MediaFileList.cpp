/*
 * Keeps the media-file list of a copy. Each row holds a file's name, path, size text and byte
 * size, and the capacity is the byte total in GB rounded to two decimals. Appending compares
 * normalised absolute paths so that a file is listed once. Removing asks through the prompt first
 * and then deletes rows from the highest index down.
 */
#include "model/MediaFileList.h"

#include "app/TextOps.h"
#include "app/UserPrompt.h"
#include "platform/PathUtils.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// Separators are converted before QFileInfo makes the path absolute, so spellings that differ only
// in separators compare equal.
QString SamePathKey(const QString& path) {
    return QFileInfo(ToSlashSeparators(path)).absoluteFilePath();
}

} // namespace

double CapacityInGigabytes(qint64 bytes) {
    // 1610612736 bytes give 1.5 exactly. 1.234567 GB worth of bytes gives 123.4567, which rounds
    // to 123 and yields 1.23.
    return std::round(double(bytes) / 1073741824.0 * 100.0) / 100.0;
}

TMediaFile MediaFileRow(const QString& path) {
    const qint64 size = QFileInfo(ToSlashSeparators(path)).size();
    // ID is 0 for a new row. QFileInfo reports size 0 for a missing file, so such a row counts
    // nothing toward capacity.
    return TMediaFile{0, LastPathComponent(path), path, FormatByteSize(size), size};
}

double ListedCapacity(const TMediaFileList& files) {
    qint64 total = 0;
    for (const TMediaFile& file : files)
        total += file.FileSize;
    return CapacityInGigabytes(total);
}

int AppendMediaFiles(TMediaFileList& files, const QStringList& paths) {
    QStringList listed;
    for (const TMediaFile& file : files)
        listed << SamePathKey(file.FullFileName);
    int added = 0;
    for (const QString& path : paths) {
        // Each accepted key is added to listed at once, so a path repeated within paths itself is
        // also added only once.
        if (path.isEmpty() || listed.contains(SamePathKey(path)))
            continue;
        listed << SamePathKey(path);
        files << MediaFileRow(path);
        ++added;
    }
    return added;
}

bool RemoveMediaFilesAsked(TUserPrompt& prompt, TMediaFileList& files, const QList<int>& rows) {
    if (rows.isEmpty()) {
        prompt.hint(QStringLiteral("请先选择需要从列表中删除的文件！  "));
        return false;
    }
    const int first = rows.first();
    // The file is named only when exactly one row is chosen and that row exists. Otherwise the
    // generic question is used.
    const QString question = rows.size() == 1 && first >= 0 && first < files.size()
                                 ? QStringLiteral("是否确定将文件“") + files.at(first).FileName +
                                       QStringLiteral("”从列表中删除？")
                                 : QStringLiteral("是否确定将选定文件从列表删除？");
    if (!prompt.askYesNo(QStringLiteral("提示"), question))
        return false;
    QList<int> doomed = rows;
    // Sorting in descending order keeps each removeAt from shifting rows still to be removed. For
    // example, {1, 3, 1} becomes {3, 1}.
    std::sort(doomed.begin(), doomed.end(), std::greater<int>());
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
    bool removed = false;
    for (int row : doomed)
        if (row >= 0 && row < files.size()) {
            files.removeAt(row);
            removed = true;
        }
    // The result is false after a Yes when every chosen row is out of range.
    return removed;
}
