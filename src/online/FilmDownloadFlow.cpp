/*
 * Downloads one film's information by asking film sources one after another, in the order the
 * settings give, and merging their answers. start builds a TRun holding the sources, their answers
 * and the numbers learned so far; each answer comes back through onLookedUp, which stores it and
 * calls lookUpNext, so the sources are asked strictly in turn. The catalogue service is handled
 * apart: a full answer from it ends the run at once, and a number from it steers the later
 * sources. When every source has answered, covers are asked for one source at a time in the
 * cover's priority, and mergeSources then builds the film. finishWith adds the caller's title and
 * numbers where nothing was delivered, and finish stops all sources before it emits the result.
 */
#include "online/FilmDownloadFlow.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "app/UserPrompt.h"
#include "model/Movies.h"
#include "online/FilmFieldCopy.h"
#include "online/FilmSourceOrder.h"
#include "online/ServiceRecords.h"

#include <QEventLoop>

#include <vector>

namespace {

// Where each field of a download comes from, best source first. The
// catalogue service is not listed: when it has the film its document is
// taken whole. A field no listed source delivered stays out of the download
// (and a stored film keeps its own).
const QList<std::pair<TFilmField, QStringList>>& FieldPriority() {
    // Each list is in priority order, and the first source that delivered the field wins. Example:
    // Douban gave no Title but TMDb did, so TMDb's title is taken. The Cover row is read only by
    // fetchCovers.
    static const QList<std::pair<TFilmField, QStringList>> table{
        {TFilmField::IMDBID, {"imdb", "douban", "tmdb", "wikidata"}},
        {TFilmField::DouBanID, {"douban", "wikidata"}},
        // The display title is Chinese where a source knows it; IMDb's
        // English title stands in after these (mergeSources).
        {TFilmField::Title, {"douban", "tmdb", "wikidata"}},
        {TFilmField::Title_cn, {"douban", "tmdb", "wikidata"}},
        {TFilmField::Title_en, {"imdb", "tmdb", "wikidata"}},
        {TFilmField::Plot, {"douban", "tmdb"}},
        {TFilmField::WebSite, {"douban", "tmdb"}},
        {TFilmField::FilmYear, {"imdb", "tmdb", "wikidata"}},
        {TFilmField::Runtime, {"imdb", "tmdb", "wikidata"}},
        {TFilmField::IMDBRating, {"imdb"}},
        {TFilmField::DoubanRating, {"douban"}},
        {TFilmField::MPAA, {"imdb", "tmdb"}},
        {TFilmField::HongKong, {"imdb", "tmdb"}},
        {TFilmField::ReleaseDate, {"imdb", "tmdb", "wikidata"}},
        {TFilmField::ReleaseCountry, {"imdb"}},
        {TFilmField::AspectRatio, {"imdb"}},
        {TFilmField::Sound, {"imdb"}},
        {TFilmField::Color, {"imdb"}},
        {TFilmField::Company, {"imdb", "tmdb"}},
        {TFilmField::Language, {"imdb", "tmdb"}},
        {TFilmField::Genres, {"imdb", "tmdb", "wikidata"}},
        {TFilmField::Countries, {"imdb", "tmdb", "wikidata"}},
        {TFilmField::Directors, {"imdb", "tmdb", "wikidata"}},
        {TFilmField::Actors, {"imdb", "tmdb", "wikidata"}},
        // IMDb's cover before Douban's, as the program always had it.
        {TFilmField::Cover, {"tmdb", "imdb", "douban", "wikidata"}},
    };
    return table;
}

// Genres and Countries copy the list and then the record member as well. Directors and Actors
// return early, so their display text is built from the copied list and the source's own record
// text is not used.
void CopyLists(TFilmField field, const TSourceFilm& from, TDownloadedFilm& to) {
    switch (field) {
    case TFilmField::Genres:
        to.genres = from.genres;
        break;
    case TFilmField::Countries:
        to.countries = from.countries;
        break;
    case TFilmField::Directors:
        to.directors = from.directors;
        to.info.DIS_DIRECTOR = PersonDisplayText(from.directors);
        return;
    case TFilmField::Actors:
        to.actors = from.actors;
        to.info.DIS_PERSONATOR = PersonDisplayText(from.actors);
        return;
    default:
        break;
    }
    CopyFilmField(field, from.info, to.info);
}

} // namespace

