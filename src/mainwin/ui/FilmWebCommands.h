#pragma once

#include <QObject>
#include <QString>

#include <functional>

class TMainCommands;
class TUserPrompt;

// The ribbon's Internet group: the focused film's pages on IMDb, IMDb中文网,
// Douban and Box Office Mojo (enabled by the numbers the film has), and the
// title searches on the configured sites. Pages open in the user's browser;
// a missing browser is reported.
class TFilmWebCommands : public QObject {
    Q_OBJECT

public:
    // `filmValue` reads a column of the focused film ("IMDBID", "TITLE" …).
    TFilmWebCommands(TMainCommands& commands, TUserPrompt& prompt,
                     std::function<QString(const QString& field)> filmValue, QObject* parent);

    // Wires the commands and fills the search menu.
    void connectCommands();
    // Enables the page commands by the focused film's numbers.
    void enableForFilm();
    // Opens an address in the user's browser, telling the user when none takes it.
    void openInBrowser(const QString& url);

private:
    void openPage(int page);
    void openSearch(int search);

    TMainCommands& m_commands;
    TUserPrompt& m_prompt;
    std::function<QString(const QString&)> m_filmValue;
};
