/*
 * Fills a new movie record from a film folder or from media files before any download. Both paths
 * call setFilm for film information that holds only the title, then setCopy for the collection
 * details, and end with addMediaFiles. That last step stores one row per file and reads technical
 * data from the first file. The folder path also reads the NFO, subtitle languages and posters in
 * between. The reference lists loaded once in the constructor supply the release-group and
 * hard-disk lookups for every record.
 */
#include "acquire/ScanRecordBuilder.h"

#include "acquire/FilmFolders.h"
#include "app/FileOps.h"
#include "app/TextOps.h"
#include "media/MediaInfoOnFile.h"
#include "media/SubtitleLanguages.h"
#include "model/Movies.h"
#include "model/PosterStore.h"
#include "platform/PathUtils.h"
#include "platform/Volumes.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

qint64 FileSize(const QString& path) {
    // The path's separators are converted before QFileInfo reads it; a file that does not exist
    // counts as size 0.
    return QFileInfo(ToSlashSeparators(path)).size();
}

qint64 TotalSize(const QStringList& files) {
    qint64 total = 0;
    for (const QString& file : files)
        total += FileSize(file);
    return total;
}

} // namespace

TScanRecordBuilder::TScanRecordBuilder(TDatabase& catalogue, TUserPrompt& prompt,
                                       std::shared_ptr<const TVolumeTable> volumes,
                                       TScanRecordChoices choices)
    : m_catalogue(catalogue)
    , m_prompt(prompt)
    , m_volumes(std::move(volumes))
    , m_choices(std::move(choices))
    , m_lists(LoadMovieReferenceLists(catalogue, false)) {}

void TScanRecordBuilder::setFilm(TMovies& movie, const QString& title) const {
    TFilmInfo info;
    info.Title = title;
    info.MPAA_ID = QStringLiteral("0");
    info.HK_ID = QStringLiteral("0");
    movie.SetFilmInfo(info);
}

void TScanRecordBuilder::setCopy(TMovies& movie, const QString& savePath, qint64 bytes, int mediaId,
                                 const QString& firstFile, const QString& groupText) const {
    // Starting from the record's current collection info keeps the fields not set here.
    TCollInfo c = movie.Coll_Info();
    c.MediaID = mediaId;
    c.FilmVerID = m_choices.filmVersionId;
    // A chosen group (0 or more) wins; otherwise the group is looked up in groupText, and a
    // negative result becomes 0.
    c.GroupID = m_choices.groupId >= 0
                    ? m_choices.groupId
                    : std::max(0, ReleaseGroupIdInFileName(m_lists.group, groupText));
    c.ThreeDID = 0;
    c.CollDate = QDate::currentDate();
    c.Capacity = CapacityInGigabytes(bytes);
    c.SAVEMODE = 1;
    c.CD_TYPEID = -1;
    c.CD_COUNT = 0;
    c.CD_LOCATION.clear();
    c.CD_DATE = QDate::currentDate();
    c.CD_Price = TDecimal();
    c.Number.clear();
    c.SavePath = savePath;
    // With no first file the hard disk is -1; otherwise it is the registered disk matching the
    // volume label of that file's volume.
    c.HD_HDID = firstFile.isEmpty()
                    ? -1
                    : HardDiskIdForLabel(m_lists.hardDisk, GetVolumeLabel(firstFile, *m_volumes));
    c.BURN_TYPEID = -1;
    c.BURN_COUNT = 0;
    movie.Set_Coll_Info(c);
}

void TScanRecordBuilder::addMediaFiles(TMovies& movie, const QStringList& files) const {
    TMediaFileList list;
    for (const QString& file : files)
        list.append(MediaFileRow(file));
    movie.Set_Coll_MediaFiles(list);
    if (!files.isEmpty())
        GetMediaInfoOnFile(movie, files.first(), m_prompt, &m_catalogue);
}

void TScanRecordBuilder::buildFromFolder(TMovies& movie, const QString& folder,
                                         const QString& title) {
    const TDiscKind kind = DiscStructureKind(folder);
    QStringList files;
    // The folder without its trailing separator is the default save path. It is replaced by the
    // first media file's folder for plain files and by DiscSaveFolder for a disc's largest stream.
    QString savePath = RemoveTrailingBackslash(folder);
    qint64 bytes = 0;
    int mediaId = m_choices.mediaId;
    if (kind == TDiscKind::Files) {
        files = ListMediaFiles(folder, m_choices.filterSample);
        bytes = TotalSize(files);
        if (!files.isEmpty())
            savePath = RemoveTrailingBackslash(ParentPath(files.first()));
    } else {
        // A disc structure's size counts the whole tree, not just the stream that is kept as the
        // media file.
        bytes = TreeSize(folder);
        const QString stream = LargestDiscStream(folder, kind);
        if (!stream.isEmpty()) {
            files = {stream};
            savePath = DiscSaveFolder(stream, kind);
        }
        // For a disc the window's media choice is overridden: 0 for a DVD, the BDMV default for
        // any other structure.
        mediaId = kind == TDiscKind::Dvd ? 0 : m_choices.defaultBDMVMovieType;
    }
    setFilm(movie, title);
    // The folder path is the text searched for a release group when none was chosen.
    setCopy(movie, savePath, bytes, mediaId, files.value(0), folder);
    if (m_choices.checkNfo) {
        if (const QString nfo = FindNfoFile(folder); !nfo.isEmpty()) {
            TCollInfo c = movie.Coll_Info();
            c.nfo = ReadNfoText(nfo);
            movie.Set_Coll_Info(c);
        }
    }
    // Subtitle languages are set whatever the NFO and poster options are.
    movie.Set_Coll_SubTitles(DetectSubtitleLanguages(m_catalogue, folder));
    // A poster folder that cannot be made costs the film its posters only.
    if (m_choices.checkPoster)
        ImportFolderPosters(folder, movie, m_choices.posterFolder, m_prompt);
    addMediaFiles(movie, files);
}

void TScanRecordBuilder::buildFromFiles(TMovies& movie, const QStringList& files,
                                        const QString& title) {
    const QString first = files.value(0);
    setFilm(movie, title);
    // An empty file list gives an empty save path, size 0, hard disk -1 and no technical data; the
    // release group is searched in the first file's path.
    setCopy(movie, first.isEmpty() ? QString() : RemoveTrailingBackslash(ParentPath(first)),
            TotalSize(files), m_choices.mediaId, first, first);
    addMediaFiles(movie, files);
}
