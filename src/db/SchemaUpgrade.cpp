/*
 * Brings a catalogue from the version stored in SYSCFG row 1 up to the last target in Steps, one
 * step at a time. Each step first makes its structural changes through TSchemaEditor, and each
 * change commits on its own. The step then runs its data work in one read-write transaction that
 * also writes the step's target version. If the data work fails, the version stays put and the
 * whole step runs again later, so structural changes check before acting. Much of the data work
 * skips or replaces what an earlier attempt wrote. The steps split into two halves at
 * UnicodeConversionVersion. TStepData reads and writes text as GBK or UTF-8, depending on whether
 * SYSCFG row 268 exists.
 */
#include "db/SchemaUpgrade.h"

#include "db/CatalogueSchema.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/GbText.h"
#include "db/Pinyin.h"
#include "db/Query.h"
#include "db/SchemaEditor.h"
#include "db/Transaction.h"
#include "platform/IniFile.h"
#include "platform/PathUtils.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

// ---------------------------------------------------------------------------
// The data work of a step, on the transaction that also writes its version.

class TStepData {
public:
    // run reads the unicode flag once, before its first step, and passes the same value to every
    // step of that run.
    TStepData(TTransaction& transaction, bool unicode, const QString& settingsPath)
        : m_transaction(transaction)
        , m_unicode(unicode)
        , m_settingsPath(settingsPath) {}

    TTransaction& transaction() { return m_transaction; }
    const QString& settingsPath() const { return m_settingsPath; }
    bool unicode() const { return m_unicode; }

    // A text as the catalogue stores it now: GBK bytes before the conversion.
    QVariant text(const QString& value) const {
        return m_unicode ? QVariant(value) : QVariant(EncodeGbText(value));
    }
    // The same, cut at a character boundary to fit a column of maxBytes: a
    // derived text must not stop the upgrade at every start.
    QVariant fitted(const QString& value, int maxBytes) const {
        // Passes to FittedText whether the catalogue stores GBK (not unicode), alongside the limit
        // in bytes.
        return FittedText(value, maxBytes, !m_unicode);
    }
    // A stored text; NULL reads as a null QString.
    QString read(const TQuery& query, const QString& column) const {
        if (query.isNull(column))
            return {};
        const QByteArray bytes = query.bytes(column);
        // Decodes with the same flag that text() uses for writing, so a value read, changed and
        // written back keeps the stored encoding.
        return m_unicode ? QString::fromUtf8(bytes) : DecodeGbText(bytes);
    }

    // Each call makes a new query on the step's transaction, so the statement commits or rolls
    // back together with the version update. Returns what TQuery::exec returns.
    quint64 exec(const QString& sql, const QVariantHash& params = {}) {
        TQuery query(m_transaction);
        return query.exec(sql, params);
    }

    // Rows of the program's seed table that are not there yet (by ID): a
    // collector's own row under the same ID is kept.
    void seed(const QString& table) {
        // The seed is a Qt resource. Its first line holds tab-separated column names, and each
        // later line holds one row. A missing resource fails the step.
        QFile file(QStringLiteral(":/seed/%1.tsv").arg(table));
        if (!file.open(QIODevice::ReadOnly))
            throw TDbError(TDbError::Kind::NotFound, QStringLiteral("没有种子数据：%1").arg(table));
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        const QStringList columns = lines.takeFirst().trimmed().split(u'\t');
        QStringList markers;
        for (const QString& column : columns)
            markers << u':' + column;
        TQuery exists(m_transaction);
        exists.prepare(QStringLiteral("select count(*) from %1 where ID = :ID").arg(table));
        TQuery insert(m_transaction);
        insert.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                           .arg(table, columns.join(QStringLiteral(", ")),
                                markers.join(QStringLiteral(", "))));
        // A trailing CR is cut so files with CRLF line ends parse the same. Blank lines and lines
        // starting with # are skipped.
        for (QString line : std::as_const(lines)) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            if (line.trimmed().isEmpty() || line.startsWith(u'#'))
                continue;
            const QStringList cells = line.split(u'\t');
            // The ID cell is found by its header position, so the ID column may be anywhere. A row
            // shorter than the header gives empty strings for its missing cells.
            exists.bind(QStringLiteral("ID"), cells.value(columns.indexOf(QStringLiteral("ID"))));
            exists.open();
            const bool present = exists.next() && exists.value(0).toInt() > 0;
            // Closed so the same prepared query can be opened again for the next row.
            exists.close();
            if (present)
                continue;
            for (qsizetype i = 0; i < columns.size(); ++i) {
                // A cell of exactly \N binds NULL. Every other cell binds as text in the
                // catalogue's current encoding.
                if (cells.value(i) == QLatin1String("\\N"))
                    insert.bindNull(columns[i]);
                else
                    insert.bind(columns[i], text(cells.value(i)));
            }
            insert.exec();
        }
    }

private:
    TTransaction& m_transaction;
    bool m_unicode;
    QString m_settingsPath;
};

// ---------------------------------------------------------------------------
// Data migrations.

// DIS_DIRECTOR or DIS_PERSONATOR of every film that has such people: each
// person as "Chinese  English" (English alone without a Chinese name), "/"
// between them, in the order of the film's list. One joined read instead of
// a query per film: the people tables have no film index at this version.
void FillPeopleDisplay(TStepData& data, const QString& castTable, const QString& displayColumn) {
    // Rows arrive sorted by film and then by list position. A film's text is complete when the
    // film ID changes. Films without any cast rows are never written.
    TQuery read(data.transaction());
    read.open(QStringLiteral("select a.FILMID, b.NAME, b.ENGLISHNAME from %1 a"
                             " join DICT_PERSON b on a.PERSONID = b.ID"
                             " order by a.FILMID, a.SUBID, a.ID")
                  .arg(castTable));
    TQuery write(data.transaction());
    write.prepare(QStringLiteral("update FILM set %1 = :TEXT where ID = :ID").arg(displayColumn));
    QVariant film;
    QStringList parts;
    // film stays invalid until the first row, so flush does nothing when the read is empty. After
    // the loop, flush writes the last film.
    const auto flush = [&] {
        if (!film.isValid())
            return;
        write.bind(QStringLiteral("TEXT"), data.fitted(parts.join(u'/'), 1024));
        write.bind(QStringLiteral("ID"), film);
        write.exec();
    };
    while (read.next()) {
        if (read.value(0) != film) {
            flush();
            film = read.value(0);
            parts.clear();
        }
        const QString chinese = data.read(read, QStringLiteral("NAME"));
        const QString english = data.read(read, QStringLiteral("ENGLISHNAME"));
        // Example: people (A, B) and (empty, C) give "A  B/C".
        parts << (chinese.isEmpty() ? english : chinese + QStringLiteral("  ") + english);
    }
    flush();
}

