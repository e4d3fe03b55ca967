/*
 * Searches the chosen disk paths for folders or media files that the catalogue does not hold yet,
 * lets the user move found entries into a queue where each is identified, and then adds the queued
 * films one after another. TScanLists in m_lists holds the results, the queue and the display
 * mode. Each show* method rebuilds its tree or the tab captions from m_lists, so the row numbers
 * in the trees are indexes into m_lists. Buttons, context-menu actions and the kind and display
 * combos run their work through command(), which lets only one run at a time and refreshes the
 * buttons afterwards. Settings are written to the settings file as soon as a control changes.
 */
#include "acquire/ui/AddMovieBySearchHDFrm.h"

#include "acquire/CollectedIndex.h"
#include "acquire/DiskScan.h"
#include "acquire/ScanRecordBuilder.h"
#include "acquire/ui/AddMovieBySearchHD_DirFrm.h"
#include "acquire/ui/AddMovieBySearchHD_OptionFrm.h"
#include "acquire/ui/AddmovieBySearchHD_ResultFrm.h"
#include "acquire/ui/Msg_SearchHDFrm.h"
#include "app/AppGlobals.h"
#include "app/Failure.h"
#include "app/Settings.h"
#include "app/UserPrompt.h"
#include "app/ui/MessageBoxPrompt.h"
#include "app/ui/UserFont.h"
#include "model/MovieSave.h"
#include "model/Movies.h"
#include "model/PosterStore.h"
#include "online/NewFilmBoxOffice.h"
#include "online/ui/AddMovieByFiles_MultResultFrm.h"
#include "online/ui/DesktopBoxOfficeChooser.h"
#include "online/ui/Msg_DownLoadFilmInfoFrm.h"
#include "online/ui/Msg_SearchFilmOnlineFrm.h"
#include "platform/IniFile.h"
#include "platform/PathUtils.h"
#include "platform/Shell.h"
#include "platform/Volumes.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Section names in the settings file. SearchHD holds this window's own keys; Options holds keys
// shared with the options window, such as the naming rule.
const QString SearchHD = QStringLiteral("SearchHD");
const QString Options = QStringLiteral("Options");

// Items of the naming-rule combo. The chosen index is stored as FilmNameingRules and passed as
// choices.namingRule when entries are identified, so the order of the items is part of the stored
// value.
const QStringList NamingRules{
    QStringLiteral("文件或文件夹名即为影片名"),
    QStringLiteral("类似：[教父].The.Godfather.1972.720p.BluRay.x264-ESiR"),
    QStringLiteral("类似：【教父】.The.Godfather.1972.720p.BluRay.x264-ESiR-ESiR"),
    QStringLiteral("类似：The.Godfather.1972.720p.BluRay.x264-ESiR_教父"),
};

// A stored choice beyond the combo's items selects its first item.
int ItemIndex(int stored, int count) {
    // For example, a stored value of 5 with two items selects 0, and so does a stored -1.
    return stored >= 0 && stored < count ? stored : 0;
}

// The names are added in list order, so combo index i matches list entry i when startAdding passes
// the index to idAt.
void FillCombo(QComboBox* combo, const TIdNameList& list) {
    combo->addItems(list.names);
    // Leaves no item chosen until the user picks one, so currentIndex() stays -1 until then.
    combo->setCurrentIndex(-1);
}

// Shared setup for both lists: flat rows, multi-selection, and a context menu built from the
// actions added to the widget (ActionsContextMenu).
QTreeWidget* MakeList(const QString& name, QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    list->setUniformRowHeights(true);
    return list;
}

} // namespace

