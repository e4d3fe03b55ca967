/*
 * Fetches a film's cover in two stages through the catalogue service: a document request whose
 * answer names the picture's address, then the picture itself. Each stage retries failed or empty
 * answers on its own attempt counter. Every failure goes through fail, which tells the user and
 * ends the flow as Stopped. RunCoverDownload runs the flow without a window and copies the JPEG
 * out.
 */
#include "online/CoverDownload.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "app/UserPrompt.h"
#include "online/FetchResult.h"
#include "online/HttpGetHTMLFromKVXThread.h"
#include "online/HttpGetJPEGFromKVXThread.h"
#include "online/ServiceRecords.h"
#include "online/ServiceRequests.h"

#include <QUrl>

namespace {

const QString NoCover = QStringLiteral("无法获取影片封面！");

// The service sends the picture's address without its scheme.
QString PictureAddress(const QString& coverUrl) {
    const QUrl url(QStringLiteral("http://") + coverUrl);
    return url.isValid() && !url.host().isEmpty() ? url.toString(QUrl::FullyEncoded) : QString();
}

} // namespace

TCoverDownload::TCoverDownload(TUserPrompt& prompt, QObject* parent)
    : TOnlineFlow(parent)
    , m_prompt(prompt) {}

void TCoverDownload::start(const TFilmNumbers& numbers, const QString& title) {
    m_cover.clear();
    begin(title.isEmpty()
              ? QStringLiteral("正在下载影片封面图片……")
              : QStringLiteral("正在下载影片《") + title + QStringLiteral("》封面图片……"));
    const int allowed = ReadDownloadSettings(CfgFilePath()).downloadCount;
    // The two stages count their attempts separately, so retrying the document does not use up the
    // picture's attempts.
    m_documentAttempts = TAttempts(allowed);
    m_pictureAttempts = TAttempts(allowed);
    // One of the three film numbers is chosen to build the service address, together with the host
    // settings and ServiceTokenDay().
    const QUrl url =
        ServiceCustomUrl(ReadServiceHostSettings(CfgFilePath()),
                         ChooseServiceFilmNumber(numbers.kvxId, numbers.imdbId, numbers.doubanId),
                         ServiceTokenDay());
    // Without a usable number no request can be formed, and asking again would not help.
    if (!url.isValid() || url.isEmpty()) {
        fail(NoCover);
        return;
    }
    m_documentUrl = url.toString(QUrl::FullyEncoded);
    requestDocument();
}

void TCoverDownload::requestDocument() {
    showAttempt(m_documentAttempts.begin());
    auto* job = new THttpGetHTMLFromKVXThread(this, m_documentUrl, false);
    connect(job, &THttpJob::finished, this, &TCoverDownload::onDocument);
}

void TCoverDownload::onDocument(const TFetchResult& answer) {
    if (!isRunning())
        return;
    // Only a failed or empty answer is asked again. A document that arrives but reports any status
    // ends the flow here, without a retry.
    if (!answer.ok() || answer.text.isEmpty()) {
        if (m_documentAttempts.canRetry())
            requestDocument();
        else
            fail(NoCover);
        return;
    }
    const TServiceCustom custom = ReadServiceCustom(answer.text);
    // A no-data status ends with the plain message; any other status except data also appends the
    // service's own reason.
    if (custom.statusID == ServiceStatusNoData) {
        fail(NoCover);
    } else if (custom.statusID != ServiceStatusData) {
        fail(NoCover + QStringLiteral("\r\n原因：") + custom.statusInfo);
    } else {
        m_pictureUrl = PictureAddress(custom.coverURL);
        if (m_pictureUrl.isEmpty())
            fail(NoCover);
        else
            requestPicture();
    }
}

void TCoverDownload::requestPicture() {
    showAttempt(m_pictureAttempts.begin());
    auto* job = new THttpGetJPEGFromKVXThread(this, m_pictureUrl);
    connect(job, &THttpJob::finished, this, &TCoverDownload::onPicture);
}

void TCoverDownload::onPicture(const TFetchResult& answer) {
    if (!isRunning())
        return;
    // An answer without JPEG bytes counts as failed and is asked again while attempts remain.
    if (answer.ok() && !answer.jpeg.isEmpty()) {
        m_cover = answer.jpeg;
        finish(Done);
    } else if (m_pictureAttempts.canRetry()) {
        requestPicture();
    } else {
        fail(NoCover);
    }
}

void TCoverDownload::fail(const QString& message) {
    // Unlike the box-office flows, which stay silent when they give up, every failure here tells
    // the user and then ends with Stopped rather than GaveUp.
    m_prompt.error(message);
    finish(Stopped);
}

int RunCoverDownload(TUserPrompt& prompt, const TFilmNumbers& numbers, const QString& title,
                     QByteArray& cover) {
    TCoverDownload flow(prompt);
    const int result = HeadlessFlowRunner().run(flow, [&] { flow.start(numbers, title); });
    cover = flow.cover();
    return result;
}
