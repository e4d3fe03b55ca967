#pragma once

#include "mainwin/FilmListSql.h"

#include <optional>

class TDatabase;

// The film-list statements of one node of the standard tree, found from the
// node's parent text and its own text. Empty for the root, the root's own
// categories and the two rating systems (the root's films are AllFilmsSql()).
// A category icon does not mean "selects nothing": the storage modes carry
// one (their disks and disc types hang below them) and still select every
// copy kept that way, so a caller asks this for every node it is given.
// Reference names are turned into IDs by the catalogue ("0", no films, when a
// name no longer names exactly one row); text placed in a statement is quoted.
std::optional<TFilmListSql>
StandardClassificationSql(TDatabase& database, const QString& parentText, const QString& nodeText);

// The films the awards classification has marked (FILM.FLAG_AWARDS = 1).
TFilmListSql AwardsMarkSql(const QString& caption);

// Films directed by, or acted in by, a person ("导演：" / "主演：" + the name).
TFilmListSql DirectorFilter(TDatabase& database, int personId);
TFilmListSql ActorFilter(TDatabase& database, int personId);

// The statements of a node of the user's own classification tree. Levels are
// tree levels (the root is 0, which gives nothing). An item node selects the
// films set to that item; a classification node the films with any item of it
// set. Empty also when the node's rows are no longer in the catalogue.
std::optional<TFilmListSql> CustomClassificationSql(TDatabase& database, const QString& parentText,
                                                    int parentLevel, const QString& nodeText,
                                                    int nodeLevel, bool isItem);
