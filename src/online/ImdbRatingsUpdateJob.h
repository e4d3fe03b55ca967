#pragma once

#include "online/ImdbRatingsUpdate.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class TBackgroundReader;
class TDatabase;

// The ratings update from IMDb's data file run off the caller's thread, on an
// attachment of its own, so that a window stays responsive over the minutes a
// large catalogue may take. Progress and the end are signalled on the thread
// that started the job. The destructor cancels a running update and waits for
// it (what was committed stays).
class TImdbRatingsUpdateJob : public QObject {
    Q_OBJECT

public:
    explicit TImdbRatingsUpdateJob(TDatabase& database, QObject* parent = nullptr);
    ~TImdbRatingsUpdateJob() override;

    // Starts the update of the catalogue from the ratings file; once per job.
    void start(const QString& ratingsFile);
    // Stops at the next check (the batch not yet written is dropped).
    void cancel() { m_cancel = true; }
    bool isRunning() const { return m_running; }
    // Valid once finished() was signalled.
    const TImdbRatingsUpdateResult& result() const { return m_result; }

    // Options for the update (batch size, progress interval); set before start.
    int batchSize = TImdbRatingsUpdateOptions().batchSize;
    int progressLines = TImdbRatingsUpdateOptions().progressLines;

signals:
    void progressed(qint64 rowsRead, int filmsUpdated, double fileShare);
    void finished();

private:
    void finish(bool opened, const TImdbRatingsUpdateResult& result);

    TDatabase& m_database;
    std::atomic_bool m_cancel{false};
    bool m_running = false;
    TImdbRatingsUpdateResult m_result;
    std::unique_ptr<TBackgroundReader> m_worker;
};
