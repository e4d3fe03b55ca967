/*
 * Runs a film search over up to three sources, each a TSource holding a URL, an attempt counter, a
 * done flag and its results. start() builds all three from the settings, then runs the fingerprint
 * search alone or goes straight to the Douban and service title searches. Every answer passes
 * through answered() into sourceDone(). There the search either finishes on fingerprint hits or
 * waits in mergeWhenComplete() for both title sources. m_run tags queued calls so that one left
 * over from an earlier start() does nothing.
 */
#include "online/FilmTitleSearch.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "online/DoubanParser.h"
#include "online/FetchResult.h"
#include "online/HttpGetHTMLFromKVXThread.h"
#include "online/HttpGetHTMLThread.h"
#include "online/ServiceRecords.h"
#include "online/ServiceRequests.h"

#include <QEventLoop>
#include <QSet>

namespace {

QUrl DoubanTitleSearchUrl(const QString& title) {
    const QString key = EncodeTitleSearchKey(title);
    // An empty key leaves the URL invalid, and request() turns that into a source ending with no
    // results. The Douban site is read from the settings on every call.
    if (key.isEmpty())
        return {};
    const QString site = ReadWebSiteSettings(CfgFilePath()).douban;
    return QUrl(site + QStringLiteral("/subject_search?search_text=") + key +
                QStringLiteral("&cat=1002"));
}

// IDs become 1-based positions as text: three results get "1", "2" and "3".
void Renumber(TFilmSearchResultList& results) {
    for (qsizetype i = 0; i < results.size(); ++i)
        results[i].ID = QString::number(i + 1);
}

} // namespace

TFilmTitleSearch::TFilmTitleSearch(QObject* parent)
    : TOnlineFlow(parent) {}

TFilmTitleSearch::~TFilmTitleSearch() = default;

// For example, " Heat.1995. " becomes "Heat.1995.", then "Heat 1995 ", then "Heat 1995".
QString TFilmTitleSearch::NormaliseTitle(const QString& title) {
    QString normal = title.trimmed();
    normal.replace(u'.', u' ');
    normal = normal.trimmed();
    normal.remove(u'%');
    return normal;
}

void TFilmTitleSearch::start(const QString& title, const QString& fingerprint) {
    // Raising m_run first makes queued calls from the previous run drop out.
    ++m_run;
    m_title = NormaliseTitle(title);
    begin(QStringLiteral("正在搜索影片：") + m_title);
    m_results.clear();

    const QString settings = CfgFilePath();
    const int allowed = ReadDownloadSettings(settings).downloadCount;
    const TServiceHostSettings hosts = ReadServiceHostSettings(settings);
    // All three sources are rebuilt with fresh counters and cleared done flags, even without a
    // fingerprint, so nothing from a previous run survives.
    m_fingerprint = TSource(allowed, ServiceFingerprintSearchUrl(hosts, fingerprint));
    m_service = TSource(allowed, ServiceSearchUrl(hosts, m_title));
    m_douban = TSource(allowed, DoubanTitleSearchUrl(m_title));

    if (fingerprint.isEmpty()) {
        // Marked done so it counts as finished without a request.
        m_fingerprint.done = true;
        startTitleSearches();
    } else {
        request(TSourceKind::Fingerprint);
    }
}

TFilmTitleSearch::TSource& TFilmTitleSearch::source(TSourceKind kind) {
    switch (kind) {
    case TSourceKind::Fingerprint:
        return m_fingerprint;
    case TSourceKind::Service:
        return m_service;
    case TSourceKind::Douban:
        // Douban leaves the switch, so any unlisted value also lands on m_douban.
        break;
    }
    return m_douban;
}

void TFilmTitleSearch::startTitleSearches() {
    // Called once for the pair of title searches; request() calls showAttempt again only for
    // attempts past the first.
    showAttempt(1);
    request(TSourceKind::Douban);
    request(TSourceKind::Service);
}

