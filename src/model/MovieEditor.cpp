/*
 * TMovieEditor keeps a copy of the caller's record and the TMovieForm built from it. open() loads
 * the reference lists and, for an existing film, the stored record, then builds the form, so it
 * must run before the other commands. setEarlierAnswers must follow open(), because open()
 * replaces m_lists. Commands edit the form, asking and hinting through the prompt. The media-file,
 * Blu-ray and media-info commands all feed the technical fields through showMediaSection. save()
 * checks the form, writes it into a copy of the record and passes that copy to Save, adopting it
 * and the returned ID only on success.
 */
#include "model/MovieEditor.h"

#include "app/Failure.h"
#include "app/FileOps.h"
#include "app/Settings.h"
#include "app/TextOps.h"
#include "app/UserPrompt.h"
#include "media/MediaInfoOnFile.h"
#include "model/CoverStore.h"
#include "model/MediaFileList.h"
#include "model/MovieLoad.h"
#include "model/MovieSave.h"
#include "model/PosterStore.h"
#include "platform/IniFile.h"
#include "platform/Volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

const QString Title = QStringLiteral("提示");
// 100 KB. Above this size replaceCoverFromFile asks before taking a picture and always re-encodes
// it.
constexpr qint64 SmallCoverBytes = 102400;

void Hint(TUserPrompt& prompt, const QString& text) {
    prompt.showMessage(TUserPrompt::Icon::Information, Title, text);
}

bool Ask(TUserPrompt& prompt, const QString& text) {
    return prompt.askYesNo(Title, text, false);
}

qsizetype LastSeparator(const QString& path) {
    // Whichever separator comes last wins, so mixed paths work. The result is -1 when the path has
    // neither.
    return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
}

// The folder of a path in the path's own separators, without a trailing one.
QString FolderOf(const QString& path) {
    const qsizetype cut = LastSeparator(path);
    // For example, "D:\films/a.mkv" gives "D:\films". A bare name with no separator gives an empty
    // folder.
    return cut < 0 ? QString() : path.left(cut);
}

QString WithoutTrailingSeparator(QString folder) {
    // The size > 1 test keeps a lone "/" as it is, while "D:\films\\" becomes "D:\films".
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    return folder;
}

template <typename List> bool ValidRow(const List& list, std::optional<int> row) {
    // An empty optional, a negative row or a row past the end all give false. A plain int argument
    // converts to an optional holding it.
    return row && *row >= 0 && *row < list.size();
}

// Removes the rows (any order, duplicates and strays ignored); true when one went.
template <typename List> bool RemoveRows(List& list, QList<int> rows) {
    // Sorting in descending order and dropping duplicates lets each removeAt leave the indexes
    // still to be removed unchanged.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    bool removed = false;
    for (int row : rows)
        if (row >= 0 && row < list.size()) {
            list.removeAt(row);
            removed = true;
        }
    return removed;
}

void Renumber(TAudioList& audio) {
    // Track numbers are 1-based positions, so after any removal they run 1..n again.
    for (int i = 0; i < audio.size(); ++i)
        audio[i].id = i + 1;
}

} // namespace

TMovieEditor::TMovieEditor(TDatabase& database, TUserPrompt& prompt, const TMovies& record,
                           int filmId, const TPaths& paths)
    : m_database(database)
    , m_prompt(prompt)
    , m_record(record)
    , m_filmId(filmId)
    , m_paths(paths) {}

bool TMovieEditor::open() {
    // The film is read into a local copy and assigned only on the lambda's last line, so if the
    // read stops early m_record keeps what the caller passed. m_lists, however, is already
    // replaced by then.
    const bool read = RunCommand(m_prompt, QStringLiteral("无法读取影片资料。"), [&] {
        TMovies record = m_record;
        m_lists = LoadMovieReferenceLists(m_database, false);
        if (!isNew())
            GetInfoOnDB(m_database, m_filmId, record);
        m_record = record;
    });
    // The form is built even when the read failed, from whatever record is held.
    m_form = FormFromMovie(m_record);
    return read;
}

