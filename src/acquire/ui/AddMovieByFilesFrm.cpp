/*
 * A dialog that gathers media files, or a Blu-ray folder, plus collection details, and turns them
 * into a new film. Its widgets are only a view over m_addition, which holds the form, the
 * reference lists and every rule. Each user action goes through run(): collect() copies the
 * widgets into the form, the command runs under the prompt, and showForm() rewrites every widget
 * from the form, with m_showing keeping signals raised during that rewrite from feeding back. File
 * choosers, the disk manager, the online steps and the hand-over to the property editor are hooks
 * bound to desktop windows at construction and replaceable through setHooks().
 */
#include "acquire/ui/AddMovieByFilesFrm.h"

#include "app/AppGlobals.h"
#include "app/Failure.h"
#include "app/Settings.h"
#include "app/UserPrompt.h"
#include "app/ui/MessageBoxPrompt.h"
#include "app/ui/UserFont.h"
#include "editors/ui/MoviePropertyFrm.h"
#include "editors/ui/MovieProperty_BurnPropertyFrm.h"
#include "editors/ui/MovieProperty_SubPropertyFrm.h"
#include "editors/ui/SaveModeBox.h"
#include "model/PosterStore.h"
#include "online/NewFilmBoxOffice.h"
#include "online/ui/AddMovieByFiles_MultResultFrm.h"
#include "online/ui/DesktopBoxOfficeChooser.h"
#include "online/ui/Msg_DownLoadFilmInfoFrm.h"
#include "online/ui/Msg_SearchFilmOnlineFrm.h"
#include "reference/ui/HDManagerFrm.h"
#include "widgets/FormControls.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Used only by the desktop chooseFiles hook, so the file dialog lists just these extensions.
const QString MediaFilter =
    QStringLiteral("支持的媒体文件(*.avi *.mkv *.ts *.rmvb *.rm *.m2ts *.vob *.dat *.evo *.mpeg "
                   "*.mpg *.mp4 *.mov *.wmv *.asf *.mts *.iso *.tp *.flv *.pmp *.3gp *.m4v *.mdf "
                   "*.nrg)");

// Combo signals are blocked while the index is set, so showing a stored ID never fires handlers
// such as mediaChosen. The index comes from indexOfId, so an ID missing from the list is handled
// however TIdNameList handles it.
void ShowId(QComboBox* combo, const TIdNameList& list, int id) {
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(list.indexOfId(id));
}

} // namespace

// The public constructor is the plain media-file window; the Blu-ray window reaches the shared
// constructor with its own kind.
TAddMovieByFilesFrm::TAddMovieByFilesFrm(TDatabase& database, TUserPrompt& prompt,
                                         const TFileAddition::TPaths& paths, QWidget* parent,
                                         std::shared_ptr<const TVolumeTable> volumes)
    : TAddMovieByFilesFrm(TAdditionKind::MediaFiles, database, prompt, paths, parent,
                          std::move(volumes)) {}

// The order matters: build() creates the widgets that ApplyUserFont restyles and connectControls
// connects, so both must follow it. m_record starts with the default save type read from the
// settings file.
TAddMovieByFilesFrm::TAddMovieByFilesFrm(TAdditionKind kind, TDatabase& database,
                                         TUserPrompt& prompt, const TFileAddition::TPaths& paths,
                                         QWidget* parent,
                                         std::shared_ptr<const TVolumeTable> volumes)
    : QDialog(parent)
    , m_db(database)
    , m_prompt(prompt)
    , m_paths(paths)
    , m_addition(database, prompt, kind, paths, std::move(volumes))
    , m_record(ReadOptionsSettings(paths.settingsPath).defaultFilmSaveType) {
    // The object name and title follow the kind, so one class serves both commands.
    setObjectName(kind == TAdditionKind::BluRay ? QStringLiteral("AddMovieByBDMVFrm")
                                                : QStringLiteral("AddMovieByFilesFrm"));
    setWindowTitle(kind == TAdditionKind::BluRay ? QStringLiteral("通过蓝光原盘添加影片")
                                                 : QStringLiteral("通过媒体文件添加影片"));
    build();
    ApplyUserFont(this);
    bindDesktopHooks();
    connectControls();
}

