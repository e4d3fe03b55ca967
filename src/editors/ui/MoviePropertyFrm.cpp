/*
 * Builds the film editor dialog: a ribbon of commands over a tab of pages, with a TMovieEditor
 * that owns the film's form and record. Nearly every command goes through run(). run() first
 * copies the pages into the form, then runs the command, then shows the form again, and finally
 * calls updateCommands to refresh which actions are enabled. load() must succeed before exec, as
 * EditMovieProperties does. It may also start a background read of earlier answers that later
 * feeds the editor. Files, folders and persons are chosen through replaceable chooser functions,
 * which default to the system dialogs.
 */
#include "editors/ui/MoviePropertyFrm.h"

#include "app/AppGlobals.h"
#include "app/Failure.h"
#include "app/Settings.h"
#include "app/UserPrompt.h"
#include "app/ui/MessageBoxPrompt.h"
#include "app/ui/UserFont.h"
#include "db/BackgroundReader.h"
#include "editors/ui/MoviePropertyPages.h"
#include "editors/ui/MovieProperty_AudioPropertyFrm.h"
#include "editors/ui/MovieProperty_BurnPropertyFrm.h"
#include "editors/ui/MovieProperty_CountryFrm.h"
#include "editors/ui/MovieProperty_GenrePropertyFrm.h"
#include "editors/ui/MovieProperty_Person_addFrm.h"
#include "editors/ui/MovieProperty_SubPropertyFrm.h"
#include "model/PosterStore.h"
#include "online/CoverDownload.h"
#include "online/EditorBoxOffice.h"
#include "online/FilmPicker.h"
#include "online/FilmSource.h"
#include "online/FilmUpdateBatch.h"
#include "online/RatingsDownload.h"
#include "online/ui/AddMovieByFiles_MultResultFrm.h"
#include "online/ui/DesktopBoxOfficeChooser.h"
#include "online/ui/Msg_DownLoadFilmInfoFrm.h"
#include "online/ui/Msg_SearchFilmOnlineFrm.h"
#include "online/ui/OnlineFlowFrm.h"
#include "platform/Shell.h"
#include "reference/ui/HDManagerFrm.h"
#include "widgets/GlyphIcon.h"
#include "widgets/Ribbon.h"
#include "widgets/RibbonGroup.h"
#include "widgets/RibbonTab.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The lambda is called once, when the variable is initialised, so the filter text is assembled
// only once.
const QString MediaFilter = [] {
    const QString patterns =
        QStringLiteral("*.avi *.mkv *.ts *.rmvb *.rm *.m2ts *.vob *.dat *.evo *.mpeg *.mpg *.mp4 "
                       "*.mov *.wmv *.asf *.mts *.iso *.tp *.flv *.pmp *.3gp *.m4v *.mdf *.nrg");
    return QStringLiteral("支持的媒体文件(%1)").arg(patterns);
}();
const QString CoverFilter = QStringLiteral("JPEG 图片文件 (*.jpg *.jpeg)");
const QString PosterFilter =
    QStringLiteral("All (*.jpg *.jpeg);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)");
const QString NfoFilter = QStringLiteral("NFO文件(*.nfo *.NFO)");
const QString Title = QStringLiteral("提示");

TMoviePropertyFrm::TChoosers SystemChoosers(TDatabase& database, TUserPrompt& prompt) {
    TMoviePropertyFrm::TChoosers choosers;
    choosers.openFiles = [](QWidget* parent, const QString& start, const QString& filter) {
        return QFileDialog::getOpenFileNames(parent, QString(), start, filter);
    };
    choosers.openFile = [](QWidget* parent, const QString& start, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, QString(), start, filter);
    };
    choosers.chooseFolder = [](QWidget* parent, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, QStringLiteral("请选择目录"), start);
    };
    // The lambda holds pointers to the database and prompt, so both must outlive the choosers. The
    // dialog already holds references to them.
    choosers.choosePerson =
        [db = &database, pr = &prompt](QWidget* parent, bool director) -> std::optional<TPerson> {
        TMovieProperty_Person_addFrm picker(*db, *pr, director, parent);
        if (picker.exec() != QDialog::Accepted)
            return std::nullopt;
        // A picker closed without accepting yields no person, and the caller then adds nobody.
        return picker.chosenPerson();
    };
    return choosers;
}

// Box Office Mojo gives whole dollars; the film keeps four decimals.

} // namespace

