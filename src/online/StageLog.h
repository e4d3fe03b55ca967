#pragma once

#include <QString>

// The log lines a download stage writes when it starts: the first attempt's
// line and, for a retry, the same words with the attempt's number in the
// stage's own bracket style ("开始下载影片中文信息（第2次）...",
// "开始搜索影片中文信息 (第2次)...").
struct TStageLog {
    enum class Brackets { FullWidth, HalfWidth };

    QString words; // "开始下载影片中文信息"
    Brackets brackets = Brackets::FullWidth;
    QString firstEnding = QStringLiteral("..."); // after the words on the first attempt

    QString line(int attempt) const {
        if (attempt <= 1)
            return words + firstEnding;
        const QString n = QString::number(attempt);
        return brackets == Brackets::FullWidth
                   ? words + QStringLiteral("（第") + n + QStringLiteral("次）...")
                   : words + QStringLiteral(" (第") + n + QStringLiteral("次)...");
    }
};
