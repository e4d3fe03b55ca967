/*
 * Builds the ribbon's four tabs in the constructor and keeps each command's QAction and menu by
 * name for action() and menu(). Every command starts disabled, with a tooltip that calls it still
 * to come. setAvailable enables a command and records it as available, and setFilmCommandsEnabled
 * then switches per-film commands only among those. The flags given to add sort commands into the
 * per-film and editing lists that setFilmCommandsEnabled and applyBrowseOnlyMode act on. Menus may
 * be filled after construction, as fillAssignmentMenus does.
 */
#include "mainwin/ui/MainCommands.h"

#include "db/Lookups.h"

#include "widgets/GlyphIcon.h"
#include "widgets/Ribbon.h"
#include "widgets/RibbonGroup.h"
#include "widgets/RibbonTab.h"

#include <QAction>
#include <QColor>
#include <QMenu>
#include <QToolButton>

namespace {

// Shown on every command and menu entry that does not work yet.
const QString LaterVersion = QStringLiteral("此功能将在以后的版本中提供");

// Commands whose caption is a site's or format's own name say in Chinese what
// they do; the others' captions say it themselves.
QString Description(const QString& name) {
    // Keyed by the action name without its act_ prefix; a name not listed gives an empty
    // description.
    static const QHash<QString, QString> descriptions{
        {QStringLiteral("IMDb"), QStringLiteral("在 IMDB 网站打开影片的页面")},
        {QStringLiteral("IMDbCn"), QStringLiteral("在 IMDB 中文网打开影片的页面")},
        {QStringLiteral("Douban"), QStringLiteral("在豆瓣打开影片的页面")},
        {QStringLiteral("BoxOfficeMojo"), QStringLiteral("在 BOX OFFICE MOJO 打开影片的票房页面")},
        {QStringLiteral("WebSearch"), QStringLiteral("在网站上搜索影片信息或字幕")},
        {QStringLiteral("ThreeD"), QStringLiteral("设置影片的 2D/3D 类别")},
        {QStringLiteral("Remote"), QStringLiteral("全屏浏览影片，适合遥控器操作")},
    };
    return descriptions.value(name);
}

// The tooltip of a command: its caption (the only label once the ribbon shows
// it as an icon), what it does, and whether it is still to come. Empty: the
// action's own text, which then follows caption changes.
QString ToolTip(QAction* action, bool available) {
    // mid(4) drops the act_ prefix: act_IMDb looks up IMDb.
    const QString description = Description(action->objectName().mid(4));
    // With an empty tooltip the action shows its text, so a caption changed later, as by
    // showBarToggles, needs no new tooltip.
    if (available && description.isEmpty())
        return {};
    // E.g. IMDb not yet available: IMDB, then 在 IMDB 网站打开影片的页面, then the later-version line. Once
    // available, only the first two lines.
    QStringList lines{action->text()};
    if (!description.isEmpty())
        lines << description;
    if (!available)
        lines << LaterVersion;
    return lines.join(u'\n');
}

// The entries of a command's menu that are disabled are the ones still to
// come: say so as their tooltip, and take it back once they work.
void MarkLaterEntries(QMenu* menu) {
    for (QAction* entry : menu->actions()) {
        // Separators and entries that open a submenu are left alone.
        if (entry->isSeparator() || entry->menu())
            continue;
        // An enabled entry's note is cleared, so an entry enabled after it was marked loses the
        // note the next time the menu opens.
        entry->setToolTip(entry->isEnabled() ? QString() : entry->text() + u'\n' + LaterVersion);
    }
}

} // namespace

TMainCommands::TMainCommands(TRibbon& ribbon, QObject* parent)
    : QObject(parent)
    , m_ribbon(ribbon) {
    buildFilmTab();
    buildArtistTab();
    buildAwardsTab();
    buildSettingsTab();
}

QAction* TMainCommands::action(const QString& name) const {
    return m_actions.value(name);
}

QMenu* TMainCommands::menu(const QString& name) const {
    return m_menus.value(name);
}

QMenu* TMainCommands::addMenu(const char* name, const QStringList& captions) {
    auto* menu = new QMenu(qobject_cast<QWidget*>(&m_ribbon));
    menu->setObjectName(QStringLiteral("mnu_") + QLatin1String(name));
    menu->setToolTipsVisible(true);
    // Entries start disabled, so each is marked as still to come until it is enabled.
    for (const QString& caption : captions)
        menu->addAction(caption)->setEnabled(false);
    // The window fills some menus later, so the entries are looked at as the
    // menu opens.
    MarkLaterEntries(menu);
    connect(menu, &QMenu::aboutToShow, menu, [menu] { MarkLaterEntries(menu); });
    // A second menu of the same name would replace the first in the lookup.
    m_menus.insert(QLatin1String(name), menu);
    return menu;
}

