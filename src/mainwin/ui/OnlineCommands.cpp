/*
 * Wires the main window's online commands to their menu entries and runs each one on the chosen
 * films. connectCommands finds existing actions in the "AddFilm" and "UpdateInfo" menus by their
 * caption text and routes each trigger through RunCommand. Each command builds its hooks as
 * lambdas over stack objects (the box-office chooser, the flow runner), hands them to a core flow
 * or batch that runs within the call, and then reports through THooks which film was added or
 * which film the refreshed list should focus.
 */
#include "mainwin/ui/OnlineCommands.h"

#include "app/AppGlobals.h"
#include "app/Failure.h"
#include "app/Settings.h"
#include "app/UserPrompt.h"
#include "editors/ui/MoviePropertyFrm.h"
#include "mainwin/ui/MainCommands.h"
#include "model/Movies.h"
#include "online/FilmInformationUpdate.h"
#include "online/FilmUpdateBatch.h"
#include "online/FilmUpdates.h"
#include "online/ImdbDatasets.h"
#include "online/NewFilmBoxOffice.h"
#include "online/SearchAndDownload.h"
#include "online/ui/AddMovieByFiles_MultResultFrm.h"
#include "online/ui/DesktopBoxOfficeChooser.h"
#include "online/ui/ImdbDatasetsUpdateFrm.h"
#include "online/ui/Msg_DownLoadFilmInfoFrm.h"
#include "online/ui/Msg_SearchFilmOnlineFrm.h"
#include "online/ui/SearchFilmsFromInternetFrm.h"

#include <QAction>
#include <QMenu>

namespace {

// The "更新信息" menu's entries and what each does.
const QList<std::pair<QString, TFilmUpdateKind>>& UpdateEntries() {
    // A function-local static, so the list is built once on first use. Its captions must match the
    // menu texts exactly, because connectCommands pairs menu entries with kinds by comparing text.
    static const QList<std::pair<QString, TFilmUpdateKind>> entries{
        {QStringLiteral("影片资料"), TFilmUpdateKind::Information},
        {QStringLiteral("影片评分和票房"), TFilmUpdateKind::RatingsAndBoxOffice},
        {QStringLiteral("封面图片"), TFilmUpdateKind::Cover},
        {QStringLiteral("影片评分"), TFilmUpdateKind::Ratings},
        {QStringLiteral("票房信息"), TFilmUpdateKind::BoxOffice},
    };
    return entries;
}

} // namespace

// The window is the QObject parent, so this object is deleted with the window. The hooks are moved
// in and used by every command afterwards.
TOnlineCommands::TOnlineCommands(TMainCommands& commands, TDatabase& database, TUserPrompt& prompt,
                                 QWidget* window, THooks hooks)
    : QObject(window)
    , m_commands(commands)
    , m_db(database)
    , m_prompt(prompt)
    , m_window(window)
    , m_hooks(std::move(hooks)) {}

void TOnlineCommands::connectCommands() {
    // Wraps a command so that each trigger runs it through RunCommand with the prompt and an empty
    // string, rather than calling it directly from the signal.
    const auto run = [this](auto command) {
        return [this, command] { RunCommand(m_prompt, QString(), command); };
    };
    // The entry is found by its caption. The menu is marked available and the entry enabled only
    // when a matching entry exists. A missing menu or caption leaves the command unconnected
    // without any error.
    if (QMenu* add = m_commands.menu(QStringLiteral("AddFilm")))
        for (QAction* entry : add->actions())
            if (entry->text() == QStringLiteral("搜索并下载...")) {
                m_commands.setAvailable(QStringLiteral("AddFilm"));
                entry->setEnabled(true);
                connect(entry, &QAction::triggered, this, run([this] { searchAndDownload(); }));
            }
    if (QMenu* update = m_commands.menu(QStringLiteral("UpdateInfo"))) {
        m_commands.setAvailable(QStringLiteral("UpdateInfo"));
        update->addSeparator();
        QAction* datasets = update->addAction(QStringLiteral("从IMDb数据文件更新全部评分..."));
        datasets->setObjectName(QStringLiteral("UpdateRatingsFromDatasets"));
        connect(datasets, &QAction::triggered, this, run([this] { updateRatingsFromDatasets(); }));
        // This loop also visits the dataset action added just above. Its caption is not in
        // UpdateEntries, so it is not connected a second time. Entries whose text matches no
        // caption are left as they were.
        for (QAction* entry : update->actions())
            for (const auto& [caption, kind] : UpdateEntries())
                if (entry->text() == caption) {
                    entry->setEnabled(true);
                    connect(entry, &QAction::triggered, this,
                            run([this, kind = kind] { updateFilms(kind); }));
                }
    }
}

