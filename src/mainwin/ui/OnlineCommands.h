#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QWidget;
class TDatabase;
class TMainCommands;
class TMovies;
class TUserPrompt;
enum class TFilmUpdateKind;

// The main window's online commands: "搜索并下载..." (find a film online and
// add it) and the "更新信息" menu over the chosen films. Wiring only: the
// flows and the batch are core objects (online/).
class TOnlineCommands : public QObject {
    Q_OBJECT

public:
    struct THooks {
        // The films the commands act on: the selected ones, else the focused one.
        std::function<QList<int>()> chosenFilms;
        std::function<int()> focusedFilm;
        // The catalogue changed: show the list again and focus this film.
        std::function<void(int filmId)> changed;
        // A film was added: show all films and focus it.
        std::function<void(int filmId)> added;
    };

    TOnlineCommands(TMainCommands& commands, TDatabase& database, TUserPrompt& prompt,
                    QWidget* window, THooks hooks);

    void connectCommands();
    void searchAndDownload();
    void updateFilms(TFilmUpdateKind kind);
    // Every film's IMDb rating from IMDb's data file, in one pass.
    void updateRatingsFromDatasets();

private:
    int downloadFilm(TMovies& movie, const QString& title, const QString& imdbId,
                     const QString& doubanId);

    TMainCommands& m_commands;
    TDatabase& m_db;
    TUserPrompt& m_prompt;
    QWidget* m_window;
    THooks m_hooks;
};
