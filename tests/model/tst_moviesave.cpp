// Writing whole films into real catalogue files: new and replaced films, the
// columns a replace keeps, duplicates, ratings, text limits, covers, my
// categories, saves that fail half-way, and the hook run after the commit.

#include "SeededCatalogue.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "model/MovieSave.h"
#include "model/Movies.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QtTest>

#include <functional>
#include <memory>

using TRecordEdit = std::function<void(TMovies&)>;
using TCatalogueEdit = std::function<void(TSeededCatalogue&)>;
using TTextSetter = std::function<void(TMovies&, const QString&)>;
// Registering these callable types lets data-driven rows carry a record edit, a catalogue edit or
// a text setter as a column, which the test functions then fetch with QFETCH and call.
Q_DECLARE_METATYPE(TRecordEdit)
Q_DECLARE_METATYPE(TCatalogueEdit)
Q_DECLARE_METATYPE(TTextSetter)

namespace {

// Builds a small 16×12 image of one colour, encoded in the given format. Covers made from
// different colours give different bytes, so the cover tests can tell which picture a row holds.
QByteArray Picture(const QColor& color, const char* format = "JPEG") {
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Shorthand for TSeededCatalogue::Row, so the seeding code can list column/value pairs inline.
QVariantHash Row(std::initializer_list<std::pair<const char*, QVariant>> values) {
    return TSeededCatalogue::Row(values);
}

// The reference rows the records below point at, and the user's categories:
// 影片地区 (1), 我的评分 (2), 获奖影片 (3) with 奥斯卡奖 (4) and 金球奖 (5)
// below it, all film level, and 版本 (6) at copy level.
void AddReferenceRows(TSeededCatalogue& cat) {
    // Persons 1–3 exist, so the directors and actors in FullRecord point at real rows.
    for (int id = 1; id <= 3; ++id)
        cat.insert("DICT_PERSON", Row({{"ID", id}, {"NAME", QStringLiteral("人%1").arg(id)}}));
    // 动作 appears twice, as IDs 3 and 4, so a lookup by that name is ambiguous. 犯罪 is ID 2.
    const QStringList genres{QStringLiteral("剧情"), QStringLiteral("犯罪"), QStringLiteral("动作"),
                             QStringLiteral("动作")};
    for (int i = 0; i < genres.size(); ++i)
        cat.insert("DICT_GENRE", Row({{"ID", i + 1}, {"NAME", genres[i]}, {"SORTNO", i + 1}}));
    for (int id : {1, 2, 3})
        cat.insert("DICT_SUBTITLES", Row({{"ID", id}, {"NAME", QString::number(id)}}));
    // Both IMDb numbers start with FLAG_COLL 0. The tests check that a save sets the flag for a
    // number some film now has and clears it again once no film has it.
    cat.insert("AWARDSFILM", Row({{"IMDBID", "0111161"}, {"FLAG_COLL", 0}}));
    cat.insert("AWARDSFILM", Row({{"IMDBID", "0068646"}, {"FLAG_COLL", 0}}));

    // id, CLASSIFICATION (0 film level, 1 copy level), PARENTID, LAYER and HASCHILDREN of one user
    // category.
    struct Category {
        int id, classification, parent, layer, children;
    };
    for (const Category& c :
         {Category{1, 0, 0, 1, 0}, Category{2, 0, 0, 1, 0}, Category{3, 0, 0, 1, 1},
          Category{4, 0, 3, 2, 0}, Category{5, 0, 3, 2, 0}, Category{6, 1, 0, 1, 0}}) {
        // Pads the ID to four digits, so category 3 gets table TB_0003, ID column ID_0003 and name
        // column NM_0003.
        const QString digits = QStringLiteral("%1").arg(c.id, 4, 10, QLatin1Char('0'));
        cat.insert("DICT_MYCUSTOM", Row({{"ID", c.id},
                                         {"DISNAME", QStringLiteral("分类%1").arg(c.id)},
                                         {"CLASSIFICATION", c.classification},
                                         {"TNAME", QString("TB_" + digits)},
                                         {"FID", QString("ID_" + digits)},
                                         {"FNAME", QString("NM_" + digits)},
                                         {"SORTNO", c.id},
                                         {"PARENTID", c.parent},
                                         {"LAYER", c.layer},
                                         {"HASCHILDREN", c.children}}));
    }
    // Category 6 is copy level, so its mark needs a column on COLLECTION. This adds ID_0006 for
    // it.
    cat.db().executeImmediate(QStringLiteral("alter table COLLECTION add ID_0006 integer"));
    // The category of each item 1–16 by position: items 1–4 in category 1, 5–9 in 2, 10–12 in 4,
    // 13–15 in 5 and 16 in 6. Category 3 has no items of its own.
    const int itemCategory[] = {1, 1, 1, 1, 2, 2, 2, 2, 2, 4, 4, 4, 5, 5, 5, 6};
    for (int id = 1; id <= 16; ++id)
        cat.insert("DICT_MYCUSTOM_ITEM", Row({{"ID", id},
                                              {"NAME", QStringLiteral("项%1").arg(id)},
                                              {"SORTNO", id},
                                              {"ITEM", itemCategory[id - 1]}}));
}

// Film 7 as an earlier save and the other parts of the program left it: kept
// columns filled, a cover, a category mark at each level, a watch record, and
// one row in every child table. Film 8 stands beside it.
void AddStoredFilms(TSeededCatalogue& cat) {
    // Cover row 5 is red, so the cover tests can tell a kept old picture from a new blue one.
    cat.insert("FILM_COVER", Row({{"ID", 5}, {"COVER", Picture(Qt::red)}}));
    cat.insert("FILM", Row({{"ID", 7},
                            {"TITLE", QStringLiteral("旧片名")},
                            {"SORTNO", 3},
                            {"COVERID", 5},
                            {"KVXID", "K7"},
                            {"NOTE", QStringLiteral("我的笔记")},
                            {"FLAG_AWARDS", 1},
                            {"IMDBID", "0000007"},
                            {"REPETITION", 1},
                            {"ID_0001", 1},
                            {"ID_0002", 5}}));
    // Film 8 is the bystander. Its rows carry IDs 8, 50 and 80, which is what the dump filter in
    // replaceKeepsPlaceAndForeignColumns looks for.
    cat.insert("FILM", Row({{"ID", 8}, {"TITLE", "other"}, {"SORTNO", 1}}));
    // Copy 70 carries the columns a replace must keep (VERID, VERNAME, FLAG_SELECT, FLAG_EXIST)
    // and those it must overwrite or clear (FLAG_WATCH, ID_0006).
    cat.insert("COLLECTION", Row({{"ID", 70},
                                  {"FILMID", 7},
                                  {"VERID", 3},
                                  {"VERNAME", QStringLiteral("版本")},
                                  {"FLAG_SELECT", 1},
                                  {"FLAG_EXIST", 1},
                                  {"FLAG_WATCH", 1},
                                  {"ID_0006", 16}}));
    cat.insert("COLLECTION", Row({{"ID", 80}, {"FILMID", 8}}));
    // Each child table gets row 40 for film 7 and row 50 for film 8. The largest ID per table is
    // therefore 50, so rows written later start at 51.
    for (const char* table :
         {"FILM_DIRECTOR", "FILM_GENRE", "FILM_PERSONATOR", "FILM_COUNTRY", "FILM_POSTER"}) {
        cat.insert(table, Row({{"ID", 40}, {"FILMID", 7}}));
        cat.insert(table, Row({{"ID", 50}, {"FILMID", 8}}));
    }
    // The copy-level child tables get the same pattern, hung on copies 70 and 80. The
    // COLLECTION_WATCH row 40 is one the replace must leave attached.
    for (const char* table : {"COLLECTION_SUBTITLES", "COLLECTION_AUDIO", "COLLECTION_BURNS",
                              "COLLECTION_FILES", "COLLECTION_WATCH"}) {
        cat.insert(table, Row({{"ID", 40}, {"COLLID", 70}}));
        cat.insert(table, Row({{"ID", 50}, {"COLLID", 80}}));
    }
}

// Only the ID is set. The save links people by ID, so the other fields can stay empty.
TPerson Person(int id) {
    TPerson person;
    person.ID = id;
    return person;
}

// A record with something in every list.
TMovies FullRecord() {
    // Starts from an empty record. The film info is filled as a whole, then the lists are set
    // through their own setters.
    TMovies movie;
    TFilmInfo info;
    info.Title = QStringLiteral("肖申克的救赎 The Shawshank Redemption");
    info.Title_cn = QStringLiteral("刺激1995");
    info.Title_en = QStringLiteral("The Shawshank Redemption");
    info.FilmYear = QStringLiteral("1994");
    info.IMDBID = QStringLiteral("0111161");
    info.IMDBRating = QStringLiteral("9.3");
    info.IMDBVotes = QStringLiteral("2500000");
    info.DoubanRating = QStringLiteral("9.7");
    // Four decimal places, so 28341800.0000. The film row is expected to store 28341800.
    info.BoxOffice = TDecimal(283418000000, 4);
    info.plot = QStringLiteral("一个很长的故事。");
    info.DIS_DIRECTOR = QStringLiteral("人1");
    movie.SetFilmInfo(info);
    movie.Set_Film_Directors({Person(1)});
    movie.Set_Film_Actors({Person(2), Person(3)});
    // One known genre, one not in the dictionary and one found twice. The expected genre IDs are
    // 2, 0, 0, while DIS_GENRE still lists all three names.
    movie.Set_Film_Genres({{0, {}, QStringLiteral("犯罪")},
                           {0, {}, QStringLiteral("没有这个")},
                           {0, {}, QStringLiteral("动作")}});
    movie.Set_Film_Countrys({{1, {}, QStringLiteral("美国")}, {2, {}, QStringLiteral("中国")}});

    // Reads the record's current copy info first and writes it back changed, so fields not set
    // here keep their defaults.
    TCollInfo copy = movie.Coll_Info();
    copy.CollDate = QDate(2024, 5, 6);
    // The last part of this folder, 肖申克, is what FOLDERNAME is expected to hold.
    copy.SavePath = QStringLiteral("E:\\电影\\肖申克");
    copy.GDID = 0;
    copy.Number = QStringLiteral("A-001");
    copy.CD_Price = TDecimal(1999, 2);
    movie.Set_Coll_Info(copy);
    // Subtitle 3 comes before 1 on purpose. The stored order and the DIS_SUBTITLES text "英 简"
    // follow the list, not the IDs.
    movie.Set_Coll_SubTitles({{3, QStringLiteral("英")}, {1, QStringLiteral("简")}});
    // The second track has no language, so DIS_AUDIO is expected to show it as plain "AC3" with no
    // brackets.
    movie.Set_Coll_Audio(
        {{0, "DTS", "1536", "6", QStringLiteral("英语")}, {0, "AC3", "", "2", ""}});
    // The first size is exactly 2^32 bytes, so FILESIZE must hold values past 32 bits.
    movie.Set_Coll_MediaFiles({{0, "a.mkv", "E:\\电影\\肖申克\\a.mkv", "4 GB", 4294967296LL},
                               {0, "b.mkv", "E:\\电影\\肖申克\\b.mkv", "1 GB", 1073741824LL}});
    movie.Set_Coll_Burns({{0, QStringLiteral("盘1"), QStringLiteral("柜子"), ""},
                          {0, "", "", QStringLiteral("备注")}});
    // Two paths end in the same file name P1.jpg. FILM_POSTER is expected to keep the name once,
    // giving two rows, not three.
    movie.Set_PosterFiles(
        {QStringLiteral("E:\\x\\P1.jpg"), QStringLiteral("/tmp/P1.jpg"), QStringLiteral("P2.jpg")});
    return movie;
}

// Every row of every table as text, so that two states of a catalogue can be
// compared whole.
QStringList DumpCatalogue(TSeededCatalogue& cat) {
    // Lists the user tables from the engine's RDB$RELATIONS, leaving out system tables and views,
    // so a table added by a test is included too.
    const QStringList tables =
        cat.column(QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where "
                                  "coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null"));
    TTransaction transaction(cat.db(), TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    QStringList rows;
    for (const QString& table : tables) {
        query.open(QStringLiteral("select * from ") + table);
        while (query.next()) {
            QStringList fields{table};
            for (int i = 0; i < query.fieldCount(); ++i) {
                const QVariant v = query.value(i);
                // A null becomes "<null>" and binary data becomes hex, so covers and empty values
                // also count in the comparison.
                fields << (!v.isValid()                          ? QStringLiteral("<null>")
                           : v.typeId() == QMetaType::QByteArray ? v.toByteArray().toHex()
                                                                 : v.toString());
            }
            rows << fields.join(u'|');
        }
    }
    // Sorting makes the result independent of the order in which the engine returns rows. Two
    // dumps are equal exactly when they hold the same rows.
    rows.sort();
    return rows;
}

// The table and owner column are spliced into the SQL text. Only the ID is bound, and the IDs come
// back in ascending order.
QStringList Ids(TSeededCatalogue& cat, const QString& table, const QString& owner, int id) {
    return cat.column(
        QStringLiteral("select ID from %1 where %2 = :ID order by ID").arg(table, owner),
        {{QStringLiteral("ID"), id}});
}

} // namespace

class TestMovieSave : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void newFilmIntoEmptyCatalogue();
    void replaceKeepsPlaceAndForeignColumns();
    void duplicateImdbNumbers();
    void ratings_data();
    void ratings();
    void textLimits_data();
    void textLimits();
    void tooLongPathRefusesTheSave_data();
    void tooLongPathRefusesTheSave();
    void cover_data();
    void cover();
    void myCategories();
    void failedSaveChangesNothing_data();
    void failedSaveChangesNothing();
    void fingerprintHookCannotHurt();

private:
    // Each test gets its own copy of a template file. A save in one test therefore never shows up
    // in another.
    std::unique_ptr<TSeededCatalogue> emptyCatalogue() {
        return TSeededCatalogue::copyOf(m_empty->path());
    }
    std::unique_ptr<TSeededCatalogue> catalogueWithFilm7() {
        return TSeededCatalogue::copyOf(m_withFilm7->path());
    }

