// The quick search of the film page on a real catalogue: which films and
// people a typed text finds, the in-memory index giving exactly the engine's
// answer (and following saves), the popup searching only the latest text, and
// the same search through yingxia-cli.

#include "CliRunner.h"
#include "SeededCatalogue.h"

#include "app/UserPrompt.h"
#include "db/ExtraIndexes.h"
#include "db/Pinyin.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "mainwin/QuickSearch.h"
#include "mainwin/ui/QuickSearchPopup.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTableView>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using TIds = QList<int>;

// Checks quick search on a small seeded catalogue, compares the in-memory index against plain SQL
// on a generated catalogue, and tests the popup and the command-line program; the slots run in
// declaration order and the last one closes the shared catalogue.
class TestQuickSearch : public QObject {
    Q_OBJECT

private:
    // Shared catalogue that initTestCase fills, read by every test until commandLinePrintsJson
    // closes it and lets the command-line program attach.
    std::unique_ptr<TSeededCatalogue> m_cat;

    // Stores the initials of the title in PYM, as saved films get, and a fixed year of 1972 that
    // aRowPerCopyWithItsDetails checks.
    void addFilm(int id, int sortNo, const QString& title, const QString& titleCn,
                 const QString& titleEn = {}, const QString& imdb = {},
                 const QString& douban = {}) {
        m_cat->insert(QStringLiteral("FILM"), TSeededCatalogue::Row({{"ID", id},
                                                                     {"SORTNO", sortNo},
                                                                     {"TITLE", title},
                                                                     {"TITLE_CN", titleCn},
                                                                     {"TITLE_EN", titleEn},
                                                                     {"IMDBID", imdb},
                                                                     {"DOUBANID", douban},
                                                                     {"PYM", PinyinInitials(title)},
                                                                     {"FILMYEAR", "1972"}}));
    }

    // Every copy points at media, version and disk ID 1, the dictionary rows seeded in
    // initTestCase, so the joins in the search resolve to those names.
    void addCopy(int id, int filmId, double capacity) {
        m_cat->insert(QStringLiteral("COLLECTION"),
                      TSeededCatalogue::Row({{"ID", id},
                                             {"FILMID", filmId},
                                             {"MEDIAID", 1},
                                             {"FILMVERSIONID", 1},
                                             {"HD_HDID", 1},
                                             {"CAPACITY", capacity}}));
    }

    // PYM comes from the name only; the English name is searched separately.
    void addPerson(int id, const QString& name, const QString& english) {
        m_cat->insert(QStringLiteral("DICT_PERSON"),
                      TSeededCatalogue::Row({{"ID", id},
                                             {"NAME", name},
                                             {"ENGLISHNAME", english},
                                             {"PYM", PinyinInitials(name)}}));
    }

    // Keeps one ID per result row, so a film with two copies appears twice in the list.
    static TIds FilmIds(const QList<TFilmSearchRow>& rows) {
        TIds ids;
        for (const TFilmSearchRow& row : rows)
            ids << row.id;
        return ids;
    }

private slots:
    void initTestCase() {
        m_cat = std::make_unique<TSeededCatalogue>();
        // Only one media, version and disk row each, which every seeded copy refers to.
        m_cat->insert("DICT_MEDIA", TSeededCatalogue::Row({{"ID", 1}, {"NAME", "蓝光原盘"}}));
        m_cat->insert("DICT_FILMVERSION",
                      TSeededCatalogue::Row({{"ID", 1}, {"NAME", "导演剪辑版"}}));
        m_cat->insert("HARDDISK", TSeededCatalogue::Row({{"ID", 1}, {"NAME", "片库A"}}));
        // Sort numbers deliberately differ from the IDs: rows come by sort number.
        addFilm(1, 3, "The Godfather", "教父", "The Godfather", "tt0068646", "1291841");
        // Film 2 has the lowest sort number, so it comes first in any result, ahead of film 1,
        // whose sort number is 3.
        addFilm(2, 1, "霸王别姬", "霸王别姬", "Farewell My Concubine", "tt0106332", "1291546");
        addFilm(3, 2, "Schindler's List", "辛德勒的名单");
        addFilm(4, 4, "007之金手指", "金手指", "Goldfinger");
        addFilm(5, 5, "The Godfather Part II", "教父2");
        addCopy(10, 1, 45.5);
        addCopy(11, 1, 8.25);
        addPerson(1, "陈凯歌", "Kaige Chen");
        addPerson(2, "张国荣", "Leslie Cheung");
        addPerson(3, "巩俐", "Li Gong");
    }