// The film countries, from the old space-separated COUNTRY text: a name the
// country table lacks gives country 0. The table is emptied first, so a second
// run gives the same rows with the same IDs.
void MigrateFilmCountries(TStepData& data) {
    // Rows are read by ID and an existing name is not replaced. When two countries share a name,
    // the lowest ID wins.
    QHash<QString, int> countries;
    TQuery read(data.transaction());
    read.open(QStringLiteral("select ID, NAME from DICT_COUNTRY order by ID"));
    while (read.next()) {
        const QString name = data.read(read, QStringLiteral("NAME"));
        if (!countries.contains(name))
            countries.insert(name, read.value(0).toInt());
    }
    data.exec(QStringLiteral("delete from FILM_COUNTRY"));
    TQuery insert(data.transaction());
    insert.prepare(QStringLiteral("insert into FILM_COUNTRY (ID, FILMID, SUBID, COUNTRYID)"
                                  " values (:ID, :FILMID, :SUBID, :COUNTRYID)"));
    // The same query object is reopened for the films after the country read has finished.
    read.open(QStringLiteral("select ID, COUNTRY from FILM order by ID"));
    // IDs run across all films in film-ID order, and SUBID restarts at 1 for each film. Example:
    // film 5 with "A B" and film 7 with "C" give (ID, FILMID, SUBID) rows (1,5,1), (2,5,2) and
    // (3,7,1). A name not in the table gets COUNTRYID 0.
    int id = 0;
    while (read.next()) {
        const QStringList names =
            data.read(read, QStringLiteral("COUNTRY")).split(u' ', Qt::SkipEmptyParts);
        int sub = 0;
        for (const QString& name : names) {
            insert.bind(QStringLiteral("ID"), ++id);
            insert.bind(QStringLiteral("FILMID"), read.value(0));
            insert.bind(QStringLiteral("SUBID"), ++sub);
            insert.bind(QStringLiteral("COUNTRYID"), countries.value(name, 0));
            insert.exec();
        }
    }
}

// A display text of a copy built from its child rows, by copy.
void RebuildCopyDisplay(TStepData& data, const QString& childTable, const QString& column,
                        const std::function<QString(TStepData&, const TQuery&)>& part,
                        const QString& separator) {
    // select * lets the part function read any column of the child table by name. Sorting by
    // COLLID groups each copy's children together in SUBID order.
    TQuery read(data.transaction());
    read.open(QStringLiteral("select * from %1 order by COLLID, SUBID, ID").arg(childTable));
    TQuery write(data.transaction());
    write.prepare(QStringLiteral("update COLLECTION set %1 = :TEXT where ID = :ID").arg(column));
    QVariant copy;
    QStringList parts;
    // Same grouping as FillPeopleDisplay: write when COLLID changes, then once more after the
    // loop. Copies with no child rows keep their old value.
    const auto flush = [&] {
        if (!copy.isValid())
            return;
        write.bind(QStringLiteral("TEXT"), data.fitted(parts.join(separator), 1024));
        write.bind(QStringLiteral("ID"), copy);
        write.exec();
    };
    while (read.next()) {
        if (read.value(QStringLiteral("COLLID")) != copy) {
            flush();
            copy = read.value(QStringLiteral("COLLID"));
            parts.clear();
        }
        const QString text = part(data, read);
        // Empty parts are left out, so the separator never doubles. A copy whose parts are all
        // empty still gets an empty text.
        if (!text.isEmpty())
            parts << text;
    }
    flush();
}

// Example: format "DTS" with language "English" gives "DTS(English)". Without a language, the
// result is the format alone.
QString AudioPart(TStepData& data, const TQuery& row) {
    const QString language = data.read(row, QStringLiteral("LANGUAGE"));
    const QString format = data.read(row, QStringLiteral("FORMAT"));
    return language.isEmpty() ? format : format + u'(' + language + u')';
}

// NAME, LOCATION and NOTE joined with " - " and put in brackets. Example: "D1", "Box 2", "new"
// gives "[D1 - Box 2 - new]". If all three are empty, the result is empty, and RebuildCopyDisplay
// drops it.
QString BurnPart(TStepData& data, const TQuery& row) {
    QString text = data.read(row, QStringLiteral("NAME"));
    for (const char* column : {"LOCATION", "NOTE"}) {
        const QString more = data.read(row, QLatin1String(column));
        text = text.isEmpty() ? more : text + QStringLiteral(" - ") + more;
    }
    return text.isEmpty() ? text : u'[' + text + u']';
}

// Per copy, by ID: reads the given columns and writes what update returns
// (nothing when it returns an empty hash).
void UpdateCopies(TStepData& data, const QString& select,
                  const std::function<QVariantHash(TStepData&, const TQuery&)>& update) {
    TQuery read(data.transaction());
    read.open(select);
    TQuery write(data.transaction());
    QString prepared;
    while (read.next()) {
        const QVariantHash values = update(data, read);
        if (values.isEmpty())
            continue;
        // QHash iteration order is not fixed, so the SET list is sorted to give the same text for
        // the same columns. The statement is prepared again only when that text changes, so rows
        // that set the same columns share one prepared statement.
        QStringList sets;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            sets << it.key() + QStringLiteral(" = :") + it.key();
        sets.sort();
        const QString sql = QStringLiteral("update COLLECTION set %1 where ID = :ID")
                                .arg(sets.join(QStringLiteral(", ")));
        if (sql != prepared) {
            write.prepare(sql);
            prepared = sql;
        }
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            write.bind(it.key(), it.value());
        // The select passed in must include ID, which names the row to update.
        write.bind(QStringLiteral("ID"), read.value(QStringLiteral("ID")));
        write.exec();
    }
}