    std::unique_ptr<TSeededCatalogue> m_empty;
    std::unique_ptr<TSeededCatalogue> m_withFilm7;
};

// Builds the two templates once per run. The one with film 7 is a copy of the empty one with the
// stored films added, so both share the same reference rows.
void TestMovieSave::initTestCase() {
    m_empty = std::make_unique<TSeededCatalogue>();
    AddReferenceRows(*m_empty);
    m_empty->close();
    m_withFilm7 = TSeededCatalogue::copyOf(m_empty->path());
    AddStoredFilms(*m_withFilm7);
    m_withFilm7->close();
}

void TestMovieSave::newFilmIntoEmptyCatalogue() {
    auto cat = emptyCatalogue();
    QList<std::pair<int, QString>> offers;
    TSaveOptions options;
    // Records every fingerprint offer, so the test can check how many offers are made and with
    // which film ID and file.
    options.offerFingerprint = [&](int id, const QString& file, const TMovies&) {
        offers << std::pair(id, file);
    };

    // The first film in an empty catalogue gets ID 1. Exactly one offer follows, carrying the film
    // ID and the full path of the first media file only.
    QCOMPARE(Save(cat->db(), FullRecord(), SaveNewFilm, 0, options), 1);
    QCOMPARE(offers,
             (QList<std::pair<int, QString>>{{1, QStringLiteral("E:\\电影\\肖申克\\a.mkv")}}));

    // Joins the columns into one string, so one comparison covers the whole film row.
    const QString film = cat->scalar(
        "select ID || '|' || SORTNO || '|' || TITLE || '|' || PYM || '|' || PYM_TITLE_CN || '|' || "
        "IMDBRATING || '|' || RATINGPICID || '|' || IMDBVOTES || '|' || DOUBANRATING || '|' || "
        "DOUBANVOTES || '|' || BOXOFFICE || '|' || REPETITION || '|' || COVERID || '|' || "
        "DIS_GENRE || '|' || COUNTRY || '|' || PLOT from FILM");
    // Among the expected values: IMDb 9.3 gives RATINGPICID 9; DOUBANVOTES and COVERID are 0
    // because the record has neither; REPETITION 1 because no other film has 0111161; PYM is the
    // title's upper-case letter form followed by PYM_TITLE_CN.
    QCOMPARE(film,
             QStringLiteral(
                 "1|1|肖申克的救赎 The Shawshank Redemption|XSKDJSTHESHAWSHANKREDEMPTIONCJ1995|"
                 "CJ1995|9.3|9|2500000|9.7|0|28341800|1|0|犯罪 没有这个 动作|美国 中国|"
                 "一个很长的故事。"));
    // COLLDATE, SAVEDIR and the flags come from the copy info. The DIS_ columns are texts built
    // from the copy's lists, and CD_PRICE 1999 with two places reads 19.99.
    const QString copy = cat->scalar(
        "select ID || '|' || FILMID || '|' || COLLDATE || '|' || SAVEDIR || '|' || FOLDERNAME || "
        "'|' "
        "|| DIS_SUBTITLES || '|' || DIS_AUDIO || '|' || DIS_BURNS || '|' || CD_PRICE || '|' || "
        "FLAG_WATCH from COLLECTION");
    QCOMPARE(copy, QStringLiteral("1|1|2024-05-06|E:\\电影\\肖申克|肖申克|英 简|DTS(英语) AC3|"
                                  "[盘1 - 柜子 - ] [备注]|19.99|0"));

    auto rows = [&](const char* sql) { return cat->column(QLatin1String(sql)); };
    // Each child row carries a SUBID counting from 1 within its film or copy, beside the foreign
    // key.
    QCOMPARE(rows("select FILMID || ':' || SUBID || ':' || PERSONID from FILM_DIRECTOR"),
             QStringList{"1:1:1"});
    QCOMPARE(rows("select SUBID || ':' || PERSONID from FILM_PERSONATOR order by ID"),
             (QStringList{"1:2", "2:3"}));
    // By Chinese name; a name missing from the dictionary or found twice gives 0.
    QCOMPARE(rows("select SUBID || ':' || GENREID from FILM_GENRE order by ID"),
             (QStringList{"1:2", "2:0", "3:0"}));
    QCOMPARE(rows("select COUNTRYID from FILM_COUNTRY order by SUBID"), (QStringList{"1", "2"}));
    QCOMPARE(rows("select COLLID || ':' || SUBTITLESID from COLLECTION_SUBTITLES order by SUBID"),
             (QStringList{"1:3", "1:1"}));
    QCOMPARE(rows("select FORMAT || ':' || LANGUAGE || ':' || CHANNEL from COLLECTION_AUDIO "
                  "order by SUBID"),
             (QStringList{"DTS:英语:6", "AC3::2"}));
    QCOMPARE(rows("select FILENAME || ':' || FILESIZE from COLLECTION_FILES order by SUBID"),
             (QStringList{"a.mkv:4294967296", "b.mkv:1073741824"}));
    QCOMPARE(rows("select NAME || ':' || LOCATION || ':' || NOTE from COLLECTION_BURNS "
                  "order by SUBID"),
             (QStringList{"盘1:柜子:", "::备注"}));
    // File names only, each once, numbered as inserted.
    QCOMPARE(rows("select SORTNO || ':' || POSTERFILENAME from FILM_POSTER order by ID"),
             (QStringList{"1:P1.jpg", "2:P2.jpg"}));
    // Saving a film with 0111161 sets that number's FLAG_COLL to 1. The other number stays at 0.
    QCOMPARE(rows("select IMDBID || ':' || FLAG_COLL from AWARDSFILM order by IMDBID"),
             (QStringList{"0068646:0", "0111161:1"}));

    // A record with only a title still makes a film and a copy row. Both take ID 2, and SORTNO
    // follows as 2.
    TMovies second;
    second.Film_info().Title = QStringLiteral("第二部");
    QCOMPARE(Save(cat->db(), second, SaveNewFilm, 0, options), 2);
    QCOMPARE(cat->scalar("select SORTNO || ':' || COLLECTION.ID from FILM join COLLECTION on "
                         "COLLECTION.FILMID = FILM.ID where FILM.ID = 2"),
             QStringLiteral("2:2"));
    QCOMPARE(offers.size(), 1); // no media file, nothing to offer
}

