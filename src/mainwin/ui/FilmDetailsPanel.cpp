/*
 * Builds the detail panel from a title bar, a cover column, five film pages and two sets of copy
 * pages, and fills each part through the loader functions against the database. m_filmId is shared
 * by every loader and cover command: it is -1 after construction and after clear(), and while it
 * is -1 nothing loads, the cover menu does not open and clicks on the cover do nothing. Pages are
 * filled on demand, either when their tab becomes current or when loadFilm runs for the pages that
 * are current. updateNarrowLayout moves the copy pages into the film tab control when the side
 * panel would be too narrow, and the copy-page loads follow whichever set is on show. The cover
 * commands change the database, redraw the header and emit coverChanged so the window can refresh
 * its own views.
 */
#include "mainwin/ui/FilmDetailsPanel.h"

#include "app/UserPrompt.h"
#include "mainwin/FilmPictures.h"
#include "mainwin/ui/BasicInfoPage.h"
#include "mainwin/ui/CopyTabPages.h"
#include "mainwin/ui/FileChooser.h"
#include "mainwin/ui/PeoplePage.h"
#include "mainwin/ui/PicViewFrm.h"
#include "mainwin/ui/PosterStrip.h"
#include "model/CoverStore.h"
#include "model/PosterStore.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The cover label is fixed at this size and the cover column is 4 pixels wider. Pictures are
// scaled into the label's contents rect, not into this full size.
const QSize CoverSize(130, 182);
// The copy panel takes this share of the width beside the cover column.
constexpr int CopyPanelPercent = 45;

// Plain text format makes a title that contains markup characters show exactly as written.
QLabel* MakeLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    // A long title or subtitle list is cut at the panel's edge instead of
    // widening the whole window past the screen.
    label->setMinimumWidth(1);
    return label;
}

// Nominated is green and Marked is blue. Won breaks out of the switch, and any value the switch
// does not list also reaches the red return at the end.
QColor AwardColour(TAwardRowKind kind) {
    switch (kind) {
    case TAwardRowKind::Nominated:
        return QColor(0, 128, 0);
    case TAwardRowKind::Marked:
        return QColor(0, 0, 200);
    case TAwardRowKind::Won:
        break;
    }
    return QColor(200, 0, 0);
}

// Column widths of one list under its settings section; absent keys keep the
// list's own width.
void RestoreWidths(QTreeWidget* list, const TIniFile& ini, const QString& section, int count) {
    // Keys run from "col0" to "col<count-1>". The -1 default and the width > 0 test mean that a
    // stored zero or negative width also leaves the column as it is.
    for (int column = 0; column < count; ++column) {
        const int width = ini.ReadInteger(section, QStringLiteral("col%1").arg(column), -1);
        if (width > 0)
            list->setColumnWidth(column, width);
    }
}

// Writes every column from 0 to count-1 under the same keys RestoreWidths reads, so the two
// functions must be given the same section and count.
void StoreWidths(const QTreeWidget* list, TIniFile& ini, const QString& section, int count) {
    for (int column = 0; column < count; ++column)
        ini.WriteInteger(section, QStringLiteral("col%1").arg(column), list->columnWidth(column));
}
} // namespace

