#include "online/FilmSourceOrder.h"

#include "online/DoubanFilmSource.h"
#include "online/ImdbFilmSource.h"
#include "online/ServiceFilmSource.h"
#include "platform/IniFile.h"

QStringList KnownFilmSourceIds() {
    return {QStringLiteral("service"), QStringLiteral("douban"), QStringLiteral("imdb")};
}

QStringList DefaultFilmSourceOrder() {
    // The service first (skipped while no host is set), then the sources that
    // need no key, the Chinese side before the English one: Douban's page
    // names the IMDb number.
    const QStringList preferred{QStringLiteral("service"), QStringLiteral("tmdb"),
                                QStringLiteral("wikidata"), QStringLiteral("douban"),
                                QStringLiteral("imdb")};
    QStringList order;
    for (const QString& id : preferred)
        if (KnownFilmSourceIds().contains(id))
            order << id;
    return order;
}

QStringList ReadFilmSourceOrder(const QString& settingsPath) {
    const QString value =
        TIniFile(settingsPath)
            .ReadString(QStringLiteral("FilmSources"), QStringLiteral("Order"), {});
    QStringList order;
    for (const QString& part : value.split(u',', Qt::SkipEmptyParts)) {
        const QString id = part.trimmed().toLower();
        if (KnownFilmSourceIds().contains(id) && !order.contains(id))
            order << id;
    }
    return order.isEmpty() ? DefaultFilmSourceOrder() : order;
}

TFilmSource* CreateFilmSource(const QString& id, TDatabase& catalogue, QObject* parent) {
    if (id == u"service")
        return new TServiceFilmSource(catalogue, parent);
    if (id == u"douban")
        return new TDoubanFilmSource(parent);
    if (id == u"imdb")
        return new TImdbFilmSource(catalogue, parent);
    return nullptr;
}