void TMovieEditor::setEarlierAnswers(const TMovieReferenceLists& answers) {
    // Only these seven earlier-answer lists are taken. The other reference lists loaded by open()
    // stay as they are.
    m_lists.cdLocations = answers.cdLocations;
    m_lists.burnNames = answers.burnNames;
    m_lists.burnLocations = answers.burnLocations;
    m_lists.audioLanguages = answers.audioLanguages;
    m_lists.audioFormats = answers.audioFormats;
    m_lists.audioChannels = answers.audioChannels;
    m_lists.audioBitRates = answers.audioBitRates;
}

bool TMovieEditor::save() {
    const QString refusal = CheckMovieForm(m_form);
    if (!refusal.isEmpty()) {
        Hint(m_prompt, refusal);
        return false;
    }
    // Writing into a copy keeps m_record unchanged when the check passes but the save fails.
    TMovies saved = m_record;
    WriteMovieForm(m_form, m_lists, saved);
    TSaveOptions options = ReadSaveOptions(m_paths.settingsPath);
    // The cover the form holds is the one wanted: the download setting that
    // keeps stored covers was applied when the download was shown.
    options.donotUpdateCover = false;
    options.offerFingerprint = m_offerFingerprint;
    // A film shown with its cover and saved without one had it cleared.
    options.removeStoredCover = !isNew() && m_record.Film_info().HavCover;
    int id = 0;
    const bool stored = RunCommand(m_prompt, QStringLiteral("无法保存影片资料。"), [&] {
        // The mode follows isNew(). Save returns the film's ID, which is kept for the next step.
        id = Save(m_database, saved, isNew() ? SaveNewFilm : SaveReplaceFilm, m_filmId, options);
    });
    if (!stored)
        return false;
    // After this step m_filmId is non-zero, so isNew() turns false and a later save replaces the
    // same film.
    m_record = saved;
    m_filmId = id;
    return true;
}

void TMovieEditor::setFingerprintOffer(TFingerprintOffer offer) {
    m_offerFingerprint = std::move(offer);
}

void TMovieEditor::rememberFolder(const QString& folder) {
    // With no settings path the folder is not remembered.
    if (!m_paths.settingsPath.isEmpty())
        TIniFile(m_paths.settingsPath)
            .WriteString(QStringLiteral("Options"), QStringLiteral("DefaultDir"), folder);
}

void TMovieEditor::listedFilesChanged() {
    m_form.capacity = ListedCapacity(m_form.files);
    // The capacity is recomputed from the listed sizes, not re-read from disk.
    if (m_form.files.isEmpty())
        m_form.savePath.clear();
}

int TMovieEditor::addMediaFiles(const QStringList& paths) {
    const int added = AppendMediaFiles(m_form.files, paths);
    if (added == 0)
        return 0;
    // first is the first row of the whole list, not necessarily a file just added, so the save
    // path, media info and release group follow that row.
    const TMediaFile& first = m_form.files.first();
    listedFilesChanged();
    m_form.savePath = FolderOf(first.FullFileName);
    // Technical data is read only when the media-file name box is blank, so existing entries are
    // not overwritten.
    if (m_form.mediaFileName.trimmed().isEmpty())
        importMediaInfo(first.FullFileName);
    // A result of -1 means no group was found, and the chosen group stays.
    const int group = ReleaseGroupIdInFileName(m_lists.group, first.FileName);
    if (group != -1)
        m_form.groupId = group;
    return added;
}

bool TMovieEditor::removeMediaFiles(const QList<int>& rows) {
    if (!RemoveMediaFilesAsked(m_prompt, m_form.files, rows))
        return false;
    listedFilesChanged();
    return true;
}

void TMovieEditor::setSavePath(const QString& folder) {
    rememberFolder(folder);
    m_form.savePath = WithoutTrailingSeparator(folder);
    // Each path is rebuilt as the save path, the native separator and the file's name, so files
    // appear moved without being touched on disk.
    for (TMediaFile& file : m_form.files)
        file.FullFileName = m_form.savePath + QDir::separator() + file.FileName;
}

