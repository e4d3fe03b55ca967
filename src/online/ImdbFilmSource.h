#pragma once

#include "online/Attempts.h"
#include "online/FilmSource.h"

class TDatabase;
struct TFetchResult;

// IMDb's title pages as a film source: the English title, year, runtime,
// ratings, certificates, release, technical data, genres, countries and
// people from the title page ("combined" form), then the cover address from
// its poster page; the cover itself comes with fetchCover (the base class's). Names are
// translated through the catalogue's dictionaries (read only). Each stage has
// its own attempt counter.
//
// Outcomes: Delivered (a title page was read), Blocked / NotRecognised (what
// stood in for it), Unreachable (no answer after the retries).
class TImdbFilmSource : public TFilmSource {
    Q_OBJECT

public:
    TImdbFilmSource(TDatabase& catalogue, QObject* parent = nullptr);

    QString id() const override { return QStringLiteral("imdb"); }
    QString name() const override { return QStringLiteral("IMDB"); }
    TFilmFields declaredFields() const override;
    void lookUp(const TFilmLookup& lookup) override;

private:
    void titlePage();
    void onTitlePage(const TFetchResult& result);
    void posterPage();
    void onPosterPage(const TFetchResult& result);
    void finishLookup();

    TDatabase& m_catalogue;
    QString m_site;
    TFilmLookup m_lookup;
    TAttempts m_titleAttempts, m_posterAttempts;
    TSourceFilm m_film;
    QString m_posterPageLink;
};
