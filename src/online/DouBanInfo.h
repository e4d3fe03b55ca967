#pragma once

#include <QString>

// The Chinese-language data of a film read from its Douban subject page.
struct TDouBanInfo {
    QString DouBanID;
    QString IMDBID;         // as the subject page links it: digits, no "tt"
    QString CoverPhotoLink; // absolute address of the cover picture
    QString web;            // official site address
    QString Title;          // Chinese title
    QString Title_cn;       // Chinese title and alternative titles joined by "/"
    QString PlotOutLine;    // first 100 characters of the plot followed by "……"
    QString Plot;           // lines separated by CR LF

    bool operator==(const TDouBanInfo&) const = default;
};
