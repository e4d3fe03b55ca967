/*
 * Builds the film's genre picker on the shared check-list window and adds a button that opens the
 * genre dictionary editor. Current genres are ticked by ID, or by Chinese name when a stored genre
 * has no ID. genres() rebuilds a genre list from the ticked rows.
 */
#include "editors/ui/MovieProperty_GenrePropertyFrm.h"

#include "reference/DictionaryTable.h"
#include "reference/ui/DictionaryListFrm.h"

namespace {

// A stored film's genres come back by name only (ID 0).
bool IsListed(const TGenreList& genres, const TPickerChoice& row) {
    for (const TGenre& genre : genres) {
        // A genre with ID 0 is matched by Chinese name, any other by ID. For example, {ID 0, "剧情"}
        // ticks the row named "剧情" whatever its id, while {ID 5, …} ticks only row 5.
        if (genre.ID != 0 ? genre.ID == row.id : genre.Genre_cn == row.name)
            return true;
    }
    return false;
}

} // namespace

TMovieProperty_GenrePropertyFrm::TMovieProperty_GenrePropertyFrm(TDatabase& database,
                                                                 TUserPrompt& prompt,
                                                                 const TGenreList& current,
                                                                 QWidget* parent)
    : TMovieProperty_CheckListFrm(
          prompt, QStringLiteral("请选择影片类型"),
          QStringLiteral("MovieProperty_GenrePropertyFrm"),
          [db = &database] { return LoadGenreChoices(*db); }, parent) {
    fill([&current](const TPickerChoice& row) { return IsListed(current, row); });
    addTableButton(QStringLiteral("类型设置"), [this, db = &database, pr = &prompt] {
        // If no dictionary table is registered under "DICT_GENRE", the button does nothing.
        if (const TDictionaryTable* table = FindDictionaryTable(QStringLiteral("DICT_GENRE"))) {
            TDictionaryListFrm window(*db, *table, *pr, this);
            window.exec();
        }
    });
}

TGenreList TMovieProperty_GenrePropertyFrm::genres() const {
    TGenreList genres;
    for (const TPickerChoice& row : tickedChoices())
        genres << TGenre{row.id, row.englishName, row.name};
    return genres;
}
