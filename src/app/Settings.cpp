/*
 * Reads and upgrades the program's INI settings file (vovo.cfg) through TIniFile, always opened
 * with the system ANSI code page. Most readers build a TSectionReader for one section and fill a
 * struct whose fields already hold defaults. A key that is absent therefore leaves its default in
 * place. A few readers add post-processing: clamping, trimming, address normalising or proxy
 * password revealing. UpgradeSettingsDefaults is meant to run before the readers, since
 * ReadCoverViewItems and ReadRemoteSettings read only the sections it writes.
 */
#include "app/Settings.h"

#include "app/AppGlobals.h"
#include "app/ProxyPassword.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Every access opens a fresh TIniFile with the code page held in AppGlobals. That code page must
// be set before any settings function runs.
TIniFile SettingsFile(const QString& path) {
    return TIniFile(path, SystemAnsiCodePage());
}

// Reads keys of one section into fields that already hold their defaults.
class TSectionReader {
public:
    // The file is opened once per reader and read through for each key of the same section.
    TSectionReader(const QString& path, QString section)
        : m_ini(SettingsFile(path))
        , m_section(std::move(section)) {}

    // The current field value is passed as the default, so a missing or unreadable key keeps
    // whatever the struct held.
    void Read(QStringView key, int& field) const {
        field = m_ini.ReadInteger(m_section, key.toString(), field);
    }
    void Read(QStringView key, bool& field) const {
        field = m_ini.ReadBool(m_section, key.toString(), field);
    }
    void Read(QStringView key, double& field) const {
        field = m_ini.ReadFloat(m_section, key.toString(), field);
    }
    void Read(QStringView key, QString& field) const {
        field = m_ini.ReadString(m_section, key.toString(), field);
    }

private:
    TIniFile m_ini;
    QString m_section;
};

// Old cover-view keys (the captions of the rows) and the keys that replaced them.
struct TCoverViewRename {
    QStringView caption;
    QStringView key;
};
// Captions are matched without regard to case. An old caption not in this table is dropped during
// the upgrade.
constexpr TCoverViewRename kCoverViewRenames[] = {
    {u"片名", u"Title"},
    {u"年份和序号", u"YearAndSortNO"},
    {u"影片类型", u"dis_genre"},
    {u"IMDB评分（图片）", u"ratingpic"},
    {u"IMDB评分（数字）", u"rating"},
    {u"上映日期", u"RELEASEDATE"},
    {u"地区", u"COUNTRY"},
    {u"影片版本", u"FILMVERSION"},
    {u"媒体类型", u"Media"},
    {u"字幕", u"DIS_SUBTITLES"},
    {u"票房", u"BOXOFFICE"},
    {u"MPAA分级", u"MPAA"},
    {u"香港分级", u"HK"},
    {u"导演", u"DIS_DIRECTOR"},
    {u"主演", u"DIS_PERSONATOR"},
    {u"容量", u"CAPACITY"},
    {u"归档", u"ARCHIVE"},
    {u"收藏方式", u"SAVEMODENAME"},
    {u"硬盘卷标", u"HDNAME"},
};

// Cover card rows of a file that had no old cover-view keys.
struct TCoverViewDefault {
    QStringView key;
    bool shown;
};
// The first four rows are shown and the rest hidden. The order of this table is the order in which
// the keys are written.
constexpr TCoverViewDefault kDefaultCoverViewItems[] = {
    {u"Title", true},
    {u"YearAndSortNO", true},
    {u"dis_genre", true},
    {u"ratingpic", true},
    {u"rating", false},
    {u"Media", false},
    {u"DIS_SUBTITLES", false},
    {u"RELEASEDATE", false},
    {u"COUNTRY", false},
    {u"FILMVERSION", false},
    {u"BOXOFFICE", false},
    {u"MPAA", false},
    {u"HK", false},
    {u"DIS_DIRECTOR", false},
    {u"DIS_PERSONATOR", false},
    {u"CAPACITY", false},
    {u"ARCHIVE", false},
    {u"SAVEMODENAME", false},
    {u"HDNAME", false},
};

