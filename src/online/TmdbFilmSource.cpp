/*
 * Runs one TMDb lookup as a chain of asynchronous stages. Find or Search yields a TMDb id, then
 * the ChineseMovie and EnglishMovie answers are read and merged into m_film, which finish emits
 * through lookedUp. Each answer comes back through onAnswer. onFailure ends the lookup on 401 or
 * 404, waits once on a 429 using the single-shot timer, and retries while the stage's TAttempts
 * allow. Otherwise the lookup ends as Unreachable, except that a failed English stage still
 * delivers the Chinese reading. lookUp calls cancel and then resets all per-lookup state, so one
 * source object serves many lookups.
 */
#include "online/TmdbFilmSource.h"

#include "app/AppGlobals.h"
#include "db/Lookups.h"
#include "online/CatalogueEnglishNames.h"
#include "online/FetchResult.h"
#include "online/HttpGetApiThread.h"
#include "online/StageLog.h"
#include "online/TmdbRequests.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

using B = TStageLog::Brackets;
const TStageLog FindLog{QStringLiteral("开始按IMDB编号查找TMDb影片"), B::FullWidth};
const TStageLog SearchLog{QStringLiteral("开始按片名搜索TMDb影片"), B::FullWidth};
const TStageLog ChineseLog{QStringLiteral("开始下载TMDb影片中文信息"), B::FullWidth};
const TStageLog EnglishLog{QStringLiteral("开始下载TMDb影片英文信息"), B::FullWidth};

} // namespace

TTmdbFilmSource::TTmdbFilmSource(TDatabase& catalogue, QObject* parent)
    : TFilmSource(parent)
    , m_catalogue(catalogue) {
    // Single-shot, so a 429 wait asks again exactly once.
    m_rateLimitTimer.setSingleShot(true);
}

TFilmFields TTmdbFilmSource::declaredFields() const {
    return {TFilmField::IMDBID,    TFilmField::Title,       TFilmField::Title_cn,
            TFilmField::Title_en,  TFilmField::Plot,        TFilmField::WebSite,
            TFilmField::FilmYear,  TFilmField::Runtime,     TFilmField::MPAA,
            TFilmField::HongKong,  TFilmField::ReleaseDate, TFilmField::Company,
            TFilmField::Language,  TFilmField::Genres,      TFilmField::Countries,
            TFilmField::Directors, TFilmField::Actors,      TFilmField::Cover};
}

void TTmdbFilmSource::lookUp(const TFilmLookup& lookup) {
    cancel();
    // The settings are read from the configuration file on each lookup, so changed options take
    // effect on the next one.
    const TDownloadSettings download = ReadDownloadSettings(CfgFilePath());
    m_settings = ReadTmdbSettings(CfgFilePath());
    m_lookup = lookup;
    m_actorsCount = download.actorsCount;
    // Every stage starts with its own fresh counter of downloadCount attempts.
    m_findAttempts = m_searchAttempts = m_chineseAttempts = m_englishAttempts =
        TAttempts(download.downloadCount);
    // The 429 wait is granted once per lookup, not once per stage.
    m_waitedForRateLimit = false;
    m_tmdbId = 0;
    m_chinese = m_english = {};
    m_film = {};
    // The key is checked before anything else. An IMDb number is preferred over the title, and a
    // title of only spaces counts as none.
    if (m_settings.apiKey.isEmpty())
        finish(TSourceOutcome::Unconfigured, QStringLiteral("尚未设置 API 密钥"));
    else if (!lookup.imdbId.isEmpty())
        ask(TStage::Find);
    else if (!lookup.title.trimmed().isEmpty())
        ask(TStage::Search);
    else
        finish(TSourceOutcome::NotFound);
}

void TTmdbFilmSource::cancel() {
    m_rateLimitTimer.stop();
    // Dropping the timer's connection to this removes a pending 429 retry, so it cannot fire into
    // a cancelled or newer lookup.
    m_rateLimitTimer.disconnect(this);
    TFilmSource::cancel();
}

