// A new catalogue: its tables, keys, indexes, views and seed content, and the
// film views' response to the user's categories.

#include "CliRunner.h"
#include "TempCatalogue.h"

#include "db/CatalogueCreator.h"
#include "db/CatalogueSchema.h"
#include "db/DbError.h"
#include "db/ExtraIndexes.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Each call opens its own read-only transaction and returns the first column of every row.
// Firebird hands system-table names back padded with trailing blanks, so each value is trimmed
// before callers compare it with a plain name.
QStringList Names(TDatabase& db, const QString& sql) {
    TTransaction tr(db, TTransaction::Access::ReadOnly);
    TQuery q(tr);
    q.open(sql);
    QStringList names;
    while (q.next())
        names << q.value(0).toString().trimmed();
    return names;
}

// Column names of one view, in their stored position order. The view name is pasted into the SQL
// literal, so it must be the upper-case name exactly as stored, with no quote in it.
QStringList ViewColumns(TDatabase& db, const QString& view) {
    return Names(db, QStringLiteral("select RDB$FIELD_NAME from RDB$RELATION_FIELDS"
                                    " where RDB$RELATION_NAME = '%1' order by RDB$FIELD_POSITION")
                         .arg(view));
}

// Reads the first column of the first row only. Callers pass queries that yield exactly one row,
// such as count(*) or a lookup by a unique name.
int Count(TDatabase& db, const QString& sql) {
    TTransaction tr(db, TTransaction::Access::ReadOnly);
    TQuery q(tr);
    q.open(sql);
    q.next();
    return q.value(0).toInt();
}

// Runs one statement in its own transaction and commits it at once. The read-only transactions
// opened later by Names and Count can then see the new rows.
void Exec(TDatabase& db, const QString& sql) {
    TTransaction tr(db);
    TQuery(tr).exec(sql);
    tr.commit();
}

// The six film views whose column lists grow with each user category.
// newCategoryAddsTwoColumnsToEveryFilmView checks that every one of them gains the same two
// columns.
const QStringList FilmViews{"V_FILM",         "V_FILM_BYDIRECTOR", "V_FILM_BYARTORS",
                            "V_FILM_BYGENRE", "V_FILM_BYCOUNTRY",  "V_FILM_BYSUBTITLES"};

} // namespace

