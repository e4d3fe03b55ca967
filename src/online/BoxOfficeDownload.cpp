/*
 * Downloads one Box Office Mojo film page and reads its lifetime gross, asking again after a
 * failed or unrecognised answer. start clears the output, checks the address's scheme and sends
 * the first request. Each answer reaches onAnswer, which either stores the gross and finishes,
 * requests again while the attempt counter allows, or gives up. RunBoxOfficeDownload drives the
 * same flow without a window and copies the gross out after it ends.
 */
#include "online/BoxOfficeDownload.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "online/BoxOfficeMojoParser.h"
#include "online/FetchResult.h"
#include "online/HttpGetHTMLThread.h"

#include <QUrl>

TBoxOfficeDownload::TBoxOfficeDownload(QObject* parent)
    : TOnlineFlow(parent) {}

void TBoxOfficeDownload::start(const QString& address, const QString& title) {
    m_gross = {};
    begin(title.isEmpty() ? QStringLiteral("正在下载票房信息")
                          : QStringLiteral("正在下载《") + title + QStringLiteral("》票房信息"));
    m_attempts = TAttempts(ReadDownloadSettings(CfgFilePath()).downloadCount);
    m_url = address.trimmed();
    // Only a web page is read: a stored address is the collector's text.
    const QString scheme = QUrl(m_url).scheme().toLower();
    // An empty or relative address has no scheme, so the flow also gives up at once here, without
    // making any request.
    if (scheme != u"http" && scheme != u"https") {
        finish(GaveUp);
        return;
    }
    request();
}

void TBoxOfficeDownload::request() {
    showAttempt(m_attempts.begin());
    auto* job = new THttpGetHTMLThread(this, QString(), m_url);
    connect(job, &THttpJob::finished, this, &TBoxOfficeDownload::onAnswer);
}

void TBoxOfficeDownload::onAnswer(const TFetchResult& answer) {
    // An answer that arrives after the flow has stopped running is dropped, so it cannot refill an
    // output that was already cleared.
    if (!isRunning())
        return;
    // A robot check or a page of another site would read as a gross of 0:
    // it is asked again like a failed request.
    const TBoxOfficeMojoFilm film = answer.ok() && !answer.text.isEmpty()
                                        ? ParseBoxOfficeMojoFilm(answer.text, m_url)
                                        : TBoxOfficeMojoFilm();
    if (film.status == TPageReadStatus::Read) {
        // The stored address is the trimmed one the request used, not the address as the caller
        // passed it.
        m_gross = {film.BoxOffice, m_url};
        finish(Done);
    } else if (m_attempts.canRetry()) {
        request();
    } else {
        finish(GaveUp);
    }
}

int RunBoxOfficeDownload(const QString& address, const QString& title, TBoxOfficeGross& gross) {
    TBoxOfficeDownload flow;
    const int result = HeadlessFlowRunner().run(flow, [&] { flow.start(address, title); });
    gross = flow.gross();
    return result;
}
