/*
 * Runs one film lookup against the catalogue service as an asynchronous chain. lookUp checks the
 * host setting and resets the state. request starts the movie.asp download, and onDocument either
 * retries it or hands the text to readDocument, which picks the outcome from the status. For
 * status 0, queuePictures lists the picture addresses and the timer's startPictures starts them in
 * batches. onPicture gathers the JPEGs until none is left, and finishWithPictures then attaches
 * them to the film. Every path ends in report, which emits lookedUp at most once per lookUp, and
 * cancel blocks it.
 */
#include "online/ServiceFilmSource.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "db/Lookups.h"
#include "online/FetchResult.h"
#include "online/HttpGetHTMLFromKVXThread.h"
#include "online/HttpGetJPEGFromKVXThread.h"
#include "online/ServiceRecords.h"
#include "online/ServiceRequests.h"
#include "online/StageLog.h"
#include "platform/IniFile.h"

#include <algorithm>

namespace {

// One log line per attempt of the document download, retries included.
const TStageLog DocumentLog{QStringLiteral("开始下载影片信息"), TStageLog::Brackets::HalfWidth,
                            QString()};

QString RefusalText(const QString& statusInfo) {
    return QStringLiteral("无法获取影片资料！\r\n原因：") + statusInfo;
}

} // namespace

TServiceFilmSource::TServiceFilmSource(TDatabase& catalogue, QObject* parent)
    : TFilmSource(parent)
    , m_catalogue(catalogue) {
    // The timer only runs while queued pictures remain to start. Each timeout starts the next
    // batch.
    m_pictureTimer.setInterval(PictureTickMs);
    connect(&m_pictureTimer, &QTimer::timeout, this, &TServiceFilmSource::startPictures);
}

TFilmFields TServiceFilmSource::declaredFields() const {
    // Built once. Every enum value from KVXID to Cover inclusive counts as declared, so this
    // relies on those values lying in one unbroken range.
    static const TFilmFields fields = [] {
        TFilmFields all;
        for (int f = int(TFilmField::KVXID); f <= int(TFilmField::Cover); ++f)
            all << TFilmField(f);
        return all;
    }();
    return fields;
}

void TServiceFilmSource::lookUp(const TFilmLookup& lookup) {
    // Stops any earlier lookup's timer and counters before the settings are read, so an earlier
    // picture batch cannot run into this lookup.
    cancel();
    // The service is run by its maker, not by this program: until the
    // collector names its host, there is nothing to ask.
    if (TIniFile(CfgFilePath())
            .ReadString(QStringLiteral("Service"), QStringLiteral("APIHost"), {})
            .trimmed()
            .isEmpty()) {
        // Reported at once, from inside lookUp. m_reported is cleared first because cancel has
        // just set it.
        m_film = {};
        m_film.outcome = TSourceOutcome::Unconfigured;
        m_film.message = QStringLiteral("没有设置影匣资料库的地址。");
        m_reported = false;
        report(m_film);
        return;
    }
    const TDownloadSettings settings = ReadDownloadSettings(CfgFilePath());
    m_lookup = lookup;
    m_attempts = TAttempts(settings.downloadCount);
    m_actorsCount = settings.actorsCount;
    m_film = {};
    m_pictures.clear();
    m_fetched.clear();
    m_nextPicture = 0;
    m_running = 0;
    // All per-lookup state is reset before the first request. Clearing m_reported here is what
    // lets this lookup report.
    m_reported = false;
    request();
}

void TServiceFilmSource::cancel() {
    m_pictureTimer.stop();
    m_running = 0;
    m_reported = true;
    TFilmSource::cancel();
}

void TServiceFilmSource::request() {
    emit logLine(DocumentLog.line(m_attempts.begin()));
    // The KVX number is passed empty, so only an IMDb number of 7 characters or a Douban number of
    // 7 or 8 characters can be chosen. Anything else gives an invalid URL.
    const QUrl url =
        ServiceFilmUrl(ReadServiceHostSettings(CfgFilePath()),
                       ChooseServiceFilmNumber(QString(), m_lookup.imdbId, m_lookup.doubanId),
                       m_actorsCount, ServiceTokenDay());
    if (!url.isValid()) {
        // Without a number the service can be asked nothing; asking again
        // would not change that.
        m_film.outcome = TSourceOutcome::Refused;
        m_film.message = QStringLiteral("下载影片信息出错！");
        report(m_film);
        return;
    }
    auto* job = new THttpGetHTMLFromKVXThread(this, url.toString(QUrl::FullyEncoded), true);
    // The answer arrives later in onDocument. request returns without waiting.
    connect(job, &THttpJob::finished, this, &TServiceFilmSource::onDocument);
}

void TServiceFilmSource::onDocument(const TFetchResult& result) {
    if (!result.ok()) {
        // An empty answer gets its own message, so the collector can tell it apart from other
        // failures.
        retryOrGiveUp(result.text.isEmpty() ? QStringLiteral("下载影片信息出错，错误信息：XML为空")
                                            : QStringLiteral("下载影片信息出错！"));
        return;
    }
    readDocument(result.text);
}