const TCoverViewRename* FindCoverViewRename(const QString& caption) {
    for (const auto& rename : kCoverViewRenames)
        if (rename.caption.compare(caption, Qt::CaseInsensitive) == 0)
            return &rename;
    return nullptr;
}

// The new section is erased first, so a run that finds old keys does not mix them with earlier
// rows. When old keys exist, each known caption keeps its value, with any non-zero integer read as
// shown. The old section is erased at the end in both cases.
void UpgradeCoverViewItems(TIniFile& ini) {
    const QString items = u"CoverViewItem"_s;
    const QString oldItems = u"CoverView"_s;
    ini.EraseSection(items);
    const QStringList captions = ini.ReadSection(oldItems);
    if (captions.isEmpty()) {
        for (const auto& item : kDefaultCoverViewItems)
            ini.WriteBool(items, item.key.toString(), item.shown);
    } else {
        for (const QString& caption : captions)
            if (const TCoverViewRename* rename = FindCoverViewRename(caption))
                ini.WriteBool(items, rename->key.toString(),
                              ini.ReadInteger(oldItems, caption, 0) != 0);
    }
    ini.EraseSection(oldItems);
}

// The section is rewritten from scratch, so any values it held before the upgrade are lost. Grade
// display defaults to 0, while the other display filters default to -1.
void WriteRemoteDefaults(TIniFile& ini) {
    const QString remote = u"Remote"_s;
    ini.EraseSection(remote);
    ini.WriteString(remote, u"Auto"_s, u"0"_s);
    ini.WriteString(remote, u"Disp_GenreID"_s, u"-1"_s);
    ini.WriteString(remote, u"Disp_YearID"_s, u"-1"_s);
    ini.WriteString(remote, u"Disp_VotesID"_s, u"-1"_s);
    ini.WriteString(remote, u"Disp_GradeID"_s, u"0"_s);
    ini.WriteString(remote, u"Disp_BoxofficeID"_s, u"-1"_s);
    ini.WriteString(remote, u"Disp_ArchiveID"_s, u"-1"_s);
    ini.WriteString(remote, u"Disp_HDID"_s, u"-1"_s);
    ini.WriteString(remote, u"Disp_GradeClass"_s, u"0"_s);
}

// Settings files come from Windows too: both separators are read, '/' is used inside.
QString WithSlashes(QString path) {
    return path.replace(u'\\', u'/');
}

// An empty folder stays empty, so a file name joined to it is not turned into a root path.
QString WithTrailingSlash(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

} // namespace

QString SettingsFileProblem(const QString& path) {
    return SettingsFile(path).ReadProblem();
}

void WriteDefaultSettingsFile(const QString& path) {
    // The sample catalogue is placed beside the settings file itself. Its folder is written with
    // native separators and a trailing separator, as a Windows-style file would hold it.
    QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    SettingsFile(path).WriteAllLines({
        u"[DBSettings]"_s,
        u"DBPath="_s + folder,
        u"DBName=sample.fdb"_s,
        QString(),
        u"[Status]"_s,
        u"WindowState=0"_s,
        u"Window_Top=0"_s,
        u"Window_Left=0"_s,
        u"Window_Width=1024"_s,
        u"Window_Height=768"_s,
    });
}

void UpgradeSettingsDefaults(const QString& path) {
    TIniFile ini = SettingsFile(path);
    const QString options = u"Options"_s;
    // Only a file without a version (read as "0") is upgraded, so the function runs once per file.
    // Any written version, even an unknown one, stops it.
    if (ini.ReadString(options, u"Ver"_s, u"0"_s) != u"0")
        return;
    UpgradeCoverViewItems(ini);
    // The version is raised after each step, so a file that stops between steps shows "1.0" and no
    // further upgrade is run on it.
    ini.WriteString(options, u"Ver"_s, u"1.0"_s);
    WriteRemoteDefaults(ini);
    ini.WriteString(options, u"Ver"_s, u"1.1"_s);
}

