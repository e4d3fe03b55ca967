/*
 * Adds queued scan results one film at a time. The record builder fills each item's record, which
 * may then be completed online, given a cover from its folder and saved to the catalogue. run
 * keeps the unfinished items in m_remaining and removes an item only after it is saved, so a stop
 * or a failure leaves that item at the head. The titles and ids of saved films pile up in
 * m_savedTitles and m_savedIds and are reported through filmSaved.
 */
#include "acquire/ScanAddRun.h"

#include "acquire/ScanRecordBuilder.h"
#include "app/UserPrompt.h"
#include "db/DbError.h"
#include "model/CoverStore.h"
#include "model/Movies.h"

TScanAddRun::TScanAddRun(TDatabase& catalogue, TUserPrompt& prompt, TScanRecordBuilder& builder,
                         TScanAddSettings settings, TScanAddHooks hooks, TSaveOptions saveOptions)
    : m_catalogue(catalogue)
    , m_prompt(prompt)
    , m_builder(builder)
    , m_settings(settings)
    , m_hooks(std::move(hooks))
    , m_saveOptions(std::move(saveOptions)) {}

TScanAddRun::TOutcome TScanAddRun::run(const QList<TScanQueueItem>& items) {
    // A second run while one is active returns Stopped at once and leaves the queue alone.
    if (m_running)
        return Stopped;
    m_running = true;
    m_stopRequested = false;
    m_failure.clear();
    m_remaining = items;
    TOutcome outcome = Completed;
    while (!m_remaining.isEmpty()) {
        // The stop flag is read only between films, so a film already started is finished first.
        if (m_stopRequested) {
            outcome = Stopped;
            break;
        }
        outcome = addOne(m_remaining.first());
        if (outcome != Completed)
            break;
        m_remaining.removeFirst();
        // The last saved title and id exist here because addOne returns Completed only after Save
        // succeeded.
        emit filmSaved(m_savedTitles.last(), m_savedIds.last(), int(m_remaining.size()));
    }
    m_running = false;
    return outcome;
}

// Box office is looked up only when the setting is 1 and the film has an English title. Otherwise
// both fields are cleared, so nothing the download put there is saved.
void TScanAddRun::lookUpBoxOffice(TMovies& movie) {
    if (m_settings.boxOffice == 1 && !movie.Film_info().Title_en.isEmpty()) {
        if (m_hooks.lookUpBoxOffice)
            m_hooks.lookUpBoxOffice(movie);
        return;
    }
    movie.SetFilm_Boxoffice(TDecimal());
    movie.SetFilm_BoxOfficeURL(QString());
}

TScanAddRun::TOutcome TScanAddRun::addOne(const TScanQueueItem& item) {
    emit filmStarted(item.title);
    TMovies movie(m_settings.defaultSaveMode);
    if (item.kind == TScanKind::Folders)
        m_builder.buildFromFolder(movie, item.folder, item.title);
    else
        m_builder.buildFromFiles(movie, item.paths, item.title);

    if (m_settings.online && (!item.imdbId.isEmpty() || !item.doubanId.isEmpty())) {
        const TFilmLookup lookup{item.title, item.imdbId, item.doubanId};
        // A missing download hook counts as a failed download.
        const bool obtained = m_hooks.downloadFilm && m_hooks.downloadFilm(movie, lookup) == 1;
        if (!obtained && !m_settings.saveWhenDownloadFails)
            return DownloadFailed;
        if (obtained)
            lookUpBoxOffice(movie);
    }
    // The folder cover is tried only when neither the build nor the download gave a cover, and
    // only for items that have a folder.
    if (!movie.Film_info().HavCover && m_settings.autoAddCover && !item.folder.isEmpty())
        LoadCoverFromFolder(item.folder, movie);

    try {
        const int filmId = Save(m_catalogue, movie, SaveNewFilm, 0, m_saveOptions);
        m_savedTitles << movie.Film_info().Title;
        m_savedIds << filmId;
    } catch (const TDbError& e) {
        m_failure = e.message();
        m_prompt.error(QStringLiteral("影片《%1》保存失败。").arg(item.title));
        return SaveFailed;
    }
    return Completed;
}