TMoviePropertyFrm::TMoviePropertyFrm(TDatabase& database, TUserPrompt& prompt,
                                     const TMovies& record, int filmId,
                                     const TMovieEditor::TPaths& paths, QWidget* parent)
    : QDialog(parent)
    , m_db(database)
    , m_prompt(prompt)
    , m_editor(database, prompt, record, filmId, paths)
    , m_paths(paths)
    , m_choosers(SystemChoosers(database, prompt)) {
    setObjectName(QStringLiteral("MoviePropertyFrm"));
    m_ribbon = new TRibbon(this);
    m_ribbon->setObjectName(QStringLiteral("Ribbon"));
    buildRibbon();
    auto* pageControl = new QTabWidget(this);
    pageControl->setObjectName(QStringLiteral("pc_Main"));
    m_pages = new TMoviePropertyPages(pageControl);
    pageControl->addTab(m_pages, QStringLiteral("影片资料"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(m_ribbon);
    layout->addWidget(pageControl, 1);
    connectPages();
    connectCover();
    ApplyUserFont(this);
    updateCaption();
    resize(980, 700);
}

TMoviePropertyFrm::~TMoviePropertyFrm() = default;

// Stores the action under the bare name, without "act_". updateCommands looks actions up by that
// bare name, so every name it uses must have been registered here first. A null slot leaves the
// connection to the caller.
QAction* TMoviePropertyFrm::addCommand(const char* name, const QString& caption,
                                       const QString& glyph, void (TMoviePropertyFrm::*slot)()) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QStringLiteral("act_") + QLatin1String(name));
    action->setIcon(GlyphIcon(glyph, QColor(0x2f, 0x6f, 0xc4)));
    if (slot)
        connect(action, &QAction::triggered, this, slot);
    m_actions.insert(QLatin1String(name), action);
    return action;
}

void TMoviePropertyFrm::buildRibbon() {
    TRibbonTab* tab = m_ribbon->addTab(QStringLiteral("影片属性"));
    TRibbonGroup* operations = tab->addGroup(QStringLiteral("操作"));
    QAction* save = addCommand("Save", QStringLiteral("保存并退出"), QStringLiteral("存"),
                               &TMoviePropertyFrm::saveAndExit);
    save->setShortcut(Qt::Key_F10);
    save->setToolTip(QStringLiteral("保存并退出 (F10)"));
    // Adding the action to the dialog itself lets F10 work wherever the focus is in the window.
    addAction(save);
    QAction* cancel = addCommand("Cancel", QStringLiteral("取消"), QStringLiteral("消"), nullptr);
    cancel->setToolTip(QStringLiteral("取消 (Esc)"));
    connect(cancel, &QAction::triggered, this, &QDialog::reject);
    operations->addLargeButton(save);
    operations->addLargeButton(cancel);

    TRibbonGroup* tools = tab->addGroup(QStringLiteral("工具"));
    tools->addLargeButton(addCommand("UpdateInfo", QStringLiteral("更新资料"), QStringLiteral("更"),
                                     &TMoviePropertyFrm::updateInformation));
    tools->addLargeButton(addCommand("SearchAgain", QStringLiteral("重新搜索"),
                                     QStringLiteral("搜"), &TMoviePropertyFrm::searchAgain));
    tools->addSmallButton(addCommand("UpdateRating", QStringLiteral("在线更新IMDB评分"),
                                     QStringLiteral("评"), &TMoviePropertyFrm::updateRating));
    tools->addSmallButton(addCommand("UpdateBoxOffice", QStringLiteral("在线更新票房信息"),
                                     QStringLiteral("$"), &TMoviePropertyFrm::updateBoxOffice));
    tools->addSmallButton(addCommand("UpdateCover", QStringLiteral("在线更新封面"),
                                     QStringLiteral("封"), &TMoviePropertyFrm::updateCover));
    tools->addSmallButton(addCommand("ImportMediaFile", QStringLiteral("导入媒体文件信息"),
                                     QStringLiteral("媒"),
                                     &TMoviePropertyFrm::importMediaFileInfo));
    tools->addSmallButton(addCommand("ImportNfo", QStringLiteral("导入NFO文件信息"),
                                     QStringLiteral("N"), &TMoviePropertyFrm::importNfo));
    tools->addSmallButton(addCommand("ImportBluRay", QStringLiteral("导入蓝光原盘信息"),
                                     QStringLiteral("蓝"), &TMoviePropertyFrm::importBluRay));

    auto* sites = new QMenu(this);
    sites->setObjectName(QStringLiteral("mnu_WebSites"));
    // Each site entry reads the web site settings when clicked, so a changed setting applies
    // without reopening the editor. The URL function is copied into the connection, because this
    // lambda's locals end with buildRibbon.
    const auto site = [&](const char* name, const QString& caption, auto url) {
        QAction* entry = addCommand(name, caption, QStringLiteral("网"), nullptr);
        connect(entry, &QAction::triggered, this, [this, url] {
            RunCommand(m_prompt, QString(),
                       [&] { openSite(url(ReadWebSiteSettings(m_paths.settingsPath), m_pages)); });
        });
        sites->addAction(entry);
    };
    site("SiteImdb", QStringLiteral("IMDB"),
         [](const TWebSiteSettings& web, TMoviePropertyPages* p) {
             return web.imdb + QStringLiteral("/title/tt") + p->imdbId->text().trimmed();
         });
    site("SiteImdbCn", QStringLiteral("IMDB中文网"),
         [](const TWebSiteSettings& web, TMoviePropertyPages* p) {
             return web.imdbCn + QStringLiteral("/title/tt") + p->imdbId->text().trimmed();
         });
    site("SiteDouban", QStringLiteral("豆瓣"),
         [](const TWebSiteSettings& web, TMoviePropertyPages* p) {
             return DoubanSubjectPageUrl(web.douban, p->doubanId->text());
         });
    site("SiteBoxOffice", QStringLiteral("Box Office MOJO"),
         [](const TWebSiteSettings&, TMoviePropertyPages* p) { return p->boxOfficeUrl->text(); });
    QAction* websites =
        addCommand("WebSites", QStringLiteral("相关网站"), QStringLiteral("网"), nullptr);
    websites->setMenu(sites);
    // The websites action only opens the site menu; it has no command of its own.
    websites->setProperty("menuOnly", true);
    tools->addLargeButton(websites);
}

