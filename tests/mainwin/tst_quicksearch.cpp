// The quick search of the film page on a real catalogue: which films and
// people a typed text finds, and the same search through yingxia-cli.

#include "CliRunner.h"
#include "SeededCatalogue.h"

#include "db/Pinyin.h"
#include "mainwin/QuickSearch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using TIds = QList<int>;

class TestQuickSearch : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TSeededCatalogue> m_cat;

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

    void addCopy(int id, int filmId, double capacity) {
        m_cat->insert(QStringLiteral("COLLECTION"),
                      TSeededCatalogue::Row({{"ID", id},
                                             {"FILMID", filmId},
                                             {"MEDIAID", 1},
                                             {"FILMVERSIONID", 1},
                                             {"HD_HDID", 1},
                                             {"CAPACITY", capacity}}));
    }

    void addPerson(int id, const QString& name, const QString& english) {
        m_cat->insert(QStringLiteral("DICT_PERSON"),
                      TSeededCatalogue::Row({{"ID", id},
                                             {"NAME", name},
                                             {"ENGLISHNAME", english},
                                             {"PYM", PinyinInitials(name)}}));
    }

    static TIds FilmIds(const QList<TFilmSearchRow>& rows) {
        TIds ids;
        for (const TFilmSearchRow& row : rows)
            ids << row.id;
        return ids;
    }

private slots:
    void initTestCase() {
        m_cat = std::make_unique<TSeededCatalogue>();
        m_cat->insert("DICT_MEDIA", TSeededCatalogue::Row({{"ID", 1}, {"NAME", "蓝光原盘"}}));
        m_cat->insert("DICT_FILMVERSION",
                      TSeededCatalogue::Row({{"ID", 1}, {"NAME", "导演剪辑版"}}));
        m_cat->insert("HARDDISK", TSeededCatalogue::Row({{"ID", 1}, {"NAME", "片库A"}}));
        // Sort numbers deliberately differ from the IDs: rows come by sort number.
        addFilm(1, 3, "The Godfather", "教父", "The Godfather", "tt0068646", "1291841");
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

    void findsFilms_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TIds>("ids");
        // Film 1 has two copies, so it comes twice.
        QTest::newRow("title, any case") << "godFATHER" << TIds{1, 1, 5};
        QTest::newRow("dots between words") << "The.Godfather" << TIds{1, 1, 5};
        QTest::newRow("dash and underscore") << "the-godfather_part" << TIds{5};
        QTest::newRow("typed wildcard") << "god%II" << TIds{5};
        QTest::newRow("Chinese title") << "教父" << TIds{1, 1, 5};
        QTest::newRow("pinyin initials") << "bwbj" << TIds{2};
        QTest::newRow("initials of a mixed title") << "7zjs" << TIds{4};
        QTest::newRow("English title") << "CONCUBINE" << TIds{2};
        QTest::newRow("IMDb number") << "0068646" << TIds{1, 1};
        QTest::newRow("Douban number") << "1291546" << TIds{2};
        QTest::newRow("single quote") << "Schindler's" << TIds{3};
        QTest::newRow("trimmed") << "  霸王  " << TIds{2};
        QTest::newRow("spaces only") << "   " << TIds{};
        QTest::newRow("empty") << "" << TIds{};
        QTest::newRow("no match") << "不存在的片" << TIds{};
        QTest::newRow("longer than any column") << QString(5000, u'x') << TIds{};
    }

    void findsFilms() {
        QFETCH(QString, text);
        QFETCH(TIds, ids);
        QCOMPARE(FilmIds(SearchFilms(m_cat->db(), text)), ids);
    }

    void aRowPerCopyWithItsDetails() {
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
        QCOMPARE(capacities, (QSet<double>{45.5, 8.25}));
        // A film without a copy still comes, with nothing of a copy.
        const QList<TFilmSearchRow> bare = SearchFilms(m_cat->db(), "辛德勒");
        QCOMPARE(bare.size(), 1);
        QVERIFY(!bare.front().capacity.isValid());
        QVERIFY(bare.front().hdName.isEmpty());
    }

    void findsPeople_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TIds>("ids");
        QTest::newRow("pinyin initials") << "ckg" << TIds{1};
        QTest::newRow("Chinese name") << "国荣" << TIds{2};
        QTest::newRow("English name, any case") << "LI" << TIds{2, 3};
        QTest::newRow("dot as wildcard") << "kaige.chen" << TIds{1};
        QTest::newRow("spaces only") << "  " << TIds{};
    }

    void findsPeople() {
        QFETCH(QString, text);
        QFETCH(TIds, ids);
        TIds found;
        for (const TPersonSearchRow& row : SearchPeople(m_cat->db(), text))
            found << row.id;
        QCOMPARE(found, ids);
    }

    void commandLinePrintsJson() {
        m_cat->close(); // the command-line program attaches by itself
        QTemporaryDir home;
        const QStringList common{"--home", home.path(), "--catalogue", m_cat->path()};

        TCliResult result = RunCli(common + QStringList{"search", "The.Godfather"});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        const QJsonArray films = QJsonDocument::fromJson(result.out.toUtf8()).array();
        QCOMPARE(films.size(), 3);
        const QJsonObject first = films.at(0).toObject();
        QCOMPARE(first["id"].toInt(), 1);
        QCOMPARE(first["titleCn"].toString(), QString("教父"));
        QCOMPARE(first["hdName"].toString(), QString("片库A"));
        QVERIFY(first["capacity"].isDouble());
        QVERIFY(films.at(2).toObject()["capacity"].isNull());

        result = RunCli(common + QStringList{"search", "--actors", "zgr"});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QCOMPARE(QJsonDocument::fromJson(result.out.toUtf8()).array(),
                 (QJsonArray{QJsonObject{
                     {"id", 2}, {"name", "张国荣"}, {"englishName", "Leslie Cheung"}}}));

        result = RunCli(common + QStringList{"search"});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestQuickSearch)
#include "tst_quicksearch.moc"