void TMovieEditor::showMediaSection(const TMovies& movie) {
    TMovieForm shown;
    ShowCollectionFields(movie, shown);
    m_form.mediaFileName = shown.mediaFileName;
    m_form.fileFormat = shown.fileFormat;
    m_form.videoCode = shown.videoCode;
    m_form.dpi = shown.dpi;
    m_form.mediaAspectRatio = shown.mediaAspectRatio;
    m_form.frameRate = shown.frameRate;
    m_form.scanType = shown.scanType;
    m_form.overallBitRate = shown.overallBitRate;
    m_form.overallBitRateMax = shown.overallBitRateMax;
    m_form.audio = shown.audio;
    Renumber(m_form.audio);
}

void TMovieEditor::importMediaInfo(const QString& file) {
    // .iso is matched case-insensitively here. importMediaFileInfo then also skips anything
    // IsDiscImageFile reports.
    if (file.endsWith(QLatin1String(".iso"), Qt::CaseInsensitive))
        return;
    importMediaFileInfo(file);
}

void TMovieEditor::importMediaFileInfo(const QString& file) {
    if (IsDiscImageFile(file))
        return;
    TMovies scratch;
    // Reading into a scratch record means only the media section reaches the form, and the rest of
    // the form stays as it was.
    GetMediaInfoOnFile(scratch, file, m_prompt, &m_database);
    showMediaSection(scratch);
}

void TMovieEditor::clearMediaInfo() {
    showMediaSection(TMovies());
}

void TMovieEditor::addAudio(const TAudio& track) {
    m_form.audio << track;
    // The new track's number is its 1-based position, so a third track gets 3 whatever id it came
    // with.
    m_form.audio.last().id = m_form.audio.size();
}

bool TMovieEditor::editAudio(std::optional<int> row, const TAudio& track) {
    // canEditAudio hints when the row is bad. The second check guards the index itself.
    if (!canEditAudio(row) || !ValidRow(m_form.audio, row))
        return false;
    // The row keeps its number, and the incoming track's id is ignored.
    const int number = m_form.audio.at(*row).id;
    m_form.audio[*row] = track;
    m_form.audio[*row].id = number;
    return true;
}

bool TMovieEditor::removeAudio(std::optional<int> row) {
    if (!ValidRow(m_form.audio, row)) {
        Hint(m_prompt, QStringLiteral("请先选择需要删除的音轨！  "));
        return false;
    }
    if (!Ask(m_prompt, QStringLiteral("是否确定删除？")))
        return false;
    m_form.audio.removeAt(*row);
    Renumber(m_form.audio);
    return true;
}

bool TMovieEditor::canEditAudio(std::optional<int> row) {
    if (ValidRow(m_form.audio, row))
        return true;
    Hint(m_prompt, QStringLiteral("请先选择需要编辑的音轨！  "));
    return false;
}

void TMovieEditor::addBurn(const TBurn& disc) {
    m_form.burns << disc;
    // The disc count follows the row count on add.
    m_form.burnCount = m_form.burns.size();
}

bool TMovieEditor::canEditBurn(std::optional<int> row) {
    if (ValidRow(m_form.burns, row))
        return true;
    Hint(m_prompt, QStringLiteral("请先选择需要编辑的碟片！  "));
    return false;
}

void TMovieEditor::editBurn(int row, const TBurn& disc) {
    // An invalid row is ignored without a hint. The int converts to an optional for ValidRow.
    if (ValidRow(m_form.burns, row))
        m_form.burns[row] = disc;
}

bool TMovieEditor::removeBurn(std::optional<int> row) {
    if (!ValidRow(m_form.burns, row)) {
        Hint(m_prompt, QStringLiteral("请先选择需要删除的碟片！  "));
        return false;
    }
    if (!Ask(m_prompt, QStringLiteral("是否确定删除？")))
        return false;
    m_form.burns.removeAt(*row);
    return true;
}

TPersonList& TMovieEditor::people(Role role) {
    // Any role other than Director maps to the actors list.
    return role == Role::Director ? m_form.directors : m_form.actors;
}

void TMovieEditor::addPerson(Role role, const TPerson& person) {
    people(role) << person;
}

bool TMovieEditor::removePerson(Role role, std::optional<int> row) {
    TPersonList& list = people(role);
    if (!ValidRow(list, row)) {
        Hint(m_prompt, role == Role::Director ? QStringLiteral("请先选择需要删除的导演！  ")
                                              : QStringLiteral("请先选择需要删除的演员！  "));
        return false;
    }
    if (!Ask(m_prompt, QStringLiteral("是否确定删除：") + PersonCaption(list.at(*row)) +
                           QStringLiteral("？    ")))
        return false;
    list.removeAt(*row);
    return true;
}

