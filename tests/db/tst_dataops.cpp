// The catalogue operations the whole program shares, on real catalogue files.

#include "SeededCatalogue.h"

#include "app/UserPrompt.h"
#include "db/DbError.h"
#include "db/Lookups.h"
#include "db/Query.h"
#include "db/RowMaintenance.h"
#include "db/SysCfg.h"
#include "db/TableIds.h"
#include "db/Transaction.h"
#include "platform/FakeVolumeTable.h"

#include <QtTest>
#include <functional>

namespace {

// A value that would close a quoted SQL literal and append a delete if pasted into a statement;
// tests store it, look it up, then check that SYSCFG still holds its two seeded rows.
const QString Injection = QStringLiteral("x' or '1'='1'; delete from SYSCFG; --");

QVariantHash Row(std::initializer_list<std::pair<const char*, QVariant>> values) {
    return TSeededCatalogue::Row(values);
}

// "ID:SORTNO" of every row, by ID.
QStringList SortOrder(TSeededCatalogue& cat, const QString& table) {
    // coalesce turns a NULL SORTNO into the text "null", so an unset sort number shows as, for
    // example, "5:null" instead of being lost in the concatenation.
    return cat.column(
        QStringLiteral("select ID || ':' || coalesce(SORTNO, 'null') from %1 order by ID")
            .arg(table));
}

// A film with a copy (ID 100 + film ID) and one row in each child table, so
// that deleting it shows which rows went with it.
void AddFilm(TSeededCatalogue& cat, int id, const QString& imdbId, int coverId = 0) {
    // The copy's ID is 100 plus the film's, so film 2 gets COLLECTION row 102; film child rows
    // reuse the film's ID, and copy child rows use the film's ID with COLLID pointing at the copy,
    // so every owned row can be traced to its film.
    const int copy = 100 + id;
    cat.insert("FILM", Row({{"ID", id},
                            {"TITLE", QStringLiteral("影片%1").arg(id)},
                            {"IMDBID", imdbId},
                            {"COVERID", coverId},
                            {"REPETITION", 1}}));
    // A cover row is added only for a positive coverId; 0 is the seeded default picture, which no
    // delete may remove.
    if (coverId > 0)
        cat.insert("FILM_COVER", Row({{"ID", coverId}, {"COVER", QByteArray("jpeg")}}));
    cat.insert("COLLECTION", Row({{"ID", copy}, {"FILMID", id}}));
    for (const char* table :
         {"FILM_DIRECTOR", "FILM_GENRE", "FILM_PERSONATOR", "FILM_COUNTRY", "FILM_POSTER"})
        cat.insert(table, Row({{"ID", id}, {"FILMID", id}}));
    for (const char* table : {"COLLECTION_SUBTITLES", "COLLECTION_AUDIO", "COLLECTION_BURNS",
                              "COLLECTION_FILES", "COLLECTION_WATCH"})
        cat.insert(table, Row({{"ID", id}, {"COLLID", copy}}));
}

// Every table AddFilm fills except FILM_COVER, which the tests check on their own because the
// default picture stays in it.
const QStringList FilmOwnedTables{"FILM",
                                  "COLLECTION",
                                  "FILM_DIRECTOR",
                                  "FILM_GENRE",
                                  "FILM_PERSONATOR",
                                  "FILM_COUNTRY",
                                  "FILM_POSTER",
                                  "COLLECTION_SUBTITLES",
                                  "COLLECTION_AUDIO",
                                  "COLLECTION_BURNS",
                                  "COLLECTION_FILES",
                                  "COLLECTION_WATCH"};

// The IDs left in every table a film owns, "TABLE=1,2".
QStringList OwnedRows(TSeededCatalogue& cat) {
    // One "TABLE=ids" entry per owned table, in list order, so two states compare as plain string
    // lists.
    QStringList state;
    for (const QString& table : FilmOwnedTables)
        state << table + u'=' + cat.column("select ID from " + table + " order by ID").join(u',');
    return state;
}

} // namespace

class TDataOpsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // The seeded template is built once and closed so it can be copied.
        m_template = std::make_unique<TSeededCatalogue>();
        m_template->close();
    }
    // Each test function and each data row works on its own copy, so inserts and deletes never
    // reach another test.
    void init() { m_cat = TSeededCatalogue::copyOf(m_template->path()); }
    void cleanup() { m_cat.reset(); }

    void sysCfgKeepsTextAsGiven_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rowsAdded");
        QTest::newRow("new key inserts") << 500 << "plain" << 1;
        // ID 1 already exists, so writing it updates the row and the count stays the same.
        QTest::newRow("existing key updates") << 1 << "1.7.0.43" << 0;
        QTest::newRow("quote") << 2 << "O'Brien" << 1;
        QTest::newRow("injection") << 3 << Injection << 1;
        // ID 268 exists too; empty text must update that row, neither deleting it nor adding
        // another.
        QTest::newRow("empty text") << 268 << "" << 0;
    }
    void sysCfgKeepsTextAsGiven() {
        QFETCH(int, id);
        QFETCH(QString, text);
        QFETCH(int, rowsAdded);
        const int before = cat().scalar("select count(*) from SYSCFG").toInt();
        // The text is passed as given: the quote and the injection must read back unchanged.
        WriteSysCfg(db(), id, text);
        QCOMPARE(ReadSysCfg(db(), id), text);
        QCOMPARE(cat().scalar("select count(*) from SYSCFG").toInt(), before + rowsAdded);
    }

    // An ID with no row reads back empty.
    void sysCfgOfMissingKeyIsEmpty() { QCOMPARE(ReadSysCfg(db(), 777), QString()); }

    void maxIdAndSortNo() {
        // Empty tables give 0 for both the highest ID and the highest sort number.
        QCOMPARE(GetMaxID(db(), "FILM"), 0);
        QCOMPARE(GetMaxSortNO(db(), "DICT_GENRE"), 0);
        QCOMPARE(GetMaxID(db(), "DICT_ARCHIVE"), 4);
        // Seeded DICT_ARCHIVE has IDs 0 to 4 with sort numbers up to 5; the lower-case table name
        // is accepted too.
        QCOMPARE(GetMaxSortNO(db(), "dict_archive"), 5);
    }

    void tableNamesMustBeIdentifiers_data() {
        QTest::addColumn<QString>("table");
        QTest::newRow("statement") << "SYSCFG; delete from SYSCFG";
        QTest::newRow("comment") << "SYSCFG--";
        QTest::newRow("space") << "DICT GENRE";
        QTest::newRow("leading digit") << "1FILM";
        QTest::newRow("empty") << "";
    }
    // Every operation that takes a table name must throw a usage error for these names; the index
    // in the failure message says which one accepted the name.
    void tableNamesMustBeIdentifiers() {
        QFETCH(QString, table);
        QStringList ids, names;
        const QList<std::function<void()>> operations{
            [&] { GetMaxID(db(), table); },
            [&] { GetMaxSortNO(db(), table); },
            [&] { RenumberSortNO(db(), table); },
            [&] { MoveSortNO(db(), table, 1, true); },
            [&] { GetIDByName(db(), table, "x"); },
            [&] { GetNameByID(db(), table, 1); },
            [&] { GetIDByEnglishName(db(), table, "x"); },
            [&] { GetNameByEnglishName(db(), table, "x"); },
            [&] { LoadIdNameLists(db(), table, ids, names, false); },
            [&] { DeleteTableRows(db(), table, -1); },
        };
        for (int i = 0; i < operations.size(); ++i) {
            try {
                operations[i]();
                QFAIL(qPrintable(QStringLiteral("operation %1 accepted the name").arg(i)));
            } catch (const TDbError& e) {
                QCOMPARE(e.kind(), TDbError::Kind::Usage);
            }
        }
        // The seed's two SYSCFG rows are still there, so the delete in the "statement" row never
        // ran.
        QCOMPARE(cat().scalar("select count(*) from SYSCFG"), "2");
    }

    // Renumbering orders the rows by SORTNO and gives them 1, 2, 3: sort numbers 3, 7 and 12
    // belong to IDs 11, 10 and 12, which become 11:1, 10:2 and 12:3.
    void renumberClosesGaps() {
        for (const auto& [id, sortNo] : QList<QPair<int, int>>{{10, 7}, {11, 3}, {12, 12}})
            cat().insert("DICT_GENRE", Row({{"ID", id}, {"NAME", "g"}, {"SORTNO", sortNo}}));
        RenumberSortNO(db(), "DICT_GENRE");
        QCOMPARE(SortOrder(cat(), "DICT_GENRE"), (QStringList{"10:2", "11:1", "12:3"}));
    }

    // DICT_ARCHIVE as seeded: ID:SORTNO 0:1 1:2 2:4 3:3 4:5.
    void moveSortNo_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QStringList>("expected");
        // A move changes SORTNO by one and swaps with whichever row holds the target number; ID 0,
        // at 1, has no row at 0, so it moves alone to 0.
        QTest::newRow("first row up: no neighbour")
            << 0 << true << QStringList{"0:0", "1:2", "2:4", "3:3", "4:5"};
        // ID 3 goes from 3 to 2, and ID 1, which held 2, takes 3.
        QTest::newRow("up swaps") << 3 << true << QStringList{"0:1", "1:3", "2:4", "3:2", "4:5"};
        // ID 1 going down from 2 meets ID 3 at 3, giving the same swap as the row above.
        QTest::newRow("down swaps") << 1 << false << QStringList{"0:1", "1:3", "2:4", "3:2", "4:5"};
        // No row holds 6; the row with ID 0 must not take the vacated place.
        QTest::newRow("last row down: no neighbour")
            << 4 << false << QStringList{"0:1", "1:2", "2:4", "3:3", "4:6"};
        // An ID that no row has changes nothing.
        QTest::newRow("unknown id") << 99 << true << QStringList{"0:1", "1:2", "2:4", "3:3", "4:5"};
    }
    void moveSortNo() {
        QFETCH(int, id);
        QFETCH(bool, up);
        MoveSortNO(db(), "DICT_ARCHIVE", id, up);
        // QTEST compares with the "expected" column of the current row.
        QTEST(SortOrder(cat(), "DICT_ARCHIVE"), "expected");
    }

    void idAndNameLookups() {
        // A 600-character name that no row holds; the lookup must answer "0" and not fail.
        const QString longName(600, u'长');
        int id = 0;
        // IDs 1 to 5 follow list order, so the two "重复" rows are IDs 3 and 4, sharing an English
        // name as well.
        for (const auto& [name, english] : QList<QPair<QString, QString>>{{"剧情", "Drama"},
                                                                          {"O'Brien", "O'Brien's"},
                                                                          {"重复", "Twice"},
                                                                          {"重复", "Twice"},
                                                                          {Injection, "Injected"}})
            cat().insert(
                "DICT_GENRE",
                Row({{"ID", ++id}, {"NAME", name}, {"ENGLISHNAME", english}, {"SORTNO", id}}));

        QCOMPARE(GetIDByName(db(), "DICT_GENRE", "剧情"), "1");
        QCOMPARE(GetIDByName(db(), "DICT_GENRE", "O'Brien"), "2");
        // A name held by two rows answers "0", as does a name held by none; IDs come back as text.
        QCOMPARE(GetIDByName(db(), "DICT_GENRE", "重复"), "0");
        QCOMPARE(GetIDByName(db(), "DICT_GENRE", "无此类型"), "0");
        // The injection text was stored as a plain name, so it is found as ID 5, while its first
        // part alone matches nothing.
        QCOMPARE(GetIDByName(db(), "DICT_GENRE", Injection), "5");
        QCOMPARE(GetIDByName(db(), "DICT_GENRE", "x' or '1'='1"), "0");
        QCOMPARE(GetIDByName(db(), "DICT_GENRE", longName), "0");

        QCOMPARE(GetNameByID(db(), "DICT_GENRE", 2), "O'Brien");
        QCOMPARE(GetNameByID(db(), "DICT_GENRE", 99), "");
        QCOMPARE(GetIDByEnglishName(db(), "DICT_GENRE", "O'Brien's"), "2");
        QCOMPARE(GetIDByEnglishName(db(), "DICT_GENRE", "Twice"), "0");
        QCOMPARE(GetNameByEnglishName(db(), "DICT_GENRE", "Drama"), "剧情");
        // When no row, or more than one row, matches the English name, the English name itself
        // comes back.
        QCOMPARE(GetNameByEnglishName(db(), "DICT_GENRE", "Twice"), "Twice");
        QCOMPARE(GetNameByEnglishName(db(), "DICT_GENRE", "Western"), "Western");
        QCOMPARE(cat().scalar("select count(*) from SYSCFG"), "2");
    }

    void idNameLists() {
        // Stale contents must be replaced, not appended to.
        QStringList ids{"stale"}, names{"stale"};
        LoadIdNameLists(db(), "DICT_ARCHIVE", ids, names, true);
        // IDs follow SORTNO, not ID: ID 3 sorts third and ID 2 fourth.
        QCOMPARE(ids, (QStringList{"0", "1", "3", "2", "4"}));
        // With the last argument true, names gets one extra entry after the five rows, and ids
        // does not.
        QCOMPARE(names, (QStringList{"未观赏", "已观赏", "未收藏", "已删除", "待删除", "……"}));
        LoadIdNameLists(db(), "DICT_ARCHIVE", ids, names, false);
        QCOMPARE(names.size(), 5);

        cat().insert("HARDDISK", Row({{"ID", 7}, {"NAME", "HD07"}, {"SORTNO", 2}}));
        cat().insert("HARDDISK", Row({{"ID", 3}, {"NAME", "HD03"}, {"SORTNO", 1}}));
        // Hard disks also come back in SORTNO order, so ID 3 (sort 1) comes before ID 7 (sort 2).
        LoadHardDiskLists(db(), ids, names);
        QCOMPARE(ids, (QStringList{"3", "7"}));
        QCOMPARE(names, (QStringList{"HD03", "HD07"}));
    }

    void languageAndSortNames() {
        QCOMPARE(GetLanguageName(db(), "eng"), "英语");
        // A code stored in combined form, such as "zh / zho", is still matched.
        QCOMPARE(GetLanguageName(db(), "zh / zho"), "汉语");
        QCOMPARE(GetLanguageName(db(), "xx"), "");
        QCOMPARE(GetLanguageName(db(), "eng' or '1'='1"), "");

        QCOMPARE(GetSortFieldName(db(), 3), "IMDBRATING desc");
        QCOMPARE(GetSortDisplayName(db(), 1), "片名");
        QCOMPARE(GetSortDisplayName(db(), 42), "");
        // The IDs are split on '+' with spaces ignored; the empty piece, the unknown 99 and the
        // non-numeric "abc" are dropped, so 3 and 1 remain, and their display names are joined
        // with '+'.
        QCOMPARE(SortIdsToNames(db(), " 3 + 1+ +99+abc"), "IMDb评分+片名");
        QCOMPARE(SortIdsToNames(db(), ""), "");

        IncSortUseCount(db(), 2); // never counted: NULL
        IncSortUseCount(db(), 3);
        // ID 1 stays at 0, ID 2 goes from NULL to 1, and ID 3 goes up by one to 5.
        QCOMPARE(cat().column("select USECOUNT from DICT_SORT order by ID"),
                 (QStringList{"0", "1", "5"}));
    }

    void personLookups() {
        cat().insert("DICT_PERSON", Row({{"ID", 1},
                                         {"KVXID", "K1"},
                                         {"IMDBID", "0000001"},
                                         {"NAME", "张三"},
                                         {"ENGLISHNAME", "Zhang San"},
                                         {"PHOTO", QByteArray("jpeg")}}));
        cat().insert("DICT_PERSON", Row({{"ID", 2},
                                         {"KVXID", "K2"},
                                         {"IMDBID", "0000002"},
                                         {"NAME", "O'Brien"},
                                         {"ENGLISHNAME", ""}}));
        // Persons 3 and 4 share a KVXID and an IMDb number, so any lookup by those is ambiguous.
        for (int id : {3, 4})
            cat().insert("DICT_PERSON", Row({{"ID", id},
                                             {"KVXID", "K3"},
                                             {"IMDBID", "0000003"},
                                             {"NAME", ""},
                                             {"ENGLISHNAME", "Twin"},
                                             {"PHOTO", QByteArray("jpeg")}}));

        // The full name is the name and English name joined by a space when both exist, otherwise
        // whichever is non-empty; an unknown ID gives empty text.
        QCOMPARE(GetPersonFullName(db(), 1), "张三 Zhang San");
        QCOMPARE(GetPersonFullName(db(), 2), "O'Brien");
        QCOMPARE(GetPersonFullName(db(), 3), "Twin");
        QCOMPARE(GetPersonFullName(db(), 9), "");
        QCOMPARE(FindPersonIDByKVXID(db(), "K1"), 1);
        // Two people hold K3, so there is no single ID and the answer is 0.
        QCOMPARE(FindPersonIDByKVXID(db(), "K3"), 0);
        QCOMPARE(FindPersonIDByKVXID(db(), "K1' or '1'='1"), 0);
        QCOMPARE(FindPersonIDByIMDbID(db(), "0000002"), 2);
        QCOMPARE(FindPersonIDByIMDbID(db(), "9999999"), 0);
        QCOMPARE(GetPersonNameByIMDbID(db(), "0000002"), "O'Brien");
        // An ambiguous IMDb number gives an empty name.
        QCOMPARE(GetPersonNameByIMDbID(db(), "0000003"), "");

        // Either identifier may be empty; the other alone must find exactly one person, and that
        // person must have a photo.
        QVERIFY(PersonHasPhoto(db(), "K1", ""));
        QVERIFY(PersonHasPhoto(db(), "", "0000001"));
        QVERIFY(!PersonHasPhoto(db(), "K2", "0000002")); // no photo
        QVERIFY(!PersonHasPhoto(db(), "K1", "0000002")); // two people match
        QVERIFY(!PersonHasPhoto(db(), "K3", ""));
    }

    void filmCounts() {
        const QList<QPair<QString, QString>> films{
            {"O'Brien's Film", "0113277"}, {"Heat", "0113277"}, {Injection, "0111161"}};
        int id = 0;
        for (const auto& [title, imdbId] : films)

            cat().insert(
                "FILM",
                Row({{"ID", ++id}, {"TITLE", title}, {"IMDBID", imdbId}, {"DOUBANID", "1291841"}}));

        QCOMPARE(CountFilms(db()), 3);
        QCOMPARE(CountFilmsByIMDbID(db(), "0113277"), 2);
        QCOMPARE(CountFilmsByIMDbID(db(), "0113277' or '1'='1"), 0);
        QCOMPARE(CountFilmsByDoubanID(db(), "1291841"), 3);
        QCOMPARE(CountFilmsByTitle(db(), "O'Brien's Film"), 1);
        QCOMPARE(CountFilmsByTitle(db(), Injection), 1);
        // A 600-character title matches nothing and gives 0.
        QCOMPARE(CountFilmsByTitle(db(), QString(600, u'长')), 0);
    }

    void capacityText_data() {
        QTest::addColumn<QList<double>>("capacities");
        QTest::addColumn<QString>("expected");
        // With no copies the sum is NULL, and it still shows as "0 G".
        QTest::newRow("no copies") << QList<double>{} << "0 G";
        QTest::newRow("gigabytes") << QList<double>{700, 0.5} << "700.5 G";
        // The decimals are kept after summing, so 4.37 + 0.1 shows as 4.47.
        QTest::newRow("sum of decimals") << QList<double>{4.37, 0.1} << "4.47 G";
        // 4.8388671875 is rounded to two decimals: 4.84.
        QTest::newRow("binary fractions") << QList<double>{4.8388671875} << "4.84 G";
        // From 1024 G up, the sum is shown in T with trailing zeros dropped: 1024 / 1024 gives "1
        // T".
        QTest::newRow("exactly a terabyte") << QList<double>{1024} << "1 T";
        // 1000 + 536 + 10.24 = 1546.24 G, and 1546.24 / 1024 = 1.51 T.
        QTest::newRow("terabytes rounded") << QList<double>{1000, 536, 10.24} << "1.51 T";
    }
    void capacityText() {
        QFETCH(QList<double>, capacities);
        int id = 0;
        for (double capacity : capacities)
            cat().insert("COLLECTION", Row({{"ID", ++id}, {"FILMID", id}, {"CAPACITY", capacity}}));
        // FormatCapacity reads the column named CAPACITY from the given statement and QueryFilmSum
        // the column named filmSum, so the aliases matter.
        QTEST(FormatCapacity(db(), "select sum(CAPACITY) as CAPACITY from COLLECTION"), "expected");
        QCOMPARE(QueryFilmSum(db(), "select count(*) as filmSum from COLLECTION"),
                 capacities.size());
    }

    void deleteTableRowsByFlag() {
        int id = 0;
        for (int flag : {0, 1, 1, 2})
            cat().insert("TMP_COPY", Row({{"ID", ++id}, {"FLAG1", flag}}));
        // A flag of 1 removes the rows whose FLAG1 is 1; -1 then removes every remaining row.
        DeleteTableRows(db(), "TMP_COPY", 1);
        QCOMPARE(cat().column("select FLAG1 from TMP_COPY order by ID"), (QStringList{"0", "2"}));
        DeleteTableRows(db(), "TMP_COPY", -1);
        QCOMPARE(cat().scalar("select count(*) from TMP_COPY"), "0");
    }

    void setCollectionValue_data() {
        // Each field maps to one COLLECTION column, given next to it.
        QTest::addColumn<TCollectionField>("field");
        QTest::addColumn<QString>("column");
        QTest::newRow("version") << TCollectionField::FilmVersion << "FILMVERSIONID";
        QTest::newRow("media") << TCollectionField::Media << "MEDIAID";
        QTest::newRow("archive") << TCollectionField::Archive << "FLAG_WATCH";
        QTest::newRow("hard disk") << TCollectionField::HardDisk << "HD_HDID";
        QTest::newRow("3D") << TCollectionField::ThreeD << "THREEDID";
        QTest::newRow("group") << TCollectionField::Group << "GROUPID";
    }
    void setCollectionValue() {
        QFETCH(TCollectionField, field);
        QFETCH(QString, column);
        for (int id : {1, 2})
            cat().insert("COLLECTION", Row({{"ID", id}, {"FILMID", id}}));
        // Only copy 2 gets the value 7; copy 1 keeps NULL, which reads back as an empty entry.
        SetCollectionValue(db(), field, 2, 7);
        QCOMPARE(cat().column("select " + column + " from COLLECTION order by ID"),
                 (QStringList{"", "7"}));
    }

    void deleteFilmTakesWhatItOwns() {
        // Films 1 and 2 have covers 5 and 6; film 3 points at the default cover 0.
        AddFilm(cat(), 1, "0111161", 5);
        AddFilm(cat(), 2, "", 6);
        AddFilm(cat(), 3, "", 0);
        DeleteFilm(db(), 1);
        QStringList expected;
        for (const QString& table : FilmOwnedTables)
            expected << table + (table == "COLLECTION" ? "=102,103" : "=2,3");
        QCOMPARE(OwnedRows(cat()), expected);
        // Cover 5 went with film 1; the default 0 and film 2's cover 6 remain.
        QCOMPARE(cat().column("select ID from FILM_COVER order by ID"), (QStringList{"0", "6"}));

        DeleteFilm(db(), 2);
        DeleteFilm(db(), 3); // no cover of its own: the default picture stays
        QCOMPARE(cat().column("select ID from FILM_COVER"), QStringList{"0"});
        QCOMPARE(cat().scalar("select count(*) from FILM"), "0");
    }

    void deleteFilmUpdatesDuplicatesAndAwards_data() {
        QTest::addColumn<QStringList>("numbers"); // of films 1, 2, ...; film 1 is deleted
        QTest::addColumn<QStringList>("repetitions");
        QTest::addColumn<QStringList>("awardFlags"); // of 0111161 and 1234567
        QTest::newRow("last of its number")
            << QStringList{"0111161"} << QStringList{} << QStringList{"0", "1"};
        QTest::newRow("one of two duplicates")
            << QStringList{"0111161", "0111161"} << QStringList{"1"} << QStringList{"1", "1"};
        QTest::newRow("one of three") << QStringList{"0111161", "0111161", "0111161"}
                                      << QStringList{"2", "2"} << QStringList{"1", "1"};
        QTest::newRow("other numbers untouched")
            << QStringList{"0111161", "0068646"} << QStringList{} << QStringList{"0", "1"};
        // Longer than the awards data's 7 characters: matches nothing there.
        QTest::newRow("eight-digit number")
            << QStringList{"12345678", "12345678"} << QStringList{"1"} << QStringList{"1", "1"};
    }
    void deleteFilmUpdatesDuplicatesAndAwards() {
        QFETCH(QStringList, numbers);
        for (const char* number : {"0111161", "1234567"})
            cat().insert("AWARDSFILM", Row({{"IMDBID", number}, {"FLAG_COLL", 1}}));
        for (int i = 0; i < numbers.size(); ++i)
            AddFilm(cat(), i + 1, numbers[i]);
        // Every film starts with REPETITION equal to the number of films, so the delete must lower
        // it for the films sharing film 1's number: three duplicates start at 3, and the two left
        // show 2.
        cat().exec("update FILM set REPETITION = " + QString::number(numbers.size()));

        DeleteFilm(db(), 1);
        // Reads the films still holding film 1's number, after the delete.
        QTEST(cat().column("select REPETITION from FILM where IMDBID = :N order by ID",
                           {{"N", numbers[0]}}),
              "repetitions");
        // Rows are ordered by IMDBID, so 0111161 comes before 1234567.
        QTEST(cat().column("select FLAG_COLL from AWARDSFILM order by IMDBID"), "awardFlags");
    }

    // A failure late in the delete (the awards row locked by another
    // transaction) leaves the film whole.
    void deleteFilmIsAllOrNothing() {
        AddFilm(cat(), 1, "0111161", 5);
        cat().insert("AWARDSFILM", Row({{"IMDBID", "0111161"}, {"FLAG_COLL", 1}}));
        const QStringList before = OwnedRows(cat());

        // A second transaction on the same database updates the awards row and holds its lock
        // while DeleteFilm runs.
        TTransaction holder(db());
        TQuery lock(holder);
        lock.exec("update AWARDSFILM set TITLE_EN = 'locked' where IMDBID = '0111161'");
        try {
            DeleteFilm(db(), 1);
            QFAIL("the locked row did not stop the delete");
        } catch (const TDbError& e) {
            // The held lock must surface as a LockConflict error.
            QCOMPARE(e.kind(), TDbError::Kind::LockConflict);
        }
        // The cursor is closed and the holding transaction rolled back before the rows are read
        // again.
        lock.close();
        holder.rollback();

        // Every owned row and cover 5 are as they were before: nothing of the failed delete
        // remains.
        QCOMPARE(OwnedRows(cat()), before);
        QCOMPARE(cat().column("select ID from FILM_COVER order by ID"), (QStringList{"0", "5"}));
    }

    void deletePerson_data() {
        QTest::addColumn<int>("personId");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("message");
        // Person 1 acts in film 1 and person 2 directs it; person 3 appears in no film and is the
        // only one deleted.
        QTest::newRow("actor") << 1 << false
                               << "“张三 Zhang San”已经在收藏的影片资料中，请勿删除！";
        QTest::newRow("director") << 2 << false << "“O'Brien”已经在收藏的影片资料中，请勿删除！";
        QTest::newRow("in no film") << 3 << true << "";
    }
    void deletePerson() {
        cat().insert("DICT_PERSON",
                     Row({{"ID", 1}, {"NAME", "张三"}, {"ENGLISHNAME", "Zhang San"}}));
        cat().insert("DICT_PERSON", Row({{"ID", 2}, {"NAME", "O'Brien"}}));
        cat().insert("DICT_PERSON", Row({{"ID", 3}, {"NAME", "李四"}}));
        cat().insert("FILM_PERSONATOR", Row({{"ID", 1}, {"FILMID", 1}, {"PERSONID", 1}}));
        cat().insert("FILM_DIRECTOR", Row({{"ID", 1}, {"FILMID", 1}, {"PERSONID", 2}}));

        QFETCH(int, personId);
        QFETCH(bool, deleted);
        QFETCH(QString, message);
        TRecordingPrompt prompt;
        // DeletePerson returns whether it deleted; the other people are never touched, so the
        // total drops by one only on deletion.
        QCOMPARE(DeletePerson(db(), personId, prompt), deleted);
        QCOMPARE(
            cat().scalar("select count(*) from DICT_PERSON where ID = :ID", {{"ID", personId}}),
            deleted ? "0" : "1");
        QCOMPARE(cat().scalar("select count(*) from DICT_PERSON"), deleted ? "2" : "3");
        if (deleted) {
            QVERIFY(prompt.shown.isEmpty());
            return;
        }
        // A refusal shows exactly one warning; a deletion shows nothing.
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown[0].icon, TUserPrompt::Icon::Warning);
        QCOMPARE(prompt.shown[0].title, "提示");
        // The refusal, then where the person is used (directors too).
        QVERIFY2(prompt.shown[0].text.startsWith(message + "\r\n"),
                 qPrintable(prompt.shown[0].text));
        // The usage list marks the role in brackets: actor for person 1, director for person 2.
        QVERIFY(prompt.shown[0].text.contains(personId == 1 ? "（演员）" : "（导演）"));
    }

    void relocateCollectionFiles_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("saveDir");
        QTest::addColumn<QString>("folderName");
        QTest::addColumn<int>("diskId");
        // Mode 0 keeps the copy's folder name and puts it under the given path, so the folder
        // becomes the path plus "/Heat (1995)".
        QTest::newRow("moved into a folder") << 0 << "/media/u/HD01/Films"
                                             << "/media/u/HD01/Films/Heat (1995)"
                                             << "Heat (1995)" << 5;
        // A trailing separator on the path does not produce a doubled one.
        QTest::newRow("moved into, trailing separator") << 0 << "/media/u/HD01/Films/"
                                                        << "/media/u/HD01/Films/Heat (1995)"
                                                        << "Heat (1995)" << 5;
        // Mode 1 takes the path itself as the folder, drops the trailing separator and uses its
        // last part as the folder name; the disk is found by the volume label, here one with a
        // quote, matched against HARDDISK.NAME.
        QTest::newRow("new folder, label with a quote") << 1 << "/media/u/Bob/O'Brien 1995/"
                                                        << "/media/u/Bob/O'Brien 1995"
                                                        << "O'Brien 1995" << 6;
        // The volume label "SPARE" has no HARDDISK row, so the disk ID becomes -1.
        QTest::newRow("disk not registered") << 1 << "/mnt/spare/Heat"
                                             << "/mnt/spare/Heat"
                                             << "Heat" << -1;
        // A relative path lies under no listed volume, and the disk ID is again -1.
        QTest::newRow("volume not known") << 1 << "relative/Heat"
                                          << "relative/Heat"
                                          << "Heat" << -1;
    }
    void relocateCollectionFiles() {
        TFakeVolumeTable volumes;
        // The root volume has an empty label.
        volumes.Add("/", "");
        volumes.Add("/media/u/HD01", "HD01");
        volumes.Add("/media/u/Bob", "Bob's Disk");
        volumes.Add("/mnt/spare", "SPARE");
        cat().insert("HARDDISK", Row({{"ID", 5}, {"NAME", "HD01"}}));
        cat().insert("HARDDISK", Row({{"ID", 6}, {"NAME", "Bob's Disk"}}));
        // The copy starts with a Windows-style folder and disk 2, so every column checked below
        // must have been rewritten.
        cat().insert("COLLECTION", Row({{"ID", 10},
                                        {"FILMID", 1},
                                        {"SAVEDIR", "E:\\Movies\\Heat (1995)"},
                                        {"FOLDERNAME", "Heat (1995)"},
                                        {"HD_HDID", 2}}));
        int id = 0;
        for (const char* name : {"Heat.CD1.avi", "Heat.CD2.avi"})
            cat().insert(
                "COLLECTION_FILES",
                Row({{"ID", ++id},
                     {"COLLID", 10},
                     {"FILENAME", name},
                     {"FULLFILENAME", QString("E:\\Movies\\Heat (1995)\\" + QString(name))}}));

        QFETCH(int, mode);
        QFETCH(QString, path);
        QFETCH(QString, saveDir);
        // Film 1's copy is found through FILMID; the call returns true when it relocated the copy.
        QVERIFY(RelocateCollectionFiles(db(), 1, path, static_cast<TRelocateMode>(mode), volumes));
        QCOMPARE(cat().scalar("select SAVEDIR from COLLECTION"), saveDir);
        QTEST(cat().scalar("select FOLDERNAME from COLLECTION"), "folderName");
        QTEST(cat().scalar("select HD_HDID from COLLECTION").toInt(), "diskId");
        // Each file's full name is rebuilt as the new folder, then '/', then the stored FILENAME.
        QCOMPARE(cat().column("select FULLFILENAME from COLLECTION_FILES order by ID"),
                 (QStringList{saveDir + "/Heat.CD1.avi", saveDir + "/Heat.CD2.avi"}));
    }

    void relocateWithoutCopyChangesNothing() {
        TFakeVolumeTable volumes;
        // No COLLECTION row belongs to film 1 in this copy, so there is nothing to relocate and
        // the call returns false.
        QVERIFY(!RelocateCollectionFiles(db(), 1, "/x", TRelocateMode::NewFolder, volumes));
    }

private:
    TSeededCatalogue& cat() { return *m_cat; }
    TDatabase& db() { return m_cat->db(); }
    // The template is built once per run; m_cat is the per-test copy that cat() and db() reach.
    std::unique_ptr<TSeededCatalogue> m_template;
    std::unique_ptr<TSeededCatalogue> m_cat;
};

QTEST_GUILESS_MAIN(TDataOpsTest)

#include "tst_dataops.moc"