// The poster strip is created without a parent. buildFilmTabs reparents it when it adds the strip
// as a tab, so it has to exist before the builders run.
TFilmDetailsPanel::TFilmDetailsPanel(TDatabase& database, TUserPrompt& prompt,
                                     TFileChooser& chooser, const QString& posterFolder,
                                     QWidget* parent)
    : QFrame(parent)
    , m_db(database)
    , m_prompt(prompt)
    , m_chooser(chooser) {
    setObjectName(QStringLiteral("advPnl_Details"));
    setFrameShape(QFrame::StyledPanel);
    m_posters = new TPosterStrip(database, prompt, chooser, posterFolder);
    // When a poster becomes the cover, the header is redrawn from the film's stored copy, and the
    // signal is passed on so the window can refresh its views as well.
    connect(m_posters, &TPosterStrip::coverChanged, this, [this](int filmId) {
        loadHeader(LoadCopyStorage(m_db, filmId));
        emit coverChanged(filmId);
    });
    connect(m_posters, &TPosterStrip::viewerRequested, this,
            &TFilmDetailsPanel::posterViewerRequested);

    // m_coverColumn is assigned here because updateNarrowLayout, called at the end of the
    // constructor, reads its width.
    QWidget* titleBar = buildTitleBar();
    m_coverColumn = buildCoverColumn();
    buildFilmTabs();
    buildCopyTabs();

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_coverColumn);
    // The stretch factors split the width beside the cover column about 55 to 45 between the film
    // tabs and the copy panel, the same share updateNarrowLayout uses in its test.
    body->addWidget(m_filmTabs, 100 - CopyPanelPercent);
    body->addWidget(m_copyPanel, CopyPanelPercent);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(2);
    layout->addWidget(titleBar);
    layout->addLayout(body, 1);
    // m_layoutApplied is still false here, so this first call always sets the copy pages'
    // visibility, whatever width the panel has at this point.
    updateNarrowLayout();
}

// The title has stretch 1, so the media, group, capacity and subtitle labels keep their natural
// widths and the title takes the rest. The close button only emits closeRequested; the panel does
// not hide itself.
QWidget* TFilmDetailsPanel::buildTitleBar() {
    auto* bar = new QWidget(this);
    m_title = MakeLabel(QStringLiteral("lbl_Title"), bar);
    QFont titleFont = m_title->font();
    titleFont.setPointSize(11);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_media = MakeLabel(QStringLiteral("lbl_Media"), bar);
    m_group = MakeLabel(QStringLiteral("lbl_Group"), bar);
    m_capacity = MakeLabel(QStringLiteral("lbl_Capacity"), bar);
    m_subtitles = MakeLabel(QStringLiteral("lbl_Subtitles"), bar);
    auto* close = new QToolButton(bar);
    close->setObjectName(QStringLiteral("btn_CloseDetails"));
    close->setText(QStringLiteral("x"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &TFilmDetailsPanel::closeRequested);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(m_title, 1);
    for (QLabel* label : {m_media, m_group, m_capacity, m_subtitles})
        layout->addWidget(label);
    layout->addWidget(close);
    return bar;
}

QWidget* TFilmDetailsPanel::buildCoverColumn() {
    auto* column = new QWidget(this);
    m_cover = MakeLabel(QStringLiteral("img_Cover"), column);
    m_cover->setFixedSize(CoverSize);
    m_cover->setAlignment(Qt::AlignCenter);
    m_cover->setFrameShape(QFrame::StyledPanel);
    m_cover->setCursor(Qt::PointingHandCursor);
    m_cover->setContextMenuPolicy(Qt::CustomContextMenu);
    // The event filter lets a left click on the cover open the viewer, because a QLabel has no
    // clicked signal of its own.
    m_cover->installEventFilter(this);
    m_coverMenu = new QMenu(this);
    m_coverMenu->addAction(QStringLiteral("清空封面"), this, &TFilmDetailsPanel::clearCover);
    m_coverMenu->addAction(QStringLiteral("封面另存为..."), this, &TFilmDetailsPanel::saveCoverAs);
    QMenu* replace = m_coverMenu->addMenu(QStringLiteral("更换封面"));
    replace->addAction(QStringLiteral("选择图片文件..."), this,
                       &TFilmDetailsPanel::chooseCoverFile);
    connect(m_cover, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu opens only while a film is loaded. The three commands check m_filmId again
        // because they are public and can be called without the menu.
        if (m_filmId >= 0)
            m_coverMenu->popup(m_cover->mapToGlobal(at));
    });
    m_imdb = MakeLabel(QStringLiteral("lbl_IMDB"), column);
    m_douban = MakeLabel(QStringLiteral("lbl_Douban"), column);
    m_boxOffice = MakeLabel(QStringLiteral("lbl_BoxOffice"), column);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_cover);
    for (QLabel* label : {m_imdb, m_douban, m_boxOffice})
        layout->addWidget(label);
    layout->addStretch(1);
    // A fixed width keeps the cover column out of the stretch split. updateNarrowLayout subtracts
    // this width to find the space left for the tabs.
    column->setFixedWidth(CoverSize.width() + 4);
    return column;
}

