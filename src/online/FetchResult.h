#pragma once

#include <QByteArray>
#include <QString>

// What a fetch worker hands back to the object that created it, once, on that
// object's thread. Which fields a worker fills is written at each worker.
struct TFetchResult {
    int code = 1;          // 0 success, 1 failure
    QString url;           // the address as the creator gave it, for a retry
    QString filmId;        // the creator's own text, echoed (page worker only)
    QString text;          // the body, or the error text on failure (may be empty)
    QByteArray jpeg;       // the picture of the picture workers, on success
    qint64 elapsedMs = -1; // the speed test's time, -1 when the address failed
    // The HTTP status of the answer, 0 when none came (the API sources tell a
    // refused key, 401, and too many requests, 429, from other failures).
    int httpStatus = 0;
    int retryAfterSeconds = -1; // a 429's "Retry-After" in seconds, -1 when absent

    bool ok() const { return code == 0; }
    // The status line of the page worker: "0|" or "1|", the URL, "|", the FilmID, "|".
    QString pageStatus() const;
    // The status line of the service workers: "0|" or "1|", the URL, "|".
    QString serviceStatus() const;
};

// A status line read back: the code is the text before the first "|" as an
// integer, 1 when it is not one (an unreadable code counts as failure); the URL
// lies between the first and second "|", the FilmID between the second and third.
struct TFetchStatus {
    int code = 1;
    QString url;
    QString filmId;
};
TFetchStatus ParseFetchStatus(const QString& status);