void TestMovieSave::replaceKeepsPlaceAndForeignColumns() {
    auto cat = catalogueWithFilm7();
    // Keeps only film 8's rows, which carry 8, 50 or 80 between separators, so the end of the test
    // can show the replace left them alone.
    const QStringList film8Before =
        DumpCatalogue(*cat).filter(QRegularExpression("\\|(8|50|80)\\|"));
    TMovies movie = FullRecord();
    // This IMDb number is already film 7's own, so no other film shares it and REPETITION stays 1.
    movie.Film_info().IMDBID = QStringLiteral("0000007");
    // Marks category 1 with item 2. Film 7's earlier mark in category 2 is not listed, so the
    // replace should clear it.
    movie.Set_MyCustom({{1, 2, {}, {}}});

    // Replacing returns the ID it was given. The film keeps its row rather than getting a new one.
    QCOMPARE(Save(cat->db(), movie, SaveReplaceFilm, 7, {}), 7);

    // SORTNO, COVERID, KVXID, NOTE and FLAG_AWARDS keep their stored values, and TITLE comes from
    // the record. COVERID stays 5 because FullRecord has no cover.
    QCOMPARE(
        cat->scalar("select SORTNO || '|' || COVERID || '|' || KVXID || '|' || NOTE || '|' || "
                    "FLAG_AWARDS || '|' || TITLE || '|' || REPETITION || '|' || ID_0001 || '|' "
                    "|| coalesce(ID_0002, 'null') from FILM where ID = 7"),
        QStringLiteral("3|5|K7|我的笔记|1|肖申克的救赎 The Shawshank Redemption|1|2|null"));
    // The copy stays in place, so its watch records still belong to it.
    QCOMPARE(
        cat->column("select ID || '|' || VERID || '|' || VERNAME || '|' || FLAG_SELECT || '|' || "
                    "FLAG_EXIST || '|' || FLAG_WATCH || '|' || coalesce(ID_0006, 'null') || '|' "
                    "|| NUMBER from COLLECTION where FILMID = 7"),
        QStringList{"70|3|版本|1|1|0|null|A-001"});
    // Row 40 in COLLECTION_WATCH still hangs on copy 70, because the copy row was updated in place
    // rather than deleted and inserted.
    QCOMPARE(Ids(*cat, "COLLECTION_WATCH", "COLLID", 70), QStringList{"40"});
    // Child rows are written anew after the largest ID of their table.
    QCOMPARE(Ids(*cat, "FILM_DIRECTOR", "FILMID", 7), QStringList{"51"});
    QCOMPARE(Ids(*cat, "FILM_PERSONATOR", "FILMID", 7), (QStringList{"51", "52"}));
    QCOMPARE(Ids(*cat, "FILM_GENRE", "FILMID", 7), (QStringList{"51", "52", "53"}));
    QCOMPARE(Ids(*cat, "FILM_COUNTRY", "FILMID", 7), (QStringList{"51", "52"}));
    QCOMPARE(Ids(*cat, "FILM_POSTER", "FILMID", 7), (QStringList{"51", "52"}));
    QCOMPARE(Ids(*cat, "COLLECTION_FILES", "COLLID", 70), (QStringList{"51", "52"}));
    QCOMPARE(Ids(*cat, "COLLECTION_AUDIO", "COLLID", 70), (QStringList{"51", "52"}));
    QCOMPARE(Ids(*cat, "COLLECTION_SUBTITLES", "COLLID", 70), (QStringList{"51", "52"}));
    QCOMPARE(Ids(*cat, "COLLECTION_BURNS", "COLLID", 70), (QStringList{"51", "52"}));
    // Still two films: the replace added no film row.
    QCOMPARE(cat->scalar("select count(*) from FILM"), QStringLiteral("2"));
    QCOMPARE(DumpCatalogue(*cat).filter(QRegularExpression("\\|(8|50|80)\\|")), film8Before);

    // A stored film that lost its copy row gets one again.
    cat->exec("delete from COLLECTION where ID = 70");
    // The copy row is created again and takes ID 81, one past copy 80, the largest remaining
    // COLLECTION ID.
    QCOMPARE(Save(cat->db(), movie, SaveReplaceFilm, 7, {}), 7);
    QCOMPARE(cat->column("select ID from COLLECTION where FILMID = 7"), QStringList{"81"});
}

