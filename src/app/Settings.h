#pragma once

#include <QDate>
#include <QList>
#include <QString>

// The settings file vovo.cfg in the program folder: the default file, the
// one-time rewrite of old keys, and typed readers of its sections. Every reader
// opens the file by path and supplies the defaults below for missing keys;
// nothing is kept in memory. Parts that write a key use TIniFile directly with
// the section and key names used here.

// Why the settings file is not used: it exists but is no plain readable file
// (a pipe, a device, a folder) or is far larger than any settings file. Empty
// when it is read or missing. A refused file is kept as it is: every reader
// gets its defaults and no write changes it, so the program tells the user
// this text once at start.
QString SettingsFileProblem(const QString& path);

// Writes the file a first start needs: the catalogue in the settings file's
// folder and the main window's initial size.
void WriteDefaultSettingsFile(const QString& path);

// Rewrites the keys of files written before the cover-view and full-screen
// browsing settings existed ("Options"/"Ver" of "0"); later files stay as they are.
void UpgradeSettingsDefaults(const QString& path);

// Full path of the catalogue: "DBSettings"/"DBPath" + "DBName", where DBPath
// "appPath" (or a missing key) stands for the program folder. A relative
// result is taken relative to the program folder, and a DBPath lacking its
// final separator gets one.
QString ReadDatabaseLocation(const QString& path, const QString& appPath);

// The account the catalogue is opened with. Kept out of the default file.
struct TDatabaseAccount {
    QString userName = QStringLiteral("sysdba");
    QString password = QStringLiteral("quillfern");
};
TDatabaseAccount ReadDatabaseAccount(const QString& path);

// Days since 30 December 1899: how "Options"/"CheckUpgradelastDate2" stores a date.
double ToSettingsDate(const QDate& date);

// The online update check runs daily (checkUpgrade 0), weekly (1) or never
// (any other value), counted from the date of the last check.
bool IsUpdateCheckDue(int checkUpgrade, double lastCheckDate, const QDate& today);
bool IsUpdateCheckDue(const QString& path, const QDate& today);

// Section "Status": main window and view state.
struct TStatusSettings {
    int windowState = 0; // 1 = maximized
    int windowTop = 0;
    int windowLeft = 0;
    int windowWidth = 1024;
    int windowHeight = 768;
    int navBarLeft = 185;
    int navBarLeft2 = 350;
    int ribbonShowTabGroups = 1;
    int classFilm = 0;
    int classFilmStandard = 0; // -1 in the file (no node) reads as 0
    int classFilmCustom = 0;
    int coverViewCardWidth = 135;
    int coverViewCardHeight = 6;
    int displayFilmClassBar = 1;
    int displayFilmInfoBar = 1;
    int displayViewID = 0;
    int movieInfoBar = 280;
    int filmHDList = 0;
    int filmArchive = 0;
    QString sortBy = QStringLiteral("SortNO");
    QString sortByID = QStringLiteral("1");
    int sortByASC = 0;
    int sortByMulti = 0;
};
TStatusSettings ReadStatusSettings(const QString& path);

// Column widths of a detail-panel list, keys "col0", "col1", … of `section`,
// one per default given. Defaults of the sections "lst_Coll1_AudioList",
// "lst_Coll2_AudioList" and of both "lst_collN_FileList" below.
QList<int> ReadColumnWidths(const QString& path, const QString& section,
                            const QList<int>& defaults);
inline const QList<int> kColl1AudioListWidths{45, 150, 65, 105, 70};
inline const QList<int> kColl2AudioListWidths{45, 300, 65, 105, 70};
inline const QList<int> kFileListWidths{151, 80, 150};

// Section "Options".
struct TOptionsSettings {
    QString ver = QStringLiteral("0");
    int fontID = 1;
    int skinID = 0;
    int dbClickCoverView = 0;
    int dbClickGridView = 0;
    int dbClickPageView = 0;
    int dbClickArtistList = 0;
    int defaultFilmSaveType = 1; // the options dialog shows 0 when missing
    int defaultBDMVMovieType = -1;
    QString defaultDir;
    bool disHistoryList = true;
    int checkUpgrade = 1;
    double checkUpgradeLastDate2 = 0;
    int copy = 0;
    bool moveByFastCopy = false;
    QString fastCopyExe;
    int playBluyByTMT = 0;
    QString tmtPath;
    QString tmtExe = QStringLiteral("uDTStart.exe");
    int afterDelete = 0;
    int afterDeleteArchive = -1;
    bool buildMHTonCopyDir = true;
    int filmNameingRules = 0;
};
TOptionsSettings ReadOptionsSettings(const QString& path);

// Section "DownLoadFilmInfo" (also spelt "DownloadFilmInfo").
struct TDownloadSettings {
    int actorsCount = 8;
    bool autoIMDB = true;
    int boxoffice = 1;
    bool boxofficeCancel = false;
    bool boxofficeBeep = false;
    int boxofficeSec = 15;
    bool donotUpdateCover = false;
    int folderNameIsFilmTitle = 1;
    bool defaultFilmTitle = false;
    int downloadCount = 2;
    int timeOut = 15; // seconds
};
TDownloadSettings ReadDownloadSettings(const QString& path);

// Section "Proxy" as the HTTP workers read it.
struct TProxySettings {
    int useProxy = 0;
    QString serverName;
    int port = 0;
    QString userName;
    QString password; // as the user typed it; the file keeps it obfuscated (ProxyPassword.h)
};
TProxySettings ReadProxySettings(const QString& path);