QUrl TTmdbFilmSource::address(TStage stage) const {
    switch (stage) {
    case TStage::Find:
        // Find, Search and the first movie read all ask in Chinese. EnglishMovie falls through to
        // the English request after the switch.
        return TmdbFindUrl(m_settings, m_lookup.imdbId, TmdbChinese);
    case TStage::Search:
        return TmdbSearchUrl(m_settings, m_lookup.title.trimmed(), TmdbChinese);
    case TStage::ChineseMovie:
        return TmdbMovieUrl(m_settings, m_tmdbId, TmdbChinese);
    case TStage::EnglishMovie:
        break;
    }
    return TmdbMovieUrl(m_settings, m_tmdbId, TmdbEnglish);
}

TAttempts& TTmdbFilmSource::attempts(TStage stage) {
    switch (stage) {
    case TStage::Find:
        return m_findAttempts;
    case TStage::Search:
        return m_searchAttempts;
    case TStage::ChineseMovie:
        return m_chineseAttempts;
    case TStage::EnglishMovie:
        break;
    }
    return m_englishAttempts;
}

void TTmdbFilmSource::ask(TStage stage) {
    // Indexed by int(stage), so this order must match TStage's declaration: Find, Search,
    // ChineseMovie, EnglishMovie.
    static const TStageLog* const logs[] = {&FindLog, &SearchLog, &ChineseLog, &EnglishLog};
    const QUrl url = address(stage);
    // The number that begin() returns picks the first-attempt wording or the numbered retry
    // wording of the stage's log line.
    emit logLine(logs[int(stage)]->line(attempts(stage).begin()) + u' ' + TmdbLoggedAddress(url));
    auto* job = new THttpGetApiThread(this, url.toString(QUrl::FullyEncoded));
    connect(job, &THttpJob::finished, this,
            [this, stage](const TFetchResult& result) { onAnswer(stage, result); });
}

void TTmdbFilmSource::onAnswer(TStage stage, const TFetchResult& result) {
    if (!result.ok()) {
        onFailure(stage, result);
        return;
    }
    switch (stage) {
    case TStage::Find:
        onHits(ReadTmdbFind(result.text));
        return;
    case TStage::Search:
        onHits(ReadTmdbSearch(result.text));
        return;
    case TStage::ChineseMovie:
    case TStage::EnglishMovie:
        onMovie(stage, result.text);
        return;
    }
}

void TTmdbFilmSource::onFailure(TStage stage, const TFetchResult& result) {
    // A refused key would be refused on every attempt, so the lookup ends without a retry.
    if (result.httpStatus == 401) {
        finish(TSourceOutcome::Unconfigured,
               QStringLiteral("API 密钥被拒绝（HTTP 401），请在选项中检查"));
        return;
    }
    if (result.httpStatus == 404) {
        // An unknown film number: asking again would not change that.
        finish(TSourceOutcome::NotFound);
        return;
    }
    if (result.httpStatus == 429) {
        // A second 429 in the same lookup ends it, whichever stage met it.
        if (m_waitedForRateLimit) {
            finish(TSourceOutcome::Unreachable,
                   QStringLiteral("无法连接：请求过于频繁（HTTP 429）"));
            return;
        }
        m_waitedForRateLimit = true;
        // A 429 without a usable Retry-After still gets a moment's rest.
        const int seconds = std::clamp(result.retryAfterSeconds < 0 ? 1 : result.retryAfterSeconds,
                                       0, MaxRetryAfterSeconds);
        emit logLine(QStringLiteral("TMDb 请求过于频繁，%1 秒后再试...").arg(seconds));
        // Disconnecting first keeps the timer from carrying two retry lambdas at once.
        m_rateLimitTimer.disconnect(this);
        connect(&m_rateLimitTimer, &QTimer::timeout, this, [this, stage] { ask(stage); });
        m_rateLimitTimer.start(seconds * 1000);
        return;
    }
    if (attempts(stage).canRetry()) {
        ask(stage);
        return;
    }
    // The message is set here because finish leaves it alone for Delivered, so the English
    // fallback below still reports this error.
    const QString error = withoutKey(result.text);
    m_film.message = error;
    if (stage == TStage::EnglishMovie) {
        // The Chinese answer is a film already; only the English texts are missing.
        emit logLine(QStringLiteral("下载TMDb影片英文信息出错：") + error);
        // An empty answer reads as NotRecognised, and MergeTmdbLanguages then returns the Chinese
        // reading unchanged.
        onMovie(stage, QString());
        return;
    }
    finish(TSourceOutcome::Unreachable, QStringLiteral("无法连接：") + error);
}

