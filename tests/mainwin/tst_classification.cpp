// The classification trees of the film page and the film lists their nodes
// select, on a real catalogue made from the program's own seed (its genres,
// countries with two spellings, ratings and user classifications).

#include "CliRunner.h"
#include "SeededCatalogue.h"

#include "db/DbError.h"
#include "db/Lookups.h"
#include "mainwin/ClassificationNumbers.h"
#include "mainwin/ClassificationSql.h"
#include "mainwin/CustomTree.h"
#include "mainwin/FilmListModel.h"
#include "mainwin/FilmListQuery.h"
#include "mainwin/StandardTree.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QtTest>

namespace {

// Searches only the direct children of node, and returns the first whose text matches exactly, or
// nullptr. Most callers dereference the result at once, so the child must exist.
const TClassNode* Child(const TClassNode& node, const QString& text) {
    for (const TClassNode& child : node.children)
        if (child.text == text)
            return &child;
    return nullptr;
}

// Lists the texts of the direct children in tree order, so a comparison against this list also
// checks the order.
QStringList Texts(const TClassNode& node) {
    QStringList texts;
    for (const TClassNode& child : node.children)
        texts << child.text;
    return texts;
}

// The numbers the film list shows for a node: its count and its capacity,
// read by the node's own statements and by counting and summing the rows of
// its list statement, which is the view statement as written for the node.
struct TNodeNumbers {
    // The film count read from a statement's FilmSum column. It is 0 when default-constructed.
    int films = 0;
    // The capacity as FormatCapacity formats it, such as "30.5 G". Comparing it as text compares
    // the value after rounding and formatting.
    QString capacity;
    // The defaulted equality compares both members, which QCOMPARE uses together with toString
    // below.
    bool operator==(const TNodeNumbers&) const = default;
};

// The numbers a node reports itself, taken from its dedicated countSum and capacitySum statements.
TNodeNumbers Reshaped(TDatabase& db, const TFilmListSql& sql) {
    return {QueryFilmSum(db, sql.countSum), FormatCapacity(db, sql.capacitySum)};
}

// The reference numbers: sql.top is wrapped as a derived table, its rows are counted and its
// CAPACITY column is summed. Reshaped must agree with this for every node and filter.
TNodeNumbers FromList(TDatabase& db, const TFilmListSql& sql) {
    return {QueryFilmSum(db, QStringLiteral("select count(*) as FilmSum from (") + sql.top + u')'),
            FormatCapacity(db, QStringLiteral("select sum(CAPACITY) as CAPACITY from (") + sql.top +
                                   u')')};
}

// QTest finds this overload through argument-dependent lookup in the same namespace as
// TNodeNumbers, and uses it to print both sides of a failed QCOMPARE. QTest frees the string it
// returns.
char* toString(const TNodeNumbers& numbers) {
    return QTest::toString(QStringLiteral("%1 films, %2").arg(numbers.films).arg(numbers.capacity));
}

} // namespace

// Slots run in declaration order against one shared five-film catalogue. Rows that a test adds and
// keeps, such as personFilters' people and links or customNodeSelectsFilms' item and film 1
// values, are visible to the tests after it. The three generated-catalogue tests build a catalogue
// of their own.
class TestClassification : public QObject {
    Q_OBJECT

private:
    // The shared catalogue, filled in initTestCase. cliPrintsTreeWithCounts closes it, so that
    // test has to run last.
    std::unique_ptr<TSeededCatalogue> m_cat;