void TOnlineCommands::searchAndDownload() {
    // A new, unsaved record that starts with the default save type read from the options settings.
    TMovies movie(ReadOptionsSettings(CfgFilePath()).defaultFilmSaveType);
    TDesktopBoxOfficeChooser chooser(m_prompt, m_window);
    TSearchAndDownloadHooks hooks;
    hooks.downloadFilm = [this](TMovies& record, const TFilmLookup& lookup) {
        return DownloadFilmInfo(m_window, m_db, m_prompt, record, lookup);
    };
    // Captures the chooser by reference. The hooks are only valid while this call is running,
    // which is true because the search dialog runs modally inside it.
    hooks.lookUpBoxOffice = [&chooser](TMovies& record) {
        LookUpNewFilmBoxOffice(record, chooser);
    };
    hooks.searchTitle = [this](const QString& title, TFilmSearchResultList& results) {
        return TMsg_SearchFilmOnlineFrm::Run(m_window, title, QString(), results);
    };
    // A false result means the user gave up or nothing was downloaded, and then nothing is added.
    if (!TSearchFilmsFromInternetFrm::Run(m_window, m_db, m_prompt, movie, hooks))
        return;
    // The downloaded film is added through the property editor, where the
    // collector completes the copy and saves (or drops it).
    int filmId = 0;
    // Film id 0 is passed for a new record. filmId is filled only when the editor saves, so added
    // is called only for a film that was actually stored.
    if (EditMovieProperties(m_window, m_db, movie, 0, &filmId))
        m_hooks.added(filmId);
}

void TOnlineCommands::updateRatingsFromDatasets() {
    const QString folder = ReadImdbDatasetsSettings(CfgFilePath()).folder;
    // An empty folder setting skips the lookup. An empty file name from ImdbDatasetFileIn, meaning
    // the ratings file was not found there, takes the same path: the user is told where to choose
    // the folder.
    const QString file =
        folder.isEmpty() ? QString() : ImdbDatasetFileIn(folder, QStringLiteral("title.ratings"));
    if (file.isEmpty()) {
        m_prompt.hint(QStringLiteral("请先在【首选项】→【在线资料来源】中选择存放 IMDb 数据文件"
                                     "（title.ratings.tsv.gz）的文件夹。"));
        return;
    }
    RunImdbDatasetsUpdate(m_db, file, m_window);
    // The list is refreshed with focus on the film that is focused after the update.
    m_hooks.changed(m_hooks.focusedFilm());
}

void TOnlineCommands::updateFilms(TFilmUpdateKind kind) {
    const QList<int> films = m_hooks.chosenFilms();
    // The focused film is read before the batch runs, so the list is refocused on the film that
    // was focused when the command started.
    const int focused = m_hooks.focusedFilm();
    if (films.isEmpty())
        return;
    // Only a full information update asks for confirmation first. A "no" answer stops the command
    // before any film is touched.
    if (kind == TFilmUpdateKind::Information &&
        !m_prompt.askYesNo(QStringLiteral("提示"), QString::fromUtf8(InformationUpdateQuestion)))
        return;
    TDesktopFlowRunner runner(m_window);
    TDesktopBoxOfficeChooser chooser(m_prompt, m_window);
    TFilmUpdateHooks information;
    information.downloadFilm = [this](TMovies& record, const TFilmLookup& lookup) {
        return DownloadFilmInfo(m_window, m_db, m_prompt, record, lookup);
    };
    information.searchTitle = [this](const QString& title, TFilmSearchResultList& results) {
        return TMsg_SearchFilmOnlineFrm::Run(m_window, title, QString(), results);
    };
    information.pickFilm = [this](const QString& title, const TFilmSearchResultList& candidates) {
        return TAddMovieByFiles_MultResultFrm::Pick(m_window, m_prompt, title, QString(), QString(),
                                                    QString(), candidates);
    };
    TFilmUpdateSteps steps;
    // The steps capture the hooks, runner and chooser by reference. They are valid only until
    // RunFilmUpdateBatch returns, and it runs inside this call.
    steps.information = [&](int filmId) {
        return UpdateFilmInformation(m_db, m_prompt, filmId, information);
    };
    steps.ratings = [&](int filmId) { return UpdateFilmRatings(m_db, m_prompt, filmId, runner); };
    steps.boxOffice = [&](int filmId) {
        return UpdateFilmBoxOffice(m_db, m_prompt, filmId, chooser);
    };
    steps.cover = [&](int filmId) { return StoreDownloadedCover(m_db, m_prompt, filmId, runner); };
    RunFilmUpdateBatch(m_db, kind, films, steps);
    m_hooks.changed(focused);
}