TAddMovieByFilesFrm::~TAddMovieByFilesFrm() = default;

// Binds each hook to a real window. The box-office chooser is created here and kept as a member
// because the lookUpBoxOffice hook dereferences it on every call.
void TAddMovieByFilesFrm::bindDesktopHooks() {
    m_boxOfficeChooser = std::make_unique<TDesktopBoxOfficeChooser>(m_prompt, this);
    m_hooks.chooseFiles = [](QWidget* parent, const QString& start) {
        return QFileDialog::getOpenFileNames(parent, QString(), start, MediaFilter);
    };
    m_hooks.chooseFolder = [](QWidget* parent, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, QStringLiteral("请选择目录"), start);
    };
    m_hooks.manageHardDisks = [this](QWidget* parent) {
        THDManagerFrm window(m_db, m_prompt, parent);
        window.exec();
    };
    // savedId is passed through so that addFilm learns the new film's ID from the property editor.
    m_hooks.handOver = [this](QWidget* parent, TMovies& record, int* savedId) {
        return EditMovieProperties(parent, m_db, record, 0, savedId);
    };
    m_hooks.online.downloadFilm = [this](TMovies& record, const TFilmLookup& lookup) {
        return DownloadFilmInfo(this, m_db, m_prompt, record, lookup);
    };
    m_hooks.online.searchTitle = [this](const QString& title, TFilmSearchResultList& results) {
        return TMsg_SearchFilmOnlineFrm::Run(this, title, QString(), results);
    };
    // The hook receives candidates, title and note, and reorders them into Pick's parameters,
    // passing empty strings for the two it does not supply.
    m_hooks.online.pickFilm = [this](const TFilmSearchResultList& candidates, const QString& title,
                                     const QString& note) {
        return TAddMovieByFiles_MultResultFrm::Pick(this, m_prompt, title, note, QString(),
                                                    QString(), candidates);
    };
    m_hooks.online.lookUpBoxOffice = [this](TMovies& record) {
        LookUpNewFilmBoxOffice(record, *m_boxOfficeChooser);
    };
}

// Only non-empty functions replace the bound ones. For example, a caller that sets just
// chooseFiles keeps the desktop folder chooser, disk manager and online steps.
void TAddMovieByFilesFrm::setHooks(const THooks& hooks) {
    const auto take = [](auto& mine, const auto& given) {
        if (given)
            mine = given;
    };
    take(m_hooks.chooseFiles, hooks.chooseFiles);
    take(m_hooks.chooseFolder, hooks.chooseFolder);
    take(m_hooks.manageHardDisks, hooks.manageHardDisks);
    take(m_hooks.handOver, hooks.handOver);
    take(m_hooks.online.downloadFilm, hooks.online.downloadFilm);
    take(m_hooks.online.searchTitle, hooks.online.searchTitle);
    take(m_hooks.online.pickFilm, hooks.online.pickFilm);
    take(m_hooks.online.lookUpBoxOffice, hooks.online.lookUpBoxOffice);
}

