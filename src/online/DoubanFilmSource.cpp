/*
 * Looks a film up on Douban in stages and, as a separate request, fetches its cover. lookUp goes
 * straight to the subject page when it has a Douban number; with only an IMDb number it searches
 * first and then reads the subject page of the first hit. Each stage logs a line and starts an
 * HTTP job whose finished signal leads to the matching on* handler. A failed fetch repeats its
 * stage while that stage's counter allows, and otherwise ends as Unreachable. finishLookup is the
 * single exit of a lookup; fetchCover ends through fetchCoverFrom or coverFetched.
 */
#include "online/DoubanFilmSource.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "online/DoubanParser.h"
#include "online/FetchResult.h"
#include "online/HttpGetHTMLThread.h"
#include "online/StageLog.h"

namespace {

using B = TStageLog::Brackets;
const TStageLog SearchLog{QStringLiteral("开始搜索影片中文信息"), B::HalfWidth};
const TStageLog SubjectLog{QStringLiteral("开始下载影片中文信息"), B::FullWidth};
const TStageLog PhotoListLog{QStringLiteral("开始下载影片封面链接"), B::FullWidth};

} // namespace

TFilmFields TDoubanFilmSource::declaredFields() const {
    return {TFilmField::DouBanID, TFilmField::IMDBID,  TFilmField::Title, TFilmField::Title_cn,
            TFilmField::Plot,     TFilmField::WebSite, TFilmField::Cover};
}

void TDoubanFilmSource::lookUp(const TFilmLookup& lookup) {
    cancel();
    // Settings are read again on each call, so a changed site address or download count takes
    // effect from the next lookup.
    m_site = ReadWebSiteSettings(CfgFilePath()).douban;
    m_allowed = ReadDownloadSettings(CfgFilePath()).downloadCount;
    // Search and subject share one allowance but count apart, so a search that needed its retries
    // does not shorten the subject stage.
    m_searchAttempts = m_subjectAttempts = TAttempts(m_allowed);
    m_lookup = lookup;
    // Clearing the film keeps a message or info left by an earlier lookup out of this one's
    // lookedUp.
    m_film = {};
    // A Douban number wins: when both numbers are given, no search is made.
    if (!lookup.doubanId.isEmpty())
        subject();
    else if (!lookup.imdbId.isEmpty())
        search();
    else
        finishLookup(TSourceOutcome::NotFound);
}

void TDoubanFilmSource::search() {
    emit logLine(SearchLog.line(m_searchAttempts.begin()));
    // The stored IMDb number has no "tt", so it is added here: "0111161" is searched as
    // "search_text=tt0111161&cat=1002".
    auto* job = new THttpGetHTMLThread(this, m_lookup.imdbId,
                                       m_site + QStringLiteral("/subject_search?search_text=tt") +
                                           m_lookup.imdbId + QStringLiteral("&cat=1002"));
    // This signal is the only way into onSearch; each retry builds a new job with its own
    // connection.
    connect(job, &THttpJob::finished, this, &TDoubanFilmSource::onSearch);
}

void TDoubanFilmSource::onSearch(const TFetchResult& result) {
    if (!result.ok()) {
        if (m_searchAttempts.canRetry()) {
            search();
            return;
        }
        emit logLine(QStringLiteral("搜索影片中文信息出错..."));
        emit logLine(QStringLiteral("出错信息：") + result.text);
        m_film.message = result.text;
        finishLookup(TSourceOutcome::Unreachable);
        return;
    }
    const TDoubanIMDbSearch found = ParseDoubanIMDbSearch(result.text);
    emit logLine(QStringLiteral("完成搜索影片中文信息..."));
    if (found.DouBanID.isEmpty()) {
        // A search page that was read but had no subject link gives NotFound; a blocked page gives
        // Blocked; any other page gives NotRecognised.
        finishLookup(found.status == TPageReadStatus::Read      ? TSourceOutcome::NotFound
                     : found.status == TPageReadStatus::Blocked ? TSourceOutcome::Blocked
                                                                : TSourceOutcome::NotRecognised);
        return;
    }
    // Storing the found number lets subject() build its address the same way as for a direct
    // lookup.
    m_lookup.doubanId = found.DouBanID;
    subject();
}

