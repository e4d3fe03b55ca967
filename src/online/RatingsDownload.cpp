/*
 * Downloads a film's ratings. The flow asks the service's custom document by the one film number
 * chosen from the three the caller gives. It retries failed or empty answers up to the download
 * count in the settings, then reads the answer's status. A data answer fills m_ratings and ends
 * Done; every other outcome goes through fail, which shows the user the message and stops.
 * RunRatingsDownload runs the flow without a window and copies out the ratings whatever the
 * result.
 */
#include "online/RatingsDownload.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "app/UserPrompt.h"
#include "online/FetchResult.h"
#include "online/HttpGetHTMLFromKVXThread.h"
#include "online/ServiceRecords.h"
#include "online/ServiceRequests.h"

namespace {

const QString NoRatings = QStringLiteral("无法获取影片评分！");

TDecimal ReadDecimal(const QString& text) {
    // Unreadable text gives a default TDecimal rather than a failure.
    return TDecimal::fromString(text.trimmed()).value_or(TDecimal());
}

int ReadCount(QString text) {
    bool ok = false;
    // Thousands separators are removed first: "1,234" reads as 1234; anything unreadable counts as
    // 0.
    const int count = text.remove(u',').trimmed().toInt(&ok);
    return ok ? count : 0;
}

} // namespace

TRatingsDownload::TRatingsDownload(TUserPrompt& prompt, QObject* parent)
    : TOnlineFlow(parent)
    , m_prompt(prompt) {}

void TRatingsDownload::start(const TFilmNumbers& numbers, const QString& title) {
    m_ratings = {};
    begin(title.isEmpty() ? QStringLiteral("正在下载评分信息")
                          : QStringLiteral("正在下载《") + title + QStringLiteral("》评分信息"));
    m_attempts = TAttempts(ReadDownloadSettings(CfgFilePath()).downloadCount);
    const QUrl url =
        ServiceCustomUrl(ReadServiceHostSettings(CfgFilePath()),
                         ChooseServiceFilmNumber(numbers.kvxId, numbers.imdbId, numbers.doubanId),
                         ServiceTokenDay());
    // Without a usable number no request can be formed, and asking again would not help.
    if (!url.isValid() || url.isEmpty()) {
        // Fails at once, before any attempt is made or shown.
        fail(NoRatings);
        return;
    }
    m_url = url.toString(QUrl::FullyEncoded);
    request();
}

void TRatingsDownload::request() {
    showAttempt(m_attempts.begin());
    auto* job = new THttpGetHTMLFromKVXThread(this, m_url, false);
    connect(job, &THttpJob::finished, this, &TRatingsDownload::onAnswer);
}

void TRatingsDownload::onAnswer(const TFetchResult& answer) {
    if (!isRunning())
        return;
    if (!answer.ok() || answer.text.isEmpty()) {
        if (m_attempts.canRetry())
            request();
        else
            fail(NoRatings);
        return;
    }
    const TServiceCustom custom = ReadServiceCustom(answer.text);
    // A "no data" status gets the plain message; any other non-data status adds the service's own
    // reason on a new line.
    if (custom.statusID == ServiceStatusNoData) {
        fail(NoRatings);
    } else if (custom.statusID != ServiceStatusData) {
        fail(NoRatings + QStringLiteral("\r\n原因：") + custom.statusInfo);
    } else {
        // valid becomes true only here, so a stopped flow leaves the cleared ratings from start.
        m_ratings = {true,         ReadDecimal(custom.IMDBRating),   ReadCount(custom.IMDBVotes),
                     custom.KVXID, ReadDecimal(custom.DoubanRating), ReadCount(custom.DoubanVotes)};
        finish(Done);
    }
}

void TRatingsDownload::fail(const QString& message) {
    m_prompt.error(message);
    finish(Stopped);
}

int RunRatingsDownload(TUserPrompt& prompt, const TFilmNumbers& numbers, const QString& title,
                       TRatings& ratings) {
    TRatingsDownload flow(prompt);
    const int result = HeadlessFlowRunner().run(flow, [&] { flow.start(numbers, title); });
    ratings = flow.ratings();
    return result;
}
