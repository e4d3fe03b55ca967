#include "online/FilmDownloadFlow.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "app/UserPrompt.h"
#include "model/Movies.h"
#include "online/DoubanFilmSource.h"
#include "online/FilmFieldCopy.h"
#include "online/ImdbFilmSource.h"
#include "online/ServiceFilmSource.h"
#include "online/ServiceRecords.h"

#include <QEventLoop>

namespace {

// Which source a field of the web branch comes from, best first: Douban for
// the Chinese side, IMDb for everything it reads. A field no listed source
// delivered stays out of the download (and a stored film keeps its own).
const QList<std::pair<TFilmField, QStringList>>& WebBranchPriority() {
    static const QString douban = QStringLiteral("豆瓣");
    static const QString imdb = QStringLiteral("IMDB");
    static const QList<std::pair<TFilmField, QStringList>> table{
        {TFilmField::IMDBID, {imdb, douban}}, {TFilmField::DouBanID, {douban}},
        {TFilmField::Title, {douban}}, // then IMDb's English title, then the caller's
        {TFilmField::Title_cn, {douban}},     {TFilmField::Title_en, {imdb}},
        {TFilmField::Plot, {douban}},         {TFilmField::WebSite, {douban}},
        {TFilmField::FilmYear, {imdb}},       {TFilmField::Runtime, {imdb}},
        {TFilmField::IMDBRating, {imdb}},     {TFilmField::MPAA, {imdb}},
        {TFilmField::HongKong, {imdb}},       {TFilmField::ReleaseDate, {imdb}},
        {TFilmField::ReleaseCountry, {imdb}}, {TFilmField::AspectRatio, {imdb}},
        {TFilmField::Sound, {imdb}},          {TFilmField::Color, {imdb}},
        {TFilmField::Company, {imdb}},        {TFilmField::Language, {imdb}},
        {TFilmField::Genres, {imdb}},         {TFilmField::Countries, {imdb}},
        {TFilmField::Directors, {imdb}},      {TFilmField::Actors, {imdb}},
    };
    return table;
}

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

TDownloadedFilm MergeByPriority(const QHash<QString, TSourceFilm>& films) {
    TDownloadedFilm merged;
    for (const auto& [field, sources] : WebBranchPriority())
        for (const QString& source : sources) {
            const auto film = films.constFind(source);
            if (film != films.cend() && film->fields.contains(field)) {
                CopyLists(field, *film, merged);
                merged.fields << field;
                break;
            }
        }
    return merged;
}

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

void SetText(TDownloadedFilm& film, TFilmField field, QString TFilmInfo::*member,
             const QString& text) {
    film.info.*member = text;
    if (!text.trimmed().isEmpty())
        film.fields << field;
    else
        film.fields.remove(field);
}

} // namespace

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
    TRun(TDatabase& catalogue, QObject* owner)
        : service(catalogue, owner)
        , douban(owner)
        , imdb(catalogue, owner) {}

    TServiceFilmSource service;
    TDoubanFilmSource douban;
    TImdbFilmSource imdb;
    TFilmLookup lookup;
    bool englishTitleFirst = false;
    QString knownImdbId; // the IMDb number the service named, if it did
    bool webBranch = false;
    TSourceFilm doubanFilm;
    TSourceFilm imdbFilm;
    QByteArray cover;
};

TFilmDownloadFlow::TFilmDownloadFlow(TDatabase& catalogue, TUserPrompt& prompt, QObject* parent)
    : QObject(parent)
    , m_catalogue(catalogue)
    , m_prompt(prompt) {}

TFilmDownloadFlow::~TFilmDownloadFlow() = default;

