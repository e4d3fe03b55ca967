/*
 * Hosts a TTitleBatchRun over lines typed into a text box. start passes the text to the run inside
 * RunCommand. The run reports each line through lineStarted and each saved film through filmSaved,
 * and finish then writes the lines not added back into the box and shows the tally. setRunning
 * locks the box and switches the buttons while a run lasts, and showLine yields to the event loop
 * so that stop, Escape and the close box can reach the run between lines. RunAddMovieByTitleBatch
 * builds the hooks for online search, download, picking and box office, then points them at the
 * window once it exists.
 */
#include "acquire/ui/AddMovieByTitleBatchFrm.h"

#include "app/AppGlobals.h"
#include "app/Failure.h"
#include "app/Settings.h"
#include "app/ui/MessageBoxPrompt.h"
#include "app/ui/UserFont.h"
#include "model/Movies.h"
#include "online/NewFilmBoxOffice.h"
#include "online/ui/AddMovieByFiles_MultResultFrm.h"
#include "online/ui/DesktopBoxOfficeChooser.h"
#include "online/ui/Msg_DownLoadFilmInfoFrm.h"
#include "online/ui/Msg_SearchFilmOnlineFrm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Sets the object name and hands the widget back, so a widget can be created and named inside a
// member initializer.
template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// With auto-default off, a button does not become the dialog's default when it takes focus, so
// Enter does not press it.
QPushButton* MakeButton(const QString& text, const char* name) {
    auto* button = Named(new QPushButton(text), name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

TAddMovieByTitleBatchFrm::TAddMovieByTitleBatchFrm(TDatabase& catalogue, TUserPrompt& prompt,
                                                   TTitleBatchSettings settings,
                                                   TTitleBatchHooks hooks, TSaveOptions saveOptions,
                                                   QWidget* parent)
    : QDialog(parent)
    , m_prompt(prompt)
    , m_run(catalogue, prompt, settings, std::move(hooks), std::move(saveOptions))
    , m_list(Named(new QPlainTextEdit, "mmo_FilmList"))
    , m_status(Named(new QLabel, "lbl_Status"))
    , m_progress(Named(new QProgressBar, "pb_Progress"))
    , m_start(MakeButton(QStringLiteral("开始下载"), "btn_Start"))
    , m_stop(MakeButton(QStringLiteral("停止"), "btn_Stop"))
    , m_exit(MakeButton(QStringLiteral("退出"), "btn_Exit")) {
    setObjectName(QStringLiteral("TAddMovieByTitleBatchFrm"));
    setWindowTitle(QStringLiteral("批量搜索下载影片资料"));

    m_list->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* note = Named(
        new QLabel(QStringLiteral("说明：一行一部影片，支持中文名、英文名或IMDB链接")), "lbl_Note");
    note->setWordWrap(true);
    m_progress->setTextVisible(true);
    // A range of 0..1 at 0 with an empty format shows a blank bar until the first line sets the
    // real count.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setFormat(QString());

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    buttons->addWidget(m_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("待下载影片列表")));
    layout->addWidget(m_list, 1);
    layout->addWidget(note);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    resize(560, 460);

    connect(m_start, &QPushButton::clicked, this, &TAddMovieByTitleBatchFrm::start);
    connect(m_stop, &QPushButton::clicked, this, [this] {
        m_run.stop();
        m_stop->setEnabled(false);
        m_status->setText(QStringLiteral("正在停止…"));
    });
    // The main window refreshes after this window in every case.
    connect(m_exit, &QPushButton::clicked, this, &QDialog::accept);
    connect(&m_run, &TTitleBatchRun::lineStarted, this, &TAddMovieByTitleBatchFrm::showLine);
    // The count goes up once per saved film across every run while the window is open; start never
    // resets it.
    connect(&m_run, &TTitleBatchRun::filmSaved, this, [this] { ++m_addedCount; });
    setRunning(false);
    ApplyUserFont(this);
}

void TAddMovieByTitleBatchFrm::start() {
    // A guard besides the disabled button, since showLine lets events through while a run is
    // going.
    if (m_run.isRunning())
        return;
    setRunning(true);
    // The outcome is preset to SaveFailed so that, if RunCommand catches a failure before run
    // returns, finish still takes the ordinary ending path. It puts back the remaining lines and
    // marks the bar as stopped.
    TTitleBatchRun::TOutcome outcome = TTitleBatchRun::SaveFailed;
    const QString text = m_list->toPlainText();
    // A failure of the catalogue is reported; what was saved stays, and the
    // lines not added still come back.
    RunCommand(m_prompt, QStringLiteral("批量添加影片未能完成。"),
               [&] { outcome = m_run.run(text); });
    setRunning(false);
    finish(outcome);
}

// Empty clears the status and only hints, and Refused leaves everything as it is. Every other
// outcome puts the unadded lines back, fills the bar, and labels Completed as done and anything
// else as stopped. For example, 10 lines with 7 added and 3 not gives "已添加 7 部影片，3 行未添加", and the
// box is left holding the three lines.
void TAddMovieByTitleBatchFrm::finish(TTitleBatchRun::TOutcome outcome) {
    if (outcome == TTitleBatchRun::Empty) {
        m_status->clear();
        m_progress->setFormat(QString());
        m_prompt.hint(QStringLiteral("待下载影片列表为空！"));
        return;
    }
    if (outcome == TTitleBatchRun::Refused)
        return;
    m_list->setPlainText(m_run.putBack().join(u'\n'));
    m_progress->setValue(m_progress->maximum());
    m_progress->setFormat(outcome == TTitleBatchRun::Completed ? QStringLiteral("已完成")
                                                               : QStringLiteral("已中止"));
    m_status->setText(QStringLiteral("已添加 %1 部影片，%2 行未添加")
                          .arg(m_run.addedTitles().size())
                          .arg(m_run.putBack().size()));
    m_prompt.hint(TitleBatchSummary(m_run.addedTitles()));
}

// Only the start of a run resets the bar; at the end it is left for finish to fill.
void TAddMovieByTitleBatchFrm::setRunning(bool running) {
    m_list->setReadOnly(running);
    m_start->setEnabled(!running);
    m_stop->setEnabled(running);
    m_exit->setEnabled(!running);
    if (running) {
        m_progress->setRange(0, 1);
        m_progress->setValue(0);
        m_status->setText(QStringLiteral("正在下载…"));
    }
}

// position counts from one, so the bar shows the lines already done: the third of 8 lines shows
// 2/8. Pass 1 shows the plain count, and any other pass shows the film-choosing caption.
void TAddMovieByTitleBatchFrm::showLine(int pass, int position, int count, const QString& line) {
    m_progress->setRange(0, count);
    m_progress->setValue(position - 1);
    m_progress->setFormat(
        (pass == 1 ? QStringLiteral("%v/%m  ") : QStringLiteral("选择影片 %v/%m  ")) + line);
    // Between two lines is where the stop button and the window's painting
    // get their turn; the searches and downloads show their own windows.
    QApplication::processEvents();
}

void TAddMovieByTitleBatchFrm::reject() {
    // Escape or the close box while a run is under way ask it to stop; the
    // window closes with OK so the main window shows what was added.
    if (m_run.isRunning()) {
        m_run.stop();
        m_stop->setEnabled(false);
        return;
    }
    accept();
}

// The hooks capture owner by reference, so the assignment made after the window exists is what the
// searches, downloads and pickers see when they run. database and prompt are also captured by
// reference; they stay alive for the whole window because everything lives in this function.
int RunAddMovieByTitleBatch(QWidget* parent, TDatabase& database) {
    const QString cfg = CfgFilePath();
    TMessageBoxPrompt prompt(parent);
    QWidget* owner = parent;
    TTitleBatchHooks hooks;
    hooks.searchTitle = [&owner](const QString& title, TFilmSearchResultList& results) {
        return TMsg_SearchFilmOnlineFrm::Run(owner, title, QString(), results);
    };
    hooks.downloadFilm = [&](TMovies& movie, const TFilmLookup& lookup) {
        return DownloadFilmInfo(owner, database, prompt, movie, lookup);
    };
    hooks.pickFilm = [&](const QString& line, const TFilmSearchResultList& candidates) {
        return TAddMovieByFiles_MultResultFrm::Pick(owner, prompt, line, QString(), QString(),
                                                    QString(), candidates);
    };
    // A fresh box-office chooser is made for each film and dropped after its lookup.
    hooks.lookUpBoxOffice = [&](TMovies& movie) {
        TDesktopBoxOfficeChooser chooser(prompt, owner);
        LookUpNewFilmBoxOffice(movie, chooser);
    };
    // The settings are read once here, so edits to the settings file during the window's life do
    // not reach the run.
    const TTitleBatchSettings settings{ReadDownloadSettings(cfg).boxoffice,
                                       ReadOptionsSettings(cfg).defaultFilmSaveType};
    TAddMovieByTitleBatchFrm window(database, prompt, settings, std::move(hooks),
                                    ReadSaveOptions(cfg), parent);
    // The online windows and messages stand over this window, not the main one.
    owner = &window;
    prompt.setParent(&window);
    window.exec();
    // addedCount counts saved films, whichever way the window was closed.
    return window.addedCount();
}
