/*
 * Builds the film's country picker on the shared check-list window. The base window loads every
 * country choice from the database, the constructor ticks those already in the film's list, and
 * countries() turns the ticked rows back into a country list.
 */
#include "editors/ui/MovieProperty_CountryFrm.h"

TMovieProperty_CountryFrm::TMovieProperty_CountryFrm(TDatabase& database, TUserPrompt& prompt,
                                                     const TCountryList& current, QWidget* parent)
    : TMovieProperty_CheckListFrm(
          prompt, QStringLiteral("请选择影片地区"), QStringLiteral("MovieProperty_CountryFrm"),
          [db = &database] { return LoadCountryChoices(*db); }, parent) {
    fill([&current](const TPickerChoice& row) {
        // Countries are matched by ID, so a listed country whose ID has no row stays unticked.
        for (const TCountry& country : current)
            if (country.ID == row.id)
                return true;
        return false;
    });
}

TCountryList TMovieProperty_CountryFrm::countries() const {
    TCountryList countries;
    for (const TPickerChoice& row : tickedChoices())
        countries << TCountry{row.id, row.englishName, row.name};
    return countries;
}
