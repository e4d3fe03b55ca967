#pragma once

#include "online/FilmSource.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class TDatabase;
class TMovies;
class TUserPrompt;

// A downloaded film: the record's fields with the set that was delivered,
// the cover and the four lists. Persons carry Downloaded and their photo; they
// reach the person table only when the film is saved.
struct TDownloadedFilm {
    TFilmInfo info;
    TFilmFields fields;
    // Fields holding what the download was asked by (the caller's title and
    // numbers) because no source delivered them: they fill an empty record
    // field and never replace a stored value.
    TFilmFields fallbackFields;
    QByteArray cover;     // JPEG; empty: none delivered
    QString coverAddress; // where the cover came from, when a source named it
    TPersonList directors;
    TPersonList actors;
    TGenreList genres;
    TCountryList countries;
};

// The sources' films (by source id) merged field by field: each field from
// the first source in its priority that delivered it (the table is in the
// .cpp: Chinese titles and the plot from Douban, then TMDb, then Wikidata;
// what IMDb reads from IMDb, then TMDb, then Wikidata). No cover: covers are
// fetched one source after another.
TDownloadedFilm MergeSourceFilms(const QHash<QString, TSourceFilm>& films);

// Puts a download into a movie record: only the fields in film.fields are
// copied (with their display texts); lists and the cover only when delivered.
// A new, empty record thus receives everything; a stored film keeps whatever
// the sources did not know.
void ApplyDownloadedFilm(TMovies& movie, const TDownloadedFilm& film);

// The film information download: asks the film sources in the order the
// settings give (FilmSourceOrder.h). The catalogue service, when it has the
// film, gives it whole. Otherwise each source is asked in turn with the
// numbers known so far (the caller's, the one the service named, those
// earlier sources found), each with its own stages and attempt counters; a
// source that is blocked, not set up or unreachable is skipped with one log
// line. The fields are merged by a priority per field (FieldPriority in the
// .cpp), the cover is the first one the sources in the cover's priority can
// deliver. Runs on the thread that created it, driven by the workers'
// answers; reads the catalogue (dictionaries, persons) but never writes to it.
//
// Result: 0 while running, 1 when the film was obtained (film() holds it),
// 2 when the collector cancelled or the download failed (the prompt was told
// why, except for a cancel).
class TFilmDownloadFlow : public QObject {
    Q_OBJECT

public:
    enum TResult { Running = 0, Obtained = 1, Failed = 2 };

    TFilmDownloadFlow(TDatabase& catalogue, TUserPrompt& prompt, QObject* parent = nullptr);
    ~TFilmDownloadFlow() override;

    // The settings file is read here (attempts, actors, title choice, sites).
    void start(const TFilmLookup& lookup);
    // Result 2 at once; running requests are dropped, nothing arrives later.
    void cancel();

    int result() const { return m_result; }
    const TDownloadedFilm& film() const { return m_film; }
    // "正在下载影片资料：" + title.
    QString caption() const { return m_caption; }
    // Every line logged so far.
    const QStringList& log() const { return m_log; }

signals:
    void logLine(const QString& line);
    void finished(int result);

private:
    class TRun;
    void addLogLine(const QString& line);
    void lookUpNext();
    bool moreSourcesFollow() const;
    void onLookedUp(TFilmSource& source, const TSourceFilm& film);
    void onServiceLookedUp(TFilmSource& source, const TSourceFilm& film);
    void skipped(const TFilmSource& source, const TSourceFilm& film);
    void fetchCovers();
    void fetchNextCover();
    void onCoverFetched(const QByteArray& jpeg);
    void mergeSources(const QByteArray& cover, const QString& coverAddress);
    void finishFromService(const TSourceFilm& service);
    void finishWith(TDownloadedFilm film);
    void finish(int result);

    TDatabase& m_catalogue;
    TUserPrompt& m_prompt;
    std::unique_ptr<TRun> m_run;
    TDownloadedFilm m_film;
    QString m_caption;
    QStringList m_log;
    int m_result = Running;
};

// The same download without a window, for the command line and the batch
// updates: runs an event loop until the flow has finished and returns its
// result; log receives every line as it is logged.
int RunFilmDownload(TDatabase& catalogue, TUserPrompt& prompt, const TFilmLookup& lookup,
                    TDownloadedFilm& film, const std::function<void(const QString&)>& log = {});