    // 42 films; see reshapedNumbersEqualTheList.
    static void FillGenerated(TSeededCatalogue& cat) {
        // Two hard disks, "盘1" and "盘2", with IDs 1 and 2. These are what the cycling disk values
        // of the copies refer to.
        for (int disk : {1, 2})
            cat.insert(
                QStringLiteral("HARDDISK"),
                TSeededCatalogue::Row(
                    {{"ID", disk}, {"NAME", QStringLiteral("盘%1").arg(disk)}, {"SORTNO", disk}}));
        // Person 1 directs the even films and person 2 acts in multiples of 3. These are the
        // people that DirectorFilter(1) and ActorFilter(2) select in reshapedNumbersEqualTheList.
        cat.insert(QStringLiteral("DICT_PERSON"),
                   TSeededCatalogue::Row({{"ID", 1}, {"NAME", "导演甲"}}));
        cat.insert(QStringLiteral("DICT_PERSON"),
                   TSeededCatalogue::Row({{"ID", 2}, {"NAME", "演员乙"}}));
        // Each value list is indexed by film number modulo its size. For example, film 1 gets
        // "1999" and film 9 gets "2001". The years include empty, NULL, space-padded,
        // Chinese-digit, mixed and 15-digit texts.
        const QVariantList years{"2001",           "1999",  "",         QVariant(),
                                 "1994 ",          " 1994", "一九九四", "2000-2001 (TV)xy",
                                 "999999999999999"};
        // The box-office values sit on both sides of each band edge (500000000 and 499999999,
        // 100000000 and 99999999, 10000000 and 9999999), along with 0 and NULL.
        const QVariantList boxOffice{500000000, 499999999, 100000000,  99999999, 10000000,
                                     9999999,   0,         QVariant(), 1};
        // The rating texts include "0", empty, NULL and "99". ratingIdTexts treats all four as
        // naming no rating row.
        const QVariantList mpaa{"4", "0", "", QVariant(), "99", "2"};
        const QVariantList hk{"1", QVariant(), "", "0"};
        // The rating pictures include 0, NULL, 10, the negative -3 and the large 2000000000.
        const QVariantList ratingPic{8, 7, 0, QVariant(), 10, -3, 2000000000};
        // Media and group IDs include -1 and NULL next to real IDs, and 3D includes NULL.
        const QVariantList media{2, -1, QVariant(), 3};
        const QVariantList group{1, -1, QVariant()};
        const QVariantList threeD{0, 1, QVariant()};
        const QVariantList subtitles{"简", "", QVariant(), "简 繁"};
        const QVariantList archive{1, 2, QVariant()};
        const QVariantList disk{1, 2, QVariant()};
        // Returns values[i % values.size()]. For example, at(mpaa, 7) is mpaa[1], "0". The lists
        // have different sizes, so films differ in how the columns combine.
        const auto at = [](const QVariantList& values, int i) { return values[i % values.size()]; };
        int copyId = 0;
        int childId = 0;
        // Films 1 to 42 are generated. FLAG_AWARDS cycles through 1, NULL and 0 by film modulo 5.
        // ID_0002 is 5, 4 or NULL by film modulo 3, ID_0003 is 3 on every fifth film, and ID_0004
        // is 10 on every fourth film.
        for (int film = 1; film <= 42; ++film) {
            cat.insert(
                QStringLiteral("FILM"),
                TSeededCatalogue::Row({{"ID", film},
                                       {"TITLE", QStringLiteral("片%1").arg(film)},
                                       {"SORTNO", film},
                                       {"FILMYEAR", at(years, film)},
                                       {"BOXOFFICE", at(boxOffice, film)},
                                       {"MPAA_ID", at(mpaa, film)},
                                       {"HONGKONG_ID", at(hk, film)},
                                       {"RATINGPICID", at(ratingPic, film)},
                                       {"FLAG_AWARDS", film % 5 == 0   ? QVariant(1)
                                                       : film % 5 == 1 ? QVariant()
                                                                       : QVariant(0)},
                                       {"ID_0002", film % 3 == 0   ? QVariant(5)
                                                   : film % 3 == 1 ? QVariant(4)
                                                                   : QVariant()},
                                       {"ID_0003", film % 5 == 0 ? QVariant(3) : QVariant()},
                                       {"ID_0004", film % 4 == 0 ? QVariant(10) : QVariant()}}));
            // The modulo-7 test comes first, so film 21 gets no copy even though it is a multiple
            // of 3. Film 6 gets two copies and film 5 gets one.
            const int copies = film % 7 == 0 ? 0 : film % 3 == 0 ? 2 : 1;
            for (int c = 0; c < copies; ++c) {
                // The second copy is shifted by 5 so that its values differ from the first. Film 6
                // uses k=6 and k=11, giving capacities 0.25*6+1.5=3.0 and 0.25*2+1.5=2.0.
                const int k = film + c * 5;
                // The copy ID counts across all films, so every COLLECTION row has a distinct ID.
                // Subtitle rows refer to it through COLLID.
                ++copyId;
                cat.insert(QStringLiteral("COLLECTION"),
                           TSeededCatalogue::Row({{"ID", copyId},
                                                  {"FILMID", film},
                                                  {"CAPACITY", 0.25 * (k % 9) + 1.5},
                                                  {"SAVEMODE", k % 3},
                                                  {"HD_HDID", at(disk, k)},
                                                  {"CD_TYPEID", 3 + k % 2},
                                                  {"BURN_TYPEID", 4},
                                                  {"MEDIAID", at(media, k)},
                                                  {"GROUPID", at(group, k)},
                                                  {"THREEDID", at(threeD, k)},
                                                  {"DIS_SUBTITLES", at(subtitles, k)},
                                                  {"FLAG_WATCH", at(archive, k)}}));
                // Subtitle 1 is added when the text is not empty, and subtitle 2 when it is longer
                // than 2 characters. "简 繁" has 3 characters and gets both, "简" gets only 1, and
                // empty or NULL gets none.
                const QString text = at(subtitles, k).toString();
                for (int subtitle : {1, 2})
                    if (text.size() > 2 * (subtitle - 1))
                        cat.insert(QStringLiteral("COLLECTION_SUBTITLES"),
                                   TSeededCatalogue::Row({{"ID", ++childId},
                                                          {"COLLID", copyId},
                                                          {"SUBTITLESID", subtitle}}));
            }
            // Genre film%5+1 falls in 1 to 5, and multiples of 4 also get genre 2. For 16 and 36
            // that repeats genre 2, because 16%5+1 = 36%5+1 = 2.
            QList<int> genres{film % 5 + 1};
            if (film % 4 == 0)
                genres << 2; // films 16 and 36 have genre 2 twice
            for (int genre : genres)
                cat.insert(QStringLiteral("FILM_GENRE"),
                           TSeededCatalogue::Row(
                               {{"ID", ++childId}, {"FILMID", film}, {"GENREID", genre}}));
            // Films that leave remainder 1 modulo 3 sit under two country IDs, 156 and 1.
            // According to initTestCase, each of these shares its name with another ID (91 and 2).
            const QList<int> countries = film % 3 == 0   ? QList<int>{91}
                                         : film % 3 == 1 ? QList<int>{156, 1}
                                                         : QList<int>{2};
            for (int country : countries)
                cat.insert(QStringLiteral("FILM_COUNTRY"),
                           TSeededCatalogue::Row(
                               {{"ID", ++childId}, {"FILMID", film}, {"COUNTRYID", country}}));
            // The director and actor rows reuse the film number as their own ID, since each film
            // gets at most one row of each.
            if (film % 2 == 0)
                cat.insert(
                    QStringLiteral("FILM_DIRECTOR"),
                    TSeededCatalogue::Row({{"ID", film}, {"FILMID", film}, {"PERSONID", 1}}));
            if (film % 3 == 0)
                cat.insert(
                    QStringLiteral("FILM_PERSONATOR"),
                    TSeededCatalogue::Row({{"ID", film}, {"FILMID", film}, {"PERSONID", 2}}));
        }
    }

    // Inserts a film titled "影片<id>" with SORTNO id. QVariant() stores NULL in any of the columns
    // passed.
    void film(int id, const QVariant& year, const QVariant& boxOffice, const QVariant& mpaa,
              const QVariant& hk, const QVariant& ratingPic) {
        m_cat->insert(QStringLiteral("FILM"),
                      TSeededCatalogue::Row({{"ID", id},
                                             {"TITLE", QStringLiteral("影片%1").arg(id)},
                                             {"SORTNO", id},
                                             {"FILMYEAR", year},
                                             {"BOXOFFICE", boxOffice},
                                             {"MPAA_ID", mpaa},
                                             {"HONGKONG_ID", hk},
                                             {"RATINGPICID", ratingPic}}));
    }
    // The copy's ID equals the film ID, so in this catalogue each film has at most one copy.
    // reference names the storage column, such as HD_HDID, CD_TYPEID or BURN_TYPEID, that receives
    // referenceId. THREEDID is always 0.
    void copy(int film, double capacity, int saveMode, const char* reference, int referenceId,
              const QVariant& media, const QVariant& group, const QVariant& subtitles,
              int archive) {
        QVariantHash row = TSeededCatalogue::Row({{"ID", film},
                                                  {"FILMID", film},
                                                  {"CAPACITY", capacity},
                                                  {"SAVEMODE", saveMode},
                                                  {"MEDIAID", media},
                                                  {"GROUPID", group},
                                                  {"THREEDID", 0},
                                                  {"DIS_SUBTITLES", subtitles},
                                                  {"FLAG_WATCH", archive}});
        row.insert(QString::fromLatin1(reference), referenceId);
        m_cat->insert(QStringLiteral("COLLECTION"), row);
    }
    // Adds one link row with ID id that ties film to value in column.
    void link(const char* table, const char* column, int id, int film, int value) {
        m_cat->insert(QString::fromLatin1(table),
                      TSeededCatalogue::Row({{"ID", id}, {"FILMID", film}, {column, value}}));
    }

