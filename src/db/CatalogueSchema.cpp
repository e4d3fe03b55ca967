/*
 * Builds the statements for the six film list views and keeps them in step with the catalogue's
 * user-defined categories. The fixed column tables feed three readers that must agree on order and
 * aliases. FixedSelectList and FilmViewDdl write the select list, FilmViewColumnNames lists the
 * names the view ends up with, and FilmViewColumnSource maps a view name back to its FILM or
 * COLLECTION column. ReadMyCategoryColumns refuses any category name not of the generated form
 * before it is spliced into DDL. RefreshFilmViews compares the engine's stored view sources with
 * freshly built DDL and calls RecreateFilmViews only when they differ.
 */
#include "db/CatalogueSchema.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QRegularExpression>

namespace {

// Film columns of the film views, in their order; "Column as Alias" renames.
const char* const FilmColumns[] = {"ID",
                                   "TITLE",
                                   "FILMYEAR",
                                   "TITLE_CN",
                                   "TITLE_EN",
                                   "PLOTOUTLINE",
                                   "COMPANY",
                                   "WEBSITE",
                                   "KVXID",
                                   "IMDBID",
                                   "IMDBRATING",
                                   "RATINGPICID",
                                   "DOUBANRATING",
                                   "DOUBANVOTES",
                                   "IMDBVOTES",
                                   "RELEASEDATE",
                                   "RELEASECOUNTRY",
                                   "COUNTRY",
                                   "LANGUAGE",
                                   "DIS_GENRE",
                                   "FILMRUNTIME",
                                   "ASPECTRATIO as FILMASPECTRATIO",
                                   "MPAA_ID",
                                   "HONGKONG_ID",
                                   "COLOR",
                                   "SOUND",
                                   "PLOT",
                                   "NOTE as FILMNOTE",
                                   "SORTNO",
                                   "PYM",
                                   "PYM_TITLE",
                                   "PYM_TITLE_CN",
                                   "COVERID",
                                   "DOUBANID",
                                   "DIS_DIRECTOR",
                                   "DIS_PERSONATOR",
                                   "BOXOFFICEURL",
                                   "BOXOFFICE",
                                   "REPETITION",
                                   "FLAG_AWARDS"};

// Copy columns, read from COLLECTION, with the same " as " rule as FilmColumns; its own ID becomes
// COLLID so that it stands apart from FILM.ID in the view.
const char* const CopyColumns[] = {"ID as COLLID",
                                   "FILMID",
                                   "VERID",
                                   "VERNAME",
                                   "NUMBER",
                                   "COLLDATE",
                                   "MEDIAID",
                                   "FILMVERSIONID",
                                   "CAPACITY",
                                   "MEDIAINFOFILENAME",
                                   "FORMAT",
                                   "DPI",
                                   "OVERALLBITRATE",
                                   "OVERALLBITRATE_MAX",
                                   "VIDEOCODE",
                                   "ASPECTRATIO",
                                   "SCANTYPE",
                                   "FRAMERATE",
                                   "SAVEMODE",
                                   "CD_TYPEID",
                                   "CD_COUNT",
                                   "CD_LOCATION",
                                   "CD_DATE",
                                   "CD_PRICE",
                                   "HD_HDID",
                                   "BURN_TYPEID",
                                   "BURN_COUNT",
                                   "NOTES",
                                   "NFO",
                                   "FLAG_WATCH",
                                   "GROUPID",
                                   "SAVEDIR",
                                   "DIS_AUDIO",
                                   "DIS_BURNS",
                                   "DIS_SUBTITLES",
                                   "FOLDERNAME",
                                   "FLAG_SELECT",
                                   "THREEDID"};

// Kept as one text that is already qualified and aliased. FilmViewColumnNames splits it on commas,
// so no entry may contain a comma of its own.
const char* const NameColumns =
    "DICT_MEDIA.NAME as MEDIA, DICT_MPAA.NAME as MPAA, "
    "DICT_HK.NAME as HK, DICT_FILMVERSION.NAME as FILMVERSION, "
    "DICT_SAVEMODE.NAME as SAVEMODENAME, DICT_ARCHIVE.NAME as ARCHIVE, "
    "HARDDISK.NAME as HDNAME, DICT_CDTYPE.NAME as CDTYPENAME, "
    "DICT_BURNCDTYPE.NAME as BURNTYPENAME, DICT_GROUP.NAME as GROUPNAME, "
    "DICT_3D.NAME as THREEDNAME, FILM_COVER.COVER as COVERPHOTO";

// Every join is a left join. A film with no copy still gives one row with empty COLLECTION
// columns, and a film with two copies gives two rows.
const char* const FixedJoins =
    "from FILM"
    " left join DICT_RATINGPIC on FILM.RATINGPICID = DICT_RATINGPIC.ID"
    " left join FILM_COVER on FILM.COVERID = FILM_COVER.ID"
    " left join COLLECTION on FILM.ID = COLLECTION.FILMID"
    " left join DICT_MEDIA on COLLECTION.MEDIAID = DICT_MEDIA.ID"
    // The film keeps its rating IDs as text, which may be empty: compared as
    // text, such a row simply has no rating instead of failing the whole list.
    " left join DICT_MPAA on FILM.MPAA_ID = cast(DICT_MPAA.ID as varchar(16))"
    " left join DICT_HK on FILM.HONGKONG_ID = cast(DICT_HK.ID as varchar(16))"
    " left join DICT_FILMVERSION on COLLECTION.FILMVERSIONID = DICT_FILMVERSION.ID"
    " left join DICT_SAVEMODE on COLLECTION.SAVEMODE = DICT_SAVEMODE.ID"
    " left join DICT_ARCHIVE on COLLECTION.FLAG_WATCH = DICT_ARCHIVE.ID"
    " left join HARDDISK on COLLECTION.HD_HDID = HARDDISK.ID"
    " left join DICT_CDTYPE on COLLECTION.CD_TYPEID = DICT_CDTYPE.ID"
    " left join DICT_BURNCDTYPE on COLLECTION.BURN_TYPEID = DICT_BURNCDTYPE.ID"
    " left join DICT_3D on COLLECTION.THREEDID = DICT_3D.ID"
    " left join DICT_GROUP on COLLECTION.GROUPID = DICT_GROUP.ID";

// One view. For the five variants it holds the child-table column added after the fixed list and
// the join that brings it in; both are null for V_FILM.
struct TViewVariant {
    TFilmView view;
    const char* name;
    const char* extraColumn;
    const char* extraJoin;
};

// RefreshFilmViews checks the views in this order. Each variant's extra left join multiplies rows:
// a film with two directors appears twice in V_FILM_BYDIRECTOR, once per PERSONID.
const TViewVariant Variants[] = {
    {TFilmView::All, "V_FILM", nullptr, nullptr},
    {TFilmView::ByDirector, "V_FILM_BYDIRECTOR", "FILM_DIRECTOR.PERSONID",
     " left join FILM_DIRECTOR on FILM.ID = FILM_DIRECTOR.FILMID"},
    {TFilmView::ByActors, "V_FILM_BYARTORS", "FILM_PERSONATOR.PERSONID",
     " left join FILM_PERSONATOR on FILM.ID = FILM_PERSONATOR.FILMID"},
    {TFilmView::ByGenre, "V_FILM_BYGENRE", "FILM_GENRE.GENREID",
     " left join FILM_GENRE on FILM.ID = FILM_GENRE.FILMID"},
    {TFilmView::ByCountry, "V_FILM_BYCOUNTRY", "FILM_COUNTRY.COUNTRYID",
     " left join FILM_COUNTRY on FILM.ID = FILM_COUNTRY.FILMID"},
    {TFilmView::BySubtitles, "V_FILM_BYSUBTITLES", "COLLECTION_SUBTITLES.SUBTITLESID",
     " left join COLLECTION_SUBTITLES on COLLECTION.ID = COLLECTION_SUBTITLES.COLLID"},
};

// A value missing from the table falls back to V_FILM.
const TViewVariant& VariantOf(TFilmView view) {
    for (const TViewVariant& variant : Variants)
        if (variant.view == view)
            return variant;
    return Variants[0];
}

// The table is prefixed to the whole entry, alias included: ("COLLECTION", "ID as COLLID") gives
// "COLLECTION.ID as COLLID".
QString Qualified(const char* table, const char* column) {
    return QLatin1String(table) + u'.' + QLatin1String(column);
}

// The order here is FILM columns, the rating picture, COLLECTION columns, then the dictionary
// names. FilmViewColumnNames repeats this order, so changing one without the other makes the name
// list disagree with the view.
QString FixedSelectList() {
    QStringList columns;
    for (const char* column : FilmColumns)
        columns << Qualified("FILM", column);
    columns << QStringLiteral("DICT_RATINGPIC.PIC as RATINGPIC");
    for (const char* column : CopyColumns)
        columns << Qualified("COLLECTION", column);
    columns << QLatin1String(NameColumns);
    return columns.join(QStringLiteral(", "));
}

// Classification 0 keeps the category's item ID on FILM; any other value keeps it on COLLECTION.
QString OwnerTable(const TMyCategoryColumns& category) {
    return category.classification == 0 ? QStringLiteral("FILM") : QStringLiteral("COLLECTION");
}

// The prefix is matched in any case and must be followed by exactly four digits: "TB_0001" passes,
// while "TB_1" and "TB_0001X" fail.
bool IsGenerated(const QString& name, const QString& prefix) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{4}$"));
    return name.startsWith(prefix, Qt::CaseInsensitive) &&
           digits.match(name.mid(prefix.size())).hasMatch();
}

} // namespace

