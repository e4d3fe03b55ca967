#pragma once

#include <QString>
#include <QUrl>

struct TTmdbSettings;

// The addresses of The Movie Database's API (version 3) the TMDb source asks.
// The collector's key travels as the "api_key" query item, so a request is a
// plain GET through the same workers as the web pages; log lines show an
// address through TmdbLoggedAddress only, which leaves the key out.

// TMDb's language codes: the Chinese answer localises the title, the plot,
// the genre names and the people's names; the English one gives the English
// title and the genre names the catalogue's dictionaries match on.
inline const QString TmdbChinese = QStringLiteral("zh-CN");
inline const QString TmdbEnglish = QStringLiteral("en-US");

// The film TMDb files under an IMDb number (digits, without "tt").
QUrl TmdbFindUrl(const TTmdbSettings& settings, const QString& imdbId, const QString& language);
// The films whose title matches.
QUrl TmdbSearchUrl(const TTmdbSettings& settings, const QString& title, const QString& language);
// A film with its credits, certificates by country and outside numbers.
QUrl TmdbMovieUrl(const TTmdbSettings& settings, int tmdbId, const QString& language);
// A person with the outside numbers (the IMDb "nm" number).
QUrl TmdbPersonUrl(const TTmdbSettings& settings, int tmdbId, const QString& language);

// The address without its "api_key" item, for log lines and error texts.
QString TmdbLoggedAddress(const QUrl& url);

// The poster's address: the image base followed by the answer's path ("/abc.jpg");
// empty when the answer names no poster.
QString TmdbImageAddress(const TTmdbSettings& settings, const QString& path);
