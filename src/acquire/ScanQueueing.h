#pragma once

#include "acquire/ScanEntry.h"
#include "online/FilmPicker.h"
#include "online/FilmSearchResult.h"

#include <functional>
#include <optional>

class TDatabase;
class TUserPrompt;

// The online steps of identifying a candidate, bound by the window: the title
// search (with the main file's fingerprint; 1 finished, 2 cancelled) and the
// picker of its candidates (std::nullopt when cancelled).
struct TScanQueueHooks {
    std::function<int(const QString& title, const QString& fingerprint,
                      TFilmSearchResultList& results)>
        searchTitle;
    std::function<std::optional<TFilmPickerChoice>(const QString& title, const QString& folder,
                                                   const QString& imdbId, const QString& doubanId,
                                                   const TFilmSearchResultList& candidates)>
        pickFilm;
};

struct TScanQueueChoices {
    TScanKind kind = TScanKind::Folders;
    int namingRule = 0;       // "Options"/"FilmNameingRules"
    bool filterSample = true; // "SearchHD"/"FilterSample" = 1
    bool online = true;       // "在线搜索并下载影片资料"
};

// Turns a result-list entry into a to-add row: the title by the naming rule,
// the NFO's IMDb number or an online search (a single candidate is taken,
// otherwise the collector picks), then the question when the catalogue
// already holds a film of that number.
class TScanQueueing {
public:
    enum TStep { Queued, Left, Stop };

    TScanQueueing(TDatabase& catalogue, TUserPrompt& prompt, TScanQueueHooks hooks);

    // One candidate (folder or media file).
    TStep identify(const QString& path, const TScanQueueChoices& choices, TScanQueueItem& item);
    // Several media files as one film, searched by the first one's title without a fingerprint.
    TStep identifyMerged(const QStringList& files, const TScanQueueChoices& choices,
                         TScanQueueItem& item);

private:
    TStep lookUp(const QString& fingerprint, TScanQueueItem& item);
    TStep confirmNotHeld(TScanQueueItem& item);

    TDatabase& m_catalogue;
    TUserPrompt& m_prompt;
    TScanQueueHooks m_hooks;
};