    // Opens a node's statements the way the film list does and returns its status texts. The
    // default {} is a null QString and adds no filter, while any non-null value, even an empty
    // one, adds the "已看" filter with that value.
    TFilmListStatus open(const TFilmListSql& sql, const QString& archiveId = {}) {
        TFilmListQuery query(m_cat->db());
        query.setClassification(sql);
        if (!archiveId.isNull())
            query.setFilters({QStringLiteral("已看"), archiveId}, {});
        return query.open();
    }

    // The films a node's statements list, as the list view reads them, after
    // checking that the status count says as many.
    QList<int> listed(const TFilmListSql& sql) {
        // Paging is turned off, so the model receives every film that the statements select rather
        // than a single page.
        TFilmListQuery query(m_cat->db());
        query.setPaging(false, 100);
        query.setClassification(sql);
        query.open();
        TFilmListModel model(m_cat->db());
        model.open(query.selectSql(), query.parameters());
        QList<int> ids;
        for (int row = 0; row < model.rowCount(); ++row)
            ids << model.filmId(row);
        // The IDs are sorted, so callers compare which films are listed and not their order.
        std::sort(ids.begin(), ids.end());
        if (ids.size() != query.filmCount())
            qWarning() << sql.caption << "counts" << query.filmCount() << "lists" << ids;
        // Returns {-1} when the listed rows and the count disagree. Callers compare against {-1}
        // to catch that case.
        return ids.size() == query.filmCount() ? ids : QList<int>{-1};
    }

