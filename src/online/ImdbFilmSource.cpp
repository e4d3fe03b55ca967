/*
 * Looks a film up on IMDb in two chained asynchronous requests: lookUp resets the per-lookup state
 * and asks for the title page, onTitlePage parses it into m_film and, when the page names a poster
 * page, posterPage asks for that, and onPosterPage adds the cover address. Each request's answer
 * arrives through THttpJob::finished. A failed request is repeated while its own TAttempts counter
 * allows. All members are per-lookup state that lookUp overwrites. Every end after a request goes
 * through finishLookup, which emits lookedUp once with the collected film.
 */
#include "online/ImdbFilmSource.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "db/Lookups.h"
#include "online/CatalogueEnglishNames.h"
#include "online/FetchResult.h"
#include "online/HttpGetHTMLThread.h"
#include "online/ImdbParser.h"
#include "online/StageLog.h"

namespace {

using B = TStageLog::Brackets;
const TStageLog TitleLog{QStringLiteral("开始下载影片英文信息"), B::FullWidth};
const TStageLog PosterLog{QStringLiteral("开始下载影片封面链接"), B::FullWidth};

} // namespace

TImdbFilmSource::TImdbFilmSource(TDatabase& catalogue, QObject* parent)
    : TFilmSource(parent)
    , m_catalogue(catalogue) {}

TFilmFields TImdbFilmSource::declaredFields() const {
    return {TFilmField::IMDBID,      TFilmField::Title_en,    TFilmField::FilmYear,
            TFilmField::Runtime,     TFilmField::IMDBRating,  TFilmField::MPAA,
            TFilmField::HongKong,    TFilmField::ReleaseDate, TFilmField::ReleaseCountry,
            TFilmField::AspectRatio, TFilmField::Sound,       TFilmField::Color,
            TFilmField::Company,     TFilmField::Language,    TFilmField::Genres,
            TFilmField::Countries,   TFilmField::Directors,   TFilmField::Actors,
            TFilmField::Cover};
}

void TImdbFilmSource::lookUp(const TFilmLookup& lookup) {
    cancel();
    m_site = ReadWebSiteSettings(CfgFilePath()).imdb;
    const int allowed = ReadDownloadSettings(CfgFilePath()).downloadCount;
    // Both counters start from the download count read from the config on each lookup, so a
    // changed setting applies to the next lookup.
    m_titleAttempts = m_posterAttempts = TAttempts(allowed);
    m_lookup = lookup;
    m_film = {};
    m_posterPageLink.clear();
    // Without a number there is no address to build: the lookup ends at once with NotFound, no
    // request, and fields left as reset.
    if (lookup.imdbId.isEmpty()) {
        m_film.outcome = TSourceOutcome::NotFound;
        emit lookedUp(m_film);
        return;
    }
    titlePage();
}

void TImdbFilmSource::titlePage() {
    emit logLine(TitleLog.line(m_titleAttempts.begin()));
    // For imdbId "0111161" the address is the configured site followed by
    // "/title/tt0111161/combined", the form the title-page parser reads.
    auto* job = new THttpGetHTMLThread(this, m_lookup.imdbId,
                                       m_site + QStringLiteral("/title/tt") + m_lookup.imdbId +
                                           QStringLiteral("/combined"));
    connect(job, &THttpJob::finished, this, &TImdbFilmSource::onTitlePage);
}