void TestMovieSave::duplicateImdbNumbers() {
    auto cat = emptyCatalogue();
    TMovies movie;
    movie.Film_info().IMDBID = QStringLiteral("0111161");
    // Saving the same record twice gives two films with the same IMDb number. Both are then
    // expected to carry REPETITION 2.
    const int first = Save(cat->db(), movie, SaveNewFilm, 0, {});
    const int second = Save(cat->db(), movie, SaveNewFilm, 0, {});
    auto repetitions = [&] {
        return cat->column(
            "select IMDBID || ':' || coalesce(REPETITION, 'null') from FILM order by ID");
    };
    QCOMPARE(repetitions(), (QStringList{"0111161:2", "0111161:2"}));
    // Saving a film again does not count it twice.
    Save(cat->db(), movie, SaveReplaceFilm, second, {});
    QCOMPARE(repetitions(), (QStringList{"0111161:2", "0111161:2"}));

    // A film that takes another number leaves its old group, which is recounted;
    // the awards data forgets a number no film has any more.
    movie.Film_info().IMDBID = QStringLiteral("0068646");
    // The second film moves to 0068646. The first film is now alone with 0111161, so both groups
    // count 1.
    Save(cat->db(), movie, SaveReplaceFilm, second, {});
    QCOMPARE(repetitions(), (QStringList{"0111161:1", "0068646:1"}));
    // The first film joins 0068646, so that group counts 2. No film keeps 0111161, so its
    // FLAG_COLL goes back to 0.
    Save(cat->db(), movie, SaveReplaceFilm, first, {});
    QCOMPARE(repetitions(), (QStringList{"0068646:2", "0068646:2"}));
    QCOMPARE(cat->column("select IMDBID || ':' || FLAG_COLL from AWARDSFILM order by IMDBID"),
             (QStringList{"0068646:1", "0111161:0"}));
    movie.Film_info().IMDBID.clear();
    // An empty IMDb number belongs to no group. REPETITION becomes null rather than a count.
    Save(cat->db(), movie, SaveReplaceFilm, first, {});
    QCOMPARE(repetitions(), (QStringList{":null", "0068646:1"}));

    // Newer IMDb numbers have eight digits, one more than the awards data holds.
    movie.Film_info().IMDBID = QStringLiteral("10872600");
    // An eight-digit number still saves, as the third film.
    QCOMPARE(Save(cat->db(), movie, SaveNewFilm, 0, {}), 3);
}

