#pragma once

#include <QObject>

#include <functional>

class QMenu;
class QWidget;
class TDatabase;
class TMainCommands;
class TUserPrompt;

// The main window's commands that open the film property editor: "编辑影片"
// (also a double-click that asks for it), the add menu's windows ("手动添加...",
// from media files, a Blu-ray folder, a disk scan, a list of titles) and
// "添加艺术家".
// Wiring only: the editor is its own window over a core editor.
class TEditCommands : public QObject {
    Q_OBJECT

public:
    struct THooks {
        std::function<int()> focusedFilm; // -1 when none
        // A film was added or edited and saved: rebuild what shows it.
        std::function<void(int filmId)> added;
        std::function<void(int filmId)> edited;
        // Several films were added (disk scan, titles): show all films again.
        std::function<void()> manyAdded;
    };

    TEditCommands(TMainCommands& commands, TDatabase& database, TUserPrompt& prompt,
                  QWidget* window, THooks hooks);

    void connectCommands();
    void editFocusedFilm();
    void addFilmByHand();
    // "添加艺术家": the artist editor for a new person.
    void addArtist();

private:
    void connectAddWindows(QMenu* add);
    void filmAdded(int filmId);
    void filmsAdded(int count);

    TMainCommands& m_commands;
    TDatabase& m_db;
    TUserPrompt& m_prompt;
    QWidget* m_window;
    THooks m_hooks;
};