QString ReadDatabaseLocation(const QString& path, const QString& appPath) {
    const TIniFile ini = SettingsFile(path);
    const QString section = u"DBSettings"_s;
    const QString programFolder = WithTrailingSlash(WithSlashes(appPath));
    const QString dbName = ini.ReadString(section, u"DBName"_s, u"sample.fdb"_s);
    QString folder = ini.ReadString(section, u"DBPath"_s, QString());
    // The literal value "appPath" stands for the program folder. Any other value is read again
    // with the program folder as the default for a missing key.
    if (folder == u"appPath")
        folder = programFolder;
    else
        folder = ini.ReadString(section, u"DBPath"_s, programFolder);
    const QString fileName = WithTrailingSlash(WithSlashes(folder)) + WithSlashes(dbName);
    // A relative result is placed under the program folder. For example, DBPath=data,
    // DBName=movies.fdb and a program folder of "/opt/vv/" give "/opt/vv/data/movies.fdb". An
    // empty DBPath gives the program folder plus DBName.
    return QDir::isRelativePath(fileName) ? programFolder + fileName : fileName;
}

TDatabaseAccount ReadDatabaseAccount(const QString& path) {
    const TSectionReader reader(path, u"DBSettings"_s);
    TDatabaseAccount account;
    reader.Read(u"UserName", account.userName);
    reader.Read(u"Password", account.password);
    return account;
}

// Dates are kept in the file as day counts from the epoch used here. Only whole days are counted,
// so any time of day is dropped.
double ToSettingsDate(const QDate& date) {
    return static_cast<double>(QDate(1899, 12, 30).daysTo(date));
}

// Mode 0 checks on any later day and mode 1 once more than seven days have passed; any other mode
// never checks. For example, mode 1 with the last check 8 days before today gives 8 > 7, so a
// check is due. With no stored date (0), the check is due at once.
bool IsUpdateCheckDue(int checkUpgrade, double lastCheckDate, const QDate& today) {
    const double daysSince = ToSettingsDate(today) - lastCheckDate;
    switch (checkUpgrade) {
    case 0:
        return daysSince > 0;
    case 1:
        return daysSince > 7;
    default:
        return false;
    }
}

bool IsUpdateCheckDue(const QString& path, const QDate& today) {
    const TIniFile ini = SettingsFile(path);
    // A file without these keys defaults to the weekly mode and to date 0, so the first run
    // checks.
    return IsUpdateCheckDue(ini.ReadInteger(u"Options"_s, u"CheckUpgrade"_s, 1),
                            ini.ReadFloat(u"Options"_s, u"CheckUpgradelastDate2"_s, 0), today);
}

TStatusSettings ReadStatusSettings(const QString& path) {
    const TSectionReader reader(path, u"Status"_s);
    TStatusSettings s;
    reader.Read(u"WindowState", s.windowState);
    reader.Read(u"Window_Top", s.windowTop);
    reader.Read(u"Window_Left", s.windowLeft);
    reader.Read(u"Window_Width", s.windowWidth);
    reader.Read(u"Window_Height", s.windowHeight);
    reader.Read(u"NavBar_Left", s.navBarLeft);
    reader.Read(u"NavBar_left2", s.navBarLeft2);
    reader.Read(u"RibbonShowTabGroups", s.ribbonShowTabGroups);
    reader.Read(u"Class_Film", s.classFilm);
    reader.Read(u"Class_Film_Standard", s.classFilmStandard);
    reader.Read(u"Class_Film_Custom", s.classFilmCustom);
    reader.Read(u"CoverViewCardWidth", s.coverViewCardWidth);
    reader.Read(u"CoverViewCardHeight", s.coverViewCardHeight);
    reader.Read(u"DisplayFilmClassBar", s.displayFilmClassBar);
    reader.Read(u"DisplayFilmInfoBar", s.displayFilmInfoBar);
    reader.Read(u"DisplayViewID", s.displayViewID);
    reader.Read(u"movieInfoBar", s.movieInfoBar);
    reader.Read(u"Film_HDList", s.filmHDList);
    reader.Read(u"Film_ARCHIVE", s.filmArchive);
    reader.Read(u"SortBy", s.sortBy);
    reader.Read(u"SortByID", s.sortByID);
    reader.Read(u"SortByASC", s.sortByASC);
    reader.Read(u"SortByMulti", s.sortByMulti);
    // -1 is written when no tree node was selected.
    s.classFilmStandard = std::max(s.classFilmStandard, 0);
    s.classFilmCustom = std::max(s.classFilmCustom, 0);
    return s;
}

