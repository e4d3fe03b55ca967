/*
 * Wires the ribbon's web page and search commands to the focused film. Each command builds an
 * address from the site settings in the config file and the film's fields, read through the
 * filmValue callback, then hands it to the user's browser through OpenUrlProblem. connectCommands
 * makes the commands available and fills the search menu. enableForFilm sets the page commands
 * from the film's fields as they are at the time of the call.
 */
#include "mainwin/ui/FilmWebCommands.h"

#include "app/AppGlobals.h"
#include "app/Failure.h"
#include "app/Settings.h"
#include "app/UserPrompt.h"
#include "mainwin/FilmWebLinks.h"
#include "mainwin/ui/MainCommands.h"
#include "platform/Shell.h"

#include <QAction>
#include <QMenu>

TFilmWebCommands::TFilmWebCommands(TMainCommands& commands, TUserPrompt& prompt,
                                   std::function<QString(const QString& field)> filmValue,
                                   QObject* parent)
    : QObject(parent)
    , m_commands(commands)
    , m_prompt(prompt)
    , m_filmValue(std::move(filmValue)) {}

void TFilmWebCommands::connectCommands() {
    const std::pair<const char*, TFilmWebPage> pages[] = {
        {"IMDb", TFilmWebPage::IMDb},
        {"IMDbCn", TFilmWebPage::IMDbCn},
        {"Douban", TFilmWebPage::Douban},
        {"BoxOfficeMojo", TFilmWebPage::BoxOfficeMojo}};
    // The page is copied into the lambda because C++17 lambdas cannot capture structured bindings;
    // the search loop below does the same.
    for (const auto& [name, page] : pages) {
        m_commands.setAvailable(QLatin1String(name));
        connect(m_commands.action(QLatin1String(name)), &QAction::triggered, this,
                [this, page = page] { openPage(int(page)); });
    }
    QMenu* search = m_commands.menu(QStringLiteral("WebSearch"));
    // Cleared first, so a second call does not add the five searches twice.
    search->clear();
    const std::pair<const char*, TFilmWebSearch> searches[] = {
        {"时光网 搜索影片信息", TFilmWebSearch::Mtime},
        {"豆瓣 搜索影片信息", TFilmWebSearch::Douban},
        {"Google 搜索影片信息", TFilmWebSearch::Google},
        {"百度 搜索影片信息", TFilmWebSearch::Baidu},
        {"射手网 搜索影片字幕", TFilmWebSearch::Subtitles}};
    // Entries added here are enabled, so the menu's check on opening gives them no later-version
    // note.
    for (const auto& [caption, kind] : searches)
        search->addAction(QString::fromUtf8(caption), this,
                          [this, kind = kind] { openSearch(int(kind)); });
    m_commands.setAvailable(QStringLiteral("WebSearch"));
}

void TFilmWebCommands::enableForFilm() {
    // A field counts only when it has text left after trimming.
    const auto has = [this](const char* field) {
        return !m_filmValue(QLatin1String(field)).trimmed().isEmpty();
    };
    // Both IMDb pages need the same IMDBID.
    const bool imdb = has("IMDBID");
    const std::pair<const char*, bool> commands[] = {{"IMDb", imdb},
                                                     {"IMDbCn", imdb},
                                                     {"Douban", has("DOUBANID")},
                                                     {"BoxOfficeMojo", has("BOXOFFICEURL")}};
    for (const auto& [name, enabled] : commands)
        m_commands.action(QLatin1String(name))->setEnabled(enabled);
}

void TFilmWebCommands::openInBrowser(const QString& url) {
    if (const QString problem = OpenUrlProblem(url); !problem.isEmpty())
        m_prompt.hint(problem);
}

void TFilmWebCommands::openPage(int page) {
    // The site settings are read from the config file on every command, so a changed setting
    // applies to the next click.
    RunCommand(m_prompt, QString(), [&] {
        const QString url = FilmWebPageUrl(TFilmWebPage(page), ReadWebSiteSettings(CfgFilePath()),
                                           m_filmValue(QStringLiteral("IMDBID")),
                                           m_filmValue(QStringLiteral("DOUBANID")),
                                           m_filmValue(QStringLiteral("BOXOFFICEURL")));
        // An empty address means the film lacks the number or link this page needs.
        if (url.isEmpty())
            m_prompt.hint(QStringLiteral("该影片没有打开这个网页所需的编号或链接。"));
        else
            openInBrowser(url);
    });
}

void TFilmWebCommands::openSearch(int search) {
    RunCommand(m_prompt, QString(), [&] {
        const QString url =
            FilmWebSearchUrl(TFilmWebSearch(search), ReadWebSiteSettings(CfgFilePath()),
                             m_filmValue(QStringLiteral("TITLE")));
        // A search that yields no address is dropped without a message.
        if (!url.isEmpty())
            openInBrowser(url);
    });
}