// Each hook left empty by the caller is filled with the desktop's window or call, so tests can
// supply their own. Order matters: the reference lists are loaded before buildControls because
// makeCollectionBox fills its combos from them, and settings are loaded after the controls exist.
TAddMovieBySearchHDFrm::TAddMovieBySearchHDFrm(TDatabase& catalogue, TUserPrompt& prompt,
                                               TPaths paths, THooks hooks, QWidget* parent)
    : QDialog(parent)
    , m_catalogue(catalogue)
    , m_prompt(prompt)
    , m_paths(std::move(paths))
    , m_hooks(std::move(hooks))
    , m_boxOffice(std::make_unique<TDesktopBoxOfficeChooser>(prompt, this))
    , m_scan(std::make_unique<TDiskScan>()) {
    setObjectName(QStringLiteral("TAddMovieBySearchHDFrm"));
    setWindowTitle(QStringLiteral("搜索硬盘添加影片"));
    // The lambdas capture this. They are stored in m_hooks, which the window owns, so they never
    // outlive it.
    if (!m_hooks.queue.searchTitle)
        m_hooks.queue.searchTitle = [this](const QString& title, const QString& fingerprint,
                                           TFilmSearchResultList& results) {
            return TMsg_SearchFilmOnlineFrm::Run(this, title, fingerprint, results);
        };
    if (!m_hooks.queue.pickFilm)
        m_hooks.queue.pickFilm = [this](const QString& title, const QString& folder,
                                        const QString& imdbId, const QString& doubanId,
                                        const TFilmSearchResultList& candidates) {
            return TAddMovieByFiles_MultResultFrm::Pick(this, m_prompt, title, folder, imdbId,
                                                        doubanId, candidates);
        };
    if (!m_hooks.add.downloadFilm)
        m_hooks.add.downloadFilm = [this](TMovies& movie, const TFilmLookup& lookup) {
            return DownloadFilmInfo(this, m_catalogue, m_prompt, movie, lookup);
        };
    if (!m_hooks.add.lookUpBoxOffice)
        m_hooks.add.lookUpBoxOffice = [this](TMovies& movie) {
            LookUpNewFilmBoxOffice(movie, *m_boxOffice);
        };
    if (!m_hooks.openFolder)
        m_hooks.openFolder = [](const QString& folder) { OpenFolder(folder); };
    if (!m_hooks.volumes)
        m_hooks.volumes = std::make_shared<TSystemVolumeTable>();

    // On failure the prompt shows the message, m_references keeps its default value, and the three
    // collection combos are built from it.
    RunCommand(m_prompt, QStringLiteral("无法读取影片收藏信息的选项。"),
               [this] { m_references = LoadMovieReferenceLists(m_catalogue, false); });
    buildControls();
    loadSettings();
    showResults();
    showQueue();
    showCaptions();
    updateButtons();
    m_tabs->setCurrentIndex(0);
    ApplyUserFont(this);
    resize(900, 640);
}

TAddMovieBySearchHDFrm::~TAddMovieBySearchHDFrm() = default;

// ---- building -----------------------------------------------------------

QPushButton* TAddMovieBySearchHDFrm::button(const QString& text, const QString& name,
                                            void (TAddMovieBySearchHDFrm::*slot)()) {
    // Every button made here sends its click through command(), so a click during a running
    // command is ignored and the buttons are refreshed when it ends.
    auto* result = new QPushButton(text, this);
    result->setObjectName(name);
    result->setAutoDefault(false);
    connect(result, &QPushButton::clicked, this,
            [this, slot] { command([this, slot] { (this->*slot)(); }); });
    return result;
}

void TAddMovieBySearchHDFrm::buildControls() {
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pgc_Lists"));
    // The tab texts start empty; showCaptions writes them from m_lists.
    m_tabs->addTab(makeResultTab(), QString());
    m_tabs->addTab(makeQueueTab(), QString());

    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("btn_Close"));
    close->setAutoDefault(false);
    // Goes to the reject override, which refuses while a command runs and asks before the window
    // leaves queued entries behind.
    connect(close, &QPushButton::clicked, this, &TAddMovieBySearchHDFrm::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeSearchBox());
    layout->addWidget(makeCollectionBox());
    layout->addWidget(m_tabs, 1);
    layout->addLayout(bottom);
}

