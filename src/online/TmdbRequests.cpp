/*
 * Builds the addresses of the TMDb source. Each public function names a path and its query items.
 * ApiUrl puts the api_key item first, percent-encodes every value and joins the items with "&".
 * TmdbLoggedAddress takes the key out again for log lines, and TmdbImageAddress joins the image
 * base to a poster path.
 */
#include "online/TmdbRequests.h"

#include "app/Settings.h"

#include <QStringList>
#include <QUrlQuery>

namespace {

const QString KeyItem = QStringLiteral("api_key");

QString QueryItem(const QString& key, const QString& value) {
    // Commas are left unencoded so "credits,release_dates,external_ids" stays a list; the key name
    // is written as given.
    return key + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value, ","));
}

// Every value percent-encoded by hand: a title may hold "&", "+" or "=".
QUrl ApiUrl(const TTmdbSettings& settings, const QString& path,
            const QList<std::pair<QString, QString>>& items) {
    QStringList query{QueryItem(KeyItem, settings.apiKey)};
    for (const auto& [key, value] : items)
        query << QueryItem(key, value);
    QUrl url(settings.apiBase + path);
    // The query goes in as one string that is already encoded, so an "&" inside a title stays
    // "%26" and cannot split an item.
    url.setQuery(query.join(u'&'), QUrl::StrictMode);
    return url;
}

} // namespace

QUrl TmdbFindUrl(const TTmdbSettings& settings, const QString& imdbId, const QString& language) {
    return ApiUrl(settings, QStringLiteral("/find/tt") + imdbId,
                  {{QStringLiteral("external_source"), QStringLiteral("imdb_id")},
                   {QStringLiteral("language"), language}});
}

QUrl TmdbSearchUrl(const TTmdbSettings& settings, const QString& title, const QString& language) {
    return ApiUrl(settings, QStringLiteral("/search/movie"),
                  {{QStringLiteral("query"), title}, {QStringLiteral("language"), language}});
}

QUrl TmdbMovieUrl(const TTmdbSettings& settings, int tmdbId, const QString& language) {
    return ApiUrl(settings, QStringLiteral("/movie/") + QString::number(tmdbId),
                  {{QStringLiteral("language"), language},
                   {QStringLiteral("append_to_response"),
                    QStringLiteral("credits,release_dates,external_ids")}});
}

QUrl TmdbPersonUrl(const TTmdbSettings& settings, int tmdbId, const QString& language) {
    return ApiUrl(settings, QStringLiteral("/person/") + QString::number(tmdbId),
                  {{QStringLiteral("language"), language},
                   {QStringLiteral("append_to_response"), QStringLiteral("external_ids")}});
}

QString TmdbLoggedAddress(const QUrl& url) {
    QUrl logged = url;
    QUrlQuery query(logged);
    query.removeAllQueryItems(KeyItem);
    logged.setQuery(query);
    // Only the api_key item is removed; the other items stay and are shown decoded for reading.
    return logged.toString(QUrl::PrettyDecoded);
}

QString TmdbImageAddress(const TTmdbSettings& settings, const QString& path) {
    // A blank or whitespace-only path means no poster.
    if (path.trimmed().isEmpty())
        return {};
    // A missing leading slash is added, so "abc.jpg" and "/abc.jpg" give the same address.
    return settings.imageBase + (path.startsWith(u'/') ? path : u'/' + path);
}
