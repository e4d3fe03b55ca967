/*
 * "搜索并下载" has two tabs. The first searches by title through TSearchAndDownload and lists its
 * candidates; the second takes IMDb information as typed. Choosing a candidate or submitting the
 * IMDb text asks the logic for a TFilmLookup. A lookup is copied into m_chosen and the window is
 * accepted. Run() builds the logic and the window, then repeats exec() and logic.download() until
 * a download succeeds or the window is closed any other way. updateButtons() keeps search,
 * download and browse enabled only when their input is there.
 */
#include "online/ui/SearchFilmsFromInternetFrm.h"

#include "app/AppGlobals.h"
#include "app/Failure.h"
#include "app/Settings.h"
#include "app/UserPrompt.h"
#include "app/ui/KeyEvents.h"
#include "app/ui/UserFont.h"
#include "online/FilmPicker.h"
#include "online/SearchAndDownload.h"
#include "online/ui/Msg_SearchFilmOnlineFrm.h"
#include "platform/Shell.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Sets the object name and returns the same pointer, so a widget can be created and named inside
// one member initializer.
template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Enter belongs to the box or list that has the focus, never to a default button.
QPushButton* MakeButton(const QString& text, const char* name) {
    auto* button = Named(new QPushButton(text), name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Apart from the tab widget, the widgets are created without a parent; they are parented when
// makeTitleTab and makeImdbTab put them into layouts. m_chosen is allocated at once so that
// chosen() always refers to an object.
TSearchFilmsFromInternetFrm::TSearchFilmsFromInternetFrm(TSearchAndDownload& logic, int firstTab,
                                                         QWidget* parent)
    : QDialog(parent)
    , m_logic(logic)
    , m_chosen(std::make_unique<TFilmLookup>())
    , m_tabs(Named(new QTabWidget(this), "PageControl"))
    , m_title(Named(new QLineEdit, "edt_Title"))
    , m_search(MakeButton(QStringLiteral("搜索"), "btn_Search"))
    , m_list(Named(new QTreeWidget, "lv_Result"))
    , m_download(MakeButton(QStringLiteral("下载影片资料"), "btn_Download"))
    , m_browse(MakeButton(QStringLiteral("浏览该片网页"), "btn_Browse"))
    , m_imdbText(Named(new QLineEdit, "edt_IMDB"))
    , m_downloadByImdb(MakeButton(QStringLiteral("下载影片资料"), "btn_DownloadByIMDB")) {
    setObjectName(QStringLiteral("TSearchFilmsFromInternetFrm"));
    setWindowTitle(QStringLiteral("搜索并下载"));

    m_tabs->addTab(makeTitleTab(), QStringLiteral("搜索并下载"));
    m_tabs->addTab(makeImdbTab(), QStringLiteral("通过IMDB信息下载"));
    // Any firstTab other than ImdbInformationTab opens the title tab; for example 5 selects tab 0.
    m_tabs->setCurrentIndex(firstTab == ImdbInformationTab ? ImdbInformationTab : TitleSearchTab);
    auto* hint =
        Named(new QLabel(QStringLiteral("提示：如果您知道影片的IMDB信息，请使用【通过IMDB信息"
                                        "下载】功能下载影片资料更为迅速和准确！"),
                         this),
              "lbl_Hint");
    hint->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(hint);
    resize(600, 440);

    // textChanged, unlike textEdited, also reports programmatic changes, so the search button
    // follows every change of the title.
    connect(m_title, &QLineEdit::textChanged, this, &TSearchFilmsFromInternetFrm::updateButtons);
    // Enter starts a search only when the button would allow it, that is when CanSearch accepts
    // the title.
    connect(m_title, &QLineEdit::returnPressed, this, [this] {
        if (m_search->isEnabled())
            search();
    });
    connect(m_search, &QPushButton::clicked, this, &TSearchFilmsFromInternetFrm::search);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
            &TSearchFilmsFromInternetFrm::updateButtons);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            &TSearchFilmsFromInternetFrm::downloadSelected);
    connect(m_download, &QPushButton::clicked, this,
            &TSearchFilmsFromInternetFrm::downloadSelected);
    connect(m_imdbText, &QLineEdit::returnPressed, this,
            &TSearchFilmsFromInternetFrm::downloadByImdb);
    connect(m_downloadByImdb, &QPushButton::clicked, this,
            &TSearchFilmsFromInternetFrm::downloadByImdb);
    // The list's filter turns Enter on the list into a download of the selected row.
    m_list->installEventFilter(this);

    // Sets the initial state: the list is empty, so download and browse start disabled.
    updateButtons();
    ApplyUserFont(this);
}

// Defined here, where TFilmLookup is a complete type, because the unique_ptr member needs that to
// delete it.
TSearchFilmsFromInternetFrm::~TSearchFilmsFromInternetFrm() = default;

// Sets up the shared list and browse button and places them. A push button with a menu shows that
// menu when clicked, so "浏览该片网页" offers its one site entry.
QWidget* TSearchFilmsFromInternetFrm::makeTitleTab() {
    auto* tab = Named(new QWidget, "tab_TitleSearch");
    m_list->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("片名")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setColumnWidth(0, 50);
    auto* browseMenu = new QMenu(m_browse);
    browseMenu->addAction(QStringLiteral("豆瓣网"), this,
                          &TSearchFilmsFromInternetFrm::openDoubanPage);
    m_browse->setMenu(browseMenu);

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(QStringLiteral("片名（支持中文和英文）：")));
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(m_search);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_download);
    buttons->addWidget(m_browse);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(titleRow);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    return tab;
}

