/*
 * Builds the options dialog over a TOptionsModel loaded in the constructor: six pages in a stacked
 * widget, chosen by an exclusive column of tool buttons. Each control is made by a helper that
 * reads its first value from the model and writes each change by the user straight back to it.
 * Nothing is stored until 保存: save asks the model for its first problem and shows it on its page,
 * otherwise the model saves, and only then does a newly chosen no-cover picture go to the
 * database. File choices, hints and player edits go through injected objects, and TOptionChooser's
 * methods are virtual.
 */
#include "online/ui/OptionFrm.h"

#include "app/AppGlobals.h"
#include "app/UserPrompt.h"
#include "app/ui/UserFont.h"
#include "db/DbError.h"
#include "model/CoverStore.h"
#include "online/FilmSourceSettings.h"
#include "online/HttpGetHTMLThread.h"
#include "online/ImdbAddressList.h"
#include "online/NoCoverPicture.h"
#include "online/ui/OptionChooser.h"
#include "online/ui/Option_IMDbFrm.h"
#include "online/ui/Option_PlayerFrm.h"
#include "platform/PathUtils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using TOption = TOptionsModel::TOption;

namespace {

// The position in this list is the action number stored for each view's double click; the three
// view combos and showDoubleClickInUse index it directly.
const QStringList DoubleClickActions{QStringLiteral("播放影片"), QStringLiteral("编辑影片资料"),
                                     QStringLiteral("显示封面图片"), QStringLiteral("显示海报")};

// A folder as the settings keep it: native separators and exactly one at the end.
QString FolderSetting(const QString& folder) {
    // Removing before adding means a folder that already ends in a separator does not get a second
    // one.
    return AddTrailingBackslash(RemoveTrailingBackslash(QDir::toNativeSeparators(folder)));
}

// Wraps a page layout in a widget with no parent; adding it to the stacked widget later gives it
// an owner.
QWidget* PageOf(QLayout* layout) {
    auto* page = new QWidget;
    page->setLayout(layout);
    return page;
}

// With stretch on, the trailing space keeps the widgets at their natural width on the left; with
// it off, a line edit can fill the row beside its "..." button.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets, bool stretch = true) {
    auto* row = new QHBoxLayout;
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    if (stretch)
        row->addStretch();
    return row;
}

// The control that holds the value a check refused.
const char* ControlOf(TOptionsModel::TCheck check) {
    using TCheck = TOptionsModel::TCheck;
    // Maps each check to the object name given to its control, so showProblem can find and focus
    // it with findChild; renaming one of those controls needs the same name here.
    switch (check) {
    case TCheck::ActorsCount:
        return "spin_ActorsCount";
    case TCheck::TimeOut:
        return "spin_TimeOut";
    case TCheck::ImdbAddress:
        return "cb_IMDbUrl";
    case TCheck::BackupPath:
        return "edt_BackupPath";
    case TCheck::PageSize:
        return "spin_PageSize";
    case TCheck::TmtFolder:
        return "edt_TMTPath";
    case TCheck::FastCopyExe:
        return "edt_FastCopyExe";
    case TCheck::BoxofficeSec:
        return "spin_BoxofficeSec";
    }
    return "";
}

} // namespace

// Order matches the Page values and the order the pages are added, since the toggles' ids and
// showPage rely on the index being the same in both.
QStringList TOptionFrm::PageCaptions() {
    return {QStringLiteral("常规"), QStringLiteral("操作与播放"), QStringLiteral("影片资料"),
            QStringLiteral("备份"), QStringLiteral("封面视图"),   QStringLiteral("在线资料来源")};
}

TOptionFrm::TOptionFrm(TDatabase& database, TUserPrompt& prompt, TOptionChooser& chooser,
                       QWidget* parent)
    : TOptionFrm(database, prompt, chooser, CfgFilePath(), ImdbAddressFilePath(), parent) {}

