/*
 * Reads which film-data sources a download asks and in what order, and builds the source object
 * for an id.
 */
#include "online/FilmSourceOrder.h"

#include "online/DoubanFilmSource.h"
#include "online/FilmSourceSettings.h"
#include "online/ImdbFilmSource.h"
#include "online/ServiceFilmSource.h"
#include "online/TmdbFilmSource.h"
#include "online/WikidataFilmSource.h"
#include "platform/IniFile.h"

QStringList KnownFilmSourceIds() {
    return AllFilmSourceIds();
}

QStringList DefaultFilmSourceOrder() {
    return AllFilmSourceIds();
}

QStringList ReadFilmSourceOrder(const QString& settingsPath) {
    const QString value =
        TIniFile(settingsPath)
            .ReadString(QStringLiteral("FilmSources"), QStringLiteral("Order"), {});
    QStringList order;
    for (const QString& part : value.split(u',', Qt::SkipEmptyParts)) {
        // Each part is trimmed and lower-cased, then kept only if it is known and not yet listed.
        // For example, " Douban, imdb,douban,foo" gives douban, imdb.
        const QString id = part.trimmed().toLower();
        if (KnownFilmSourceIds().contains(id) && !order.contains(id))
            order << id;
    }
    // A value that yields no usable id (empty, missing or all unknown) falls back to the default
    // order, so some source is always asked.
    return order.isEmpty() ? DefaultFilmSourceOrder() : order;
}

// Ids are compared exactly, so the lower-case ids from ReadFilmSourceOrder match. Any other string
// gives null, which the caller must check.
TFilmSource* CreateFilmSource(const QString& id, TDatabase& catalogue, QObject* parent) {
    if (id == u"service")
        return new TServiceFilmSource(catalogue, parent);
    if (id == u"douban")
        return new TDoubanFilmSource(parent);
    if (id == u"imdb")
        return new TImdbFilmSource(catalogue, parent);
    if (id == u"tmdb")
        return new TTmdbFilmSource(catalogue, parent);
    if (id == u"wikidata")
        return new TWikidataFilmSource(catalogue, parent);
    return nullptr;
}
