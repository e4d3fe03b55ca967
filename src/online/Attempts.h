#pragma once

#include <QString>

// The retry rule every online request shares: each request made counts as an
// attempt; a failed or empty answer is asked again while fewer attempts than
// allowed were made ("DownloadFilmInfo"/"DownloadCount", default 2, so one
// retry). Each stage of a flow keeps its own counter.
class TAttempts {
public:
    explicit TAttempts(int allowed = 2)
        : m_allowed(allowed) {}

    // Counts the attempt about to be made and returns its number (1 for the first).
    int begin() { return ++m_made; }
    bool canRetry() const { return m_made < m_allowed; }
    int made() const { return m_made; }
    int allowed() const { return m_allowed; }
    void reset() { m_made = 0; }

private:
    int m_allowed;
    int m_made = 0;
};

// A window caption during a retry: the caption followed by "（第n次）".
inline QString RetryCaption(const QString& caption, int attempt) {
    return caption + QStringLiteral("（第") + QString::number(attempt) + QStringLiteral("次）");
}