void TFilmDownloadFlow::start(const TFilmLookup& lookup) {
    m_run.reset();
    m_film = {};
    m_log.clear();
    m_result = Running;
    m_caption = QStringLiteral("正在下载影片资料：") + lookup.title;
    m_run = std::make_unique<TRun>(m_catalogue, this);
    m_run->lookup = lookup;
    m_run->englishTitleFirst = ReadDownloadSettings(CfgFilePath()).defaultFilmTitle;

    TRun& run = *m_run;
    for (TFilmSource* source :
         std::initializer_list<TFilmSource*>{&run.service, &run.douban, &run.imdb})
        connect(source, &TFilmSource::logLine, this, [this](const QString& line) {
            m_log << line;
            emit logLine(line);
        });

    connect(&run.service, &TFilmSource::lookedUp, this, [this](const TSourceFilm& film) {
        switch (film.outcome) {
        case TSourceOutcome::Delivered:
            finishFromService(film);
            return;
        case TSourceOutcome::NumbersOnly:
            startWebBranch(film);
            return;
        default:
            m_prompt.error(film.message);
            finish(Failed);
        }
    });
    connect(&run.douban, &TFilmSource::lookedUp, this, [this](const TSourceFilm& film) {
        m_run->doubanFilm = film;
        // Douban's link to IMDb, else the number the service named: without
        // Douban's page the IMDb stages still have a film to read.
        QString imdbId = film.info.IMDBID;
        if (imdbId.isEmpty())
            imdbId = m_run->knownImdbId;
        if (imdbId.isEmpty()) {
            doubanCover();
            return;
        }
        m_run->imdb.lookUp({m_run->lookup.title, imdbId, QString()});
    });
    connect(&run.imdb, &TFilmSource::lookedUp, this, [this](const TSourceFilm& film) {
        m_run->imdbFilm = film;
        if (film.coverAddress.isEmpty())
            doubanCover();
        else
            m_run->imdb.fetchCover(film);
    });
    connect(&run.imdb, &TFilmSource::coverFetched, this, [this](const QByteArray& jpeg) {
        if (jpeg.isEmpty())
            doubanCover();
        else
            mergeWebBranch(jpeg);
    });
    connect(&run.douban, &TFilmSource::coverFetched, this,
            [this](const QByteArray& jpeg) { mergeWebBranch(jpeg); });

    run.service.lookUp(lookup);
}

void TFilmDownloadFlow::startWebBranch(const TSourceFilm& service) {
    TRun& run = *m_run;
    run.webBranch = true;
    if (service.internetSourceID == u"1") {
        run.knownImdbId = service.internetFilmID;
        run.douban.lookUp({run.lookup.title, service.internetFilmID, QString()});
    } else {
        run.douban.lookUp({run.lookup.title, QString(), service.internetFilmID});
    }
}

void TFilmDownloadFlow::doubanCover() {
    const TSourceFilm& douban = m_run->doubanFilm;
    if (douban.delivered())
        m_run->douban.fetchCover(douban);
    else
        mergeWebBranch({});
}

void TFilmDownloadFlow::mergeWebBranch(const QByteArray& cover) {
    TRun& run = *m_run;
    QHash<QString, TSourceFilm> films;
    films.insert(run.douban.name(), run.doubanFilm);
    films.insert(run.imdb.name(), run.imdbFilm);
    TDownloadedFilm film = MergeByPriority(films);
    if (!film.fields.contains(TFilmField::Title) && !run.imdbFilm.info.Title_en.isEmpty())
        SetText(film, TFilmField::Title, &TFilmInfo::Title, run.imdbFilm.info.Title_en);
    if (!film.fields.contains(TFilmField::IMDBID))
        SetText(film, TFilmField::IMDBID, &TFilmInfo::IMDBID, run.knownImdbId);
    SetCover(film, cover);
    finishWith(film);
}

void TFilmDownloadFlow::finishFromService(const TSourceFilm& service) {
    TDownloadedFilm film = FromOneSource(service);
    SetCover(film, service.cover);
    finishWith(film);
}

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
    if (film.info.Title.trimmed().isEmpty()) {
        fallBack(TFilmField::Title, &TFilmInfo::Title, lookup.title);
        fallBack(TFilmField::IMDBID, &TFilmInfo::IMDBID, lookup.imdbId);
        fallBack(TFilmField::DouBanID, &TFilmInfo::DouBanID, lookup.doubanId);
    }
    if (m_run->webBranch)
        fallBack(TFilmField::Title_cn, &TFilmInfo::Title_cn, lookup.title);
    m_film = std::move(film);
    finish(Obtained);
}

void TFilmDownloadFlow::cancel() {
    if (m_result != Running)
        return;
    finish(Failed);
}

void TFilmDownloadFlow::finish(int result) {
    if (m_run) {
        m_run->service.cancel();
        m_run->douban.cancel();
        m_run->imdb.cancel();
    }
    m_result = result;
    emit finished(result);
}

int RunFilmDownload(TDatabase& catalogue, TUserPrompt& prompt, const TFilmLookup& lookup,
                    TDownloadedFilm& film, const std::function<void(const QString&)>& log) {
    TFilmDownloadFlow flow(catalogue, prompt);
    QEventLoop loop;
    QObject::connect(&flow, &TFilmDownloadFlow::finished, &loop, &QEventLoop::quit);
    if (log)
        QObject::connect(&flow, &TFilmDownloadFlow::logLine, &flow, log);
    flow.start(lookup);
    if (flow.result() == TFilmDownloadFlow::Running)
        loop.exec();
    film = flow.film();
    return flow.result();
}
