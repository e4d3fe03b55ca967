/*
 * Builds the request addresses for Wikidata's action API, its REST API and the Commons file path,
 * each as a string appended to the configured base; every value put into a query or a path is
 * percent-encoded first.
 */
#include "online/WikidataRequests.h"

#include "online/DownloadedPicture.h"

#include <QUrl>

namespace {

QString Encoded(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString ActionApi(const QString& apiBase) {
    // The trailing ampersand lets each caller append its own parameters straight after the shared
    // format ones.
    return apiBase + QStringLiteral("/w/api.php?format=json&formatversion=2&");
}

} // namespace

QString WikidataSearchAddress(const QString& apiBase, const QString& property,
                              const QString& value) {
    // The whole "haswbstatement:P345=tt1375666" query is encoded as one value, so its colon and
    // equals sign cannot split the srsearch parameter; srlimit caps the hits at five.
    return ActionApi(apiBase) + QStringLiteral("action=query&list=search&srnamespace=0&srlimit=5") +
           QStringLiteral("&srsearch=") +
           Encoded(QStringLiteral("haswbstatement:") + property + u'=' + value);
}

QString WikidataItemAddress(const QString& apiBase, const QString& id) {
    return apiBase + QStringLiteral("/w/rest.php/wikibase/v1/entities/items/") + Encoded(id);
}

QString WikidataLabelsAddress(const QString& apiBase, const QStringList& ids, bool withClaims) {
    // The ids are joined with '|' before encoding, so the bars reach the API as %7C; nothing here
    // caps how many ids are named.
    return ActionApi(apiBase) + QStringLiteral("action=wbgetentities&ids=") +
           Encoded(ids.join(u'|')) + QStringLiteral("&props=") +
           Encoded(withClaims ? QStringLiteral("labels|claims") : QStringLiteral("labels")) +
           QStringLiteral("&languages=") + Encoded(QStringLiteral("zh-hans|zh-cn|zh|en"));
}

QString CommonsPictureAddress(const QString& commonsBase, const QString& fileName) {
    // Commons names files with underscores where the statement writes spaces.
    QString name = fileName.trimmed();
    name.replace(u' ', u'_');
    // For example, "Inception poster.jpg" becomes Special:FilePath/Inception_poster.jpg with the
    // cover width from DownloadedPicture.h as the width parameter.
    return commonsBase + QStringLiteral("/wiki/Special:FilePath/") + Encoded(name) +
           QStringLiteral("?width=") + QString::number(MaxCoverWidth);
}