// Inside quotes everything is kept, ";" and "--" included, and the quote closes at the next
// matching character, so a doubled '' closes and reopens without losing either character. A "--"
// outside quotes drops the rest of the line, newline included. Statements are trimmed and empty
// ones skipped, so "a; ;b" gives a and b. A last statement without ";" is still returned.
QStringList SplitSqlStatements(const QString& script) {
    QStringList statements;
    QString current;
    QChar quote;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            current += c;
        } else if (c == u'-' && i + 1 < script.size() && script[i + 1] == u'-') {
            while (i < script.size() && script[i] != u'\n')
                ++i;
        } else if (c == u';') {
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

// Both classifications are read in one read-only transaction, so film-level categories come before
// copy-level ones. Names are trimmed and upper-cased before the check, so " tb_0001 " is accepted
// as TB_0001. The first malformed row throws, and no partial list is returned.
QList<TMyCategoryColumns> ReadMyCategoryColumns(TDatabase& database) {
    QList<TMyCategoryColumns> categories;
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    for (int classification : {0, 1}) {
        query.open(QStringLiteral("select ID, TNAME, FID, FNAME from DICT_MYCUSTOM"
                                  " where CLASSIFICATION = :CLASSIFICATION order by ID"),
                   {{QStringLiteral("CLASSIFICATION"), classification}});
        while (query.next()) {
            TMyCategoryColumns category;
            category.id = query.value(0).toInt();
            category.classification = classification;
            category.tableAlias = query.value(1).toString().trimmed().toUpper();
            category.column = query.value(2).toString().trimmed().toUpper();
            category.nameColumn = query.value(3).toString().trimmed().toUpper();
            if (!IsGenerated(category.tableAlias, QStringLiteral("TB_")) ||
                !IsGenerated(category.column, QStringLiteral("ID_")) ||
                !IsGenerated(category.nameColumn, QStringLiteral("NM_")))
                throw TDbError(TDbError::Kind::Engine,
                               QStringLiteral("我的分类 %1 的名称已损坏：%2 %3 %4")
                                   .arg(category.id)
                                   .arg(category.tableAlias, category.column, category.nameColumn));
            categories << category;
        }
    }
    return categories;
}

QString FilmViewName(TFilmView view) {
    return QLatin1String(VariantOf(view).name);
}

QString FilmViewDdl(TFilmView view, const QList<TMyCategoryColumns>& categories) {
    const TViewVariant& variant = VariantOf(view);
    QString sql = QStringLiteral("recreate view ") + QLatin1String(variant.name) +
                  QStringLiteral(" as select ") + FixedSelectList();
    if (variant.extraColumn)
        sql += QStringLiteral(", ") + QLatin1String(variant.extraColumn);
    for (const TMyCategoryColumns& category : categories)
        sql += QStringLiteral(", %1.%2, %3.NAME as %4")
                   .arg(OwnerTable(category), category.column, category.tableAlias,
                        category.nameColumn);
    sql += u' ' + QLatin1String(FixedJoins);
    if (variant.extraJoin)
        sql += QLatin1String(variant.extraJoin);
    // The first arg call fills %1 (used twice) to %3; the second fills %4 with the numeric
    // category ID.
    for (const TMyCategoryColumns& category : categories)
        sql += QStringLiteral(" left join DICT_MYCUSTOM_ITEM %1 on %2.%3 = %1.ID and %1.ITEM = %4")
                   .arg(category.tableAlias, OwnerTable(category), category.column)
                   .arg(category.id);
    return sql;
}

// Each name is the text after the last " as ", or the bare column. For example, "NOTE as FILMNOTE"
// gives FILMNOTE and " DICT_MPAA.NAME as MPAA" gives MPAA. The variant's extra column is not
// listed, so these are V_FILM's names.
QStringList FilmViewColumnNames(const QList<TMyCategoryColumns>& categories) {
    QStringList names;
    const auto add = [&names](const QString& column) {
        const qsizetype alias = column.lastIndexOf(QLatin1String(" as "), -1, Qt::CaseInsensitive);
        names << (alias >= 0 ? column.mid(alias + 4) : column).trimmed().toUpper();
    };
    for (const char* column : FilmColumns)
        add(QLatin1String(column));
    names << QStringLiteral("RATINGPIC");
    for (const char* column : CopyColumns)
        add(QLatin1String(column));
    for (const QString& column : QString::fromLatin1(NameColumns).split(u','))
        add(column);
    for (const TMyCategoryColumns& category : categories)
        names << category.column << category.nameColumn;
    return names;
}

// FILM columns are searched first, then COLLECTION columns, without regard to case. "filmnote"
// gives FILM.NOTE, "ASPECTRATIO" gives COLLECTION.ASPECTRATIO and "FILMASPECTRATIO" gives
// FILM.ASPECTRATIO. A category's ID column maps to its owner table. RATINGPIC, the dictionary
// names, category name columns and unknown names give an empty string.
QString FilmViewColumnSource(const QString& viewColumn,
                             const QList<TMyCategoryColumns>& categories) {
    const QString wanted = viewColumn.trimmed().toUpper();
    const auto find = [&wanted](const auto& columns, const char* table) -> QString {
        for (const char* column : columns) {
            const QString text = QLatin1String(column);
            const qsizetype alias =
                text.lastIndexOf(QLatin1String(" as "), -1, Qt::CaseInsensitive);
            const QString source = alias >= 0 ? text.left(alias).trimmed() : text;
            const QString name = alias >= 0 ? text.mid(alias + 4).trimmed() : text;
            if (name.compare(wanted, Qt::CaseInsensitive) == 0)
                return Qualified(table, source.toLatin1().constData());
        }
        return {};
    };
    if (QString source = find(FilmColumns, "FILM"); !source.isEmpty())
        return source;
    if (QString source = find(CopyColumns, "COLLECTION"); !source.isEmpty())
        return source;
    for (const TMyCategoryColumns& category : categories)
        if (category.column.compare(wanted, Qt::CaseInsensitive) == 0)
            return OwnerTable(category) + u'.' + category.column;
    return {};
}

namespace {

// The statement the engine keeps for a view: what follows "as" in its DDL.
QString ViewSource(const QString& ddl) {
    // indexOf takes the first match, the one right after the view name, and mid(as + 4) starts at
    // "select".
    const qsizetype as = ddl.indexOf(QLatin1String(" as select "));
    return ddl.mid(as + 4).trimmed();
}

// A missing view makes next() false. Otherwise the trimmed stored source must equal the built
// statement character for character, so even a spacing difference counts as stale.
bool ViewIsCurrent(TTransaction& transaction, const QString& name, const QString& ddl) {
    TQuery query(transaction);
    query.open(QStringLiteral("select RDB$VIEW_SOURCE from RDB$RELATIONS"
                              " where RDB$RELATION_NAME = :NAME"),
               {{QStringLiteral("NAME"), name}});
    return query.next() && query.value(0).toString().trimmed() == ViewSource(ddl);
}

} // namespace

// The && stops querying after the first stale or missing view. The read-only transaction ends
// before RecreateFilmViews, which reads the categories again and writes.
bool RefreshFilmViews(TDatabase& database) {
    const QList<TMyCategoryColumns> categories = ReadMyCategoryColumns(database);
    bool current = true;
    {
        TTransaction transaction(database, TTransaction::Access::ReadOnly);
        for (const TViewVariant& variant : Variants)
            current = current && ViewIsCurrent(transaction, QLatin1String(variant.name),
                                               FilmViewDdl(variant.view, categories));
    }
    if (current)
        return false;
    RecreateFilmViews(database);
    return true;
}

// The categories are read once for all six statements, which run in a fixed order that differs
// from the order of Variants.
void RecreateFilmViews(TDatabase& database) {
    const QList<TMyCategoryColumns> categories = ReadMyCategoryColumns(database);
    const TFilmView order[] = {TFilmView::All,        TFilmView::ByGenre,  TFilmView::ByCountry,
                               TFilmView::ByDirector, TFilmView::ByActors, TFilmView::BySubtitles};
    for (TFilmView view : order)
        database.executeImmediate(FilmViewDdl(view, categories));
}
