#include "mainwin/FilmWebLinks.h"

#include <QByteArray>

QString FormEncode(const QString& text) {
    QByteArray encoded = text.toUtf8().toPercentEncoding(" ");
    encoded.replace(' ', '+');
    return QString::fromLatin1(encoded);
}

QString FilmWebPageUrl(TFilmWebPage page, const TWebSiteSettings& sites, const QString& imdbId,
                       const QString& doubanId, const QString& boxOfficeUrl) {
    // Numbers are digits only, so nothing else can reach the address.
    auto digits = [](const QString& text) {
        const QString trimmed = text.trimmed();
        for (QChar c : trimmed)
            if (!c.isDigit())
                return QString();
        return trimmed;
    };
    switch (page) {
    case TFilmWebPage::IMDb:
    case TFilmWebPage::IMDbCn: {
        const QString number = digits(imdbId);
        if (number.isEmpty())
            return {};
        return (page == TFilmWebPage::IMDb ? sites.imdb : sites.imdbCn) +
               QStringLiteral("/title/tt") + number;
    }
    case TFilmWebPage::Douban: {
        const QString number = digits(doubanId);
        return number.isEmpty() ? QString() : sites.douban + QStringLiteral("/subject/") + number;
    }
    case TFilmWebPage::BoxOfficeMojo: {
        // The stored address of the film's box-office page, or its path on the
        // box-office site. Only web addresses are opened: the text came from a
        // web page or a user, and a file address would run whatever it names.
        const QString url = boxOfficeUrl.trimmed();
        if (url.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
            url.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
            return url;
        if (url.startsWith(u'/'))
            return sites.boxOfficeMojo + url;
        return {};
    }
    }
    return {};
}

QString FilmWebSearchUrl(TFilmWebSearch search, const TWebSiteSettings& sites,
                         const QString& title) {
    if (title.trimmed().isEmpty())
        return {};
    switch (search) {
    case TFilmWebSearch::Mtime:
        return sites.mtime + QStringLiteral("/search/movie?") + FormEncode(title);
    case TFilmWebSearch::Douban:
        return sites.douban + QStringLiteral("/subject_search?cat=1002&search_text=") +
               FormEncode(title);
    case TFilmWebSearch::Google:
        return sites.google + QStringLiteral("/search?q=") + FormEncode(title);
    case TFilmWebSearch::Baidu:
        return sites.baidu + QStringLiteral("/s?ie=utf-8&wd=") + FormEncode(title);
    case TFilmWebSearch::Subtitles:
        return sites.subtitles + QStringLiteral("/search/Sub:") + title;
    }
    return {};
}
