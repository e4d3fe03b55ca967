/*
 * Copies a media file's analysed format and audio tracks into a film's copy information, skipping
 * disc images.
 */
#include "media/MediaInfoOnFile.h"

#include "media/GetMediaInfo.h"
#include "model/Movies.h"
#include "platform/PathUtils.h"

bool IsDiscImageFile(const QString& path) {
    const QString extension = FileExtension(path).toLower();
    return extension == QLatin1String(".iso") || extension == QLatin1String(".mdf") ||
           extension == QLatin1String(".nrg");
}

void GetMediaInfoOnFile(TMovies& movie, const QString& mediaFileName, TUserPrompt& prompt,
                        TDatabase* catalogue) {
    // Returns before any analysis or prompt, so the film keeps its earlier values.
    if (IsDiscImageFile(mediaFileName))
        return;
    // Failures are reported inside the constructor; the fields below are overwritten even then,
    // with whatever texts were read.
    const TGetMediaInfo mediaInfo(mediaFileName, prompt, catalogue);
    const TMediaFormat format = mediaInfo.MediaFormat();
    TCollInfo& coll = movie.Coll_Info();
    // Stores only the last path component, without the folder.
    coll.MediaFileName = LastPathComponent(mediaFileName);
    coll.FileFormat = format.FileFormat;
    coll.VideoCode = format.VideoFormat;
    coll.DPI = format.DPI;
    coll.AspectRatio = format.AspectRatio;
    coll.OverallBitRate = format.OverallBitRate;
    coll.OverallBitRate_Max = format.OverallBitRate_Max;
    coll.FrameRate = format.FrameRate;
    coll.ScanType = format.ScanType;
    movie.Set_Coll_Audio(mediaInfo.AudioList());
}
