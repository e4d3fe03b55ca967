/*
 * Runs each job's single request through the job's own network manager and times it from sending
 * to the complete reply. The complete reply goes to the subclass's replyFinished, which either
 * reports through deliver or ends silently through end. The destructor and cancel both go through
 * abortReply, which disconnects the reply before aborting it, so no finished callback reaches the
 * job. deliver and end share the m_ended flag, so at most one result is emitted and deleteLater is
 * queued only once. deliverPicture moves the picture check onto the thread pool and delivers when
 * it completes.
 */
#include "online/HttpJob.h"

#include "online/HttpSetup.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <cmath>

THttpJob::THttpJob(QObject* receiver)
    : QObject(receiver) {}

THttpJob::~THttpJob() {
    // The reply must not call back into a job that is half destroyed.
    abortReply();
}

void THttpJob::CancelJobsOf(QObject* receiver) {
    if (!receiver)
        return;
    const auto jobs = receiver->findChildren<THttpJob*>(Qt::FindDirectChildrenOnly);
    for (THttpJob* job : jobs)
        job->cancel();
}

void THttpJob::cancel() {
    // Deleted later, not at once: the receiver may be inside one of our signals.
    abortReply();
    end();
}

void THttpJob::abortReply() {
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    // m_reply is cleared before the abort, so a later onReplyFinished finds no reply and returns.
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
}

void THttpJob::get(const QUrl& url, const THttpSetup& setup) {
    ApplySetup(m_manager, setup);
    send(MakeRequest(url, setup), "GET", {});
}

void THttpJob::post(const QUrl& url, const THttpSetup& setup, const QByteArray& form) {
    ApplySetup(m_manager, setup);
    QNetworkRequest request = MakeRequest(url, setup);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    send(request, "POST", form);
}

void THttpJob::send(const QNetworkRequest& request, const QByteArray& verb,
                    const QByteArray& body) {
    m_clock.start();
    m_reply = verb == "POST" ? m_manager.post(request, body) : m_manager.get(request);
    connect(m_reply, &QNetworkReply::finished, this, &THttpJob::onReplyFinished);
}

void THttpJob::onReplyFinished() {
    // Taking the reply out first turns a second finished signal into a no-op, and likewise one
    // arriving after abortReply.
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    if (!reply)
        return;
    // For example, 1234567890 ns elapsed becomes 1234.57 ms and rounds to 1235.
    m_elapsedMs = std::llround(m_clock.nsecsElapsed() / 1e6);
    // The reply is deleted later rather than now because replyFinished still reads it in the next
    // line.
    reply->deleteLater();
    replyFinished(*reply);
}

void THttpJob::deliver(const TFetchResult& result) {
    if (m_ended)
        return;
    m_ended = true;
    emit finished(result);
    deleteLater();
}

void THttpJob::end() {
    if (m_ended)
        return;
    m_ended = true;
    deleteLater();
}

QString ReplyErrorText(const QNetworkReply& reply) {
    // A job that aborts its own reply disconnects first, so a cancelled
    // operation seen here is always the transfer time-out.
    if (reply.error() == QNetworkReply::OperationCanceledError)
        return QStringLiteral("读取超时：服务器在规定时间内没有应答");
    return reply.errorString();
}

void THttpJob::deliverPicture(QNetworkReply& reply, const QString& url,
                              TDownloadedPicture (*rule)(const QByteArray&)) {
    TFetchResult result;
    result.url = url;
    if (reply.error() != QNetworkReply::NoError) {
        result.text = ReplyErrorText(reply);
        deliver(result);
        return;
    }
    // The bytes are read here on the job's thread and moved into the work, so the pool thread
    // never touches the reply.
    runOffThread([bytes = reply.readAll(), rule] { return rule(bytes); },
                 [this, result](const TDownloadedPicture& picture) {
                     TFetchResult delivered = result;
                     delivered.code = picture.ok ? 0 : 1;
                     delivered.text = picture.error;
                     delivered.jpeg = picture.jpeg;
                     deliver(delivered);
                 });
}
