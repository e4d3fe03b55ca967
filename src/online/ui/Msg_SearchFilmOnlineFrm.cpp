/*
 * Ties a title search owned by the window to the shared online-flow window. The public constructor
 * creates the search and hands it to the private one; search runs it through run, then copies the
 * candidates out whatever the result, and Run does the same with a temporary window.
 */
#include "online/ui/Msg_SearchFilmOnlineFrm.h"

TMsg_SearchFilmOnlineFrm::TMsg_SearchFilmOnlineFrm(QWidget* parent)
    : TMsg_SearchFilmOnlineFrm(std::make_unique<TFilmTitleSearch>(), parent) {}

// The search is made before the window, which shows it from the start.
TMsg_SearchFilmOnlineFrm::TMsg_SearchFilmOnlineFrm(std::unique_ptr<TFilmTitleSearch> search,
                                                   QWidget* parent)
    : TOnlineFlowFrm(*search, QStringLiteral("TMsg_SearchFilmOnlineFrm"), parent)
    , m_search(std::move(search)) {}

TMsg_SearchFilmOnlineFrm::~TMsg_SearchFilmOnlineFrm() = default;

int TMsg_SearchFilmOnlineFrm::search(const QString& title, const QString& fingerprint,
                                     TFilmSearchResultList& results) {
    const int result = run([&] { m_search->start(title, fingerprint); });
    results = m_search->results();
    return result;
}

int TMsg_SearchFilmOnlineFrm::Run(QWidget* parent, const QString& title, const QString& fingerprint,
                                  TFilmSearchResultList& results) {
    TMsg_SearchFilmOnlineFrm window(parent);
    return window.search(title, fingerprint, results);
}
