#include "mainwin/ui/EditCommands.h"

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
        add->insertAction(add->actions().value(0), byHand);
        m_commands.setAvailable(QStringLiteral("AddFilm"));
        connect(byHand, &QAction::triggered, this, [this] {
            RunCommand(m_prompt, QStringLiteral("无法添加影片。"), [this] { addFilmByHand(); });
        });
    }
}

void TEditCommands::editFocusedFilm() {
    const int filmId = m_hooks.focusedFilm();
    if (filmId <= 0)
        return;
    TMovies record(ReadOptionsSettings(CfgFilePath()).defaultFilmSaveType);
    if (EditMovieProperties(m_window, m_db, record, filmId))
        m_hooks.edited(filmId);
}

void TEditCommands::addFilmByHand() {
    TMovies record(ReadOptionsSettings(CfgFilePath()).defaultFilmSaveType);
    int added = 0;
    if (EditMovieProperties(m_window, m_db, record, 0, &added))
        m_hooks.added(added);
}

void TEditCommands::addArtist() {
    TArtist_PropertyFrm editor(m_db, m_prompt, 0, m_window);
    editor.exec();
}
