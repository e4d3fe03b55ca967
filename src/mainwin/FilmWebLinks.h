#pragma once

#include "app/Settings.h"

#include <QString>

// The film's pages on the film sites, as the web commands open them. An empty
// text when the film lacks the number the page needs.
enum class TFilmWebPage { IMDb, IMDbCn, Douban, BoxOfficeMojo };
QString FilmWebPageUrl(TFilmWebPage page, const TWebSiteSettings& sites, const QString& imdbId,
                       const QString& doubanId, const QString& boxOfficeUrl);

// A search for the film's title; empty when the title is.
enum class TFilmWebSearch { Mtime, Douban, Google, Baidu, Subtitles };
QString FilmWebSearchUrl(TFilmWebSearch search, const TWebSiteSettings& sites,
                         const QString& title);

// A text as a form field: UTF-8, letters, digits and "-._~" kept, a space as
// "+", every other byte as "%" and two hexadecimal digits.
QString FormEncode(const QString& text);
