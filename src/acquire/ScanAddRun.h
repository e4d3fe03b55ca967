#pragma once

#include "acquire/ScanEntry.h"
#include "model/MovieSave.h"
#include "online/FilmSource.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class TDatabase;
class TMovies;
class TScanRecordBuilder;
class TUserPrompt;

// The online steps of the add run, bound by whoever runs it: the film
// download into the record (1 obtained, anything else failed or cancelled)
// and the box-office step.
struct TScanAddHooks {
    std::function<int(TMovies& movie, const TFilmLookup& lookup)> downloadFilm;
    std::function<void(TMovies& movie)> lookUpBoxOffice;
};

struct TScanAddSettings {
    bool online = true;       // "SearchHD"/"DownloadOnline"
    int boxOffice = 1;        // "DownLoadFilmInfo"/"Boxoffice"
    bool autoAddCover = true; // "SearchHD"/"AutoAddCover"
    int defaultSaveMode = 1;  // "Options"/"DefaultFilmSaveType"
    // Without anyone to ask (the command line), a film whose download failed
    // is saved with what the disk gave instead of stopping the run.
    bool saveWhenDownloadFails = false;
};

// The add run of the to-add list: each queued film in turn is built from the
// disk, downloaded when it has a number, given a cover from its folder when
// none came, and saved as a new film. A failed download or save stops the
// run; so does stop(), between two films. Films saved stay saved, and the
// items not saved are given back, the failed one first.
class TScanAddRun : public QObject {
    Q_OBJECT

public:
    enum TOutcome { Completed, Stopped, DownloadFailed, SaveFailed };

    TScanAddRun(TDatabase& catalogue, TUserPrompt& prompt, TScanRecordBuilder& builder,
                TScanAddSettings settings, TScanAddHooks hooks, TSaveOptions saveOptions);

    // Runs on the calling thread (the download runs its own event loop, so a
    // window stays responsive and stop() can arrive meanwhile). Refused
    // (returns Stopped, nothing done) while a run is under way.
    TOutcome run(const QList<TScanQueueItem>& items);
    void stop() { m_stopRequested = true; }
    bool isRunning() const { return m_running; }

    const QStringList& savedTitles() const { return m_savedTitles; }
    const QList<int>& savedFilmIds() const { return m_savedIds; }
    const QList<TScanQueueItem>& remaining() const { return m_remaining; }
    // Why the run stopped on a failure (the engine's text, for the log).
    const QString& failure() const { return m_failure; }

signals:
    void filmStarted(const QString& title);
    void filmSaved(const QString& title, int filmId, int remaining);

private:
    TOutcome addOne(const TScanQueueItem& item);
    void lookUpBoxOffice(TMovies& movie);

    TDatabase& m_catalogue;
    TUserPrompt& m_prompt;
    TScanRecordBuilder& m_builder;
    TScanAddSettings m_settings;
    TScanAddHooks m_hooks;
    TSaveOptions m_saveOptions;
    bool m_running = false;
    bool m_stopRequested = false;
    QStringList m_savedTitles;
    QList<int> m_savedIds;
    QList<TScanQueueItem> m_remaining;
    QString m_failure;
};