QString CopyFolder(const QString& fullFileName) {
    return RemoveTrailingBackslash(ParentPath(fullFileName));
}

// Each copy's folder comes from its file with SUBID 1. Copies without such a file are not written.
void FillSaveDirs(TStepData& data) {
    TQuery read(data.transaction());
    read.open(QStringLiteral("select COLLID, FULLFILENAME from COLLECTION_FILES where SUBID = 1"));
    TQuery write(data.transaction());
    write.prepare(QStringLiteral("update COLLECTION set SAVEDIR = :DIR where ID = :ID"));
    while (read.next()) {
        write.bind(QStringLiteral("DIR"),
                   data.fitted(CopyFolder(data.read(read, QStringLiteral("FULLFILENAME"))), 1024));
        write.bind(QStringLiteral("ID"), read.value(0));
        write.exec();
    }
}

// REPETITION of every film: how many films share its IMDb number. Counted
// here and written by film ID (the IMDb number has no index at this version).
void CountRepetitions(TStepData& data) {
    // All films are read and counted in memory first, then each is written. A NULL number and an
    // empty one share the empty-array key, so they are counted together.
    QHash<QByteArray, int> counts;
    QList<QPair<QVariant, QByteArray>> films;
    TQuery read(data.transaction());
    read.open(QStringLiteral("select ID, IMDBID from FILM"));
    while (read.next()) {
        const QByteArray number = read.isNull(QStringLiteral("IMDBID"))
                                      ? QByteArray()
                                      : read.bytes(QStringLiteral("IMDBID"));
        ++counts[number];
        films.append({read.value(0), number});
    }
    TQuery write(data.transaction());
    write.prepare(QStringLiteral("update FILM set REPETITION = :N where ID = :ID"));
    // Example: three films sharing one number each get REPETITION 3, and a film with a unique
    // number gets 1.
    for (const auto& [id, number] : std::as_const(films)) {
        write.bind(QStringLiteral("N"), counts.value(number));
        write.bind(QStringLiteral("ID"), id);
        write.exec();
    }
}

// Collects the distinct IMDb numbers of catalogue films. Each awards film's FLAG_COLL is then set
// to 1 if its number is among them, and to 0 otherwise.
void MarkCollectedAwardFilms(TStepData& data) {
    QSet<QByteArray> numbers;
    TQuery read(data.transaction());
    read.open(QStringLiteral("select distinct IMDBID from FILM where IMDBID is not null"));
    while (read.next())
        numbers.insert(read.bytes(QStringLiteral("IMDBID")));
    TQuery write(data.transaction());
    write.prepare(QStringLiteral("update AWARDSFILM set FLAG_COLL = :F where IMDBID = :I"));
    read.open(QStringLiteral("select IMDBID from AWARDSFILM"));
    while (read.next()) {
        const QByteArray number = read.bytes(QStringLiteral("IMDBID"));
        write.bind(QStringLiteral("F"), numbers.contains(number) ? 1 : 0);
        write.bind(QStringLiteral("I"), number);
        write.exec();
    }
}

// titlesOnly selects one of two migrations. true fills PYM_TITLE and PYM_TITLE_CN from the two
// titles. false rewrites PYM as the title's initials followed by the old PYM.
void FillPinyinKeys(TStepData& data, bool titlesOnly) {
    TQuery read(data.transaction());
    read.open(QStringLiteral("select ID, TITLE, TITLE_CN, PYM from FILM"));
    TQuery write(data.transaction());
    write.prepare(titlesOnly ? QStringLiteral("update FILM set PYM_TITLE = :A, PYM_TITLE_CN = :B"
                                              " where ID = :ID")
                             : QStringLiteral("update FILM set PYM = :A where ID = :ID"));
    while (read.next()) {
        const QString title = PinyinInitials(data.read(read, QStringLiteral("TITLE")));
        if (titlesOnly) {
            write.bind(QStringLiteral("A"), title);
            write.bind(QStringLiteral("B"),
                       PinyinInitials(data.read(read, QStringLiteral("TITLE_CN"))));
        } else {
            // Writers keep 256 characters of the key.
            write.bind(QStringLiteral("A"),
                       QString(title + data.read(read, QStringLiteral("PYM"))).left(256));
        }
        write.bind(QStringLiteral("ID"), read.value(0));
        write.exec();
    }
}

// Sets SORTNO to 1, 2, 3, … in the current SORTNO order, with ties broken by ID. Gaps and
// duplicates disappear while the order is kept.
void RenumberHardDisks(TStepData& data) {
    TQuery read(data.transaction());
    read.open(QStringLiteral("select ID from HARDDISK order by SORTNO, ID"));
    TQuery write(data.transaction());
    write.prepare(QStringLiteral("update HARDDISK set SORTNO = :N where ID = :ID"));
    int number = 0;
    while (read.next()) {
        write.bind(QStringLiteral("N"), ++number);
        write.bind(QStringLiteral("ID"), read.value(0));
        write.exec();
    }
}