void TestMovieSave::ratings_data() {
    QTest::addColumn<QString>("imdb");
    QTest::addColumn<QString>("douban");
    QTest::addColumn<QString>("votes");
    // RATINGPICID is rounded from the IMDb rating when it is above 0, and from Douban otherwise.
    // Halves round up, so 7.5 gives 8.
    QTest::addColumn<QString>("stored"); // IMDBRATING|DOUBANRATING|RATINGPICID|IMDBVOTES

    QTest::newRow("half rounds up") << "7.5"
                                    << ""
                                    << "120"
                                    << "7.5|0.0|8|120";
    QTest::newRow("no IMDb rating, Douban") << ""
                                            << "6.4"
                                            << ""
                                            << "0.0|6.4|6|0";
    // The stored ratings round to one place: 7.45 to 7.5, 8.25 to 8.3. RATINGPICID is 7, not 8, so
    // it is rounded from 7.45 itself, not from the stored 7.5.
    QTest::newRow("exact decimals") << "7.45"
                                    << "8.25"
                                    << ""
                                    << "7.5|8.3|7|0";
    QTest::newRow("IMDb 0 falls to Douban") << "0"
                                            << "5.5"
                                            << ""
                                            << "0.0|5.5|6|0";
    // Text that does not parse counts as no value: "N/A" stores 0.0, and "1,234" stores no votes.
    // The picture comes from Douban's 8.5, which rounds up to 9.
    QTest::newRow("not numbers") << "N/A"
                                 << "8.5"
                                 << "1,234"
                                 << "0.0|8.5|9|0";
    // A rating the column cannot hold is dropped, like text that does not parse, and "x" gives 0
    // votes. With no rating left, RATINGPICID is 0.
    QTest::newRow("too large for the column") << "150"
                                              << ""
                                              << "x"
                                              << "0.0|0.0|0|0";
    // Surrounding blanks are ignored. 6.49 stores 6.5 but gives picture 6, rounded from the raw
    // value.
    QTest::newRow("blanks around") << " 6.49 "
                                   << ""
                                   << " 42 "
                                   << "6.5|0.0|6|42";
}

// Each row uses a fresh empty catalogue, so the single FILM row read back is the one just saved.
void TestMovieSave::ratings() {
    QFETCH(QString, imdb);
    QFETCH(QString, douban);
    QFETCH(QString, votes);
    QFETCH(QString, stored);
    auto cat = emptyCatalogue();
    TMovies movie;
    movie.Film_info().IMDBRating = imdb;
    movie.Film_info().DoubanRating = douban;
    movie.Film_info().IMDBVotes = votes;
    Save(cat->db(), movie, SaveNewFilm, 0, {});
    QCOMPARE(cat->scalar("select IMDBRATING || '|' || DOUBANRATING || '|' || RATINGPICID || '|' || "
                         "IMDBVOTES from FILM"),
             stored);
}

