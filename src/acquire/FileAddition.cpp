/*
 * Drives the form for adding a film, either from media files or from a Blu-ray folder. The form's
 * state is held in m_form; the class derives fields from the chosen files or folder, checks the
 * entries and finally builds a TMovies record. open must come first, because it loads the
 * reference lists and resets the form with defaults from the settings file. Adding files or
 * opening a disc folder fills in the title, capacity, subtitles, disk and release group.
 * confirmAdd then validates the form, and prepareRecord fills the record, may fetch online data
 * through the hooks and may take a cover from the folder.
 */
#include "acquire/FileAddition.h"

#include "acquire/FilmFolders.h"
#include "acquire/ScanRecordBuilder.h"
#include "app/Failure.h"
#include "app/FileOps.h"
#include "app/Settings.h"
#include "app/TextOps.h"
#include "app/UserPrompt.h"
#include "db/Lookups.h"
#include "media/MediaInfoOnFile.h"
#include "media/SubtitleLanguages.h"
#include "model/CoverStore.h"
#include "model/MediaFileList.h"
#include "model/Movies.h"
#include "model/PosterStore.h"
#include "online/SearchAndDownload.h"
#include "platform/IniFile.h"
#include "platform/PathUtils.h"
#include "platform/Volumes.h"

#include <QFileInfo>

#include <algorithm>

namespace {

const QString Title = QStringLiteral("提示");

qint64 SizeOnDisk(const QString& path) {
    return QFileInfo(ToSlashSeparators(path)).size();
}

// Rejects a missing row as well as one out of range, so callers can pass the view's selection as
// it is.
template <typename List> bool ValidRow(const List& list, std::optional<int> row) {
    return row && *row >= 0 && *row < list.size();
}

QString NotFoundQuestion(const QString& title) {
    return QStringLiteral("片名：《") + title +
           QStringLiteral("》未搜索到影片资料！\r\n\r\n选择“是”则不再搜索，直接添加影片资料。"
                          "\r\n选择“否”则退回更改片名后再次搜索影片资料。");
}

} // namespace

// Returns the last component of the folder DiscSaveFolder gives. A bare drive such as "E:" has no
// name to offer, so the title is then empty.
QString FolderTitleOf(const QString& mediaFile) {
    // A stream of a disc is named by its disc folder, above "BDMV/STREAM".
    const QStringList parts = PathComponents(DiscSaveFolder(mediaFile, TDiscKind::BluRay));
    if (parts.isEmpty())
        return QString();
    const QString& last = parts.last();
    const bool driveRoot = parts.size() == 1 && last.size() == 2 && last.at(1) == u':';
    return driveRoot ? QString() : last;
}

TFileAddition::TFileAddition(TDatabase& database, TUserPrompt& prompt, TAdditionKind kind,
                             TPaths paths, std::shared_ptr<const TVolumeTable> volumes)
    : m_database(database)
    , m_prompt(prompt)
    , m_kind(kind)
    , m_paths(std::move(paths))
    , m_volumes(volumes ? std::move(volumes) : std::make_shared<TSystemVolumeTable>()) {}

TFileAddition::~TFileAddition() = default;

bool TFileAddition::open() {
    const TOptionsSettings options = ReadOptionsSettings(m_paths.settingsPath);
    // RunCommand reports a failed read through the prompt. open still resets the form and returns
    // whether the lists were read.
    const bool read = RunCommand(m_prompt, QStringLiteral("无法读取影片资料。"), [&] {
        m_lists = LoadMovieReferenceLists(m_database, options.disHistoryList);
    });
    m_form = TAdditionForm();
    m_form.collDate = m_form.cdDate = QDate::currentDate();
    const int saveMode = options.defaultFilmSaveType;
    // Only modes 0, 1 and 2 are kept; any other stored value leaves no mode chosen (-1).
    m_form.saveMode = saveMode >= 0 && saveMode <= 2 ? saveMode : -1;
    m_form.folderNameIsTitle =
        ReadDownloadSettings(m_paths.settingsPath).folderNameIsFilmTitle == 1;
    // The default Blu-ray media type is used only if it is still among the loaded media entries.
    if (m_kind == TAdditionKind::BluRay &&
        m_lists.media.indexOfId(options.defaultBDMVMovieType) != -1)
        m_form.mediaId = options.defaultBDMVMovieType;
    // Clearing the folder means that a Blu-ray addition must open its folder again before
    // confirmAdd accepts it.
    m_bluRayFolder.clear();
    return read;
}