    // Every node below a category (not the root's own categories, not the two
    // rating systems) must select films: the window opens what it is given.
    void checkEveryNodeSelects(const TClassNode& parent, int level) {
        // groupsOnly holds for the root's own categories (level 0) and for the two systems under
        // "影片分级". These must yield no statement, and every other node must yield one that lists
        // consistently. The walk goes on through every level.
        for (const TClassNode& node : parent.children) {
            const bool groupsOnly = level == 0 || parent.text == QStringLiteral("影片分级");
            const auto sql = StandardClassificationSql(m_cat->db(), parent.text, node.text);
            QVERIFY2(sql.has_value() != groupsOnly,
                     qPrintable(parent.text + QStringLiteral(" / ") + node.text));
            if (sql)
                QVERIFY2(listed(*sql) != QList<int>{-1}, qPrintable(node.text));
            checkEveryNodeSelects(node, level + 1);
        }
    }

private slots:
    // Five films, three with copies (one per storage mode). Film 4 has a NULL
    // year and no copy, film 3 an empty year; countries 91/156 are both 韩国
    // and 1/2 both 美国; two genres share the name "重名".
    void initTestCase() {
        // Built from the program's seed, so the seed's genres, countries, ratings and custom
        // classifications are present as well.
        m_cat = std::make_unique<TSeededCatalogue>(QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/seed"));
        m_cat->insert(QStringLiteral("HARDDISK"),
                      TSeededCatalogue::Row({{"ID", 1}, {"NAME", "盘1"}, {"SORTNO", 1}}));
        // IDs 200 and 201 share the name "重名", and only 200 is used (by film 3). The tree must
        // still show one node for each row in use.
        for (int id : {200, 201})
            m_cat->insert(QStringLiteral("DICT_GENRE"),
                          TSeededCatalogue::Row({{"ID", id}, {"NAME", "重名"}, {"SORTNO", id}}));
        // The columns are year, box office, MPAA, Hong Kong rating and rating picture. Film 3's
        // year is empty and film 4's is NULL.
        film(1, "2001", 500000000, "4", "0", 8);
        film(2, "2001", 100000000, "0", "", 7);
        film(3, "", 0, "4", QVariant(), 0);
        film(4, QVariant(), 99999999, QVariant(), QVariant(), QVariant());
        film(5, "1999", 10000000, QVariant(), QVariant(), QVariant());
        // The capacities 10, 20.5 and 1.5 G (films 1, 2 and 3) add up to the "32 G" that
        // cliPrintsTreeWithCounts expects for the root. Films 4 and 5 have no copy.
        copy(1, 10, 1, "HD_HDID", 1, 2, 1, "简", 2);
        copy(2, 20.5, 0, "CD_TYPEID", 3, QVariant(), -1, "", 1);
        copy(3, 1.5, 2, "BURN_TYPEID", 4, -1, QVariant(), QVariant(), 2);
        // The only subtitle row belongs to copy 1, so film 1 alone is under "简".
        m_cat->insert(QStringLiteral("COLLECTION_SUBTITLES"),
                      TSeededCatalogue::Row({{"ID", 1}, {"COLLID", 1}, {"SUBTITLESID", 1}}));
        // Film 1 has genres 1 and 2, film 2 has genre 1, and film 3 has genre 200. That makes two
        // films under "动作" in the tests below.
        link("FILM_GENRE", "GENREID", 1, 1, 1);
        link("FILM_GENRE", "GENREID", 2, 1, 2);
        link("FILM_GENRE", "GENREID", 3, 2, 1);
        link("FILM_GENRE", "GENREID", 4, 3, 200);
        // Films 1 and 2 use IDs 91 and 156 (one name), and films 3 and 4 use IDs 2 and 1 (another
        // name). Film 5 has no country.
        link("FILM_COUNTRY", "COUNTRYID", 1, 1, 91);
        link("FILM_COUNTRY", "COUNTRYID", 2, 2, 156);
        link("FILM_COUNTRY", "COUNTRYID", 3, 3, 2);
        link("FILM_COUNTRY", "COUNTRYID", 4, 4, 1);
    }

    void standardTreeBranches() {
        const TClassNode root = BuildStandardTree(m_cat->db());
        QCOMPARE(root.text, QStringLiteral("所有影片"));
        QCOMPARE(Texts(root),
                 (QStringList{"影片类型", "收藏方式", "媒体类型", "2D/3D", "字幕", "制作组",
                              "影片年代", "影片地区", "IMDB评分", "影片分级", "影片票房"}));
        // Every top-level node is marked as a category.
        for (const TClassNode& category : root.children)
            QVERIFY(category.category);

        // Child is dereferenced, so every text passed here must exist under the root.
        const auto branch = [&](const QString& text) { return Texts(*Child(root, text)); };
        // Genres in use only, per row: the two "重名" rows are two nodes.
        QCOMPARE(branch("影片类型"), (QStringList{"动作", "冒险", "重名"}));
        QCOMPARE(branch("收藏方式"), (QStringList{"购买的光盘", "硬盘保存", "刻录保存"}));
        const TClassNode& modes = *Child(root, "收藏方式");
        QVERIFY(Child(modes, "硬盘保存")->category);
        QCOMPARE(Texts(*Child(modes, "购买的光盘")), QStringList{"BD-25"});
        QCOMPARE(Texts(*Child(modes, "硬盘保存")), QStringList{"盘1"});
        QCOMPARE(Texts(*Child(modes, "刻录保存")), QStringList{"BD-R"});
        QCOMPARE(branch("媒体类型"), (QStringList{"Blu-ray 原盘", "无媒体类型"}));
        QCOMPARE(branch("2D/3D"), QStringList{"2D"});
        QCOMPARE(branch("字幕"), (QStringList{"简", "无字幕"}));
        QCOMPARE(branch("制作组"), (QStringList{"SiLUHD", "无制作组信息"}));
        // The empty year in its place; the NULL year makes no node.
        QCOMPARE(branch("影片年代"), (QStringList{"2001", "1999", "无年代信息"}));
        // One node per country name although each has two rows in use.
        QCOMPARE(branch("影片地区"), (QStringList{"美国", "韩国"}));
        // The rating pictures in use are 8, 7 and 0, in descending order. Film 3's 0 is a node of
        // its own, and the NULLs of films 4 and 5 make none.
        QCOMPARE(branch("IMDB评分"), (QStringList{"8", "7", "0"}));
        const TClassNode& ratings = *Child(root, "影片分级");
        QCOMPARE(Texts(ratings), (QStringList{"MPAA分级", "香港分级"}));
        QCOMPARE(Texts(*Child(ratings, "MPAA分级")), (QStringList{"R", "无分级信息"}));
        QCOMPARE(Texts(*Child(ratings, "香港分级")), QStringList{"无分级信息"});
        // Only the number of box-office bands is checked here. standardNodeSelectsFilms checks
        // their edges.
        QCOMPARE(branch("影片票房").size(), 7);
        // Year nodes are leaves and not categories.
        QVERIFY(!Child(*Child(root, "影片年代"), "2001")->category);
    }

    // Each node's statements opened as the film list opens them: the count
    // line (with the caption) and the capacity line.
    void standardNodeSelectsFilms_data() {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("countText");
        QTest::addColumn<QString>("capacity");
        // Genre 1 is used by films 1 and 2, so it lists 2 films with 10 + 20.5 = 30.5 G.
        QTest::newRow("genre") << "影片类型"
                               << "动作"
                               << "  共 2 部影片 (影片类型：动作)"
                               << "30.5 G";
        QTest::newRow("duplicate genre name") << "影片类型"
                                              << "重名"
                                              << "  共 0 部影片 (影片类型：重名)"
                                              << "0 G";
        QTest::newRow("save mode") << "收藏方式"
                                   << "购买的光盘"
                                   << "  共 1 部影片 (收藏方式：购买的光盘)"
                                   << "20.5 G";
        QTest::newRow("hard disk") << "硬盘保存"
                                   << "盘1"
                                   << "  共 1 部影片 (硬盘保存：盘1)"
                                   << "10 G";
        QTest::newRow("burned") << "刻录保存"
                                << "BD-R"
                                << "  共 1 部影片 (刻录盘类型：BD-R)"
                                << "1.5 G";
        QTest::newRow("media") << "媒体类型"
                               << "Blu-ray 原盘"
                               << "  共 1 部影片 (媒体类型：Blu-ray 原盘)"
                               << "10 G";
        // Copies with NULL or -1 media (films 2 and 3) count together with films 4 and 5, which
        // have no copy: 4 films and 20.5 + 1.5 = 22 G.
        QTest::newRow("no media") << "媒体类型"
                                  << "无媒体类型"
                                  << "  共 4 部影片 (媒体类型：无媒体类型)"
                                  << "22 G";
        QTest::newRow("subtitle") << "字幕"
                                  << "简"
                                  << "  共 1 部影片 (字幕：简)"
                                  << "10 G";
        QTest::newRow("no subtitle") << "字幕"
                                     << "无字幕"
                                     << "  共 4 部影片 (字幕：无字幕)"
                                     << "22 G";
        QTest::newRow("no group") << "制作组"
                                  << "无制作组信息"
                                  << "  共 4 部影片 (制作组：无制作组信息)"
                                  << "22 G";
        QTest::newRow("year") << "影片年代"
                              << "2001"
                              << "  共 2 部影片 (影片年代：2001)"
                              << "30.5 G";
        QTest::newRow("empty year only") << "影片年代"
                                         << "无年代信息"
                                         << "  共 1 部影片 (影片年代：无年代信息)"
                                         << "1.5 G";
        QTest::newRow("korea both ids") << "影片地区"
                                        << "韩国"
                                        << "  共 2 部影片 (影片地区：韩国)"
                                        << "30.5 G";
        QTest::newRow("usa both ids") << "影片地区"
                                      << "美国"
                                      << "  共 2 部影片 (影片地区：美国)"
                                      << "1.5 G";
        QTest::newRow("rating picture") << "IMDB评分"
                                        << "0"
                                        << "  共 1 部影片 (IMDB评分：0)"
                                        << "1.5 G";
        QTest::newRow("mpaa") << "MPAA分级"
                              << "R"
                              << "  共 2 部影片 (MPAA分级：R)"
                              << "11.5 G";
        QTest::newRow("no mpaa") << "MPAA分级"
                                 << "无分级信息"
                                 << "  共 3 部影片 (MPAA分级：无分级信息)"
                                 << "20.5 G";
        // "0", empty and NULL Hong Kong ratings all fall under this node, so all five films are
        // listed with the full 32 G.
        QTest::newRow("no hk: '0', empty and NULL") << "香港分级"
                                                    << "无分级信息"
                                                    << "  共 5 部影片 (香港分级：无分级信息)"
                                                    << "32 G";
        // Film 1's 500000000 falls in this band. Film 2's 100000000 lands in the next row's band,
        // and film 4's 99999999 lands in the one after. Film 5's 10000000 is in "1千万以上", and film
        // 3's 0 is counted as having no box office.
        QTest::newRow("5亿 edge") << "影片票房"
                                  << "5亿以上"
                                  << "  共 1 部影片 (票房：5亿以上)"
                                  << "10 G";
        QTest::newRow("1亿 edge in") << "影片票房"
                                     << "1亿以上"
                                     << "  共 1 部影片 (票房：1亿以上)"
                                     << "20.5 G";
        QTest::newRow("1亿 edge not below") << "影片票房"
                                            << "5千万以上"
                                            << "  共 1 部影片 (票房：5千万以上)"
                                            << "0 G";
        QTest::newRow("1千万 edge") << "影片票房"
                                    << "1千万以上"
                                    << "  共 1 部影片 (票房：1千万以上)"
                                    << "0 G";
        QTest::newRow("0 not below 1千万") << "影片票房"
                                           << "1千万以下"
                                           << "  共 0 部影片 (票房：1千万以下)"
                                           << "0 G";
        QTest::newRow("0 is none") << "影片票房"
                                   << "无票房信息"
                                   << "  共 1 部影片 (票房：无票房信息)"
                                   << "1.5 G";
    }
    // The capacity text starts with a full-width space and "可统计容量：".
    void standardNodeSelectsFilms() {
        QFETCH(QString, parent);
        QFETCH(QString, node);
        QFETCH(QString, countText);
        QFETCH(QString, capacity);
        const auto sql = StandardClassificationSql(m_cat->db(), parent, node);
        QVERIFY(sql);
        const TFilmListStatus status = open(*sql);
        QCOMPARE(status.countText, countText);
        QCOMPARE(status.capacityText, QStringLiteral("　可统计容量：") + capacity);
    }

    // The storage modes are category nodes (their disks and disc types hang
    // below them) that still select: every copy kept that way.
    void storageModeNodesSelectTheirCopies_data() {
        QTest::addColumn<QString>("node");
        QTest::addColumn<int>("saveMode");
        QTest::addColumn<QList<int>>("films");
        QTest::addColumn<QString>("countText");
        QTest::newRow("bought discs")
            << "购买的光盘" << 0 << QList<int>{2} << "  共 1 部影片 (收藏方式：购买的光盘)";
        QTest::newRow("hard disk")
            << "硬盘保存" << 1 << QList<int>{1} << "  共 1 部影片 (收藏方式：硬盘保存)";
        QTest::newRow("burned discs")
            << "刻录保存" << 2 << QList<int>{3} << "  共 1 部影片 (收藏方式：刻录保存)";
    }
    // Each storage mode is a category node that still yields a statement. Its listed film must be
    // the only film whose copy has that SAVEMODE, which the raw query confirms.
    void storageModeNodesSelectTheirCopies() {
        QFETCH(QString, node);
        QFETCH(int, saveMode);
        QFETCH(QList<int>, films);
        QFETCH(QString, countText);
        const TClassNode root = BuildStandardTree(m_cat->db());
        const TClassNode* modeNode = Child(*Child(root, "收藏方式"), node);
        QVERIFY(modeNode && modeNode->category);
        const auto sql = StandardClassificationSql(m_cat->db(), "收藏方式", node);
        QVERIFY(sql);
        QCOMPARE(listed(*sql), films);
        // The shared catalogue has one copy per save mode, so the query returns a single film ID.
        QCOMPARE(m_cat->column(QStringLiteral("select FILMID from COLLECTION where SAVEMODE = :M"),
                               {{QStringLiteral("M"), saveMode}}),
                 QStringList{QString::number(films.value(0))});
        QCOMPARE(open(*sql).countText, countText);
    }

    // Starts at the root with level 0, so the root's direct children are treated as groups only.
    void everyNodeBelowACategorySelects() {
        checkEveryNodeSelects(BuildStandardTree(m_cat->db()), 0);
    }

    // A film's rating ID is text. Whatever names no rating row is "无分级信息",
    // under both systems, counted and listed alike; a film is under exactly
    // one node of each system.
    void ratingIdTexts_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("mpaaNode");
        QTest::addColumn<QString>("hkNode");
        QTest::newRow("empty") << QVariant(QString()) << "无分级信息"
                               << "无分级信息";
        QTest::newRow("NULL") << QVariant() << "无分级信息"
                              << "无分级信息";
        QTest::newRow("0") << QVariant("0") << "无分级信息"
                           << "无分级信息";
        QTest::newRow("no such row") << QVariant("99") << "无分级信息"
                                     << "无分级信息";
        QTest::newRow("not a number") << QVariant("R") << "无分级信息"
                                      << "无分级信息";
        QTest::newRow("a rating") << QVariant("3") << "PG-13"
                                  << "IIB";
    }
    // Film 60 stores the same value in both rating columns. The scope guard deletes it when the
    // function returns, including the early return of a failed QCOMPARE, so the later tests do not
    // see it.
    void ratingIdTexts() {
        QFETCH(QVariant, stored);
        QFETCH(QString, mpaaNode);
        QFETCH(QString, hkNode);
        constexpr int Film = 60;
        film(Film, "2010", 0, stored, stored, 0);
        const auto removeFilm = qScopeGuard(
            [&] { m_cat->exec(QStringLiteral("delete from FILM where ID = %1").arg(Film)); });
        // '[' || MPAA_ID || ']' is NULL when the column is NULL, and coalesce then gives "NULL".
        // An empty text gives "[]" instead, so the check tells a NULL from an empty text.
        QCOMPARE(m_cat->scalar(QStringLiteral("select coalesce('[' || MPAA_ID || ']', 'NULL')"
                                              " from FILM where ID = %1")
                                   .arg(Film)),
                 stored.isValid() ? u'[' + stored.toString() + u']' : QStringLiteral("NULL"));
        const TClassNode root = BuildStandardTree(m_cat->db());
        const TClassNode& ratings = *Child(root, "影片分级");
        for (const auto& [system, expected] : {std::pair{QStringLiteral("MPAA分级"), mpaaNode},
                                               std::pair{QStringLiteral("香港分级"), hkNode}}) {
            // The film must appear under exactly one node of each system: the expected node, and
            // no other.
            int nodesListingTheFilm = 0;
            for (const TClassNode& node : Child(ratings, system)->children) {
                // Rating leaves always yield a statement (see everyNodeBelowACategorySelects), so
                // the optional is dereferenced directly.
                const QList<int> films =
                    listed(*StandardClassificationSql(m_cat->db(), system, node.text));
                QVERIFY2(films != QList<int>{-1}, qPrintable(node.text));
                if (films.contains(Film)) {
                    QCOMPARE(node.text, expected);
                    ++nodesListingTheFilm;
                }
            }
            QVERIFY2(nodesListingTheFilm == 1, qPrintable(system));
        }
    }