void TestMovieSave::textLimits_data() {
    QTest::addColumn<TTextSetter>("set");
    // The row's setter writes the input into one field of the record. The test then reads the
    // named column back from the only row of its table.
    QTest::addColumn<QString>("column"); // "TABLE.COLUMN"
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("stored");

    const TTextSetter title = [](TMovies& m, const QString& t) { m.Film_info().Title = t; };
    const QString emoji = QStringLiteral("😀");
    const QString a = QStringLiteral("a"), ying = QStringLiteral("影");
    // ASCII text is cut at 256 characters.
    QTest::newRow("300 characters") << title << "FILM.TITLE" << a.repeated(300) << a.repeated(256);
    // FILMYEAR keeps four characters of five.
    QTest::newRow("five-character year")
        << TTextSetter([](TMovies& m, const QString& t) { m.Film_info().FilmYear = t; })
        << "FILM.FILMYEAR"
        << "20101"
        << "2010";
    // 256 Chinese characters are 768 bytes; TITLE holds 512.
    QTest::newRow("long Chinese title")
        << title << "FILM.TITLE" << ying.repeated(300) << ying.repeated(170);
    // A cut at 256 characters would split the emoji's surrogate pair. The whole pair is dropped
    // instead, leaving 255 characters.
    QTest::newRow("pair at the character limit")
        << title << "FILM.TITLE" << a.repeated(255) + emoji + a << a.repeated(255);
    // 2 + 169×3 = 509 bytes. The 4-byte emoji would make 513, past 512, so it is dropped whole.
    QTest::newRow("pair at the byte limit")
        << title << "FILM.TITLE" << a + a + ying.repeated(169) + emoji
        << a + a + ying.repeated(169);
    // TITLE_CN is cut at 256 characters like TITLE, even though they are Chinese.
    QTest::newRow("Chinese title that fits")
        << TTextSetter([](TMovies& m, const QString& t) { m.Film_info().Title_cn = t; })
        << "FILM.TITLE_CN" << ying.repeated(300) << ying.repeated(256);
    // 682 characters are 2046 bytes. One more would be 2049.
    QTest::newRow("long cast list")
        << TTextSetter([](TMovies& m, const QString& t) { m.Film_info().DIS_PERSONATOR = t; })
        << "FILM.DIS_PERSONATOR" << ying.repeated(1100) << ying.repeated(682);
    // 42 Chinese characters are 126 bytes. One more would be 129.
    QTest::newRow("copy number") << TTextSetter([](TMovies& m, const QString& t) {
        m.Coll_Info().Number = t;
    }) << "COLLECTION.NUMBER" << ying.repeated(100)
                                 << ying.repeated(42);
    // 85 Chinese characters are exactly 255 bytes.
    QTest::newRow("audio format") << TTextSetter([](TMovies& m, const QString& t) {
        m.Set_Coll_Audio({{0, t, {}, {}, {}}});
    }) << "COLLECTION_AUDIO.FORMAT"
                                  << ying.repeated(100) << ying.repeated(85);
    // A path is never cut (see tooLongPathRefusesTheSave); one that just fits is whole.
    const QString fullWidth = "E:" + ying.repeated(426); // 1280 bytes
    // A path of exactly 1280 bytes is stored whole. tooLongPathRefusesTheSave shows that anything
    // longer is refused, not cut.
    QTest::newRow("media file path at the column's width")
        << TTextSetter([](TMovies& m, const QString& t) {
               m.Set_Coll_MediaFiles({{0, {}, t, {}, 1}});
           })
        << "COLLECTION_FILES.FULLFILENAME" << fullWidth << fullWidth;
    // As with the copy number, 42 characters, 126 bytes, are kept.
    QTest::newRow("burned disc") << TTextSetter([](TMovies& m, const QString& t) {
        m.Set_Coll_Burns({{0, t, {}, {}}});
    }) << "COLLECTION_BURNS.NAME" << ying.repeated(50)
                                 << ying.repeated(42);
}

void TestMovieSave::textLimits() {
    QFETCH(TTextSetter, set);
    QFETCH(QString, column);
    QFETCH(QString, input);
    QFETCH(QString, stored);
    auto cat = emptyCatalogue();
    TMovies movie;
    set(movie, input);
    Save(cat->db(), movie, SaveNewFilm, 0, {});
    // Splits "TABLE.COLUMN" into the table and column for the query.
    const QStringList parts = column.split(u'.');
    QCOMPARE(cat->scalar(QStringLiteral("select %1 from %2").arg(parts[1], parts[0])), stored);
}

// A cut path names another file: a path or file name longer than its column
// refuses the whole save, and the message names the field.
void TestMovieSave::tooLongPathRefusesTheSave_data() {
    // 0 saves a new film and 1 replaces film 7, as the row names show.
    QTest::addColumn<int>("mode");
    QTest::addColumn<TRecordEdit>("edit");
    QTest::addColumn<QString>("message");

    const QString ying = QStringLiteral("影");
    const QString longPath = "E:\\" + ying.repeated(500); // 1503 bytes
    const TRecordEdit longSaveDir = [=](TMovies& m) { m.Coll_Info().SavePath = longPath; };
    QTest::newRow("save folder, new film") << 0 << longSaveDir << "保存路径太长（超过 1280 字节";
    QTest::newRow("save folder, replace") << 1 << longSaveDir << "保存路径太长（超过 1280 字节";
    // The folder fits SAVEDIR, its last part not FOLDERNAME.
    QTest::newRow("folder name") << 1 << TRecordEdit([=](TMovies& m) {
        // 3 + 342×3 = 1029 bytes, within SAVEDIR. The last part alone is 1026 bytes, over 1024.
        m.Coll_Info().SavePath = "E:\\" + ying.repeated(342);
    }) << "文件夹名太长（超过 1024 字节";
    QTest::newRow("media file path") << 1 << TRecordEdit([=](TMovies& m) {
        m.Set_Coll_MediaFiles({{0, "a.mkv", longPath + "\\a.mkv", "", 1}});
    }) << "媒体文件路径太长";
    QTest::newRow("media file name") << 0 << TRecordEdit([=](TMovies& m) {
        // 427 Chinese characters are 1281 bytes, one over the 1280 that fits a path column.
        m.Set_Coll_MediaFiles({{0, ying.repeated(427), "E:\\a.mkv", "", 1}});
    }) << "媒体文件名太长";
    QTest::newRow("media information file")
        << 1 << TRecordEdit([=](TMovies& m) { m.Coll_Info().MediaFileName = longPath; })
        << "媒体信息文件路径太长";
    QTest::newRow("poster file name") << 1 << TRecordEdit([=](TMovies& m) {
        // 171×3 + 4 = 517 bytes, over 512. The first, short poster name does not save the record.
        m.Set_PosterFiles({"P1.jpg", ying.repeated(171) + ".jpg"});
    }) << "海报文件名太长（超过 512 字节";
}