void TFileAddition::reloadHardDisks() {
    const bool history = ReadOptionsSettings(m_paths.settingsPath).disHistoryList;
    // All lists are reloaded but only the disk list is kept. The selection is cleared because the
    // old id may no longer be listed.
    m_lists.hardDisk = LoadMovieReferenceLists(m_database, history).hardDisk;
    m_form.hardDiskId = -1;
}

QString TFileAddition::subtitleText() const {
    QStringList names;
    for (const TSubTitle& subtitle : m_form.subtitles)
        names << subtitle.Name;
    return names.join(u' ');
}

QString TFileAddition::firstFile() const {
    return m_form.files.isEmpty() ? QString() : m_form.files.first().FullFileName;
}

QString TFileAddition::filmFolder() const {
    if (m_kind == TAdditionKind::BluRay)
        return m_bluRayFolder;
    // For media files the film folder is derived from the first file, the same way DiscSaveFolder
    // treats a disc stream.
    const QString first = firstFile();
    return first.isEmpty() ? QString() : DiscSaveFolder(first, TDiscKind::BluRay);
}

QString TFileAddition::savePath() const {
    const QString first = firstFile();
    if (first.isEmpty())
        return QString();
    // A Blu-ray copy is stored as its disc folder, written as the disk has it.
    return m_kind == TAdditionKind::BluRay ? DiscSaveFolder(first, TDiscKind::BluRay)
                                           : RemoveTrailingBackslash(ParentPath(first));
}

void TFileAddition::writeFolderNameSetting() const {
    TIniFile(m_paths.settingsPath)
        .WriteInteger(QStringLiteral("DownLoadFilmInfo"), QStringLiteral("FolderNameIsFilmTitle"),
                      m_form.folderNameIsTitle ? 1 : 0);
}

void TFileAddition::selectHardDisk(const QString& path) {
    // The disk is chosen by the label of the volume the path lies on.
    m_form.hardDiskId = HardDiskIdForLabel(m_lists.hardDisk, GetVolumeLabel(path, *m_volumes));
}

void TFileAddition::deriveTitle() {
    if (m_form.files.isEmpty())
        return;
    // The title comes from the folder name or from the first file's name, replacing whatever was
    // typed.
    m_form.title =
        m_form.folderNameIsTitle ? FolderTitleOf(firstFile()) : m_form.files.first().FileName;
}

void TFileAddition::derive() {
    if (m_form.files.isEmpty())
        return;
    const TMediaFile& first = m_form.files.first();
    const QString folder = DiscSaveFolder(first.FullFileName, TDiscKind::BluRay);
    // Here capacity comes from the listed rows, whereas removeFiles measures the remaining files
    // on disk again.
    m_form.capacity = ListedCapacity(m_form.files);
    deriveTitle();
    // The IMDb id is read from the NFO in the film's folder and turned into a link on the
    // configured site: id 0111161 gives "<site>/title/tt0111161".
    if (const QString imdbId = ReadIMDbIDFromNfo(folder); !imdbId.isEmpty())
        m_form.imdbLink =
            ReadWebSiteSettings(m_paths.settingsPath).imdb + QStringLiteral("/title/tt") + imdbId;
    m_form.subtitles = DetectSubtitleLanguages(m_database, folder);
    selectHardDisk(first.FullFileName);
    // The release group is replaced only when one is found in the file name; otherwise the earlier
    // choice stays.
    if (const int group = ReleaseGroupIdInFileName(m_lists.group, first.FileName); group != -1)
        m_form.groupId = group;
}

int TFileAddition::addFiles(const QStringList& paths) {
    // derive runs after every addition, so the fields it sets are derived again from the first
    // file.
    const int added = AppendMediaFiles(m_form.files, paths);
    derive();
    return added;
}

bool TFileAddition::removeFiles(const QList<int>& rows) {
    if (!RemoveMediaFilesAsked(m_prompt, m_form.files, rows))
        return false;
    // When the list becomes empty, capacity drops to 0 and neither the setting nor the title is
    // touched.
    if (m_form.files.isEmpty()) {
        m_form.capacity = 0;
        return true;
    }
    qint64 total = 0;
    for (const TMediaFile& file : m_form.files)
        total += std::max<qint64>(0, SizeOnDisk(file.FullFileName));
    m_form.capacity = CapacityInGigabytes(total);
    writeFolderNameSetting();
    deriveTitle();
    return true;
}