QWidget* TAddMovieBySearchHDFrm::makeSearchBox() {
    auto* box = new QGroupBox(QStringLiteral("搜索设置"), this);
    m_kind = new QComboBox(box);
    m_kind->setObjectName(QStringLiteral("cbb_SearchType"));
    // The item order must match TScanKind, because kindChanged and loadSettings cast the index
    // straight to it.
    m_kind->addItems({QStringLiteral("搜索文件夹"), QStringLiteral("搜索媒体文件")});
    m_namingRule = new QComboBox(box);
    m_namingRule->setObjectName(QStringLiteral("cbb_NameingRules"));
    m_namingRule->addItems(NamingRules);
    m_searchPath = new QLineEdit(box);
    m_searchPath->setObjectName(QStringLiteral("edt_SearchPath"));
    m_excludePath = new QLineEdit(box);
    m_excludePath->setObjectName(QStringLiteral("edt_ExcludePath"));
    m_online = new QCheckBox(QStringLiteral("在线搜索并下载影片资料"), box);
    m_online->setObjectName(QStringLiteral("chk_DownloadOnline"));
    m_searchFilmInfo = new QComboBox(box);
    m_searchFilmInfo->setObjectName(QStringLiteral("cbb_SearchFilmInfo"));
    // The chosen index is stored as SearchFilmInfo. updateButtons enables this combo only while
    // online search is checked.
    m_searchFilmInfo->addItems({QStringLiteral("直接添加"), QStringLiteral("暂不添加")});

    auto* grid = new QGridLayout(box);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("搜索方式："), box));
    top->addWidget(m_kind);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("命名规则："), box));
    top->addWidget(m_namingRule, 1);
    grid->addLayout(top, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("搜索路径："), box), 1, 0);
    grid->addWidget(m_searchPath, 1, 1);
    grid->addWidget(button(QStringLiteral("设置搜索/例外路径"), QStringLiteral("btn_SetPath"),
                           &TAddMovieBySearchHDFrm::editPaths),
                    1, 2);
    grid->addWidget(new QLabel(QStringLiteral("例外路径："), box), 2, 0);
    grid->addWidget(m_excludePath, 2, 1);
    grid->addWidget(button(QStringLiteral("搜索"), QStringLiteral("btn_Search"),
                           &TAddMovieBySearchHDFrm::search),
                    2, 2);
    auto* online = new QHBoxLayout;
    online->addWidget(m_online);
    online->addSpacing(16);
    online->addWidget(new QLabel(QStringLiteral("无法搜索到影片资料时："), box));
    online->addWidget(m_searchFilmInfo);
    online->addStretch();
    online->addWidget(button(QStringLiteral("参数设置"), QStringLiteral("btn_Option"),
                             &TAddMovieBySearchHDFrm::editOptions));
    grid->addLayout(online, 3, 0, 1, 3);

    // A kind change starts a new search, so it runs as a command like the buttons.
    connect(m_kind, &QComboBox::currentIndexChanged, this,
            [this](int index) { command([this, index] { kindChanged(index); }); });
    // The naming rule and the two online controls write their setting at once, outside command().
    // loadSettings blocks these signals so that loading does not write the values back.
    connect(m_namingRule, &QComboBox::currentIndexChanged, this, [this](int index) {
        writeSetting(Options, QStringLiteral("FilmNameingRules"), index);
    });
    connect(m_online, &QCheckBox::toggled, this, [this](bool on) {
        writeSetting(SearchHD, QStringLiteral("DownloadOnline"), on ? 1 : 0);
        updateButtons();
    });
    connect(m_searchFilmInfo, &QComboBox::currentIndexChanged, this,
            [this](int index) { writeSetting(SearchHD, QStringLiteral("SearchFilmInfo"), index); });
    return box;
}

QWidget* TAddMovieBySearchHDFrm::makeCollectionBox() {
    auto* box = new QGroupBox(QStringLiteral("添加的影片收藏信息"), this);
    m_filmVersion = new QComboBox(box);
    m_filmVersion->setObjectName(QStringLiteral("cbb_FilmVersion"));
    m_media = new QComboBox(box);
    m_media->setObjectName(QStringLiteral("cbb_Media"));
    m_group = new QComboBox(box);
    m_group->setObjectName(QStringLiteral("cbb_Group"));
    // Depends on m_references being loaded already, which the constructor does before
    // buildControls.
    FillCombo(m_filmVersion, m_references.filmVersion);
    FillCombo(m_media, m_references.media);
    FillCombo(m_group, m_references.group);
    auto* row = new QHBoxLayout(box);
    row->addWidget(new QLabel(QStringLiteral("影片版本："), box));
    row->addWidget(m_filmVersion, 1);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("媒体类型："), box));
    row->addWidget(m_media, 1);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("发布组："), box));
    row->addWidget(m_group, 1);
    return box;
}

