#pragma once

#include "app/Settings.h"
#include "online/Attempts.h"
#include "online/FilmSource.h"
#include "online/TmdbReader.h"

#include <QTimer>
#include <QUrl>

class TDatabase;
struct TFetchResult;

// The Movie Database (API version 3) as a film source, for collectors who
// have their own API key (settings section "TMDb"). The film is found by its
// IMDb number (/find), else by the caller's title (/search, the first hit),
// then read twice: in Chinese (title, plot, people's Chinese names) and in
// English (English title, genres the dictionaries know, people's English
// names); the two are merged. The cover comes from the poster's address.
// Each stage has its own attempt counter.
//
// Outcomes: Delivered; NotFound (no IMDb number and no title, nothing found,
// or TMDb does not know the number); Unconfigured (no key, or the key was
// refused: HTTP 401); Blocked / NotRecognised (what stood in for an answer);
// Unreachable (no answer after the retries, or still too many requests after
// waiting once as a 429 asked).
class TTmdbFilmSource : public TFilmSource {
    Q_OBJECT

public:
    // The longest wait a 429's Retry-After is granted.
    static constexpr int MaxRetryAfterSeconds = 10;

    TTmdbFilmSource(TDatabase& catalogue, QObject* parent = nullptr);

    QString id() const override { return QStringLiteral("tmdb"); }
    QString name() const override { return QStringLiteral("TMDb"); }
    TFilmFields declaredFields() const override;
    void lookUp(const TFilmLookup& lookup) override;
    void cancel() override;

private:
    enum class TStage { Find, Search, ChineseMovie, EnglishMovie };

    void ask(TStage stage);
    void onAnswer(TStage stage, const TFetchResult& result);
    void onFailure(TStage stage, const TFetchResult& result);
    void onHits(const TTmdbHits& hits);
    void onMovie(TStage stage, const QString& answer);
    QUrl address(TStage stage) const;
    TAttempts& attempts(TStage stage);
    QString withoutKey(QString text) const;
    void finish(TSourceOutcome outcome, const QString& reason = QString());

    TDatabase& m_catalogue;
    TTmdbSettings m_settings;
    TFilmLookup m_lookup;
    int m_actorsCount = TmdbDefaultActorsCount;
    TAttempts m_findAttempts, m_searchAttempts, m_chineseAttempts, m_englishAttempts;
    bool m_waitedForRateLimit = false;
    QTimer m_rateLimitTimer;
    int m_tmdbId = 0;
    TTmdbMovie m_chinese, m_english;
    TSourceFilm m_film;
};
