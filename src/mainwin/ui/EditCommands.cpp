/*
 * Connects the main window's edit and add commands to the editor and add windows, and reports
 * results through the hooks given at construction. connectCommands looks up each action and the
 * AddFilm menu by name and skips any that are absent, so it must run after they exist. Each
 * handler runs inside RunCommand with its own failure message. focusedFilm chooses the film to
 * edit. edited, added and manyAdded report back after an edit, a single add and a batch add.
 */
#include "mainwin/ui/EditCommands.h"

#include "acquire/ui/AddMovieByBDMVFrm.h"
#include "acquire/ui/AddMovieByFilesFrm.h"
#include "acquire/ui/AddMovieBySearchHDFrm.h"
#include "acquire/ui/AddMovieByTitleBatchFrm.h"
#include "app/AppGlobals.h"
#include "app/Failure.h"
#include "app/Settings.h"
#include "editors/ui/Artist_PropertyFrm.h"
#include "editors/ui/MoviePropertyFrm.h"
#include "mainwin/ui/MainCommands.h"
#include "model/Movies.h"

#include <QAction>
#include <QMenu>

namespace {

const char* const ByHandCaption = "手动添加...";

} // namespace

TEditCommands::TEditCommands(TMainCommands& commands, TDatabase& database, TUserPrompt& prompt,
                             QWidget* window, THooks hooks)
    : QObject(window)
    , m_commands(commands)
    , m_db(database)
    , m_prompt(prompt)
    , m_window(window)
    , m_hooks(std::move(hooks)) {}

void TEditCommands::connectCommands() {
    // When the action is missing, the command is not marked available and nothing is connected.
    if (QAction* edit = m_commands.action(QStringLiteral("EditFilm"))) {
        m_commands.setAvailable(QStringLiteral("EditFilm"));
        connect(edit, &QAction::triggered, this, [this] {
            RunCommand(m_prompt, QStringLiteral("无法编辑影片。"), [this] { editFocusedFilm(); });
        });
    }
    if (QAction* artist = m_commands.action(QStringLiteral("AddArtist"))) {
        m_commands.setAvailable(QStringLiteral("AddArtist"));
        connect(artist, &QAction::triggered, this, [this] {
            RunCommand(m_prompt, QStringLiteral("无法添加艺术家。"), [this] { addArtist(); });
        });
    }
    if (QMenu* add = m_commands.menu(QStringLiteral("AddFilm"))) {
        QAction* byHand = new QAction(QString::fromUtf8(ByHandCaption), add);
        byHand->setObjectName(QStringLiteral("act_AddFilmByHand"));
        // The new entry goes before the first one. On an empty menu, value(0) gives nullptr, and
        // insertAction then appends it.
        add->insertAction(add->actions().value(0), byHand);
        m_commands.setAvailable(QStringLiteral("AddFilm"));
        connect(byHand, &QAction::triggered, this, [this] {
            RunCommand(m_prompt, QStringLiteral("无法添加影片。"), [this] { addFilmByHand(); });
        });
        connectAddWindows(add);
    }
}

void TEditCommands::editFocusedFilm() {
    const int filmId = m_hooks.focusedFilm();
    // With no film in focus (an ID of 0 or less), nothing opens.
    if (filmId <= 0)
        return;
    // The record's save type is read from the options file each time the editor opens, so a
    // changed option takes effect straight away.
    TMovies record(ReadOptionsSettings(CfgFilePath()).defaultFilmSaveType);
    if (EditMovieProperties(m_window, m_db, record, filmId))
        m_hooks.edited(filmId);
}

void TEditCommands::addFilmByHand() {
    TMovies record(ReadOptionsSettings(CfgFilePath()).defaultFilmSaveType);
    int added = 0;
    // The editor writes the new film's ID into added; the hook is told only when the editor
    // reports success.
    if (EditMovieProperties(m_window, m_db, record, 0, &added))
        m_hooks.added(added);
}

void TEditCommands::addArtist() {
    TArtist_PropertyFrm editor(m_db, m_prompt, 0, m_window);
    editor.exec();
}

void TEditCommands::connectAddWindows(QMenu* add) {
    // A window that adds one film reports its ID (0: none added); the batch
    // windows report how many they added.
    const QList<std::pair<QString, std::function<void()>>> windows{
        {QStringLiteral("从媒体文件添加..."),
         [this] { filmAdded(RunAddMovieByFiles(m_window, m_db)); }},
        {QStringLiteral("导入蓝光文件夹..."),
         [this] { filmAdded(RunAddMovieByBDMV(m_window, m_db)); }},
        {QStringLiteral("扫描硬盘添加..."),
         [this] { filmsAdded(RunAddMovieBySearchHD(m_window, m_db)); }},
        {QStringLiteral("按片名批量添加..."),
         [this] { filmsAdded(RunAddMovieByTitleBatch(m_window, m_db)); }},
    };
    // Entries are matched by their exact caption text. A menu entry whose caption differs stays
    // unconnected and keeps its enabled state.
    for (QAction* entry : add->actions())
        for (const auto& [caption, open] : windows)
            if (entry->text() == caption) {
                entry->setEnabled(true);
                // The window function is copied into the handler, because the windows list is
                // destroyed when this method returns.
                connect(entry, &QAction::triggered, this, [this, open = open] {
                    RunCommand(m_prompt, QStringLiteral("无法添加影片。"), open);
                });
            }
}

void TEditCommands::filmAdded(int filmId) {
    // An ID of 0 means nothing was added, so no hook runs.
    if (filmId > 0)
        m_hooks.added(filmId);
}

void TEditCommands::filmsAdded(int count) {
    if (count > 0)
        m_hooks.manyAdded();
}