QList<int> ReadColumnWidths(const QString& path, const QString& section,
                            const QList<int>& defaults) {
    const TSectionReader reader(path, section);
    QList<int> widths = defaults;
    // Keys are col0, col1 and so on, up to one fewer than the number of defaults. The list always
    // has as many entries as the defaults, and extra keys in the file are ignored.
    for (qsizetype i = 0; i < widths.size(); ++i)
        reader.Read(QString(u"col"_s + QString::number(i)), widths[i]);
    return widths;
}

TOptionsSettings ReadOptionsSettings(const QString& path) {
    const TSectionReader reader(path, u"Options"_s);
    TOptionsSettings s;
    reader.Read(u"Ver", s.ver);
    reader.Read(u"FontID", s.fontID);
    reader.Read(u"SkinID", s.skinID);
    reader.Read(u"DBClick_CoverView", s.dbClickCoverView);
    reader.Read(u"DBClick_GridView", s.dbClickGridView);
    reader.Read(u"DBClick_PageView", s.dbClickPageView);
    reader.Read(u"DBClick_ArtistList", s.dbClickArtistList);
    reader.Read(u"DefaultFilmSaveType", s.defaultFilmSaveType);
    reader.Read(u"DefaultBDMVMovieType", s.defaultBDMVMovieType);
    reader.Read(u"DefaultDir", s.defaultDir);
    reader.Read(u"DisHistoryList", s.disHistoryList);
    reader.Read(u"CheckUpgrade", s.checkUpgrade);
    reader.Read(u"CheckUpgradelastDate2", s.checkUpgradeLastDate2);
    reader.Read(u"Copy", s.copy);
    reader.Read(u"MoveByFastCopy", s.moveByFastCopy);
    reader.Read(u"FastCopyExe", s.fastCopyExe);
    reader.Read(u"PlayBluyByTMT", s.playBluyByTMT);
    reader.Read(u"TMTPath", s.tmtPath);
    reader.Read(u"TMTExe", s.tmtExe);
    reader.Read(u"AfterDelete", s.afterDelete);
    reader.Read(u"AfterDeleteArchive", s.afterDeleteArchive);
    reader.Read(u"BuildMHTonCopyDir", s.buildMHTonCopyDir);
    reader.Read(u"FilmNameingRules", s.filmNameingRules);
    return s;
}

TDownloadSettings ReadDownloadSettings(const QString& path) {
    const TSectionReader reader(path, u"DownLoadFilmInfo"_s);
    TDownloadSettings s;
    reader.Read(u"ActorsCount", s.actorsCount);
    reader.Read(u"AutoIMDB", s.autoIMDB);
    reader.Read(u"Boxoffice", s.boxoffice);
    reader.Read(u"BoxofficeCancel", s.boxofficeCancel);
    reader.Read(u"BoxofficeBeep", s.boxofficeBeep);
    reader.Read(u"BoxofficeSec", s.boxofficeSec);
    reader.Read(u"DonotUpdateCover", s.donotUpdateCover);
    reader.Read(u"FolderNameIsFilmTitle", s.folderNameIsFilmTitle);
    reader.Read(u"DefaultFilmTitle", s.defaultFilmTitle);
    reader.Read(u"DownloadCount", s.downloadCount);
    reader.Read(u"TimeOut", s.timeOut);
    return s;
}

