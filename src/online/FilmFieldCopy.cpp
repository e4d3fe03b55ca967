/*
 * Maps each film field to the TFilmInfo string members that hold it, so that fields can be copied
 * one by one and tested for a value. CopyFilmField copies every member of a field. HasFilmField
 * looks only at the first member, and treats a rating that is not above zero as no value.
 * RecordFilmFields lists the fields kept in the record itself, and the download code iterates over
 * it.
 */
#include "online/FilmFieldCopy.h"

namespace {

// The record members of a field: the first is the one that says whether the
// field has a value.
QList<QString TFilmInfo::*> Members(TFilmField field) {
    using F = TFilmInfo;
    // A field with two members moves as a unit, for example a rating with its vote count, or MPAA
    // with its dictionary ID.
    switch (field) {
    case TFilmField::KVXID:
        return {&F::KVXID};
    case TFilmField::IMDBID:
        return {&F::IMDBID};
    case TFilmField::DouBanID:
        return {&F::DouBanID};
    case TFilmField::Title:
        return {&F::Title};
    case TFilmField::Title_cn:
        return {&F::Title_cn};
    case TFilmField::Title_en:
        return {&F::Title_en};
    case TFilmField::Plot:
        return {&F::plot, &F::PlotOutLine};
    case TFilmField::WebSite:
        return {&F::WebSite};
    case TFilmField::FilmYear:
        return {&F::FilmYear};
    case TFilmField::Runtime:
        return {&F::Runtime};
    case TFilmField::IMDBRating:
        return {&F::IMDBRating, &F::IMDBVotes};
    case TFilmField::DoubanRating:
        return {&F::DoubanRating, &F::DoubanVotes};
    case TFilmField::MPAA:
        return {&F::MPAA_Name, &F::MPAA_ID};
    case TFilmField::HongKong:
        return {&F::HK_Name, &F::HK_ID};
    case TFilmField::ReleaseDate:
        return {&F::ReleaseDate};
    case TFilmField::ReleaseCountry:
        return {&F::ReleaseCountry};
    case TFilmField::AspectRatio:
        return {&F::AspectRatio};
    case TFilmField::Sound:
        return {&F::Sound};
    case TFilmField::Color:
        return {&F::color};
    case TFilmField::Company:
        return {&F::company};
    case TFilmField::Language:
        return {&F::Language};
    case TFilmField::Genres:
        return {&F::Genre};
    case TFilmField::Countries:
        return {&F::Country};
    case TFilmField::Directors:
        return {&F::DIS_DIRECTOR};
    case TFilmField::Actors:
        return {&F::DIS_PERSONATOR};
    // Cover has no record member: its empty list makes CopyFilmField do nothing.
    case TFilmField::Cover:
        break;
    }
    return {};
}

} // namespace

// The members are copied even when they are empty, so copying a field can clear a value.
void CopyFilmField(TFilmField field, const TFilmInfo& from, TFilmInfo& to) {
    for (QString TFilmInfo::*member : Members(field))
        to.*member = from.*member;
}

bool HasFilmField(TFilmField field, const TFilmInfo& info) {
    switch (field) {
    case TFilmField::Genres:
    case TFilmField::Countries:
    case TFilmField::Directors:
    case TFilmField::Actors:
    case TFilmField::Cover:
        return false;
    // A rating of "0" is a page's "no rating yet", not a rating.
    case TFilmField::IMDBRating:
    case TFilmField::DoubanRating: {
        // "7.5" counts as a value. "0" fails the > 0 test. "abc" gives 0 with number false.
        const QString rating = info.*Members(field).first();
        bool number = false;
        return rating.trimmed().toDouble(&number) > 0 && number;
    }
    default:
        // Only the first member decides: Plot counts as present by plot alone, whatever
        // PlotOutLine holds.
        return !(info.*Members(field).first()).trimmed().isEmpty();
    }
}

// The list is built once, from every enum value whose number lies between KVXID and Language
// inclusive.
const QList<TFilmField>& RecordFilmFields() {
    static const QList<TFilmField> fields = [] {
        QList<TFilmField> all;
        for (int f = int(TFilmField::KVXID); f <= int(TFilmField::Language); ++f)
            all << TFilmField(f);
        return all;
    }();
    return fields;
}