bool TMovieEditor::movePerson(Role role, int row, int delta) {
    TPersonList& list = people(role);
    const int target = row + delta;
    // The target must also be a valid row, so the first row cannot move up and the last cannot
    // move down. A delta of 0 does nothing.
    if (!ValidRow(list, row) || !ValidRow(list, target) || delta == 0)
        return false;
    list.move(row, target);
    return true;
}

bool TMovieEditor::setCountries(const TCountryList& countries) {
    // An empty choice is refused, and the form keeps its previous countries.
    if (countries.isEmpty()) {
        Hint(m_prompt, QStringLiteral("请至少选择一个影片地区！    "));
        return false;
    }
    m_form.countries = countries;
    return true;
}

bool TMovieEditor::setGenres(const TGenreList& genres) {
    if (genres.isEmpty()) {
        Hint(m_prompt, QStringLiteral("请至少选择一种影片类型！    "));
        return false;
    }
    m_form.genres = genres;
    return true;
}

void TMovieEditor::setSubtitles(const TSubList& subtitles) {
    m_form.subtitles = subtitles;
}

bool TMovieEditor::replaceCoverFromFile(const QString& file) {
    QFile source(file);
    // An unreadable file gives empty bytes. These skip the size question and then fail to decode,
    // which shows the format error.
    const QByteArray bytes = source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
    if (bytes.size() > SmallCoverBytes &&
        !Ask(m_prompt, QStringLiteral("您选择的图片大小为：") +
                           QString::number(bytes.size() / 1024.0, 'f', 2) +
                           QStringLiteral("KB。\r\n\r\n使用太大的图片会影响软件运行速度。"
                                          "请尽量使用小于100KB的图片做为封面！\r\n\r\n"
                                          "您是否确定更换封面？")))
        return false;
    // No format is named, so any image format Qt can read is accepted here before conversion to
    // JPEG.
    const QImage picture = QImage::fromData(bytes);
    if (picture.isNull()) {
        m_prompt.showMessage(TUserPrompt::Icon::Error, Title, QStringLiteral("不支持的图片格式！"));
        return false;
    }
    // An 80 KB JPEG is kept byte for byte. An 80 KB PNG, or a 150 KB JPEG the user accepted, is
    // re-encoded by BitmapToJpeg at quality 70.
    const bool asItIs = bytes.size() <= SmallCoverBytes && IsJpegPicture(bytes);
    m_form.cover = asItIs ? bytes : BitmapToJpeg(picture);
    return true;
}

void TMovieEditor::clearCover() {
    m_form.cover.clear();
}

void TMovieEditor::setCover(const QByteArray& jpeg) {
    // Empty bytes are ignored. clearCover is the only command that empties the cover.
    if (!jpeg.isEmpty())
        m_form.cover = jpeg;
}

bool TMovieEditor::addPosters(const QStringList& files) {
    // If the folder check fails, no file is copied.
    if (!EnsurePosterFolder(m_paths.posterFolder, m_prompt))
        return false;
    bool added = false;
    for (const QString& file : files) {
        const QString name = StorePosterFile(file, m_paths.posterFolder);
        // An empty name means storing failed. A name already listed is not added twice.
        if (name.isEmpty() || m_form.posters.contains(name))
            continue;
        m_form.posters << name;
        added = true;
    }
    return added;
}

bool TMovieEditor::importSavePathPosters() {
    const QString folder = m_form.savePath.trimmed();
    // The path is trimmed first, and a missing path or one that is not a folder gives the warning.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        m_prompt.showMessage(TUserPrompt::Icon::Warning, Title,
                             QStringLiteral("影片保存文件夹：") + folder +
                                 QStringLiteral(" 不存在，请检查！"));
        return false;
    }
    return addPosters(ListFilesRecursive(folder, QStringLiteral(".jpg")));
}