// A source with no answer in films, or whose answer lacks the field, is passed over. Example: imdb
// and tmdb both gave Runtime, so imdb's is used. A field that no listed source gave stays out of
// merged.fields.
TDownloadedFilm MergeSourceFilms(const QHash<QString, TSourceFilm>& films) {
    TDownloadedFilm merged;
    for (const auto& [field, sources] : FieldPriority()) {
        if (field == TFilmField::Cover)
            continue; // fetched apart, in this order (fetchCovers)
        for (const QString& source : sources) {
            const auto film = films.constFind(source);
            if (film != films.cend() && film->fields.contains(field)) {
                CopyLists(field, *film, merged);
                merged.fields << field;
                break;
            }
        }
    }
    return merged;
}

namespace {

// Cover is dropped from the fields because the cover bytes are set apart by SetCover, which adds
// the field only when there are bytes.
TDownloadedFilm FromOneSource(const TSourceFilm& film) {
    TDownloadedFilm d;
    d.info = film.info;
    d.fields = film.fields;
    d.fields.remove(TFilmField::Cover);
    d.genres = film.genres;
    d.countries = film.countries;
    d.directors = film.directors;
    d.actors = film.actors;
    return d;
}

void SetCover(TDownloadedFilm& film, const QByteArray& jpeg) {
    film.cover = jpeg;
    if (!jpeg.isEmpty())
        film.fields << TFilmField::Cover;
}

// The member is written even when the text is blank, but a blank text removes the field, so
// ApplyDownloadedFilm will not let it overwrite a stored value.
void SetText(TDownloadedFilm& film, TFilmField field, QString TFilmInfo::*member,
             const QString& text) {
    film.info.*member = text;
    if (!text.trimmed().isEmpty())
        film.fields << field;
    else
        film.fields.remove(field);
}

} // namespace

// Delivered fields always overwrite the record. Fallback fields are written only where
// HasFilmField finds nothing. Example: a stored Title "X" with Title only in fallbackFields keeps
// "X", while an empty record takes the caller's title.
void ApplyDownloadedFilm(TMovies& movie, const TDownloadedFilm& film) {
    TFilmInfo& info = movie.Film_info();
    for (TFilmField field : RecordFilmFields())
        if (film.fields.contains(field) ||
            (film.fallbackFields.contains(field) && !HasFilmField(field, info)))
            CopyFilmField(field, film.info, info);
    if (film.fields.contains(TFilmField::Genres))
        movie.Set_Film_Genres(film.genres);
    if (film.fields.contains(TFilmField::Countries))
        movie.Set_Film_Countrys(film.countries);
    if (film.fields.contains(TFilmField::Directors)) {
        movie.Set_Film_Directors(film.directors);
        // The display text is set together with the list it was built from.
        info.DIS_DIRECTOR = film.info.DIS_DIRECTOR;
    }
    if (film.fields.contains(TFilmField::Actors)) {
        movie.Set_Film_Actors(film.actors);
        info.DIS_PERSONATOR = film.info.DIS_PERSONATOR;
    }
    if (film.fields.contains(TFilmField::Cover) && !film.cover.isEmpty()) {
        movie.SetFilm_CoverPhoto(film.cover);
        movie.SetFilm_HavCover(true);
    }
}

// The sources of one download and what they gave so far.
class TFilmDownloadFlow::TRun {
public:
    // The sources are owned here and are created without a Qt parent. Destroying the run destroys
    // them.
    std::vector<std::unique_ptr<TFilmSource>> sources; // in the order they are asked
    // This is the index of the next source to ask. It has already moved past the source that is
    // answering, which moreSourcesFollow relies on.
    size_t next = 0;
    TFilmLookup lookup; // as the caller asked
    TFilmLookup known;  // the caller's numbers and those the sources named since
    bool englishTitleFirst = false;
    // When set, finishWith may fill Title_cn with the caller's title. It is set when the service
    // gave only numbers, and on every pass through mergeSources.
    bool webBranch = false; // the service did not have the film itself
    // Holds the answers of every source except the service, under the source's id, whatever their
    // outcome.
    QHash<QString, TSourceFilm> films;
    QList<TFilmSource*> coverSources;
    // Points one past the cover source asked last, so onCoverFetched finds the source that
    // answered at nextCover - 1.
    qsizetype nextCover = 0;

    // Returns null for an id that the settings did not list or that CreateFilmSource could not
    // create.
    TFilmSource* source(const QString& id) const {
        for (const auto& source : sources)
            if (source->id() == id)
                return source.get();
        return nullptr;
    }
};

TFilmDownloadFlow::TFilmDownloadFlow(TDatabase& catalogue, TUserPrompt& prompt, QObject* parent)
    : QObject(parent)
    , m_catalogue(catalogue)
    , m_prompt(prompt) {}

TFilmDownloadFlow::~TFilmDownloadFlow() = default;