QWidget* TAddMovieBySearchHDFrm::makeResultTab() {
    auto* page = new QWidget(this);
    m_display = new QComboBox(page);
    m_display->setObjectName(QStringLiteral("cbb_Display"));
    // The item order must match TScanLists::TDisplay, because displayChanged casts the index to
    // it.
    m_display->addItems({QStringLiteral("仅显示未添加"), QStringLiteral("显示所有")});
    m_results = MakeList(QStringLiteral("lst_SearchList"), page);
    m_results->setColumnCount(2);
    m_results->header()->resizeSection(0, 280);

    QPushButton* addSelected = button(QStringLiteral("添加选中"), QStringLiteral("btn_AddSelected"),
                                      &TAddMovieBySearchHDFrm::addSelected);
    QPushButton* addAll = button(QStringLiteral("添加全部"), QStringLiteral("btn_AddAll"),
                                 &TAddMovieBySearchHDFrm::addAll);
    m_merge = button(QStringLiteral("合并选中添加"), QStringLiteral("btn_MergeAdd"),
                     &TAddMovieBySearchHDFrm::mergeSelected);
    QPushButton* open = button(QStringLiteral("打开文件夹"), QStringLiteral("btn_OpenFolder1"),
                               &TAddMovieBySearchHDFrm::openSelectedFolders);
    QPushButton* next = new QPushButton(QStringLiteral("下一步"), page);
    next->setObjectName(QStringLiteral("btn_Next"));
    next->setAutoDefault(false);
    connect(next, &QPushButton::clicked, this, [this] { m_tabs->setCurrentIndex(1); });
    QPushButton* start = button(QStringLiteral("开始添加"), QStringLiteral("btn_StartAdd1"),
                                &TAddMovieBySearchHDFrm::startAdding);

    // The context-menu entry clicks its button, so it takes the same command path. The merge
    // action is returned and kept because its enabled state must mirror the button's in
    // updateButtons.
    const auto addAction = [this](QTreeWidget* list, QPushButton* from) {
        auto* action = new QAction(from->text(), list);
        connect(action, &QAction::triggered, from, &QPushButton::click);
        list->addAction(action);
        return action;
    };
    addAction(m_results, addSelected);
    addAction(m_results, addAll);
    m_mergeAction = addAction(m_results, m_merge);
    addAction(m_results, open);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("显示："), page));
    top->addWidget(m_display);
    top->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* each : {addSelected, addAll, m_merge, open})
        buttons->addWidget(each);
    buttons->addStretch();
    buttons->addWidget(next);
    buttons->addWidget(start);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(m_results, 1);
    layout->addLayout(buttons);

    connect(m_display, &QComboBox::currentIndexChanged, this,
            [this](int index) { command([this, index] { displayChanged(index); }); });
    connect(m_results, &QTreeWidget::itemSelectionChanged, this,
            &TAddMovieBySearchHDFrm::updateButtons);
    // Tree rows match m_lists.results() one to one because showResults adds one item per row in
    // order. The path is copied before command runs, since queueing rebuilds the tree and deletes
    // this item.
    connect(m_results, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const int row = m_results->indexOfTopLevelItem(item);
        if (row >= 0 && row < m_lists.results().size())
            command([this, path = m_lists.results()[row].path] { queueEntries({path}); });
    });
    return page;
}

QWidget* TAddMovieBySearchHDFrm::makeQueueTab() {
    auto* page = new QWidget(this);
    m_queue = MakeList(QStringLiteral("lst_Download"), page);
    m_queue->setColumnCount(4);
    m_queue->header()->resizeSection(0, 220);
    auto* note =
        new QLabel(QStringLiteral("说明：待添加列表中绿色字体显示的为通过文件指纹识别的影片，"
                                  "如果识别有误，可以通过右键菜单重新搜索。"),
                   page);
    note->setObjectName(QStringLiteral("lbl_Note"));
    note->setWordWrap(true);

    QPushButton* unqueue = button(QStringLiteral("取消选中"), QStringLiteral("btn_CancelSelected"),
                                  &TAddMovieBySearchHDFrm::unqueueSelected);
    QPushButton* unqueueAll = button(QStringLiteral("取消全部"), QStringLiteral("btn_CancelAll"),
                                     &TAddMovieBySearchHDFrm::unqueueAll);
    m_identifyAgain = button(QStringLiteral("重新搜索信息"), QStringLiteral("btn_SearchAgain"),
                             &TAddMovieBySearchHDFrm::identifyAgain);
    QPushButton* open = button(QStringLiteral("打开文件夹"), QStringLiteral("btn_OpenFolder2"),
                               &TAddMovieBySearchHDFrm::openSelectedFolders);
    QPushButton* previous = new QPushButton(QStringLiteral("上一步"), page);
    previous->setObjectName(QStringLiteral("btn_Prev"));
    previous->setAutoDefault(false);
    connect(previous, &QPushButton::clicked, this, [this] { m_tabs->setCurrentIndex(0); });
    QPushButton* start = button(QStringLiteral("开始添加"), QStringLiteral("btn_StartAdd2"),
                                &TAddMovieBySearchHDFrm::startAdding);

    // Builds the same button-mirroring actions as the result tab. The identify-again action is
    // kept so updateButtons can enable it together with its button.
    for (QPushButton* from : {unqueue, unqueueAll, m_identifyAgain, open}) {
        auto* action = new QAction(from->text(), m_queue);
        connect(action, &QAction::triggered, from, &QPushButton::click);
        m_queue->addAction(action);
        if (from == m_identifyAgain)
            m_identifyAgainAction = action;
    }

    auto* buttons = new QHBoxLayout;
    for (QPushButton* each : {unqueue, unqueueAll, m_identifyAgain, open})
        buttons->addWidget(each);
    buttons->addStretch();
    buttons->addWidget(previous);
    buttons->addWidget(start);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_queue, 1);
    layout->addWidget(note);
    layout->addLayout(buttons);

    connect(m_queue, &QTreeWidget::itemSelectionChanged, this,
            &TAddMovieBySearchHDFrm::updateButtons);
    // A double click on a queued row takes the selected rows back out of the queue.
    connect(m_queue, &QTreeWidget::itemDoubleClicked, this,
            [this] { command([this] { unqueueSelected(); }); });
    return page;
}