// Section "SearchHD": the disk scan.
struct TSearchHDSettings {
    QString searchPath; // folders joined with "|"
    QString excludePath;
    int searchType = 0;
    int searchFilmInfo = 1;
    bool autoAddCover = true;
    bool checkPoster = true;
    bool checkNFO = true;
    bool downloadOnline = true;
    int filterSample = 1;
};
TSearchHDSettings ReadSearchHDSettings(const QString& path);

// Section "Backup" as the backup reads it (the options dialog shows FileCount 10
// when the key is missing).
struct TBackupSettings {
    QString path;
    int autoBackup = 1;
    int autoCreateBackupFolder = 1;
    int fileCount = 5;
};
TBackupSettings ReadBackupSettings(const QString& path);

// Section "Pages": paging of the film list.
struct TPagesSettings {
    int status = 1; // 1 = paging on
    int pageSize = 100;
};
TPagesSettings ReadPagesSettings(const QString& path);

// Section "Remote": full-screen browsing; "-1" = all.
struct TRemoteSettings {
    int autoStart = 0; // key "Auto"
    QString dispGenreID = QStringLiteral("-1");
    QString dispYearID = QStringLiteral("-1");
    QString dispVotesID = QStringLiteral("-1");
    QString dispBoxofficeID = QStringLiteral("-1");
    QString dispArchiveID = QStringLiteral("-1");
    QString dispHDID = QStringLiteral("-1");
    QString dispGradeID = QStringLiteral("-1");
    int dispGradeClass = 0;
};
TRemoteSettings ReadRemoteSettings(const QString& path);

// Sections "PlayersName" and "PlayersPath" (keyed by player id, in file order)
// and "DefaultPlayer"/"PlayerID" (-1 = none).
struct TPlayer {
    QString id;
    QString name;
    QString path;
};
QList<TPlayer> ReadPlayers(const QString& path);
int ReadDefaultPlayerID(const QString& path);

// Section "CoverViewItem": the rows of a cover card, in file order (the order
// is the rows' vertical order on the card).
struct TCoverViewItem {
    QString key;
    bool shown = false;
};
QList<TCoverViewItem> ReadCoverViewItems(const QString& path);

// Section "Service": the two hosts of the catalogue service, keys "APIHost"
// (every ".asp" request except the fingerprint submission) and "WebHost" (the
// fingerprint submission and the awards files). Each is an address with
// scheme and optionally port and path ("http://127.0.0.1:8080/kvx"); a bare
// host name means http, an empty value the default. The service is run by its
// maker, not by this program, so the defaults are placeholders in the reserved
// ".example" domain, which never resolves: the user points them at the service
// or a mirror, the tests at a loopback server.
struct TServiceHostSettings {
    QString apiHost = QStringLiteral("http://api.yingxia.example");
    QString webHost = QStringLiteral("http://www.yingxia.example");
};
TServiceHostSettings ReadServiceHostSettings(const QString& path);

// Section "WebSites": the film sites whose pages the program reads, keys "IMDb",
// "Douban" (the Douban film site) and "BoxOfficeMojo". Each is an address with
// scheme and optionally port and path, without a final "/" (one is removed), so
// that a page's path can be appended ("/title/tt0111161/combined"); a bare host
// name means http, and an empty value the default. Lets the user point a site at
// a mirror, and the tests at a loopback server.
struct TWebSiteSettings {
    QString imdb = QStringLiteral("https://www.imdb.com");
    QString douban = QStringLiteral("https://movie.douban.com");
    QString boxOfficeMojo = QStringLiteral("https://www.boxofficemojo.com");
    // Sites only opened in the browser by the main window's web commands:
    // keys "IMDbCn", "Mtime", "Google", "Baidu", "Subtitles".
    QString imdbCn = QStringLiteral("https://www.imdb.cn");
    QString mtime = QStringLiteral("https://search.mtime.com");
    QString google = QStringLiteral("https://www.google.com");
    QString baidu = QStringLiteral("https://www.baidu.com");
    QString subtitles = QStringLiteral("https://assrt.net");
};
TWebSiteSettings ReadWebSiteSettings(const QString& path);

// Section "TMDb": "APIKey", the collector's own key of The Movie Database API
// (empty: the source is not set up), "APIBase", the API's address, and
// "ImageBase", the address a poster's path is appended to (the original
// size). Addresses as in "WebSites".
struct TTmdbSettings {
    QString apiKey;
    QString apiBase = QStringLiteral("https://api.themoviedb.org/3");
    QString imageBase = QStringLiteral("https://image.tmdb.org/t/p/original");
};
TTmdbSettings ReadTmdbSettings(const QString& path);

// Section "Wikidata": "APIBase", the Wikidata site whose action API
// ("/w/api.php") and REST API ("/w/rest.php") the Wikidata film source asks,
// and "CommonsBase", the media site whose Special:FilePath serves an item's
// pictures. Addresses as in "WebSites".
struct TWikidataSettings {
    QString apiBase = QStringLiteral("https://www.wikidata.org");
    QString commonsBase = QStringLiteral("https://commons.wikimedia.org");
};
TWikidataSettings ReadWikidataSettings(const QString& path);

// Section "IMDbDatasets": key "Folder", the folder where the collector keeps
// IMDb's downloaded data files (title.ratings.tsv.gz …); empty when not chosen.
struct TImdbDatasetsSettings {
    QString folder;
};
TImdbDatasetsSettings ReadImdbDatasetsSettings(const QString& path);
// False when the file could not be written.
bool WriteImdbDatasetsSettings(const QString& path, const TImdbDatasetsSettings& settings);
