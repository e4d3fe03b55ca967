#pragma once

#include "online/Attempts.h"
#include "online/FilmSource.h"

#include <QHash>
#include <QStringList>
#include <QTimer>

class TDatabase;
struct TFetchResult;

// The catalogue service as a film source: the film document (movie.asp) by
// IMDb or Douban number, then the pictures it names (the cover and the photos
// of persons the catalogue has none of), at most 3 started per tick of 500 ms
// and at most 5 at once. A picture that fails only leaves a log line.
//
// Outcomes: Delivered (status 0, or status 1 naming no web source); NumbersOnly
// (status 1: internetSourceID "1" for an IMDb number, "2" for a Douban number);
// Refused with the collector's message (status 2, any status outside 0-2);
// Unreachable with it (no usable answer after the retries); Unconfigured
// while no host is set.
class TServiceFilmSource : public TFilmSource {
    Q_OBJECT

public:
    static constexpr int MaxPicturesRunning = 5;
    static constexpr int PicturesPerTick = 3;
    static constexpr int PictureTickMs = 500;

    // Reads dictionaries and persons of the catalogue; writes nothing.
    explicit TServiceFilmSource(TDatabase& catalogue, QObject* parent = nullptr);

    QString id() const override { return QStringLiteral("service"); }
    QString name() const override { return QStringLiteral("影匣资料库"); }
    TFilmFields declaredFields() const override;
    void lookUp(const TFilmLookup& lookup) override;
    void cancel() override;

signals:
    // After each tick that started pictures: how many it started and how many run now.
    void picturesStarted(int startedThisTick, int running);

private:
    void request();
    void onDocument(const TFetchResult& result);
    void retryOrGiveUp(const QString& message);
    void readDocument(const QString& document);
    void queuePictures();
    void startPictures();
    void onPicture(const TFetchResult& result);
    void finishWithPictures();
    void report(const TSourceFilm& film);

    TDatabase& m_catalogue;
    TFilmLookup m_lookup;
    TAttempts m_attempts;
    int m_actorsCount = 8;
    TSourceFilm m_film;
    QStringList m_pictures; // addresses without scheme, in start order
    int m_nextPicture = 0;
    int m_running = 0;
    QHash<QString, QByteArray> m_fetched; // address -> JPEG
    QTimer m_pictureTimer;
    bool m_reported = true;
};