void TTmdbFilmSource::onHits(const TTmdbHits& hits) {
    if (hits.status != TPageReadStatus::Read) {
        finish(SourceOutcomeOf(hits.status), NotReadReason(hits.status, hits.message));
        return;
    }
    if (hits.hits.isEmpty()) {
        finish(TSourceOutcome::NotFound);
        return;
    }
    // Only the first hit is taken, in the order the answer listed them.
    m_tmdbId = hits.hits.first().tmdbId;
    ask(TStage::ChineseMovie);
}

void TTmdbFilmSource::onMovie(TStage stage, const QString& answer) {
    // The dictionary view over the catalogue is built anew for each movie answer.
    const TCatalogueEnglishNames names(m_catalogue);
    if (stage == TStage::ChineseMovie) {
        m_chinese = ReadTmdbMovie(answer, TTmdbLanguage::Chinese, names, m_actorsCount);
        // A failed Chinese reading ends the lookup. A failed English reading does not, because the
        // merge falls back to the Chinese one.
        if (m_chinese.status != TPageReadStatus::Read) {
            finish(SourceOutcomeOf(m_chinese.status),
                   NotReadReason(m_chinese.status, m_chinese.message));
            return;
        }
        emit logLine(QStringLiteral("完成下载TMDb影片中文信息..."));
        ask(TStage::EnglishMovie);
        return;
    }
    m_english = ReadTmdbMovie(answer, TTmdbLanguage::English, names, m_actorsCount);
    if (m_english.status == TPageReadStatus::Read)
        emit logLine(QStringLiteral("完成下载TMDb影片英文信息..."));
    const TTmdbMovie movie = MergeTmdbLanguages(m_chinese, m_english);
    m_film.info = movie.info;
    TFilmInfo& info = m_film.info;
    // The certificate names from the answers are turned into the catalogue's dictionary ids.
    info.MPAA_ID = GetIDByName(m_catalogue, QStringLiteral("DICT_MPAA"), info.MPAA_Name);
    info.HK_ID = GetIDByName(m_catalogue, QStringLiteral("DICT_HK"), info.HK_Name);
    m_film.genres = movie.genres;
    m_film.countries = movie.countries;
    m_film.directors = movie.directors;
    m_film.actors = movie.actors;
    m_film.coverAddress = TmdbImageAddress(m_settings, movie.posterPath);
    finish(TSourceOutcome::Delivered);
}

QString TTmdbFilmSource::withoutKey(QString text) const {
    // Example: "…?api_key=abc123&language=zh" becomes "…?api_key=…&language=zh". The value stops
    // at "&" or whitespace.
    static const QRegularExpression keyItem(QStringLiteral("api_key=[^&\\s]*"));
    text.replace(keyItem, QStringLiteral("api_key=…"));
    // A key short enough to occur by chance in other words is left to the pattern.
    if (m_settings.apiKey.size() >= 8)
        text.replace(m_settings.apiKey, QStringLiteral("…"));
    return text;
}

void TTmdbFilmSource::finish(TSourceOutcome outcome, const QString& reason) {
    m_film.outcome = outcome;
    // The flow logs the outcome with this reason, once.
    if (outcome != TSourceOutcome::Delivered && !reason.isEmpty())
        m_film.message = withoutKey(reason);
    // The reported fields are the declared ones that ended up non-empty in m_film.
    m_film.fields = NonEmptyFields(m_film, declaredFields());
    emit lookedUp(m_film);
}