bool TMovieEditor::removePosters(const QList<int>& rows) {
    if (rows.isEmpty()) {
        Hint(m_prompt, QStringLiteral("请选择需要删除的海报剧照！"));
        return false;
    }
    // A No answer short-circuits, and the list is left unchanged. Only the form's list changes
    // here, and the result is false when no chosen row exists.
    return Ask(m_prompt, QStringLiteral("是否确定删除选择的海报剧照？")) &&
           RemoveRows(m_form.posters, rows);
}

bool TMovieEditor::loadNfo(const QString& file) {
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly)) {
        m_prompt.showMessage(TUserPrompt::Icon::Error, Title,
                             QStringLiteral("无法读取文件：") + QDir::toNativeSeparators(file));
        return false;
    }
    m_form.nfo = DecodeNfoText(source.readAll());
    return true;
}

void TMovieEditor::chooseCategoryValue(int categoryId, const QString& categoryName, int valueId,
                                       const QString& valueName) {
    const TMyCustom entry{categoryId, valueId, categoryName, valueName};
    // A category already present is replaced in place, keeping its position. A new category is
    // appended at the end.
    for (TMyCustom& row : m_form.myCustom)
        if (row.ID_Class == categoryId) {
            row = entry;
            return;
        }
    m_form.myCustom << entry;
}

bool TMovieEditor::removeCategories(const QList<int>& rows) {
    // A single category is cleared without looking at rows and without asking.
    if (m_form.myCustom.size() == 1) {
        m_form.myCustom.clear();
        return true;
    }
    if (rows.isEmpty()) {
        Hint(m_prompt, QStringLiteral("请选择需要删除的分类！"));
        return false;
    }
    return RemoveRows(m_form.myCustom, rows);
}

bool TMovieEditor::importBluRayFolder(const QString& folder) {
    // This overload uses the system's own volume table.
    return importBluRayFolder(folder, TSystemVolumeTable());
}

bool TMovieEditor::importBluRayFolder(const QString& folder, const TVolumeTable& volumes) {
    rememberFolder(folder);
    // The default media type from the settings is applied only when the reference media list
    // contains it.
    const int mediaType = ReadOptionsSettings(m_paths.settingsPath).defaultBDMVMovieType;
    if (m_lists.media.indexOfId(mediaType) != -1)
        m_form.mediaId = mediaType;
    qint64 total = 0;
    QString mainFile;
    qint64 mainSize = -1;
    for (const QString& file : ListFilesRecursive(folder, QStringLiteral(".*"))) {
        const qint64 size = QFileInfo(file).size();
        total += size;
        const QString suffix = QFileInfo(file).suffix().toLower();
        // The largest m2ts, mts or iso file becomes the main file. Because mainSize starts at -1,
        // even an empty file qualifies. On a tie the first file found stays.
        if ((suffix == u"m2ts" || suffix == u"mts" || suffix == u"iso") && size > mainSize) {
            mainFile = file;
            mainSize = size;
        }
    }
    // The capacity counts every listed file below the folder and replaces the value taken from the
    // media-file list.
    m_form.capacity = CapacityInGigabytes(total);
    if (!mainFile.isEmpty()) {
        // The main file enters the list only when the list is empty. Technical data is read from
        // it either way.
        if (m_form.files.isEmpty()) {
            m_form.files = {MediaFileRow(mainFile)};
            m_form.savePath = BluRaySavePath(mainFile);
        }
        importMediaFileInfo(mainFile);
    }
    const int disk = HardDiskIdForLabel(m_lists.hardDisk, GetVolumeLabel(folder, volumes));
    if (disk != -1)
        m_form.hardDiskId = disk;
    // The result is false when no main file was found, but the media type, capacity and hard disk
    // may already have changed.
    return !mainFile.isEmpty();
}

void TMovieEditor::showDownloadedFilm(bool keepBoxOffice, const TDecimal& boxOffice,
                                      const QString& boxOfficeUrl) {
    // The film fields are refreshed from m_record, with the download setting that decides whether
    // a stored cover is kept. Without keepBoxOffice the downloaded box-office values stay.
    ShowFilmFields(m_record, m_form, ReadDownloadSettings(m_paths.settingsPath).donotUpdateCover);
    if (!keepBoxOffice)
        return;
    m_form.boxOffice = boxOffice;
    m_form.boxOfficeUrl = boxOfficeUrl;
}
