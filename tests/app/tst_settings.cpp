/*
 * Tests the program's settings-file functions against files written the way the program stores
 * them: GBK bytes with CR LF line ends. initTestCase sets the system ANSI code page to 936 once;
 * after that every test works on the same vovo.cfg path in one temporary folder, which init
 * deletes first. Written files are compared byte for byte with expected text passed through the
 * same Gbk and CrLf helpers. Read values are compared field by field. The cases cover the default
 * file, database location and account, upgrade of old cover-view settings, refusal of pipes and
 * oversized files, section-name spelling, and the update-check schedule.
 */
#include "../platform/FifoFixture.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "platform/CodePage.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Encodes through code page 936, the page initTestCase makes the system ANSI page. Expected bytes
// built here can therefore be compared directly with what the program writes.
QByteArray Gbk(const QString& text) {
    return WideToCodePage(text, 936);
}

// The fixtures are written with plain \n for readability and turned into CR LF here. Text that
// already held \r\n would gain a second CR, so the fixtures never contain one.
QString CrLf(QString text) {
    return text.replace(u"\n"_s, u"\r\n"_s);
}

} // namespace

class TSettingsTest : public QObject {
    Q_OBJECT

private:
    // A single folder lives as long as the test object and is shared by every test. Tests stay
    // separate only because init removes the file.
    QTemporaryDir m_dir;
    QString m_path;