    // A rating name that no longer names exactly one row lists nothing,
    // not the films stored with "0".
    void ambiguousRatingNameListsNothing() {
        // The statement is built while row 2 carries the changed name, and the name is restored
        // before listing. The statement must then list nothing.
        m_cat->exec(QStringLiteral("update DICT_MPAA set NAME = 'G' where ID = 2"));
        const auto sql = StandardClassificationSql(m_cat->db(), "MPAA分级", "G");
        m_cat->exec(QStringLiteral("update DICT_MPAA set NAME = 'PG' where ID = 2"));
        QVERIFY(sql);
        QCOMPARE(listed(*sql), QList<int>{});
    }

    void rootAndCategoriesSelectNothing() {
        // The root, a category of the root and a rating system all yield no statement.
        QVERIFY(!StandardClassificationSql(m_cat->db(), {}, "所有影片"));
        QVERIFY(!StandardClassificationSql(m_cat->db(), "所有影片", "影片类型"));
        QVERIFY(!StandardClassificationSql(m_cat->db(), "影片分级", "MPAA分级"));
    }

    // The archive filter is appended with " and": alternatives joined by "or"
    // must stay in their brackets or the filter applies to one of them only.
    void filterNarrowsAlternatives_data() {
        // With archive "1", only film 2's copy matches. "无媒体类型" and "无字幕" drop films 3, 4 and 5,
        // Korea drops film 1, and film 3 (the one film without box office) has archive 2, so that
        // row gives 0.
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("node");
        QTest::addColumn<int>("films");
        QTest::newRow("no media") << "媒体类型"
                                  << "无媒体类型" << 1;
        QTest::newRow("no subtitle") << "字幕"
                                     << "无字幕" << 1;
        QTest::newRow("korea") << "影片地区"
                               << "韩国" << 1;
        QTest::newRow("no box office") << "影片票房"
                                       << "无票房信息" << 0;
    }
    void filterNarrowsAlternatives() {
        QFETCH(QString, parent);
        QFETCH(QString, node);
        QFETCH(int, films);
        // Only the count is read, after the classification and the archive filter are combined.
        TFilmListQuery query(m_cat->db());
        query.setClassification(*StandardClassificationSql(m_cat->db(), parent, node));
        query.setFilters({QStringLiteral("已看"), QStringLiteral("1")}, {});
        query.open();
        QCOMPARE(query.filmCount(), films);
    }

