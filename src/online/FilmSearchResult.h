#pragma once

#include <QList>
#include <QString>

// One candidate film of a title search (catalogue service, Douban, or a search
// by media-file fingerprint), as the result pickers list it.
struct TFilmSearchResult {
    QString ID; // running number from 1, as text
    QString KVXID;
    QString IMDBID;
    QString DouBanID;
    QString FilmName;    // display text
    bool ByFPID = false; // found by the media file's fingerprint

    bool operator==(const TFilmSearchResult&) const = default;
};

using TFilmSearchResultList = QList<TFilmSearchResult>;