// The settings older catalogues kept in SYSCFG rows 2 to 20, into the
// settings file.
void CopyLegacySettings(TStepData& data) {
    // Without a settings path nothing is copied, and the step still counts as done.
    if (data.settingsPath().isEmpty())
        return;
    struct TLegacy {
        int id;
        const char* section;
        const char* key;
    };
    // Row 9 has no entry here, so it is read but never written.
    static const TLegacy map[] = {
        {2, "Proxy", "UseProxy"},
        {3, "Proxy", "ServerName"},
        {4, "Proxy", "Port"},
        {5, "Proxy", "UserName"},
        {6, "Proxy", "Password"},
        {7, "Options", "DefaultFilmSaveType"},
        {8, "DownLoadFilmInfo", "ActorsCount"},
        {10, "DownLoadFilmInfo", "FolderNameIsFilmTitle"},
        {11, "Status", "DisplayViewID"},
        {12, "Status", "DisplayFilmInfoBar"},
        {13, "Backup", "Path"},
        {14, "Backup", "AutoBackup"},
        {15, "Status", "CoverViewCardHeight"},
        {16, "Backup", "FileCount"},
        {17, "DownLoadFilmInfo", "Boxoffice"},
        {18, "Options", "CheckUpgrade"},
        {19, "Options", "CheckUpgradeLastDate"},
        {20, "Status", "CoverViewCardWidth"},
    };
    QHash<int, QString> stored;
    TQuery read(data.transaction());
    read.open(QStringLiteral("select ID, CFG from SYSCFG where ID between 2 and 20"));
    while (read.next())
        stored.insert(read.value(0).toInt(), data.read(read, QStringLiteral("CFG")).trimmed());
    TIniFile ini(data.settingsPath());
    for (const TLegacy& entry : map) {
        // Only rows present in SYSCFG are written. A setting whose row is absent keeps whatever
        // the file already holds.
        if (!stored.contains(entry.id))
            continue;
        QString value = stored.value(entry.id);
        // Row 18 is remapped: 0 or a non-number becomes 2, 1 becomes 0, and any other number
        // becomes 1. Example: "1" becomes "0" and "5" becomes "1".
        if (entry.id == 18) {
            bool number = false;
            const int old = value.toInt(&number);
            value = QString::number(!number || old == 0 ? 2 : old == 1 ? 0 : 1);
        }
        // A failed write is raised as TDbError so run wraps it like a database failure and leaves
        // the version unchanged. Settings already written before the failure stay in the file.
        if (!ini.WriteString(QLatin1String(entry.section), QLatin1String(entry.key), value))
            throw TDbError(TDbError::Kind::Usage,
                           QStringLiteral("无法写入设置文件：%1").arg(ini.LastError()));
    }
}

// Row 0 of FILM_COVER gets the bundled picture. UPDATE OR INSERT … MATCHING (ID) replaces the row
// when it exists. If the resource cannot be opened, the step does nothing and still counts as
// done.
void SetDefaultCover(TStepData& data) {
    QFile picture(QStringLiteral(":/seed/pictures/default_cover.jpg"));
    if (!picture.open(QIODevice::ReadOnly))
        return;
    data.exec(QStringLiteral("update or insert into FILM_COVER (ID, COVER) values (0, :COVER)"
                             " matching (ID)"),
              {{QStringLiteral("COVER"), picture.readAll()}});
}

const char* const OldFilmViews[] = {"V_FILM",         "V_FILM_BYARTORS",   "V_FILM_BYCOUNTRY",
                                    "V_FILM_BYGENRE", "V_FILM_BYDIRECTOR", "V_FILM_BYSUBTITLES"};

// ---------------------------------------------------------------------------
// The steps, by source version.

using TDdl = void (*)(TSchemaEditor&);
using TData = void (*)(TStepData&);

// from and to are version strings. ddl runs before the step's transaction opens, and data runs
// inside that transaction.
struct TStep {
    const char* from;
    const char* to;
    TDdl ddl;
    TData data;
};

// Placeholders so that run can call both halves of every step unconditionally.
void NoDdl(TSchemaEditor&) {}
void NoData(TStepData&) {}