void TFilmTitleSearch::request(TSourceKind kind) {
    TSource& target = source(kind);
    const int attempt = target.attempts.begin();
    if (attempt > 1)
        showAttempt(attempt);
    if (!target.url.isValid()) {
        // Nothing that could be sent (an empty title, a malformed host): the
        // source ends without results, later, as an answer would.
        QMetaObject::invokeMethod(
            this,
            [this, kind, run = m_run] {
                // Only a call from the current run reports; a start() in between has raised m_run.
                if (run == m_run)
                    sourceDone(kind, {});
            },
            Qt::QueuedConnection);
        return;
    }
    THttpJob* job = nullptr;
    // Douban pages go through the plain HTML worker, the service and fingerprint searches through
    // the KVX worker.
    if (kind == TSourceKind::Douban)
        job = new THttpGetHTMLThread(this, QString(), target.url.toString(QUrl::FullyEncoded));
    else
        job = new THttpGetHTMLFromKVXThread(this, target.url.toString(QUrl::FullyEncoded), false);
    connect(job, &THttpJob::finished, this,
            [this, kind](const TFetchResult& answer) { answered(kind, answer); });
}

void TFilmTitleSearch::answered(TSourceKind kind, const TFetchResult& answer) {
    // Answers arriving after finish() or cancel() are ignored.
    if (!isRunning())
        return;
    // The workers report an empty answer as a failure: both are asked again.
    if (!answer.ok()) {
        if (source(kind).attempts.canRetry())
            request(kind);
        else
            sourceDone(kind, {});
        return;
    }
    if (kind == TSourceKind::Douban)
        sourceDone(kind, ParseDoubanTitleSearch(answer.text).results);
    else
        sourceDone(kind, ReadServiceSearch(answer.text, kind == TSourceKind::Fingerprint));
}

void TFilmTitleSearch::sourceDone(TSourceKind kind, const TFilmSearchResultList& results) {
    if (!isRunning())
        return;
    TSource& done = source(kind);
    done.done = true;
    done.results = results;
    // The title searches wait for each other, while the fingerprint search decides alone.
    if (kind != TSourceKind::Fingerprint) {
        mergeWhenComplete();
        return;
    }
    // No fingerprint hits, including a request that kept failing, fall through to the two title
    // searches.
    if (results.isEmpty()) {
        startTitleSearches();
        return;
    }
    // Fingerprint hits are the whole result, and the title searches never start.
    m_results = results;
    Renumber(m_results);
    finish(Done);
}

void TFilmTitleSearch::mergeWhenComplete() {
    // The first title source to finish returns here; the second one merges.
    if (!m_service.done || !m_douban.done)
        return;
    m_results = MergeSearchResults(m_service.results, m_douban.results);
    finish(Done);
}

TFilmSearchResultList MergeSearchResults(const TFilmSearchResultList& service,
                                         const TFilmSearchResultList& douban) {
    TFilmSearchResultList merged = service;
    QSet<QString> listed;
    // Only non-empty Douban numbers enter the set. For example, service [A(1), B(none)] and Douban
    // [C(1), D(2), E(none)] give A, B, D, E, numbered 1 to 4.
    for (const TFilmSearchResult& candidate : service)
        if (!candidate.DouBanID.isEmpty())
            listed.insert(candidate.DouBanID);
    for (const TFilmSearchResult& candidate : douban)
        if (candidate.DouBanID.isEmpty() || !listed.contains(candidate.DouBanID))
            merged.append(candidate);
    Renumber(merged);
    return merged;
}

int RunFilmTitleSearch(const QString& title, const QString& fingerprint,
                       TFilmSearchResultList& results) {
    TFilmTitleSearch search;
    HeadlessFlowRunner().run(search, [&] { search.start(title, fingerprint); });
    // Results and code are read only after run() has returned.
    results = search.results();
    return search.result();
}