// The first five tabs are added in the order of the FilmTab enum, because loadFilmTab switches on
// the tab index. The copy pages follow from index FilmTabCount onward.
void TFilmDetailsPanel::buildFilmTabs() {
    m_filmTabs = new QTabWidget(this);
    m_filmTabs->setObjectName(QStringLiteral("pc_Film"));
    m_basic = new TBasicInfoPage(m_filmTabs);
    m_people = new TPeoplePage(m_filmTabs);
    m_plot = new QPlainTextEdit(m_filmTabs);
    m_plot->setObjectName(QStringLiteral("mem_Plot"));
    m_plot->setReadOnly(true);
    m_posters->setParent(m_filmTabs);
    m_awards = new QTreeWidget(m_filmTabs);
    m_awards->setObjectName(QStringLiteral("lst_Film_Awards"));
    m_awards->setRootIsDecorated(false);
    m_awards->setHeaderLabels({QStringLiteral("奖项"), QStringLiteral("类别"),
                               QStringLiteral("获奖者"), QStringLiteral("备注")});
    m_awards->setColumnWidth(0, 200);
    m_filmTabs->addTab(m_basic, QStringLiteral("基本资料"));
    m_filmTabs->addTab(m_people, QStringLiteral("导演和演员"));
    m_filmTabs->addTab(m_plot, QStringLiteral("剧情介绍"));
    m_filmTabs->addTab(m_posters, QStringLiteral("剧照和海报"));
    m_filmTabs->addTab(m_awards, QStringLiteral("获奖信息"));
    // This second set of copy pages always exists in the film tabs. Only the visibility of its
    // tabs changes between the narrow and wide layouts.
    m_copyInFilmTabs = new TCopyTabPages(QStringLiteral("2"), m_filmTabs);
    for (int page = 0; page < TCopyTabPages::PageCount; ++page)
        m_filmTabs->addTab(m_copyInFilmTabs->page(page), TCopyTabPages::caption(page));
    // A page is loaded each time its tab becomes current, so switching tabs always shows fresh
    // data for the current film.
    connect(m_filmTabs, &QTabWidget::currentChanged, this,
            [this](int index) { loadFilmTab(index); });
    // Both sets of copy pages pass the request on with whichever film is loaded at the time of the
    // click.
    connect(m_copyInFilmTabs, &TCopyTabPages::changeSaveDirRequested, this,
            [this] { emit changeSaveDirRequested(m_filmId); });
}

void TFilmDetailsPanel::buildCopyTabs() {
    m_copyPanel = new QWidget(this);
    m_copyPanel->setObjectName(QStringLiteral("pnl_Coll"));
    m_copyTabs = new QTabWidget(m_copyPanel);
    m_copyTabs->setObjectName(QStringLiteral("pc_Coll"));
    m_copyInCopyTabs = new TCopyTabPages(QStringLiteral("1"), m_copyTabs);
    for (int page = 0; page < TCopyTabPages::PageCount; ++page)
        m_copyTabs->addTab(m_copyInCopyTabs->page(page), TCopyTabPages::caption(page));
    // The copy panel's pages load in the same way, but only for the set that lives in the panel.
    connect(m_copyTabs, &QTabWidget::currentChanged, this,
            [this](int page) { loadCopyTab(m_copyInCopyTabs, page); });
    connect(m_copyInCopyTabs, &TCopyTabPages::changeSaveDirRequested, this,
            [this] { emit changeSaveDirRequested(m_filmId); });
    auto* layout = new QVBoxLayout(m_copyPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_copyTabs);
}

void TFilmDetailsPanel::resizeEvent(QResizeEvent* event) {
    // The base handler runs first so that width() already holds the new size when the layout test
    // reads it.
    QFrame::resizeEvent(event);
    updateNarrowLayout();
}

