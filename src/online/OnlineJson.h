#pragma once

#include "online/BoxOfficeMojoParser.h"
#include "online/DoubanParser.h"
#include "online/ImdbParser.h"
#include "online/ServiceRecords.h"

#include <QJsonArray>
#include <QJsonObject>

// What the readers of web pages and service documents produced, as JSON for
// scripts and checks: each struct becomes an object whose keys are its member
// names (nested records and lists under their own member names), the read
// status as its printed word. Keys come out sorted, so equal results print
// as equal text.

// The records.
QJsonObject ToJson(const TIMDBcomInfo& info);
QJsonObject ToJson(const TDouBanInfo& info);
QJsonObject ToJson(const TFilmInfo& info); // the same keys as a film export's "Film_info"
QJsonObject ToJson(const TFilmSearchResult& result);
QJsonObject ToJson(const TPerson& person);
QJsonObject ToJson(const TGenre& genre);
QJsonObject ToJson(const TCountry& country);
QJsonObject ToJson(const TIMDBTop250& row);
QJsonObject ToJson(const TBoxofficelist& row);
QJsonObject ToJson(const TBoxOfficeSearchResult& result);

template <typename Record> QJsonArray ToJson(const QList<Record>& records) {
    QJsonArray array;
    for (const Record& record : records)
        array.append(ToJson(record));
    return array;
}

// The page readers' results, "status" included.
QJsonObject ToJson(const TIMDbTitlePage& page);
QJsonObject ToJson(const TIMDbPosterPage& page);
QJsonObject ToJson(const TDoubanIMDbSearch& search);
QJsonObject ToJson(const TDoubanTitleSearch& search);
QJsonObject ToJson(const TDoubanSubjectPage& page);
QJsonObject ToJson(const TDoubanPhotoList& list);
QJsonObject ToJson(const TBoxOfficeMojoSearch& search);
QJsonObject ToJson(const TBoxOfficeMojoFilm& film); // the gross as its decimal text

// The service documents' records (they carry the service's own statusID).
QJsonObject ToJson(const TServiceFilm& film);
QJsonObject ToJson(const TServiceCustom& custom);
QJsonObject ToJson(const TServicePerson& answer);
QJsonObject ToJson(const TServiceTop250& chart);
QJsonObject ToJson(const TServiceBoxOfficeChart& chart);

// "classic", "star-bar" or "none".
QString IMDbLayoutName(TIMDbLayout layout);