    void yearIsQuoted() {
        // In SQL, 'x''y' stores the text x'y. The node text given below carries the raw quote.
        m_cat->exec(QStringLiteral("update FILM set FILMYEAR = 'x''y' where ID = 5"));
        const auto sql = StandardClassificationSql(m_cat->db(), "影片年代", "x'y");
        QVERIFY(sql);
        const int films = QueryFilmSum(m_cat->db(), sql->countSum);
        // The year is restored before the comparison, so a failed comparison still leaves film 5
        // with "1999" for the later tests.
        m_cat->exec(QStringLiteral("update FILM set FILMYEAR = '1999' where ID = 5"));
        QCOMPARE(films, 1);
    }

    // Person 1 has an English name and person 2 has an empty one, so the director caption joins
    // both names while the actor caption shows only "李四". Films 1 and 2 are directed by person 1,
    // and film 3 (1.5 G) has person 2 as its actor.
    void personFilters() {
        m_cat->insert(
            QStringLiteral("DICT_PERSON"),
            TSeededCatalogue::Row({{"ID", 1}, {"NAME", "张三"}, {"ENGLISHNAME", "Zhang San"}}));
        m_cat->insert(QStringLiteral("DICT_PERSON"),
                      TSeededCatalogue::Row({{"ID", 2}, {"NAME", "李四"}, {"ENGLISHNAME", ""}}));
        link("FILM_DIRECTOR", "PERSONID", 1, 1, 1);
        link("FILM_DIRECTOR", "PERSONID", 2, 2, 1);
        link("FILM_PERSONATOR", "PERSONID", 1, 3, 2);
        QCOMPARE(open(DirectorFilter(m_cat->db(), 1)).countText,
                 QStringLiteral("  共 2 部影片 (导演：张三 Zhang San)"));
        const TFilmListStatus actor = open(ActorFilter(m_cat->db(), 2));
        QCOMPARE(actor.countText, QStringLiteral("  共 1 部影片 (主演：李四)"));
        QCOMPARE(actor.capacityText, QStringLiteral("　可统计容量：1.5 G"));
    }

    // Seed: 我的评分 and 影片地区 (leaves with items), 获奖影片 with two leaves
    // below it. A leaf without items gets no node.
    void customTree() {
        // A classification with no items. It must appear in none of the lists of node texts
        // compared below.
        m_cat->insert(QStringLiteral("DICT_MYCUSTOM"), TSeededCatalogue::Row({{"ID", 6},
                                                                              {"DISNAME", "空分类"},
                                                                              {"FID", "ID_0006"},
                                                                              {"SORTNO", 3},
                                                                              {"PARENTID", 3},
                                                                              {"LAYER", 2},
                                                                              {"HASCHILDREN", 0}}));
        // The top-level order follows the seed's classifications. Item leaves such as "5分" are not
        // categories.
        const TClassNode root = BuildCustomTree(m_cat->db());
        QCOMPARE(Texts(root), (QStringList{"我的评分", "影片地区", "获奖影片"}));
        QCOMPARE(Texts(*Child(root, "我的评分")), (QStringList{"5分", "4分", "3分", "2分", "1分"}));
        QVERIFY(!Child(*Child(root, "我的评分"), "5分")->category);
        const TClassNode& awards = *Child(root, "获奖影片");
        QVERIFY(awards.category);
        QCOMPARE(Texts(awards), (QStringList{"奥斯卡奖", "金球奖"}));
        QCOMPARE(Texts(*Child(awards, "金球奖")),
                 (QStringList{"第66届金球奖", "第65届金球奖", "第64届金球奖"}));
    }