void TMoviePropertyFrm::connectPages() {
    TMoviePropertyPages* p = m_pages;
    const auto on = [this](QAbstractButton* button, void (TMoviePropertyFrm::*slot)()) {
        connect(button, &QAbstractButton::clicked, this, slot);
    };
    on(p->fileAdd, &TMoviePropertyFrm::addMediaFiles);
    on(p->fileDelete, &TMoviePropertyFrm::removeMediaFiles);
    on(p->savePathButton, &TMoviePropertyFrm::chooseSavePath);
    on(p->mediaImport, &TMoviePropertyFrm::importMediaInfo);
    on(p->audioAdd, &TMoviePropertyFrm::addAudio);
    on(p->audioEdit, &TMoviePropertyFrm::editAudio);
    on(p->audioDelete, &TMoviePropertyFrm::removeAudio);
    on(p->burnAdd, &TMoviePropertyFrm::addBurn);
    on(p->burnEdit, &TMoviePropertyFrm::editBurn);
    on(p->burnDelete, &TMoviePropertyFrm::removeBurn);
    on(p->hardDiskManager, &TMoviePropertyFrm::openHardDisks);
    on(p->nfoImport, &TMoviePropertyFrm::importNfo);
    on(p->countryButton, &TMoviePropertyFrm::pickCountries);
    on(p->genreButton, &TMoviePropertyFrm::pickGenres);
    on(p->subtitlesButton, &TMoviePropertyFrm::pickSubtitles);
    on(p->myCustomDelete, &TMoviePropertyFrm::removeCategories);
    on(p->posterAdd, &TMoviePropertyFrm::addPosters);
    on(p->posterImport, &TMoviePropertyFrm::importPosters);
    on(p->posterDelete, &TMoviePropertyFrm::removePosters);
    connect(p->mediaClear, &QPushButton::clicked, this,
            [this] { run([this] { m_editor.clearMediaInfo(); }); });
    using Role = TMovieEditor::Role;
    // Directors and actors share one wiring: up moves the selected row by −1 and down by +1.
    for (const auto& [role, add, remove, up, down] :
         {std::tuple{Role::Director, p->directorAdd, p->directorDelete, p->directorUp,
                     p->directorDown},
          std::tuple{Role::Actor, p->actorAdd, p->actorDelete, p->actorUp, p->actorDown}}) {
        connect(add, &QPushButton::clicked, this, [this, role] { addPerson(role); });
        connect(remove, &QPushButton::clicked, this, [this, role] { removePerson(role); });
        connect(up, &QPushButton::clicked, this, [this, role] { movePerson(role, -1); });
        connect(down, &QPushButton::clicked, this, [this, role] { movePerson(role, 1); });
    }
    connect(p->title, &QLineEdit::textChanged, this, [this] {
        updateCaption();
        updateCommands();
    });
    for (QLineEdit* edit : {p->imdbId, p->doubanId, p->titleEn, p->boxOfficeUrl, p->savePath})
        connect(edit, &QLineEdit::textChanged, this, &TMoviePropertyFrm::updateCommands);
    // Changes to these boxes and to the poster selection re-evaluate which commands are enabled.
    connect(p->posters, &QListWidget::itemSelectionChanged, this,
            &TMoviePropertyFrm::updateCommands);
    connect(p->burns, &QTreeWidget::itemDoubleClicked, this, &TMoviePropertyFrm::editBurn);
    connect(p->audio, &QTreeWidget::itemDoubleClicked, this, &TMoviePropertyFrm::editAudio);
    m_categoryMenu = new QMenu(this);
    m_categoryMenu->setObjectName(QStringLiteral("mnu_MyCustom"));
    // The category menu stays empty until load fills it through buildCategoryMenu.
    p->myCustomAdd->setMenu(m_categoryMenu);
}

