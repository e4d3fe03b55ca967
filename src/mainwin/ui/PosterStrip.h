#pragma once

#include "mainwin/FilmPictures.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class TDatabase;
class TFileChooser;
class TUserPrompt;

// The "剧照和海报" tab: the film's posters as thumbnails captioned with their
// size, a counter, and the commands that add, delete, import and export them
// or make one the film's cover.
class TPosterStrip : public QWidget {
    Q_OBJECT

public:
    TPosterStrip(TDatabase& database, TUserPrompt& prompt, TFileChooser& chooser,
                 const QString& posterFolder, QWidget* parent = nullptr);

    void load(int filmId);
    void clear();

    int pictureCount() const { return static_cast<int>(m_pictures.size()); }
    const QList<TPosterPicture>& pictures() const { return m_pictures; }
    QString counterText() const;
    QList<int> selectedRows() const;
    void selectRows(const QList<int>& rows);

    // The strip's commands (buttons and pop-up menu).
    void addPictures();
    void deleteSelected();
    void importFolderPictures();
    void setSelectedAsCover();
    void exportPictures();
    void showViewer();

signals:
    void coverChanged(int filmId);
    void viewerRequested(int filmId, int index);
    void postersAvailable(bool available);

private:
    using TCommand = void (TPosterStrip::*)();
    QPushButton* addButton(const char* name, const char* caption, TCommand command,
                           bool perPicture);
    void addMenuCommand(const char* caption, TCommand command, bool perPicture);
    void updateCommands();
    void updateCounter();
    bool ensurePosterFolder();

    TDatabase& m_db;
    TUserPrompt& m_prompt;
    TFileChooser& m_chooser;
    QString m_posterFolder;
    int m_filmId = -1;
    QList<TPosterPicture> m_pictures;
    QListWidget* m_list = nullptr;
    QLabel* m_counter = nullptr;
    QMenu* m_menu = nullptr;
    QList<QPushButton*> m_pictureButtons; // off while the strip is empty
    QList<QAction*> m_pictureActions;
};