// Resetting the old run first destroys its sources, so their late answers cannot reach the new
// run. With no sources at all, lookUpNext goes straight to the covers and mergeSources, and the
// film ends Obtained with only the caller's title and numbers as fallbacks.
void TFilmDownloadFlow::start(const TFilmLookup& lookup) {
    m_run.reset();
    m_film = {};
    m_log.clear();
    m_result = Running;
    m_caption = QStringLiteral("正在下载影片资料：") + lookup.title;
    m_run = std::make_unique<TRun>();
    m_run->lookup = lookup;
    m_run->known = lookup;
    m_run->englishTitleFirst = ReadDownloadSettings(CfgFilePath()).defaultFilmTitle;
    for (const QString& id : ReadFilmSourceOrder(CfgFilePath())) {
        TFilmSource* source = CreateFilmSource(id, m_catalogue, nullptr);
        if (!source)
            continue;
        m_run->sources.emplace_back(source);
        connect(source, &TFilmSource::logLine, this, &TFilmDownloadFlow::addLogLine);
        // The lambda captures the source because the lookedUp signal carries only the film.
        connect(source, &TFilmSource::lookedUp, this,
                [this, source](const TSourceFilm& film) { onLookedUp(*source, film); });
        connect(source, &TFilmSource::coverFetched, this, &TFilmDownloadFlow::onCoverFetched);
    }
    lookUpNext();
}

void TFilmDownloadFlow::addLogLine(const QString& line) {
    m_log << line;
    emit logLine(line);
}

void TFilmDownloadFlow::lookUpNext() {
    TRun& run = *m_run;
    if (run.next >= run.sources.size()) {
        fetchCovers();
        return;
    }
    // next is advanced before lookUp is called, so an answer that arrives during the call already
    // sees the following source.
    TFilmSource& source = *run.sources[run.next++];
    source.lookUp(run.known);
}

bool TFilmDownloadFlow::moreSourcesFollow() const {
    return m_run->next < m_run->sources.size();
}

// Every outcome other than Delivered is only logged. A failing source never fails the download on
// its own.
void TFilmDownloadFlow::onLookedUp(TFilmSource& source, const TSourceFilm& film) {
    if (source.id() == u"service") {
        onServiceLookedUp(source, film);
        return;
    }
    TRun& run = *m_run;
    run.films.insert(source.id(), film);
    switch (film.outcome) {
    case TSourceOutcome::Delivered:
        // A number one source names leads the next ones to the film.
        if (run.known.imdbId.isEmpty())
            run.known.imdbId = film.info.IMDBID;
        if (run.known.doubanId.isEmpty())
            run.known.doubanId = film.info.DouBanID;
        break;
    default:
        skipped(source, film);
    }
    lookUpNext();
}

void TFilmDownloadFlow::skipped(const TFilmSource& source, const TSourceFilm& film) {
    addLogLine(SourceOutcomeLine(source, film));
}

// The service's answer is never stored in films, so it takes no part in the merge.
void TFilmDownloadFlow::onServiceLookedUp(TFilmSource& source, const TSourceFilm& film) {
    TRun& run = *m_run;
    switch (film.outcome) {
    case TSourceOutcome::Delivered:
        finishFromService(film);
        return;
    case TSourceOutcome::NumbersOnly:
        run.webBranch = true;
        // The film's number on a web site is the way in; what the caller
        // knew besides stays as a second way.
        if (film.internetSourceID == u"1")
            run.known.imdbId = film.internetFilmID;
        else
            run.known.doubanId = film.internetFilmID;
        lookUpNext();
        return;
    case TSourceOutcome::Unconfigured:
    case TSourceOutcome::Unreachable:
        // An unconfigured or unreachable service is skipped only when other sources follow. When
        // it is the last source, the download fails.
        if (moreSourcesFollow()) {
            skipped(source, film);
            lookUpNext();
            return;
        }
        break;
    default:
        break;
    }
    m_prompt.error(film.message.isEmpty() ? QStringLiteral("下载影片信息出错！") : film.message);
    finish(Failed);
}

void TFilmDownloadFlow::fetchCovers() {
    TRun& run = *m_run;
    // Example: if only douban and imdb delivered, the list becomes [imdb, douban]. A source that
    // never delivered is never asked for a cover.
    for (const auto& [field, ids] : FieldPriority())
        if (field == TFilmField::Cover)
            for (const QString& id : ids) {
                const auto film = run.films.constFind(id);
                TFilmSource* source = run.source(id);
                if (source && film != run.films.cend() && film->delivered())
                    run.coverSources << source;
            }
    run.nextCover = 0;
    fetchNextCover();
}

void TFilmDownloadFlow::fetchNextCover() {
    TRun& run = *m_run;
    // When no source is left, the fields are merged without a cover.
    if (run.nextCover >= run.coverSources.size()) {
        mergeSources({}, {});
        return;
    }
    TFilmSource* source = run.coverSources.at(run.nextCover++);
    source->fetchCover(run.films.value(source->id()));
}