TProxySettings ReadProxySettings(const QString& path) {
    const TSectionReader reader(path, u"Proxy"_s);
    TProxySettings s;
    reader.Read(u"UseProxy", s.useProxy);
    reader.Read(u"ServerName", s.serverName);
    reader.Read(u"Port", s.port);
    reader.Read(u"UserName", s.userName);
    reader.Read(u"Password", s.password);
    // The file may hold either the concealed form or an older clear value. Callers always get the
    // clear password.
    s.password = RevealProxyPassword(s.password);
    return s;
}

TSearchHDSettings ReadSearchHDSettings(const QString& path) {
    const TSectionReader reader(path, u"SearchHD"_s);
    TSearchHDSettings s;
    reader.Read(u"SearchPath", s.searchPath);
    reader.Read(u"ExcludePath", s.excludePath);
    reader.Read(u"SearchType", s.searchType);
    reader.Read(u"SearchFilmInfo", s.searchFilmInfo);
    reader.Read(u"AutoAddCover", s.autoAddCover);
    reader.Read(u"Check_poster", s.checkPoster);
    reader.Read(u"CheckNFO", s.checkNFO);
    reader.Read(u"DownloadOnline", s.downloadOnline);
    reader.Read(u"FilterSample", s.filterSample);
    return s;
}

TBackupSettings ReadBackupSettings(const QString& path) {
    const TSectionReader reader(path, u"Backup"_s);
    TBackupSettings s;
    reader.Read(u"Path", s.path);
    reader.Read(u"AutoBackup", s.autoBackup);
    reader.Read(u"AutoCreateBackupFolder", s.autoCreateBackupFolder);
    reader.Read(u"FileCount", s.fileCount);
    return s;
}

TPagesSettings ReadPagesSettings(const QString& path) {
    const TSectionReader reader(path, u"Pages"_s);
    TPagesSettings s;
    reader.Read(u"Status", s.status);
    reader.Read(u"PageSize", s.pageSize);
    return s;
}

TRemoteSettings ReadRemoteSettings(const QString& path) {
    const TSectionReader reader(path, u"Remote"_s);
    TRemoteSettings s;
    reader.Read(u"Auto", s.autoStart);
    reader.Read(u"Disp_GenreID", s.dispGenreID);
    reader.Read(u"Disp_YearID", s.dispYearID);
    reader.Read(u"Disp_VotesID", s.dispVotesID);
    reader.Read(u"Disp_BoxofficeID", s.dispBoxofficeID);
    reader.Read(u"Disp_ArchiveID", s.dispArchiveID);
    reader.Read(u"Disp_HDID", s.dispHDID);
    reader.Read(u"Disp_GradeID", s.dispGradeID);
    reader.Read(u"Disp_GradeClass", s.dispGradeClass);
    return s;
}

QList<TPlayer> ReadPlayers(const QString& path) {
    const TIniFile ini = SettingsFile(path);
    QList<TPlayer> players;
    // The players are the keys of PlayersName, in the file's order. Each id's display name comes
    // from PlayersName and its path from PlayersPath under the same id; a missing path is empty.
    for (const QString& id : ini.ReadSection(u"PlayersName"_s))
        players.append({id, ini.ReadString(u"PlayersName"_s, id, QString()),
                        ini.ReadString(u"PlayersPath"_s, id, QString())});
    return players;
}

int ReadDefaultPlayerID(const QString& path) {
    // -1 is the result when no default player is set.
    return SettingsFile(path).ReadInteger(u"DefaultPlayer"_s, u"PlayerID"_s, -1);
}