// ---- settings -----------------------------------------------------------

void TAddMovieBySearchHDFrm::loadSettings() {
    // The blockers stop the change handlers while the stored values are applied; otherwise setting
    // the kind would write it back and start a search through kindChanged. m_lists.setKind is
    // therefore called directly.
    const TSearchHDSettings searchHD = ReadSearchHDSettings(m_paths.settingsFile);
    const TOptionsSettings options = ReadOptionsSettings(m_paths.settingsFile);
    const QSignalBlocker quietKind(m_kind);
    const QSignalBlocker quietRule(m_namingRule);
    const QSignalBlocker quietOnline(m_online);
    const QSignalBlocker quietInfo(m_searchFilmInfo);
    m_kind->setCurrentIndex(ItemIndex(searchHD.searchType, m_kind->count()));
    m_lists.setKind(static_cast<TScanKind>(m_kind->currentIndex()));
    m_namingRule->setCurrentIndex(ItemIndex(options.filmNameingRules, m_namingRule->count()));
    // An empty stored search path falls back to the default folder from the Options section.
    m_searchPath->setText(searchHD.searchPath.isEmpty() ? options.defaultDir : searchHD.searchPath);
    m_excludePath->setText(searchHD.excludePath);
    m_online->setChecked(searchHD.downloadOnline);
    m_searchFilmInfo->setCurrentIndex(
        ItemIndex(searchHD.searchFilmInfo, m_searchFilmInfo->count()));
}

// Each write opens the settings file anew with the system ANSI code page and writes one integer.
void TAddMovieBySearchHDFrm::writeSetting(const QString& section, const QString& key, int value) {
    TIniFile(m_paths.settingsFile, SystemAnsiCodePage()).WriteInteger(section, key, value);
}

// ---- commands -----------------------------------------------------------

void TAddMovieBySearchHDFrm::command(const std::function<void()>& work) {
    // Dialogs opened by a command run their own event loop, so clicks can arrive while m_busy is
    // set; this check drops them.
    if (m_busy)
        return; // one command at a time: the running one owns the lists
    m_busy = true;
    // Errors from the work go through RunCommand with an empty message, unlike the constructor's
    // call.
    RunCommand(m_prompt, QString(), work);
    m_busy = false;
    // Runs after m_busy is cleared, so the button states reflect the lists the command left
    // behind.
    updateButtons();
}

