#pragma once

#include "db/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// The plain record types of a film, shared by the catalogue readers and
// writers, the download readers and the editors. Values only: no SQL, no
// widgets. Numbers that arrive as text from web pages (ratings, votes) stay
// text here and are converted where the film is written.

// The film itself.
struct TFilmInfo {
    QString Title;
    bool HavCover = false; // the record holds a cover picture
    QString KVXID;         // the catalogue service's film number
    QString DouBanID;
    QString IMDBID; // 7 digits, no "tt"
    QString IMDBRating, IMDBVotes;
    QString DoubanRating, DoubanVotes;
    TDecimal BoxOffice; // dollars, 4 decimals as a currency
    QString BoxOfficeURL;
    QString Title_cn, Title_en;
    QString FilmYear;
    QString PlotOutLine, plot;
    QString Runtime;
    QString company, WebSite;
    QString DIS_DIRECTOR, DIS_PERSONATOR;
    QString MPAA_ID, MPAA_Name;
    QString HK_ID, HK_Name;
    QString ReleaseDate, ReleaseCountry;
    QString Language;
    QString Country; // display text of the countries
    QString AspectRatio, color, Sound;
    QString Genre; // display text of the genres
    QString nfo;   // the .nfo text found with the film

    bool operator==(const TFilmInfo&) const = default;
};

// The one owned copy of the film.
struct TCollInfo {
    QString MediaFileName;
    QDate CollDate;
    QString SubTitles; // display text of the subtitles
    int MediaID = 0, GroupID = 0, FilmVerID = 0, ThreeDID = 0;
    int GDID = 0; // archive state (FLAG_WATCH)
    QString Number;
    double Capacity = 0; // gigabytes
    QString FileFormat, DPI, OverallBitRate, OverallBitRate_Max, FrameRate, VideoCode, AspectRatio,
        ScanType;
    int SAVEMODE = 0; // 0 bought disc, 1 hard disk, 2 burned discs
    QString SavePath; // folder of the copy's files, no trailing separator
    int CD_TYPEID = 0, CD_COUNT = 0;
    QString CD_LOCATION;
    QDate CD_DATE;
    TDecimal CD_Price;
    int HD_HDID = 0, BURN_TYPEID = 0, BURN_COUNT = 0;
    QString NOTES, nfo;

    bool operator==(const TCollInfo&) const = default;
};

struct TPerson {
    int ID = 0; // DICT_PERSON.ID
    QString KVXID, IMDBID, Name_en, Name_cn, pym, PhotoURL, BirthDate, DeathDate, Biography;
    // A person as a download brought them: saving the film stores them in the
    // person table first (matched by IMDb number, else by service number) and
    // only then links them, so nothing reaches the catalogue before the save.
    bool Downloaded = false;
    QByteArray Photo; // the downloaded photo (JPEG); empty: keep the stored one
    bool operator==(const TPerson&) const = default;
};

struct TGenre {
    int ID = 0;
    QString Genre_en, Genre_cn;
    bool operator==(const TGenre&) const = default;
};

struct TCountry {
    int ID = 0; // DICT_COUNTRY.ID
    QString Country_en, Country_cn;
    bool operator==(const TCountry&) const = default;
};

struct TAudio {
    int id = 0;
    QString Format, BitRate, Channel, Language;
    bool operator==(const TAudio&) const = default;
};

struct TBurn {
    int ID = 0;
    QString Name, Locate, note;
    bool operator==(const TBurn&) const = default;
};

struct TMediaFile {
    int id = 0;
    QString FileName, FullFileName, DisplaySize;
    qint64 FileSize = 0; // bytes
    bool operator==(const TMediaFile&) const = default;
};

struct TSubTitle {
    int ID = 0; // DICT_SUBTITLES.ID
    QString Name;
    bool operator==(const TSubTitle&) const = default;
};

struct TMyCustom {
    int ID_Class = 0; // DICT_MYCUSTOM.ID of a leaf category
    int ID_Item = 0;  // DICT_MYCUSTOM_ITEM.ID
    QString Dis_Class, Dis_Item;
    bool operator==(const TMyCustom&) const = default;
};

using TPersonList = QList<TPerson>;
using TGenreList = QList<TGenre>;
using TCountryList = QList<TCountry>;
using TAudioList = QList<TAudio>;
using TBurnList = QList<TBurn>;
using TMediaFileList = QList<TMediaFile>;
using TSubList = QList<TSubTitle>;
using TMyCustomList = QList<TMyCustom>;
