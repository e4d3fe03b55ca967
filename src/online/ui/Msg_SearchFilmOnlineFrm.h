#pragma once

#include "online/FilmTitleSearch.h"
#include "online/ui/OnlineFlowFrm.h"

#include <memory>

// The small modal window shown while a title search runs: its caption (with
// the attempt on a retry) and "取消" (as every online flow's window). It
// closes by itself when the search has finished.
class TMsg_SearchFilmOnlineFrm : public TOnlineFlowFrm {
    Q_OBJECT

public:
    explicit TMsg_SearchFilmOnlineFrm(QWidget* parent = nullptr);
    ~TMsg_SearchFilmOnlineFrm() override;

    // Starts the search and shows the window modally until it has finished;
    // returns the search's result (1 finished, 2 cancelled) and its candidates.
    int search(const QString& title, const QString& fingerprint, TFilmSearchResultList& results);

    // The whole search in one call, for the windows that need one.
    static int Run(QWidget* parent, const QString& title, const QString& fingerprint,
                   TFilmSearchResultList& results);

private:
    TMsg_SearchFilmOnlineFrm(std::unique_ptr<TFilmTitleSearch> search, QWidget* parent);

    std::unique_ptr<TFilmTitleSearch> m_search;
};