QAction* TMainCommands::add(TRibbonGroup* group, const char* name, const char* caption,
                            const char* glyph, int flags, QMenu* menu) {
    auto* action = new QAction(QString::fromUtf8(caption), this);
    action->setObjectName(QStringLiteral("act_") + QLatin1String(name));
    // m_colour is the one the build method last set, so each group's glyphs share the colour set
    // just before it.
    action->setIcon(GlyphIcon(QString::fromUtf8(glyph), m_colour));
    action->setEnabled(false); // until the command is built
    action->setToolTip(ToolTip(action, false));
    if (menu) {
        action->setMenu(menu);
        // The menuOnly property is set only on commands that carry a menu.
        action->setProperty("menuOnly", bool(flags & MenuOnly));
    }
    if (flags & Large)
        group->addLargeButton(action);
    else
        group->addSmallButton(action);
    // A command can be in both lists, as most film-tab commands are.
    if (flags & PerFilm)
        m_perFilm << action;
    if (flags & Editing)
        m_editing << action;
    // Found later by this short name, without the act_ prefix.
    m_actions.insert(QLatin1String(name), action);
    return action;
}

void TMainCommands::setAvailable(const QString& name) {
    // An unknown name does nothing.
    if (QAction* found = action(name)) {
        m_available << found;
        found->setEnabled(true);
        // Rebuilt as available: a command without a description gets an empty tooltip and shows
        // its caption.
        found->setToolTip(ToolTip(found, true));
    }
}

void TMainCommands::setFilmCommandsEnabled(bool hasFilms) {
    // A per-film command is enabled only when there are films and it was made available; in every
    // other case it is disabled.
    for (QAction* command : m_perFilm)
        command->setEnabled(hasFilms && isAvailable(command));
}

void TMainCommands::applyBrowseOnlyMode() {
    // The editing commands are hidden, which also keeps triggerIfOffered from running them.
    for (QAction* command : m_editing)
        command->setVisible(false);
    for (TRibbonGroup* group : m_editingGroups)
        group->setVisible(false);
    // The constructor adds the film, artist, awards and settings tabs in that order, so counting
    // from 0 this is the settings tab.
    m_ribbon.setTabVisible(3, false);
}

