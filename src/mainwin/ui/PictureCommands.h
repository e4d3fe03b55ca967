#pragma once

#include <QObject>

class QWidget;
class TDatabase;
class TFileChooser;
class TFilmDetailsPanel;
class TUserPrompt;

// The main window's picture and folder commands: the poster viewer of a film,
// the scan of every film's folder for pictures, and a new folder for a
// film's copy. A film whose row changed is reported for the list to re-read.
class TPictureCommands : public QObject {
    Q_OBJECT

public:
    TPictureCommands(TDatabase& database, TUserPrompt& prompt, TFileChooser& chooser,
                     TFilmDetailsPanel& details, QWidget& window);

    // Shows the film's posters from the index'th; tells the user when it has none.
    void showPosters(int filmId, int index);
    // Scans every film's folder for pictures; the strip of the film shown is
    // read again when pictures were added.
    void importFolderPosters(int shownFilmId);
    // Lets the user point the film's copy at another folder.
    void changeSaveDir(int filmId);

signals:
    void filmChanged(int filmId);

private:
    TDatabase& m_database;
    TUserPrompt& m_prompt;
    TFileChooser& m_chooser;
    TFilmDetailsPanel& m_details;
    QWidget& m_window;
};
