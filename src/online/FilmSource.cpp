/*
 * Supplies what every film-data source shares: fetching a cover with retries, and helpers that
 * turn page-read statuses and lookup outcomes into log text and field sets. A cover request keeps
 * its address and attempt counter in the source, so requestCover can ask again from its own
 * finished handler until the counter runs out. On each path, coverFetched is emitted once. The
 * free functions keep no state.
 */
#include "online/FilmSource.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "online/FetchResult.h"
#include "online/FilmFieldCopy.h"
#include "online/HTTPGetJPEGThread.h"
#include "online/HttpJob.h"
#include "online/StageLog.h"

#include <algorithm>

void TFilmSource::fetchCover(const TSourceFilm& film) {
    // A picture the lookup already brought wins. With no picture and no address there is nothing
    // to fetch, so the empty cover is reported at once.
    if (!film.cover.isEmpty() || film.coverAddress.isEmpty()) {
        emit coverFetched(film.cover);
        return;
    }
    fetchCoverFrom(film.coverAddress);
}

void TFilmSource::fetchCoverFrom(const QString& address) {
    m_coverAddress = address;
    // The counter restarts for each new address. It is read from the settings' download count on
    // every call, so a changed setting applies to the next cover.
    m_coverAttempts = TAttempts(ReadDownloadSettings(CfgFilePath()).downloadCount);
    requestCover();
}

void TFilmSource::requestCover() {
    static const TStageLog log{QStringLiteral("开始下载影片封面"), TStageLog::Brackets::FullWidth};
    // begin() starts the next attempt, and its number goes into the stage log line, so each retry
    // logs its own line.
    emit logLine(log.line(m_coverAttempts.begin()));
    // The job is owned by the source, which is how cancel() reaches it through CancelJobsOf.
    auto* job = new THTTPGetJPEGThread(this, m_coverAddress);
    connect(job, &THttpJob::finished, this, [this](const TFetchResult& result) {
        if (result.ok()) {
            emit logLine(QStringLiteral("完成下载影片封面..."));
            emit coverFetched(result.jpeg);
        } else if (m_coverAttempts.canRetry()) {
            requestCover();
        } else {
            emit coverFetched({});
        }
    });
}

TSourceOutcome SourceOutcomeOf(TPageReadStatus status) {
    switch (status) {
    case TPageReadStatus::Read:
        return TSourceOutcome::Delivered;
    case TPageReadStatus::Blocked:
        return TSourceOutcome::Blocked;
    case TPageReadStatus::NotRecognised:
        // NotRecognised leaves the switch, so a value the switch does not list ends up as
        // NotRecognised as well.
        break;
    }
    return TSourceOutcome::NotRecognised;
}

QString NotReadReason(TPageReadStatus status, const QString& message) {
    const QString outcome = SourceOutcomeText(SourceOutcomeOf(status));
    // Blocked with an empty message gives only "被网站拦截（机器人验证）".
    return message.isEmpty() ? outcome : outcome + QStringLiteral("：") + message;
}

void MarkDownloaded(TPersonList& persons) {
    for (TPerson& person : persons) {
        person.ID = 0;
        person.Downloaded = true;
    }
}

QString SourceOutcomeLine(const TFilmSource& source, const TSourceFilm& film) {
    // A source's own message replaces the outcome name for every source but the service. An empty
    // message falls back to the outcome name too.
    const bool ownReason = !film.message.isEmpty() && source.id() != u"service";
    return source.name() + QStringLiteral("：") +
           (ownReason ? film.message : SourceOutcomeText(film.outcome));
}

QString SourceOutcomeText(TSourceOutcome outcome) {
    switch (outcome) {
    case TSourceOutcome::Delivered:
        return QStringLiteral("已取得资料");
    case TSourceOutcome::NumbersOnly:
        return QStringLiteral("只有影片编号");
    case TSourceOutcome::NotFound:
        return QStringLiteral("没有该影片");
    case TSourceOutcome::Refused:
        return QStringLiteral("拒绝了请求");
    case TSourceOutcome::Blocked:
        return QStringLiteral("被网站拦截（机器人验证）");
    case TSourceOutcome::NotRecognised:
        return QStringLiteral("无法识别网站的回应");
    case TSourceOutcome::Unreachable:
        return QStringLiteral("无法连接");
    case TSourceOutcome::Unconfigured:
        return QStringLiteral("尚未设置");
    }
    // Reached only for a value outside the enumeration.
    return {};
}

void TFilmSource::cancel() {
    THttpJob::CancelJobsOf(this);
}

// Works in two passes. Text fields are checked through HasFilmField on info; genres, countries,
// persons and cover, which live outside info, are checked by their own emptiness. A field counts
// only when it is also declared.
TFilmFields NonEmptyFields(const TSourceFilm& film, const TFilmFields& declared) {
    TFilmFields fields;
    for (TFilmField field : RecordFilmFields())
        if (declared.contains(field) && HasFilmField(field, film.info))
            fields << field;
    const auto add = [&](TFilmField field, bool has) {
        if (declared.contains(field) && has)
            fields << field;
    };
    add(TFilmField::Genres, !film.genres.isEmpty());
    add(TFilmField::Countries, !film.countries.isEmpty());
    add(TFilmField::Directors, !film.directors.isEmpty());
    add(TFilmField::Actors, !film.actors.isEmpty());
    add(TFilmField::Cover, !film.cover.isEmpty());
    return fields;
}