QList<TCoverViewItem> ReadCoverViewItems(const QString& path) {
    const TIniFile ini = SettingsFile(path);
    QList<TCoverViewItem> items;
    // A row whose value cannot be read as a boolean counts as hidden.
    for (const QString& key : ini.ReadSection(u"CoverViewItem"_s))
        items.append({key, ini.ReadBool(u"CoverViewItem"_s, key, false)});
    return items;
}

TServiceHostSettings ReadServiceHostSettings(const QString& path) {
    const TServiceHostSettings defaults;
    TServiceHostSettings settings;
    const TSectionReader section(path, u"Service"_s);
    section.Read(u"APIHost", settings.apiHost);
    section.Read(u"WebHost", settings.webHost);
    // A blank or whitespace-only host falls back to the struct's built-in default. A non-blank
    // value is kept as written, untrimmed.
    if (settings.apiHost.trimmed().isEmpty())
        settings.apiHost = defaults.apiHost;
    if (settings.webHost.trimmed().isEmpty())
        settings.webHost = defaults.webHost;
    return settings;
}

namespace {

// A site address as the settings file gives it, made ready for appending a path.
void ReadSiteAddress(const TSectionReader& section, QStringView key, QString& address) {
    // The field's default is held aside, because Read overwrites the field when the key exists.
    const QString fallback = address;
    section.Read(key, address);
    address = address.trimmed();
    // All trailing slashes are removed, so callers can append "/path" without doubling the
    // separator.
    while (address.endsWith(u'/'))
        address.chop(1);
    if (address.isEmpty())
        address = fallback;
    else if (!address.contains(u"://"))
        address.prepend(u"http://"_s);
}

} // namespace

TWebSiteSettings ReadWebSiteSettings(const QString& path) {
    TWebSiteSettings settings;
    const TSectionReader section(path, u"WebSites"_s);
    ReadSiteAddress(section, u"IMDb", settings.imdb);
    ReadSiteAddress(section, u"Douban", settings.douban);
    ReadSiteAddress(section, u"BoxOfficeMojo", settings.boxOfficeMojo);
    ReadSiteAddress(section, u"IMDbCn", settings.imdbCn);
    ReadSiteAddress(section, u"Mtime", settings.mtime);
    ReadSiteAddress(section, u"Google", settings.google);
    ReadSiteAddress(section, u"Baidu", settings.baidu);
    ReadSiteAddress(section, u"Subtitles", settings.subtitles);
    return settings;
}

TTmdbSettings ReadTmdbSettings(const QString& path) {
    TTmdbSettings settings;
    const TSectionReader section(path, u"TMDb"_s);
    section.Read(u"APIKey", settings.apiKey);
    // The key is only trimmed, so it is stored exactly as given apart from the blanks around it.
    settings.apiKey = settings.apiKey.trimmed();
    ReadSiteAddress(section, u"APIBase", settings.apiBase);
    ReadSiteAddress(section, u"ImageBase", settings.imageBase);
    return settings;
}

TWikidataSettings ReadWikidataSettings(const QString& path) {
    TWikidataSettings settings;
    const TSectionReader section(path, u"Wikidata"_s);
    ReadSiteAddress(section, u"APIBase", settings.apiBase);
    ReadSiteAddress(section, u"CommonsBase", settings.commonsBase);
    return settings;
}

TImdbDatasetsSettings ReadImdbDatasetsSettings(const QString& path) {
    TImdbDatasetsSettings settings;
    const TSectionReader section(path, u"IMDbDatasets"_s);
    section.Read(u"Folder", settings.folder);
    settings.folder = settings.folder.trimmed();
    return settings;
}

bool WriteImdbDatasetsSettings(const QString& path, const TImdbDatasetsSettings& settings) {
    // The result is TIniFile's report of whether the write succeeded. Other keys and sections of
    // the file are left untouched.
    return SettingsFile(path).WriteString(u"IMDbDatasets"_s, u"Folder"_s, settings.folder);
}