void TestMovieSave::tooLongPathRefusesTheSave() {
    QFETCH(int, mode);
    QFETCH(TRecordEdit, edit);
    QFETCH(QString, message);
    auto cat = catalogueWithFilm7();
    TMovies movie = FullRecord();
    edit(movie);
    // Taken before the save, so the comparison after the throw shows that the refused save wrote
    // nothing at all.
    const QStringList before = DumpCatalogue(*cat);
    try {
        Save(cat->db(), movie, mode, 7, {});
        QFAIL("the save went through");
    } catch (const TDbError& e) {
        // The message must name the field at fault and also say the film was not saved. QVERIFY2
        // prints the message when either check fails.
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        QVERIFY2(e.message().contains("影片未保存"), qPrintable(e.message()));
    }
    QCOMPARE(DumpCatalogue(*cat), before);
}

void TestMovieSave::cover_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("settings");
    // The expected COVERID and the bytes of that row, plus the full list of FILM_COVER IDs after
    // the save. The list catches rows that are left over or missing.
    QTest::addColumn<QByteArray>("picture"); // empty: the record has no cover
    QTest::addColumn<int>("coverId");
    QTest::addColumn<QByteArray>("stored"); // the cover row's picture
    QTest::addColumn<QStringList>("rows");  // IDs of FILM_COVER, 0 the default picture

    const QByteArray blue = Picture(Qt::blue), red = Picture(Qt::red);
    // A new film's cover takes ID 6, after red row 5. Row 5 stays, since it belongs to film 7.
    QTest::newRow("new film") << 0 << "" << blue << 6 << blue << QStringList{"0", "5", "6"};
    // A replaced picture's row goes (one cover row per film) before the new
    // row takes the next free ID.
    QTest::newRow("replaced film, new cover")
        << 1 << "DonotUpdateCover=0" << blue << 1 << blue << QStringList{"0", "1"};
    // With DonotUpdateCover=1 a replace keeps row 5 and its red picture, even though the record
    // brings a blue one.
    QTest::newRow("DonotUpdateCover keeps the old picture")
        << 1 << "DonotUpdateCover=1" << blue << 5 << red << QStringList{"0", "5"};
    // A record with no cover leaves film 7's cover as it is.
    QTest::newRow("record without cover")
        << 1 << "" << QByteArray() << 5 << red << QStringList{"0", "5"};
}