void TFilmDetailsPanel::updateNarrowLayout() {
    // The copy panel's width were it shown: its share of what the cover leaves.
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    // Worked example: width 900 with 4 + 4 margins and a 134-pixel cover column leaves 758.
    // Integer arithmetic gives 758 * 45 / 100 = 341, which is below 376, so the layout is narrow.
    const int beside = width() - margins.left() - margins.right() - m_coverColumn->width();
    const bool narrow = beside * CopyPanelPercent / 100 < NarrowCopyPanelWidth;
    // After the first call, a resize that keeps the same mode returns here and does no work.
    if (m_layoutApplied && narrow == m_narrow)
        return;
    m_layoutApplied = true;
    m_narrow = narrow;
    // Read before the tabs change: hiding the current tab moves the selection.
    const bool onCopyTab = m_filmTabs->currentIndex() >= FilmTabCount;
    // In narrow mode the panel is hidden and its pages show as extra film tabs; in wide mode it is
    // the other way round.
    m_copyPanel->setVisible(!narrow);
    for (int page = 0; page < TCopyTabPages::PageCount; ++page)
        m_filmTabs->setTabVisible(FilmTabCount + page, narrow);
    // Going narrow, or going wide while a copy tab was current, selects the basic page. Going wide
    // from a film page reloads the panel's current page, because loadFilm did not fill it while
    // the layout was narrow.
    if (narrow || onCopyTab)
        m_filmTabs->setCurrentIndex(BasicTab);
    else if (m_filmId >= 0)
        loadCopyTab(m_copyInCopyTabs, m_copyTabs->currentIndex());
}

