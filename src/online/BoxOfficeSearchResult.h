#pragma once

#include <QList>
#include <QString>

// One film of a Box Office Mojo search, as the box-office picker lists it.
struct TBoxOfficeSearchResult {
    QString Title;
    QString ReleaseDate; // "2009-12-18"; empty when the page gives no whole date
    QString Url;         // the film's page, an absolute address on the Box Office Mojo site

    bool operator==(const TBoxOfficeSearchResult&) const = default;
};

using TBoxOfficeSearchResultList = QList<TBoxOfficeSearchResult>;