    // WriteOnly truncates, so each call replaces the whole file with the converted text.
    void WriteText(const QString& text) {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Gbk(CrLf(text)));
    }
    // Returns an empty array when the file cannot be opened. A missing file and an empty file
    // therefore compare equal.
    QByteArray Bytes() const {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    // Every expectation in this file is GBK, so the system ANSI page must be 936 before the first
    // test writes or reads anything.
    void initTestCase() { SetSystemAnsiCodePage(936); }

    // Runs before each test. The path never changes, so removing it means each test starts with no
    // settings file at all.
    void init() {
        m_path = m_dir.filePath(u"vovo.cfg"_s);
        QFile::remove(m_path);
    }

    // The Han folder name checks that the path written into the file survives the ANSI conversion.
    void defaultFileByteForByte() {
        // A program folder whose name needs the ANSI code page.
        const QString folder = m_dir.filePath(u"影匣"_s);
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + u"/vovo.cfg"_s;
        // The default file records the program folder itself as DBPath and sample.fdb as DBName.
        WriteDefaultSettingsFile(path);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // DBPath is written with native separators and a trailing separator. On Unix, a folder
        // /tmp/x/影匣 gives DBPath=/tmp/x/影匣/.
        const QString dbPath = QDir::toNativeSeparators(folder) + QDir::separator();
        QCOMPARE(file.readAll(), Gbk(u"[DBSettings]\r\n"
                                     u"DBPath="_s +
                                     dbPath +
                                     u"\r\n"
                                     u"DBName=sample.fdb\r\n"
                                     u"\r\n"
                                     u"[Status]\r\n"
                                     u"WindowState=0\r\n"
                                     u"Window_Top=0\r\n"
                                     u"Window_Left=0\r\n"
                                     u"Window_Width=1024\r\n"
                                     u"Window_Height=768\r\n"_s));

        // The fallback folder given here differs from the one in the file, so a match proves the
        // location was taken from the written DBPath.
        QCOMPARE(ReadDatabaseLocation(path, u"/elsewhere/"_s), folder + u"/sample.fdb"_s);
        // The default file holds no account keys, so these values are the reader's own defaults.
        const TDatabaseAccount account = ReadDatabaseAccount(path);
        QCOMPARE(account.userName, u"sysdba"_s);
        QCOMPARE(account.password, u"quillfern"_s);
    }

    void databaseLocation_data() {
        QTest::addColumn<QString>("dbSettings");
        QTest::addColumn<QString>("location"); // "<app>" stands for the program folder
        // The section is written but left empty, so the location falls back to sample.fdb in the
        // program folder.
        QTest::newRow("no section") << QString() << u"<app>sample.fdb"_s;
        // The literal value appPath stands for the program folder.
        QTest::newRow("appPath") << u"DBPath=appPath\nDBName=films.fdb"_s << u"<app>films.fdb"_s;
        QTest::newRow("folder") << u"DBPath=/data/films/\nDBName=films.fdb"_s
                                << u"/data/films/films.fdb"_s;
        // A missing trailing separator is supplied before the name, and a missing DBName falls
        // back to sample.fdb.
        QTest::newRow("folder without separator")
            << u"DBPath=/data/films"_s << u"/data/films/sample.fdb"_s;
        // Backslashes are turned into forward slashes, and a Han file name comes back intact from
        // the GBK round trip.
        QTest::newRow("backslashes")
            << u"DBPath=/data\\films\\\nDBName=影片.fdb"_s << u"/data/films/影片.fdb"_s;
        QTest::newRow("empty folder") << u"DBPath="_s << u"<app>sample.fdb"_s;
        QTest::newRow("relative folder") << u"DBPath=db\\"_s << u"<app>db/sample.fdb"_s;
    }

    void databaseLocation() {
        QFETCH(QString, dbSettings);
        QFETCH(QString, location);
        WriteText(u"[DBSettings]\n"_s + dbSettings + u"\n"_s);
        const QString app = u"/opt/yingxia/"_s;
        // The placeholder is filled with the same folder passed as fallback, so "<app>films.fdb"
        // becomes /opt/yingxia/films.fdb.
        QCOMPARE(ReadDatabaseLocation(m_path, app), location.replace(u"<app>"_s, app));
    }

    void databaseAccountComesFromTheFile() {
        // The lower-case section name shows that the section lookup ignores case. The quoted
        // password comes back without its quotes but keeps its inner and trailing spaces.
        WriteText(u"[dbsettings]\nUserName=curator\nPassword=\"p ss \"\n"_s);
        const TDatabaseAccount account = ReadDatabaseAccount(m_path);
        QCOMPARE(account.userName, u"curator"_s);
        QCOMPARE(account.password, u"p ss "_s);
    }

    // A file with no Ver key is upgraded in several ways. Ver=1.1 is added to the end of
    // [Options]. [CoverViewItem] is rebuilt from the old [CoverView] keys in their order, and
    // [CoverView] itself disappears. Remote Auto is reset to 0 and the full Disp_ set is written.
    // The comment line and blank lines stay where they were.
    void upgradeRewritesOldCoverView() {
        WriteText(u"; 影匣设置\n"
                  u"[Status]\n"
                  u"WindowState=1\n"
                  u"\n"
                  u"[Options]\n"
                  u"DefaultDir=D:\\电影\\\n"
                  u"\n"
                  u"[CoverViewItem]\n"
                  u"Number=1\n"
                  u"\n"
                  u"[CoverView]\n"
                  u"导演=1\n"
                  u"片名=1\n"
                  u"未知项=1\n"
                  u"票房=0\n"
                  u"IMDB评分（图片）=2\n"
                  u"\n"
                  u"[Remote]\n"
                  u"Auto=1\n"
                  u"Disp_YearID=5\n"_s);
        UpgradeSettingsDefaults(m_path);
        // In the rebuilt items, the old key with no counterpart is dropped and the value 2 becomes
        // 1. The old Number=1 entry is gone, and Disp_YearID=5 is replaced by -1.
        QCOMPARE(Bytes(), Gbk(CrLf(u"; 影匣设置\n"
                                   u"[Status]\n"
                                   u"WindowState=1\n"
                                   u"\n"
                                   u"[Options]\n"
                                   u"DefaultDir=D:\\电影\\\n"
                                   u"Ver=1.1\n"
                                   u"\n"
                                   u"[CoverViewItem]\n"
                                   u"DIS_DIRECTOR=1\n"
                                   u"Title=1\n"
                                   u"BOXOFFICE=0\n"
                                   u"ratingpic=1\n"
                                   u"\n"
                                   u"[Remote]\n"
                                   u"Auto=0\n"
                                   u"Disp_GenreID=-1\n"
                                   u"Disp_YearID=-1\n"
                                   u"Disp_VotesID=-1\n"
                                   u"Disp_GradeID=0\n"
                                   u"Disp_BoxofficeID=-1\n"
                                   u"Disp_ArchiveID=-1\n"
                                   u"Disp_HDID=-1\n"
                                   u"Disp_GradeClass=0\n"_s)));
    }

    // The default file has no cover-view keys at all. The upgrade therefore writes the complete
    // default item list, adds Ver and the Remote defaults, and keeps the Status values from the
    // default file.
    void upgradeWritesDefaultItemsWithoutOldKeys() {
        WriteDefaultSettingsFile(m_path);
        UpgradeSettingsDefaults(m_path);
        QStringList shown;
        QStringList hidden;
        for (const TCoverViewItem& item : ReadCoverViewItems(m_path))
            (item.shown ? shown : hidden).append(item.key);
        QCOMPARE(shown,
                 QStringList({u"Title"_s, u"YearAndSortNO"_s, u"dis_genre"_s, u"ratingpic"_s}));
        QCOMPARE(hidden,
                 QStringList({u"rating"_s, u"Media"_s, u"DIS_SUBTITLES"_s, u"RELEASEDATE"_s,
                              u"COUNTRY"_s, u"FILMVERSION"_s, u"BOXOFFICE"_s, u"MPAA"_s, u"HK"_s,
                              u"DIS_DIRECTOR"_s, u"DIS_PERSONATOR"_s, u"CAPACITY"_s, u"ARCHIVE"_s,
                              u"SAVEMODENAME"_s, u"HDNAME"_s}));
        QCOMPARE(ReadOptionsSettings(m_path).ver, u"1.1"_s);
        const TRemoteSettings remote = ReadRemoteSettings(m_path);
        QCOMPARE(remote.dispGradeID, u"0"_s);
        QCOMPARE(remote.dispHDID, u"-1"_s);
        QCOMPARE(ReadStatusSettings(m_path).windowWidth, 1024);
    }

    // A file that already carries a Ver value, whether 1.0, 1.1 or an unrelated 00, is left byte
    // for byte. That includes the Remote Auto=1 and the old cover-view key that an upgrade would
    // rewrite.
    void upgradeLeavesLaterFilesAlone_data() {
        QTest::addColumn<QString>("ver");
        QTest::newRow("1.0") << u"1.0"_s;
        QTest::newRow("1.1") << u"1.1"_s;
        QTest::newRow("other") << u"00"_s;
    }

    void upgradeLeavesLaterFilesAlone() {
        QFETCH(QString, ver);
        WriteText(u"[Options]\nVer="_s + ver +
                  u"\n[CoverView]\n片名=1\n[Remote]\nAuto=1\nDisp_GradeID=3\n"_s);
        const QByteArray before = Bytes();
        UpgradeSettingsDefaults(m_path);
        QCOMPARE(Bytes(), before);
    }

    // A settings file that is a pipe or far too large is not read: the
    // program runs on its defaults, says why, and never writes over it.
    void refusedSettingsFileIsKept_data() {
        QTest::addColumn<bool>("pipe");
        QTest::newRow("named pipe") << true;
        QTest::newRow("over 4 MB") << false;
    }

    void refusedSettingsFileIsKept() {
        QFETCH(bool, pipe);
        std::unique_ptr<TFifoFixture> fifo;
        if (pipe) {
            fifo = std::make_unique<TFifoFixture>(m_path);
            // made() reports whether the pipe could be created at the settings path, and the test
            // stops before using the path if it could not.
            QVERIFY(fifo->made());
        } else {
            // Five million semicolons after the real keys push the file past the size limit. If
            // the file were read anyway, DBName would give mine.fdb instead of sample.fdb.
            WriteText(u"[DBSettings]\nDBName=mine.fdb\n[CoverView]\n片名=1\n"_s +
                      QString(5 * 1024 * 1024, u';'));
        }
        // A pipe has no contents to snapshot, so only the regular file keeps its bytes for the
        // comparison at the end.
        const QByteArray before = pipe ? QByteArray() : Bytes();
        // The explanation differs by case: one phrase for a named pipe, another for a file that is
        // too large.
        QVERIFY(SettingsFileProblem(m_path).contains(pipe ? u"命名管道"_s : u"太大"_s));

        UpgradeSettingsDefaults(m_path);
        // The readers fall back to defaults: sample.fdb in the program folder rather than
        // mine.fdb, and a window width of 1024.
        QCOMPARE(ReadDatabaseLocation(m_path, u"/opt/yingxia/"_s), u"/opt/yingxia/sample.fdb"_s);
        QCOMPARE(ReadStatusSettings(m_path).windowWidth, 1024);

        // The pipe must still be a pipe rather than a new regular file, and the large file must
        // not have been rewritten by the upgrade.
        QCOMPARE(QFileInfo(m_path).isFile(), !pipe);
        if (!pipe)
            QVERIFY(Bytes() == before);
        // The fixture is released first, then the path is removed, so init's next use of the same
        // name finds nothing there.
        if (fifo) {
            fifo.reset();
            QVERIFY(QFile::remove(m_path));
        }
    }

    void settingsFileProblemOfAPlainOrMissingFile() {
        // A missing file counts as no problem, exactly like a small regular file: both give an
        // empty explanation.
        QCOMPARE(SettingsFileProblem(m_path), QString());
        WriteText(u"[Options]\nVer=1.1\n"_s);
        QCOMPARE(SettingsFileProblem(m_path), QString());
    }

    void downloadSectionInEitherSpelling_data() {
        QTest::addColumn<QString>("section");
        QTest::newRow("DownLoadFilmInfo") << u"DownLoadFilmInfo"_s;
        QTest::newRow("DownloadFilmInfo") << u"DownloadFilmInfo"_s;
    }

    void downloadSectionInEitherSpelling() {
        QFETCH(QString, section);
        // DownloadCount is absent from the file, so the reader's default of 2 applies.
        WriteText(u"["_s + section + u"]\nTimeOut=30\nActorsCount=5\n"_s);
        const TDownloadSettings download = ReadDownloadSettings(m_path);
        QCOMPARE(download.timeOut, 30);
        QCOMPARE(download.actorsCount, 5);
        QCOMPARE(download.downloadCount, 2);
        TIniFile ini(m_path);
        // The writes use the opposite capitalisation from each other, and each must land in the
        // one existing section.
        QVERIFY(ini.WriteInteger(u"DownloadFilmInfo"_s, u"TimeOut"_s, 40));
        QVERIFY(ini.WriteInteger(u"DownLoadFilmInfo"_s, u"DownloadCount"_s, 4));
        // No second section appears, and the file keeps the spelling it started with.
        QCOMPARE(ini.ReadSections(), QStringList{section});
        QCOMPARE(ReadDownloadSettings(m_path).timeOut, 40);
        QCOMPARE(ReadDownloadSettings(m_path).downloadCount, 4);
    }

    // Every key in the spelling the other windows write it, set away from its
    // default: a reader that misspells a key keeps the default and fails here.
    void readersFindEveryKey() {
        WriteText(u"[Status]\nWindowState=1\nWindow_Top=11\nWindow_Left=12\nWindow_Width=800\n"
                  u"Window_Height=600\nNavBar_Left=190\nNavBar_left2=360\n"
                  u"RibbonShowTabGroups=0\nClass_Film=2\nClass_Film_Standard=-1\n"
                  u"Class_Film_Custom=3\nCoverViewCardWidth=140\nCoverViewCardHeight=7\n"
                  u"DisplayFilmClassBar=0\nDisplayFilmInfoBar=0\nDisplayViewID=2\n"
                  u"movieInfoBar=300\nFilm_HDList=4\nFilm_ARCHIVE=5\nSortBy=Title\n"
                  u"SortByID=3+4\nSortByASC=1\nSortByMulti=1\n"
                  u"[lst_Coll1_AudioList]\ncol1=160\ncol4=80\n"
                  u"[Options]\nVer=1.1\nFontID=0\nSkinID=3\nDBClick_CoverView=1\n"
                  u"DBClick_GridView=2\nDBClick_PageView=3\nDBClick_ArtistList=4\n"
                  u"DefaultFilmSaveType=2\nDefaultBDMVMovieType=5\nDefaultDir=D:\\电影\\\n"
                  u"DisHistoryList=0\nCheckUpgrade=0\nCheckUpgradelastDate2=45000.5\nCopy=1\n"
                  u"MoveByFastCopy=1\nFastCopyExe=C:\\FastCopy\\FastCopy.exe\nPlayBluyByTMT=1\n"
                  u"TMTPath=C:\\TMT\\\nTMTExe=TMT.exe\nAfterDelete=1\nAfterDeleteArchive=2\n"
                  u"BuildMHTonCopyDir=0\nFilmNameingRules=3\n"
                  u"[DownLoadFilmInfo]\nActorsCount=10\nAutoIMDB=0\nBoxoffice=0\n"
                  u"BoxofficeCancel=1\nBoxofficeBeep=1\nBoxofficeSec=20\nDonotUpdateCover=1\n"
                  u"FolderNameIsFilmTitle=0\nDefaultFilmTitle=1\nDownloadCount=3\nTimeOut=25\n"
                  u"[Proxy]\nUseProxy=1\nServerName=proxy.local\nPort=3128\nUserName=me\n"
                  u"Password=pw\n"
                  u"[SearchHD]\nSearchPath=D:\\|E:\\\nExcludePath=D:\\tmp\nSearchType=1\n"
                  u"SearchFilmInfo=0\nAutoAddCover=0\nCheck_poster=0\nCheckNFO=0\n"
                  u"DownloadOnline=0\nFilterSample=0\n"
                  u"[Backup]\nPath=E:\\备份\\\nAutoBackup=0\nAutoCreateBackupFolder=0\n"
                  u"FileCount=3\n"
                  u"[Pages]\nStatus=0\nPageSize=50\n"
                  u"[Remote]\nAuto=1\nDisp_GenreID=1\nDisp_YearID=2\nDisp_VotesID=3\n"
                  u"Disp_BoxofficeID=4\nDisp_ArchiveID=5\nDisp_HDID=6\nDisp_GradeID=7\n"
                  u"Disp_GradeClass=1\n"
                  u"[DefaultPlayer]\nPlayerID=1\n"
                  u"[PlayersName]\n0=PotPlayer\n1=mpv\n"
                  u"[PlayersPath]\n1=/usr/bin/mpv\n0=C:\\PotPlayer\\PotPlayer.exe\n"
                  u"[CoverViewItem]\nHDNAME=1\nTitle=0\nNumber=1\n"_s);

        const TStatusSettings status = ReadStatusSettings(m_path);
        QCOMPARE(status.windowState, 1);
        QCOMPARE(status.windowTop, 11);
        QCOMPARE(status.windowLeft, 12);
        QCOMPARE(status.windowWidth, 800);
        QCOMPARE(status.windowHeight, 600);
        QCOMPARE(status.navBarLeft, 190);
        QCOMPARE(status.navBarLeft2, 360);
        QCOMPARE(status.ribbonShowTabGroups, 0);
        QCOMPARE(status.classFilm, 2);
        QCOMPARE(status.classFilmStandard, 0); // -1 = no node
        QCOMPARE(status.classFilmCustom, 3);
        QCOMPARE(status.coverViewCardWidth, 140);
        QCOMPARE(status.coverViewCardHeight, 7);
        QCOMPARE(status.displayFilmClassBar, 0);
        QCOMPARE(status.displayFilmInfoBar, 0);
        QCOMPARE(status.displayViewID, 2);
        QCOMPARE(status.movieInfoBar, 300);
        QCOMPARE(status.filmHDList, 4);
        QCOMPARE(status.filmArchive, 5);
        QCOMPARE(status.sortBy, u"Title"_s);
        QCOMPARE(status.sortByID, u"3+4"_s);
        QCOMPARE(status.sortByASC, 1);
        QCOMPARE(status.sortByMulti, 1);

        // The section name is asked for in lower case against the mixed-case name in the file.
        // Columns are numbered from 0. col1=160 and col4=80 fill positions 1 and 4, and
        // kColl1AudioListWidths supplies 45, 65 and 105 for the rest.
        QCOMPARE(ReadColumnWidths(m_path, u"lst_coll1_audiolist"_s, kColl1AudioListWidths),
                 QList<int>({45, 160, 65, 105, 80}));

        const TOptionsSettings options = ReadOptionsSettings(m_path);
        QCOMPARE(options.ver, u"1.1"_s);
        QCOMPARE(options.fontID, 0);
        QCOMPARE(options.skinID, 3);
        QCOMPARE(options.dbClickCoverView, 1);
        QCOMPARE(options.dbClickGridView, 2);
        QCOMPARE(options.dbClickPageView, 3);
        QCOMPARE(options.dbClickArtistList, 4);
        QCOMPARE(options.defaultFilmSaveType, 2);
        QCOMPARE(options.defaultBDMVMovieType, 5);
        QCOMPARE(options.defaultDir, u"D:\\电影\\"_s);
        // An integer 0 in the file reads as false for the boolean fields.
        QCOMPARE(options.disHistoryList, false);
        QCOMPARE(options.checkUpgrade, 0);
        // The last-check date is a fractional day count, read as a double.
        QCOMPARE(options.checkUpgradeLastDate2, 45000.5);
        QCOMPARE(options.copy, 1);
        QCOMPARE(options.moveByFastCopy, true);
        QCOMPARE(options.fastCopyExe, u"C:\\FastCopy\\FastCopy.exe"_s);
        QCOMPARE(options.playBluyByTMT, 1);
        QCOMPARE(options.tmtPath, u"C:\\TMT\\"_s);
        QCOMPARE(options.tmtExe, u"TMT.exe"_s);
        QCOMPARE(options.afterDelete, 1);
        QCOMPARE(options.afterDeleteArchive, 2);
        QCOMPARE(options.buildMHTonCopyDir, false);
        QCOMPARE(options.filmNameingRules, 3);

        const TDownloadSettings download = ReadDownloadSettings(m_path);
        QCOMPARE(download.actorsCount, 10);
        QCOMPARE(download.autoIMDB, false);
        QCOMPARE(download.boxoffice, 0);
        QCOMPARE(download.boxofficeCancel, true);
        QCOMPARE(download.boxofficeBeep, true);
        QCOMPARE(download.boxofficeSec, 20);
        QCOMPARE(download.donotUpdateCover, true);
        QCOMPARE(download.folderNameIsFilmTitle, 0);
        QCOMPARE(download.defaultFilmTitle, true);
        QCOMPARE(download.downloadCount, 3);
        QCOMPARE(download.timeOut, 25);

        const TProxySettings proxy = ReadProxySettings(m_path);
        QCOMPARE(proxy.useProxy, 1);
        QCOMPARE(proxy.serverName, u"proxy.local"_s);
        QCOMPARE(proxy.port, 3128);
        QCOMPARE(proxy.userName, u"me"_s);
        QCOMPARE(proxy.password, u"pw"_s);

        const TSearchHDSettings search = ReadSearchHDSettings(m_path);
        QCOMPARE(search.searchPath, u"D:\\|E:\\"_s);
        QCOMPARE(search.excludePath, u"D:\\tmp"_s);
        QCOMPARE(search.searchType, 1);
        QCOMPARE(search.searchFilmInfo, 0);
        QCOMPARE(search.autoAddCover, false);
        QCOMPARE(search.checkPoster, false);
        QCOMPARE(search.checkNFO, false);
        QCOMPARE(search.downloadOnline, false);
        QCOMPARE(search.filterSample, 0);

        const TBackupSettings backup = ReadBackupSettings(m_path);
        QCOMPARE(backup.path, u"E:\\备份\\"_s);
        QCOMPARE(backup.autoBackup, 0);
        QCOMPARE(backup.autoCreateBackupFolder, 0);
        QCOMPARE(backup.fileCount, 3);

        const TPagesSettings pages = ReadPagesSettings(m_path);
        QCOMPARE(pages.status, 0);
        QCOMPARE(pages.pageSize, 50);

        const TRemoteSettings remote = ReadRemoteSettings(m_path);
        QCOMPARE(remote.autoStart, 1);
        QCOMPARE(remote.dispGenreID, u"1"_s);
        QCOMPARE(remote.dispYearID, u"2"_s);
        QCOMPARE(remote.dispVotesID, u"3"_s);
        QCOMPARE(remote.dispBoxofficeID, u"4"_s);
        QCOMPARE(remote.dispArchiveID, u"5"_s);
        QCOMPARE(remote.dispHDID, u"6"_s);
        QCOMPARE(remote.dispGradeID, u"7"_s);
        QCOMPARE(remote.dispGradeClass, 1);

        QCOMPARE(ReadDefaultPlayerID(m_path), 1);
        // PlayersPath lists key 1 before key 0, yet each path ends up with its name. Paths are
        // therefore matched by key, not by position in the section.
        const QList<TPlayer> players = ReadPlayers(m_path);
        QCOMPARE(players.size(), 2);
        QCOMPARE(players[0].id, u"0"_s);
        QCOMPARE(players[0].name, u"PotPlayer"_s);
        QCOMPARE(players[0].path, u"C:\\PotPlayer\\PotPlayer.exe"_s);
        QCOMPARE(players[1].name, u"mpv"_s);
        QCOMPARE(players[1].path, u"/usr/bin/mpv"_s);

        // The reader returns every key in file order, shown flag included, and does not leave out
        // Number.
        const QList<TCoverViewItem> items = ReadCoverViewItems(m_path);
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0].key, u"HDNAME"_s);
        QCOMPARE(items[0].shown, true);
        QCOMPARE(items[1].key, u"Title"_s);
        QCOMPARE(items[1].shown, false);
        QCOMPARE(items[2].key, u"Number"_s);
    }

    void updateCheckSchedule_data() {
        QTest::addColumn<QString>("options");
        QTest::addColumn<bool>("due");
        const QDate today(2024, 5, 20);
        // Pins the day count used in the rows below: 20 May 2024 is 45432.
        const double t = ToSettingsDate(today);
        QCOMPARE(t, 45432.0);
        // Builds the two Options keys with the date at two decimals. For example, lastCheck(0,
        // 45432.4) gives CheckUpgrade=0 and CheckUpgradelastDate2=45432.40.
        auto lastCheck = [](int schedule, double date) {
            return u"CheckUpgrade=%1\nCheckUpgradelastDate2=%2"_s.arg(schedule).arg(date, 0, 'f',
                                                                                    2);
        };
        // With neither key present, the schedule defaults to weekly and the check counts as due.
        QTest::newRow("never checked, weekly by default") << QString() << true;
        // The daily schedule compares days. 45432.4 falls on today and is not due; 45431.4 falls
        // on the day before and is due.
        QTest::newRow("daily, checked earlier today") << lastCheck(0, t + 0.4) << false;
        QTest::newRow("daily, checked yesterday") << lastCheck(0, t - 0.6) << true;
        // The weekly schedule is due at eight days back (45424) but not at exactly seven (45425).
        QTest::newRow("weekly, 7 days ago") << lastCheck(1, t - 7) << false;
        QTest::newRow("weekly, 8 days ago") << lastCheck(1, t - 8) << true;
        // Schedule 2 is not due even a hundred days after the last check.
        QTest::newRow("never") << lastCheck(2, t - 100) << false;
    }

    void updateCheckSchedule() {
        QFETCH(QString, options);
        QFETCH(bool, due);
        WriteText(u"[Options]\n"_s + options + u"\n"_s);
        // Passing a fixed date instead of today keeps the rows independent of when the test runs.
        QCOMPARE(IsUpdateCheckDue(m_path, QDate(2024, 5, 20)), due);
    }
};

QTEST_GUILESS_MAIN(TSettingsTest)
#include "tst_settings.moc"