bool TFilmDetailsPanel::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release on the cover, while a film is loaded, opens the viewer, and that
    // event is consumed. Every other event passes on to the base filter.
    if (watched == m_cover && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_filmId >= 0) {
        showCoverViewer();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void TFilmDetailsPanel::showFirstTabs() {
    // Changing the current index loads the page through currentChanged, but only when the index
    // actually changes.
    m_filmTabs->setCurrentIndex(BasicTab);
    m_copyTabs->setCurrentIndex(TCopyTabPages::MediaData);
}

void TFilmDetailsPanel::loadFilm(int filmId, const std::optional<TCopyStorage>& copy) {
    // m_filmId is set first because loadHeader and every page loader read it.
    m_filmId = filmId;
    loadHeader(copy);
    loadFilmTab(m_filmTabs->currentIndex());
    // In narrow mode the copy pages are reached through the film tabs, and loadFilmTab above has
    // already loaded them if one is current.
    if (!m_narrow)
        loadCopyTab(m_copyInCopyTabs, m_copyTabs->currentIndex());
}

void TFilmDetailsPanel::loadHeader(const std::optional<TCopyStorage>& copy) {
    // With no copy, the media, group, capacity and subtitle labels take a default-constructed
    // TTitleBarLabels.
    const TTitleBarLabels labels = copy ? TitleBarLabels(*copy) : TTitleBarLabels();
    m_media->setText(labels.media);
    m_group->setText(labels.group);
    m_capacity->setText(labels.capacity);
    m_subtitles->setText(labels.subtitles);
    // A film whose cover row is missing keeps what the header showed.
    const std::optional<TDetailHeader> header = LoadDetailHeader(m_db, m_filmId, copy);
    if (!header)
        return;
    m_title->setText(header->title);
    // Kept as the caption for the cover viewer. Only clear() and the next header load change it.
    m_coverTitle = header->title;
    showCoverPicture(header->cover);
    m_imdb->setText(QStringLiteral("IMDB：") + header->imdbRating);
    m_douban->setText(QStringLiteral("豆瓣：") + header->doubanRating);
    m_boxOffice->setText(QStringLiteral("票房：") + header->boxOffice);
}

void TFilmDetailsPanel::showCoverPicture(const QByteArray& jpeg) {
    const QImage picture = DecodeJpeg(jpeg);
    // An empty or undecodable picture clears the label, so the previous film's cover does not stay
    // on screen.
    if (picture.isNull()) {
        m_cover->clear();
        return;
    }
    // The picture keeps its aspect ratio inside the label's contents rect. A square picture, for
    // example, fills the width and is centered vertically by the label's alignment.
    m_cover->setPixmap(QPixmap::fromImage(picture.scaled(
        m_cover->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TFilmDetailsPanel::loadFilmTab(int index) {
    if (m_filmId < 0)
        return;
    switch (index) {
    case BasicTab:
        // When there is no basic-info row the page is cleared, so the facts of the previous film
        // do not stay.
        if (const std::optional<TFilmBasicInfo> info = LoadFilmBasicInfo(m_db, m_filmId))
            m_basic->show(*info);
        else
            m_basic->clear();
        break;
    case PeopleTab:
        m_people->show(LoadFilmDirectors(m_db, m_filmId), LoadFilmActors(m_db, m_filmId));
        break;
    case PlotTab:
        m_plot->setPlainText(LoadFilmPlot(m_db, m_filmId));
        break;
    case PostersTab:
        m_posters->load(m_filmId);
        break;
    case AwardsTab:
        loadAwards();
        break;
    default:
        // Indexes past the film pages map onto the copy pages, so index 6 becomes copy page 1. An
        // index of -1, from a tab control with no current tab, becomes -6 and is stopped by
        // loadCopyTab.
        loadCopyTab(m_copyInFilmTabs, index - FilmTabCount);
        break;
    }
}

void TFilmDetailsPanel::loadCopyTab(TCopyTabPages* pages, int page) {
    // page is -1 when the tab control has no current tab, and m_filmId is -1 when no film is
    // loaded; in either case nothing loads.
    if (m_filmId >= 0 && page >= 0)
        pages->load(page, m_db, m_filmId);
}

void TFilmDetailsPanel::loadAwards() {
    // The list is cleared first so that rows from earlier loads do not pile up.
    m_awards->clear();
    for (const TFilmAwardRow& row : LoadFilmAwards(m_db, m_filmId)) {
        auto* item =
            new QTreeWidgetItem(m_awards, {row.caption, row.category, row.artist, row.notes});
        // All four columns of a row take the colour of its kind.
        for (int column = 0; column < 4; ++column)
            item->setForeground(column, AwardColour(row.kind));
    }
}

void TFilmDetailsPanel::clear() {
    // With the id back at -1, the page loaders, the cover menu and the viewer click all do nothing
    // until the next loadFilm. The layout mode and the current tabs are left as they are.
    m_filmId = -1;
    m_coverTitle.clear();
    for (QLabel* label :
         {m_title, m_media, m_group, m_capacity, m_subtitles, m_imdb, m_douban, m_boxOffice})
        label->clear();
    m_cover->clear();
    m_basic->clear();
    m_people->clear();
    m_plot->clear();
    m_posters->clear();
    m_awards->clear();
    m_copyInFilmTabs->clear();
    m_copyInCopyTabs->clear();
}

QString TFilmDetailsPanel::titleText() const {
    return m_title->text();
}

QLabel* TFilmDetailsPanel::label(const QString& objectName) const {
    // Searches the panel's child widgets by object name, such as "lbl_Title", and returns null
    // when no label has that name.
    return findChild<QLabel*>(objectName);
}

// The settings keep the second panel's lists under "…Coll1…" and the first
// panel's under "…Coll2…"; older settings files rely on that.
void TFilmDetailsPanel::restoreColumnWidths(const QString& settingsPath) {
    // The column counts are how many keys are read for each list. Awards uses four, one for each
    // of its header labels.
    const TIniFile ini(settingsPath);
    RestoreWidths(m_copyInCopyTabs->audioList(), ini, QStringLiteral("lst_Coll1_AudioList"), 5);
    RestoreWidths(m_copyInFilmTabs->audioList(), ini, QStringLiteral("lst_Coll2_AudioList"), 5);
    RestoreWidths(m_copyInCopyTabs->fileList(), ini, QStringLiteral("lst_coll1_FileList"), 3);
    RestoreWidths(m_copyInFilmTabs->fileList(), ini, QStringLiteral("lst_coll2_FileList"), 3);
    RestoreWidths(m_awards, ini, QStringLiteral("lst_Film_Awards"), 4);
}

void TFilmDetailsPanel::storeColumnWidths(const QString& settingsPath) const {
    // The section names and counts must match restoreColumnWidths exactly, including their mixed
    // capital letters, or the two will not find each other's keys.
    TIniFile ini(settingsPath);
    StoreWidths(m_copyInCopyTabs->audioList(), ini, QStringLiteral("lst_Coll1_AudioList"), 5);
    StoreWidths(m_copyInFilmTabs->audioList(), ini, QStringLiteral("lst_Coll2_AudioList"), 5);
    StoreWidths(m_copyInCopyTabs->fileList(), ini, QStringLiteral("lst_coll1_FileList"), 3);
    StoreWidths(m_copyInFilmTabs->fileList(), ini, QStringLiteral("lst_coll2_FileList"), 3);
    StoreWidths(m_awards, ini, QStringLiteral("lst_Film_Awards"), 4);
}

// ---- the cover menu ---------------------------------------------------------------

void TFilmDetailsPanel::showCoverViewer() {
    // The picture is loaded again from the database rather than taken from the scaled label, and
    // m_coverTitle is used as the viewer's caption.
    TPicViewFrm::ShowPicture(this, m_coverTitle, LoadFilmCover(m_db, m_filmId));
}

void TFilmDetailsPanel::clearCover() {
    if (m_filmId < 0)
        return;
    // If the film has no basic-info row, a default TFilmBasicInfo supplies the title used in the
    // question.
    const TFilmBasicInfo info = LoadFilmBasicInfo(m_db, m_filmId).value_or(TFilmBasicInfo());
    if (!m_prompt.askYesNo(QStringLiteral("提示"), QStringLiteral(" 是否确定清空影片《") +
                                                       info.title + QStringLiteral("》的封面？")))
        return;
    // The header is redrawn and the signal emitted only when the database change succeeds. If the
    // user answers no, nothing changes.
    if (ClearFilmCover(m_db, m_filmId)) {
        loadHeader(LoadCopyStorage(m_db, m_filmId));
        emit coverChanged(m_filmId);
    }
}

void TFilmDetailsPanel::saveCoverAs() {
    if (m_filmId < 0)
        return;
    const QByteArray cover = LoadFilmCover(m_db, m_filmId);
    // A film with no stored cover stops here with a hint, before any dialog opens.
    if (cover.isEmpty()) {
        m_prompt.hint(QStringLiteral("影片没有封面！"));
        return;
    }
    // The proposed file is Cover.jpg in the film's save folder.
    const QString proposed =
        QDir(FilmSaveDir(m_db, m_filmId)).filePath(QStringLiteral("Cover.jpg"));
    const QString path = m_chooser.savePicture(this, proposed);
    if (path.isEmpty())
        return;
    // The dialog was told not to confirm an overwrite, so an existing file is confirmed here
    // instead.
    if (QFileInfo::exists(path) &&
        !m_prompt.askYesNo(QStringLiteral("提示"), QStringLiteral("文件：") +
                                                       QDir::toNativeSeparators(path) +
                                                       QStringLiteral(" 已经存在，是否覆盖？")))
        return;
    if (!SaveBlobPicture(path, cover))
        m_prompt.error(QStringLiteral("无法保存文件：") + QDir::toNativeSeparators(path));
}

void TFilmDetailsPanel::chooseCoverFile() {
    if (m_filmId < 0)
        return;
    // The dialog starts in the film's save folder. An empty result means the user cancelled.
    const QString file = m_chooser.openPicture(this, FilmSaveDir(m_db, m_filmId));
    if (file.isEmpty())
        return;
    // ReplaceCoverFromFile is given the prompt to report its own failures. The header and the
    // signal follow only when it succeeds.
    if (ReplaceCoverFromFile(m_db, m_filmId, file, m_prompt)) {
        loadHeader(LoadCopyStorage(m_db, m_filmId));
        emit coverChanged(m_filmId);
    }
}
