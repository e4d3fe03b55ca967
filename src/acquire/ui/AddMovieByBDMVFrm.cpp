/*
 * Builds the Blu-ray variant of the media-file window by handing the BluRay kind to the shared
 * constructor, and runs it modally. A failed load returns 0 before the window is shown, and only
 * an accepted window yields the saved film's ID.
 */
#include "acquire/ui/AddMovieByBDMVFrm.h"

#include "app/AppGlobals.h"
#include "app/ui/MessageBoxPrompt.h"
#include "model/PosterStore.h"

TAddMovieByBDMVFrm::TAddMovieByBDMVFrm(TDatabase& database, TUserPrompt& prompt,
                                       const TFileAddition::TPaths& paths, QWidget* parent,
                                       std::shared_ptr<const TVolumeTable> volumes)
    : TAddMovieByFilesFrm(TAdditionKind::BluRay, database, prompt, paths, parent,
                          std::move(volumes)) {}

int RunAddMovieByBDMV(QWidget* parent, TDatabase& database) {
    TMessageBoxPrompt prompt(parent);
    TAddMovieByBDMVFrm window(database, prompt, {CfgFilePath(), PosterFolder(AppPath())}, parent);
    prompt.setParent(&window);
    if (!window.load())
        return 0;
    return window.exec() == QDialog::Accepted ? window.savedFilmId() : 0;
}