void TestMovieSave::cover() {
    QFETCH(int, mode);
    QFETCH(QString, settings);
    QFETCH(QByteArray, picture);
    QFETCH(int, coverId);
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, rows);
    auto cat = catalogueWithFilm7();
    // Writes a vovo.cfg with a [DownLoadFilmInfo] section into the catalogue's folder.
    // ReadSaveOptions turns it into the save options, so each row's setting takes effect.
    const QString settingsPath = cat->folder() + QStringLiteral("/vovo.cfg");
    QFile file(settingsPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[DownLoadFilmInfo]\n" + settings.toUtf8() + "\n");
    file.close();
    TMovies movie;
    movie.SetFilm_CoverPhoto(picture);
    movie.SetFilm_HavCover(!picture.isEmpty());

    const int id = Save(cat->db(), movie, mode, 7, ReadSaveOptions(settingsPath));

    QCOMPARE(cat->scalar("select COVERID from FILM where ID = :ID", {{"ID", id}}),
             QString::number(coverId));
    TTransaction transaction(cat->db(), TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select ID, COVER from FILM_COVER order by ID"));
    QStringList ids;
    // Collects every cover ID. Only the film's own row has its bytes compared.
    while (query.next()) {
        ids << query.value(0).toString();
        if (query.value(0).toInt() == coverId)
            QCOMPARE(query.value(1).toByteArray(), stored);
    }
    QCOMPARE(ids, rows);
}

void TestMovieSave::myCategories() {
    auto cat = catalogueWithFilm7();
    // A picture of another kind is stored as a JPEG.
    TMovies movie;
    // Saved as PNG. The stored cover is read back below and must be a JPEG.
    movie.SetFilm_CoverPhoto(Picture(Qt::green, "PNG"));
    movie.SetFilm_HavCover(true);
    // Category IDs first, then item IDs.
    movie.Set_MyCustom({{4, 10, {}, {}},    // 奥斯卡奖 below 获奖影片
                        {1, 2, {}, {}},     // 影片地区
                        {6, 16, {}, {}},    // copy level
                        {5, 999, {}, {}}}); // an item deleted meanwhile

    const int id = Save(cat->db(), movie, SaveNewFilm, 0, {});

    auto marks = [&](int film) {
        return cat->scalar("select coalesce(f.ID_0001, 'null') || coalesce(f.ID_0002, 'null') || "
                           "coalesce(f.ID_0003, 'null') || coalesce(f.ID_0004, 'null') || "
                           "coalesce(f.ID_0005, 'null') || '|' || coalesce(c.ID_0006, 'null') "
                           "from FILM f join COLLECTION c on c.FILMID = f.ID where f.ID = :ID",
                           {{"ID", film}});
    };
    // The film gets ID_0001 = 2 and ID_0004 = 10. ID_0003, the column of category 4's parent, is
    // filled as well. ID_0005 stays null because item 999 does not exist, and the copy gets 16 in
    // ID_0006.
    QCOMPARE(marks(id), QStringLiteral("2null310null|16"));
    {
        TTransaction transaction(cat->db(), TTransaction::Access::ReadOnly);
        TQuery query(transaction);
        query.open(QStringLiteral("select c.COVER from FILM_COVER c join FILM f on "
                                  "f.COVERID = c.ID where f.ID = :ID"),
                   {{QStringLiteral("ID"), id}});
        QVERIFY(query.next());
        QByteArray bytes = query.value(0).toByteArray();
        QBuffer buffer(&bytes);
        // QImageReader looks at the bytes themselves, so this checks the stored format, not a
        // label.
        QCOMPARE(QImageReader(&buffer).format(), QByteArray("jpeg"));
    }

    // Replacing clears every category the record does not list.
    movie.Set_MyCustom({{2, 6, {}, {}}});
    // Without a cover the replace leaves film 7's cover alone, so only the category marks change.
    movie.SetFilm_HavCover(false);
    Save(cat->db(), movie, SaveReplaceFilm, 7, {});
    // Only ID_0002 = 6 remains. Film 7's stored ID_0001 and the copy's ID_0006 are both cleared.
    QCOMPARE(marks(7), QStringLiteral("null6nullnullnull|null"));
}

void TestMovieSave::failedSaveChangesNothing_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("filmId");
    QTest::addColumn<TCatalogueEdit>("prepare");
    QTest::addColumn<TRecordEdit>("edit");

    const TCatalogueEdit nothing = [](TSeededCatalogue&) {};
    const TRecordEdit asIs = [](TMovies&) {};
    // The engine refuses the second media file row, after the film row, its
    // children and the copy row were written.
    const TCatalogueEdit checkedSizes = [](TSeededCatalogue& cat) {
        cat.db().executeImmediate(QStringLiteral(
            "alter table COLLECTION_FILES add constraint CHK_FILESIZE check (FILESIZE >= 0)"));
    };
    const TRecordEdit negativeSize = [](TMovies& m) {
        m.Set_Coll_MediaFiles({{0, "a", "a", "", 1}, {0, "b", "b", "", -1}});
    };
    QTest::newRow("child row refused, replace") << 1 << 7 << checkedSizes << negativeSize;
    QTest::newRow("child row refused, new film") << 0 << 0 << checkedSizes << negativeSize;

    // A copy-level category whose column is missing: the new film fails at its
    // very last statement, the replaced one when its copy row is rewritten.
    const TCatalogueEdit categoryWithoutColumn = [](TSeededCatalogue& cat) {
        cat.insert("DICT_MYCUSTOM",
                   Row({{"ID", 7}, {"CLASSIFICATION", 1}, {"FID", "ID_0007"}, {"LAYER", 1}}));
        cat.insert("DICT_MYCUSTOM_ITEM", Row({{"ID", 17}, {"ITEM", 7}}));
    };
    const TRecordEdit inThatCategory = [](TMovies& m) { m.Set_MyCustom({{7, 17, {}, {}}}); };
    QTest::newRow("unknown column, new film") << 0 << 0 << categoryWithoutColumn << inThatCategory;
    QTest::newRow("unknown column, replace") << 1 << 7 << categoryWithoutColumn << inThatCategory;

    // The category's FID holds text that is not a plain column name. The test expects the save to
    // throw and leave everything as it was.
    QTest::newRow("damaged category name") << 1 << 7 << TCatalogueEdit([](TSeededCatalogue& cat) {
        cat.exec("update DICT_MYCUSTOM set FID = 'ID_0001 = 0, TITLE' where ID = 1");
    }) << asIs;
    QTest::newRow("cover that is no picture") << 1 << 7 << nothing << TRecordEdit([](TMovies& m) {
        m.SetFilm_CoverPhoto("not a picture");
        m.SetFilm_HavCover(true);
    });
    // Replacing film 99, which does not exist, must throw rather than create it.
    QTest::newRow("film to replace does not exist") << 1 << 99 << nothing << asIs;
}

void TestMovieSave::failedSaveChangesNothing() {
    QFETCH(int, mode);
    QFETCH(int, filmId);
    QFETCH(TCatalogueEdit, prepare);
    QFETCH(TRecordEdit, edit);
    auto cat = catalogueWithFilm7();
    prepare(*cat);
    TMovies movie = FullRecord();
    // Category marks at film and copy level, so a rollback has to restore both FILM and COLLECTION
    // columns.
    movie.Set_MyCustom({{4, 10, {}, {}}, {6, 16, {}, {}}});
    edit(movie);
    TSaveOptions options;
    bool offered = false;
    options.offerFingerprint = [&](int, const QString&, const TMovies&) { offered = true; };
    // Taken after prepare, so the schema and rows added by that edit are part of the state that
    // must survive.
    const QStringList before = DumpCatalogue(*cat);

    QVERIFY_THROWS_EXCEPTION(TDbError, Save(cat->db(), movie, mode, filmId, options));

    // The whole catalogue is unchanged, film 8 and film 7's kept columns included. The hook was
    // never called, since the failed save had nothing to offer.
    QCOMPARE(DumpCatalogue(*cat), before);
    QVERIFY(!offered);
}

void TestMovieSave::fingerprintHookCannotHurt() {
    auto cat = emptyCatalogue();
    TSaveOptions options;
    // The hook runs after the commit, so whatever it throws must not undo the film or escape from
    // Save.
    options.offerFingerprint = [](int, const QString&, const TMovies&) {
        throw std::runtime_error("service down");
    };
    QCOMPARE(Save(cat->db(), FullRecord(), SaveNewFilm, 0, options), 1);
    // A thrown value that is no std::exception is absorbed as well.
    options.offerFingerprint = [](int, const QString&, const TMovies&) { throw 42; };
    QCOMPARE(Save(cat->db(), FullRecord(), SaveNewFilm, 0, options), 2);
    // Both films are in the catalogue, so neither throwing hook rolled anything back.
    QCOMPARE(cat->column("select ID from FILM order by ID"), (QStringList{"1", "2"}));
}

QTEST_GUILESS_MAIN(TestMovieSave)
#include "tst_moviesave.moc"
