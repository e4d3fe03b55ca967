#pragma once

#include <QList>
#include <QString>

// One row of the worldwide box-office chart as the catalogue service sends it; all text.
struct TBoxofficelist {
    QString ID; // the rank
    QString IMDBID;
    QString Title_en;
    QString Title_cn;
    QString Boxoffice;
    QString Year;

    bool operator==(const TBoxofficelist&) const = default;
};

using TBoxofficeChartList = QList<TBoxofficelist>;