// Each step's to equals the next step's from. stepsFrom walks forward by index, not by matching
// to, so the order of this table is the upgrade order.
const TStep Steps[] = {
    {"1.0.0.0", "1.1.0.0", NoDdl,
     [](TStepData& d) { d.exec(QStringLiteral("delete from SYSCFG where ID in (998, 999)")); }},
    {"1.1.0.0", "1.1.0.1",
     [](TSchemaEditor& s) { s.widen(QStringLiteral("FILM"), QStringLiteral("FILMRUNTIME"), 512); },
     NoData},
    {"1.1.0.1", "1.1.0.2",
     [](TSchemaEditor& s) { s.widen(QStringLiteral("SYSCFG"), QStringLiteral("CFG"), 1024); },
     NoData},
    {"1.1.0.2", "1.2.0.0",
     [](TSchemaEditor& s) {
         s.addColumn(QStringLiteral("FILM"), QStringLiteral("BOXOFFICEURL"),
                     QStringLiteral("varchar(512)"));
         s.addColumn(QStringLiteral("FILM"), QStringLiteral("BOXOFFICE"),
                     QStringLiteral("numeric(15,0)"));
     },
     NoData},
    {"1.2.0.0", "1.3.0.0",
     [](TSchemaEditor& s) {
         s.addColumn(QStringLiteral("COLLECTION"), QStringLiteral("GROUPID"),
                     QStringLiteral("integer"));
         // createTable and seed both skip what already exists, so a retry after a failed seed
         // passes the table and inserts only the missing rows.
         s.createTable(QStringLiteral("DICT_GROUP"));
     },
     [](TStepData& d) { d.seed(QStringLiteral("DICT_GROUP")); }},
    {"1.3.0.0", "1.4.0.0",
     [](TSchemaEditor& s) {
         s.widen(QStringLiteral("COLLECTION_WATCH"), QStringLiteral("NOTE"), 2048);
     },
     NoData},
    {"1.4.0.0", "1.5.0.0",
     [](TSchemaEditor& s) {
         s.createTable(QStringLiteral("DICT_ARCHIVE"));
         s.createTable(QStringLiteral("DICT_SAVEMODE"));
     },
     [](TStepData& d) {
         d.seed(QStringLiteral("DICT_ARCHIVE"));
         d.seed(QStringLiteral("DICT_SAVEMODE"));
     }},
    {"1.5.0.0", "1.6.0.0",
     [](TSchemaEditor& s) {
         s.addColumn(QStringLiteral("COLLECTION"), QStringLiteral("SAVEDIR"),
                     QStringLiteral("varchar(1024)"));
     },
     [](TStepData& d) {
         // Genre 28 is inserted only when missing. Both names are encoded for the catalogue's
         // current storage.
         TQuery genre(d.transaction());
         genre.open(QStringLiteral("select count(*) from DICT_GENRE where ID = 28"));
         if (genre.next() && genre.value(0).toInt() == 0)
             d.exec(QStringLiteral("insert into DICT_GENRE (ID, NAME, ENGLISHNAME)"
                                   " values (28, :NAME, :ENGLISHNAME)"),
                    {{QStringLiteral("NAME"), d.text(QStringLiteral("成人"))},
                     {QStringLiteral("ENGLISHNAME"), d.text(QStringLiteral("Adult"))}});
         // Runs after this step's DDL has added SAVEDIR.
         FillSaveDirs(d);
     }},
    {"1.6.0.0", "1.7.0.0",
     [](TSchemaEditor& s) {
         // Each index comes from the program's DDL and is skipped when it already exists.
         for (const char* name :
              {"FILM_GENRE_FILMID", "FILM_GENRE_GENREID", "FILM_IDX_RATINGPICID",
               "FILM_IDX_COVERID", "FILM_IDX_MPAA_ID", "FILM_IDX_HONGKONG_ID", "FILM_IDX_FILMYEAR",
               "COLLECTION_IDX_FILMID", "COLLECTION_IDX_MEDIAID", "COLLECTION_IDX_FILMVERSIONID",
               "COLLECTION_IDX_SAVEMODE", "COLLECTION_IDX_FLAG_WATCH", "COLLECTION_IDX_GROUPID",
               "COLLECTION_IDX_HD_HDID", "FILM_PERSONATOR_IDX_FILMID",
               "FILM_PERSONATOR_IDX_PERSONID"})
             s.createIndex(QLatin1String(name));
         // Ascending at this version; the step to 1.7.0.14 makes it descending.
         s.createIndex(QStringLiteral("FILM_IDX_SORTNO"),
                       QStringLiteral("create index FILM_IDX_SORTNO on FILM (SORTNO)"));
         s.createTable(QStringLiteral("FILM_COUNTRY"));
     },
     NoData},
    {"1.7.0.0", "1.7.0.1",
     [](TSchemaEditor& s) {
         s.createIndex(QStringLiteral("FILM_COUNTRY_FILMID"));
         s.createIndex(QStringLiteral("FILM_COUNTRY_COUNTRYID"));
     },
     MigrateFilmCountries},
    {"1.7.0.1", "1.7.0.2",
     [](TSchemaEditor& s) {
         s.createIndex(QStringLiteral("COLLECTION_IDX_CDTPYEID"));
         s.createIndex(QStringLiteral("COLLECTION_IDX_BURNTYPEID"));
         s.addColumn(QStringLiteral("COLLECTION"), QStringLiteral("DIS_AUDIO"),
                     QStringLiteral("varchar(1024)"));
         s.addColumn(QStringLiteral("COLLECTION"), QStringLiteral("DIS_BURNS"),
                     QStringLiteral("varchar(1024)"));
         // The film views of this version are dropped again by the step to
         // 1.7.0.7 before anything uses them; they are made once, at the end.
     },
     NoData},
    {"1.7.0.2", "1.7.0.3", NoDdl,
     [](TStepData& d) {
         RebuildCopyDisplay(d, QStringLiteral("COLLECTION_AUDIO"), QStringLiteral("DIS_AUDIO"),
                            AudioPart, QStringLiteral(" "));
         RebuildCopyDisplay(d, QStringLiteral("COLLECTION_BURNS"), QStringLiteral("DIS_BURNS"),
                            BurnPart, QStringLiteral(" "));
     }},
    {"1.7.0.3", "1.7.0.4",
     [](TSchemaEditor& s) {
         s.createTable(QStringLiteral("DICT_MYCUSTOM"));
         s.createTable(QStringLiteral("DICT_MYCUSTOM_ITEM"));
         s.createIndex(QStringLiteral("DICT_MYCUSTOM_ITEM_ITEM"));
         s.createIndex(QStringLiteral("DICT_MYCUSTOM_ITEM_SORTNO"));
         for (int n = 1; n <= 5; ++n) {
             // Zero-padded to width 4: n = 3 gives column ID_0003 and index FILM_IDX_ID_0003.
             const QString column = QStringLiteral("ID_%1").arg(n, 4, 10, QLatin1Char('0'));
             s.addColumn(QStringLiteral("FILM"), column, QStringLiteral("integer"));
             s.createIndex(QStringLiteral("FILM_IDX_") + column);
         }
     },
     [](TStepData& d) {
         d.seed(QStringLiteral("DICT_MYCUSTOM"));
         d.seed(QStringLiteral("DICT_MYCUSTOM_ITEM"));
     }},
    {"1.7.0.4", "1.7.0.5",
     [](TSchemaEditor& s) {
         // FILM_PHOTO is dropped together with any rows it holds.
         s.dropTable(QStringLiteral("FILM_PHOTO"));
         s.createTable(QStringLiteral("FILM_POSTER"));
         s.createIndex(QStringLiteral("FILM_POSTER_IDX_FILEID"));
     },
     NoData},
    {"1.7.0.5", "1.7.0.6",
     [](TSchemaEditor& s) {
         s.addColumn(QStringLiteral("FILM"), QStringLiteral("REPETITION"),
                     QStringLiteral("integer"));
     },
     CountRepetitions},
    {"1.7.0.6", "1.7.0.7",
     [](TSchemaEditor& s) {
         for (const char* view : OldFilmViews)
             s.dropView(QLatin1String(view));
         s.widen(QStringLiteral("FILM"), QStringLiteral("LANGUAGE"), 512);
         s.widen(QStringLiteral("FILM"), QStringLiteral("DIS_GENRE"), 128);
     },
     NoData},
    {"1.7.0.7", "1.7.0.8",
     [](TSchemaEditor& s) {
         s.addColumn(QStringLiteral("COLLECTION"), QStringLiteral("DIS_SUBTITLES"),
                     QStringLiteral("varchar(128)"));
         s.createTable(QStringLiteral("DICT_SUBTITLES"));
         s.createTable(QStringLiteral("COLLECTION_SUBTITLES"));
         s.createIndex(QStringLiteral("COLLECTION_SUBTITLES_IDX_COLLID"));
         s.createIndex(QStringLiteral("COLLECTION_SUBTITLES_IDX_SUBTIT"));
     },
     NoData},
    {"1.7.0.8", "1.7.0.9",
     [](TSchemaEditor& s) {
         s.addColumn(QStringLiteral("DICT_GENRE"), QStringLiteral("SORTNO"),
                     QStringLiteral("integer"));
         s.addColumn(QStringLiteral("DICT_GENRE"), QStringLiteral("FLAG"),
                     QStringLiteral("integer"));
     },
     NoData},
    {"1.7.0.9", "1.7.0.10", NoDdl,
     [](TStepData& d) {
         RenumberHardDisks(d);
         // Overwrites every genre, so each gets SORTNO equal to its ID and FLAG 1.
         d.exec(QStringLiteral("update DICT_GENRE set SORTNO = ID, FLAG = 1"));
         d.seed(QStringLiteral("DICT_SUBTITLES"));
     }},
    {"1.7.0.10", "1.7.0.11",
     [](TSchemaEditor& s) {
         s.addColumn(QStringLiteral("COLLECTION"), QStringLiteral("FOLDERNAME"),
                     QStringLiteral("varchar(512)"));
     },
     NoData},
    {"1.7.0.11", "1.7.0.12", NoDdl, CopyLegacySettings},
    {"1.7.0.12", "1.7.0.13", NoDdl, NoData},
    {"1.7.0.13", "1.7.0.14",
     [](TSchemaEditor& s) {
         if (s.hasIndex(QStringLiteral("FILM_IDX_SORTNO")) &&
             !s.isDescendingIndex(QStringLiteral("FILM_IDX_SORTNO")))
             s.exec(QStringLiteral("drop index FILM_IDX_SORTNO"));
         s.createIndex(QStringLiteral("FILM_IDX_SORTNO"));
     },
     NoData},
    {"1.7.0.14", "1.7.0.15", [](TSchemaEditor& s) { s.createTable(QStringLiteral("DICT_ISO639")); },
     NoData},
    {"1.7.0.15", "1.7.0.16", NoDdl, [](TStepData& d) { d.seed(QStringLiteral("DICT_ISO639")); }},
    {"1.7.0.16", "1.7.0.17",
     [](TSchemaEditor& s) {
         s.addColumn(QStringLiteral("FILM"), QStringLiteral("DOUBANID"),
                     QStringLiteral("varchar(16)"));
         s.addColumn(QStringLiteral("FILM"), QStringLiteral("DIS_DIRECTOR"),
                     QStringLiteral("varchar(1024)"));
         s.addColumn(QStringLiteral("FILM"), QStringLiteral("DIS_PERSONATOR"),
                     QStringLiteral("varchar(1024)"));
     },
     NoData},
    {"1.7.0.17", "1.7.0.18", NoDdl,
     [](TStepData& d) {
         FillPeopleDisplay(d, QStringLiteral("FILM_DIRECTOR"), QStringLiteral("DIS_DIRECTOR"));
     }},
    {"1.7.0.18", "1.7.0.19", NoDdl,
     [](TStepData& d) {
         FillPeopleDisplay(d, QStringLiteral("FILM_PERSONATOR"), QStringLiteral("DIS_PERSONATOR"));
     }},
    {"1.7.0.19", "1.7.0.20", NoDdl, [](TStepData& d) { FillPinyinKeys(d, false); }},
    {"1.7.0.20", "1.7.0.21", [](TSchemaEditor& s) { s.createTable(QStringLiteral("DICT_SORT")); },
     NoData},
    {"1.7.0.21", "1.7.0.22",
     [](TSchemaEditor& s) {
         // The first awards tables of this version are replaced by the next
         // step; only the three that stay are made.
         for (const char* table : {"AWARDS", "CATEGORIES", "PERIOD"})
             s.createTable(QLatin1String(table));
     },
     NoData},
    {"1.7.0.22", "1.7.0.23",
     [](TSchemaEditor& s) {
         s.dropView(QStringLiteral("V_AWARDS"));
         // Empty at this version: the awards data is imported by later releases.
         for (const char* table : {"AWARDSLIST", "AWARDSFILM", "AWARDSARTISTS"})
             s.dropTable(QLatin1String(table));
         for (const char* table :
              {"AWARDSLIST_ARTIST", "AWARDSLIST", "AWARDSARTISTS", "AWARDSFILM"})
             s.createTable(QLatin1String(table));
         for (const char* index : {"AWARDSLIST_IDX_AWARDSID", "AWARDSLIST_IDX_CATEGORIESID",
                                   "AWARDSLIST_IDX_PERIODID", "AWARDSLIST_IDX_FILMID"})
             s.createIndex(QLatin1String(index));
     },
     NoData},
    {"1.7.0.23", "1.7.0.24",
     [](TSchemaEditor& s) {
         // The views are made here only when AWARDSFILM already has FLAG_COLL. Otherwise the next
         // step adds the column first.
         if (s.hasColumn(QStringLiteral("AWARDSFILM"), QStringLiteral("FLAG_COLL"))) {
             s.createView(QStringLiteral("V_AWARDS_BYFILM"));
             s.createView(QStringLiteral("V_AWARDS_BYARTIST"));
         }
     },
     NoData},
    {"1.7.0.24", "1.7.0.25",
     [](TSchemaEditor& s) {
         // Drops any existing awards views before adding FLAG_COLL, then creates both views.
         if (!s.hasColumn(QStringLiteral("AWARDSFILM"), QStringLiteral("FLAG_COLL"))) {
             s.dropView(QStringLiteral("V_AWARDS_BYFILM"));
             s.dropView(QStringLiteral("V_AWARDS_BYARTIST"));
             s.addColumn(QStringLiteral("AWARDSFILM"), QStringLiteral("FLAG_COLL"),
                         QStringLiteral("smallint"));
         }
         s.createView(QStringLiteral("V_AWARDS_BYFILM"));
         s.createView(QStringLiteral("V_AWARDS_BYARTIST"));
     },
     NoData},
    {"1.7.0.25", "1.7.0.26", NoDdl, MarkCollectedAwardFilms},
    {"1.7.0.26", "1.7.0.27", NoDdl,
     [](TStepData& d) {
         UpdateCopies(
             d,
             QStringLiteral("select ID, FORMAT, SAVEDIR from COLLECTION"
                            " where SAVEDIR is not null"),
             [](TStepData& data, const TQuery& row) -> QVariantHash {
                 // Only BDAV copies whose folder contains \BDMV\STREAM are changed; the match is
                 // case-sensitive. Example: SAVEDIR D:\X\BDMV\STREAM becomes D:\X, with FOLDERNAME
                 // X. The new folder is a prefix of the old one, so it is not cut.
                 if (data.read(row, QStringLiteral("FORMAT")) != QLatin1String("BDAV"))
                     return {};
                 const QString dir = data.read(row, QStringLiteral("SAVEDIR"));
                 const qsizetype at = dir.indexOf(QLatin1String("\\BDMV\\STREAM"));
                 if (at < 0)
                     return {};
                 const QString film = dir.left(at);
                 return {{QStringLiteral("SAVEDIR"), data.text(film)},
                         {QStringLiteral("FOLDERNAME"), data.fitted(LastPathComponent(film), 512)}};
             });
     }},
    {"1.7.0.27", "1.7.0.28",
     [](TSchemaEditor& s) {
         // PHOTO is renamed to PHOTO2 only when PHOTO exists and PHOTO2 does not, so a retry does
         // not rename twice. A new PHOTO of the blob type is then added.
         if (!s.hasColumn(QStringLiteral("DICT_PERSON"), QStringLiteral("PHOTO2")) &&
             s.hasColumn(QStringLiteral("DICT_PERSON"), QStringLiteral("PHOTO")))
             s.exec(QStringLiteral("alter table DICT_PERSON alter PHOTO to PHOTO2"));
         s.addColumn(QStringLiteral("DICT_PERSON"), QStringLiteral("PHOTO"),
                     QStringLiteral("blob sub_type 0 segment size 80"));
     },
     NoData},
    {"1.7.0.28", "1.7.0.29", NoDdl,
     [](TStepData& d) {
         // The old column goes in the final step of this version, below.
         TQuery has(d.transaction());
         // Checks for PHOTO2 first, so a catalogue that never had the old column passes. Empty and
         // NULL blobs are not copied.
         has.open(
             QStringLiteral("select count(*) from RDB$RELATION_FIELDS where"
                            " RDB$RELATION_NAME = 'DICT_PERSON' and RDB$FIELD_NAME = 'PHOTO2'"));
         if (has.next() && has.value(0).toInt() > 0)
             d.exec(QStringLiteral("update DICT_PERSON set PHOTO = PHOTO2"
                                   " where PHOTO2 is not null and octet_length(PHOTO2) > 0"));
     }},
    {"1.7.0.29", "1.7.0.30",
     [](TSchemaEditor& s) {
         s.dropColumn(QStringLiteral("DICT_PERSON"), QStringLiteral("PHOTO2"));
     },
     [](TStepData& d) {
         UpdateCopies(
             d, QStringLiteral("select ID, SAVEDIR from COLLECTION where SAVEDIR is not null"),
             [](TStepData& data, const TQuery& row) -> QVariantHash {
                 // Recomputes FOLDERNAME for every copy that has a SAVEDIR.
                 return {{QStringLiteral("FOLDERNAME"),
                          data.fitted(LastPathComponent(data.read(row, QStringLiteral("SAVEDIR"))),
                                      512)}};
             });
     }},
    {"1.7.0.30", "1.7.0.31",
     [](TSchemaEditor& s) {
         s.addColumn(QStringLiteral("COLLECTION"), QStringLiteral("FLAG_SELECT"),
                     QStringLiteral("integer"));
     },
     NoData},
    {"1.7.0.31", "1.7.0.32",
     [](TSchemaEditor& s) {
         s.addColumn(QStringLiteral("FILM"), QStringLiteral("PYM_TITLE"),
                     QStringLiteral("varchar(512)"));
         s.addColumn(QStringLiteral("FILM"), QStringLiteral("PYM_TITLE_CN"),
                     QStringLiteral("varchar(512)"));
     },
     NoData},
    {"1.7.0.32", "1.7.0.33", NoDdl, [](TStepData& d) { FillPinyinKeys(d, true); }},
    {"1.7.0.33", "1.7.0.34", NoDdl, SetDefaultCover},
    {"1.7.0.34", "1.7.0.35", [](TSchemaEditor& s) { s.createTable(QStringLiteral("TMP_COPY")); },
     NoData},
    {"1.7.0.35", "1.7.0.36",
     [](TSchemaEditor& s) {
         s.addColumn(QStringLiteral("FILM"), QStringLiteral("FLAG_AWARDS"),
                     QStringLiteral("integer"));
     },
     NoData},
    {"1.7.0.36", "1.7.0.37",
     [](TSchemaEditor& s) {
         for (const char* index : {"FILM_IDX_IMDBID", "FILM_IDX_PYM_TITLE", "FILM_IDX_PYM_TITLE_CN",
                                   "FILM_IDX_PYM", "AWARDSFILM_IDX_FLAG_COLL"})
             s.createIndex(QLatin1String(index));
     },
     NoData},
    {"1.7.0.37", "1.7.0.38",
     [](TSchemaEditor& s) {
         s.addColumn(QStringLiteral("FILM"), QStringLiteral("KVXID"),
                     QStringLiteral("varchar(16)"));
         s.createIndex(QStringLiteral("FILM_IDX_KVXID"));
         s.addColumn(QStringLiteral("DICT_PERSON"), QStringLiteral("KVXID"),
                     QStringLiteral("varchar(16)"));
         s.addColumn(QStringLiteral("DICT_PERSON"), QStringLiteral("DEATHDATE"),
                     QStringLiteral("varchar(64)"));
         s.createIndex(QStringLiteral("DICT_PERSON_KVXID"));
     },
     NoData},
    {"1.7.0.38", "1.7.0.39",
     [](TSchemaEditor& s) {
         s.addColumn(QStringLiteral("COLLECTION"), QStringLiteral("FLAG_EXIST"),
                     QStringLiteral("smallint"));
     },
     NoData},
    {"1.7.0.39", "1.7.0.40",
     [](TSchemaEditor& s) {
         s.addColumn(QStringLiteral("FILM"), QStringLiteral("DOUBANRATING"),
                     QStringLiteral("decimal(3,1)"));
         s.addColumn(QStringLiteral("FILM"), QStringLiteral("DOUBANVOTES"),
                     QStringLiteral("integer"));
     },
     NoData},
    {"1.7.0.40", "1.7.0.41",
     [](TSchemaEditor& s) {
         s.addColumn(QStringLiteral("COLLECTION"), QStringLiteral("THREEDID"),
                     QStringLiteral("smallint"));
         s.createTable(QStringLiteral("DICT_3D"));
     },
     NoData},
    {"1.7.0.41", "1.7.0.42", NoDdl,
     [](TStepData& d) {
         d.seed(QStringLiteral("DICT_3D"));
         // Every copy gets THREEDID 0, whatever it held before.
         d.exec(QStringLiteral("update COLLECTION set THREEDID = 0"));
     }},
};

