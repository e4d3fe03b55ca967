#include "mainwin/StartFill.h"

#include "db/Database.h"
#include "mainwin/CustomTree.h"
#include "mainwin/FilmListQuery.h"
#include "mainwin/StandardTree.h"

#include <QDebug>
#include <QPointer>
#include <QThread>

TStartFill ReadStartFill(const QString& path, const TConnectParams& params) {
    const std::unique_ptr<TDatabase> database = TDatabase::open(path, params);
    TStartFill fill;
    TFilmListQuery totals(*database);
    fill.films = totals.countRows(AllFilmsSql());
    fill.capacity = totals.capacityText(AllFilmsSql().capacitySum);
    fill.standardTree = BuildStandardTree(*database);
    fill.customTree = BuildCustomTree(*database);
    return fill;
}

TStartFillReader::TStartFillReader(TDatabase& database, QObject* parent)
    : QObject(parent)
    , m_database(database) {}

TStartFillReader::~TStartFillReader() {
    if (m_thread)
        m_thread->wait();
}

bool TStartFillReader::isCurrent() const {
    return m_stamp == m_database.changeStamp();
}

void TStartFillReader::start() {
    const QString path = m_database.path();
    const TConnectParams params = m_database.params();
    m_stamp = m_database.changeStamp();
    QPointer<TStartFillReader> self(this);
    m_thread.reset(QThread::create([self, path, params] {
        std::shared_ptr<TStartFill> fill;
        try {
            fill = std::make_shared<TStartFill>(ReadStartFill(path, params));
        } catch (const std::exception& error) {
            qWarning().noquote() << "start: reading totals and trees failed:" << error.what();
        }
        // Queued to the reader's thread; the destructor waits for this thread,
        // so the reader is there when the call is made.
        QMetaObject::invokeMethod(self, [self, fill] {
            if (!self)
                return;
            if (fill)
                self->m_fill = std::make_unique<TStartFill>(*fill);
            emit self->done();
        });
    }));
    m_thread->start(QThread::LowPriority);
}
