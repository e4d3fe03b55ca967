#pragma once

#include "online/DouBanInfo.h"
#include "online/FilmSearchResult.h"
#include "online/PageReadStatus.h"

#include <QString>

// Readers of the Douban film site's pages: the search (by IMDb number and by
// title), the subject page and the subject's photo list. Pure text processing
// by exact substring search, like the IMDb readers, whose entity decoder they
// share. Each first decides whether it got a page of its kind: an anti-robot
// check, a login page or an error page gives an empty result and a status
// that says so, never an almost empty film.

struct TDoubanIMDbSearch {
    TPageReadStatus status = TPageReadStatus::NotRecognised;
    QString DouBanID; // the first result's Douban number; empty when none
};

struct TDoubanTitleSearch {
    TPageReadStatus status = TPageReadStatus::NotRecognised;
    TFilmSearchResultList results; // in page order, ID counting from 1
};

struct TDoubanSubjectPage {
    TPageReadStatus status = TPageReadStatus::NotRecognised;
    TDouBanInfo info;
};

struct TDoubanPhotoList {
    TPageReadStatus status = TPageReadStatus::NotRecognised;
    QString coverPhotoLink; // absolute http(s) address of the full-size picture; empty when none
};

TDoubanIMDbSearch ParseDoubanIMDbSearch(const QString& page);
TDoubanTitleSearch ParseDoubanTitleSearch(const QString& page);
TDoubanSubjectPage ParseDoubanSubjectPage(const QString& page);
TDoubanPhotoList ParseDoubanPhotoList(const QString& page);

// The first 100 characters of a plot followed by "……".
QString PlotOutline(const QString& plot);