void TServiceFilmSource::retryOrGiveUp(const QString& message) {
    // Each retry goes through request again, so it logs a new attempt line and builds the address
    // again.
    if (m_attempts.canRetry()) {
        request();
        return;
    }
    m_film.outcome = TSourceOutcome::Unreachable;
    m_film.message = message;
    report(m_film);
}

void TServiceFilmSource::readDocument(const QString& document) {
    // This overload also maps the dictionary IDs and the Chinese release country through the
    // catalogue.
    TServiceFilm film = ReadServiceFilm(document, m_catalogue);
    m_film.info = film.info;
    m_film.genres = film.genres;
    m_film.countries = film.countries;
    m_film.directors = film.directors;
    m_film.actors = film.actors;
    m_film.coverAddress = film.coverURL;
    MarkDownloaded(m_film.directors);
    MarkDownloaded(m_film.actors);
    // Only status 0 goes on to the pictures. The other cases report at once.
    switch (film.statusID) {
    case ServiceStatusData:
        queuePictures();
        return;
    case ServiceStatusNoData:
        // With a web source number, only that number is useful, so it is reported without
        // pictures.
        if (film.internetSourceID == u"1" || film.internetSourceID == u"2") {
            m_film.outcome = TSourceOutcome::NumbersOnly;
            m_film.internetSourceID = film.internetSourceID;
            m_film.internetFilmID = film.internetFilmID;
            report(m_film);
        } else {
            // Status 1 with no usable source is delivered with the document's fields. Nothing was
            // fetched, so the cover and the photos stay empty.
            finishWithPictures();
        }
        return;
    default:
        // 2 carries the reason; any other status is one this program does not
        // know, and waiting would never end.
        m_film.outcome = TSourceOutcome::Refused;
        m_film.message =
            film.statusID == ServiceStatusError
                ? RefusalText(film.statusInfo)
                : RefusalText(film.statusInfo.isEmpty()
                                  ? QStringLiteral("未知的状态 ") + QString::number(film.statusID)
                                  : film.statusInfo);
        report(m_film);
    }
}

void TServiceFilmSource::queuePictures() {
    // The cover comes first, then actors before directors. A photo address is queued once even
    // when several persons share it, and it is skipped when the catalogue already holds a photo
    // for that person.
    if (!m_film.coverAddress.isEmpty())
        m_pictures << m_film.coverAddress;
    for (const TPersonList* persons : {&m_film.actors, &m_film.directors})
        for (const TPerson& person : *persons)
            if (!person.PhotoURL.isEmpty() && !m_pictures.contains(person.PhotoURL) &&
                !PersonHasPhoto(m_catalogue, person.KVXID, person.IMDBID))
                m_pictures << person.PhotoURL;
    if (m_pictures.isEmpty()) {
        finishWithPictures();
        return;
    }
    emit logLine(QStringLiteral("开始下载图片"));
    m_nextPicture = 0;
    // The first batch starts after one full interval, not immediately.
    m_pictureTimer.start();
}

void TServiceFilmSource::startPictures() {
    if (m_running >= MaxPicturesRunning)
        return;
    int started = 0;
    // Never more than five at once, also when fewer than five were running.
    const int room = std::min(PicturesPerTick, MaxPicturesRunning - m_running);
    for (int i = 0; i < room; ++i) {
        if (m_nextPicture >= m_pictures.size()) {
            // Stopping the timer once every address has been started leaves the running downloads
            // to finish in onPicture.
            m_pictureTimer.stop();
            break;
        }
        const QString address = m_pictures.at(m_nextPicture++);
        auto* job = new THttpGetJPEGFromKVXThread(this, QStringLiteral("http://") + address);
        connect(job, &THttpJob::finished, this, &TServiceFilmSource::onPicture);
        ++m_running;
        ++started;
    }
    if (started > 0)
        emit picturesStarted(started, m_running);
}

void TServiceFilmSource::onPicture(const TFetchResult& result) {
    --m_running;
    const QString address = result.url.mid(QStringLiteral("http://").size());
    const QString name = address.section(u'/', -1);
    if (result.ok()) {
        // A failed picture leaves no entry, so its lookup later yields an empty byte array.
        m_fetched.insert(address, result.jpeg);
        emit logLine(QStringLiteral("完成下载图片：") + name);
    } else {
        emit logLine(QStringLiteral("下载图片出错，错误信息：") + result.text);
    }
    // Finishes only after the last address has been started and the last running download has
    // answered, whether it succeeded or failed.
    if (m_nextPicture >= m_pictures.size() && m_running == 0)
        finishWithPictures();
}

void TServiceFilmSource::finishWithPictures() {
    m_pictureTimer.stop();
    // Addresses not fetched, including those skipped because the catalogue had the photo, give
    // empty data here.
    m_film.cover = m_fetched.value(m_film.coverAddress);
    for (TPersonList* persons : {&m_film.directors, &m_film.actors})
        for (TPerson& person : *persons)
            person.Photo = m_fetched.value(person.PhotoURL);
    m_film.outcome = TSourceOutcome::Delivered;
    m_film.fields = NonEmptyFields(m_film, declaredFields());
    report(m_film);
}

void TServiceFilmSource::report(const TSourceFilm& film) {
    // Guards against a second emit, for example after cancel or after a report from an earlier
    // step.
    if (m_reported)
        return;
    m_reported = true;
    emit lookedUp(film);
}
