// Loading a stored film into a movie record, on a real catalogue made with the
// program's own seed (its my-categories and subtitle languages).

#include "SeededCatalogue.h"

#include "model/MovieLoad.h"
#include "model/Movies.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

namespace {

using TRow = QList<QPair<QString, QVariant>>;

// Builds a parameterised insert from an ordered column list, so "ID", "NAME" becomes "insert into
// DICT_GENRE (ID,NAME) values (:ID,:NAME)". The values go in a hash keyed by the bare column name,
// which exec binds to the matching ":column" marker. Column order comes from the TRow list, not
// from the hash.
void Insert(TSeededCatalogue& cat, const QString& table, const TRow& row) {
    QStringList columns, markers;
    QVariantHash values;
    for (const auto& [column, value] : row) {
        columns << column;
        markers << u':' + column;
        values.insert(column, value);
    }
    cat.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                 .arg(table, columns.join(u','), markers.join(u',')),
             values);
}

// Encodes a 6×4 single-colour image as JPEG bytes in memory. The full film's expected cover is
// these exact bytes, so loading must hand the stored blob back unchanged.
QByteArray Jpeg(Qt::GlobalColor color) {
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Films of the catalogue.
constexpr int FullFilm = 7;
// COVERID 0, which the test row labels as the default picture not being taken.
constexpr int FilmWithoutCover = 8;
// COVERID 77, which has no FILM_COVER row.
constexpr int FilmWithMissingCoverRow = 9;
// COVERID 6, whose FILM_COVER bytes do not decode as an image.
constexpr int FilmWithBrokenCover = 10;
// No FILM row has this ID.
constexpr int MissingFilm = 99;

// Reference rows the full film uses, with IDs clear of the seed's.
void AddReferenceRows(TSeededCatalogue& cat) {
    // The "X" suffixes keep these names apart from any seed rows. They let the expected record
    // show that names come from these rows.
    Insert(cat, "DICT_GENRE", {{"ID", 901}, {"NAME", "剧情片"}, {"ENGLISHNAME", "DramaX"}});
    Insert(cat, "DICT_GENRE", {{"ID", 902}, {"NAME", "爱情片"}, {"ENGLISHNAME", "RomanceX"}});
    Insert(cat, "DICT_COUNTRY", {{"ID", 901}, {"NAME", "中国大陆X"}, {"ENGLISHNAME", "ChinaX"}});
    Insert(cat, "DICT_COUNTRY", {{"ID", 902}, {"NAME", "香港X"}, {"ENGLISHNAME", "HongKongX"}});
    // FILM stores MPAA_ID and HONGKONG_ID as the text "90". The expected MPAA_Name and HK_Name
    // must therefore come from these rows with ID 90.
    Insert(cat, "DICT_MPAA", {{"ID", 90}, {"NAME", "Test-MPAA"}});
    Insert(cat, "DICT_HK", {{"ID", 90}, {"NAME", "Test-HK"}});
    const QList<std::tuple<int, QString, QString, QString>> people{
        {901, "0155280", "陈凯歌", "Kaige Chen"},
        {902, "0000002", "副导演", "Second Director"},
        {903, "0001041", "张国荣", "Leslie Cheung"},
        {904, "0955471", "张丰毅", "Fengyi Zhang"}};
    for (const auto& [id, imdb, name, english] : people)
        Insert(cat, "DICT_PERSON",
               {{"ID", id}, {"IMDBID", imdb}, {"NAME", name}, {"ENGLISHNAME", english}});
}

// A film with a row in every table a film owns. Child rows are inserted with
// IDs in the opposite order of their SUBID, so their order must come from SUBID.
void AddFullFilm(TSeededCatalogue& cat, const QByteArray& cover) {
    // Cover row 5 is the one the film's COVERID points at.
    Insert(cat, "FILM_COVER", {{"ID", 5}, {"COVER", cover}});
    Insert(cat, "FILM",
           {{"ID", FullFilm},
            {"TITLE", "霸王别姬"},
            {"FILMYEAR", "1993"},
            {"TITLE_CN", "霸王别姬"},
            {"TITLE_EN", "Farewell My Concubine"},
            {"PLOTOUTLINE", "一段京剧人生"},
            {"PLOT", "程蝶衣与段小楼的半生。"},
            {"COMPANY", "Tomson"},
            {"WEBSITE", "http://example.com/"},
            {"KVXID", "K123"},
            {"IMDBID", "0106332"},
            {"DOUBANID", "1291546"},
            {"IMDBRATING", "8.1"},
            {"IMDBVOTES", 12345},
            {"DOUBANRATING", "9.6"},
            {"DOUBANVOTES", 54321},
            {"RELEASEDATE", "1993-01-01"},
            {"RELEASECOUNTRY", "香港"},
            {"COUNTRY", "中国大陆X/香港X"},
            {"LANGUAGE", "汉语普通话"},
            {"DIS_GENRE", "剧情片/爱情片"},
            {"FILMRUNTIME", "171 分钟"},
            {"ASPECTRATIO", "1.85 : 1"},
            {"MPAA_ID", "90"},
            {"HONGKONG_ID", "90"},
            {"COLOR", "彩色"},
            {"SOUND", "Dolby"},
            {"COVERID", 5},
            {"DIS_DIRECTOR", "陈凯歌"},
            {"DIS_PERSONATOR", "张国荣 / 张丰毅"},
            {"BOXOFFICEURL", "http://bom.example/x"},
            {"BOXOFFICE", 5200000},
            {"ID_0001", 2},
            {"ID_0002", -1},
            {"ID_0003", 3},
            {"ID_0004", 10}});
    // Director 902 has SUBID 2 but is inserted first. The expected list puts 901 (SUBID 1) before
    // 902.
    Insert(cat, "FILM_DIRECTOR",
           {{"ID", 20}, {"FILMID", FullFilm}, {"SUBID", 2}, {"PERSONID", 902}});
    Insert(cat, "FILM_DIRECTOR",
           {{"ID", 21}, {"FILMID", FullFilm}, {"SUBID", 1}, {"PERSONID", 901}});
    Insert(cat, "FILM_PERSONATOR",
           {{"ID", 30}, {"FILMID", FullFilm}, {"SUBID", 2}, {"PERSONID", 904}});
    Insert(cat, "FILM_PERSONATOR",
           {{"ID", 31}, {"FILMID", FullFilm}, {"SUBID", 1}, {"PERSONID", 903}});
    Insert(cat, "FILM_GENRE", {{"ID", 40}, {"FILMID", FullFilm}, {"SUBID", 2}, {"GENREID", 902}});
    Insert(cat, "FILM_GENRE", {{"ID", 41}, {"FILMID", FullFilm}, {"SUBID", 1}, {"GENREID", 901}});
    Insert(cat, "FILM_COUNTRY",
           {{"ID", 50}, {"FILMID", FullFilm}, {"SUBID", 2}, {"COUNTRYID", 902}});
    Insert(cat, "FILM_COUNTRY",
           {{"ID", 51}, {"FILMID", FullFilm}, {"SUBID", 1}, {"COUNTRYID", 901}});
    // Posters are ordered by SORTNO, not SUBID. The expected list is A.jpg then B.jpg.
    Insert(cat, "FILM_POSTER",
           {{"ID", 60}, {"FILMID", FullFilm}, {"SORTNO", 2}, {"POSTERFILENAME", "B.jpg"}});
    Insert(cat, "FILM_POSTER",
           {{"ID", 61}, {"FILMID", FullFilm}, {"SORTNO", 1}, {"POSTERFILENAME", "A.jpg"}});
    Insert(cat, "COLLECTION",
           {{"ID", 70},
            {"FILMID", FullFilm},
            {"NUMBER", "A-001"},
            {"COLLDATE", QDate(2020, 5, 6)},
            {"MEDIAID", 2},
            {"FILMVERSIONID", 3},
            {"GROUPID", 4},
            {"THREEDID", 1},
            {"CAPACITY", 7.5},
            {"MEDIAINFOFILENAME", "/films/a.mkv"},
            {"FORMAT", "Matroska"},
            {"DPI", "1920x1080"},
            {"OVERALLBITRATE", "10 Mbps"},
            {"OVERALLBITRATE_MAX", "20 Mbps"},
            {"VIDEOCODE", "AVC"},
            {"ASPECTRATIO", "16:9"},
            {"SCANTYPE", "Progressive"},
            {"FRAMERATE", "23.976"},
            {"SAVEMODE", 2},
            {"CD_TYPEID", 1},
            {"CD_COUNT", 2},
            {"CD_LOCATION", "书架"},
            {"CD_DATE", QDate(2019, 1, 2)},
            {"CD_PRICE", "19.99"},
            {"HD_HDID", 3},
            {"BURN_TYPEID", 4},
            {"BURN_COUNT", 2},
            {"NOTES", "备注"},
            {"NFO", "nfo 文本"},
            {"FLAG_WATCH", 1},
            {"SAVEDIR", "/films"},
            {"DIS_SUBTITLES", "繁 简"}});
    // Audio tracks are expected as DTS/国语 (SUBID 1) then AC3/英语 (SUBID 2), opposite to their ID
    // order.
    Insert(cat, "COLLECTION_AUDIO",
           {{"ID", 80},
            {"COLLID", 70},
            {"SUBID", 2},
            {"LANGUAGE", "英语"},
            {"FORMAT", "AC3"},
            {"CHANNEL", "5.1"},
            {"BITRATE", "448 Kbps"}});
    Insert(cat, "COLLECTION_AUDIO",
           {{"ID", 81},
            {"COLLID", 70},
            {"SUBID", 1},
            {"LANGUAGE", "国语"},
            {"FORMAT", "DTS"},
            {"CHANNEL", "5.1"},
            {"BITRATE", "1536 Kbps"}});
    // The file size 5000000000 exceeds 32 bits, so Q_INT64_C keeps it 64-bit. The expected media
    // file must carry the same value back.
    Insert(cat, "COLLECTION_FILES",
           {{"ID", 90},
            {"COLLID", 70},
            {"SUBID", 2},
            {"FILENAME", "b.mkv"},
            {"FULLFILENAME", "/films/b.mkv"},
            {"DISPLAYSIZE", "4.66 GB"},
            {"FILESIZE", Q_INT64_C(5000000000)}});
    Insert(cat, "COLLECTION_FILES",
           {{"ID", 91},
            {"COLLID", 70},
            {"SUBID", 1},
            {"FILENAME", "a.mkv"},
            {"FULLFILENAME", "/films/a.mkv"},
            {"DISPLAYSIZE", "700 MB"},
            {"FILESIZE", Q_INT64_C(734003200)}});
    // This burn row has no NOTE, and the expected burn carries an empty note for it.
    Insert(cat, "COLLECTION_BURNS",
           {{"ID", 100}, {"COLLID", 70}, {"SUBID", 2}, {"NAME", "D2"}, {"LOCATION", "盒子"}});
    Insert(cat, "COLLECTION_BURNS",
           {{"ID", 101},
            {"COLLID", 70},
            {"SUBID", 1},
            {"NAME", "D1"},
            {"LOCATION", "抽屉"},
            {"NOTE", "第一张"}});
    // SUBID 1 refers to subtitle ID 2, so the expected subtitle list starts with ID 2 and the
    // seed's name for it.
    Insert(cat, "COLLECTION_SUBTITLES",
           {{"ID", 110}, {"COLLID", 70}, {"SUBID", 2}, {"SUBTITLESID", 1}});
    Insert(cat, "COLLECTION_SUBTITLES",
           {{"ID", 111}, {"COLLID", 70}, {"SUBID", 1}, {"SUBTITLESID", 2}});
    // CompareMovies checks no watch data. This row only has to exist without changing anything
    // that is compared.
    Insert(cat, "COLLECTION_WATCH", {{"ID", 120}, {"COLLID", 70}, {"NOTE", "not loaded"}});
}

// Films with one cover fault each, and no copy row.
void AddCoverlessFilms(TSeededCatalogue& cat) {
    // Cover row 6 holds bytes that are not an image, for FilmWithBrokenCover.
    Insert(cat, "FILM_COVER", {{"ID", 6}, {"COVER", QByteArray("not a picture")}});
    Insert(cat, "FILM", {{"ID", FilmWithoutCover}, {"TITLE", "无封面"}, {"COVERID", 0}});
    Insert(cat, "FILM", {{"ID", FilmWithMissingCoverRow}, {"TITLE", "封面丢失"}, {"COVERID", 77}});
    Insert(cat, "FILM", {{"ID", FilmWithBrokenCover}, {"TITLE", "封面损坏"}, {"COVERID", 6}});
}

// Takes the English name before the Chinese one, the reverse of DICT_PERSON's NAME/ENGLISHNAME
// column order.
TPerson Person(int id, const QString& imdbId, const QString& english, const QString& chinese) {
    TPerson person;
    person.ID = id;
    person.IMDBID = imdbId;
    person.Name_en = english;
    person.Name_cn = chinese;
    return person;
}

// What loading the full film into a record holding `kvxid` must give.
TMovies ExpectedFullFilm(const QByteArray& cover, const QString& kvxid) {
    // The full film's KVXID column is "K123", yet the expected KVXID is `kvxid`. Loading must keep
    // the record's existing KVXID rather than take the stored one.
    TMovies movie;
    TFilmInfo info;
    info.Title = "霸王别姬";
    info.HavCover = true;
    info.KVXID = kvxid;
    info.DouBanID = "1291546";
    info.IMDBID = "0106332";
    info.IMDBRating = "8.1";
    // Vote counts are stored as integers but expected as text.
    info.IMDBVotes = "12345";
    info.DoubanRating = "9.6";
    info.DoubanVotes = "54321";
    // Read as unscaled value and scale, as "19.99" becomes TDecimal(1999, 2) below. The stored
    // 5200000 with four places gives 5200000 × 10^4 = 52000000000.
    info.BoxOffice = TDecimal(52000000000, 4);
    info.BoxOfficeURL = "http://bom.example/x";
    info.Title_cn = "霸王别姬";
    info.Title_en = "Farewell My Concubine";
    info.FilmYear = "1993";
    info.PlotOutLine = "一段京剧人生";
    info.plot = "程蝶衣与段小楼的半生。";
    info.Runtime = "171 分钟";
    info.company = "Tomson";
    info.WebSite = "http://example.com/";
    info.DIS_DIRECTOR = "陈凯歌";
    info.DIS_PERSONATOR = "张国荣 / 张丰毅";
    info.MPAA_ID = "90";
    info.MPAA_Name = "Test-MPAA";
    info.HK_ID = "90";
    info.HK_Name = "Test-HK";
    info.ReleaseDate = "1993-01-01";
    info.ReleaseCountry = "香港";
    info.Language = "汉语普通话";
    info.Country = "中国大陆X/香港X";
    info.AspectRatio = "1.85 : 1";
    info.color = "彩色";
    info.Sound = "Dolby";
    info.Genre = "剧情片/爱情片";
    movie.Set_Film_Directors({Person(901, "0155280", "Kaige Chen", "陈凯歌"),
                              Person(902, "0000002", "Second Director", "副导演")});
    movie.Set_Film_Actors({Person(903, "0001041", "Leslie Cheung", "张国荣"),
                           Person(904, "0955471", "Fengyi Zhang", "张丰毅")});
    // Genres are expected with ID 0, while countries keep their IDs 901 and 902.
    movie.Set_Film_Genres({{0, "DramaX", "剧情片"}, {0, "RomanceX", "爱情片"}});
    movie.Set_Film_Countrys({{901, "ChinaX", "中国大陆X"}, {902, "HongKongX", "香港X"}});
    // This call must come after Set_Film_Genres. The genre setter rewrites info's Genre to the
    // space-joined names, as genresSetTheirDisplayText checks. Setting info afterwards puts back
    // the stored "剧情片/爱情片" that the load must give.
    movie.SetFilmInfo(info);
    movie.SetFilm_CoverPhoto(cover);
    movie.Set_PosterFiles({"A.jpg", "B.jpg"});

    TCollInfo coll;
    coll.MediaFileName = "/films/a.mkv";
    coll.CollDate = QDate(2020, 5, 6);
    coll.SubTitles = "繁 简";
    coll.MediaID = 2;
    coll.GroupID = 4;
    coll.FilmVerID = 3;
    coll.ThreeDID = 1;
    coll.GDID = 1;
    coll.Number = "A-001";
    coll.Capacity = 7.5;
    coll.FileFormat = "Matroska";
    coll.DPI = "1920x1080";
    coll.OverallBitRate = "10 Mbps";
    coll.OverallBitRate_Max = "20 Mbps";
    coll.FrameRate = "23.976";
    coll.VideoCode = "AVC";
    coll.AspectRatio = "16:9";
    coll.ScanType = "Progressive";
    coll.SAVEMODE = 2;
    coll.SavePath = "/films";
    coll.CD_TYPEID = 1;
    coll.CD_COUNT = 2;
    coll.CD_LOCATION = "书架";
    coll.CD_DATE = QDate(2019, 1, 2);
    // The stored CD_PRICE "19.99" is expected as 1999 with two decimal places.
    coll.CD_Price = TDecimal(1999, 2);
    coll.HD_HDID = 3;
    coll.BURN_TYPEID = 4;
    coll.BURN_COUNT = 2;
    coll.NOTES = "备注";
    coll.nfo = "nfo 文本";
    movie.Set_Coll_Audio(
        {{0, "DTS", "1536 Kbps", "5.1", "国语"}, {0, "AC3", "448 Kbps", "5.1", "英语"}});
    movie.Set_Coll_MediaFiles({{0, "a.mkv", "/films/a.mkv", "700 MB", 734003200},
                               {0, "b.mkv", "/films/b.mkv", "4.66 GB", 5000000000}});
    movie.Set_Coll_Burns({{0, "D1", "抽屉", "第一张"}, {0, "D2", "盒子", ""}});
    // IDs come from COLLECTION_SUBTITLES in SUBID order. The names are the seed's subtitle
    // languages for those IDs.
    movie.Set_Coll_SubTitles({{2, "繁"}, {1, "简"}});
    movie.Set_Coll_Info(coll);
    // Leaf categories by SORTNO: 我的评分 (holds -1: not listed), 奥斯卡奖,
    // 影片地区, 金球奖 (NULL: not listed). 获奖影片 has sub-categories.
    movie.Set_MyCustom({{4, 10, "奥斯卡奖", "第81届奥斯卡奖"}, {1, 2, "影片地区", "国产"}});
    return movie;
}

// Compares part by part so that a failure names the part that differs. QCOMPARE returns from this
// helper on the first mismatch, and the calling test is still marked failed.
void CompareMovies(const TMovies& actual, const TMovies& expected) {
    QCOMPARE(actual.Film_info(), expected.Film_info());
    QCOMPARE(actual.Film_CoverPhoto(), expected.Film_CoverPhoto());
    QCOMPARE(actual.PosterFiles(), expected.PosterFiles());
    QCOMPARE(actual.Film_Directors(), expected.Film_Directors());
    QCOMPARE(actual.Film_Actors(), expected.Film_Actors());
    QCOMPARE(actual.Film_Genres(), expected.Film_Genres());
    QCOMPARE(actual.Film_Countrys(), expected.Film_Countrys());
    QCOMPARE(actual.Coll_Info(), expected.Coll_Info());
    QCOMPARE(actual.Coll_Audio(), expected.Coll_Audio());
    QCOMPARE(actual.Coll_MediaFiles(), expected.Coll_MediaFiles());
    QCOMPARE(actual.Coll_BurnDisk(), expected.Coll_BurnDisk());
    QCOMPARE(actual.Coll_SubTitles(), expected.Coll_SubTitles());
    QCOMPARE(actual.MyCustom(), expected.MyCustom());
}

} // namespace

class TMovieLoadTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Loading only reads: one catalogue serves every test.
    void initTestCase() {
        // The catalogue is built from the seed directory given by the build macro. The rows added
        // below sit on top of it.
        m_cat = std::make_unique<TSeededCatalogue>(QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/seed"));
        // Kept so each test can compare the loaded cover with the bytes that were stored.
        m_cover = Jpeg(Qt::red);
        AddReferenceRows(*m_cat);
        AddFullFilm(*m_cat, m_cover);
        AddCoverlessFilms(*m_cat);
    }
    // Destroys the catalogue before the test application exits.
    void cleanupTestCase() { m_cat.reset(); }

    void fullFilmLoadsWhole() {
        TMovies movie;
        // A fresh record given a KVXID before loading; the expectation requires that it survives
        // the load.
        movie.Film_info().KVXID = "kept";
        GetInfoOnDB(m_cat->db(), FullFilm, movie);
        CompareMovies(movie, ExpectedFullFilm(m_cover, "kept"));
    }

    // Every list is replaced: a second load gives the same record, posters once.
    void loadingTwiceGivesTheSameRecord() {
        TMovies movie;
        GetInfoOnDB(m_cat->db(), FullFilm, movie);
        GetInfoOnDB(m_cat->db(), FullFilm, movie);
        // Checked on its own so that an appended poster list shows clearly as A, B, A, B rather
        // than being lost in the full comparison.
        QCOMPARE(movie.PosterFiles(), (QStringList{"A.jpg", "B.jpg"}));
        // The KVXID is "" here because the record never held one.
        CompareMovies(movie, ExpectedFullFilm(m_cover, ""));
    }

    // Loaded over the full film: nothing of it may stay behind.
    void missingFilmLeavesRecordEmpty() {
        TMovies movie;
        GetInfoOnDB(m_cat->db(), FullFilm, movie);
        // The second load finds no FILM row. Every list and field from the first load must be
        // cleared.
        GetInfoOnDB(m_cat->db(), MissingFilm, movie);
        TMovies empty;
        // The expected result is a default record with its copy info set to a default TCollInfo.
        empty.Set_Coll_Info(TCollInfo());
        CompareMovies(movie, empty);
    }

    // Loaded over the full film, so nothing of it may stay behind. None of
    // these films has a copy row.
    void filmWithoutUsableCover_data() {
        QTest::addColumn<int>("filmId");
        QTest::newRow("cover id 0 (default picture not taken)") << FilmWithoutCover;
        QTest::newRow("cover row missing") << FilmWithMissingCoverRow;
        QTest::newRow("cover does not decode") << FilmWithBrokenCover;
    }
    // Each row first loads the full film, so any field not reset by the second load shows up as a
    // difference.
    void filmWithoutUsableCover() {
        QFETCH(int, filmId);
        TMovies movie;
        GetInfoOnDB(m_cat->db(), FullFilm, movie);
        GetInfoOnDB(m_cat->db(), filmId, movie);
        TMovies expected;
        TFilmInfo info;
        // Reads the title back from the catalogue so one expectation serves all three rows. Only
        // Title is expected set; HavCover stays false and the cover stays empty.
        info.Title = m_cat->scalar("select TITLE from FILM where ID = :ID", {{"ID", filmId}});
        expected.SetFilmInfo(info);
        expected.Set_Coll_Info(TCollInfo());
        CompareMovies(movie, expected);
    }

    // The standalone query must match the list the full load puts into the record. A film with no
    // category columns set gives an empty list, and so does a film that does not exist.
    void myCustomOnItsOwn() {
        QCOMPARE(GetMyCustomOnDB(m_cat->db(), FullFilm), ExpectedFullFilm(m_cover, "").MyCustom());
        QCOMPARE(GetMyCustomOnDB(m_cat->db(), FilmWithoutCover), TMyCustomList());
        QCOMPARE(GetMyCustomOnDB(m_cat->db(), MissingFilm), TMyCustomList());
    }

    // "two" joins the Chinese names with a space. "none" yields "", so an empty list still
    // overwrites the old text.
    void genresSetTheirDisplayText_data() {
        QTest::addColumn<TGenreList>("genres");
        QTest::addColumn<QString>("display");
        QTest::newRow("two") << TGenreList{{0, "Drama", "剧情"}, {0, "War", "战争"}} << "剧情 战争";
        QTest::newRow("none") << TGenreList{} << "";
    }
    void genresSetTheirDisplayText() {
        QFETCH(TGenreList, genres);
        TMovies movie;
        // Seeds a value so the test can tell that the setter replaces Genre instead of leaving it.
        movie.Film_info().Genre = "old";
        movie.Set_Film_Genres(genres);
        QTEST(movie.Film_info().Genre, "display");
    }

private:
    // Shared by every test, since loading only reads; the catalogue is created in initTestCase.
    std::unique_ptr<TSeededCatalogue> m_cat;
    QByteArray m_cover;
};

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TMovieLoadTest)
#include "tst_movieload.moc"