void TMoviePropertyFrm::connectCover() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnu_Cover"));
    m_clearCover = menu->addAction(QStringLiteral("清空封面"));
    m_clearCover->setObjectName(QStringLiteral("act_ClearCover"));
    connect(m_clearCover, &QAction::triggered, this,
            [this] { run([this] { m_editor.clearCover(); }); });
    QMenu* replace = menu->addMenu(QStringLiteral("更换封面"));
    QAction* local = replace->addAction(QStringLiteral("本地文件..."));
    local->setObjectName(QStringLiteral("act_CoverFromFile"));
    connect(local, &QAction::triggered, this, &TMoviePropertyFrm::replaceCover);
    m_actions.insert(QStringLiteral("ClearCover"), m_clearCover);
    m_actions.insert(QStringLiteral("CoverFromFile"), local);
    // updateCommands runs just before the menu opens, so "clear cover" reflects the picture shown
    // at that moment.
    connect(m_pages->cover, &QLabel::customContextMenuRequested, this,
            [this, menu](const QPoint& at) {
                updateCommands();
                menu->exec(m_pages->cover->mapToGlobal(at));
            });
}

// Returns false when the editor cannot open the film or an error is reported. updateCommands still
// runs in either case, so the ribbon matches whatever is shown.
bool TMoviePropertyFrm::load() {
    bool opened = false;
    RunCommand(m_prompt, QStringLiteral("无法读取影片资料。"), [&] {
        if (!m_editor.open())
            return;
        m_pages->setLists(m_editor.lists());
        buildCategoryMenu();
        showForm();
        m_pages->setCurrentIndex(TMoviePropertyPages::Basic);
        opened = true;
    });
    updateCommands();
    // Earlier answers are read only after a successful open and only when the history option is
    // on.
    if (opened && ReadOptionsSettings(m_paths.settingsPath).disHistoryList)
        readEarlierAnswers();
    return opened;
}

void TMoviePropertyFrm::readEarlierAnswers() {
    m_answersReader = std::make_unique<TBackgroundReader>(m_db);
    // The work lambda receives the reader's own TDatabase and fills m_answers. The second lambda
    // applies the answers only when the read succeeded.
    m_answersReader->start([this](TDatabase& own) { ReadEarlierAnswers(own, m_answers); },
                           [this](bool ok) {
                               if (!ok)
                                   return;
                               m_editor.setEarlierAnswers(m_answers);
                               m_pages->setCdLocations(m_answers.cdLocations);
                           });
}

void TMoviePropertyFrm::buildCategoryMenu() {
    // The menu is cleared first, so a rebuild does not duplicate entries. The add button is
    // disabled when no category exists.
    m_categoryMenu->clear();
    for (const TCategoryMenuNode& node : LoadCategoryMenu(m_db))
        fillCategoryMenu(m_categoryMenu, node);
    m_pages->myCustomAdd->setEnabled(!m_categoryMenu->isEmpty());
}