// Linear search by from. Returns -1 for a version that starts no step, including the final target,
// so an up-to-date catalogue has no pending steps.
qsizetype StepIndex(const QString& from) {
    for (qsizetype i = 0; i < qsizetype(std::size(Steps)); ++i)
        if (from == QLatin1String(Steps[i].from))
            return i;
    return -1;
}

// Steps before the one that starts at UnicodeConversionVersion form the first half; that step and
// all later ones form the second. If the boundary version starts no step, boundary is -1 and every
// step falls in the second half.
bool InHalf(const TStep& step, TSchemaUpgrade::Half half) {
    const qsizetype boundary = StepIndex(QLatin1String(UnicodeConversionVersion));
    // step must be an element of Steps for this pointer difference to give its index.
    const qsizetype index = &step - Steps;
    return half == TSchemaUpgrade::Half::First ? index < boundary : index >= boundary;
}

bool HasUnicodeMark(TDatabase& database) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select count(*) from SYSCFG where ID = 268"));
    return query.next() && query.value(0).toInt() > 0;
}

QString StepText(const TStep& step) {
    return QLatin1String(step.from) + QStringLiteral(" → ") + QLatin1String(step.to);
}

} // namespace

// Every from in table order, followed by the final to: with N steps, the list has N+1 versions
// from oldest to newest.
const QStringList& CatalogueVersions() {
    static const QStringList versions = [] {
        QStringList list;
        for (const TStep& step : Steps)
            list << QLatin1String(step.from);
        list << QLatin1String(Steps[std::size(Steps) - 1].to);
        return list;
    }();
    return versions;
}