void TImdbFilmSource::onTitlePage(const TFetchResult& result) {
    if (!result.ok()) {
        // Each retry calls titlePage again, whose begin() starts the next attempt on the same
        // counter; when none remain, the last error text becomes the film's message.
        if (m_titleAttempts.canRetry()) {
            titlePage();
            return;
        }
        emit logLine(QStringLiteral("下载影片英文信息出错..."));
        emit logLine(QStringLiteral("错误信息：") + result.text);
        m_film.outcome = TSourceOutcome::Unreachable;
        m_film.message = result.text;
        finishLookup();
        return;
    }
    const int actors = ReadDownloadSettings(CfgFilePath()).actorsCount;
    const TIMDbTitlePage page =
        ParseIMDbTitlePage(result.text, TCatalogueEnglishNames(m_catalogue), actors);
    emit logLine(QStringLiteral("完成下载影片英文信息..."));
    // Set before the status check so that a Blocked or NotRecognised page still reaches lookedUp
    // with that outcome.
    m_film.outcome = SourceOutcomeOf(page.status);
    if (page.status != TPageReadStatus::Read) {
        emit logLine(name() + QStringLiteral("：") + PageReadStatusName(page.status));
        finishLookup();
        return;
    }
    const TIMDBcomInfo& i = page.info;
    TFilmInfo& info = m_film.info;
    info.IMDBID = i.IMDBID;
    info.Title_en = i.Title_en;
    info.FilmYear = i.FilmYear;
    info.Runtime = i.Runtime;
    info.IMDBRating = i.Rating;
    info.IMDBVotes = i.votes;
    info.MPAA_Name = i.MPAA;
    // The ID is looked up by the English certificate name in the catalogue's dictionary table; the
    // name itself is kept alongside.
    info.MPAA_ID = GetIDByName(m_catalogue, QStringLiteral("DICT_MPAA"), i.MPAA);
    info.HK_Name = i.HongKong;
    info.HK_ID = GetIDByName(m_catalogue, QStringLiteral("DICT_HK"), i.HongKong);
    info.ReleaseDate = i.ReleaseDate;
    info.ReleaseCountry = i.ReleaseCountry;
    info.AspectRatio = i.AspectRatio;
    info.Sound = i.Sound;
    info.color = i.color;
    info.company = i.company;
    info.Language = i.language;
    info.Genre = i.Genre;
    info.Country = i.Country;
    m_film.genres = page.genres;
    m_film.countries = page.countries;
    m_film.directors = page.directors;
    m_film.actors = page.actors;
    for (TPersonList* persons : {&m_film.directors, &m_film.actors}) {
        MarkDownloaded(*persons);
        // The page has the English name only; the catalogue may know the Chinese one.
        for (TPerson& person : *persons)
            person.Name_cn = GetPersonNameByIMDbID(m_catalogue, person.IMDBID);
    }
    m_posterPageLink = i.CoverPhotoPageLink;
    // No poster page means no cover address; the film is reported with the title page's data
    // alone.
    if (m_posterPageLink.isEmpty()) {
        finishLookup();
        return;
    }
    posterPage();
}

void TImdbFilmSource::posterPage() {
    emit logLine(PosterLog.line(m_posterAttempts.begin()));
    auto* job = new THttpGetHTMLThread(this, m_lookup.imdbId, m_site + m_posterPageLink);
    connect(job, &THttpJob::finished, this, &TImdbFilmSource::onPosterPage);
}

void TImdbFilmSource::onPosterPage(const TFetchResult& result) {
    if (!result.ok()) {
        // A failed poster page does not change the outcome the title page set; only coverAddress
        // stays empty.
        if (m_posterAttempts.canRetry()) {
            posterPage();
            return;
        }
        emit logLine(QStringLiteral("下载影片封面链接出错..."));
        emit logLine(QStringLiteral("错误信息：") + result.text);
        finishLookup();
        return;
    }
    // A poster page read without a web address for the picture leaves coverAddress empty, and then
    // no completion line is logged.
    m_film.coverAddress = ParseIMDbPosterPage(result.text).coverPhotoLink;
    if (!m_film.coverAddress.isEmpty())
        emit logLine(QStringLiteral("完成下载影片封面链接..."));
    finishLookup();
}

void TImdbFilmSource::finishLookup() {
    // Computed here, at the single exit after a request, so the reported fields match what the
    // film holds when it is emitted.
    m_film.fields = NonEmptyFields(m_film, declaredFields());
    emit lookedUp(m_film);
}