// An empty picture means this source had none, so the next one is asked. The first non-empty
// picture ends the search.
void TFilmDownloadFlow::onCoverFetched(const QByteArray& jpeg) {
    if (jpeg.isEmpty()) {
        fetchNextCover();
        return;
    }
    const TFilmSource* source = m_run->coverSources.at(m_run->nextCover - 1);
    mergeSources(jpeg, m_run->films.value(source->id()).coverAddress);
}

// After the merge, IMDb's English title stands in when no source gave a display title.
void TFilmDownloadFlow::mergeSources(const QByteArray& cover, const QString& coverAddress) {
    TRun& run = *m_run;
    TDownloadedFilm film = MergeSourceFilms(run.films);
    const TSourceFilm imdb = run.films.value(QStringLiteral("imdb"));
    if (!film.fields.contains(TFilmField::Title) && !imdb.info.Title_en.isEmpty())
        SetText(film, TFilmField::Title, &TFilmInfo::Title, imdb.info.Title_en);
    // The numbers the service or an earlier source named are facts too.
    if (!film.fields.contains(TFilmField::IMDBID) && run.known.imdbId != run.lookup.imdbId)
        SetText(film, TFilmField::IMDBID, &TFilmInfo::IMDBID, run.known.imdbId);
    if (!film.fields.contains(TFilmField::DouBanID) && run.known.doubanId != run.lookup.doubanId)
        SetText(film, TFilmField::DouBanID, &TFilmInfo::DouBanID, run.known.doubanId);
    SetCover(film, cover);
    film.coverAddress = coverAddress;
    run.webBranch = true;
    finishWith(film);
}

void TFilmDownloadFlow::finishFromService(const TSourceFilm& service) {
    TDownloadedFilm film = FromOneSource(service);
    SetCover(film, service.cover);
    film.coverAddress = service.coverAddress;
    finishWith(film);
}

// Because SetText is used, an empty Title_en clears Title and removes it from the fields. The
// caller's title then falls back in below.
void TFilmDownloadFlow::finishWith(TDownloadedFilm film) {
    const TFilmLookup& lookup = m_run->lookup;
    if (m_run->englishTitleFirst)
        SetText(film, TFilmField::Title, &TFilmInfo::Title, film.info.Title_en);
    // A film the sources knew nothing of still has the name and numbers it
    // was asked by; these stand in only where the record has nothing.
    const auto fallBack = [&](TFilmField field, QString TFilmInfo::*member, const QString& value) {
        if ((film.info.*member).trimmed().isEmpty() && !value.trimmed().isEmpty()) {
            film.info.*member = value;
            film.fallbackFields << field;
        }
    };
    // The caller's numbers stand in only when there is no title either.
    if (film.info.Title.trimmed().isEmpty()) {
        fallBack(TFilmField::Title, &TFilmInfo::Title, lookup.title);
        fallBack(TFilmField::IMDBID, &TFilmInfo::IMDBID, lookup.imdbId);
        fallBack(TFilmField::DouBanID, &TFilmInfo::DouBanID, lookup.doubanId);
    }
    // Title_cn falls back only off the service's whole answer.
    if (m_run->webBranch)
        fallBack(TFilmField::Title_cn, &TFilmInfo::Title_cn, lookup.title);
    // The film is set before finish, so handlers of finished can already read film().
    m_film = std::move(film);
    finish(Obtained);
}

void TFilmDownloadFlow::cancel() {
    // Once the flow has ended, a cancel does not change the result.
    if (m_result != Running)
        return;
    finish(Failed);
}

// Every source of the run is cancelled, so none answers after the result. The run itself is kept
// until the next start.
void TFilmDownloadFlow::finish(int result) {
    if (m_run)
        for (const auto& source : m_run->sources)
            source->cancel();
    m_result = result;
    emit finished(result);
}

int RunFilmDownload(TDatabase& catalogue, TUserPrompt& prompt, const TFilmLookup& lookup,
                    TDownloadedFilm& film, const std::function<void(const QString&)>& log) {
    TFilmDownloadFlow flow(catalogue, prompt);
    QEventLoop loop;
    // The quit is connected before start. If the flow ended inside start, the quit came before the
    // loop could run, so exec is skipped.
    QObject::connect(&flow, &TFilmDownloadFlow::finished, &loop, &QEventLoop::quit);
    if (log)
        QObject::connect(&flow, &TFilmDownloadFlow::logLine, &flow, log);
    flow.start(lookup);
    if (flow.result() == TFilmDownloadFlow::Running)
        loop.exec();
    // After a failure this is the empty film that start left.
    film = flow.film();
    return flow.result();
}
