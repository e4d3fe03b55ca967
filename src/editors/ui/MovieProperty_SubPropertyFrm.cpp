/*
 * Builds the subtitle picker on the shared check-list window and adds a button that opens the
 * subtitle dictionary editor. The copy's current subtitles are ticked by name. subtitles()
 * rebuilds the list from the ticked rows' id and name.
 */
#include "editors/ui/MovieProperty_SubPropertyFrm.h"

#include "reference/DictionaryTable.h"
#include "reference/ui/DictionaryListFrm.h"

TMovieProperty_SubPropertyFrm::TMovieProperty_SubPropertyFrm(TDatabase& database,
                                                             TUserPrompt& prompt,
                                                             const TSubList& current,
                                                             QWidget* parent)
    : TMovieProperty_CheckListFrm(
          prompt, QStringLiteral("请选择字幕"), QStringLiteral("MovieProperty_SubPropertyFrm"),
          [db = &database] { return LoadSubtitleChoices(*db); }, parent) {
    // Subtitles are matched by name only, so two rows with the same name are both ticked.
    fill([&current](const TPickerChoice& row) {
        for (const TSubTitle& subtitle : current)
            if (subtitle.Name == row.name)
                return true;
        return false;
    });
    addTableButton(QStringLiteral("字幕设置"), [this, db = &database, pr = &prompt] {
        // If no dictionary table is registered under "DICT_SUBTITLES", the button does nothing.
        if (const TDictionaryTable* table = FindDictionaryTable(QStringLiteral("DICT_SUBTITLES"))) {
            TDictionaryListFrm window(*db, *table, *pr, this);
            window.exec();
        }
    });
}

TSubList TMovieProperty_SubPropertyFrm::subtitles() const {
    TSubList subtitles;
    for (const TPickerChoice& row : tickedChoices())
        subtitles << TSubTitle{row.id, row.name};
    return subtitles;
}