    // parentLevel is the depth of the parent, and the node sits at parentLevel + 1. isItem marks
    // the item leaves, as opposed to the classifications themselves.
    void customNodeSelectsFilms_data() {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<int>("parentLevel");
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("isItem");
        QTest::addColumn<QString>("countText");
        QTest::newRow("item") << "我的评分" << 1 << "5分" << true << "  共 1 部影片 (5分)";
        QTest::newRow("other item") << "我的评分" << 1 << "4分" << true << "  共 0 部影片 (4分)";
        QTest::newRow("leaf") << "所有影片" << 0 << "我的评分" << false
                              << "  共 1 部影片 (我的评分)";
        QTest::newRow("with sub-classifications")
            << "所有影片" << 0 << "获奖影片" << false << "  共 1 部影片 (获奖影片)";
        QTest::newRow("deep item")
            << "奥斯卡奖" << 2 << "第81届奥斯卡奖" << true << "  共 1 部影片 (第81届奥斯卡奖)";
        QTest::newRow("quote in item name")
            << "我的评分" << 1 << "O'Neil" << true << "  共 0 部影片 (O'Neil)";
    }
    void customNodeSelectsFilms() {
        QFETCH(QString, parent);
        QFETCH(int, parentLevel);
        QFETCH(QString, node);
        QFETCH(bool, isItem);
        QFETCH(QString, countText);
        // UPDATE OR INSERT ... MATCHING (ID) leaves a single item 16 however many data rows run.
        // The quote in "O'Neil" is doubled here and passed raw as the node text.
        m_cat->exec(
            QStringLiteral("update or insert into DICT_MYCUSTOM_ITEM (ID, NAME, SORTNO, ITEM)"
                           " values (16, 'O''Neil', 6, 2) matching (ID)"));
        // Film 1 gets a value in each of the three custom columns, so each classification node
        // lists exactly film 1.
        m_cat->exec(QStringLiteral("update FILM set ID_0002 = 5, ID_0003 = 3, ID_0004 = 10"
                                   " where ID = 1"));
        const auto sql = CustomClassificationSql(m_cat->db(), parent, parentLevel, node,
                                                 parentLevel + 1, isItem);
        QVERIFY(sql);
        QCOMPARE(open(*sql).countText, countText);
    }

    void customNodesThatSelectNothing() {
        // The root, an item name that does not exist, and "奥斯卡奖" asked for as a direct child of
        // the root all yield no statement.
        QVERIFY(!CustomClassificationSql(m_cat->db(), {}, -1, "所有影片", 0, false));
        QVERIFY(!CustomClassificationSql(m_cat->db(), "我的评分", 1, "不存在", 2, true));
        QVERIFY(!CustomClassificationSql(m_cat->db(), "所有影片", 0, "奥斯卡奖", 1, false));
    }

    // The column name comes from the catalogue: anything but the program's own
    // generated form is refused before it reaches a statement.
    void damagedCustomColumnIsRefused() {
        // FID is read from the catalogue, and a value beyond the generated column form must throw
        // TDbError. The last line restores the seed's value for the later tests.
        m_cat->exec(QStringLiteral("update DICT_MYCUSTOM set FID = 'ID_0002 or 1=1' where ID = 2"));
        QVERIFY_THROWS_EXCEPTION(
            TDbError, CustomClassificationSql(m_cat->db(), "所有影片", 0, "我的评分", 1, false));
        m_cat->exec(QStringLiteral("update DICT_MYCUSTOM set FID = 'ID_0002' where ID = 2"));
    }