    // Expected IDs are listed in sort-number order: 2, 3, 1, 4, 5.
    void findsFilms_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TIds>("ids");
        // Film 1 has two copies, so it comes twice.
        QTest::newRow("title, any case") << "godFATHER" << TIds{1, 1, 5};
        // A dot acts as a separator, so this finds the same rows as the plain title.
        QTest::newRow("dots between words") << "The.Godfather" << TIds{1, 1, 5};
        // Only film 5's title goes on past "godfather" to "part", so film 1 drops out.
        QTest::newRow("dash and underscore") << "the-godfather_part" << TIds{5};
        // A typed percent sign acts as a wildcard: "god", anything, then "II" matches only film 5.
        QTest::newRow("typed wildcard") << "god%II" << TIds{5};
        QTest::newRow("Chinese title") << "教父" << TIds{1, 1, 5};
        // Found through the PYM column, which addFilm fills with the title's initials.
        QTest::newRow("pinyin initials") << "bwbj" << TIds{2};
        QTest::newRow("initials of a mixed title") << "7zjs" << TIds{4};
        QTest::newRow("English title") << "CONCUBINE" << TIds{2};
        // Part of the IMDb ID without its prefix finds the film, once per copy.
        QTest::newRow("IMDb number") << "0068646" << TIds{1, 1};
        QTest::newRow("Douban number") << "1291546" << TIds{2};
        QTest::newRow("single quote") << "Schindler's" << TIds{3};
        QTest::newRow("trimmed") << "  霸王  " << TIds{2};
        // Text that is blank after trimming searches nothing and returns no rows, instead of every
        // film.
        QTest::newRow("spaces only") << "   " << TIds{};
        QTest::newRow("empty") << "" << TIds{};
        QTest::newRow("no match") << "不存在的片" << TIds{};
        // 5000 characters must give an empty result, not an error.
        QTest::newRow("longer than any column") << QString(5000, u'x') << TIds{};
    }

    // Goes through SearchFilms without an index, so the database answers.
    void findsFilms() {
        QFETCH(QString, text);
        QFETCH(TIds, ids);
        // Compares ordered lists, so both the sort order and the repeats per copy must match.
        QCOMPARE(FilmIds(SearchFilms(m_cat->db(), text)), ids);
    }

    void aRowPerCopyWithItsDetails() {
        // Searching by IMDb ID gives film 1's two copies, each carrying the film's fields and the
        // names of its own dictionary rows.
        const QList<TFilmSearchRow> rows = SearchFilms(m_cat->db(), "tt0068646");
        QCOMPARE(rows.size(), 2);
        QSet<double> capacities;
        for (const TFilmSearchRow& row : rows) {
            QCOMPARE(row.sortNo, 3);
            QCOMPARE(row.title, QString("The Godfather"));
            QCOMPARE(row.titleCn, QString("教父"));
            QCOMPARE(row.filmYear, QString("1972"));
            QCOMPARE(row.media, QString("蓝光原盘"));
            QCOMPARE(row.filmVersion, QString("导演剪辑版"));
            QCOMPARE(row.hdName, QString("片库A"));
            capacities << row.capacity.toDouble();
        }
        // A set, because the order of copies within one film is not checked.
        QCOMPARE(capacities, (QSet<double>{45.5, 8.25}));
        // A film without a copy still comes, with nothing of a copy.
        const QList<TFilmSearchRow> bare = SearchFilms(m_cat->db(), "辛德勒");
        // The left join keeps a film that has no copy: capacity is an invalid QVariant and the
        // disk name is empty.
        QCOMPARE(bare.size(), 1);
        QVERIFY(!bare.front().capacity.isValid());
        QVERIFY(bare.front().hdName.isEmpty());
    }

    void findsPeople_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TIds>("ids");
        QTest::newRow("pinyin initials") << "ckg" << TIds{1};
        QTest::newRow("Chinese name") << "国荣" << TIds{2};
        // The English-name match ignores case and results come in ID order: "Leslie Cheung" and
        // "Li Gong".
        QTest::newRow("English name, any case") << "LI" << TIds{2, 3};
        QTest::newRow("dot as wildcard") << "kaige.chen" << TIds{1};
        // Blank input finds no people, as it finds no films.
        QTest::newRow("spaces only") << "  " << TIds{};
    }

    // Goes through SearchPeople without an index, which is the reference the index paths are
    // compared with later.
    void findsPeople() {
        QFETCH(QString, text);
        QFETCH(TIds, ids);
        TIds found;
        for (const TPersonSearchRow& row : SearchPeople(m_cat->db(), text))
            found << row.id;
        QCOMPARE(found, ids);
    }

    // --- the index against the engine, on a generated catalogue ---

    // The search statement as the film page writes it, the pattern bound in
    // place of its quoted literal: the answer every faster path must give.
    static TIds PlainFilmIds(TDatabase& db, const QString& text) {
        // Uses the same pattern builder as the real search, so only the way rows are found
        // differs, not the text matched.
        const QString s = QuickSearchPattern(text);
        // An empty pattern returns nothing without touching the database, matching the blank-input
        // rows above.
        if (s.isEmpty())
            return {};
        // A read-only transaction is enough, and it lets this run beside the index paths without
        // changing data.
        TTransaction tr(db, TTransaction::Access::ReadOnly);
        TQuery q(tr);
        // Each use of the parameter is cast to varchar(4000), giving the same type at all six
        // places it appears.
        const QString p = "cast(:S as varchar(4000))";
        // IMDb and Douban IDs are compared without upper(), while PYM and the three titles ignore
        // case.
        q.prepare(" Select a.id, a.SortNO, a.Title, a.FilmYear, a.title_cn, b.CAPACITY,"
                  " c.name as media, d.name as filmversion, e.name as HDName from film a"
                  " left join collection b on a.id = b.filmid"
                  " left join dict_media c on b.mediaid = c.id"
                  " left join dict_filmversion d on b.filmversionid = d.id"
                  " left join HARDDISK e on b.HD_HDID = e.ID"
                  " where upper(a.pym) like upper(" +
                  p + ") or upper(a.Title) like upper(" + p + ") or upper(a.Title_cn) like upper(" +
                  p + ") or upper(a.Title_en) like upper(" + p + ") or a.IMDBID like " + p +
                  " or a.DoubanID like " + p + " order by a.SortNo");
        // The pattern is bound once and used by every comparison, so no quoting of the typed text
        // is needed.
        q.bind("S", s);
        q.open();
        TIds ids;
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    }

    // Matches PYM and the English name ignoring case but the name itself as written, ordered by
    // ID.
    static TIds PlainPersonIds(TDatabase& db, const QString& text) {
        const QString s = QuickSearchPattern(text);
        if (s.isEmpty())
            return {};
        TTransaction tr(db, TTransaction::Access::ReadOnly);
        TQuery q(tr);
        const QString p = "cast(:S as varchar(4000))";
        // Ordering by ID gives a fixed order that every other path must reproduce.
        q.prepare(" Select * from DICT_PERSON where upper(pym) like upper(" + p +
                  ") or Upper(EnglishName) like Upper(" + p + ") or name like " + p +
                  " order by ID");
        q.bind("S", s);
        q.open();
        TIds ids;
        while (q.next())
            ids << q.value("ID").toInt();
        return ids;
    }

    // Films screen by screen (small screens, so a film's copies and the
    // continuation are crossed many times).
    static TIds PagedFilmIds(TDatabase& db, const TQuickSearchIndex* index, const QString& text) {
        // The last argument is 0 for the film search here and 1 in the people helper below; a null
        // index makes the search read the tables.
        TQuickSearch search(db, index, text, 0);
        TIds ids;
        // Pages of 7 rows cut through the runs of one film's copies, so the paging must resume in
        // the middle of a film without losing or repeating rows.
        while (!search.atEnd())
            ids << FilmIds(search.nextFilms(7));
        return ids;
    }

    static TIds PagedPersonIds(TDatabase& db, const TQuickSearchIndex* index, const QString& text) {
        // Pages of 5, with the fourth argument at 1 for the people search.
        TQuickSearch search(db, index, text, 1);
        TIds ids;
        while (!search.atEnd())
            for (const TPersonSearchRow& row : search.nextPeople(5))
                ids << row.id;
        return ids;
    }

    // 2,000 films in a sort order unlike their IDs, 0–2 copies each, with
    // quotes, dots, accents, Chinese, empty and NULL titles; 300 people.
    static void Generate(TDatabase& db) {
        // Includes case pairs, accented letters, Chinese words, a quote, a dot, an underscore, a
        // percent sign, a dash and an empty word, so the generated titles contain characters that
        // act as wildcards or separators.
        static const char* const words[] = {
            "the",  "Godfather", "O'Brien", "Mr.",  "Smith", "Amélie", "AMÉLIE", "moon",
            "Moon", "silent",    "霸王",    "别姬", "教父",  "星空",   "a_b",    "50%",
            "x-y",  "Dr.No",     "",        "月光", "Noir",  "noir",   "Ünder",  "ünder"};
        // A fixed seed makes the generated catalogue the same on every run.
        QRandomGenerator random(16);
        // Picks one entry uniformly from the word list.
        auto pick = [&] { return QString::fromUtf8(words[random.bounded(int(std::size(words)))]); };
        // Three words joined by spaces and trimmed; an empty word can leave a double space inside
        // or make the whole title empty.
        auto title = [&] { return QString(pick() + " " + pick() + " " + pick()).trimmed(); };
        // About one value in 23 becomes NULL, so every searched column contains some NULLs.
        auto maybeNull = [&](const QString& text) {
            return random.bounded(23) == 0 ? QVariant() : QVariant(text);
        };
        TTransaction tr(db);
        TQuery film(tr), copy(tr), person(tr);
        film.prepare("insert into FILM (ID, SORTNO, TITLE, TITLE_CN, TITLE_EN, PYM, IMDBID,"
                     " DOUBANID) values (:ID, :SORTNO, :T, :TC, :TE, :PYM, :IMDB, :DOUBAN)");
        copy.prepare("insert into COLLECTION (ID, FILMID, MEDIAID, FILMVERSIONID, HD_HDID,"
                     " CAPACITY) values (:ID, :FILMID, 1, 1, 1, :CAP)");
        // Copy IDs start above any film ID and are pre-incremented, so the first copy gets 1001.
        int copyId = 1000;
        for (int id = 100; id < 2100; ++id) {
            const QString t = title(), tc = title();
            // The sort number is 100 + (id·7919) mod 2000; 7919 shares no factor with 2000, so the
            // 2,000 IDs map to distinct sort numbers 100–2099 in a scrambled order, e.g. ID 100
            // gives 2000 and ID 101 gives 1919.
            film.bind("ID", id)
                .bind("SORTNO", 100 + (id * 7919) % 2000)
                .bind("T", maybeNull(t))
                .bind("TC", maybeNull(tc))
                .bind("TE", maybeNull(title()))
                .bind("PYM", maybeNull(PinyinInitials(t + tc)))
                .bind("IMDB", maybeNull(QStringLiteral("tt%1").arg(id * 37, 7, 10, QChar('0'))))
                .bind("DOUBAN", maybeNull(QString::number(1000000 + id)))
                .exec();
            // Zero, one or two copies; the capacity is 1.5 times the countdown value, e.g. 3.0
            // then 1.5 for two copies.
            for (int n = random.bounded(3); n > 0; --n)
                copy.bind("ID", ++copyId).bind("FILMID", id).bind("CAP", 1.5 * n).exec();
        }
        // Person IDs 100–399 give the 300 people; the NAME, English name and PYM can each be NULL.
        person.prepare("insert into DICT_PERSON (ID, NAME, ENGLISHNAME, PYM)"
                       " values (:ID, :NAME, :EN, :PYM)");
        for (int id = 100; id < 400; ++id) {
            const QString name = pick() + pick();
            person.bind("ID", id)
                .bind("NAME", maybeNull(name))
                .bind("EN", maybeNull(title()))
                .bind("PYM", maybeNull(PinyinInitials(name)))
                .exec();
        }
        // Everything is committed together, so the index loaded afterwards sees the whole
        // catalogue.
        tr.commit();
    }

    // Search texts for the comparison: several case forms of one word, wildcards alone, a lone
    // quote, padded text and texts that should find nothing.
    static QStringList EquivalenceTexts() {
        return {"the",         "godfather", "GODFATHER",    "O'Brien", "o'b",   "mr.smith",
                "Dr.No",       "amélie",    "AMÉLIE",       "amÉlie",  "ünder", "霸王",
                "霸王.别",     "bwbj",      "BWBJ",         "tt00037", "1000",  "100012",
                "%",           ".",         "a_b",          "50%",     "x-y",   "moon%silent",
                "the the the", "  noir ",   "nothing here", "'",       "q"};
    }

    // For each text, compares six answers with plain SQL: the one-shot and paged searches with the
    // index, and the paged search without it, for films and for people.
    void indexAnswersAsTheEngine() {
        TSeededCatalogue cat;
        Generate(cat.db());
        // Loading reads all films into memory; the count confirms the 2,000 generated ones.
        const TQuickSearchIndex index = TQuickSearchIndex::load(cat.db());
        QCOMPARE(index.filmCount(), 2000);
        // Each comparison is on ordered ID lists, so order and repeats per copy must agree too.
        for (const QString& text : EquivalenceTexts()) {
            const TIds expected = PlainFilmIds(cat.db(), text);
            QCOMPARE(FilmIds(SearchFilms(cat.db(), text, &index)), expected);
            // Both paged paths are checked, so the index and the table fallback give the same
            // answer when read page by page.
            QCOMPARE(PagedFilmIds(cat.db(), &index, text), expected);
            QCOMPARE(PagedFilmIds(cat.db(), nullptr, text), expected);
            const TIds people = PlainPersonIds(cat.db(), text);
            TIds viaIndex;
            for (const TPersonSearchRow& row : SearchPeople(cat.db(), text, &index))
                viaIndex << row.id;
            QCOMPARE(viaIndex, people);
            QCOMPARE(PagedPersonIds(cat.db(), &index, text), people);
            // People get the same three checks.
            QCOMPARE(PagedPersonIds(cat.db(), nullptr, text), people);
        }
        // The generated texts do find something, or the comparison proves little.
        QVERIFY(PlainFilmIds(cat.db(), "o'b").size() > 100);
        QVERIFY(!PlainFilmIds(cat.db(), "AMÉLIE").isEmpty());
        QVERIFY(!PlainPersonIds(cat.db(), "noir").isEmpty());
    }

    void indexFollowsSaves() {
        TSeededCatalogue cat;
        Generate(cat.db());
        TQuickSearchIndex index = TQuickSearchIndex::load(cat.db());
        // Refreshes the index before comparing, so each call tests that a refresh picks up the
        // saves made just before it.
        auto same = [&](const QString& text) {
            // Refresh is the only step that brings saves into the index; the checks further down
            // that skip it rely on the copies being read from the tables.
            index.refresh(cat.db());
            return PagedFilmIds(cat.db(), &index, text) == PlainFilmIds(cat.db(), text) &&
                   PagedPersonIds(cat.db(), &index, text) == PlainPersonIds(cat.db(), text);
        };
        const QString rare = "Quixote";
        // A title no generated film has, so the result can be compared with an exact list.
        cat.exec("insert into FILM (ID, SORTNO, TITLE) values (5000, 1, 'Don Quixote')");
        QVERIFY(same(rare));
        QCOMPARE(PagedFilmIds(cat.db(), &index, rare), TIds{5000});
        // A copy added to it: one row more, read with the film's rows.
        cat.exec("insert into COLLECTION (ID, FILMID) values (9000, 5000)");
        // No refresh happens between these inserts and the check below, yet both copy rows come
        // back, so the copies reach the search without the index being refreshed.
        cat.exec("insert into COLLECTION (ID, FILMID) values (9001, 5000)");
        // Two copies make two rows for the one film.
        QCOMPARE(PagedFilmIds(cat.db(), &index, rare), (TIds{5000, 5000}));
        // Deleting one copy drops the count back to one row, again without a refresh.
        cat.exec("delete from COLLECTION where ID = 9001");
        QCOMPARE(PagedFilmIds(cat.db(), &index, rare), TIds{5000});
        // Renamed, moved in the sort order, found by its new name only.
        cat.exec("update FILM set TITLE = 'The Godfather Returns', SORTNO = 99999 where ID = 5000");
        QVERIFY(same(rare));
        QVERIFY(same("godfather"));
        // With sort number 99999, larger than any generated one (at most 2099), the renamed film
        // must come last.
        QCOMPARE(PagedFilmIds(cat.db(), &index, "godfather").last(), 5000);
        // Renumbered as a whole (many changes at once: read again).
        cat.exec("update FILM set SORTNO = 5000 - SORTNO");
        QVERIFY(same("godfather"));
        // After the delete the film must be gone from the index as well as from the tables.
        cat.exec("delete from FILM where ID = 5000");
        QVERIFY(same("godfather"));
        // Checked with a text from its last title, so a leftover entry in the index would show
        // here.
        QVERIFY(!PagedFilmIds(cat.db(), &index, "returns").contains(5000));
        // People as well.
        cat.exec("insert into DICT_PERSON (ID, NAME, ENGLISHNAME, PYM)"
                 " values (900, '塞万提斯', 'Cervantes', 'swts')");
        QVERIFY(same("CERVANTES"));
        cat.exec("update DICT_PERSON set ENGLISHNAME = 'Miguel' where ID = 900");
        QVERIFY(same("cervantes"));
        QVERIFY(same("miguel"));
        // After the delete, its initials must no longer find the person in the index.
        cat.exec("delete from DICT_PERSON where ID = 900");
        QVERIFY(same("swts"));
    }

    // Rebuilds a catalogue missing the log objects and checks that startup adds them and empties
    // the log as long as no kept copy needs it.
    void catalogueGetsTheLog() {
        TSeededCatalogue cat;
        // A catalogue of the current format made before the log existed.
        cat.db().executeImmediate("drop trigger FILM_QUICKSEARCH_LOG");
        // The log table can only be dropped after both triggers that write to it are gone.
        cat.db().executeImmediate("drop trigger DICT_PERSON_QUICKSEARCH_LOG");
        cat.db().executeImmediate("drop table QUICKSEARCH_LOG");
        cat.db().executeImmediate("drop table QUICKSEARCH_STORE");
        cat.db().executeImmediate("drop sequence QUICKSEARCH_LOG_SEQ");
        // The names come back in this order, and a second call below adds nothing.
        QCOMPARE(AddMissingExtraIndexes(cat.db()),
                 (QStringList{"QUICKSEARCH_LOG", "QUICKSEARCH_LOG_SEQ", "QUICKSEARCH_STORE",
                              "FILM_QUICKSEARCH_LOG", "DICT_PERSON_QUICKSEARCH_LOG"}));
        // A single film insert leaves exactly one log entry, written by the recreated trigger.
        cat.exec("insert into FILM (ID, SORTNO, TITLE) values (1, 1, 'x')");
        // The scalar helper returns the count as a string.
        QCOMPARE(cat.scalar("select count(*) from QUICKSEARCH_LOG"), QString("1"));
        // Emptied at the next start while no copy is kept; nothing else to add.
        QVERIFY(AddMissingExtraIndexes(cat.db()).isEmpty());
        // With no kept copy, the next startup clears the log.
        QCOMPARE(cat.scalar("select count(*) from QUICKSEARCH_LOG"), QString("0"));

        // A kept copy keeps the entries it has not applied through the next start.
        QTemporaryDir folder;
        // Keeping a copy records that the log from this point on is still needed.
        QVERIFY(TQuickSearchIndex::load(cat.db()).keep(cat.db(), folder.path()));
        // A save after the copy was kept, which the copy has not seen.
        cat.exec("update FILM set TITLE = 'Quixote' where ID = 1");
        // This time startup leaves the one entry in place, because the kept copy has not applied
        // it.
        QVERIFY(AddMissingExtraIndexes(cat.db()).isEmpty());
        QCOMPARE(cat.scalar("select count(*) from QUICKSEARCH_LOG"), QString("1"));
        // Restoring applies that entry, so the renamed film is found by its new title.
        const auto restored = TQuickSearchIndex::restore(cat.db(), folder.path());
        QVERIFY(restored);
        QCOMPARE(PagedFilmIds(cat.db(), &*restored, "quixote"), TIds{1});
    }

    // --- the copy kept for the next process ---

    void keptCopyCatchesUpAndAnswersAsTheEngine() {
        // Checks that a copy opened in a later run, after being brought up to date from the log,
        // gives exactly the answers of plain SQL.
        TSeededCatalogue cat;
        Generate(cat.db());
        QTemporaryDir folder;
        // Nothing kept yet: read from the tables, and a copy of each part kept.
        QCOMPARE(TQuickSearchIndex::open(cat.db(), folder.path()).filmCount(), 2000);
        // The two files are the film part and the people part.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 2);
        // Saves after the copy was kept are caught up from the log.
        cat.exec("insert into FILM (ID, SORTNO, TITLE) values (5000, 1, 'Don Quixote')");
        // Changes a film's title and moves it to the end of the sort order, so the catch-up must
        // handle both changes.
        cat.exec("update FILM set TITLE = 'Moonraker', SORTNO = 99999 where ID = 100");
        // A delete the copy must also apply.
        cat.exec("delete from FILM where ID = 101");
        cat.exec("insert into DICT_PERSON (ID, NAME, ENGLISHNAME, PYM)"
                 " values (900, '塞万提斯', 'Cervantes', 'swts')");
        // The film count stays 2000: one insert and one delete.
        const std::optional<TQuickSearchIndex> restored =
            TQuickSearchIndex::restore(cat.db(), folder.path());
        QVERIFY(restored);
        QCOMPARE(restored->filmCount(), 2000);
        // The four extra texts each target one of the changes made after the copy was kept.
        for (const QString& text :
             EquivalenceTexts() + QStringList{"quixote", "moonraker", "cervantes", "swts"}) {
            QCOMPARE(PagedFilmIds(cat.db(), &*restored, text), PlainFilmIds(cat.db(), text));
            QCOMPARE(PagedPersonIds(cat.db(), &*restored, text), PlainPersonIds(cat.db(), text));
        }
        // One part alone, as the command line reads it.
        const auto people = TQuickSearchIndex::restore(cat.db(), folder.path(), false, true);
        // Only the people part is read, so filmCount is 0 yet the newly added person is found.
        QVERIFY(people);
        QCOMPARE(people->filmCount(), 0);
        QCOMPARE(PagedPersonIds(cat.db(), &*people, "cervantes"), TIds{900});
    }

    // For each way of damaging or outdating a kept copy, checks that restore refuses it and that
    // open falls back on the tables with correct answers.
    void keptCopyNotTakenUnlessCurrent() {
        TSeededCatalogue cat;
        Generate(cat.db());
        // The second folder is used only by the superseded case, to keep a newer copy somewhere
        // else.
        QTemporaryDir folder, other;
        // Keeps one copy first so the name of the films file can be found.
        QVERIFY(TQuickSearchIndex::load(cat.db()).keep(cat.db(), folder.path()));
        // Exactly one films file is expected in the folder.
        const QStringList files = QDir(folder.path()).entryList({"*-films.idx"}, QDir::Files);
        QCOMPARE(files.size(), 1);
        // The same file is rewritten by each case, so every case starts by keeping a fresh copy.
        QFile file(QDir(folder.path()).filePath(files.front()));
        // Overwrites the whole file with the given bytes.
        const auto rewrite = [&](const QByteArray& bytes) {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            file.close();
        };
        // The file: an 80-byte header, then 24 bytes per film (sort number,
        // ID, where its texts start, their lengths), then the texts.
        constexpr int firstFilm = 80;
        // Each case gets a good copy of the file's bytes and damages either the file or the
        // catalogue's records.
        const struct {
            const char* what;
            std::function<void(QByteArray good)> damage;
        } cases[] = {
            {"truncated", [&](QByteArray good) { rewrite(good.chopped(1)); }},
            {"another layout", [&](QByteArray good) { rewrite(good.replace(7, 1, "9")); }},
            {"an entry's texts beyond the file",
             [&](QByteArray good) {
                 // Overwrites four bytes, starting eight bytes into the first entry, so that
                 // entry's texts point past the end of the file.
                 rewrite(good.replace(firstFilm + 8, 4, QByteArray("\xff\xff\xff\x7f", 4)));
             }},
            {"entries out of order",
             [&](QByteArray good) {
                 // Copies the second entry's first eight bytes over the first entry's, which
                 // breaks the order of the entries.
                 rewrite(good.replace(firstFilm, 8, good.mid(firstFilm + 24, 8)));
             }},
            // A later copy was kept elsewhere (another program folder, or the
            // catalogue copied): the catalogue's record names that one.
            {"superseded",
             [&](QByteArray) {
                 // A newer copy kept in the other folder leaves this folder's copy out of date.
                 QVERIFY(TQuickSearchIndex::load(cat.db()).keep(cat.db(), other.path()));
             }},
            // Log entries it needs are gone.
            {"stale",
             [&](QByteArray) {
                 // Changes only the catalogue's record row; the file itself stays untouched.
                 cat.exec("update or insert into QUICKSEARCH_STORE (KIND, LOG_POSITION)"
                          " values (2, 1000000) matching (KIND)");
             }},
            // So many saves since that reading the tables is quicker.
            {"far behind",
             [&](QByteArray) {
                 // Each of the two statements changes every film row, so together they leave a
                 // large number of changes since the copy was kept.
                 cat.exec("update FILM set SORTNO = SORTNO + 1");
                 cat.exec("update FILM set SORTNO = SORTNO - 1");
             }},
        };
        // Each case is checked on its own fresh copy.
        for (const auto& test : cases) {
            // Clears the catalogue's records left by the previous case, including the one the
            // superseded case writes.
            cat.exec("delete from QUICKSEARCH_STORE");
            // Keeps a fresh copy whose restore must succeed before damage, so a failure afterwards
            // can only come from the damage.
            QVERIFY(TQuickSearchIndex::load(cat.db()).keep(cat.db(), folder.path()));
            QVERIFY2(TQuickSearchIndex::restore(cat.db(), folder.path()), test.what);
            // Reads the good file to hand to the damaging step.
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray good = file.readAll();
            file.close();
            // Cases that ignore the bytes change the catalogue instead of the file.
            test.damage(good);
            // The case name is shown if restore accepts the damaged copy.
            QVERIFY2(!TQuickSearchIndex::restore(cat.db(), folder.path()), test.what);
            // Opening falls back on the tables, with the engine's answers.
            const TQuickSearchIndex index = TQuickSearchIndex::open(cat.db(), folder.path());
            // One text that finds many films is enough to confirm the fallback answers.
            QCOMPARE(PagedFilmIds(cat.db(), &index, "o'b"), PlainFilmIds(cat.db(), "o'b"));
        }
    }

    // --- the popup ---

    void popupSearchesOnlyTheLatestText() {
        // Records any prompts shown; the last check requires that none was shown.
        TRecordingPrompt prompt;
        QWidget window;
        window.resize(900, 600);
        QLineEdit box(&window);
        QComboBox mode(&window);
        mode.addItems({"片名", "导演", "演员"});
        QTemporaryDir kept;
        // The popup works with an existing search box and mode box in a parent window, and keeps
        // its copy in a temporary folder.
        TQuickSearchPopup popup(m_cat->db(), prompt, box, mode, window, kept.path());
        window.show();
        // Counts the searches actually run and the films chosen.
        QSignalSpy searched(&popup, &TQuickSearchPopup::searched);
        QSignalSpy chosen(&popup, &TQuickSearchPopup::filmChosen);
        box.setFocus();
        // Typing queues text for searching; clearing and inserting new text at once means only the
        // final text may be searched.
        QTest::keyClicks(&box, "xyz"); // finds nothing, and is never searched
        box.clear();
        box.insert("教父");
        // Waits for the one search; the check below requires it was on the final text, not on
        // "xyz".
        QVERIFY(searched.wait());
        QCOMPARE(searched.size(), 1);
        QCOMPARE(searched.front().front().toString(), QString("教父"));
        // The result grid is found as a child of the window.
        auto* grid = window.findChild<QTableView*>("cxDBTB_film_search");
        QVERIFY(grid && grid->isVisible());
        // Three rows in sort order: film 1's two copies, then film 5, whose Chinese title sits in
        // column 2 of row 2.
        QCOMPARE(grid->model()->rowCount(), 3); // film 1's two copies, then film 5
        QCOMPARE(grid->model()->columnCount(), 8);
        QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QString("中文名"));
        QCOMPARE(grid->model()->index(2, 2).data().toString(), QString("教父2"));
        // Down walks into the grid; Enter there picks the row.
        QTest::keyClick(&box, Qt::Key_Down);
        // The keys that follow end on the third row, film 5, and Enter chooses it.
        QTest::keyClick(&box, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Down);
        // Choosing a film clears the box and hides the grid.
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.front().front().toInt(), 5);
        QVERIFY(box.text().isEmpty());
        QVERIFY(!grid->isVisible());
        // Enter right after typing acts on that text, not on an older answer.
        QTest::keyClicks(&box, "bwbj");
        // Enter right after typing "bwbj" must choose film 2, the only film matching those
        // initials, without waiting for the grid.
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen.back().front().toInt(), 2);
        // No message was shown during the whole test.
        QVERIFY(prompt.shown.isEmpty());
    }

    // Runs the command-line program against the shared catalogue; it has to be the last test
    // because it closes that catalogue.
    void commandLinePrintsJson() {
        // The test's own connection is closed first so the separate process can open the file.
        m_cat->close(); // the command-line program attaches by itself
        QTemporaryDir home;
        // A temporary home folder keeps the program's kept copy apart from any other run.
        const QStringList common{"--home", home.path(), "--catalogue", m_cat->path()};

        // The dotted text works on the command line as it does in the window.
        TCliResult result = RunCli(common + QStringList{"search", "The.Godfather"});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        const QJsonArray films = QJsonDocument::fromJson(result.out.toUtf8()).array();
        // Film 1 twice, then film 5; film 5 has no copy, so its capacity is JSON null while film
        // 1's is a number.
        QCOMPARE(films.size(), 3);
        const QJsonObject first = films.at(0).toObject();
        QCOMPARE(first["id"].toInt(), 1);
        QCOMPARE(first["titleCn"].toString(), QString("教父"));
        QCOMPARE(first["hdName"].toString(), QString("片库A"));
        QVERIFY(first["capacity"].isDouble());
        QVERIFY(films.at(2).toObject()["capacity"].isNull());
        // The first search kept a copy of the films' texts in the program folder.
        QCOMPARE(QDir(home.path() + "/SearchIndex").entryList(QDir::Files).size(), 1);

        // A film saved by another process is found by the next search (the
        // copy catches up from the catalogue's log).
        {
            // A separate connection writes a film, standing in for a save made by another process.
            auto db = TDatabase::open(m_cat->path(), TSeededCatalogue::params());
            TTransaction tr(*db);
            // Sort number 77 is after films 1 (sort 3) and 5 (sort 5), so the new film is the
            // fourth and last row.
            TQuery(tr).exec(
                "insert into FILM (ID, SORTNO, TITLE) values (77, 77, 'Godfather Redux')");
            tr.commit();
        }
        // This run has to pick up the film saved after the first run kept its copy.
        result = RunCli(common + QStringList{"search", "godfather"});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        const QJsonArray again = QJsonDocument::fromJson(result.out.toUtf8()).array();
        QCOMPARE(again.size(), 4);
        QCOMPARE(again.at(3).toObject()["id"].toInt(), 77);

        // The --actors search by initials returns one person with ID, name and English name.
        result = RunCli(common + QStringList{"search", "--actors", "zgr"});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QCOMPARE(QJsonDocument::fromJson(result.out.toUtf8()).array(),
                 (QJsonArray{QJsonObject{
                     {"id", 2}, {"name", "张国荣"}, {"englishName", "Leslie Cheung"}}}));

        // No search text gives exit code 1 and nothing on standard output.
        result = RunCli(common + QStringList{"search"});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.out.isEmpty());
    }
};

// Generates main() with an application object, which the popup's widgets need.
QTEST_MAIN(TestQuickSearch)
#include "tst_quicksearch.moc"
