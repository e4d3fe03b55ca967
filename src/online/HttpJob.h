#pragma once

#include "online/DownloadedPicture.h"
#include "online/FetchResult.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <type_traits>

class QNetworkReply;
struct THttpSetup;

// One HTTP request as a self-contained job: it owns its network manager and
// reply, performs exactly one request, reports once through finished() and
// then deletes itself. Nothing is shared between jobs, so any number can run
// at once, and the UI thread never waits for the network.
//
// Lifetime: a job is a child of the object that receives its result (a dialog
// or a flow object), created on that object's thread. When the receiver is
// destroyed, its jobs go with it: the request is aborted and nothing is
// delivered, so a closed dialog never gets a late answer. A receiver that
// stays alive but no longer wants the answers calls CancelJobsOf(). Pictures
// travel inside the result as bytes; no worker ever writes into an object of
// the receiver.
class THttpJob : public QObject {
    Q_OBJECT

public:
    ~THttpJob() override;

    // Drops every job the receiver owns, without delivering anything.
    static void CancelJobsOf(QObject* receiver);

signals:
    // Emitted once, on the receiver's thread; the job deletes itself afterwards.
    void finished(const TFetchResult& result);

protected:
    explicit THttpJob(QObject* receiver);

    void get(const QUrl& url, const THttpSetup& setup);
    void post(const QUrl& url, const THttpSetup& setup, const QByteArray& form);

    // Called once when the reply is complete (with or without error).
    virtual void replyFinished(QNetworkReply& reply) = 0;

    // Milliseconds from sending the request to the complete answer, rounded.
    qint64 elapsedMs() const { return m_elapsedMs; }

    // Emits the result and deletes the job later; a second call does nothing.
    void deliver(const TFetchResult& result);
    // Ends a job that reports nothing.
    void end();

    // Runs work() on the thread pool and then done(its result) on this job's
    // thread, unless the job has been destroyed by then.
    template <typename Work, typename Done> void runOffThread(Work work, Done done);

    // Delivers a picture answer: a failed reply as its error text, else the
    // bytes passed through rule (off the UI thread) and delivered as its JPEG
    // or its refusal.
    void deliverPicture(QNetworkReply& reply, const QString& url,
                        TDownloadedPicture (*rule)(const QByteArray&));

private:
    void cancel();
    void abortReply();
    void send(const QNetworkRequest& request, const QByteArray& verb, const QByteArray& body);
    void onReplyFinished();

    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    QElapsedTimer m_clock;
    qint64 m_elapsedMs = -1;
    bool m_ended = false;
};

// Text of a failed reply. A read time-out gets a message of its own, since Qt
// reports it as a cancelled operation.
QString ReplyErrorText(const QNetworkReply& reply);

template <typename Work, typename Done> void THttpJob::runOffThread(Work work, Done done) {
    using TResult = std::invoke_result_t<Work>;
    auto promise = std::make_shared<QPromise<TResult>>();
    // The watcher is the job's child: a destroyed job takes it along, and the
    // pool thread then has no one left to call.
    auto* watcher = new QFutureWatcher<TResult>(this);
    connect(watcher, &QFutureWatcherBase::finished, this,
            [watcher, done = std::move(done)] { done(watcher->result()); });
    watcher->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        promise->start();
        promise->addResult(work());
        promise->finish();
    });
}