// If the path text yields no usable path, the hint shows SplitSearchPaths' message and nothing is
// saved or scanned. Otherwise the trimmed paths are saved, the collected index is read fresh for
// the current kind, and the progress window runs the scan.
void TAddMovieBySearchHDFrm::search() {
    QString message;
    const QStringList paths = SplitSearchPaths(m_searchPath->text(), &message);
    if (paths.isEmpty()) {
        m_prompt.hint(message);
        return;
    }
    TIniFile ini(m_paths.settingsFile, SystemAnsiCodePage());
    ini.WriteString(SearchHD, QStringLiteral("SearchPath"), m_searchPath->text().trimmed());
    ini.WriteString(SearchHD, QStringLiteral("ExcludePath"), m_excludePath->text().trimmed());

    const TScanKind kind = m_lists.kind();
    const auto index =
        TCollectedIndex::Read(m_catalogue, m_hooks.volumes, kind == TScanKind::MediaFiles);
    const TDiskScanRequest request{kind, paths, SplitExclusions(m_excludePath->text())};
    TMsg_SearchHDFrm progress(*m_scan, this);
    progress.run(request, index);
    // A cancelled walk still tested what it had found: that is shown.
    m_lists.setScan(m_scan->candidates(), m_scan->uncollected());
    showResults();
    // Selecting the first result makes a following action, such as opening folders, act on that
    // row.
    if (m_results->topLevelItemCount() > 0)
        m_results->topLevelItem(0)->setSelected(true);
    m_tabs->setCurrentIndex(0);
    showCaptions();
}

// Runs only when the dialog is accepted; the new paths are then shown, saved and searched at once.
void TAddMovieBySearchHDFrm::editPaths() {
    TAddMovieBySearchHD_DirFrm dialog(m_prompt, m_paths.settingsFile, m_searchPath->text(),
                                      m_excludePath->text(), this);
    dialog.setChoosers(m_hooks.chooseFolder, m_hooks.typePath);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_searchPath->setText(dialog.searchText());
    m_excludePath->setText(dialog.excludeText());
    TIniFile ini(m_paths.settingsFile, SystemAnsiCodePage());
    ini.WriteString(SearchHD, QStringLiteral("SearchPath"), dialog.searchText());
    ini.WriteString(SearchHD, QStringLiteral("ExcludePath"), dialog.excludeText());
    search();
}

void TAddMovieBySearchHDFrm::editOptions() {
    TAddMovieBySearchHD_OptionFrm(m_paths.settingsFile, this).exec();
}

// The lists are re-shown for the new kind before search() runs, so they are current even when
// search() stops early on an empty path.
void TAddMovieBySearchHDFrm::kindChanged(int index) {
    writeSetting(SearchHD, QStringLiteral("SearchType"), index);
    m_lists.setKind(static_cast<TScanKind>(index));
    showResults();
    showQueue();
    showCaptions();
    search();
}

void TAddMovieBySearchHDFrm::displayChanged(int index) {
    m_lists.setDisplay(static_cast<TScanLists::TDisplay>(index));
    showResults();
    if (m_results->topLevelItemCount() > 0)
        m_results->topLevelItem(0)->setSelected(true);
    m_tabs->setCurrentIndex(0);
    showCaptions();
}

// filterSample is read from the file on each call because the options window can change it; only a
// stored value of 1 turns it on.
TScanQueueChoices TAddMovieBySearchHDFrm::queueChoices() const {
    TScanQueueChoices choices;
    choices.kind = m_lists.kind();
    choices.namingRule = m_namingRule->currentIndex();
    choices.filterSample = ReadSearchHDSettings(m_paths.settingsFile).filterSample == 1;
    choices.online = m_online->isChecked();
    return choices;
}

// Each path is identified in turn. Stop ends the loop and leaves the remaining paths unqueued;
// Queued appends the item and re-shows both lists; any other step only refreshes the captions.
void TAddMovieBySearchHDFrm::queueEntries(const QStringList& paths) {
    TScanQueueing queueing(m_catalogue, m_prompt, m_hooks.queue);
    const TScanQueueChoices choices = queueChoices();
    for (const QString& path : paths) {
        TScanQueueItem item;
        const TScanQueueing::TStep step = queueing.identify(path, choices, item);
        if (step == TScanQueueing::Stop)
            break;
        if (step == TScanQueueing::Queued) {
            m_lists.enqueue(item);
            showResults();
            showQueue();
        }
        showCaptions();
    }
}

void TAddMovieBySearchHDFrm::addSelected() {
    queueEntries(selectedResultPaths());
}

void TAddMovieBySearchHDFrm::addAll() {
    QStringList paths;
    for (const TScanResultRow& row : m_lists.results())
        paths << row.path;
    queueEntries(paths);
}

// Does nothing unless m_lists accepts the number of selected files for merging. The selected files
// are identified together as one queue item.
void TAddMovieBySearchHDFrm::mergeSelected() {
    const QStringList files = selectedResultPaths();
    if (!m_lists.canMerge(int(files.size())))
        return;
    TScanQueueing queueing(m_catalogue, m_prompt, m_hooks.queue);
    TScanQueueItem item;
    if (queueing.identifyMerged(files, queueChoices(), item) != TScanQueueing::Queued)
        return;
    m_lists.enqueue(item);
    showResults();
    showQueue();
    showCaptions();
}