void TFileAddition::setFolderNameIsTitle(bool on) {
    // The choice is kept even with no files, but the setting is written and the title derived only
    // once there are files.
    m_form.folderNameIsTitle = on;
    if (m_form.files.isEmpty())
        return;
    writeFolderNameSetting();
    deriveTitle();
}

void TFileAddition::setMediaId(int mediaId) {
    m_form.mediaId = mediaId;
    // Only the Blu-ray form remembers its media type as the next default.
    if (m_kind == TAdditionKind::BluRay)
        TIniFile(m_paths.settingsPath)
            .WriteInteger(QStringLiteral("Options"), QStringLiteral("DefaultBDMVMovieType"),
                          mediaId);
}

void TFileAddition::openBluRayFolder(const QString& folder) {
    m_bluRayFolder = folder;
    // The folder is also stored as DefaultDir in the settings file.
    TIniFile(m_paths.settingsPath)
        .WriteString(QStringLiteral("Options"), QStringLiteral("DefaultDir"), folder);
    m_form.folderName = LastPathComponent(folder);
    if (m_form.folderNameIsTitle)
        m_form.title = m_form.folderName;
    selectHardDisk(folder);
    // Capacity is the whole folder tree. The file list is replaced by the single largest disc
    // stream, or stays empty if there is none.
    m_form.capacity = CapacityInGigabytes(TreeSize(folder));
    m_form.files.clear();
    if (const QString stream = LargestDiscStream(folder, TDiscKind::BluRay); !stream.isEmpty())
        m_form.files << MediaFileRow(stream);
}

void TFileAddition::addBurn(const TBurn& disc) {
    m_form.burns << disc;
    // burnCount follows the list's size after each addition.
    m_form.burnCount = m_form.burns.size();
}

// Shows a hint when the row is invalid; editBurn itself ignores such a row without a word.
bool TFileAddition::canEditBurn(std::optional<int> row) {
    if (ValidRow(m_form.burns, row))
        return true;
    m_prompt.hint(QStringLiteral("请先选择需要编辑的碟片！  "));
    return false;
}

void TFileAddition::editBurn(int row, const TBurn& disc) {
    if (ValidRow(m_form.burns, row))
        m_form.burns[row] = disc;
}

bool TFileAddition::removeBurn(std::optional<int> row) {
    if (!ValidRow(m_form.burns, row)) {
        m_prompt.hint(QStringLiteral("请先选择需要删除的碟片！  "));
        return false;
    }
    if (!m_prompt.askYesNo(Title, QStringLiteral("是否确定删除？")))
        return false;
    m_form.burns.removeAt(*row);
    return true;
}

bool TFileAddition::confirmAdd() {
    const QString title = m_form.title.trimmed();
    if (title.isEmpty()) {
        m_prompt.hint(QStringLiteral("片名不能为空，请检查！　　"));
        return false;
    }
    if (m_kind == TAdditionKind::MediaFiles && m_form.files.isEmpty()) {
        m_prompt.hint(QStringLiteral("至少需要添加一个媒体文件，请检查！　　"));
        return false;
    }
    // The NFO and the posters of a disc are looked for in its folder, which
    // only "打开蓝光文件夹" names.
    if (m_kind == TAdditionKind::BluRay && m_bluRayFolder.isEmpty()) {
        m_prompt.hint(QStringLiteral("请先点击“打开蓝光文件夹”选择蓝光原盘所在的文件夹！　　"));
        return false;
    }
    // A count of zero or less adds without asking; otherwise the user must confirm adding a film
    // whose title is already in the catalogue.
    const int count = CountFilmsByTitle(m_database, title);
    return count <= 0 || m_prompt.askYesNo(Title, DuplicateFilmQuestion(count));
}