// The file list gets the stretch, so extra height goes to it; the class and save-mode boxes share
// the middle row in a 2:3 width ratio.
void TAddMovieByFilesFrm::build() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildHeader());
    layout->addWidget(buildFiles(), 1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(buildClasses(), 2);
    middle->addWidget(buildSaveModes(), 3);
    layout->addLayout(middle);
    layout->addWidget(buildOptions());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* add = Button(this, "btn_Add", QStringLiteral("增加"));
    auto* cancel = Button(this, "btn_Cancel", QStringLiteral("取消"));
    buttons->addWidget(add);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Add runs the whole add path; Cancel only rejects, so nothing is saved.
    connect(add, &QPushButton::clicked, this, &TAddMovieByFilesFrm::addFilm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(820, 700);
}

// The folder-name row exists only for Blu-ray; otherwise m_folderName and m_openBluRay stay null,
// which showForm and connectControls check before using them.
QWidget* TAddMovieByFilesFrm::buildHeader() {
    auto* box = new QWidget(this);
    m_title = Named(new QLineEdit(box), "edt_Title");
    m_folderIsTitle =
        Named(new QCheckBox(QStringLiteral("文件夹名为影片名称"), box), "chk_FolderNameIsTitle");
    m_imdbLink = Named(new QLineEdit(box), "edt_IMDbURL");
    m_imdbLink->setPlaceholderText(QStringLiteral("https://www.imdb.com/title/tt0000000/"));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("影片名称："), box), 0, 0);
    grid->addWidget(m_title, 0, 1);
    grid->addWidget(m_folderIsTitle, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("IMDb链接："), box), 1, 0);
    grid->addWidget(m_imdbLink, 1, 1, 1, 2);
    if (m_addition.kind() == TAdditionKind::BluRay) {
        m_folderName = Named(new QLineEdit(box), "edt_FolderName");
        m_folderName->setReadOnly(true);
        m_openBluRay = Button(box, "btn_OpenBDMV", QStringLiteral("打开蓝光文件夹"));
        grid->addWidget(new QLabel(QStringLiteral("文件夹名："), box), 2, 0);
        grid->addWidget(m_folderName, 2, 1);
        grid->addWidget(m_openBluRay, 2, 2);
    }
    grid->setColumnStretch(1, 1);
    return box;
}

QWidget* TAddMovieByFilesFrm::buildFiles() {
    auto* box = new QGroupBox(QStringLiteral("媒体文件"), this);
    // The first column stretches while the size column keeps a fixed 110 pixels.
    m_files = List(box, "lst_coll_FileList", {QStringLiteral("文件"), QStringLiteral("大小")}, 2);
    m_files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_files->header()->setStretchLastSection(false);
    m_files->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_files->setColumnWidth(1, 110);
    m_fileAdd = Button(box, "btn_Coll_File_Add", QStringLiteral("增加"));
    m_fileDelete = Button(box, "btn_Coll_File_Del", QStringLiteral("删除"));
    // The capacity is entered in GB with two decimals, from 0 up to 1e7.
    m_capacity = Named(new QDoubleSpinBox(box), "spe_Coll_Capacity");
    m_capacity->setRange(0, 1e7);
    m_capacity->setDecimals(2);
    m_capacity->setSuffix(QStringLiteral(" GB"));
    m_collDate = DateBox(box, "de_Coll_CollDate");
    m_number = Named(new QLineEdit(box), "edt_Coll_Number");

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_fileAdd);
    buttons->addWidget(m_fileDelete);
    buttons->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("总容量："), box));
    row->addWidget(m_capacity, 1);
    row->addWidget(new QLabel(QStringLiteral("收藏日期："), box));
    row->addWidget(m_collDate, 1);
    row->addWidget(new QLabel(QStringLiteral("收藏编号："), box));
    row->addWidget(m_number, 1);
    auto* grid = new QGridLayout(box);
    grid->addWidget(m_files, 0, 0);
    grid->addLayout(buttons, 0, 1);
    grid->addLayout(row, 1, 0, 1, 2);
    return box;
}