void TAddMovieBySearchHDFrm::unqueueSelected() {
    m_lists.unqueue(selectedRows(m_queue));
    showResults();
    showQueue();
    showCaptions();
}

void TAddMovieBySearchHDFrm::unqueueAll() {
    m_lists.unqueueAll();
    showResults();
    showQueue();
    showCaptions();
}

// Works on exactly one selected row. The picker gets an empty candidate list and returns no value
// when cancelled, which leaves the row unchanged.
void TAddMovieBySearchHDFrm::identifyAgain() {
    const QList<int> rows = selectedRows(m_queue);
    if (rows.size() != 1)
        return;
    const TScanQueueRow& row = m_lists.queue().at(rows.first());
    const std::optional<TFilmPickerChoice> choice = m_hooks.queue.pickFilm(
        row.item.title, row.folderColumn(), row.item.imdbId, row.item.doubanId, {});
    if (!choice)
        return;
    m_lists.setIdentity(rows.first(), choice->filmName, choice->imdbId, choice->doubanId);
    showQueue();
    // showQueue cleared the selection, so the edited row is selected again.
    m_queue->topLevelItem(rows.first())->setSelected(true);
}

// Acts on the list of the visible tab. With nothing selected it uses the first row, and rows
// without a folder are skipped.
void TAddMovieBySearchHDFrm::openSelectedFolders() {
    const bool queueTab = m_tabs->currentIndex() == 1;
    QTreeWidget* list = queueTab ? m_queue : m_results;
    QList<int> rows = selectedRows(list);
    if (rows.isEmpty() && list->topLevelItemCount() > 0)
        rows << 0;
    for (int row : std::as_const(rows)) {
        const QString folder = queueTab ? m_lists.queueFolder(row) : m_lists.resultFolder(row);
        if (!folder.isEmpty())
            m_hooks.openFolder(folder);
    }
}

// Switches to the queue tab even when nothing is queued. The collection ids come from the three
// combos, and the folder and NFO checks come from the settings.
void TAddMovieBySearchHDFrm::startAdding() {
    m_tabs->setCurrentIndex(1);
    if (m_lists.queue().isEmpty())
        return;
    // The folder options are read now: the options window may have changed them.
    const TSearchHDSettings searchHD = ReadSearchHDSettings(m_paths.settingsFile);
    const TOptionsSettings options = ReadOptionsSettings(m_paths.settingsFile);
    TScanRecordChoices choices;
    choices.mediaId = m_references.media.idAt(m_media->currentIndex());
    choices.filmVersionId = m_references.filmVersion.idAt(m_filmVersion->currentIndex());
    choices.groupId = m_references.group.idAt(m_group->currentIndex());
    choices.checkNfo = searchHD.checkNFO;
    choices.checkPoster = searchHD.checkPoster;
    choices.filterSample = searchHD.filterSample == 1;
    choices.defaultBDMVMovieType = options.defaultBDMVMovieType;
    choices.posterFolder = m_paths.posterFolder;
    TScanRecordBuilder builder(m_catalogue, m_prompt, m_hooks.volumes, choices);
    const TScanAddSettings settings{m_online->isChecked(),
                                    ReadDownloadSettings(m_paths.settingsFile).boxoffice,
                                    searchHD.autoAddCover, options.defaultFilmSaveType, false};
    TScanAddRun run(m_catalogue, m_prompt, builder, settings, m_hooks.add,
                    ReadSaveOptions(m_paths.settingsFile));
    // Each saved film removes the first queued row, which holds only while the run saves films in
    // queue order.
    connect(&run, &TScanAddRun::filmSaved, this, [this](const QString& title) {
        m_lists.noteSaved(title);
        m_lists.removeFirstQueued();
        showQueue();
        showCaptions();
    });
    run.run(m_lists.queuedItems());
    // The results window appears only when m_lists holds at least one saved title.
    if (!m_lists.savedTitles().isEmpty())
        TAddmovieBySearchHD_ResultFrm::Show(this, m_lists.savedTitles());
}

