#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TDatabase;

// The catalogue format this program writes.
inline constexpr const char* CatalogueSchemaVersion = "1.7.0.42";

// DDL of the tables, keys and indexes, and of the views that do not depend on
// the user's categories (see CatalogueDdl.cpp).
extern const char* const CatalogueTablesDdl;
extern const char* const CatalogueSmallViewsDdl;
// Trigger statements, whole (not to be split), ended by a null.
extern const char* const CatalogueTriggersDdl[];

// Splits a script of statements ended by ";" (outside quotes and comments).
QStringList SplitSqlStatements(const QString& script);

// One user-defined category as the film views need it: its column in FILM
// (classification 0) or COLLECTION (1), the alias of its item join and the
// view column that shows the chosen item's name.
struct TMyCategoryColumns {
    int id = 0;
    int classification = 0;
    QString tableAlias; // TNAME, "TB_0001"
    QString column;     // FID, "ID_0001"
    QString nameColumn; // FNAME, "NM_0001"
};

// The categories in the order the views list them: film level by ID, then copy
// level by ID. Names that are not of the program's own generated form are
// refused, so a damaged or edited catalogue can never put text of its own into
// the view statements.
QList<TMyCategoryColumns> ReadMyCategoryColumns(TDatabase& database);

// The film list views: V_FILM and its five variants that add one child table.
enum class TFilmView { All, ByDirector, ByActors, ByGenre, ByCountry, BySubtitles };
QString FilmViewName(TFilmView view);
QString FilmViewDdl(TFilmView view, const QList<TMyCategoryColumns>& categories);

// The columns of V_FILM, upper case, as FilmViewDdl builds them: the only
// names a film list may be ordered by.
QStringList FilmViewColumnNames(const QList<TMyCategoryColumns>& categories);

// The FILM or COLLECTION column ("FILM.NOTE") a V_FILM column is read from,
// for statements that order or filter without building the view's joins;
// empty for columns that come from a joined table (names, pictures).
QString FilmViewColumnSource(const QString& viewColumn, const QList<TMyCategoryColumns>& categories);

// Re-creates the six film views with the current categories, in the order
// V_FILM, V_FILM_BYGENRE, V_FILM_BYCOUNTRY, V_FILM_BYDIRECTOR, V_FILM_BYARTORS,
// V_FILM_BYSUBTITLES. No cursor on them may be open.
void RecreateFilmViews(TDatabase& database);

// Re-creates the film views only when one is missing or its statement differs
// from what the current categories need; true when it re-created them. A
// catalogue whose views are up to date is not written to.
bool RefreshFilmViews(TDatabase& database);