// Submenus of child categories come before the values of this category.
void TMoviePropertyFrm::fillCategoryMenu(QMenu* menu, const TCategoryMenuNode& node) {
    QMenu* entry = menu->addMenu(node.name);
    for (const TCategoryMenuNode& child : node.children)
        fillCategoryMenu(entry, child);
    for (const auto& [valueId, valueName] : node.values) {
        QAction* value = entry->addAction(valueName);
        // The category and value are captured by value because the node list from LoadCategoryMenu
        // is gone once buildCategoryMenu returns.
        connect(value, &QAction::triggered, this,
                [this, categoryId = node.categoryId, category = node.name, valueId = valueId,
                 valueName = valueName] {
                    run([&] {
                        m_editor.chooseCategoryValue(categoryId, category, valueId, valueName);
                    });
                });
    }
}

// The pages are collected first, so the command sees what was typed. If the command throws,
// showForm is skipped but updateCommands still runs. Returns RunCommand's result.
bool TMoviePropertyFrm::run(const std::function<void()>& command, const QString& action) {
    const bool done = RunCommand(m_prompt, action, [&] {
        m_pages->collect(m_editor.form());
        command();
        showForm();
    });
    updateCommands();
    return done;
}

void TMoviePropertyFrm::showForm() {
    m_pages->showForm(m_editor.form(), m_paths.posterFolder);
    updateCaption();
}

void TMoviePropertyFrm::updateCaption() {
    setWindowTitle(EditorCaption(m_pages->title->text(), m_editor.isNew()));
}

void TMoviePropertyFrm::updateCommands() {
    const TMoviePropertyPages* p = m_pages;
    // A box counts as filled only when it holds something besides spaces.
    const auto filled = [](const QLineEdit* edit) { return !edit->text().trimmed().isEmpty(); };
    const bool title = filled(p->title);
    const bool imdb = filled(p->imdbId);
    m_actions[QStringLiteral("UpdateInfo")]->setEnabled(title);
    m_actions[QStringLiteral("SearchAgain")]->setEnabled(title);
    m_actions[QStringLiteral("UpdateRating")]->setEnabled(imdb);
    m_actions[QStringLiteral("UpdateCover")]->setEnabled(imdb);
    m_actions[QStringLiteral("UpdateBoxOffice")]->setEnabled(filled(p->titleEn));
    m_actions[QStringLiteral("SiteImdb")]->setEnabled(imdb);
    m_actions[QStringLiteral("SiteImdbCn")]->setEnabled(imdb);
    m_actions[QStringLiteral("SiteDouban")]->setEnabled(filled(p->doubanId));
    m_actions[QStringLiteral("SiteBoxOffice")]->setEnabled(filled(p->boxOfficeUrl));
    p->fileDelete->setEnabled(p->files->topLevelItemCount() > 0);
    const bool discs = p->burns->topLevelItemCount() > 0;
    p->burnEdit->setEnabled(discs);
    p->burnDelete->setEnabled(discs);
    p->posterDelete->setEnabled(p->posters->count() > 0);
    p->posterImport->setEnabled(filled(p->savePath));
    // "Clear cover" is enabled only while the cover label shows a picture.
    m_clearCover->setEnabled(!p->cover->pixmap().isNull());
}

// Settings are read again on every call, so each chooser starts in the default folder configured
// at that moment.
QString TMoviePropertyFrm::startFolder() const {
    return ReadOptionsSettings(m_paths.settingsPath).defaultDir;
}

// The dialog closes only when the editor reports a save and nothing was thrown.
void TMoviePropertyFrm::saveAndExit() {
    bool saved = false;
    run([&] { saved = m_editor.save(); }, QStringLiteral("无法保存影片资料。"));
    if (saved)
        accept();
}

void TMoviePropertyFrm::addMediaFiles() {
    // An empty choice means the user cancelled, and then nothing runs.
    const QStringList chosen = m_choosers.openFiles(this, startFolder(), MediaFilter);
    if (!chosen.isEmpty())
        run([&] { m_editor.addMediaFiles(chosen); });
}

void TMoviePropertyFrm::removeMediaFiles() {
    const QList<int> rows = TMoviePropertyPages::selectedRows(m_pages->files);
    run([&] { m_editor.removeMediaFiles(rows); });
}

