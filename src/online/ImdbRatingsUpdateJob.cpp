#include "online/ImdbRatingsUpdateJob.h"

#include "db/BackgroundReader.h"
#include "db/Database.h"

#include <QPointer>

TImdbRatingsUpdateJob::TImdbRatingsUpdateJob(TDatabase& database, QObject* parent)
    : QObject(parent)
    , m_database(database) {}

TImdbRatingsUpdateJob::~TImdbRatingsUpdateJob() {
    m_cancel = true;
    m_worker.reset(); // waits for the thread
}

void TImdbRatingsUpdateJob::start(const QString& ratingsFile) {
    if (m_worker)
        return;
    m_running = true;
    // The background runner hands the work an attachment of its own.
    m_worker = std::make_unique<TBackgroundReader>(m_database);
    auto result = std::make_shared<TImdbRatingsUpdateResult>();
    TImdbRatingsUpdateOptions options;
    options.batchSize = batchSize;
    options.progressLines = progressLines;
    options.cancel = &m_cancel;
    // Queued to this object's thread; the destructor waits for the worker, so
    // this object is there while the worker posts.
    options.progress = [this](const TImdbRatingsProgress& p) {
        QMetaObject::invokeMethod(
            this, [this, p] { emit progressed(p.rowsRead, p.filmsUpdated, p.fileShare); });
    };
    m_worker->start(
        [result, ratingsFile, options](TDatabase& db) {
            *result = UpdateRatingsFromImdbDatasets(db, ratingsFile, options);
        },
        [this, result](bool opened) { finish(opened, *result); });
}

void TImdbRatingsUpdateJob::finish(bool opened, const TImdbRatingsUpdateResult& result) {
    m_result = result;
    if (!opened) {
        m_result.status = TImdbRatingsUpdateResult::Status::Failed;
        m_result.error = QStringLiteral("无法打开影片库，评分未更新。");
    }
    // Written through another attachment: whoever caches what the catalogue
    // holds through this one must know it changed.
    if (m_result.filmsUpdated > 0)
        m_database.noteChange();
    m_running = false;
    emit finished();
}
