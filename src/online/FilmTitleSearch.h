#pragma once

#include "online/Attempts.h"
#include "online/FilmSearchResult.h"
#include "online/OnlineFlow.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

struct TFetchResult;

// Turns a film title (or a media file's fingerprint) into candidate films.
//
// With a fingerprint, the catalogue service's search by fingerprint runs
// alone first: a file the service already knows needs no title search. When
// it knows nothing (or cannot be reached), or without a fingerprint, the
// service's title search and Douban's run side by side and their candidates
// are merged: the service's first, then Douban's that the service did not
// list (same Douban number), numbered from 1. Each request is retried on a
// failed or empty answer under its own attempt counter; a source that keeps
// failing simply contributes nothing.
//
// Runs on its thread's event loop; every request is a job owned by this
// object, so cancel() or destroying it drops whatever is still running.
// Result: 0 while running, 1 finished (results() may be empty), 2 cancelled.
class TFilmTitleSearch : public TOnlineFlow {
    Q_OBJECT

public:
    // The flow's results under the names the search's callers use.
    enum TResult { Finished = TOnlineFlow::Done, Cancelled = TOnlineFlow::Stopped };

    explicit TFilmTitleSearch(QObject* parent = nullptr);
    ~TFilmTitleSearch() override;

    // Release names write dots for spaces and may carry "%": trimmed, "." as
    // a space, trimmed again, "%" removed.
    static QString NormaliseTitle(const QString& title);

    // The settings file is read here (attempts, service host, Douban site).
    // finished() is always emitted later, never from within start().
    // The caption: "正在搜索影片：" + title, with "（第n次）" while a request is
    // retried; cancel() ends the search with result 2 at once.
    void start(const QString& title, const QString& fingerprint = QString());

    const TFilmSearchResultList& results() const { return m_results; }
    // The title as searched.
    const QString& title() const { return m_title; }

private:
    enum class TSourceKind { Fingerprint, Service, Douban };
    struct TSource {
        TSource() = default;
        TSource(int allowed, const QUrl& address)
            : attempts(allowed)
            , url(address) {}

        TAttempts attempts;
        QUrl url;
        bool done = false;
        TFilmSearchResultList results;
    };

    TSource& source(TSourceKind kind);
    void startTitleSearches();
    void request(TSourceKind kind);
    void answered(TSourceKind kind, const TFetchResult& answer);
    void sourceDone(TSourceKind kind, const TFilmSearchResultList& results);
    void mergeWhenComplete();

    TSource m_fingerprint;
    TSource m_service;
    TSource m_douban;
    QString m_title;
    TFilmSearchResultList m_results;
    int m_run = 0; // which start() a late queued call belongs to
};

// The service's candidates in their order, then Douban's whose Douban number
// none of the service's has, numbered from 1. A candidate without a Douban
// number matches nothing.
TFilmSearchResultList MergeSearchResults(const TFilmSearchResultList& service,
                                         const TFilmSearchResultList& douban);

// How callers run a title search (no fingerprint): returns the result code
// and fills results. Windows bind the progress dialog; headless callers and
// tests RunFilmTitleSearch.
using TTitleSearchRunner = std::function<int(const QString& title, TFilmSearchResultList& results)>;

// The search without a window: runs an event loop until it has finished.
int RunFilmTitleSearch(const QString& title, const QString& fingerprint,
                       TFilmSearchResultList& results);
