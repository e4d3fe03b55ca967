#pragma once

#include "model/MovieTypes.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>

class TMovies;
struct TMovieReferenceLists;

// What the film editor's controls hold, one member per control, as plain
// values. The editor window only copies widgets to and from this; everything
// the controls mean (what they show of a record, what goes back on save, the
// checks) is here, where tests reach it without widgets.
struct TMovieForm {
    // "基本信息"
    QString title, year, titleCn, titleEn;
    QString plotOutline; // at most 512 characters on save
    QString company, webSite, imdbId, doubanId;
    double imdbRating = 0, doubanRating = 0; // 0.0 … 10.0, one decimal
    qint64 imdbVotes = 0, doubanVotes = 0;
    TDecimal boxOffice; // dollars, scale 4
    QString boxOfficeUrl;
    QByteArray cover; // JPEG bytes; empty: no picture shown
    // "附加"
    QString releaseDate, releaseCountry, language, runtime, aspectRatio, color, sound;
    QString mpaaName, hkName; // the rating combos' texts
    TCountryList countries;
    TGenreList genres;
    TPersonList directors, actors;
    // "剧情介绍" and "海报剧照"
    QString plot;
    QStringList posters; // stored poster file names
    // "收藏信息"
    TMediaFileList files;
    double capacity = 0; // GB, two decimals
    QString savePath;
    int saveMode = 1; // 0 bought disc, 1 hard disk, 2 burned discs
    int cdTypeId = -1, cdCount = 0;
    QString cdLocation;
    QDate cdDate;
    TDecimal cdPrice; // yuan, scale 4
    int hardDiskId = -1;
    int burnTypeId = -1, burnCount = 0;
    TBurnList burns;
    QDate collDate;
    QString number;
    // "分类信息": -1 is no selection
    int mediaId = -1, filmVersionId = -1, groupId = -1, archiveId = -1, threeDId = -1;
    TSubList subtitles;
    TMyCustomList myCustom; // one entry per category
    // "媒体信息"
    QString mediaFileName, fileFormat, videoCode, dpi, mediaAspectRatio, frameRate, scanType,
        overallBitRate, overallBitRateMax;
    TAudioList audio; // numbered from 1 in list order
    // "NFO信息", "备注"
    QString nfo, notes;

    bool operator==(const TMovieForm&) const = default;
};

// The form showing a record: film fields, copy fields, categories, posters.
TMovieForm FormFromMovie(const TMovies& movie);
// Shows the film side again after an online update; the cover only when
// keepCover is false ("DownLoadFilmInfo"/"DonotUpdateCover").
void ShowFilmFields(const TMovies& movie, TMovieForm& form, bool keepCover);
// Shows the copy side again (after the media layer filled the record).
void ShowCollectionFields(const TMovies& movie, TMovieForm& form);

// The checks before save, in order: the message to show, empty when the form
// can be saved ("片名不能为空…", "年份只能为四位数字…", "简介不能超过512个字符…").
QString CheckMovieForm(const TMovieForm& form);
// Writes the form into the record: texts trimmed except the plot outline,
// plot, box-office address, NFO and notes; ratings and votes as decimal text;
// the people with their display texts; HavCover exactly when a cover is held;
// the rating IDs from their names. Combo IDs of -1 leave the record's own ID
// (a stored ID the list does not offer is kept, not lost).
void WriteMovieForm(const TMovieForm& form, const TMovieReferenceLists& lists, TMovies& movie);

// The window caption: "属性 - [title]", else "属性 - [新增]" / "属性 - [编辑]".
QString EditorCaption(const QString& titleText, bool newFilm);

// A person as the people lists show them: Chinese name + " " + English name, trimmed.
QString PersonCaption(const TPerson& person);
// (The display text of a people list is PersonDisplayText, online/ServiceRecords.h.)

// The save path of a Blu-ray copy from its main file: the folder before the
// "BDMV" folder, whichever separator follows it, in the path's own case; the
// file's folder when the path has no BDMV folder.
QString BluRaySavePath(const QString& mainFile);