// Qt Test runs the private slots in declaration order. Most of them share the one catalogue made
// in initTestCase. Slots that change the categories or break a row use a catalogue file of their
// own, so the five-category layout checked by filmViewColumnsInOrder stays as created.
class TSchemaTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // If the temporary directory could not be made, QVERIFY returns before anything is created.
    // Every later slot that dereferences m_db then depends on this having succeeded.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        CreateCatalogue(path(), TTempCatalogue::params());
        m_db = TDatabase::open(path(), TTempCatalogue::params());
    }
    // Closes the shared connection while the temporary directory and its catalogue file still
    // exist.
    void cleanupTestCase() { m_db.reset(); }

    // RDB$RELATIONS lists views as well as tables, so one name list covers both kinds.
    // RDB$SYSTEM_FLAG may be null for user objects, which is why it is coalesced to 0.
    void everyNamedObjectExists() {
        const QStringList tables = Names(*m_db, "select RDB$RELATION_NAME from RDB$RELATIONS"
                                                " where coalesce(RDB$SYSTEM_FLAG, 0) = 0");
        for (const char* table : {"FILM",
                                  "FILM_GENRE",
                                  "FILM_COUNTRY",
                                  "FILM_DIRECTOR",
                                  "FILM_PERSONATOR",
                                  "FILM_COVER",
                                  "FILM_POSTER",
                                  "COLLECTION",
                                  "COLLECTION_FILES",
                                  "COLLECTION_AUDIO",
                                  "COLLECTION_SUBTITLES",
                                  "COLLECTION_BURNS",
                                  "COLLECTION_WATCH",
                                  "DICT_PERSON",
                                  "DICT_GENRE",
                                  "DICT_COUNTRY",
                                  "DICT_LANGUAGE",
                                  "DICT_COMPANY",
                                  "DICT_COLOR",
                                  "DICT_SOUND",
                                  "DICT_MPAA",
                                  "DICT_HK",
                                  "DICT_RATINGPIC",
                                  "DICT_MEDIA",
                                  "DICT_FILMVERSION",
                                  "DICT_CDTYPE",
                                  "DICT_BURNCDTYPE",
                                  "DICT_GROUP",
                                  "DICT_3D",
                                  "DICT_ARCHIVE",
                                  "DICT_SAVEMODE",
                                  "DICT_SUBTITLES",
                                  "DICT_ISO639",
                                  "DICT_SORT",
                                  "DICT_HD_BRAND",
                                  "DICT_HD_CAPACITY",
                                  "DICT_HD_UNIT",
                                  "DICT_HD_INTERFACETYPE",
                                  "HARDDISK",
                                  "DICT_MYCUSTOM",
                                  "DICT_MYCUSTOM_ITEM",
                                  "SYSCFG",
                                  "TMP_COPY",
                                  "AWARDS",
                                  "CATEGORIES",
                                  "PERIOD",
                                  "AWARDSLIST",
                                  "AWARDSLIST_ARTIST",
                                  "AWARDSFILM",
                                  "AWARDSARTISTS",
                                  "V_FILM",
                                  "V_FILM_BYDIRECTOR",
                                  "V_FILM_BYARTORS",
                                  "V_FILM_BYGENRE",
                                  "V_FILM_BYCOUNTRY",
                                  "V_FILM_BYSUBTITLES",
                                  "V_FILM_GENRE",
                                  "V_FILM_DIRECTOR",
                                  "V_FILM_PERSONATOR",
                                  "V_DICT_HD_CAPACITY",
                                  "V_HARDDISK",
                                  "V_AWARDS_BYFILM",
                                  "V_AWARDS_BYARTIST"})
            QVERIFY2(tables.contains(table), table);

        // User indexes only: primary keys, the catalogue's own indexes and the extra ones listed
        // at the end.
        const QStringList indexes = Names(*m_db, "select RDB$INDEX_NAME from RDB$INDICES"
                                                 " where coalesce(RDB$SYSTEM_FLAG, 0) = 0");
        for (const char* index :
             {"PK_DICT_3D", "PK_TMP_COPY", "PK_AWARDSLIST_ARTIST", "PK_AWARDSLIST",
              "PK_AWARDSARTISTS", "PK_AWARDSFILM", "PK_AWARDS", "PK_CATEGORIES", "PK_PERIOD",
              "PK_DICT_SORT", "PK_DICT_ISO639", "PK_DICT_SUBTITLES", "PK_COLLECTION_SUBTITLES",
              "PK_FILM_POSTER", "PK_DICT_MYCUSTOM", "PK_DICT_MYCUSTOM_ITEM", "PK_FILM_COUNTRY",
              "FILM_IDX_KVXID", "FILM_IDX_IMDBID", "FILM_IDX_PYM", "FILM_IDX_PYM_TITLE",
              "FILM_IDX_PYM_TITLE_CN", "FILM_IDX_SORTNO", "FILM_IDX_RATINGPICID",
              "FILM_IDX_COVERID", "FILM_IDX_MPAA_ID", "FILM_IDX_HONGKONG_ID", "FILM_IDX_FILMYEAR",
              "FILM_IDX_ID_0001", "FILM_IDX_ID_0005", "COLLECTION_IDX_FILMID",
              "COLLECTION_IDX_MEDIAID", "COLLECTION_IDX_FILMVERSIONID", "COLLECTION_IDX_SAVEMODE",
              "COLLECTION_IDX_FLAG_WATCH", "COLLECTION_IDX_GROUPID", "COLLECTION_IDX_HD_HDID",
              "COLLECTION_IDX_CDTPYEID", "COLLECTION_IDX_BURNTYPEID", "FILM_GENRE_FILMID",
              "FILM_GENRE_GENREID", "FILM_COUNTRY_FILMID", "FILM_COUNTRY_COUNTRYID",
              "FILM_PERSONATOR_IDX_FILMID", "FILM_PERSONATOR_IDX_PERSONID",
              "FILM_POSTER_IDX_FILEID", "COLLECTION_SUBTITLES_IDX_COLLID",
              "COLLECTION_SUBTITLES_IDX_SUBTIT", "DICT_PERSON_KVXID", "DICT_MYCUSTOM_ITEM_ITEM",
              "DICT_MYCUSTOM_ITEM_SORTNO", "AWARDSLIST_IDX_AWARDSID", "AWARDSLIST_IDX_CATEGORIESID",
              "AWARDSLIST_IDX_PERIODID", "AWARDSLIST_IDX_FILMID", "AWARDSFILM_IDX_FLAG_COLL",
              // ours: owner and largest-ID lookups of a big collection
              "FILM_DIRECTOR_IDX_FILMID", "COLLECTION_FILES_IDX_COLLID", "FILM_IDDESC",
              "FILM_PERSONATOR_IDDESC", "COLLECTION_SUBTITLES_IDDESC", "FILM_IDX_SORTNO_ASC"})
            QVERIFY2(indexes.contains(index), index);
        // Count reads the single row for this index. A value of 1 here, next to the separately
        // listed FILM_IDX_SORTNO_ASC, means the sort number has an index in each direction.
        QCOMPARE(Count(*m_db, "select RDB$INDEX_TYPE from RDB$INDICES"
                              " where RDB$INDEX_NAME = 'FILM_IDX_SORTNO'"),
                 1); // descending
    }

    // A catalogue made before an index of ours existed gets it at start.
    void addsMissingExtraIndexes() {
        // AddMissingExtraIndexes returns the names of the indexes it had to create. Dropping one
        // and calling it twice checks two things: it puts back exactly the one that is missing,
        // and a second call finds nothing left to do.
        QVERIFY(AddMissingExtraIndexes(*m_db).isEmpty()); // a new catalogue has them
        m_db->executeImmediate("drop index FILM_IDX_SORTNO_ASC");
        QCOMPARE(AddMissingExtraIndexes(*m_db), QStringList{"FILM_IDX_SORTNO_ASC"});
        QVERIFY(AddMissingExtraIndexes(*m_db).isEmpty());
    }

    // Positions are zero-based. Columns 0 to 90 are fixed film and collection fields. Because
    // mid(91) must equal the ten names exactly, nothing may follow the category pairs.
    void filmViewColumnsInOrder() {
        const QStringList columns = ViewColumns(*m_db, "V_FILM");
        QCOMPARE(columns.first(), QString("ID"));
        QCOMPARE(columns.indexOf("FILMASPECTRATIO"), 21);
        QCOMPARE(columns.indexOf("RATINGPIC"), 40);
        QCOMPARE(columns.indexOf("COLLID"), 41);
        QCOMPARE(columns.indexOf("COVERPHOTO"), 90);
        // The five seeded film-level categories follow, as column and name pairs.
        QCOMPARE(columns.mid(91),
                 (QStringList{"ID_0001", "NM_0001", "ID_0002", "NM_0002", "ID_0003", "NM_0003",
                              "ID_0004", "NM_0004", "ID_0005", "NM_0005"}));
        // In the views joined to a child table, the child's key takes position 91, where V_FILM's
        // category columns begin.
        QCOMPARE(ViewColumns(*m_db, "V_FILM_BYGENRE")[91], QString("GENREID"));
        QCOMPARE(ViewColumns(*m_db, "V_FILM_BYSUBTITLES")[91], QString("SUBTITLESID"));
    }

    // One read-only transaction serves every query below; each open replaces the previous result.
    // SYSCFG row 1 must carry CatalogueSchemaVersion, and tst_seeddata checks the same row in the
    // seed file.
    void seedRows() {
        TTransaction tr(*m_db, TTransaction::Access::ReadOnly);
        TQuery q(tr);
        q.open("select CFG from SYSCFG where ID = 1");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString(CatalogueSchemaVersion));
        q.open("select CFG from SYSCFG where ID = 268");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("1"));
        q.open("select NAME from DICT_ARCHIVE order by SORTNO");
        QCOMPARE(q.firstColumn(), (QVariantList{"未观赏", "已观赏", "未收藏", "已删除", "待删除"}));
        q.open("select NAME, ENGLISHNAME from DICT_GENRE where ID = 28");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("成人"));
        QCOMPARE(q.value(1).toString(), QString("Adult"));
        q.open("select count(*) from DICT_ISO639");
        q.next();
        QCOMPARE(q.value(0).toInt(), 35);
        q.open("select NAME from DICT_COUNTRY where ID in (91, 156)");
        QCOMPARE(q.firstColumn(), (QVariantList{"韩国", "韩国"}));
        q.open("select count(*) from FILM_COVER where ID = 0 and COVER is not null");
        q.next();
        QCOMPARE(q.value(0).toInt(), 1);
    }

    // Film 1 has no collection, while film 2 has one collection and three genres. V_FILM must show
    // each film once, even without a copy, and V_FILM_BYGENRE one row per genre. These rows stay
    // in the shared catalogue for the rest of the run.
    void filmViewsRowsPerFilmAndChild() {
        Exec(*m_db, "insert into FILM (ID, TITLE, SORTNO) values (1, '无拷贝', 1)");
        Exec(*m_db, "insert into FILM (ID, TITLE, SORTNO, MPAA_ID, HONGKONG_ID)"
                    " values (2, '三类型', 2, '', '1')");
        Exec(*m_db, "insert into COLLECTION (ID, FILMID, SAVEMODE) values (1, 2, 1)");
        for (int sub = 1; sub <= 3; ++sub)
            Exec(*m_db, QString("insert into FILM_GENRE values (%1, 2, %1, %1)").arg(sub));

        // Opened only after the Exec calls above have committed, so their rows are visible to it.
        TTransaction tr(*m_db, TTransaction::Access::ReadOnly);
        TQuery q(tr);
        q.open("select COLLID, SAVEMODENAME from V_FILM where ID = 1");
        QVERIFY(q.next());
        QVERIFY(q.isNull("COLLID"));
        QVERIFY(q.isNull("SAVEMODENAME"));
        // Film 1 appears exactly once, with null collection fields, instead of being dropped for
        // lacking a copy.
        QVERIFY(!q.next());
        QCOMPARE(Count(*m_db, "select count(*) from V_FILM where ID = 2"), 1);
        QCOMPARE(Count(*m_db, "select count(*) from V_FILM_BYGENRE where ID = 2"), 3);
        // An empty rating ID is no rating, not a failure of the whole list.
        q.open("select SAVEMODENAME, MPAA, HK from V_FILM where ID = 2");
        QVERIFY(q.next());
        // SAVEMODE 1 on the collection resolves to this name. HONGKONG_ID '1' resolves to the
        // rating name 'I'.
        QCOMPARE(q.value(0).toString(), QString("硬盘保存"));
        QVERIFY(q.isNull("MPAA"));
        QCOMPARE(q.value("HK").toString(), QString("I"));
    }

    // Uses its own catalogue so the shared one keeps its five categories. The order matters: the
    // ID_0006 column exists on COLLECTION before the DICT_MYCUSTOM row names it, and the
    // collection row points at item 16 before RecreateFilmViews rebuilds the views.
    void newCategoryAddsTwoColumnsToEveryFilmView() {
        CreateCatalogue(m_dir.filePath("cats.fdb"), TTempCatalogue::params());
        auto db = TDatabase::open(m_dir.filePath("cats.fdb"), TTempCatalogue::params());
        QMap<QString, int> before;
        for (const QString& view : FilmViews)
            before[view] = ViewColumns(*db, view).size();

        // Structure change run directly, outside a TTransaction.
        db->executeImmediate("alter table COLLECTION add ID_0006 integer");
        Exec(*db, "insert into DICT_MYCUSTOM (ID, FNAME, DISNAME, CLASSIFICATION, FID, SORTNO,"
                  " PARENTID, LAYER, HASCHILDREN, TNAME) values (6, 'NM_0006', '收藏位置', 1,"
                  " 'ID_0006', 4, 0, 1, 0, 'TB_0006')");
        Exec(*db, "insert into DICT_MYCUSTOM_ITEM values (16, '书房', 1, 6)");
        Exec(*db, "insert into FILM (ID, TITLE) values (1, 'x')");
        Exec(*db, "insert into COLLECTION (ID, FILMID, ID_0006) values (1, 1, 16)");
        RecreateFilmViews(*db);

        // Every film view gains exactly the new ID and name pair, at its end.
        for (const QString& view : FilmViews) {
            const QStringList columns = ViewColumns(*db, view);
            QCOMPARE(columns.size(), before[view] + 2);
            QCOMPARE(columns.mid(columns.size() - 2), (QStringList{"ID_0006", "NM_0006"}));
        }
        TTransaction tr(*db, TTransaction::Access::ReadOnly);
        TQuery q(tr);
        q.open("select NM_0006 from V_FILM where ID = 1");
        QVERIFY(q.next());
        // The name column resolves the collection's ID_0006 value 16 to the item's name.
        QCOMPARE(q.value(0).toString(), QString("书房"));
    }

    // The category's TNAME is set to text that is not a single table name. RecreateFilmViews must
    // throw TDbError, and V_FILM must still have its old NM_0001 column afterwards.
    void damagedCategoryNamesAreRefused() {
        CreateCatalogue(m_dir.filePath("damaged.fdb"), TTempCatalogue::params());
        auto db = TDatabase::open(m_dir.filePath("damaged.fdb"), TTempCatalogue::params());
        Exec(*db, "update DICT_MYCUSTOM set TNAME = 'TB_0001 x, FILM y' where ID = 1");
        QVERIFY_THROWS_EXCEPTION(TDbError, RecreateFilmViews(*db));
        QVERIFY(ViewColumns(*db, "V_FILM").contains("NM_0001")); // views left as they were
    }

    // path() was already created by initTestCase, so a second creation there must throw rather
    // than overwrite it.
    void creationRefusesExistingFilesAndLeavesNoHalfFile() {
        QVERIFY_THROWS_EXCEPTION(TDbError, CreateCatalogue(path(), TTempCatalogue::params()));

        QTemporaryDir badSeed;
        QFile bad(badSeed.filePath("DICT_MEDIA.tsv"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // The header has three columns but the row has two cells, so loading this seed table fails
        // partway through creation.
        bad.write("ID\tNAME\tSORTNO\n1\tDVD\n"); // a row with a cell missing
        bad.close();
        const QString target = m_dir.filePath("half.fdb");
        QVERIFY_THROWS_EXCEPTION(TDbError,
                                 CreateCatalogue(target, TTempCatalogue::params(), badSeed.path()));
        // After the failure neither the target file nor any leftover *.new file may remain.
        // QDir::Hidden makes hidden files count as well.
        QVERIFY(!QFile::exists(target));
        QCOMPARE(QDir(m_dir.path()).entryList({"*.new"}, QDir::Files | QDir::Hidden).size(), 0);
    }

    // The non-ASCII file name exercises path handling through the command line. A second "new" on
    // the same target must exit with 1 and report that it will not overwrite the file.
    void cliCreatesCatalogues() {
        const QString target = m_dir.filePath("影片库.fdb");
        TCliResult result = RunCli({"--home", m_dir.path(), "new", target});
        QCOMPARE(result.exitCode, 0);
        QVERIFY(QFile::exists(target));
        result = RunCli({"--home", m_dir.path(), "new", target});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.err.contains(QStringLiteral("不会覆盖")));
    }

private:
    // Location of the catalogue shared by the slots.
    QString path() const { return m_dir.filePath("catalogue.fdb"); }
    // Removed together with every catalogue file in it when the test object is destroyed.
    QTemporaryDir m_dir;
    std::unique_ptr<TDatabase> m_db;
};

// The test needs no GUI application. The moc include is required because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TSchemaTest)
#include "tst_schema.moc"
