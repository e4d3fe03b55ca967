#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class TDatabase;

// Lookups the whole program shares. Each reads the catalogue afresh in a
// transaction of its own; nothing is cached. A lookup that finds no row, or
// more than one, gives its "not found" value ("0", an empty text, 0, or the
// text it was given). Table names are checked: only plain identifiers are
// accepted. Every value is bound, never written into the statement.

// ID and NAME of reference tables (DICT_GENRE, DICT_COUNTRY, HARDDISK, ...).
QString GetIDByName(TDatabase& database, const QString& table, const QString& name);
QString GetNameByID(TDatabase& database, const QString& table, int id);
QString GetIDByEnglishName(TDatabase& database, const QString& table, const QString& english);
// The Chinese name of an English one; the English text itself when not found.
QString GetNameByEnglishName(TDatabase& database, const QString& table, const QString& english);

// IDs (as text) and names of a reference table in its display order. With
// withMore the names end with an extra "……" entry (the editor's "more" item),
// which has no ID.
void LoadIdNameLists(TDatabase& database, const QString& table, QStringList& ids,
                     QStringList& names, bool withMore);
// The same for the user's hard disks (V_HARDDISK).
void LoadHardDiskLists(TDatabase& database, QStringList& ids, QStringList& names);

// Chinese name of an ISO 639 language code ("eng" -> "英语").
QString GetLanguageName(TDatabase& database, const QString& code);

// Sort choices of the film list (DICT_SORT): the ORDER BY text and the name shown.
QString GetSortFieldName(TDatabase& database, int id);
QString GetSortDisplayName(TDatabase& database, int id);
// "3+1" -> "片名+年代": the display names of sort ids joined by "+"; parts that
// name no sort choice are left out.
QString SortIdsToNames(TDatabase& database, const QString& ids);
// Counts one more use of a sort choice; committed.
void IncSortUseCount(TDatabase& database, int id);

// People (DICT_PERSON).
// Name and English name joined by a space and trimmed.
QString GetPersonFullName(TDatabase& database, int id);
int FindPersonIDByKVXID(TDatabase& database, const QString& kvxid);
int FindPersonIDByIMDbID(TDatabase& database, const QString& imdbid);
QString GetPersonNameByIMDbID(TDatabase& database, const QString& imdbid);
// True when exactly one person carries the catalogue-service number or the
// IMDb number, and that person has a photo.
bool PersonHasPhoto(TDatabase& database, const QString& kvxid, const QString& imdbid);

// Film counts.
int CountFilms(TDatabase& database);
bool FilmExists(TDatabase& database, int filmId);
int CountFilmsByIMDbID(TDatabase& database, const QString& imdbid);
int CountFilmsByDoubanID(TDatabase& database, const QString& doubanid);
int CountFilmsByTitle(TDatabase& database, const QString& title);

// Summaries of the film list. The SELECT is built by the program itself from
// its own constants (the classification and filter SQL of the main window);
// never pass text from outside in it.
// The column "filmSum" of the first row; 0 when NULL.
int QueryFilmSum(TDatabase& database, const QString& sql);
// The column CAPACITY (gigabytes) of the first row as shown in the status bar:
// "0 G" when empty, "1.5 T" from 1024 G on (rounded to 2 decimals), otherwise
// the value as stored with " G".
QString FormatCapacity(TDatabase& database, const QString& sql);
// The same text for a capacity already read (NULL or empty: "0 G").
QString CapacityText(const QVariant& value);
