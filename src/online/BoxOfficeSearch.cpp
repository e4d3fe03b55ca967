/*
 * Runs a Box Office Mojo title search with retries. start resets the results, reads the site and
 * the attempts from the settings, and builds the search address. request sends one fetch per
 * attempt, and onAnswer parses each answer. A recognised page ends the flow, with its results
 * narrowed to the year; anything else is asked again until the attempt counter runs out.
 * RunBoxOfficeSearch drives the flow without a window and copies the results out.
 */
#include "online/BoxOfficeSearch.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "online/BoxOfficeMojoParser.h"
#include "online/FetchResult.h"
#include "online/HttpGetHTMLThread.h"

TBoxOfficeSearch::TBoxOfficeSearch(QObject* parent)
    : TOnlineFlow(parent) {}

void TBoxOfficeSearch::start(const QString& englishTitle, const QString& year) {
    m_results.clear();
    begin(QStringLiteral("正在搜索票房信息：“") + englishTitle + QStringLiteral("”"));
    m_attempts = TAttempts(ReadDownloadSettings(CfgFilePath()).downloadCount);
    // The site is kept apart from the search address because the film links on the result page are
    // joined to it.
    m_site = ReadWebSiteSettings(CfgFilePath()).boxOfficeMojo;
    m_url = BoxOfficeMojoSearchAddress(m_site, englishTitle);
    m_year = year.trimmed();
    request();
}

void TBoxOfficeSearch::request() {
    showAttempt(m_attempts.begin());
    auto* job = new THttpGetHTMLThread(this, QString(), m_url);
    connect(job, &THttpJob::finished, this, &TBoxOfficeSearch::onAnswer);
}

void TBoxOfficeSearch::onAnswer(const TFetchResult& answer) {
    // Answers that arrive after the flow has stopped running are dropped.
    if (!isRunning())
        return;
    // A robot check or a page of another site says nothing about the film:
    // it is asked again like a failed request.
    const TBoxOfficeMojoSearch search = answer.ok() && !answer.text.isEmpty()
                                            ? ParseBoxOfficeMojoSearch(answer.text, m_site)
                                            : TBoxOfficeMojoSearch();
    // A recognised page that lists no films is still a success, so an empty list ends the search
    // instead of causing another request.
    if (search.status == TPageReadStatus::Read) {
        m_results = BoxOfficeResultsOfYear(search.results, m_year);
        finish(Done);
    } else if (m_attempts.canRetry()) {
        request();
    } else {
        finish(GaveUp);
    }
}

int RunBoxOfficeSearch(const QString& englishTitle, const QString& year,
                       TBoxOfficeSearchResultList& results) {
    TBoxOfficeSearch flow;
    const int result = HeadlessFlowRunner().run(flow, [&] { flow.start(englishTitle, year); });
    results = flow.results();
    return result;
}
