#pragma once

#include "model/MovieTypes.h"

#include <QList>
#include <QStringList>

class TDatabase;

// A reference table as a combo box offers it: names in SORTNO order and the
// row IDs beside them. The editor keeps IDs, the combo shows names.
struct TIdNameList {
    QList<int> ids;
    QStringList names;

    // The combo index that shows a stored ID: the last entry with that ID; -1
    // (no selection) when the list has none.
    int indexOfId(int id) const;
    // The ID at a combo index; -1 for no selection or an index out of range.
    int idAt(int index) const;
};

// Everything the film editor's and the add windows' combo boxes offer.
struct TMovieReferenceLists {
    TIdNameList media;       // DICT_MEDIA       → MediaID
    TIdNameList filmVersion; // DICT_FILMVERSION → FilmVerID
    TIdNameList group;       // DICT_GROUP       → GroupID
    TIdNameList archive;     // DICT_ARCHIVE     → GDID
    TIdNameList threeD;      // DICT_3D          → ThreeDID
    TIdNameList hardDisk;    // V_HARDDISK       → HD_HDID
    TIdNameList cdType;      // DICT_CDTYPE      → CD_TYPEID
    TIdNameList burnType;    // DICT_BURNCDTYPE  → BURN_TYPEID
    // The rating combos hold names; "……" is the last entry of each.
    TIdNameList mpaa; // DICT_MPAA
    TIdNameList hk;   // DICT_HK
    // Earlier answers offered by editable combos (empty unless the history is on).
    QStringList cdLocations;   // distinct COLLECTION.CD_LOCATION
    QStringList burnNames;     // distinct COLLECTION_BURNS.NAME
    QStringList burnLocations; // distinct COLLECTION_BURNS.LOCATION
    QStringList audioLanguages, audioFormats, audioChannels, audioBitRates; // COLLECTION_AUDIO
};

// Reads every list in one read-only transaction; withHistory is the
// "Options"/"DisHistoryList" setting (default true).
TMovieReferenceLists LoadMovieReferenceLists(TDatabase& database, bool withHistory);
// Reads the earlier answers only (cdLocations … audioBitRates). It reads every
// copy, audio track and burned disc (seconds at 200,000 films): windows run it
// off their thread (TBackgroundReader) and offer the answers when they come.
void ReadEarlierAnswers(TDatabase& database, TMovieReferenceLists& lists);

// The names a rating combo offers for a stored name: the table's names, "……",
// and the stored name appended when it is not among them, so that opening and
// saving a film never drops a rating the table does not list.
QStringList RatingChoices(const TIdNameList& ratings, const QString& storedName);
// The ID a rating name is stored with: the ID of the one row of that name, "0"
// when the name is not exactly one row (as "……").
QString RatingIdOfName(const TIdNameList& ratings, const QString& name);

// The hard disk of a volume: the register's disk whose name is exactly the
// volume label (so "HD1" never matches "HD10"); -1 when none is.
int HardDiskIdForLabel(const TIdNameList& hardDisks, const QString& volumeLabel);
// The release group named in a media file's name: the last group whose
// upper-cased name occurs in the upper-cased file name; -1 when none does.
int ReleaseGroupIdInFileName(const TIdNameList& groups, const QString& fileName);

// One line of a check-list picker (countries, genres, subtitles).
struct TPickerChoice {
    int id = 0;
    QString name;        // what the line shows
    QString englishName; // countries and genres
};
// DICT_COUNTRY by English name, DICT_GENRE and DICT_SUBTITLES by SORTNO.
QList<TPickerChoice> LoadCountryChoices(TDatabase& database);
QList<TPickerChoice> LoadGenreChoices(TDatabase& database);
QList<TPickerChoice> LoadSubtitleChoices(TDatabase& database);

// The my-category menu: a node per category; a leaf category lists its values.
struct TCategoryMenuNode {
    int categoryId = 0;
    QString name;
    QList<TCategoryMenuNode> children; // child categories
    QList<QPair<int, QString>> values; // (value ID, value name) of a leaf category
};
// Top-level categories with their children, in SORTNO order. A category that
// has neither children nor values is left out.
QList<TCategoryMenuNode> LoadCategoryMenu(TDatabase& database);
