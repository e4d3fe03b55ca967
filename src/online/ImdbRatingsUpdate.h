#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>

class TDatabase;

// The ratings of the whole catalogue from IMDb's title.ratings data file, in
// one pass over the file: every film whose IMDb number has a line gets
// IMDBRATING (to one decimal), IMDBVOTES and RATINGPICID (the rating to a
// whole star, halves away from zero), rounded as the catalogue service's
// ratings are. Films are written by their ID, a batch of films per
// transaction, and only where a value changed; a film without a line, or with
// a line without a rating above 0 or votes, keeps what it has. Each film's
// three values are written together, so a cancel or a failure between
// batches leaves every film either as it was or fully updated.

struct TImdbRatingsProgress {
    qint64 rowsRead = 0;    // rating lines read so far
    int filmsUpdated = 0;   // films written (committed) so far
    double fileShare = 0.0; // share of the file read, 0 to 1
};

struct TImdbRatingsUpdateOptions {
    // Films per transaction.
    int batchSize = 1000;
    // Lines between two progress reports (and cancel checks).
    int progressLines = 65536;
    // Called on the updating thread, also once at the end.
    std::function<void(const TImdbRatingsProgress&)> progress;
    // Set (from any thread) to stop at the next check; the batch not yet
    // written is dropped.
    const std::atomic_bool* cancel = nullptr;
};

struct TImdbRatingsUpdateResult {
    enum class Status { Done, Cancelled, Failed };
    Status status = Status::Done;
    qint64 rowsRead = 0;       // good rating lines
    qint64 malformedLines = 0; // lines skipped as not rating lines
    int filmsWithNumber = 0;   // films with a usable IMDb number
    int filmsMatched = 0;      // of which the file has a rating line
    int filmsUpdated = 0;      // of which a value changed and was written
    QString error;             // for Failed: what went wrong, for the collector
};

TImdbRatingsUpdateResult
UpdateRatingsFromImdbDatasets(TDatabase& db, const QString& ratingsFile,
                              const TImdbRatingsUpdateOptions& options = {});

// A one-line account of the result in Chinese, e.g. for a status line.
QString ImdbRatingsUpdateSummary(const TImdbRatingsUpdateResult& result);
