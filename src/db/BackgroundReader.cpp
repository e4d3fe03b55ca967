/*
 * Runs one read on its own database connection in a low-priority worker thread, then calls
 * done(ok) back on the reader's thread. start records the database's path, connection settings and
 * change stamp; the worker opens a separate TDatabase, runs the read and queues the result back.
 * isCurrent compares the recorded stamp with the live one, so the caller can tell whether the data
 * changed since the read began.
 */
#include "db/BackgroundReader.h"

#include "db/Database.h"

#include <QDebug>
#include <QPointer>
#include <QThread>

TBackgroundReader::TBackgroundReader(TDatabase& database, QObject* parent)
    : QObject(parent)
    , m_database(database) {}

TBackgroundReader::~TBackgroundReader() {
    // Waits for the worker to finish before the members are destroyed.
    if (m_thread)
        m_thread->wait();
}

bool TBackgroundReader::isCurrent() const {
    return m_stamp == m_database.changeStamp();
}

void TBackgroundReader::start(std::function<void(TDatabase&)> read,
                              std::function<void(bool ok)> done) {
    // While a thread object is held, a second start is ignored.
    if (m_thread)
        return;
    const QString path = m_database.path();
    const TConnectParams params = m_database.params();
    // The stamp is taken when the read starts, so a later isCurrent() reports changes made since
    // then.
    m_stamp = m_database.changeStamp();
    QPointer<TBackgroundReader> self(this);
    m_thread.reset(
        QThread::create([self, path, params, read = std::move(read), done = std::move(done)] {
            bool ok = false;
            try {
                const std::unique_ptr<TDatabase> database = TDatabase::open(path, params);
                read(*database);
                ok = true;
            } catch (const std::exception& error) {
                // A failed read is logged and done receives false.
                qWarning().noquote() << "background read failed:" << error.what();
            }
            // Queued to the reader's thread; the destructor waits for this thread,
            // so the reader is there when the call is made (or the call is dropped).
            QMetaObject::invokeMethod(self, [self, done, ok] {
                if (self)
                    done(ok);
            });
        }));
    m_thread->start(QThread::LowPriority);
}