// The subtitle field is read-only; it changes only through pickSubtitles, which edits the form and
// lets showForm redisplay it.
QWidget* TAddMovieByFilesFrm::buildClasses() {
    auto* box = new QGroupBox(QStringLiteral("分类信息"), this);
    m_media = Combo(box, "cbb_Coll_Media");
    m_filmVersion = Combo(box, "cbb_Coll_FilmVersion");
    m_group = Combo(box, "cbb_Coll_Group");
    m_threeD = Combo(box, "cbb_Coll_3D");
    auto* subtitleBox = new QWidget(box);
    m_subtitles = Named(new QLineEdit(subtitleBox), "btnedt_Coll_SubTitle");
    m_subtitles->setReadOnly(true);
    auto* subtitleButton = Named(new QToolButton(subtitleBox), "btn_Coll_SubTitle");
    subtitleButton->setText(QStringLiteral("..."));
    auto* subtitleRow = new QHBoxLayout(subtitleBox);
    subtitleRow->setContentsMargins(0, 0, 0, 0);
    subtitleRow->setSpacing(2);
    subtitleRow->addWidget(m_subtitles, 1);
    subtitleRow->addWidget(subtitleButton);
    connect(subtitleButton, &QToolButton::clicked, this, &TAddMovieByFilesFrm::pickSubtitles);

    auto* grid = new QGridLayout(box);
    const std::pair<QString, QWidget*> rows[] = {
        {QStringLiteral("媒体类型："), m_media}, {QStringLiteral("影片版本："), m_filmVersion},
        {QStringLiteral("制作组："), m_group},   {QStringLiteral("2D/3D："), m_threeD},
        {QStringLiteral("字幕："), subtitleBox},
    };
    int row = 0;
    // Each caption and field share a row; the stretch after the last row keeps the fields packed
    // at the top.
    for (const auto& [caption, field] : rows) {
        grid->addWidget(new QLabel(caption, box), row, 0);
        grid->addWidget(field, row++, 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
    return box;
}

// The save-mode box is built without a parent and becomes a child once build() adds it to the
// layout. Its widget pointers are copied into members so collect and showForm can reach them
// directly.
QWidget* TAddMovieByFilesFrm::buildSaveModes() {
    m_saveModeBox = new TSaveModeBox;
    TSaveModeBox& b = *m_saveModeBox;
    m_cdType = b.cdType;
    m_cdCount = b.cdCount;
    m_cdLocation = b.cdLocation;
    m_cdDate = b.cdDate;
    m_cdPrice = b.cdPrice;
    m_hardDisk = b.hardDisk;
    m_burnType = b.burnType;
    m_burnCount = b.burnCount;
    m_burns = b.burns;
    m_burnEdit = b.burnEdit;
    m_burnDelete = b.burnDelete;
    connect(b.hardDiskManager, &QPushButton::clicked, this, &TAddMovieByFilesFrm::manageHardDisks);
    connect(b.burnAdd, &QPushButton::clicked, this, &TAddMovieByFilesFrm::addBurn);
    connect(m_burnEdit, &QPushButton::clicked, this, &TAddMovieByFilesFrm::editBurn);
    connect(m_burnDelete, &QPushButton::clicked, this, &TAddMovieByFilesFrm::removeBurn);
    return m_saveModeBox;
}

// The cover-from-folder option exists only for media files, so m_coverFromFolder stays null for
// Blu-ray, and collect and showForm skip it.
QWidget* TAddMovieByFilesFrm::buildOptions() {
    auto* box = new QGroupBox(QStringLiteral("选项"), this);
    m_importNfo =
        Named(new QCheckBox(QStringLiteral("搜索目录内的NFO文件并导入"), box), "chk_ImportNfo");
    m_importPosters = Named(new QCheckBox(QStringLiteral("搜索目录内的JPG文件作为海报导入"), box),
                            "chk_ImportPosters");
    m_downloadOnline =
        Named(new QCheckBox(QStringLiteral("在线下载影片资料"), box), "chk_DownloadOnline");
    auto* grid = new QGridLayout(box);
    grid->addWidget(m_importNfo, 0, 0);
    grid->addWidget(m_importPosters, 0, 1);
    grid->addWidget(m_downloadOnline, 1, 0);
    // A disc's folder holds its menu pictures, not a cover.
    if (m_addition.kind() == TAdditionKind::MediaFiles) {
        m_coverFromFolder =
            Named(new QCheckBox(QStringLiteral("无法下载封面时使用目录内的JPG文件作为封面"), box),
                  "chk_CoverFromFolder");
        grid->addWidget(m_coverFromFolder, 1, 1);
    }
    return box;
}

void TAddMovieByFilesFrm::connectControls() {
    connect(m_fileAdd, &QPushButton::clicked, this, &TAddMovieByFilesFrm::chooseFiles);
    connect(m_fileDelete, &QPushButton::clicked, this, &TAddMovieByFilesFrm::removeFiles);
    // clicked fires only for user clicks, not for showForm's setChecked, so redisplaying the form
    // does not rerun the command.
    connect(m_folderIsTitle, &QCheckBox::clicked, this, &TAddMovieByFilesFrm::titleBoxClicked);
    connect(m_media, &QComboBox::currentIndexChanged, this, &TAddMovieByFilesFrm::mediaChosen);
    // Edit and Delete are enabled only while a disc row is selected; showForm disables both after
    // rebuilding the list, which drops the selection.
    connect(m_burns, &QTreeWidget::itemSelectionChanged, this, [this] {
        const bool chosen = SelectedRow(m_burns).has_value();
        m_burnEdit->setEnabled(chosen);
        m_burnDelete->setEnabled(chosen);
    });
    if (m_openBluRay)
        connect(m_openBluRay, &QPushButton::clicked, this, &TAddMovieByFilesFrm::openBluRayFolder);
}

// The combos are filled even when open() fails, and open's result is returned; RunAddMovieByFiles
// then returns 0 without showing the window. The location text is cleared so the editable combo
// does not start on its first entry before showForm sets the form's value.
bool TAddMovieByFilesFrm::load() {
    const bool read = m_addition.open();
    const TMovieReferenceLists& lists = m_addition.lists();
    SetItems(m_media, lists.media.names);
    SetItems(m_filmVersion, lists.filmVersion.names);
    SetItems(m_group, lists.group.names);
    SetItems(m_threeD, lists.threeD.names);
    SetItems(m_cdType, lists.cdType.names);
    SetItems(m_burnType, lists.burnType.names);
    SetItems(m_hardDisk, lists.hardDisk.names);
    SetItems(m_cdLocation, lists.cdLocations);
    m_cdLocation->setEditText(QString());
    showForm();
    return read;
}

// collect() runs first so the command sees the current edits, and showForm() runs whatever the
// result, so the widgets always show the state the addition ended with. An empty failure message
// goes to RunCommand, and its result is returned.
bool TAddMovieByFilesFrm::run(const std::function<void()>& command) {
    collect();
    const bool done = RunCommand(m_prompt, QString(), command);
    showForm();
    return done;
}

// Skipped while showForm is writing, since half-updated widgets would overwrite the form. Files,
// subtitles and disc rows are not read here: they live only in the form and change only through
// commands.
void TAddMovieByFilesFrm::collect() {
    if (m_showing)
        return;
    TAdditionForm& form = m_addition.form();
    const TMovieReferenceLists& lists = m_addition.lists();
    form.title = m_title->text();
    form.imdbLink = m_imdbLink->text();
    form.folderNameIsTitle = m_folderIsTitle->isChecked();
    form.importNfo = m_importNfo->isChecked();
    form.importPosters = m_importPosters->isChecked();
    form.downloadOnline = m_downloadOnline->isChecked();
    if (m_coverFromFolder)
        form.coverFromFolder = m_coverFromFolder->isChecked();
    form.capacity = m_capacity->value();
    form.collDate = ReadDate(m_collDate);
    form.number = m_number->text();
    form.mediaId = lists.media.idAt(m_media->currentIndex());
    form.filmVersionId = lists.filmVersion.idAt(m_filmVersion->currentIndex());
    form.groupId = lists.group.idAt(m_group->currentIndex());
    form.threeDId = lists.threeD.idAt(m_threeD->currentIndex());
    form.saveMode = m_saveModeBox->saveMode();
    form.cdTypeId = lists.cdType.idAt(m_cdType->currentIndex());
    form.cdCount = m_cdCount->value();
    form.cdLocation = m_cdLocation->currentText();
    form.cdDate = ReadDate(m_cdDate);
    // An untouched price keeps the exact amount (the box shows two decimals).
    if (!qFuzzyCompare(m_cdPrice->value() + 1, std::round(m_shownPrice.toDouble() * 100) / 100 + 1))
        form.cdPrice = TDecimal(std::llround(m_cdPrice->value() * 10000), 4);
    form.hardDiskId = lists.hardDisk.idAt(m_hardDisk->currentIndex());
    form.burnTypeId = lists.burnType.idAt(m_burnType->currentIndex());
    form.burnCount = m_burnCount->value();
}

// m_shownPrice records the exact stored price for collect's comparison. Both lists are rebuilt
// from scratch, so any selection is lost.
void TAddMovieByFilesFrm::showForm() {
    m_showing = true;
    const TAdditionForm& form = m_addition.form();
    const TMovieReferenceLists& lists = m_addition.lists();
    SetText(m_title, form.title);
    SetText(m_imdbLink, form.imdbLink);
    if (m_folderName)
        SetText(m_folderName, form.folderName);
    m_folderIsTitle->setChecked(form.folderNameIsTitle);
    m_importNfo->setChecked(form.importNfo);
    m_importPosters->setChecked(form.importPosters);
    m_downloadOnline->setChecked(form.downloadOnline);
    if (m_coverFromFolder)
        m_coverFromFolder->setChecked(form.coverFromFolder);
    m_files->clear();
    for (const TMediaFile& file : form.files)
        m_files->addTopLevelItem(new QTreeWidgetItem(
            {file.FileName, file.DisplaySize, file.FullFileName, QString::number(file.FileSize)}));
    m_fileDelete->setEnabled(!form.files.isEmpty());
    m_capacity->setValue(form.capacity);
    ShowDate(m_collDate, form.collDate);
    SetText(m_number, form.number);
    ShowId(m_media, lists.media, form.mediaId);
    ShowId(m_filmVersion, lists.filmVersion, form.filmVersionId);
    ShowId(m_group, lists.group, form.groupId);
    ShowId(m_threeD, lists.threeD, form.threeDId);
    SetText(m_subtitles, m_addition.subtitleText());
    m_saveModeBox->showSaveMode(form.saveMode);
    ShowId(m_cdType, lists.cdType, form.cdTypeId);
    m_cdCount->setValue(form.cdCount);
    if (m_cdLocation->currentText() != form.cdLocation)
        m_cdLocation->setEditText(form.cdLocation);
    ShowDate(m_cdDate, form.cdDate);
    m_shownPrice = form.cdPrice;
    m_cdPrice->setValue(std::round(form.cdPrice.toDouble() * 100) / 100);
    ShowId(m_hardDisk, lists.hardDisk, form.hardDiskId);
    ShowId(m_burnType, lists.burnType, form.burnTypeId);
    m_burnCount->setValue(form.burnCount);
    m_burns->clear();
    for (const TBurn& disc : form.burns)
        m_burns->addTopLevelItem(new QTreeWidgetItem({disc.Name, disc.Locate, disc.note}));
    m_burnEdit->setEnabled(false);
    m_burnDelete->setEnabled(false);
    m_showing = false;
}

// The start folder is read from the settings on each call. A cancelled chooser yields an empty
// list, which still goes through run and addFiles.
void TAddMovieByFilesFrm::chooseFiles() {
    const QString start = ReadOptionsSettings(m_paths.settingsPath).defaultDir;
    const QStringList chosen = m_hooks.chooseFiles(this, start);
    run([&] { m_addition.addFiles(chosen); });
}

void TAddMovieByFilesFrm::removeFiles() {
    const QList<int> rows = SelectedRows(m_files);
    run([&] { m_addition.removeFiles(rows); });
}

void TAddMovieByFilesFrm::titleBoxClicked() {
    run([&] { m_addition.setFolderNameIsTitle(m_folderIsTitle->isChecked()); });
}

// Index changes while the form is being shown are ignored. The ID is read before run, from the
// index the user just chose.
void TAddMovieByFilesFrm::mediaChosen() {
    if (m_showing)
        return;
    const int id = m_addition.lists().media.idAt(m_media->currentIndex());
    run([&] { m_addition.setMediaId(id); });
}

// An empty path means the chooser was cancelled, so nothing runs and the form stays as it was.
void TAddMovieByFilesFrm::openBluRayFolder() {
    const QString start = ReadOptionsSettings(m_paths.settingsPath).defaultDir;
    const QString folder = m_hooks.chooseFolder(this, start);
    if (!folder.isEmpty())
        run([&] { m_addition.openBluRayFolder(folder); });
}

// The disk manager can add or remove disks, so the list is reloaded and the combo refilled inside
// the command; showForm afterwards reselects the form's disk ID in the new list.
void TAddMovieByFilesFrm::manageHardDisks() {
    run([&] {
        m_hooks.manageHardDisks(this);
        m_addition.reloadHardDisks();
        SetItems(m_hardDisk, m_addition.lists().hardDisk.names);
    });
}

// The picker opens on the form's subtitles, and its acceptor writes the new choice straight into
// the form, which showForm then displays.
void TAddMovieByFilesFrm::pickSubtitles() {
    run([&] {
        TMovieProperty_SubPropertyFrm picker(m_db, m_prompt, m_addition.form().subtitles, this);
        picker.setAcceptor([&] {
            m_addition.form().subtitles = picker.subtitles();
            return true;
        });
        picker.exec();
    });
}

// Only an accepted dialog adds a disc; std::nullopt opens it with no disc to edit.
void TAddMovieByFilesFrm::addBurn() {
    run([&] {
        const TMovieReferenceLists& lists = m_addition.lists();
        TMovieProperty_BurnPropertyFrm dialog(m_prompt, lists.burnNames, lists.burnLocations,
                                              std::nullopt, this);
        if (dialog.exec() == QDialog::Accepted)
            m_addition.addBurn(dialog.disc());
    });
}

// The row is read before run, because showForm at the end rebuilds the list. canEditBurn is
// checked before the row is dereferenced and the disc is fetched with at().
void TAddMovieByFilesFrm::editBurn() {
    const std::optional<int> row = SelectedRow(m_burns);
    run([&] {
        if (!m_addition.canEditBurn(row))
            return;
        const TMovieReferenceLists& lists = m_addition.lists();
        TMovieProperty_BurnPropertyFrm dialog(m_prompt, lists.burnNames, lists.burnLocations,
                                              m_addition.form().burns.at(*row), this);
        if (dialog.exec() == QDialog::Accepted)
            m_addition.editBurn(*row, dialog.disc());
    });
}

// The row may be empty; removeBurn in the addition decides what that means.
void TAddMovieByFilesFrm::removeBurn() {
    const std::optional<int> row = SelectedRow(m_burns);
    run([&] { m_addition.removeBurn(row); });
}

void TAddMovieByFilesFrm::addFilm() {
    // The window is hidden while a film is prepared; a second click then
    // cannot reach it, but a queued one must not start another add.
    if (m_busy)
        return;
    m_busy = true;
    bool confirmed = false;
    // confirmAdd goes through run, so the current edits are collected and any failure is reported.
    // An unconfirmed add clears m_busy and leaves the window open.
    run([&] { confirmed = m_addition.confirmAdd(); });
    if (!confirmed) {
        m_busy = false;
        return;
    }
    // Hiding and then processing events lets the window actually disappear before the preparation
    // opens its own search, picker and download windows.
    hide();
    QApplication::processEvents();
    // A fresh record with the default save type is used on each attempt, so a failed preparation
    // leaves m_record untouched.
    TMovies record(ReadOptionsSettings(m_paths.settingsPath).defaultFilmSaveType);
    bool prepared = false;
    RunCommand(m_prompt, QStringLiteral("无法添加影片。"),
               [&] { prepared = m_addition.prepareRecord(record, m_hooks.online); });
    // m_busy is cleared once preparation ends; on failure the window comes back with its form as
    // it was, ready for another try.
    m_busy = false;
    if (!prepared) {
        show();
        return;
    }
    m_record = record;
    int savedId = 0;
    bool saved = false;
    RunCommand(m_prompt, QStringLiteral("无法添加影片。"),
               [&] { saved = m_hooks.handOver(parentWidget(), m_record, &savedId); });
    m_savedId = saved ? savedId : 0;
    // Ends exec with Accepted only for a saved film, so the Run functions return the ID only then.
    done(saved ? QDialog::Accepted : QDialog::Rejected);
}

// Runs the media-file window modally; the prompt is created first because the window takes it,
// then reparented to the window.
int RunAddMovieByFiles(QWidget* parent, TDatabase& database) {
    TMessageBoxPrompt prompt(parent);
    TAddMovieByFilesFrm window(database, prompt, {CfgFilePath(), PosterFolder(AppPath())}, parent);
    prompt.setParent(&window);
    if (!window.load())
        return 0;
    // The queued call opens the file chooser only once exec's event loop is running, so the window
    // comes up first.
    QTimer::singleShot(0, &window, [&window] { window.chooseFiles(); });
    return window.exec() == QDialog::Accepted ? window.savedFilmId() : 0;
}