bool TFileAddition::fillRecord(TMovies& movie) {
    TFilmInfo info;
    info.Title = m_form.title.trimmed();
    // Both rating ids start as the string "0".
    info.MPAA_ID = QStringLiteral("0");
    info.HK_ID = QStringLiteral("0");
    movie.SetFilmInfo(info);

    TCollInfo c = movie.Coll_Info();
    c.MediaID = m_form.mediaId;
    c.FilmVerID = m_form.filmVersionId;
    c.GroupID = m_form.groupId;
    c.ThreeDID = m_form.threeDId;
    c.CollDate = m_form.collDate;
    c.Capacity = m_form.capacity;
    c.SAVEMODE = m_form.saveMode;
    c.CD_TYPEID = m_form.cdTypeId;
    c.CD_COUNT = m_form.cdCount;
    c.CD_LOCATION = m_form.cdLocation.trimmed();
    c.CD_DATE = m_form.cdDate;
    c.CD_Price = m_form.cdPrice;
    c.Number = m_form.number.trimmed();
    c.SavePath = savePath();
    c.HD_HDID = m_form.hardDiskId;
    c.BURN_TYPEID = m_form.burnTypeId;
    c.BURN_COUNT = m_form.burnCount;
    const QString folder = filmFolder();
    // The NFO text is imported only when asked for and a film folder is known.
    if (m_form.importNfo && !folder.isEmpty())
        if (const QString nfo = FindNfoFile(folder); !nfo.isEmpty())
            c.nfo = ReadNfoText(nfo);
    movie.Set_Coll_Info(c);

    movie.Set_Coll_SubTitles(m_form.subtitles);
    movie.Set_Coll_Burns(m_form.burns);
    // A failed poster import stops here, before the media files and media info are set.
    if (m_form.importPosters && !folder.isEmpty() &&
        !ImportFolderPosters(folder, movie, m_paths.posterFolder, m_prompt))
        return false;
    movie.Set_Coll_MediaFiles(m_form.files);
    if (const QString first = firstFile(); !first.isEmpty())
        GetMediaInfoOnFile(movie, first, m_prompt, &m_database);
    return true;
}

bool TFileAddition::download(TMovies& movie, const TAdditionOnlineHooks& online,
                             const TFilmLookup& lookup) {
    // Succeeds only when the hook exists and returns 1.
    if (!online.downloadFilm || online.downloadFilm(movie, lookup) != 1)
        return false;
    // Box office is looked up only when the setting is 1 and the hook exists; its outcome does not
    // change the result.
    if (ReadDownloadSettings(m_paths.settingsPath).boxoffice == 1 && online.lookUpBoxOffice)
        online.lookUpBoxOffice(movie);
    return true;
}

bool TFileAddition::fetchOnline(TMovies& movie, const TAdditionOnlineHooks& online) {
    // With online download switched off there is nothing to fetch, which counts as success.
    if (!m_form.downloadOnline)
        return true;
    const QString title = m_form.title.trimmed();
    // An IMDb link skips the title search and downloads by the id taken from the link.
    if (const QString link = m_form.imdbLink.trimmed(); !link.isEmpty())
        return download(movie, online, {title, ExtractIMDbIDFromURL(link), QString()});
    TFilmSearchResultList results;
    if (!online.searchTitle || online.searchTitle(title, results) != 1)
        return false;
    // With no match, "yes" adds the film without online data (true) and "no" returns false so the
    // title can be changed.
    if (results.isEmpty())
        return m_prompt.askYesNo(Title, NotFoundQuestion(title));
    if (results.size() == 1)
        return download(movie, online, {title, results.first().IMDBID, results.first().DouBanID});
    // The picker gets the title and the file note only in media-files mode.
    const bool files = m_kind == TAdditionKind::MediaFiles;
    const QString note =
        files ? QStringLiteral("影片文件：") + m_form.files.value(0).FileName : QString();
    const std::optional<TFilmPickerChoice> choice =
        online.pickFilm ? online.pickFilm(results, files ? title : QString(), note) : std::nullopt;
    // A picker that returns no choice, or a missing picker, ends with false.
    return choice && download(movie, online, {choice->filmName, choice->imdbId, choice->doubanId});
}

void TFileAddition::takeFolderCover(TMovies& movie) {
    // The disc window has no cover choice: a disc's folder holds menu pictures.
    if (m_kind != TAdditionKind::MediaFiles || !m_form.coverFromFolder ||
        movie.Film_info().HavCover)
        return;
    if (const QString folder = filmFolder(); !folder.isEmpty())
        LoadCoverFromFolder(folder, movie);
}

bool TFileAddition::prepareRecord(TMovies& movie, const TAdditionOnlineHooks& online) {
    // fillRecord runs first, then the online fetch, which may set a cover, and the folder cover
    // comes last so that it only fills a gap.
    if (!fillRecord(movie) || !fetchOnline(movie, online))
        return false;
    takeFolderCover(movie);
    return true;
}
