#pragma once

#include "model/MovieTypes.h"
#include "online/Attempts.h"
#include "online/PageReadStatus.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>

// What a film-data source can know about a film. A source declares the fields
// it knows; a lookup reports those it actually delivered. Merging a download
// into a stored film copies only delivered fields, so a source that does not
// know a field never blanks what the collector already has.
enum class TFilmField {
    KVXID,
    IMDBID,
    DouBanID,
    Title,
    Title_cn,
    Title_en,
    Plot, // plot and its outline
    WebSite,
    FilmYear,
    Runtime,
    IMDBRating,   // rating and votes
    DoubanRating, // rating and votes
    MPAA,
    HongKong,
    ReleaseDate,
    ReleaseCountry,
    AspectRatio,
    Sound,
    Color,
    Company,
    Language,
    Genres,
    Countries,
    Directors,
    Actors,
    Cover,
};
using TFilmFields = QSet<TFilmField>;

// How a film is asked for: by one of its numbers, with the title the caller
// knows it by (the fallback title of a download).
struct TFilmLookup {
    QString title;
    QString imdbId;   // digits only, no "tt"
    QString doubanId; // digits only
};

// How a lookup ended.
enum class TSourceOutcome {
    Delivered,     // the source knows the film: fields says what it gave
    NumbersOnly,   // the source holds no data but names the film's number on a web site
    NotFound,      // the source answered and does not know the film
    Refused,       // the source answered with an error the collector must be told (message)
    Blocked,       // a robot check or login page stood in for the answer
    NotRecognised, // the answer was no page of the source's kind
    Unreachable,   // no usable answer after the retries
    Unconfigured,  // the source needs a setting the collector has not made (a key, a folder)
};

// What one source gave for one film.
struct TSourceFilm {
    TSourceOutcome outcome = TSourceOutcome::Unreachable;
    QString message;    // Refused: the text shown; otherwise the last error, for the log
    TFilmFields fields; // delivered (declared and not empty)
    TFilmInfo info;
    TGenreList genres;
    TCountryList countries;
    TPersonList directors; // persons as the source knows them (Downloaded set, photo in Photo)
    TPersonList actors;
    QString coverAddress; // where the cover can be fetched (fetchCover), when known
    QByteArray cover;     // JPEG, when the lookup already fetched it
    // NumbersOnly: "1" when internetFilmID is an IMDb number, "2" a Douban number.
    QString internetSourceID;
    QString internetFilmID;

    bool delivered() const { return outcome == TSourceOutcome::Delivered; }
};

// One place film data comes from: the catalogue service, Douban, IMDb, and
// the sources added later. Asynchronous: lookUp and fetchCover each report
// once, on the source's thread, through lookedUp and coverFetched. Every
// request runs as a job owned by the source (HttpJob.h), so cancel() or
// destroying the source drops whatever is running and nothing arrives late.
class TFilmSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The key of the source in settings and in the merge table: "service",
    // "douban", "imdb", "tmdb", "wikidata" …
    virtual QString id() const = 0;
    // For log lines: "豆瓣", "IMDB", …
    virtual QString name() const = 0;
    virtual TFilmFields declaredFields() const = 0;

    // Looks the film up; reports through lookedUp once.
    virtual void lookUp(const TFilmLookup& lookup) = 0;
    // Fetches the cover of an earlier lookup's film; reports through
    // coverFetched once (empty bytes: none). By default: the picture the lookup
    // brought, else the picture at coverAddress (THTTPGetJPEGThread, asked
    // again on failure as the settings allow).
    virtual void fetchCover(const TSourceFilm& film);
    // Drops every running request; nothing is reported afterwards.
    virtual void cancel();

protected:
    // Fetches the picture at address (THTTPGetJPEGThread: JPEG, at most 800
    // wide), asked again on failure as the settings allow, and reports it
    // through coverFetched (empty: none).
    void fetchCoverFrom(const QString& address);

signals:
    void logLine(const QString& line);
    void lookedUp(const TSourceFilm& film);
    void coverFetched(const QByteArray& jpeg);

private:
    void requestCover();

    QString m_coverAddress;
    TAttempts m_coverAttempts;
};

// What a reader's status says of a lookup: read = delivered.
TSourceOutcome SourceOutcomeOf(TPageReadStatus status);
// Why an answer was no answer of its kind, for the log: the outcome's name and
// the answer's own message when it has one ("无法识别网站的回应：Invalid API key").
QString NotReadReason(TPageReadStatus status, const QString& message);
// Marks persons as a download brought them: no ID yet, stored with the film.
void MarkDownloaded(TPersonList& persons);

// Name of an outcome for log lines: "没有该影片", "被网站拦截（机器人验证）", …
QString SourceOutcomeText(TSourceOutcome outcome);

// The one log line that says why a source gave nothing: its name and its own
// reason ("TMDb：API 密钥被拒绝（HTTP 401），请在选项中检查"), else the
// outcome's name. The catalogue service's messages are written for a message
// box; its line names the outcome.
QString SourceOutcomeLine(const TFilmSource& source, const TSourceFilm& film);

// The fields of the film record that hold text and are not empty in info,
// among those given.
TFilmFields NonEmptyFields(const TSourceFilm& film, const TFilmFields& declared);