void TMoviePropertyFrm::chooseSavePath() {
    const QString folder = m_choosers.chooseFolder(this, startFolder());
    if (!folder.isEmpty())
        run([&] { m_editor.setSavePath(folder); });
}

void TMoviePropertyFrm::importMediaInfo() {
    const QString file = m_choosers.openFile(this, startFolder(), MediaFilter);
    if (!file.isEmpty())
        run([&] { m_editor.importMediaInfo(file); });
}

void TMoviePropertyFrm::importMediaFileInfo() {
    const QString file = m_choosers.openFile(this, startFolder(), MediaFilter);
    if (!file.isEmpty())
        run([&] { m_editor.importMediaFileInfo(file); });
}

void TMoviePropertyFrm::addAudio() {
    run([&] {
        // The dialog runs inside run(), so the form already holds the typed edits when the track
        // is added.
        TMovieProperty_AudioPropertyFrm dialog(m_editor.lists(), std::nullopt, this);
        if (dialog.exec() == QDialog::Accepted)
            m_editor.addAudio(dialog.track());
    });
}

void TMoviePropertyFrm::editAudio() {
    const std::optional<int> row = TMoviePropertyPages::selectedRow(m_pages->audio);
    run([&] {
        // The row is also checked against the form's audio list before it is indexed.
        if (!m_editor.canEditAudio(row) || *row >= m_editor.form().audio.size())
            return;
        TMovieProperty_AudioPropertyFrm dialog(m_editor.lists(), m_editor.form().audio[*row], this);
        if (dialog.exec() == QDialog::Accepted)
            m_editor.editAudio(row, dialog.track());
    });
}

void TMoviePropertyFrm::removeAudio() {
    const std::optional<int> row = TMoviePropertyPages::selectedRow(m_pages->audio);
    run([&] { m_editor.removeAudio(row); });
}

void TMoviePropertyFrm::addBurn() {
    run([&] {
        const TMovieReferenceLists& lists = m_editor.lists();
        TMovieProperty_BurnPropertyFrm dialog(m_prompt, lists.burnNames, lists.burnLocations,
                                              std::nullopt, this);
        if (dialog.exec() == QDialog::Accepted)
            m_editor.addBurn(dialog.disc());
    });
}

void TMoviePropertyFrm::editBurn() {
    const std::optional<int> row = TMoviePropertyPages::selectedRow(m_pages->burns);
    run([&] {
        if (!m_editor.canEditBurn(row) || *row >= m_editor.form().burns.size())
            return;
        const TMovieReferenceLists& lists = m_editor.lists();
        TMovieProperty_BurnPropertyFrm dialog(m_prompt, lists.burnNames, lists.burnLocations,
                                              m_editor.form().burns[*row], this);
        if (dialog.exec() == QDialog::Accepted)
            m_editor.editBurn(*row, dialog.disc());
    });
}

void TMoviePropertyFrm::removeBurn() {
    const std::optional<int> row = TMoviePropertyPages::selectedRow(m_pages->burns);
    run([&] { m_editor.removeBurn(row); });
}

// After the hard disk manager closes, the hard-disk list is reloaded from the database, so the
// page offers its current entries.
void TMoviePropertyFrm::openHardDisks() {
    run([&] {
        THDManagerFrm window(m_db, m_prompt, this);
        window.exec();
        const bool history = ReadOptionsSettings(m_paths.settingsPath).disHistoryList;
        m_pages->setHardDisks(LoadMovieReferenceLists(m_db, history).hardDisk);
    });
}

void TMoviePropertyFrm::importNfo() {
    const QString file = m_choosers.openFile(this, startFolder(), NfoFilter);
    if (!file.isEmpty())
        run([&] { m_editor.loadNfo(file); });
}

void TMoviePropertyFrm::importBluRay() {
    const QString folder = m_choosers.chooseFolder(this, startFolder());
    if (folder.isEmpty())
        return;
    // Switches to the collection page before the import, so the imported disc details are in view.
    m_pages->setCurrentIndex(TMoviePropertyPages::Collection);
    run([&] { m_editor.importBluRayFolder(folder); });
}

void TMoviePropertyFrm::addPerson(TMovieEditor::Role role) {
    const std::optional<TPerson> person =
        m_choosers.choosePerson(this, role == TMovieEditor::Role::Director);
    if (person)
        run([&] { m_editor.addPerson(role, *person); });
}

