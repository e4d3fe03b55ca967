#pragma once

#include "online/Attempts.h"
#include "online/FilmSource.h"
#include "online/WikidataReader.h"

#include <QTimer>

#include <array>

class TDatabase;
struct TFetchResult;

// Wikidata as a film source: finds the film's item by its IMDb number (else
// its Douban number), reads the item, then names the people, genres and
// countries it links to in two requests of many labels each. Gives the
// Chinese and English titles, year, release date, runtime, both numbers,
// genres and countries (through the catalogue's dictionaries; the Chinese
// label where the catalogue has no such row), directors and actors (with
// their IMDb numbers where Wikidata knows them) and a cover address on
// Wikimedia Commons. Needs no key. Each stage has its own attempt counter.
//
// Outcomes: Delivered (the item was read; the names are left out when their
// request fails), NotFound (no number, or no item carries it), Blocked /
// NotRecognised (what stood in for an answer; HTTP 403 is Wikimedia refusing
// the client), Unconfigured (HTTP 401), Unreachable (no answer after the
// retries, or a second "too many requests" after waiting as asked once).
class TWikidataFilmSource : public TFilmSource {
    Q_OBJECT

public:
    TWikidataFilmSource(TDatabase& catalogue, QObject* parent = nullptr);

    QString id() const override { return QStringLiteral("wikidata"); }
    QString name() const override { return QStringLiteral("Wikidata"); }
    TFilmFields declaredFields() const override;
    void lookUp(const TFilmLookup& lookup) override;
    void cancel() override;

private:
    enum class TStage { Search, Item, People, Names };

    void ask(TStage stage);
    void onAnswer(TStage stage, const TFetchResult& result);
    // Asks again, waits as a 429 asks, or gives the stage up.
    void onFailure(TStage stage, const TFetchResult& result);
    // Asks again once the pause a "too many requests" answer names is over.
    void waitThenAsk(TStage stage, int retryAfterSeconds);
    void onSearch(const QString& text);
    void onItem(const QString& text);
    void onPeople(const QString& text);
    void onNames(const QString& text);
    void askNextSearch();
    void askNames();
    void finish(TSourceOutcome outcome, const QString& reason = {});
    QString address(TStage stage) const;
    TAttempts& attempts(TStage stage) { return m_attempts[size_t(stage)]; }

    TDatabase& m_catalogue;
    QString m_apiBase, m_commonsBase;
    int m_actorsCount = 0;
    std::array<TAttempts, 4> m_attempts;
    bool m_waitedForRateLimit = false;
    QTimer m_wait; // the pause a "too many requests" answer asks for

    // The searches still to make: (property, value).
    QList<std::pair<QString, QString>> m_searches;
    std::pair<QString, QString> m_search;
    QString m_itemId;
    TWikidataItem m_item;
    QStringList m_peopleIds, m_nameIds;
    TSourceFilm m_film;
};