// Both file paths come in explicitly here; the other constructor passes CfgFilePath and
// ImdbAddressFilePath.
TOptionFrm::TOptionFrm(TDatabase& database, TUserPrompt& prompt, TOptionChooser& chooser,
                       const QString& settingsPath, const QString& imdbAddressPath, QWidget* parent)
    : QDialog(parent)
    , m_db(database)
    , m_prompt(prompt)
    , m_chooser(chooser)
    , m_settingsPath(settingsPath)
    , m_imdbPath(imdbAddressPath)
    , m_model(settingsPath, imdbAddressPath)
    , m_pageButtons(new QButtonGroup(this))
    , m_pages(new QStackedWidget(this)) {
    // Opening the dialog provides the address list the IMDb page needs.
    EnsureImdbAddressFile(m_imdbPath);
    // Loaded before any page is built, since every control helper reads its first value from the
    // model.
    m_model.load();
    setObjectName(QStringLiteral("TOptionFrm"));
    setWindowTitle(QStringLiteral("首选项"));
    m_pages->setObjectName(QStringLiteral("pc_Options"));

    const char* const buttonNames[] = {"btn_General", "btn_Operation", "btn_FilmInfo",
                                       "btn_Backup",  "btn_CoverView", "btn_Sources"};
    auto* toggles = new QVBoxLayout;
    // One toggle per page, named and captioned by index, so buttonNames and PageCaptions need an
    // entry for each page.
    for (int page = 0; page < PageCount; ++page) {
        auto* toggle = new QToolButton(this);
        toggle->setObjectName(QLatin1String(buttonNames[page]));
        toggle->setText(PageCaptions()[page]);
        toggle->setCheckable(true);
        toggle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        toggle->setMinimumHeight(36);
        m_pageButtons->addButton(toggle, page);
        toggles->addWidget(toggle);
    }
    toggles->addStretch();
    m_pageButtons->setExclusive(true);

    // Added in Page order: the index in the stack is the Page value that currentPage casts back.
    m_pages->addWidget(buildGeneralPage());
    m_pages->addWidget(buildOperationPage());
    m_pages->addWidget(buildFilmInfoPage());
    m_pages->addWidget(buildBackupPage());
    m_pages->addWidget(buildCoverViewPage());
    m_pages->addWidget(buildSourcesPage());
    // idClicked passes the toggle's id, which is its page index because toggles and pages were
    // added in the same order.
    connect(m_pageButtons, &QButtonGroup::idClicked, m_pages, &QStackedWidget::setCurrentIndex);

    auto* body = new QHBoxLayout;
    auto* toggleColumn = new QWidget(this);
    toggleColumn->setLayout(toggles);
    toggleColumn->setFixedWidth(110);
    body->addWidget(toggleColumn);
    body->addWidget(m_pages, 1);

    auto* saveButton = button("btn_Save", QStringLiteral("保存"));
    auto* cancelButton = button("btn_Cancel", QStringLiteral("取消"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    // save closes the window only after every step succeeded; 取消 closes it without calling the
    // model's save.
    connect(saveButton, &QPushButton::clicked, this, &TOptionFrm::save);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Opens on the general page with its toggle checked; switching the stack alone would leave no
    // toggle checked.
    showPage(General);
    ApplyUserFont(this);
    resize(760, 600);
}

// ---- control helpers ------------------------------------------------------------

QComboBox* TOptionFrm::combo(const char* name, const QStringList& items, TOption option) {
    auto* box = new QComboBox(this);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    const int value = m_model.value(option);
    // Example: with three items, a stored 5 shows no selection (index -1) instead of a wrong item,
    // and the model keeps 5.
    box->setCurrentIndex(value >= 0 && value < items.size() ? value : -1);
    // Only a choice of the user changes the value: a stored number the list
    // does not offer is kept.
    connect(box, &QComboBox::activated, this,
            [this, option](int index) { m_model.setValue(option, index); });
    return box;
}

QCheckBox* TOptionFrm::check(const char* name, const QString& caption, TOption option) {
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(QLatin1String(name));
    // Set before the toggled connection exists, so the first state is not written back to the
    // model.
    box->setChecked(m_model.isOn(option));
    connect(box, &QCheckBox::toggled, this, [this, option](bool on) { m_model.setOn(option, on); });
    return box;
}

QSpinBox* TOptionFrm::spin(const char* name, int minimum, int maximum, TOption option) {
    auto* box = new QSpinBox(this);
    box->setObjectName(QLatin1String(name));
    box->setRange(minimum, maximum);
    // setValue after setRange clamps a stored number outside minimum..maximum in the box, but
    // valueChanged is connected only afterwards, so the model keeps the stored number until the
    // user changes it.
    box->setValue(m_model.value(option));
    box->setMinimumWidth(70);
    connect(box, &QSpinBox::valueChanged, this,
            [this, option](int value) { m_model.setValue(option, value); });
    return box;
}

QLineEdit* TOptionFrm::edit(const char* name, TOption option) {
    // textEdited fires only for typing, not for setText, so the choosers below must update the
    // model themselves after setting a field.
    auto* field = new QLineEdit(m_model.text(option), this);
    field->setObjectName(QLatin1String(name));
    connect(field, &QLineEdit::textEdited, this,
            [this, option](const QString& text) { m_model.setText(option, text); });
    return field;
}

QPushButton* TOptionFrm::button(const char* name, const QString& caption) {
    auto* pushButton = new QPushButton(caption, this);
    pushButton->setObjectName(QLatin1String(name));
    // The "..." browse buttons get a fixed narrow width.
    if (caption == QLatin1String("..."))
        pushButton->setFixedWidth(32);
    return pushButton;
}

// ---- pages ----------------------------------------------------------------------

QWidget* TOptionFrm::buildGeneralPage() {
    auto* skin =
        combo("cb_Skin", {QStringLiteral("蓝色"), QStringLiteral("黑色"), QStringLiteral("银色")},
              TOption::SkinID);
    // Slots of one signal run in connection order, so skinChosen is called after combo's own slot
    // has stored the new skin in the model.
    connect(skin, &QComboBox::activated, this, &TOptionFrm::skinChosen);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("外观配色方案："), skin);
    form->addRow(
        QStringLiteral("界面字体："),
        combo("cb_Font", {QStringLiteral("宋体"), QStringLiteral("微软雅黑")}, TOption::FontID));
    form->addRow(
        QStringLiteral("检测更新："),
        combo("cb_CheckUpgrade",
              {QStringLiteral("每天一次"), QStringLiteral("每周一次"), QStringLiteral("从不")},
              TOption::CheckUpgrade));
    form->addRow(check("chk_Pages", QStringLiteral("启用数据分页功能"), TOption::PagesStatus));
    form->addRow(QStringLiteral("每页数据量："),
                 spin("spin_PageSize", 0, 100000, TOption::PageSize));
    form->addRow(
        check("chk_RemoteAuto", QStringLiteral("启动时进入遥控界面"), TOption::RemoteAuto));
    form->addRow(check("chk_DisHistoryList",
                       QStringLiteral("在下拉列表中显示非硬盘保存的保存位置、碟片编号等历史信息"),
                       TOption::DisHistoryList));
    return PageOf(form);
}

QWidget* TOptionFrm::buildOperationPage() {
    const TOption views[] = {TOption::DBClickCoverView, TOption::DBClickGridView,
                             TOption::DBClickPageView};
    const char* const names[] = {"cb_DBClickCover", "cb_DBClickGrid", "cb_DBClickPage"};
    const char* const captions[] = {"封面视图双击操作：", "列表视图双击操作：",
                                    "页面视图双击操作："};
    auto* form = new QFormLayout;
    // The view combos sit in m_dbClick in view order 0 cover, 1 grid, 2 page; doubleClickChosen
    // reports that index with the chosen action, and showDoubleClickInUse writes back in the same
    // order.
    for (int view = 0; view < 3; ++view) {
        m_dbClick[view] = combo(names[view], DoubleClickActions, views[view]);
        connect(m_dbClick[view], &QComboBox::activated, this,
                [this, view](int action) { emit doubleClickChosen(view, action); });
        form->addRow(QString::fromUtf8(captions[view]), m_dbClick[view]);
    }
    form->addRow(QStringLiteral("导演和演员列表双击操作："),
                 combo("cb_DBClickArtist",
                       {QStringLiteral("显示相片"), QStringLiteral("显示属性编辑窗口"),
                        QStringLiteral("在线更新资料")},
                       TOption::DBClickArtistList));

    form->addRow(check("chk_TMT", QStringLiteral("使用TMT播放蓝光原盘"), TOption::PlayBluyByTMT));
    m_tmtPath = edit("edt_TMTPath", TOption::TMTPath);
    // Read-only: the TMT folder changes only through chooseTmtFolder, which also looks for the
    // start program and sets TMTExe.
    m_tmtPath->setReadOnly(true);
    auto* tmtButton = button("btn_TMTPath", QStringLiteral("..."));
    connect(tmtButton, &QPushButton::clicked, this, &TOptionFrm::chooseTmtFolder);
    form->addRow(QStringLiteral("TMT安装目录："), Row({m_tmtPath, tmtButton}, false));

    m_copySystem = new QRadioButton(QStringLiteral("使用系统复制移动功能"), this);
    m_copySystem->setObjectName(QStringLiteral("rb_CopySystem"));
    m_copyFast = new QRadioButton(QStringLiteral("使用FastCopy复制"), this);
    m_copyFast->setObjectName(QStringLiteral("rb_CopyFastCopy"));
    (m_model.value(TOption::Copy) == 0 ? m_copySystem : m_copyFast)->setChecked(true);
    form->addRow(Row({m_copySystem, m_copyFast}));
    m_fastCopyExe = edit("edt_FastCopyExe", TOption::FastCopyExe);
    m_fastCopyButton = button("btn_FastCopyExe", QStringLiteral("..."));
    connect(m_fastCopyButton, &QPushButton::clicked, this, &TOptionFrm::chooseFastCopy);
    form->addRow(QStringLiteral("FastCopy主程序："), Row({m_fastCopyExe, m_fastCopyButton}, false));
    m_moveByFastCopy = check("chk_MoveByFastCopy", QStringLiteral("移动也调用FastCopy（不推荐）"),
                             TOption::MoveByFastCopy);
    form->addRow(m_moveByFastCopy);
    // Enables the FastCopy controls to match the radio checked above, before the toggled
    // connection exists.
    showCopyMethod();
    // Only m_copyFast is watched: the two radios share a parent and are auto-exclusive, so
    // checking either one toggles this one, and the model gets 1 or 0.
    connect(m_copyFast, &QRadioButton::toggled, this, [this](bool fast) {
        m_model.setValue(TOption::Copy, fast ? 1 : 0);
        showCopyMethod();
    });

    auto* layout = new QVBoxLayout;
    layout->addLayout(form);
    layout->addWidget(buildPlayers(this), 1);
    return PageOf(layout);
}

QWidget* TOptionFrm::buildPlayers(QWidget* parent) {
    auto* group = new QGroupBox(QStringLiteral("非原盘播放器"), parent);
    group->setObjectName(QStringLiteral("gb_Players"));
    m_players = new QListWidget(group);
    m_players->setObjectName(QStringLiteral("lv_Players"));
    m_players->setMinimumHeight(70);
    auto* add = button("btn_AddPlayer", QStringLiteral("增加"));
    m_editPlayer = button("btn_EditPlayer", QStringLiteral("修改"));
    m_deletePlayer = button("btn_DeletePlayer", QStringLiteral("删除"));
    m_defaultPlayer = new QComboBox(group);
    m_defaultPlayer->setObjectName(QStringLiteral("cb_DefaultPlayer"));
    m_defaultPlayer->setMinimumWidth(160);

    auto* side = new QVBoxLayout;
    side->addWidget(add);
    side->addWidget(m_editPlayer);
    side->addWidget(m_deletePlayer);
    side->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addWidget(m_players, 1);
    lists->addLayout(side);
    auto* layout = new QVBoxLayout(group);
    layout->addLayout(lists);
    layout->addLayout(Row({new QLabel(QStringLiteral("默认播放器："), group), m_defaultPlayer}));

    const QList<TOptionsModel::TPlayer>& players = m_model.players();
    const int chosen = m_model.defaultPlayer();
    // Example: players A and B with a stored default of 1 show B as the default; a stored 4 shows
    // no default.
    showPlayers(players, chosen >= 0 && chosen < players.size() ? players[chosen].name : QString());
    // A stored default the list does not hold is kept until the user picks one.
    m_model.setDefaultPlayer(chosen);
    connect(add, &QPushButton::clicked, this, &TOptionFrm::addPlayer);
    connect(m_editPlayer, &QPushButton::clicked, this, &TOptionFrm::editPlayer);
    connect(m_deletePlayer, &QPushButton::clicked, this, &TOptionFrm::deletePlayer);
    // activated fires only for a choice by the user, not for the index showPlayers sets.
    connect(m_defaultPlayer, &QComboBox::activated, this,
            [this](int index) { m_model.setDefaultPlayer(index); });
    return group;
}

QWidget* TOptionFrm::buildFilmInfoPage() {
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("影片默认的保存方式："),
                 combo("cb_SaveType",
                       {QStringLiteral("购买的光盘"), QStringLiteral("硬盘保存"),
                        QStringLiteral("刻录保存")},
                       TOption::DefaultFilmSaveType));
    form->addRow(QStringLiteral("下载主要演员人数："),
                 spin("spin_ActorsCount", -99, 999, TOption::ActorsCount));
    form->addRow(check("chk_FolderNameIsTitle", QStringLiteral("媒体文件所属文件夹名为影片标题"),
                       TOption::FolderNameIsFilmTitle));
    form->addRow(check("chk_FilterSample",
                       QStringLiteral("搜索硬盘添加时忽略文件中包含“sample”的媒体文件"),
                       TOption::FilterSample));
    form->addRow(QStringLiteral("下载超时："), Row({spin("spin_TimeOut", 0, 999, TOption::TimeOut),
                                                    new QLabel(QStringLiteral("秒"), this)}));
    form->addRow(QStringLiteral("连接出错时自动重试："),
                 Row({spin("spin_DownloadCount", 0, 99, TOption::DownloadCount),
                      new QLabel(QStringLiteral("次"), this)}));
    form->addRow(check("chk_DonotUpdateCover", QStringLiteral("更新影片资料时不更新封面图片"),
                       TOption::DonotUpdateCover));

    m_imdbUrl = new QComboBox(this);
    m_imdbUrl->setObjectName(QStringLiteral("cb_IMDbUrl"));
    m_imdbUrl->setMinimumWidth(240);
    // findText gives -1 when the stored address is not in the list, which leaves the combo with no
    // selection.
    showImdbAddresses();
    connect(m_imdbUrl, &QComboBox::activated, this,
            [this](int index) { m_model.setImdbAddress(m_imdbUrl->itemText(index)); });
    auto* speed = button("btn_IMDbSpeed", QStringLiteral("IMDB访问速度测试"));
    connect(speed, &QPushButton::clicked, this, &TOptionFrm::openSpeedTest);
    form->addRow(QStringLiteral("IMDb链接："), Row({m_imdbUrl, speed}));
    form->addRow(check("chk_AutoIMDB", QStringLiteral("智能选择IMDB访问链接"), TOption::AutoIMDB));
    form->addRow(check("chk_EnglishTitle", QStringLiteral("使用英文名做为主片名"),
                       TOption::DefaultFilmTitle));
    form->addRow(
        check("chk_Boxoffice", QStringLiteral("添加影片时同时下载票房信息"), TOption::Boxoffice));
    form->addRow(Row({check("chk_BoxofficeCancel", QStringLiteral("搜索票房信息有多结果时"),
                            TOption::BoxofficeCancel),
                      spin("spin_BoxofficeSec", 0, 999, TOption::BoxofficeSec),
                      new QLabel(QStringLiteral("秒后自动忽略"), this)}));
    form->addRow(check("chk_BoxofficeBeep", QStringLiteral("弹出票房信息选择窗口时发出声音提示"),
                       TOption::BoxofficeBeep));
    return PageOf(form);
}

