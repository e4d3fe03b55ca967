/*
 * Runs the main window's picture and folder commands over a film id given by the caller.
 * showPosters opens the modal poster viewer. importFolderPosters runs the folder scan and reloads
 * the details panel's poster strip. changeSaveDir moves a film's copy to a chosen folder and emits
 * filmChanged when the change succeeds.
 */
#include "mainwin/ui/PictureCommands.h"

#include "app/AppGlobals.h"
#include "app/UserPrompt.h"
#include "mainwin/FilmDetails.h"
#include "mainwin/FilmPictures.h"
#include "mainwin/ui/FileChooser.h"
#include "mainwin/ui/FilmDetailsPanel.h"
#include "mainwin/ui/PosterStrip.h"
#include "mainwin/ui/PosterViewFrm.h"
#include "mainwin/ui/ScanPosterFrm.h"
#include "model/PosterStore.h"
#include "platform/Volumes.h"

#include <QTabWidget>

TPictureCommands::TPictureCommands(TDatabase& database, TUserPrompt& prompt, TFileChooser& chooser,
                                   TFilmDetailsPanel& details, QWidget& window)
    : QObject(&window)
    , m_database(database)
    , m_prompt(prompt)
    , m_chooser(chooser)
    , m_details(details)
    , m_window(window) {}

void TPictureCommands::showPosters(int filmId, int index) {
    // A negative id means no film, and the command does nothing.
    if (filmId < 0)
        return;
    const QList<TPosterPicture> pictures =
        ListFilmPosters(m_database, filmId, PosterFolder(AppPath()));
    if (pictures.isEmpty()) {
        m_prompt.hint(QStringLiteral("影片未添加海报！"));
        return;
    }
    // The starting index is clamped to the list: with 3 pictures, 5 becomes 2 and -1 becomes 0.
    TPosterViewFrm viewer(pictures, qBound(0, index, int(pictures.size()) - 1), &m_window);
    viewer.exec();
}

void TPictureCommands::importFolderPosters(int shownFilmId) {
    TScanPosterFrm scan(m_database, PosterFolder(AppPath()), m_prompt, &m_window);
    scan.exec();
    // The strip is reloaded only if something was added, a film is shown and the posters tab is
    // the current tab.
    if (scan.addedCount() > 0 && shownFilmId >= 0 &&
        m_details.filmTabs()->currentIndex() == TFilmDetailsPanel::PostersTab)
        m_details.posterStrip()->load(shownFilmId);
}

void TPictureCommands::changeSaveDir(int filmId) {
    const std::optional<TMediaFiles> files = LoadMediaFiles(m_database, filmId);
    // A film without media files, or a cancelled folder choice below, ends the command with no
    // change.
    if (!files)
        return;
    const QString folder = m_chooser.chooseFolder(&m_window, files->saveDir);
    if (folder.isEmpty())
        return;
    // filmChanged is emitted only when the copy's folder was actually changed.
    if (ChangeCopySaveDir(m_database, files->collectionId, folder, TSystemVolumeTable()))
        emit filmChanged(filmId);
}