// Closing, including with Escape, is refused while a command runs. When m_lists returns a question
// and the user answers no, the queue tab is shown and the window stays open.
void TAddMovieBySearchHDFrm::reject() {
    if (m_busy)
        return;
    const QString question = m_lists.closingQuestion();
    if (!question.isEmpty() && !m_prompt.askYesNo(QStringLiteral("警告"), question)) {
        m_tabs->setCurrentIndex(1);
        return;
    }
    QDialog::reject();
}

// ---- showing ------------------------------------------------------------

QList<int> TAddMovieBySearchHDFrm::selectedRows(const QTreeWidget* list) const {
    // Sorted ascending, so the paths and row-based changes follow list order rather than selection
    // order.
    QList<int> rows;
    for (QTreeWidgetItem* item : list->selectedItems())
        rows << list->indexOfTopLevelItem(item);
    std::sort(rows.begin(), rows.end());
    return rows;
}

QStringList TAddMovieBySearchHDFrm::selectedResultPaths() const {
    QStringList paths;
    for (int row : selectedRows(m_results))
        paths << m_lists.results().at(row).path;
    return paths;
}

// Signals are blocked so clearing and refilling does not fire itemSelectionChanged for each
// change; updateButtons is called once at the end instead.
void TAddMovieBySearchHDFrm::showResults() {
    const QSignalBlocker quiet(m_results);
    m_results->clear();
    m_results->setHeaderLabels({m_lists.pathColumnTitle(), QStringLiteral("路径")});
    const QFileIconProvider icons;
    for (const TScanResultRow& row : m_lists.results()) {
        auto* item = new QTreeWidgetItem({row.caption, row.folder});
        // The icon is looked up from the path with slash separators; the full path is shown as the
        // tooltip of the folder column.
        item->setIcon(0, icons.icon(QFileInfo(ToSlashSeparators(row.path))));
        item->setToolTip(1, row.path);
        m_results->addTopLevelItem(item);
    }
    updateButtons();
}

// Rows with a number get the apply icon, the others a plain file icon. Rows identified by
// fingerprint are drawn in green in all four columns, as the note under the list explains.
void TAddMovieBySearchHDFrm::showQueue() {
    const QSignalBlocker quiet(m_queue);
    m_queue->clear();
    m_queue->setHeaderLabels({QStringLiteral("影片名"), QStringLiteral("IMDB编号"),
                              QStringLiteral("豆瓣编号"), m_lists.pathColumnTitle()});
    const QIcon identified = style()->standardIcon(QStyle::SP_DialogApplyButton);
    const QIcon unknown = style()->standardIcon(QStyle::SP_FileIcon);
    for (const TScanQueueRow& row : m_lists.queue()) {
        auto* item = new QTreeWidgetItem(
            {row.item.title, row.item.imdbId, row.item.doubanId, row.folderColumn()});
        item->setIcon(0, row.hasNumber() ? identified : unknown);
        item->setToolTip(3, row.pathColumn());
        if (row.item.byFingerprint)
            for (int column = 0; column < 4; ++column)
                item->setForeground(column, QColor(0, 128, 0));
        m_queue->addTopLevelItem(item);
    }
    updateButtons();
}

void TAddMovieBySearchHDFrm::showCaptions() {
    m_tabs->setTabText(0, m_lists.resultCaption());
    m_tabs->setTabText(1, m_lists.queueCaption());
}

// Returns early until both buttons exist, so calls made before the controls are built do nothing.
// Merge depends on the selected result count; identify-again stays enabled for zero or one
// selected row, although the command itself needs exactly one.
void TAddMovieBySearchHDFrm::updateButtons() {
    if (!m_merge || !m_identifyAgain)
        return;
    const bool canMerge = m_lists.canMerge(int(m_results->selectedItems().size()));
    m_merge->setEnabled(canMerge);
    m_mergeAction->setEnabled(canMerge);
    const bool oneAtMost = m_queue->selectedItems().size() < 2;
    m_identifyAgain->setEnabled(oneAtMost);
    m_identifyAgainAction->setEnabled(oneAtMost);
    m_searchFilmInfo->setEnabled(m_online->isChecked());
}

// The prompt is first parented to the caller and then reparented to the window, so messages shown
// while it runs appear over the window. Returns addedFilmCount() after the window closes.
int RunAddMovieBySearchHD(QWidget* parent, TDatabase& database) {
    TMessageBoxPrompt prompt(parent);
    TAddMovieBySearchHDFrm window(database, prompt, {CfgFilePath(), PosterFolder(AppPath())}, {},
                                  parent);
    prompt.setParent(&window);
    window.exec();
    return window.addedFilmCount();
}