void TMoviePropertyFrm::removePerson(TMovieEditor::Role role) {
    QTreeWidget* list = role == TMovieEditor::Role::Director ? m_pages->directors : m_pages->actors;
    const std::optional<int> row = TMoviePropertyPages::selectedRow(list);
    run([&] { m_editor.removePerson(role, row); });
}

void TMoviePropertyFrm::movePerson(TMovieEditor::Role role, int delta) {
    QTreeWidget* list = role == TMovieEditor::Role::Director ? m_pages->directors : m_pages->actors;
    const std::optional<int> row = TMoviePropertyPages::selectedRow(list);
    // With no selected row there is nothing to move.
    if (!row)
        return;
    bool moved = false;
    run([&] { moved = m_editor.movePerson(role, *row, delta); });
    // The moved person stays selected, so that repeated clicks carry it on.
    if (QTreeWidgetItem* item = list->topLevelItem(moved ? *row + delta : *row))
        list->setCurrentItem(item);
}

void TMoviePropertyFrm::pickCountries() {
    run([&] {
        TMovieProperty_CountryFrm picker(m_db, m_prompt, m_editor.form().countries, this);
        // The countries are handed to the editor through the acceptor while the picker is still
        // open, and the acceptor returns the editor's result. The subtitles acceptor below always
        // returns true.
        picker.setAcceptor([&] { return m_editor.setCountries(picker.countries()); });
        picker.exec();
    });
}

void TMoviePropertyFrm::pickGenres() {
    run([&] {
        TMovieProperty_GenrePropertyFrm picker(m_db, m_prompt, m_editor.form().genres, this);
        picker.setAcceptor([&] { return m_editor.setGenres(picker.genres()); });
        picker.exec();
    });
}

void TMoviePropertyFrm::pickSubtitles() {
    run([&] {
        TMovieProperty_SubPropertyFrm picker(m_db, m_prompt, m_editor.form().subtitles, this);
        picker.setAcceptor([&] {
            m_editor.setSubtitles(picker.subtitles());
            return true;
        });
        picker.exec();
    });
}

void TMoviePropertyFrm::removeCategories() {
    const QList<int> rows = TMoviePropertyPages::selectedRows(m_pages->myCustom);
    run([&] { m_editor.removeCategories(rows); });
}

void TMoviePropertyFrm::replaceCover() {
    const QString file = m_choosers.openFile(this, startFolder(), CoverFilter);
    if (!file.isEmpty())
        run([&] { m_editor.replaceCoverFromFile(file); });
}

void TMoviePropertyFrm::addPosters() {
    const QStringList chosen =
        m_choosers.openFiles(this, m_pages->savePath->text().trimmed(), PosterFilter);
    if (!chosen.isEmpty())
        run([&] { m_editor.addPosters(chosen); });
}

void TMoviePropertyFrm::importPosters() {
    run([&] { m_editor.importSavePathPosters(); });
}

void TMoviePropertyFrm::removePosters() {
    const QList<int> indexes = m_pages->selectedPosters();
    run([&] { m_editor.removePosters(indexes); });
}

// ---- online ----

bool TMoviePropertyFrm::download(const QString& title, const QString& imdbId,
                                 const QString& doubanId) {
    // Returns true only when DownloadFilmInfo returns 1. Title and numbers are trimmed first.
    const TFilmLookup lookup{title.trimmed(), imdbId.trimmed(), doubanId.trimmed()};
    return DownloadFilmInfo(this, m_db, m_prompt, m_editor.record(), lookup) == 1;
}

bool TMoviePropertyFrm::searchAndDownload() {
    const QString title = m_editor.form().title.trimmed();
    TFilmSearchResultList found;
    // Returns false when the search does not finish. An empty result shows a hint; a single hit
    // downloads directly; several hits go through the picker first.
    if (TMsg_SearchFilmOnlineFrm::Run(this, title, QString(), found) != TFilmTitleSearch::Finished)
        return false;
    if (found.isEmpty()) {
        m_prompt.hint(QStringLiteral("没有搜索到相关影片！  "));
        return false;
    }
    if (found.size() == 1)
        return download(title, found.first().IMDBID, found.first().DouBanID);
    const std::optional<TFilmPickerChoice> choice = TAddMovieByFiles_MultResultFrm::Pick(
        this, m_prompt, title, QString(), QString(), QString(), found);
    return choice && download(choice->filmName, choice->imdbId, choice->doubanId);
}

