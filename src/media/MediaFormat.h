#pragma once

#include <QString>

// The technical data of a media file as the catalogue keeps it for a copy:
// MediaInfo's own display texts ("Matroska", "8 000 kb/s", "16:9"), stored as
// received apart from the scan type, which is shown in Chinese.
struct TMediaFormat {
    QString FileFormat;  // container
    QString VideoFormat; // codec of the first video stream
    QString OverallBitRate;
    QString OverallBitRate_Max;
    QString DPI;         // "1920x1080"
    QString AspectRatio; // display aspect ratio
    QString FrameRate;
    QString ScanType; // "逐行扫描", "隔行扫描" or MediaInfo's text

    bool operator==(const TMediaFormat&) const = default;
};