// The IMDb text is not checked here; chooseImdbText receives it exactly as typed.
QWidget* TSearchFilmsFromInternetFrm::makeImdbTab() {
    auto* tab = Named(new QWidget, "tab_IMDB");
    auto* note = new QLabel(QStringLiteral("说明：IMDB信息支持IMDB链接、“tt0449851”形式的IMDB编号、"
                                           "“0449851”形式的IMDB编号"));
    note->setWordWrap(true);
    auto* row = new QHBoxLayout;
    row->addWidget(m_imdbText, 1);
    row->addWidget(m_downloadByImdb);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(new QLabel(QStringLiteral("IMDB信息：")));
    layout->addLayout(row);
    layout->addWidget(note);
    layout->addStretch();
    return tab;
}

// The hooks are copied so that a missing search hook can be filled in. That hook captures window
// by reference; it is null when the hook is made and is set below once the frame exists. A search
// runs only later, from the open window.
bool TSearchFilmsFromInternetFrm::Run(QWidget* parent, TDatabase& catalogue, TUserPrompt& prompt,
                                      TMovies& movie, const TSearchAndDownloadHooks& givenHooks,
                                      int firstTab) {
    TSearchAndDownloadHooks hooks = givenHooks;
    TSearchFilmsFromInternetFrm* window = nullptr;
    if (!hooks.searchTitle)
        hooks.searchTitle = [&window](const QString& title, TFilmSearchResultList& results) {
            return TMsg_SearchFilmOnlineFrm::Run(window, title, QString(), results);
        };
    TSearchAndDownload logic(catalogue, prompt, movie, std::move(hooks));
    TSearchFilmsFromInternetFrm frame(logic, firstTab, parent);
    window = &frame;
    // The window is away while the download runs (its own progress window
    // shows); a download that did not obtain the film brings it back as it was.
    while (frame.exec() == Accepted)
        if (logic.download(frame.chosen()))
            return true;
    return false;
}

// Returning true consumes Enter, so the list does not also act on it.
bool TSearchFilmsFromInternetFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && IsEnterKey(event)) {
        downloadSelected();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TSearchFilmsFromInternetFrm::search() {
    // The button and Enter both check CanSearch already; this guard also covers direct calls.
    if (!TSearchAndDownload::CanSearch(m_title->text()))
        return;
    // The old results are cleared before the search runs, so they do not stay on show while it is
    // running.
    m_list->clear();
    m_logic.search(m_title->text());
    fillList();
}

// Shows each candidate's ID and film name in the logic's order, then refreshes the buttons because
// clearing dropped the selection.
void TSearchFilmsFromInternetFrm::fillList() {
    m_list->clear();
    for (const TFilmSearchResult& candidate : m_logic.candidates())
        m_list->addTopLevelItem(new QTreeWidgetItem({candidate.ID, candidate.FilmName}));
    updateButtons();
}

void TSearchFilmsFromInternetFrm::updateButtons() {
    m_search->setEnabled(TSearchAndDownload::CanSearch(m_title->text()));
    const bool selected = selectedRow() >= 0;
    m_download->setEnabled(selected);
    m_browse->setEnabled(selected);
}

// Returns -1 without a selection. Otherwise the top-level index equals the position in
// m_logic.candidates(), since fillList adds the items in that order.
int TSearchFilmsFromInternetFrm::selectedRow() const {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.first());
}

void TSearchFilmsFromInternetFrm::downloadSelected() {
    const int row = selectedRow();
    if (row < 0)
        return;
    // The duplicate check reads the catalogue: a failure is told, the window stays.
    RunCommand(m_logic.prompt(), QString(), [&] {
        // When no lookup comes back, the window stays open. A lookup is copied into m_chosen
        // before accept() so that Run can read it once exec() returns.
        if (const std::optional<TFilmLookup> lookup = m_logic.chooseCandidate(row)) {
            *m_chosen = *lookup;
            accept();
        }
    });
}

void TSearchFilmsFromInternetFrm::downloadByImdb() {
    // Works like downloadSelected but starts from the IMDb text; the empty title argument matches
    // the one downloadSelected passes.
    RunCommand(m_logic.prompt(), QString(), [&] {
        if (const std::optional<TFilmLookup> lookup = m_logic.chooseImdbText(m_imdbText->text())) {
            *m_chosen = *lookup;
            accept();
        }
    });
}

void TSearchFilmsFromInternetFrm::openDoubanPage() {
    const int row = selectedRow();
    if (row < 0)
        return;
    // The site settings are read from the settings file on every click. An empty URL is silently
    // ignored, and a URL that fails to open is reported as a hint.
    const QString url = DoubanSubjectPageUrl(ReadWebSiteSettings(CfgFilePath()).douban,
                                             m_logic.candidates().at(row).DouBanID);
    if (url.isEmpty())
        return;
    if (const QString problem = OpenUrlProblem(url); !problem.isEmpty())
        m_logic.prompt().hint(problem);
}
