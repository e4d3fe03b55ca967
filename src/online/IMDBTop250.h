#pragma once

#include <QList>
#include <QString>

// One row of the IMDb top-250 chart as the catalogue service sends it; all text.
struct TIMDBTop250 {
    QString ID; // the rank
    QString IMDBID;
    QString Title_en;
    QString Title_cn;
    QString Rating;
    QString Votes;
    QString Year;

    bool operator==(const TIMDBTop250&) const = default;
};

using TIMDBTop250List = QList<TIMDBTop250>;
