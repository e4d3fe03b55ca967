#pragma once

#include "online/Attempts.h"
#include "online/FilmSource.h"

struct TFetchResult;

// Douban's film site as a film source: the Chinese title and other titles,
// the plot, the official site and the IMDb number, from the subject page
// (found by a search when only the IMDb number is known). The cover comes
// separately (fetchCover): the subject page's picture, else the first of the
// subject's photo list. Each stage has its own attempt counter.
//
// Outcomes: Delivered (the subject page was read), NotFound (the search by
// IMDb number found no subject), Blocked or NotRecognised (what stood in for
// the subject page), Unreachable (no answer after the retries).
class TDoubanFilmSource : public TFilmSource {
    Q_OBJECT

public:
    using TFilmSource::TFilmSource;

    QString id() const override { return QStringLiteral("douban"); }
    QString name() const override { return QStringLiteral("豆瓣"); }
    TFilmFields declaredFields() const override;
    void lookUp(const TFilmLookup& lookup) override;
    void fetchCover(const TSourceFilm& film) override;

private:
    void search();
    void onSearch(const TFetchResult& result);
    void subject();
    void onSubject(const TFetchResult& result);
    void photoList();
    void onPhotoList(const TFetchResult& result);
    void finishLookup(TSourceOutcome outcome);

    QString m_site;
    TFilmLookup m_lookup;
    int m_allowed = 2;
    TAttempts m_searchAttempts, m_subjectAttempts, m_photoListAttempts;
    TSourceFilm m_film;
};