void TDoubanFilmSource::subject() {
    emit logLine(SubjectLog.line(m_subjectAttempts.begin()));
    auto* job = new THttpGetHTMLThread(
        this, m_lookup.doubanId, m_site + QStringLiteral("/subject/") + m_lookup.doubanId + u'/');
    connect(job, &THttpJob::finished, this, &TDoubanFilmSource::onSubject);
}

void TDoubanFilmSource::onSubject(const TFetchResult& result) {
    if (!result.ok()) {
        if (m_subjectAttempts.canRetry()) {
            subject();
            return;
        }
        emit logLine(QStringLiteral("下载影片中文信息 出错..."));
        emit logLine(QStringLiteral("错误信息：") + result.text);
        m_film.message = result.text;
        finishLookup(TSourceOutcome::Unreachable);
        return;
    }
    const TDoubanSubjectPage page = ParseDoubanSubjectPage(result.text);
    emit logLine(QStringLiteral("完成下载影片中文信息..."));
    // Blocked and unrecognised pages are logged with the source name, and nothing from the page is
    // kept.
    if (page.status != TPageReadStatus::Read) {
        emit logLine(name() + QStringLiteral("：") + PageReadStatusName(page.status));
        finishLookup(page.status == TPageReadStatus::Blocked ? TSourceOutcome::Blocked
                                                             : TSourceOutcome::NotRecognised);
        return;
    }
    const TDouBanInfo& d = page.info;
    TFilmInfo& info = m_film.info;
    info.DouBanID = d.DouBanID;
    info.IMDBID = d.IMDBID;
    info.Title = d.Title;
    info.Title_cn = d.Title_cn;
    info.plot = d.Plot;
    info.PlotOutLine = d.PlotOutLine;
    info.WebSite = d.web;
    // The cover address goes into m_film rather than the info, so that a later fetchCover can use
    // it without reading the photo list.
    m_film.coverAddress = d.CoverPhotoLink;
    finishLookup(TSourceOutcome::Delivered);
}

void TDoubanFilmSource::finishLookup(TSourceOutcome outcome) {
    m_film.outcome = outcome;
    // The fields are worked out again on every exit, failures included, from what the film holds
    // at that moment.
    m_film.fields = NonEmptyFields(m_film, declaredFields());
    emit lookedUp(m_film);
}

void TDoubanFilmSource::fetchCover(const TSourceFilm& film) {
    cancel();
    m_site = ReadWebSiteSettings(CfgFilePath()).douban;
    m_allowed = ReadDownloadSettings(CfgFilePath()).downloadCount;
    // Only the photo-list counter is reset here, and the film passed in replaces m_film, so its
    // cover address and Douban number decide the path.
    m_photoListAttempts = TAttempts(m_allowed);
    m_film = film;
    if (!m_film.coverAddress.isEmpty())
        fetchCoverFrom(m_film.coverAddress);
    else if (!m_film.info.DouBanID.isEmpty())
        photoList();
    else
        emit coverFetched({});
}

void TDoubanFilmSource::photoList() {
    emit logLine(PhotoListLog.line(m_photoListAttempts.begin()));
    auto* job = new THttpGetHTMLThread(
        this, m_film.info.DouBanID,
        m_site + QStringLiteral("/subject/") + m_film.info.DouBanID +
            QStringLiteral("/photos?type=R&start=0&sortby=vote&size=a&subtype=o"));
    connect(job, &THttpJob::finished, this, &TDoubanFilmSource::onPhotoList);
}

void TDoubanFilmSource::onPhotoList(const TFetchResult& result) {
    if (!result.ok()) {
        if (m_photoListAttempts.canRetry()) {
            photoList();
            return;
        }
        emit logLine(QStringLiteral("下载影片封面链接出错..."));
        emit logLine(QStringLiteral("错误信息：") + result.text);
        // Unlike a failed lookup, a failed photo list stores no message; the caller gets only an
        // empty picture.
        emit coverFetched({});
        return;
    }
    m_film.coverAddress = ParseDoubanPhotoList(result.text).coverPhotoLink;
    // The address is empty when the page was not a photo list or had no http(s) picture link.
    if (m_film.coverAddress.isEmpty()) {
        emit coverFetched({});
        return;
    }
    emit logLine(QStringLiteral("完成下载影片封面链接..."));
    fetchCoverFrom(m_film.coverAddress);
}
