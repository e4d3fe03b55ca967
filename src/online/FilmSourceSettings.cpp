/*
 * Holds the table of source ids and captions, and derives from the settings file the order of the
 * sources, the root address each one asks, and the verdict of a connection test. kSources fixes
 * both the id list and the default order; AllFilmSourceIds, FilmSourceCaption and
 * NormalisedFilmSourceOrder all read it.
 */
#include "online/FilmSourceSettings.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "online/FetchResult.h"
#include "platform/IniFile.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

struct TSourceName {
    QStringView id;
    QStringView caption;
};
// The order of these entries is the default order AllFilmSourceIds returns.
constexpr TSourceName kSources[] = {
    {u"service", u"影匣资料库"}, {u"tmdb", u"TMDb"}, {u"wikidata", u"Wikidata"},
    {u"douban", u"豆瓣"},        {u"imdb", u"IMDB"},
};

// An API base the sources read from their own sections; empty means the default.
QString ApiBase(const QString& settingsPath, const QString& section, const QString& fallback) {
    // The value is read in the system ANSI code page and trimmed, so a blank entry means the
    // fallback.
    const QString value = TIniFile(settingsPath, SystemAnsiCodePage())
                              .ReadString(section, u"APIBase"_s, QString())
                              .trimmed();
    return value.isEmpty() ? fallback : value;
}

QString RootOf(QString address) {
    if (!address.contains(u"://"))
        address.prepend(u"http://"_s);
    QUrl url(address);
    url.setPath(u"/"_s);
    url.setQuery(QString());
    url.setFragment(QString());
    url.setUserInfo(QString());
    return url.toString();
}

// False as soon as any UTF-16 unit lies above 0x7f.
bool IsAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() > 0x7f)
            return false;
    return true;
}

} // namespace

const QStringList& AllFilmSourceIds() {
    // Built on the first call, from kSources.
    static const QStringList ids = [] {
        QStringList list;
        for (const auto& source : kSources)
            list.append(source.id.toString());
        return list;
    }();
    return ids;
}

QString FilmSourceCaption(const QString& id) {
    for (const auto& source : kSources)
        if (source.id == id)
            return source.caption.toString();
    // An unknown id is shown as itself.
    return id;
}

QStringList NormalisedFilmSourceOrder(const QStringList& ids) {
    QStringList order;
    for (const QString& raw : ids) {
        const QString id = raw.trimmed().toLower();
        if (AllFilmSourceIds().contains(id) && !order.contains(id))
            order.append(id);
    }
    // For example, {"IMDB", "douban", "imdb"} gives imdb and douban, then service, tmdb and
    // wikidata in table order.
    for (const QString& id : AllFilmSourceIds())
        if (!order.contains(id))
            order.append(id);
    return order;
}

QString FilmSourceRootAddress(const QString& settingsPath, const QString& id) {
    if (id == u"service")
        return RootOf(ReadServiceHostSettings(settingsPath).apiHost);
    if (id == u"douban")
        return RootOf(ReadWebSiteSettings(settingsPath).douban);
    if (id == u"imdb")
        return RootOf(ReadWebSiteSettings(settingsPath).imdb);
    if (id == u"tmdb")
        return RootOf(ApiBase(settingsPath, u"TMDb"_s, u"https://api.themoviedb.org/3"_s));
    if (id == u"wikidata")
        return RootOf(ApiBase(settingsPath, u"Wikidata"_s, u"https://www.wikidata.org"_s));
    // Unknown id: empty.
    return {};
}

TConnectionVerdict ConnectionVerdict(const TFetchResult& result) {
    // The page worker counts an empty page as a failure with no text; for a
    // connection test the host did answer.
    if (result.ok() || result.text.isEmpty())
        return {true, u"可以连接"_s, QString()};
    // Qt's texts are Chinese when its catalogues are installed; its English
    // ones stay in the tooltip.
    const QString shown = IsAscii(result.text) ? u"无法连接"_s : u"无法连接："_s + result.text;
    return {false, shown, result.text};
}