QWidget* TOptionFrm::buildBackupPage() {
    auto* form = new QFormLayout;
    m_backupPath = edit("edt_BackupPath", TOption::BackupPath);
    m_backupPath->setMinimumWidth(300);
    auto* browse = button("btn_BackupPath", QStringLiteral("..."));
    connect(browse, &QPushButton::clicked, this, &TOptionFrm::chooseBackupFolder);
    form->addRow(QStringLiteral("备份路径："), Row({m_backupPath, browse}, false));
    form->addRow(
        check("chk_AutoBackup", QStringLiteral("每次退出时自动备份"), TOption::AutoBackup));
    form->addRow(Row({new QLabel(QStringLiteral("保留最近"), this),
                      spin("spin_FileCount", 1, 999, TOption::FileCount),
                      new QLabel(QStringLiteral("次备份。"), this)}));
    form->addRow(check("chk_AutoCreateFolder", QStringLiteral("路径不存在时尝试自动创建"),
                       TOption::AutoCreateBackupFolder));
    return PageOf(form);
}

QWidget* TOptionFrm::buildCoverViewPage() {
    auto* items = new QGroupBox(QStringLiteral("封面视图显示项目"), this);
    m_coverItems = new QListWidget(items);
    m_coverItems->setObjectName(QStringLiteral("lst_CoverItems"));
    // Each item carries its key in Qt::UserRole and is checkable; the list order is the display
    // order storeCoverItems writes back.
    for (const auto& coverItem : m_model.coverItems()) {
        auto* item = new QListWidgetItem(coverItem.caption, m_coverItems);
        item->setData(Qt::UserRole, coverItem.key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(coverItem.shown ? Qt::Checked : Qt::Unchecked);
    }
    // Connected after the items are filled, so building the list writes nothing back; from now on
    // any check change stores the whole list.
    connect(m_coverItems, &QListWidget::itemChanged, this, &TOptionFrm::storeCoverItems);
    auto* up = button("btn_ItemUp", QStringLiteral("上移"));
    auto* down = button("btn_ItemDown", QStringLiteral("下移"));
    connect(up, &QPushButton::clicked, this, [this] { moveCoverItem(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveCoverItem(1); });
    auto* moves = new QVBoxLayout;
    moves->addWidget(up);
    moves->addWidget(down);
    moves->addStretch();
    auto* itemsLayout = new QHBoxLayout(items);
    itemsLayout->addWidget(m_coverItems, 1);
    itemsLayout->addLayout(moves);

    auto* picture = new QGroupBox(QStringLiteral("无封面影片显示图片"), this);
    m_noCoverView = new QLabel(picture);
    m_noCoverView->setObjectName(QStringLiteral("img_NoCover"));
    m_noCoverView->setFixedSize(135, 190);
    m_noCoverView->setAlignment(Qt::AlignCenter);
    m_noCoverView->setFrameShape(QFrame::StyledPanel);
    try {
        m_noCover = ReadNoCoverPicture(m_db);
    } catch (const TDbError&) {
        // An unreadable picture leaves the image empty, as a missing one does.
        m_noCover.clear();
    }
    const QImage image = DecodeJpeg(m_noCover);
    // When decoding yields a null image, the label keeps no pixmap and shows an empty frame.
    if (!image.isNull())
        m_noCoverView->setPixmap(QPixmap::fromImage(image).scaled(
            m_noCoverView->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto* choose = button("btn_NoCoverPicture", QStringLiteral("选择图片..."));
    connect(choose, &QPushButton::clicked, this, &TOptionFrm::chooseNoCoverPicture);
    auto* pictureLayout = new QVBoxLayout(picture);
    pictureLayout->addWidget(m_noCoverView, 0, Qt::AlignHCenter);
    pictureLayout->addWidget(choose, 0, Qt::AlignHCenter);
    pictureLayout->addStretch();

    auto* layout = new QHBoxLayout;
    layout->addWidget(items, 1);
    layout->addWidget(picture);
    return PageOf(layout);
}

QWidget* TOptionFrm::buildSourcesPage() {
    auto* orderGroup = new QGroupBox(QStringLiteral("下载影片资料时依次使用的来源"), this);
    m_sources = new QListWidget(orderGroup);
    m_sources->setObjectName(QStringLiteral("lst_Sources"));
    m_sources->setMaximumHeight(120);
    // Items show the source's caption and carry its id in Qt::UserRole; moveSource reads the ids
    // back in list order.
    for (const QString& id : m_model.sourceOrder()) {
        auto* item = new QListWidgetItem(FilmSourceCaption(id), m_sources);
        item->setData(Qt::UserRole, id);
    }
    auto* up = button("btn_SourceUp", QStringLiteral("上移"));
    auto* down = button("btn_SourceDown", QStringLiteral("下移"));
    connect(up, &QPushButton::clicked, this, [this] { moveSource(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveSource(1); });
    auto* moves = new QVBoxLayout;
    moves->addWidget(up);
    moves->addWidget(down);
    moves->addStretch();
    auto* orderLayout = new QHBoxLayout(orderGroup);
    orderLayout->addWidget(m_sources, 1);
    orderLayout->addLayout(moves);

    auto* form = new QFormLayout;
    auto* key = edit("edt_TmdbKey", TOption::TmdbApiKey);
    // Password echo keeps the key hidden on screen.
    key->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("TMDb API 密钥："), key);
    m_datasetsFolder = edit("edt_DatasetsFolder", TOption::DatasetsFolder);
    auto* browse = button("btn_DatasetsFolder", QStringLiteral("..."));
    connect(browse, &QPushButton::clicked, this, &TOptionFrm::chooseDatasetsFolder);
    form->addRow(QStringLiteral("IMDb数据文件夹："), Row({m_datasetsFolder, browse}, false));

    auto* testGroup = new QGroupBox(QStringLiteral("连接测试"), this);
    auto* tests = new QGridLayout(testGroup);
    int row = 0;
    // One row per known source: a test button and a result label whose object names end in the id,
    // which testSource uses to find them again.
    for (const QString& id : AllFilmSourceIds()) {
        // qPrintable's buffer lives until the end of this statement, which is enough because
        // button copies the name into the object name at once.
        auto* test = button(qPrintable(QStringLiteral("btn_Test_") + id), QStringLiteral("测试"));
        auto* result = new QLabel(testGroup);
        result->setObjectName(QStringLiteral("lbl_Test_") + id);
        result->setMinimumWidth(260);
        connect(test, &QPushButton::clicked, this, [this, id] { testSource(id); });
        tests->addWidget(new QLabel(FilmSourceCaption(id), testGroup), row, 0);
        tests->addWidget(test, row, 1);
        tests->addWidget(result, row, 2);
        ++row;
    }
    tests->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout;
    layout->addWidget(orderGroup);
    layout->addLayout(form);
    layout->addWidget(testGroup);
    layout->addStretch();
    return PageOf(layout);
}

// ---- pages and live choices ----------------------------------------------------------

TOptionFrm::Page TOptionFrm::currentPage() const {
    // Valid because the pages were added in Page order.
    return static_cast<Page>(m_pages->currentIndex());
}

void TOptionFrm::showPage(Page page) {
    // Checks the page's toggle too, since switching the stack does not update the button group.
    m_pageButtons->button(page)->setChecked(true);
    m_pages->setCurrentIndex(page);
}

// Writes the given actions to the model and the three combos; setCurrentIndex does not emit
// activated, so neither doubleClickChosen nor the combo's model slot runs.
void TOptionFrm::showDoubleClickInUse(int coverView, int gridView, int pageView) {
    const TOption options[] = {TOption::DBClickCoverView, TOption::DBClickGridView,
                               TOption::DBClickPageView};
    const int actions[] = {coverView, gridView, pageView};
    for (int view = 0; view < 3; ++view) {
        m_model.setValue(options[view], actions[view]);
        // An action outside the list shows no selection, while the model still keeps the number.
        m_dbClick[view]->setCurrentIndex(
            actions[view] >= 0 && actions[view] < DoubleClickActions.size() ? actions[view] : -1);
    }
}

// ---- choosers --------------------------------------------------------------------------

void TOptionFrm::chooseTmtFolder() {
    const QString chosen = m_chooser.chooseFolder(this, m_tmtPath->text());
    if (chosen.isEmpty())
        return;
    const QString folder = FolderSetting(chosen);
    // Example: a folder without the start program clears the field and TMTPath and leaves TMTExe
    // as it was; a folder with it stores the folder with its trailing separator and the program.
    const QString program = TOptionsModel::TmtStartProgram(folder);
    if (program.isEmpty()) {
        m_prompt.hint(QStringLiteral("“%1”中未检测到TMT的启动程序，请检查！").arg(folder));
        m_tmtPath->clear();
        m_model.setText(TOption::TMTPath, QString());
        return;
    }
    m_tmtPath->setText(folder);
    m_model.setText(TOption::TMTPath, folder);
    m_model.setText(TOption::TMTExe, program);
}

void TOptionFrm::chooseFastCopy() {
    const QString chosen = m_chooser.chooseProgram(this, m_fastCopyExe->text());
    if (chosen.isEmpty())
        return;
    // setText does not emit textEdited, so the model is updated here from the field's text.
    m_fastCopyExe->setText(QDir::toNativeSeparators(chosen));
    m_model.setText(TOption::FastCopyExe, m_fastCopyExe->text());
}

void TOptionFrm::chooseBackupFolder() {
    const QString chosen = m_chooser.chooseFolder(this, m_backupPath->text());
    if (chosen.isEmpty())
        return;
    // The backup folder gets native separators and one trailing separator before it reaches field
    // and model.
    m_backupPath->setText(FolderSetting(chosen));
    m_model.setText(TOption::BackupPath, m_backupPath->text());
}

void TOptionFrm::chooseDatasetsFolder() {
    const QString chosen = m_chooser.chooseFolder(this, m_datasetsFolder->text());
    if (chosen.isEmpty())
        return;
    // Stored with native separators but without the trailing separator that FolderSetting gives
    // the TMT and backup folders.
    m_datasetsFolder->setText(QDir::toNativeSeparators(chosen));
    m_model.setText(TOption::DatasetsFolder, m_datasetsFolder->text());
}

void TOptionFrm::chooseNoCoverPicture() {
    // The picture dialog starts in the program's folder.
    const QString chosen = m_chooser.choosePicture(this, AppPath());
    if (chosen.isEmpty())
        return;
    QFile file(chosen);
    // A file that cannot be opened is read as no bytes.
    const QByteArray jpeg = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const QImage image = DecodeJpeg(jpeg);
    if (image.isNull()) {
        m_prompt.hint(QStringLiteral("无法读取这张图片，请选择JPEG图片！"));
        return;
    }
    // Kept in memory with a flag; the database is written only when save succeeds.
    m_noCover = jpeg;
    m_noCoverChosen = true;
    m_noCoverView->setPixmap(QPixmap::fromImage(image).scaled(
        m_noCoverView->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TOptionFrm::showCopyMethod() {
    const bool fast = m_copyFast->isChecked();
    m_fastCopyExe->setEnabled(fast);
    m_fastCopyButton->setEnabled(fast);
    m_moveByFastCopy->setEnabled(fast);
}

// ---- players ---------------------------------------------------------------------------

void TOptionFrm::showPlayers(const QList<TOptionsModel::TPlayer>& players,
                             const QString& defaultName) {
    const QFileIconProvider icons;
    // Both lists are rebuilt from the given players, so an index in the default combo is a
    // player's position in the list.
    m_players->clear();
    m_defaultPlayer->clear();
    for (const auto& player : players) {
        // A program that is not there (yet) still gets a program's icon.
        QIcon icon = icons.icon(QFileInfo(player.path));
        if (icon.isNull())
            icon = icons.icon(QFileIconProvider::File);
        auto* item = new QListWidgetItem(icon, player.name, m_players);
        item->setToolTip(player.path);
        m_defaultPlayer->addItem(player.name);
    }
    // The default is kept by name: after an add, edit or delete, the combo's previous text is
    // looked up again, so deleting or renaming the default player leaves -1, no default; with two
    // players of one name the first one wins.
    const int chosen = defaultName.isEmpty() ? -1 : m_defaultPlayer->findText(defaultName);
    m_defaultPlayer->setCurrentIndex(chosen);
    // The model's list and default are replaced by what the widgets now show.
    m_model.setPlayers(players);
    m_model.setDefaultPlayer(chosen);
    // Editing and deleting need at least one player.
    m_editPlayer->setEnabled(!players.isEmpty());
    m_deletePlayer->setEnabled(!players.isEmpty());
}

void TOptionFrm::addPlayer() {
    TOption_PlayerFrm editor(m_prompt, m_chooser, QString(), QString(), this);
    if (editor.exec() != QDialog::Accepted)
        return;
    QList<TOptionsModel::TPlayer> players = m_model.players();
    // Appended at the end; the default stays on the same name.
    players.append({editor.name(), editor.path()});
    showPlayers(players, m_defaultPlayer->currentText());
}

void TOptionFrm::editPlayer() {
    // Needs a selected row; the row indexes the model's list, since showPlayers fills the widget
    // in the same order.
    const int row = m_players->currentRow();
    if (row < 0) {
        m_prompt.hint(QStringLiteral("请选择需要修改的播放器！"));
        return;
    }
    QList<TOptionsModel::TPlayer> players = m_model.players();
    TOption_PlayerFrm editor(m_prompt, m_chooser, players[row].name, players[row].path, this);
    if (editor.exec() != QDialog::Accepted)
        return;
    players[row] = {editor.name(), editor.path()};
    showPlayers(players, m_defaultPlayer->currentText());
    // showPlayers cleared the list, so the edited row is selected again.
    m_players->setCurrentRow(row);
}

void TOptionFrm::deletePlayer() {
    const int row = m_players->currentRow();
    if (row < 0) {
        m_prompt.hint(QStringLiteral("请选择需要删除的播放器！"));
        return;
    }
    QList<TOptionsModel::TPlayer> players = m_model.players();
    // Declining leaves the list, the default and the model unchanged.
    if (!m_prompt.askYesNo(QStringLiteral("提示"),
                           QStringLiteral("是否确定删除：%1？").arg(players[row].name)))
        return;
    players.removeAt(row);
    showPlayers(players, m_defaultPlayer->currentText());
}

// ---- IMDb addresses ---------------------------------------------------------------------

void TOptionFrm::showImdbAddresses() {
    m_imdbUrl->clear();
    m_imdbUrl->addItems(m_model.imdbAddresses());
    m_imdbUrl->setCurrentIndex(m_imdbUrl->findText(m_model.imdbAddress()));
}

void TOptionFrm::openSpeedTest() {
    // The speed test works on the address file at m_imdbPath; only an accepted test whose chosen
    // address is in the combo changes the selection and the model.
    TOption_IMDbFrm test(m_prompt, m_imdbPath, this);
    if (test.exec() != QDialog::Accepted)
        return;
    const int index = m_imdbUrl->findText(test.chosenAddress());
    if (index < 0)
        return;
    m_imdbUrl->setCurrentIndex(index);
    m_model.setImdbAddress(test.chosenAddress());
}

// ---- cover items and sources ----------------------------------------------------------------

void TOptionFrm::moveCoverItem(int step) {
    const int row = m_coverItems->currentRow();
    const int target = row + step;
    // Example: with 4 items, moving row 3 down (target 4) or row 0 up (target -1) does nothing;
    // with no selection row is -1 and it returns too.
    if (row < 0 || target < 0 || target >= m_coverItems->count())
        return;
    // takeItem and insertItem move the item itself, keeping its key and check state; the new order
    // is then stored explicitly.
    m_coverItems->insertItem(target, m_coverItems->takeItem(row));
    m_coverItems->setCurrentRow(target);
    storeCoverItems();
}

// Rebuilds the whole list from the widget in row order: key, caption and whether the item is
// checked.
void TOptionFrm::storeCoverItems() {
    QList<TOptionsModel::TCoverItem> items;
    for (int row = 0; row < m_coverItems->count(); ++row) {
        const QListWidgetItem* item = m_coverItems->item(row);
        items.append(
            {item->data(Qt::UserRole).toString(), item->text(), item->checkState() == Qt::Checked});
    }
    m_model.setCoverItems(items);
}

void TOptionFrm::moveSource(int step) {
    const int row = m_sources->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= m_sources->count())
        return;
    m_sources->insertItem(target, m_sources->takeItem(row));
    m_sources->setCurrentRow(target);
    QStringList ids;
    for (int i = 0; i < m_sources->count(); ++i)
        ids.append(m_sources->item(i)->data(Qt::UserRole).toString());
    // The model gets the full list of ids in the new order.
    m_model.setSourceOrder(ids);
}

void TOptionFrm::testSource(const QString& id) {
    // Found by the object names buildSourcesPage gave them.
    auto* result = findChild<QLabel*>(QStringLiteral("lbl_Test_") + id);
    auto* test = findChild<QPushButton*>(QStringLiteral("btn_Test_") + id);
    result->setText(QStringLiteral("正在连接..."));
    result->setToolTip(QString());
    // Disabled until the answer arrives, so this button cannot start a second test of the source
    // while one runs.
    test->setEnabled(false);
    // The job belongs to the dialog: closing it drops the answer.
    auto* job = new THttpGetHTMLThread(this, QString(), FilmSourceRootAddress(m_settingsPath, id));
    // The answer becomes a short text and a detailed tooltip; the button is enabled again whatever
    // the verdict.
    connect(job, &THttpJob::finished, this, [result, test](const TFetchResult& answer) {
        const TConnectionVerdict verdict = ConnectionVerdict(answer);
        result->setText(verdict.text);
        result->setToolTip(verdict.detail);
        test->setEnabled(true);
    });
}

// ---- save ----------------------------------------------------------------------------------

void TOptionFrm::showProblem(const TOptionsModel::TProblem& problem) {
    // Shows the message first, then switches to the problem's page and focuses its control when a
    // control of that name is found.
    m_prompt.hint(problem.message);
    showPage(static_cast<Page>(problem.page));
    if (auto* control = findChild<QWidget*>(QLatin1String(ControlOf(problem.check))))
        control->setFocus();
}

void TOptionFrm::save() {
    // Checks come first: nothing is written while a problem remains, and only the first one is
    // shown.
    if (const auto problem = m_model.firstProblem()) {
        showProblem(*problem);
        return;
    }
    // An empty string means the settings were written; otherwise the dialog stays open with the
    // error shown.
    const QString error = m_model.save();
    if (!error.isEmpty()) {
        m_prompt.error(QStringLiteral("无法保存设置：%1").arg(error));
        return;
    }
    // The picture is stored only after the settings saved; a database error keeps the dialog open
    // and the flag set, so another 保存 tries again.
    if (m_noCoverChosen) {
        try {
            StoreNoCoverPicture(m_db, m_noCover);
        } catch (const TDbError& e) {
            m_prompt.error(QStringLiteral("无法保存无封面影片显示图片：%1").arg(e.message()));
            return;
        }
        m_noCoverChosen = false;
    }
    accept();
}