    // A generated catalogue of 42 films whose values cycle through what the
    // statements must tell apart: NULLs, empty texts, -1 and 0 IDs, band
    // edges, films without copies, films with two copies, a film listed twice
    // under one genre. Every node of both trees, the awards mark and the person
    // filters: the numbers of the node's statements equal those of its list,
    // alone and narrowed by archive and hard disk (filters on the rows'
    // copies, which films without copies never meet).
    void reshapedNumbersEqualTheList() {
        // A fresh catalogue, so the generated films do not mix with m_cat's five.
        TSeededCatalogue cat(QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/seed"));
        FillGenerated(cat);
        QList<std::pair<QString, TFilmListSql>> nodes;
        // The lambda takes itself as a parameter so it can recurse. Custom nodes pass
        // !node.category as the item flag, and only the nodes that yield a statement are
        // collected.
        const auto collect = [&](auto& self, const TClassNode& parent, int level,
                                 bool custom) -> void {
            for (const TClassNode& node : parent.children) {
                const auto sql = custom
                                     ? CustomClassificationSql(cat.db(), parent.text, level,
                                                               node.text, level + 1, !node.category)
                                     : StandardClassificationSql(cat.db(), parent.text, node.text);
                if (sql)
                    nodes.append({parent.text + u'/' + node.text, *sql});
                self(self, node, level + 1, custom);
            }
        };
        collect(collect, BuildStandardTree(cat.db()), 0, false);
        const int standardNodes = static_cast<int>(nodes.size());
        collect(collect, BuildCustomTree(cat.db()), 0, true);
        // Guards against trees too small to mean anything: over 45 standard nodes, and at least 10
        // custom ones.
        QVERIFY2(standardNodes > 45 && nodes.size() >= standardNodes + 10,
                 qPrintable(QStringLiteral("%1 %2").arg(standardNodes).arg(nodes.size())));
        nodes.append({QStringLiteral("awards"), AwardsMarkSql(QStringLiteral("获奖"))});
        nodes.append({QStringLiteral("director"), DirectorFilter(cat.db(), 1)});
        nodes.append({QStringLiteral("actor"), ActorFilter(cat.db(), 2)});

        // The pairs are archive and disk: no filter, archive 1, disk 1, and both set to 2.
        const QList<std::pair<QString, QString>> filters{
            {QString(), QString()},
            {QStringLiteral("1"), QString()},
            {QString(), QStringLiteral("1")},
            {QStringLiteral("2"), QStringLiteral("2")}};
        int nonEmpty = 0;
        for (const auto& [name, node] : nodes)
            for (const auto& [archive, disk] : filters) {
                const TFilmListSql sql = FilterFilmListSql(node, archive, disk);
                const TNodeNumbers expected = FromList(cat.db(), sql);
                const TNodeNumbers actual = Reshaped(cat.db(), sql);
                if (actual != expected)
                    qWarning().noquote() << name << archive << disk << sql.countSum;
                QCOMPARE(actual, expected);
                // The bool adds 1 for each case whose reference lists any film.
                nonEmpty += expected.films > 0;
            }
        // There are four cases per node, so this requires non-empty cases to outnumber the nodes.
        QVERIFY(nonEmpty > nodes.size()); // the cases are not all empty ones
    }

    // `yingxia-cli tree` adds up every standard node's numbers from one reading
    // of the films, copies and child rows. On the generated catalogue, plus a
    // copy and a subtitle row whose film is gone (their capacity counts for a
    // copy column's nodes, their rows do not), a year equal to another but for
    // a trailing space and a country name kept under two IDs: every node's
    // numbers equal those of its own statements.
    void addedUpNumbersEqualEachNodesStatements() {
        TSeededCatalogue cat(QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/seed"));
        FillGenerated(cat);
        // Copy 900 names a film ID that no film has. The following subtitle row belongs to it.
        cat.insert(QStringLiteral("COLLECTION"), TSeededCatalogue::Row({{"ID", 900},
                                                                        {"FILMID", 999},
                                                                        {"CAPACITY", 7.75},
                                                                        {"SAVEMODE", 1},
                                                                        {"HD_HDID", 1},
                                                                        {"MEDIAID", -1},
                                                                        {"GROUPID", 1},
                                                                        {"THREEDID", 1}}));
        cat.insert(QStringLiteral("COLLECTION_SUBTITLES"),
                   TSeededCatalogue::Row({{"ID", 900}, {"COLLID", 900}, {"SUBTITLESID", 1}}));
        const TClassNode root = BuildStandardTree(cat.db());
        // The year "1994 " with a trailing space is a node of its own, next to the year equal to
        // it but for that space.
        QVERIFY(Texts(*Child(root, "影片年代")).contains(QStringLiteral("1994 ")));
        // The name of country 156 is held by two country rows.
        QCOMPARE(cat.column(QStringLiteral("select count(*) from DICT_COUNTRY where NAME ="
                                           " (select NAME from DICT_COUNTRY where ID = 156)")),
                 QStringList{QStringLiteral("2")});

        // The numbers are built once from the catalogue, and each node's are then looked up by
        // parent text and node text.
        TClassificationNumbers numbers(cat.db());
        int nodes = 0;
        int nonEmpty = 0;
        const auto check = [&](auto& self, const TClassNode& parent) -> void {
            for (const TClassNode& node : parent.children) {
                const auto sql = StandardClassificationSql(cat.db(), parent.text, node.text);
                const auto actual = numbers.standardNode(parent.text, node.text);
                // The added-up numbers must exist for exactly the nodes that have statements.
                QCOMPARE(actual.has_value(), sql.has_value());
                if (sql) {
                    const TClassNodeNumbers expected = StatementNumbers(cat.db(), *sql);
                    if (*actual != expected)
                        qWarning().noquote()
                            << parent.text << node.text << actual->films << actual->capacity;
                    QCOMPARE(actual->films, expected.films);
                    QCOMPARE(actual->capacity, expected.capacity);
                    ++nodes;
                    nonEmpty += expected.films > 0;
                }
                self(self, node);
                if (QTest::currentTestFailed())
                    return;
            }
        };
        check(check, root);
        if (QTest::currentTestFailed())
            return;
        // Requires over 45 checked nodes, more than 35 of them non-empty.
        QVERIFY2(nodes > 45 && nonEmpty > 35,
                 qPrintable(QStringLiteral("%1 %2").arg(nodes).arg(nonEmpty)));
    }

    // The year and rating branches step through their indexes; they list what
    // the plain distinct lists, in its order: a year with a trailing space,
    // one with a leading space, one of all 16 bytes, Chinese digits, negative
    // and large ratings.
    void indexedBranchesEqualDistinct() {
        TSeededCatalogue cat(QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/seed"));
        FillGenerated(cat);
        const TClassNode root = BuildStandardTree(cat.db());
        QStringList years;
        // The reference is the plain distinct query, descending, with the empty year shown as
        // "无年代信息". The branch must match it in both content and order.
        for (const QString& year :
             cat.column(QStringLiteral(" Select Distinct FILMYEAR from Film"
                                       " where FILMYEAR is not null order by FILMYEAR Desc")))
            years << (year.isEmpty() ? QStringLiteral("无年代信息") : year);
        QCOMPARE(Texts(*Child(root, "影片年代")), years);
        QVERIFY(years.contains(QStringLiteral("2000-2001 (TV)xy")));
        // The rating branch must equal the distinct non-NULL rating pictures in descending order,
        // with no substitution, which includes "-3".
        QCOMPARE(Texts(*Child(root, "IMDB评分")),
                 cat.column(QStringLiteral(" Select Distinct RATINGPICID from Film"
                                           " where RATINGPICID is not null"
                                           " order by RATINGPICID Desc")));
        QVERIFY(Texts(*Child(root, "IMDB评分")).contains(QStringLiteral("-3")));
    }

    // Last: the command-line program attaches the catalogue itself.
    void cliPrintsTreeWithCounts() {
        // The path is read before m_cat is closed. The catalogue stays closed afterwards.
        const QString path = m_cat->path();
        m_cat->close();
        const TCliResult result = RunCli({"--catalogue", path, "tree"});
        QCOMPARE(result.exitCode, 0);
        const QJsonObject root = QJsonDocument::fromJson(result.out.toUtf8()).object();
        QCOMPARE(root.value("text").toString(), QStringLiteral("所有影片"));
        // Root totals for the shared catalogue: 5 films and 10 + 20.5 + 1.5 = 32 G.
        QCOMPARE(root.value("films").toInt(), 5);
        QCOMPARE(root.value("capacity").toString(), QStringLiteral("32 G"));
        const QJsonObject genres = root.value("children").toArray().at(0).toObject();
        QCOMPARE(genres.value("text").toString(), QStringLiteral("影片类型"));
        // The category nodes carry no "films" key.
        QVERIFY(!genres.contains("films"));
        const QJsonObject action = genres.value("children").toArray().at(0).toObject();
        QCOMPARE(action.value("text").toString(), QStringLiteral("动作"));
        QCOMPARE(action.value("films").toInt(), 2);
        QCOMPARE(action.value("capacity").toString(), QStringLiteral("30.5 G"));

        const TCliResult custom = RunCli({"--catalogue", path, "tree", "--custom"});
        QCOMPARE(custom.exitCode, 0);
        const QJsonArray top =
            QJsonDocument::fromJson(custom.out.toUtf8()).object().value("children").toArray();
        // The first item of the first custom classification is "5分". It lists film 1, because
        // customNodeSelectsFilms set that film's custom columns.
        const QJsonObject firstItem =
            top.at(0).toObject().value("children").toArray().at(0).toObject();
        QCOMPARE(firstItem.value("text").toString(), QStringLiteral("5分"));
        QCOMPARE(firstItem.value("films").toInt(), 1);
        // An unknown option makes the program exit with code 1.
        QCOMPARE(RunCli({"--catalogue", path, "tree", "--bogus"}).exitCode, 1);
    }
};

// QTEST_GUILESS_MAIN creates an application without a GUI, since these tests open no windows.
QTEST_GUILESS_MAIN(TestClassification)
#include "tst_classification.moc"
