#pragma once

#include "media/MediaFormat.h"
#include "model/MovieTypes.h"

#include <QString>

class TDatabase;
class TUserPrompt;

// Reads a media file's technical data through the MediaInfo library: the
// container, the first video stream, the overall bit rates and one record per
// audio track. The whole analysis runs in the constructor; the caller reads the
// results and drops the object.
//
// A file MediaInfo cannot make sense of (missing, unreadable, not a media file)
// is reported through the prompt; the texts read before that stay (empty texts,
// the picture size "x"). A file with video and no audio is complete as it is:
// no message, no audio tracks.
//
// Audio languages are shown by their Chinese names from the catalogue's
// language table (DICT_ISO639); a code the table lacks, or no catalogue at all,
// leaves the code ("ja").
class TGetMediaInfo {
public:
    TGetMediaInfo(const QString& mediaFileName, TUserPrompt& prompt, TDatabase* catalogue);

    TMediaFormat MediaFormat() const { return m_MediaFormat; }
    const TAudioList& AudioList() const { return m_AudioList; }

    // The text stored for an audio track's format: DTS-HD Master Audio and
    // Dolby TrueHD by their short names, otherwise the format followed by its
    // profile in full-width parentheses ("AC-3（profile）"), or the format alone
    // when it has none. Older MediaInfo versions name those two by their profile
    // ("MA", "TrueHD"); newer ones by the format ("MLP FBA") or by the
    // additional features that took the profile's place ("XLL"), so
    // `profile` is the profile, or those features when the profile is empty.
    static QString AudioFormatText(const QString& format, const QString& profile);

    // "Progressive" -> "逐行扫描", "Interlaced" -> "隔行扫描", others unchanged.
    static QString ScanTypeText(const QString& scanType);

private:
    QString m_MediaFileName;
    TMediaFormat m_MediaFormat;
    TAudioList m_AudioList;
};
