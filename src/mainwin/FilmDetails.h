#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class TDatabase;

// What the detail panel and the storage panel show for the focused film. Each
// loader reads one area in a read-only transaction of its own and gives plain
// values; the windows only place them. Texts are as stored (never HTML).

// ---- the copy's storage ("我的收藏") and the title bar --------------------------

struct TBurnedDisc {
    QString name;
    QString location;
    QString note;
};

struct TCopyStorage {
    int collectionId = 0;
    double capacity = 0; // in GB
    QString number;
    int saveMode = 1;  // 0 bought disc, 1 hard disk, 2 burned discs
    QString subtitles; // DIS_SUBTITLES
    QString cdCount;   // empty when not stored
    QString cdLocation;
    QString cdDate;  // "yyyy-MM-dd", empty when not stored
    QString cdPrice; // a currency text ("¥12.50"), empty when not stored
    QString burnCount;
    QString saveDir;
    QString mediaName;
    QString burnDiskName;
    QString hardDiskName;
    QString cdName;
    QString filmVersion;
    QString groupName;
    QList<TBurnedDisc> burns; // ordered by name
};

// The film's copy, only when the film has exactly one COLLECTION row.
std::optional<TCopyStorage> LoadCopyStorage(TDatabase& database, int filmId);

// Title-bar texts: "媒体：" + media, "制作组：" + group, "容量：" + capacity + "G"
// (at most two decimals; empty when the capacity is not above 0), "字幕：" +
// subtitles; each empty when its value is empty.
struct TTitleBarLabels {
    QString media;
    QString group;
    QString capacity;
    QString subtitles;
};
TTitleBarLabels TitleBarLabels(const TCopyStorage& storage);
// Gigabytes rounded to at most two decimals, trailing zeros dropped: "4.84", "20.5", "10".
QString GigabytesText(double gigabytes);

// The storage panel's caption for a save mode: "我的收藏：购买的光盘" (0),
// "我的收藏：硬盘保存" (1), "我的收藏：刻录保存" (2); other modes as 1.
QString StoragePanelCaption(int saveMode);

// ---- header: title, cover, ratings, box office ----------------------------------

struct TDetailHeader {
    // Title, then "（" + film version + "）" when the copy has one, then " - " +
    // the copy's number when it has one.
    QString title;
    QByteArray cover;     // JPEG bytes as stored; may be empty
    QString imdbRating;   // "7.5 (12345)": one decimal, then the votes
    QString doubanRating; // "8.1 (2300)": votes as an integer, 0 when not numeric
    QString boxOffice;    // "$1,234,567" when above 0, "$0" otherwise
};

// Nothing when the film's COVERID names no FILM_COVER row (the header then keeps
// what it showed). Films without a cover of their own name row 0, the default
// picture.
std::optional<TDetailHeader> LoadDetailHeader(TDatabase& database, int filmId,
                                              const std::optional<TCopyStorage>& storage);

// "$#,##" of the rounded amount when above 0; empty otherwise (the page's form;
// the header shows "$0" for empty).
QString BoxOfficeText(double amount);

// ---- film tabs ------------------------------------------------------------------

struct TFilmBasicInfo {
    QString title;
    QString year;
    QString titleCn;
    QString titleEn;
    QString outline; // PLOTOUTLINE
    QString company;
    QString website;
    QString releaseDate;
    QString releaseCountry;
    QString country;
    QString language;
    QString genre; // DIS_GENRE
    QString runtime;
    QString aspectRatio;
    QString sound;
    QString color;
    QString mpaa; // DICT_MPAA name
    QString hk;   // DICT_HK name
};
std::optional<TFilmBasicInfo> LoadFilmBasicInfo(TDatabase& database, int filmId);

struct TFilmPerson {
    int id = 0;
    QString name;
    QString englishName;
    QString imdbId;
    QByteArray photo; // JPEG bytes, may be empty
};
// Directors and actors in their order (SUBID). Photos are read only when asked
// for (the film page needs names and numbers alone).
enum class TPersonPhotos { Read, Skip };
QList<TFilmPerson> LoadFilmDirectors(TDatabase& database, int filmId,
                                     TPersonPhotos photos = TPersonPhotos::Read);
QList<TFilmPerson> LoadFilmActors(TDatabase& database, int filmId,
                                  TPersonPhotos photos = TPersonPhotos::Read);

QString LoadFilmPlot(TDatabase& database, int filmId);

// How an award row is drawn: nominations green, rows whose category holds "#"
// blue, wins red.
enum class TAwardRowKind { Won, Nominated, Marked };

struct TFilmAwardRow {
    QString caption; // award + " " + period for award 1, period + " " + award otherwise
    QString category;
    QString artist;
    QString notes; // only for awards with ID above 1
    TAwardRowKind kind = TAwardRowKind::Won;
};
// Empty when the film has no IMDb number.
QList<TFilmAwardRow> LoadFilmAwards(TDatabase& database, int filmId);

// ---- copy tabs (the film's first COLLECTION row) ----------------------------------

struct TAudioTrack {
    int number = 0; // 1, 2, ...
    QString language;
    QString format;
    QString channel;
    QString bitRate;
};

struct TMediaData {
    QString mediaFile; // MEDIAINFOFILENAME
    QString format;
    QString overallBitRate;
    QString overallBitRateMax;
    QString dpi;
    QString frameRate;
    QString videoCodec;
    QString aspectRatio;
    QString scanType;
    QList<TAudioTrack> audio;
};
std::optional<TMediaData> LoadMediaData(TDatabase& database, int filmId);

struct TShownMediaFile {
    QString fileName;
    QString displaySize;
    QString folder;   // the folder part of the full path
    QString fullPath; // FULLFILENAME
};
struct TMediaFiles {
    int collectionId = 0;
    QString saveDir;
    QList<TShownMediaFile> files; // ordered by file name
};
std::optional<TMediaFiles> LoadMediaFiles(TDatabase& database, int filmId);

struct TWatchRecord {
    int id = 0;
    QDate date;
    QString note;
};
// Newest first.
QList<TWatchRecord> LoadWatchRecords(TDatabase& database, int filmId);

QString LoadCopyNfo(TDatabase& database, int filmId);
QString LoadCopyNotes(TDatabase& database, int filmId);