TSchemaUpgrade::TSchemaUpgrade(TDatabase& database, QString settingsPath)
    : m_database(database)
    , m_settingsPath(std::move(settingsPath)) {}

// CFG of row 1, decoded as UTF-8 and trimmed. A missing row gives an empty string, which starts no
// step.
QString TSchemaUpgrade::version() const {
    TTransaction transaction(m_database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select CFG from SYSCFG where ID = 1"));
    return query.next() ? QString::fromUtf8(query.bytes(QStringLiteral("CFG"))).trimmed()
                        : QString();
}

// Starts at the step whose from equals version. Stops at the end of the table, at the first step
// outside half, or at the step starting at m_stopAt, which is not included. A version in the first
// half asked for the second half, or the reverse, gives an empty list. An m_stopAt that starts no
// step sets no limit.
QStringList TSchemaUpgrade::stepsFrom(const QString& version, Half half) const {
    QStringList steps;
    const qsizetype stop = m_stopAt.isEmpty() ? -1 : StepIndex(m_stopAt);
    for (qsizetype i = StepIndex(version); i >= 0 && i < qsizetype(std::size(Steps)); ++i) {
        if (!InHalf(Steps[i], half) || (stop >= 0 && i >= stop))
            break;
        steps << QLatin1String(Steps[i].from);
    }
    return steps;
}

QStringList TSchemaUpgrade::pendingSteps(Half half, const QString& from) const {
    QStringList texts;
    // An empty from means the version stored in the catalogue.
    for (const QString& step : stepsFrom(from.isEmpty() ? version() : from, half))
        texts << StepText(Steps[StepIndex(step)]);
    return texts;
}

int TSchemaUpgrade::run(Half half) {
    const QStringList steps = stepsFrom(version(), half);
    if (steps.isEmpty())
        return 0;
    // Read once, before the first step, and used for every step of this run.
    const bool unicode = HasUnicodeMark(m_database);
    TSchemaEditor schema(m_database);
    for (const QString& from : steps) {
        const TStep& step = Steps[StepIndex(from)];
        // Reported before the step starts, with its from and to.
        if (m_progress)
            m_progress(from, QLatin1String(step.to));
        try {
            // Each structural change commits on its own before the data transaction opens, so the
            // data work can use new columns and tables.
            step.ddl(schema);
            TTransaction transaction(m_database);
            TStepData data(transaction, unicode, m_settingsPath);
            step.data(data);
            // Runs after the data work and before the version is written, inside the step's
            // transaction.
            if (m_hook)
                m_hook(from);
            data.exec(QStringLiteral("update SYSCFG set CFG = :V where ID = 1"),
                      {{QStringLiteral("V"), QLatin1String(step.to)}});
            // The data and the new version commit together. The next loop pass then starts from
            // this step's to.
            transaction.commit();
        } catch (TDbError& e) {
            throw TDbError(e.kind(),
                           QStringLiteral("影片库从 %1 升级到 %2 失败：%3")
                               .arg(from, QLatin1String(step.to), e.message()),
                           e.engineCode())
                .setStatement(e.statement());
        }
    }
    // The number of steps completed. Later steps are not tried after a failure, because the
    // exception leaves the loop.
    return int(steps.size());
}

// Creates each table from the program's DDL that the catalogue lacks, then each missing index in
// DDL order, and returns the upper-case names of what it made. Tables come first so every index
// finds its table. Views are not handled here.
QStringList AddMissingOwnObjects(TDatabase& database) {
    TSchemaEditor schema(database);
    QStringList created;
    for (auto it = OwnCatalogueDdl().tables.cbegin(); it != OwnCatalogueDdl().tables.cend(); ++it) {
        if (schema.hasTable(it.key()))
            continue;
        schema.exec(it.value());
        created << it.key();
    }
    for (const QString& name : OwnCatalogueDdl().indexNames) {
        if (schema.hasIndex(name))
            continue;
        schema.exec(OwnCatalogueDdl().indexes.value(name));
        created << name;
    }
    return created;
}
