/*
 * Identifies a scan candidate for the to-add list: the local entry, an online lookup when no NFO
 * number was found, then a question when the catalogue already holds the number. Queued means the
 * item is ready, Left means the collector declined a film already held, and Stop means the search
 * or the pick did not finish.
 */
#include "acquire/ScanQueueing.h"

#include "app/UserPrompt.h"
#include "db/Lookups.h"
#include "platform/PathUtils.h"

TScanQueueing::TScanQueueing(TDatabase& catalogue, TUserPrompt& prompt, TScanQueueHooks hooks)
    : m_catalogue(catalogue)
    , m_prompt(prompt)
    , m_hooks(std::move(hooks)) {}

TScanQueueing::TStep TScanQueueing::identify(const QString& path, const TScanQueueChoices& choices,
                                             TScanQueueItem& item) {
    const TScanEntry entry =
        MakeScanEntry(choices.kind, path, choices.namingRule, choices.filterSample);
    item = QueueItemFor(choices.kind, entry);
    // Offline there is no lookup and no duplicate question; every candidate is queued.
    if (!choices.online) {
        // Numbers are only of use to a download, which needs the online search on.
        item.imdbId.clear();
        return Queued;
    }
    // An NFO number skips the search; the fingerprint is only passed here, never for merged files.
    if (item.imdbId.isEmpty()) {
        const TStep found = lookUp(entry.fingerprint, item);
        if (found != Queued)
            return found;
    }
    return confirmNotHeld(item);
}

TScanQueueing::TStep TScanQueueing::identifyMerged(const QStringList& files,
                                                   const TScanQueueChoices& choices,
                                                   TScanQueueItem& item) {
    item = MergedQueueItem(files, choices.namingRule);
    if (!choices.online)
        return Queued;
    const TStep found = lookUp(QString(), item);
    if (found != Queued)
        return found;
    // A merged item was never identified by a fingerprint.
    item.byFingerprint = false;
    return confirmNotHeld(item);
}

TScanQueueing::TStep TScanQueueing::lookUp(const QString& fingerprint, TScanQueueItem& item) {
    TFilmSearchResultList results;
    // A missing hook or any search result other than 1 stops without touching the item.
    if (!m_hooks.searchTitle || m_hooks.searchTitle(item.title, fingerprint, results) != 1)
        return Stop;
    // Exactly one result is taken without asking, and it keeps the local title when its name is
    // empty.
    if (results.size() == 1) {
        const TFilmSearchResult& only = results.first();
        if (!only.FilmName.isEmpty())
            item.title = only.FilmName;
        item.imdbId = only.IMDBID;
        item.doubanId = only.DouBanID;
        item.byFingerprint = only.ByFPID;
        return Queued;
    }
    // A merged item has no folder, so the picker is given the first file's folder.
    const QString folder = item.folder.isEmpty() && !item.paths.isEmpty()
                               ? ParentPath(item.paths.first())
                               : item.folder;
    const std::optional<TFilmPickerChoice> choice =
        m_hooks.pickFilm ? m_hooks.pickFilm(item.title, folder, QString(), QString(), results)
                         : std::nullopt;
    if (!choice)
        return Stop;
    item.title = choice->filmName;
    item.imdbId = choice->imdbId;
    item.doubanId = choice->doubanId;
    item.byFingerprint = false;
    return Queued;
}

TScanQueueing::TStep TScanQueueing::confirmNotHeld(TScanQueueItem& item) {
    // The IMDb number is checked before the Douban one; with neither number nothing counts as held
    // and the item is queued without a question.
    const int held = !item.imdbId.isEmpty()     ? CountFilmsByIMDbID(m_catalogue, item.imdbId)
                     : !item.doubanId.isEmpty() ? CountFilmsByDoubanID(m_catalogue, item.doubanId)
                                                : 0;
    if (held <= 0)
        return Queued;
    if (!m_prompt.askYesNo(QStringLiteral("提示"),
                           QStringLiteral("影片：《%1》已经收藏，是否确定添加？").arg(item.title)))
        return Left;
    // A confirmed duplicate is treated as chosen by the collector, not as a fingerprint match.
    item.byFingerprint = false;
    return Queued;
}