void TMainCommands::buildFilmTab() {
    TRibbonTab* tab = m_ribbon.addTab(QStringLiteral("我的电影"));
    tab->setObjectName(QStringLiteral("tab_Film"));
    const int large = Large;

    // add draws each glyph in the colour last set here, so a colour line must stay before the add
    // calls of its group.
    m_colour = QColor(0x2f, 0x6f, 0xc4);
    TRibbonGroup* collection = tab->addGroup(QStringLiteral("电影收藏"));
    // Groups listed here are hidden whole in browse-only mode.
    m_editingGroups << collection;
    add(collection, "AddFilm", "添加影片", "添", large | Editing,
        addMenu("AddFilm", {QStringLiteral("从媒体文件添加..."), QStringLiteral("扫描硬盘添加..."),
                            QStringLiteral("导入蓝光文件夹..."),
                            QStringLiteral("按片名批量添加..."), QStringLiteral("搜索并下载...")}));
    add(collection, "EditFilm", "编辑影片", "编", large | PerFilm | Editing);
    add(collection, "DeleteFilm", "删除", "删", large | PerFilm | Editing);
    add(collection, "MoveUp", "上移", "上", PerFilm | Editing);
    add(collection, "MoveDown", "下移", "下", PerFilm | Editing);
    add(collection, "MoveTo", "移动到...", "移", PerFilm | Editing);

    m_colour = QColor(0x1f, 0x8a, 0x70);
    TRibbonGroup* view = tab->addGroup(QStringLiteral("视图"));
    // Play and Sort get empty menus; addMenu's check on opening handles entries added to them
    // later.
    add(view, "Play", "播放影片(F5)", "播", large | PerFilm, addMenu("Play", {}));
    add(view, "Posters", "海报剧照", "图", large | PerFilm);
    add(view, "ShowAllFilms", "显示所有影片", "全", large);
    add(view, "Sort", "排序", "序", large | PerFilm, addMenu("Sort", {}));
    // No Large flag, so a small button; showBarToggles switches its caption.
    add(view, "ToggleInfoBar", "关闭影片信息栏", "信", 0);
    add(view, "ToggleClassBar", "关闭影片分类栏", "类", 0);
    add(view, "Remote", "遥控界面(F9)", "遥", 0);

    m_colour = QColor(0xc2, 0x5b, 0x1a);
    TRibbonGroup* actions = tab->addGroup(QStringLiteral("操作"));
    m_editingGroups << actions;
    add(actions, "Watched", "观看记录", "看", large | PerFilm | Editing | MenuOnly,
        addMenu("Watched", {QStringLiteral("今天观看"), QStringLiteral("昨天观看"),
                            QStringLiteral("前天观看"), QStringLiteral("其他日期...")}));
    add(actions, "Genres", "影片类型...", "型", PerFilm | Editing);
    add(actions, "Subtitles", "字幕...", "字", PerFilm | Editing);
    // Seven menu-only commands with empty menus; fillAssignmentMenus fills all of them but
    // MyCustom.
    for (const auto& [name, caption, glyph] :
         {std::tuple{"Archive", "归档", "档"}, std::tuple{"MediaType", "媒体类型", "媒"},
          std::tuple{"FilmVersion", "影片版本", "版"}, std::tuple{"Group", "制作组", "组"},
          std::tuple{"HardDisk", "硬盘卷标", "盘"}, std::tuple{"ThreeD", "2D/3D", "3"},
          std::tuple{"MyCustom", "我的分类", "我"}})
        add(actions, name, caption, glyph, PerFilm | Editing | MenuOnly, addMenu(name, {}));

    m_colour = QColor(0x7b, 0x4f, 0xb8);
    TRibbonGroup* update = tab->addGroup(QStringLiteral("更新资料"));
    add(update, "UpdateInfo", "更新信息", "新", large | PerFilm | Editing | MenuOnly,
        addMenu("UpdateInfo",
                {QStringLiteral("影片资料"), QStringLiteral("影片评分"), QStringLiteral("票房信息"),
                 QStringLiteral("影片评分和票房"), QStringLiteral("封面图片")}));

    m_colour = QColor(0x55, 0x6b, 0x7d);
    TRibbonGroup* storage = tab->addGroup(QStringLiteral("存储管理"));
    // The folder and file tools and the exports are used least: on a narrow
    // screen they are the first to show as icons.
    storage->setShrinkRank(1);
    add(storage, "OpenFolder", "打开影片文件夹", "开", large | PerFilm);
    add(storage, "FileManagement", "文件管理", "文", large | PerFilm | Editing | MenuOnly,
        addMenu("FileManagement", {QStringLiteral("复制到..."), QStringLiteral("移动到..."),
                                   QStringLiteral("删除...")}));
    add(storage, "ChangeDrive", "批量更改盘符", "符", PerFilm | Editing);
    add(storage, "ReplacePath", "批量路径替换", "径", PerFilm | Editing);
    add(storage, "MissingFiles", "扫描硬盘上不存在的影片", "扫", PerFilm);

    m_colour = QColor(0x8a, 0x6d, 0x1f);
    TRibbonGroup* tools = tab->addGroup(QStringLiteral("工具"));
    // Shrinks at the same rank as the storage group, for the same reason.
    tools->setShrinkRank(1);
    add(tools, "Export", "导出", "导", large | PerFilm | Editing | MenuOnly,
        addMenu("Export",
                {QStringLiteral("Excel"), QStringLiteral("HTML"), QStringLiteral("文本")}));
    add(tools, "ExportCovers", "导出封面图片...", "封", PerFilm);
    add(tools, "ExportInfo", "导出影片信息...", "息", PerFilm);
    add(tools, "ImportPosters", "扫描文件夹导入海报...", "海", PerFilm | Editing);
    add(tools, "Duplicates", "重复影片查询", "重", PerFilm);

    m_colour = QColor(0xb0, 0x3a, 0x48);
    TRibbonGroup* internet = tab->addGroup(QStringLiteral("Internet"));
    // The group's drop-down gets its own caption-then-description tooltip, like the commands.
    internet->dropDownButton()->setToolTip(QStringLiteral("Internet\n在网站上查看和搜索影片"));
    add(internet, "IMDb", "IMDB", "I", large | PerFilm);
    add(internet, "IMDbCn", "IMDB中文网", "中", PerFilm);
    add(internet, "Douban", "豆瓣", "豆", PerFilm);
    add(internet, "BoxOfficeMojo", "BOX OFFICE MOJO", "B", PerFilm);
    // TFilmWebCommands::connectCommands fills this menu and makes the command available.
    add(internet, "WebSearch", "搜索", "搜", large | PerFilm | MenuOnly, addMenu("WebSearch", {}));
}

void TMainCommands::buildArtistTab() {
    TRibbonTab* tab = m_ribbon.addTab(QStringLiteral("艺术家"));
    tab->setObjectName(QStringLiteral("tab_Artist"));
    m_colour = QColor(0x2f, 0x6f, 0xc4);
    TRibbonGroup* artists = tab->addGroup(QStringLiteral("艺术家"));
    m_editingGroups << artists;
    add(artists, "AddArtist", "添加艺术家", "添", Large | Editing);
    add(artists, "EditArtist", "编辑艺术家", "编", Large | Editing);
    add(artists, "DeleteArtist", "删除艺术家", "删", Large | Editing);
}