void TMoviePropertyFrm::updateInformation() {
    run([&] {
        if (!m_prompt.askYesNo(Title, QString::fromUtf8(InformationUpdateQuestion)))
            return;
        const TMovieForm& form = m_editor.form();
        // The box office values are taken from the form before the download and handed to
        // showDownloadedFilm. Without an IMDb number the film is searched by title first.
        const TDecimal boxOffice = form.boxOffice;
        const QString boxOfficeUrl = form.boxOfficeUrl;
        const bool obtained = form.imdbId.trimmed().isEmpty()
                                  ? searchAndDownload()
                                  : download(form.title, form.imdbId, form.doubanId);
        if (obtained)
            m_editor.showDownloadedFilm(true, boxOffice, boxOfficeUrl);
    });
}

void TMoviePropertyFrm::searchAgain() {
    run([&] {
        if (searchAndDownload())
            m_editor.showDownloadedFilm(false, TDecimal(), QString());
    });
}

void TMoviePropertyFrm::updateRating() {
    run([&] {
        TMovieForm& form = m_editor.form();
        const TFilmNumbers numbers{m_editor.record().Film_info().KVXID, form.imdbId.trimmed(),
                                   form.doubanId.trimmed()};
        TRatingsDownload flow(m_prompt);
        const int result = RunFlowWithWindow(
            flow, [&] { flow.start(numbers, form.title.trimmed()); }, this);
        const TRatings& ratings = flow.ratings();
        // The rating is kept only when both the rating and the vote count are positive.
        if (result != TOnlineFlow::Done || ratings.imdbRating.toDouble() <= 0 ||
            ratings.imdbVotes <= 0)
            return;
        // The rating is taken in tenths and divided by 10. For example, 7.85 at scale 1 gives 78
        // or 79 depending on unitsAtScale's rounding, so 7.8 or 7.9. A missing value gives 0.
        form.imdbRating = double(ratings.imdbRating.unitsAtScale(1).value_or(0)) / 10;
        form.imdbVotes = ratings.imdbVotes;
    });
}

void TMoviePropertyFrm::updateCover() {
    run([&] {
        const TMovieForm& form = m_editor.form();
        const TFilmNumbers numbers{m_editor.record().Film_info().KVXID, form.imdbId.trimmed(),
                                   form.doubanId.trimmed()};
        TCoverDownload flow(m_prompt);
        // The cover is replaced only when the flow ends as Done.
        if (RunFlowWithWindow(
                flow, [&] { flow.start(numbers, form.title.trimmed()); }, this) ==
            TOnlineFlow::Done)
            m_editor.setCover(flow.cover());
    });
}

void TMoviePropertyFrm::updateBoxOffice() {
    run([&] {
        TMovieForm& form = m_editor.form();
        TDesktopBoxOfficeChooser chooser(m_prompt, this);
        TBoxOfficeBoxes boxes{form.boxOffice, form.boxOfficeUrl};
        UpdateEditorBoxOffice(boxes, chooser, m_prompt, form.title.trimmed(),
                              form.titleEn.trimmed(), form.year.trimmed());
        // The boxes go to UpdateEditorBoxOffice as the form's current values and are written back
        // to the form every time.
        form.boxOffice = boxes.amount;
        form.boxOfficeUrl = boxes.address;
    });
}

void TMoviePropertyFrm::openSite(const QString& url) {
    const QString problem = OpenUrlProblem(url);
    if (!problem.isEmpty())
        m_prompt.hint(problem);
}

bool EditMovieProperties(QWidget* parent, TDatabase& database, TMovies& record, int filmId,
                         int* savedId) {
    // The prompt is parented to the window once the window exists, so its messages appear over the
    // editor.
    TMessageBoxPrompt prompt(parent);
    const TMovieEditor::TPaths paths{PosterFolder(AppPath()), CfgFilePath()};
    TMoviePropertyFrm window(database, prompt, record, filmId, paths, parent);
    prompt.setParent(&window);
    // Returns false when opening fails or the user cancels. The caller's record and savedId are
    // changed only after an accepted save, and savedId may be null.
    if (!window.load() || window.exec() != QDialog::Accepted)
        return false;
    record = window.editor().record();
    if (savedId)
        *savedId = window.editor().filmId();
    return true;
}