void TMainCommands::buildAwardsTab() {
    TRibbonTab* tab = m_ribbon.addTab(QStringLiteral("影片获奖资料"));
    tab->setObjectName(QStringLiteral("tab_Awards"));
    m_colour = QColor(0xc2, 0x5b, 0x1a);
    TRibbonGroup* awards = tab->addGroup(QStringLiteral("Internet"));
    // Same group caption as on the film tab; the tooltip tells the two apart.
    awards->dropDownButton()->setToolTip(QStringLiteral("Internet\n从网上更新获奖资料"));
    add(awards, "AwardsUpdate", "更新获奖资料", "奖", Large | Editing);
}

void TMainCommands::buildSettingsTab() {
    TRibbonTab* tab = m_ribbon.addTab(QStringLiteral("系统设置"));
    tab->setObjectName(QStringLiteral("tab_Settings"));
    m_colour = QColor(0x55, 0x6b, 0x7d);
    TRibbonGroup* dictionaries = tab->addGroup(QStringLiteral("数据字典"));
    // Every command on this tab outside the help group is an Editing one; browse-only mode hides
    // the whole tab anyway.
    add(dictionaries, "HardDisks", "硬盘管理", "盘", Large | Editing);
    add(dictionaries, "MyCustomEditor", "我的分类", "我", Large | Editing);
    add(dictionaries, "Dictionaries", "数据字典", "典", Large | Editing | MenuOnly,
        addMenu("Dictionaries",
                {QStringLiteral("3D类别"), QStringLiteral("影片归档"), QStringLiteral("影片版本"),
                 QStringLiteral("制作组"), QStringLiteral("媒体格式"), QStringLiteral("刻录盘类型"),
                 QStringLiteral("光盘类型"), QStringLiteral("硬盘品牌"), QStringLiteral("硬盘容量"),
                 QStringLiteral("硬盘接口类型"), QStringLiteral("字幕语言"),
                 QStringLiteral("影片类型"), QStringLiteral("语种缩写")}));

    m_colour = QColor(0x1f, 0x8a, 0x70);
    TRibbonGroup* options = tab->addGroup(QStringLiteral("选项"));
    add(options, "Options", "首选项", "选", Large | Editing);
    add(options, "Proxy", "代理设置", "代", Editing);
    add(options, "LoginPassword", "登录密码", "密", Editing);

    m_colour = QColor(0x7b, 0x4f, 0xb8);
    TRibbonGroup* help = tab->addGroup(QStringLiteral("帮助"));
    add(help, "About", "关于", "关", Large);
    add(help, "Help", "影匣 帮助", "帮", 0);
    add(help, "CheckUpdate", "检查更新", "更", 0);
}

void TMainCommands::fillAssignmentMenus(TDatabase& database) {
    // Each menu name is paired with the dictionary table its entries come from.
    const std::pair<const char*, const char*> menus[] = {{"MediaType", "DICT_MEDIA"},
                                                         {"FilmVersion", "DICT_FILMVERSION"},
                                                         {"ThreeD", "DICT_3D"},
                                                         {"Group", "DICT_GROUP"},
                                                         {"Archive", "DICT_ARCHIVE"}};
    // Cleared first, so a repeated call does not duplicate entries. Entries are added disabled and
    // get the later-version note when the menu opens.
    const auto fill = [this](const char* menuName, const QStringList& names) {
        QMenu* choices = menu(QLatin1String(menuName));
        choices->clear();
        for (const QString& name : names)
            choices->addAction(name)->setEnabled(false);
    };
    for (const auto& [menuName, table] : menus) {
        QStringList ids;
        QStringList names;
        // Only the names are used; the ids are loaded and dropped.
        LoadIdNameLists(database, QLatin1String(table), ids, names, false);
        fill(menuName, names);
    }
    QStringList ids;
    QStringList names;
    // Hard disks come from their own loader, into the HardDisk menu.
    LoadHardDiskLists(database, ids, names);
    fill("HardDisk", names);
}

void TMainCommands::triggerIfOffered(const QString& name) const {
    // A missing, disabled or hidden command is not run: e.g. an Editing command in browse-only
    // mode, or a per-film command when there are no films.
    QAction* command = action(name);
    if (command && command->isEnabled() && command->isVisible())
        command->trigger();
}

void TMainCommands::showBarToggles(bool infoBarShown, bool classBarShown) {
    // The caption says what a click will do: 关闭 while the bar shows, 显示 while it is hidden.
    action(QStringLiteral("ToggleInfoBar"))
        ->setText(infoBarShown ? QStringLiteral("关闭影片信息栏")
                               : QStringLiteral("显示影片信息栏"));
    action(QStringLiteral("ToggleClassBar"))
        ->setText(classBarShown ? QStringLiteral("关闭影片分类栏")
                                : QStringLiteral("显示影片分类栏"));
}
