// What the detail panel and the storage panel read for a film, on a real
// catalogue: one film saved with every tab filled, one per storage mode, a film
// with two copies and films whose cover or IMDb number is missing.

#include "SeededCatalogue.h"

#include "mainwin/FilmDetails.h"

#include <QtTest>

namespace {

// Fills one catalogue in initTestCase and checks each FilmDetails loader against it: header, basic
// info, plot, people, award rows, technical data, media files, watch records, NFO, notes and
// storage panel. Small helpers turn column lists into rows for TSeededCatalogue::insert, with
// film, copy and award fixing the key columns each table needs. The film constants key the film
// and copy rows, and each test reads one or more of them, so the tests share data but none inserts
// its own. Data-driven tests pair a _data slot with its test, while the capacity, box office and
// caption formatters are checked without the database.
constexpr int FullFilm = 1;    // hard disk copy, every tab filled
constexpr int DiscFilm = 2;    // bought disc, COVERID 0, box office 0, no IMDb number
constexpr int BurnedFilm = 3;  // burned discs, COVERID naming no row, blank IMDb number
constexpr int TwoCopyFilm = 4; // two copies, an IMDb number longer than the awards' column
constexpr int NoCopyFilm = 5;

// A distinct byte string, so the header's cover can be compared byte for byte with what FILM_COVER
// row 5 holds.
const QByteArray CoverBytes("\xFF\xD8 cover of film 1 \xFF\xD9");

// Joins each burned disc as name|location|note, so a missing location or note shows as an empty
// part between bars, e.g. "Disc A||".
QStringList BurnNames(const TCopyStorage& storage) {
    QStringList names;
    for (const TBurnedDisc& disc : storage.burns)
        names << disc.name + u'|' + disc.location + u'|' + disc.note;
    return names;
}

} // namespace

class TestFilmDetails : public QObject {
    Q_OBJECT

private:
    // Built once in initTestCase and read by each test that queries the database.
    std::unique_ptr<TSeededCatalogue> m_cat;

    // Forwards a column/value list to the catalogue as one row of the named table.
    void row(const char* table, std::initializer_list<std::pair<const char*, QVariant>> values) {
        m_cat->insert(QString::fromLatin1(table), TSeededCatalogue::Row(values));
    }
    // Dictionary rows use their ID as their SORTNO too.
    void dictionary(const char* table, int id, const char* name) {
        row(table, {{"ID", id}, {"NAME", QString::fromUtf8(name)}, {"SORTNO", id}});
    }
    // Sets only title, sort number, cover, IMDb number and box office; callers pass a null
    // QVariant to leave a column NULL.
    void film(int id, const QString& title, const QVariant& coverId, const QVariant& imdbId,
              const QVariant& boxOffice) {
        row("FILM", {{"ID", id},
                     {"TITLE", title},
                     {"SORTNO", id},
                     {"COVERID", coverId},
                     {"IMDBID", imdbId},
                     {"BOXOFFICE", boxOffice}});
    }
    // ID, FILMID and SAVEMODE are inserted after the extra values, so they win over any same-named
    // key in values.
    void copy(int id, int filmId, int saveMode,
              std::initializer_list<std::pair<const char*, QVariant>> values = {}) {
        QVariantHash columns = TSeededCatalogue::Row(values);
        columns.insert(QStringLiteral("ID"), id);
        columns.insert(QStringLiteral("FILMID"), filmId);
        columns.insert(QStringLiteral("SAVEMODE"), saveMode);
        m_cat->insert(QStringLiteral("COLLECTION"), columns);
    }
    // The awards list's FILMID column holds the film's IMDb number, not the catalogue film ID,
    // which is how award rows reach a film.
    void award(int id, int awardId, int periodId, int categoryId, const char* imdbId,
               const char* artist, const char* notes) {
        row("AWARDSLIST", {{"ID", id},
                           {"AWARDSID", awardId},
                           {"CATEGORIESID", categoryId},
                           {"PERIODID", periodId},
                           {"FILMID", imdbId},
                           {"ARTIST", artist},
                           {"NOTES", notes}});
    }

    // Fills every column the detail tabs read, with values chosen to show formatting: IMDBRATING
    // 9.25 is expected as 9.3, BOXOFFICE 28341469 as $28,341,469, and MPAA_ID and HONGKONG_ID 1 as
    // the dictionary names R and IIB.
    void fullFilm() {
        row("FILM", {{"ID", FullFilm},
                     {"TITLE", "肖申克的救赎"},
                     {"FILMYEAR", "1994"},
                     {"TITLE_CN", "刺激1995"},
                     {"TITLE_EN", "The Shawshank Redemption"},
                     {"PLOTOUTLINE", "希望让人自由"},
                     {"COMPANY", "Castle Rock"},
                     {"WEBSITE", "http://example.com"},
                     {"RELEASEDATE", "1994-09-23"},
                     {"RELEASECOUNTRY", "美国"},
                     {"COUNTRY", "美国"},
                     {"LANGUAGE", "英语"},
                     {"DIS_GENRE", "剧情/犯罪"},
                     {"FILMRUNTIME", "142 分钟"},
                     {"ASPECTRATIO", "1.85 : 1"},
                     {"SOUND", "Dolby"},
                     {"COLOR", "彩色"},
                     {"MPAA_ID", "1"},
                     {"HONGKONG_ID", "1"},
                     {"PLOT", "第一行\r\n第二行"},
                     {"IMDBID", "0111161"},
                     {"IMDBRATING", 9.25},
                     {"IMDBVOTES", 2500000},
                     {"DOUBANRATING", 9.7},
                     {"DOUBANVOTES", 1800000},
                     {"BOXOFFICE", 28341469.0},
                     {"COVERID", 5},
                     {"SORTNO", FullFilm}});
        row("FILM_COVER", {{"ID", 5}, {"COVER", CoverBytes}});
        // Copy 10 points every dictionary ID at the rows made in initTestCase, giving the media,
        // version, group and hard-disk names the header and labels show.
        copy(10, FullFilm, 1,
             {{"HD_HDID", 1},
              {"MEDIAID", 1},
              {"FILMVERSIONID", 1},
              {"GROUPID", 1},
              {"NUMBER", "A-001"},
              {"CAPACITY", 20.5},
              {"DIS_SUBTITLES", "简体/英文"},
              {"SAVEDIR", "D:\\Films\\Shawshank"},
              {"MEDIAINFOFILENAME", "Shawshank.mkv"},
              {"FORMAT", "Matroska"},
              {"OVERALLBITRATE", "10.5 Mbps"},
              {"OVERALLBITRATE_MAX", "30 Mbps"},
              {"DPI", "1920x1080"},
              {"FRAMERATE", "23.976 fps"},
              {"VIDEOCODE", "AVC"},
              {"ASPECTRATIO", "16:9"},
              {"SCANTYPE", "Progressive"},
              {"NFO", "NFO 文本"},
              {"NOTES", "备注 文本"}});
        // Audio tracks are inserted SUBID 2 then 1; the test expects SUBID 1 (English, DTS) first.
        row("COLLECTION_AUDIO", {{"ID", 1},
                                 {"COLLID", 10},
                                 {"SUBID", 2},
                                 {"LANGUAGE", "国语"},
                                 {"FORMAT", "AC3"},
                                 {"CHANNEL", "2"},
                                 {"BITRATE", "192 Kbps"}});
        row("COLLECTION_AUDIO", {{"ID", 2},
                                 {"COLLID", 10},
                                 {"SUBID", 1},
                                 {"LANGUAGE", "英语"},
                                 {"FORMAT", "DTS"},
                                 {"CHANNEL", "6"},
                                 {"BITRATE", "1509 Kbps"}});
        // b.mkv gets ID 1 and a.mkv ID 2, yet a.mkv is expected first; one path uses slashes and
        // the other backslashes, so the folder split is checked for both.
        row("COLLECTION_FILES", {{"ID", 1},
                                 {"COLLID", 10},
                                 {"FILENAME", "b.mkv"},
                                 {"FULLFILENAME", "/mnt/films/Shawshank/b.mkv"},
                                 {"DISPLAYSIZE", "2 GB"}});
        row("COLLECTION_FILES", {{"ID", 2},
                                 {"COLLID", 10},
                                 {"FILENAME", "a.mkv"},
                                 {"FULLFILENAME", "D:\\Films\\Shawshank\\a.mkv"},
                                 {"DISPLAYSIZE", "8 GB"}});
        // Two watches share 2020-01-01 to pin the order of ties: newest date first, and on the
        // same date ID 3 before ID 1.
        row("COLLECTION_WATCH",
            {{"ID", 1}, {"COLLID", 10}, {"WATCHDATE", QDate(2020, 1, 1)}, {"NOTE", "早"}});
        row("COLLECTION_WATCH",
            {{"ID", 2}, {"COLLID", 10}, {"WATCHDATE", QDate(2023, 5, 1)}, {"NOTE", "晚"}});
        row("COLLECTION_WATCH",
            {{"ID", 3}, {"COLLID", 10}, {"WATCHDATE", QDate(2020, 1, 1)}, {"NOTE", "同日后记"}});
        row("DICT_PERSON", {{"ID", 1},
                            {"NAME", "弗兰克·德拉邦特"},
                            {"ENGLISHNAME", "Frank Darabont"},
                            {"IMDBID", "0001104"},
                            {"PHOTO", QByteArray("photo")}});
        // Persons 2 and 3 have no photo, which the actor list is expected to return as empty.
        row("DICT_PERSON", {{"ID", 2}, {"NAME", "蒂姆·罗宾斯"}, {"ENGLISHNAME", "Tim Robbins"}});
        row("DICT_PERSON", {{"ID", 3}, {"NAME", "摩根·弗里曼"}, {"ENGLISHNAME", "Morgan Freeman"}});
        row("FILM_DIRECTOR", {{"ID", 1}, {"FILMID", FullFilm}, {"SUBID", 1}, {"PERSONID", 1}});
        // Actor rows have SUBIDs opposite to their IDs, so the SUBID order puts person 3 first.
        row("FILM_PERSONATOR", {{"ID", 1}, {"FILMID", FullFilm}, {"SUBID", 2}, {"PERSONID", 2}});
        row("FILM_PERSONATOR", {{"ID", 2}, {"FILMID", FullFilm}, {"SUBID", 1}, {"PERSONID", 3}});
    }

    // The Academy Awards are award 1 (caption award first); the Golden Globes
    // put the period first and keep their notes.
    void awards() {
        row("AWARDS", {{"ID", 1}, {"AWARDSNAME", "奥斯卡金像奖"}, {"SORTNO", 1}});
        row("AWARDS", {{"ID", 2}, {"AWARDSNAME", "金球奖"}, {"SORTNO", 2}});
        row("PERIOD", {{"ID", 1}, {"AWARDSID", 1}, {"PERIODNAME", "第67届"}, {"SORTNO", 67}});
        row("PERIOD", {{"ID", 2}, {"AWARDSID", 2}, {"PERIODNAME", "第52届"}, {"SORTNO", 52}});
        row("CATEGORIES",
            {{"ID", 1}, {"AWARDSID", 1}, {"CATEGORIESNAME", "最佳影片提名"}, {"SORTNO", 1}});
        row("CATEGORIES",
            {{"ID", 2}, {"AWARDSID", 1}, {"CATEGORIESNAME", "最佳男主角"}, {"SORTNO", 2}});
        // Category 3's name begins with '#' and its row is expected as kind Marked; category 1's
        // ends in 提名 and is expected as Nominated.
        row("CATEGORIES",
            {{"ID", 3}, {"AWARDSID", 2}, {"CATEGORIESNAME", "#最佳剧本"}, {"SORTNO", 1}});
        row("AWARDSFILM", {{"IMDBID", "0111161"}, {"TITLE_CN", "肖申克的救赎"}, {"FLAG_COLL", 1}});
        // Inserted with list IDs 3, 2, 1, so the expected order of the rows cannot come from
        // insertion order.
        award(3, 2, 2, 3, "0111161", "Frank Darabont", "剧本注记");
        award(2, 1, 1, 2, "0111161", "Morgan Freeman", "不显示");
        award(1, 1, 1, 1, "0111161", "", "");
    }

private slots:
    void initTestCase() {
        // Built without a seed directory, unlike the browser test's catalogue.
        m_cat = std::make_unique<TSeededCatalogue>();
        dictionary("DICT_MEDIA", 1, "蓝光原盘");
        dictionary("DICT_FILMVERSION", 1, "导演剪辑版");
        dictionary("DICT_GROUP", 1, "CHD");
        dictionary("DICT_BURNCDTYPE", 1, "DVD-R");
        dictionary("DICT_CDTYPE", 1, "D9");
        dictionary("HARDDISK", 1, "电影盘1");
        dictionary("DICT_MPAA", 1, "R");
        dictionary("DICT_HK", 1, "IIB");
        fullFilm();
        awards();

        // COVERID 0, no IMDb number and box office 0: the header is still expected to load, with
        // the default picture and $0.
        film(DiscFilm, QStringLiteral("购买的片"), 0, QVariant(), 0);
        copy(20, DiscFilm, 0,
             {{"CD_TYPEID", 1},
              {"CD_COUNT", 2},
              {"CD_LOCATION", "书架二层"},
              {"CD_DATE", QDate(2021, 3, 4)},
              {"CD_PRICE", 1234.5}});

        // Empty rating IDs must not stop the join with the rating names.
        m_cat->exec(QStringLiteral("update FILM set MPAA_ID = '', HONGKONG_ID = '' where ID = 2"));

        // COVERID 99 names no FILM_COVER row, so LoadDetailHeader is expected to return nothing;
        // the IMDb number is two blanks.
        film(BurnedFilm, QStringLiteral("刻录的片"), 99, QStringLiteral("  "), 1500.0);
        copy(30, BurnedFilm, 2, {{"BURN_TYPEID", 1}, {"BURN_COUNT", 3}});
        // Burns are inserted with SUBID 1..3 as Disc B, C, A and expected back as A, B, C, so
        // ordered by name rather than SUBID.
        row("COLLECTION_BURNS",
            {{"ID", 1}, {"COLLID", 30}, {"SUBID", 1}, {"NAME", "Disc B"}, {"LOCATION", "盒1"}});
        row("COLLECTION_BURNS",
            {{"ID", 2}, {"COLLID", 30}, {"SUBID", 2}, {"NAME", "Disc C"}, {"NOTE", "坏道"}});
        row("COLLECTION_BURNS", {{"ID", 3}, {"COLLID", 30}, {"SUBID", 3}, {"NAME", "Disc A"}});

        film(TwoCopyFilm, QStringLiteral("两份拷贝"), 0, QStringLiteral("12345678"), QVariant());
        // Copy 41 is inserted before copy 40; the loaders are expected to take 40 as the first
        // copy, and the watch record on 41 must not appear.
        copy(41, TwoCopyFilm, 1, {{"NUMBER", "B-2"}, {"NFO", "second"}, {"SAVEDIR", "/b"}});
        copy(40, TwoCopyFilm, 1, {{"NUMBER", "B-1"}, {"NFO", "first"}, {"SAVEDIR", "/a"}});
        row("COLLECTION_WATCH", {{"ID", 10}, {"COLLID", 41}, {"WATCHDATE", QDate(2024, 1, 1)}});

        film(NoCopyFilm, QStringLiteral("没有拷贝"), 0, QVariant(), QVariant());
    }

    void fullySavedFilmStorageAndHeader() {
        const std::optional<TCopyStorage> storage = LoadCopyStorage(m_cat->db(), FullFilm);
        QVERIFY(storage);
        // Copy 10 is the film's only copy, so the storage loads; SAVEMODE 1 is the hard-disk mode.
        QCOMPARE(storage->collectionId, 10);
        QCOMPARE(storage->saveMode, 1);
        QCOMPARE(storage->hardDiskName, QStringLiteral("电影盘1"));
        QCOMPARE(storage->saveDir, QStringLiteral("D:\\Films\\Shawshank"));
        // Each label joins a fixed caption to its value; capacity 20.5 keeps its one decimal.
        const TTitleBarLabels labels = TitleBarLabels(*storage);
        QCOMPARE(labels.media, QStringLiteral("媒体：蓝光原盘"));
        QCOMPARE(labels.group, QStringLiteral("制作组：CHD"));
        QCOMPARE(labels.capacity, QStringLiteral("容量：20.5G"));
        QCOMPARE(labels.subtitles, QStringLiteral("字幕：简体/英文"));

        const std::optional<TDetailHeader> header =
            LoadDetailHeader(m_cat->db(), FullFilm, storage);
        QVERIFY(header);
        // Title, then the version name in full-width brackets, then " - " and the copy number,
        // taken from the storage passed in.
        QCOMPARE(header->title, QStringLiteral("肖申克的救赎（导演剪辑版） - A-001"));
        QCOMPARE(header->cover, CoverBytes);
        // The rating is rounded to one decimal, 9.25 to 9.3, with the vote count in brackets.
        QCOMPARE(header->imdbRating, QStringLiteral("9.3 (2500000)"));
        QCOMPARE(header->doubanRating, QStringLiteral("9.7 (1800000)"));
        QCOMPARE(header->boxOffice, QStringLiteral("$28,341,469"));
    }

    void fullySavedFilmTabs() {
        const std::optional<TFilmBasicInfo> info = LoadFilmBasicInfo(m_cat->db(), FullFilm);
        QVERIFY(info);
        const QStringList values{
            info->title,    info->year,    info->titleCn,     info->titleEn,        info->outline,
            info->company,  info->website, info->releaseDate, info->releaseCountry, info->country,
            info->language, info->genre,   info->runtime,     info->aspectRatio,    info->sound,
            info->color,    info->mpaa,    info->hk};
        QCOMPARE(values,
                 (QStringList{"肖申克的救赎", "1994", "刺激1995", "The Shawshank Redemption",
                              "希望让人自由", "Castle Rock", "http://example.com", "1994-09-23",
                              "美国", "美国", "英语", "剧情/犯罪", "142 分钟", "1.85 : 1", "Dolby",
                              "彩色", "R", "IIB"}));
        QCOMPARE(LoadFilmPlot(m_cat->db(), FullFilm), QStringLiteral("第一行\r\n第二行"));

        const QList<TFilmPerson> directors = LoadFilmDirectors(m_cat->db(), FullFilm);
        QCOMPARE(directors.size(), 1);
        QCOMPARE(directors[0].englishName, QStringLiteral("Frank Darabont"));
        QCOMPARE(directors[0].imdbId, QStringLiteral("0001104"));
        // The director row carries everything DICT_PERSON holds, so English name, IMDb number and
        // photo are all checked.
        QCOMPARE(directors[0].photo, QByteArray("photo"));
        const QList<TFilmPerson> actors = LoadFilmActors(m_cat->db(), FullFilm);
        QCOMPARE(actors.size(), 2);
        QCOMPARE(actors[0].name, QStringLiteral("摩根·弗里曼")); // SUBID order, not ID
        QCOMPARE(actors[1].id, 2);
        QVERIFY(actors[1].photo.isEmpty());
    }

    void fullySavedFilmCopyTabs() {
        const std::optional<TMediaData> technical = LoadMediaData(m_cat->db(), FullFilm);
        QVERIFY(technical);
        QCOMPARE((QStringList{technical->mediaFile, technical->format, technical->overallBitRate,
                              technical->overallBitRateMax, technical->dpi, technical->frameRate,
                              technical->videoCodec, technical->aspectRatio, technical->scanType}),
                 (QStringList{"Shawshank.mkv", "Matroska", "10.5 Mbps", "30 Mbps", "1920x1080",
                              "23.976 fps", "AVC", "16:9", "Progressive"}));
        QCOMPARE(technical->audio.size(), 2);
        // Track numbers 1 and 2 match the SUBIDs of the DTS and AC3 rows.
        QCOMPARE(technical->audio[0].number, 1);
        QCOMPARE(technical->audio[0].language, QStringLiteral("英语"));
        QCOMPARE(technical->audio[0].bitRate, QStringLiteral("1509 Kbps"));
        QCOMPARE(technical->audio[1].number, 2);
        QCOMPARE(technical->audio[1].format, QStringLiteral("AC3"));
        QCOMPARE(technical->audio[1].channel, QStringLiteral("2"));

        const std::optional<TMediaFiles> media = LoadMediaFiles(m_cat->db(), FullFilm);
        QVERIFY(media);
        QCOMPARE(media->collectionId, 10);
        QCOMPARE(media->saveDir, QStringLiteral("D:\\Films\\Shawshank"));
        QCOMPARE(media->files.size(), 2);
        QCOMPARE(media->files[0].fileName, QStringLiteral("a.mkv"));
        QCOMPARE(media->files[0].displaySize, QStringLiteral("8 GB"));
        // The folder is the full path without the file name, cut at the last backslash here and at
        // the last slash for the other file.
        QCOMPARE(media->files[0].folder, QStringLiteral("D:\\Films\\Shawshank"));
        QCOMPARE(media->files[0].fullPath, QStringLiteral("D:\\Films\\Shawshank\\a.mkv"));
        QCOMPARE(media->files[1].folder, QStringLiteral("/mnt/films/Shawshank"));

        const QList<TWatchRecord> watches = LoadWatchRecords(m_cat->db(), FullFilm);
        QStringList notes;
        for (const TWatchRecord& record : watches)
            notes << record.date.toString(Qt::ISODate) + u' ' + record.note;
        QCOMPARE(notes, (QStringList{"2023-05-01 晚", "2020-01-01 同日后记", "2020-01-01 早"}));

        // NFO and notes come from the film's single copy, 10.
        QCOMPARE(LoadCopyNfo(m_cat->db(), FullFilm), QStringLiteral("NFO 文本"));
        QCOMPARE(LoadCopyNotes(m_cat->db(), FullFilm), QStringLiteral("备注 文本"));
    }

    void basicInfoWithEmptyRatingIds() {
        const std::optional<TFilmBasicInfo> info = LoadFilmBasicInfo(m_cat->db(), DiscFilm);
        QVERIFY(info);
        QCOMPARE(info->title, QStringLiteral("购买的片"));
        QVERIFY(info->mpaa.isEmpty() && info->hk.isEmpty());
        // A film ID with no FILM row gives no basic info rather than empty fields.
        QVERIFY(!LoadFilmBasicInfo(m_cat->db(), 999));
    }

    void awardRows() {
        const QList<TFilmAwardRow> rows = LoadFilmAwards(m_cat->db(), FullFilm);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].caption, QStringLiteral("奥斯卡金像奖 第67届"));
        QCOMPARE(rows[0].category, QStringLiteral("最佳影片提名"));
        QCOMPARE(rows[0].kind, TAwardRowKind::Nominated);
        QCOMPARE(rows[1].category, QStringLiteral("最佳男主角"));
        QCOMPARE(rows[1].artist, QStringLiteral("Morgan Freeman"));
        QCOMPARE(rows[1].kind, TAwardRowKind::Won);
        QVERIFY(rows[1].notes.isEmpty()); // award 1 keeps no notes
        QCOMPARE(rows[2].caption, QStringLiteral("第52届 金球奖"));
        QCOMPARE(rows[2].kind, TAwardRowKind::Marked);
        QCOMPARE(rows[2].notes, QStringLiteral("剧本注记"));
    }

    // NULL, blank and a number longer than the awards' own column: no rows and
    // no error.
    void awardsNeedAnImdbNumber() {
        // 999 adds the case of no film at all to the IMDb number cases.
        for (int filmId : {DiscFilm, BurnedFilm, TwoCopyFilm, NoCopyFilm, 999})
            QVERIFY2(LoadFilmAwards(m_cat->db(), filmId).isEmpty(),
                     qPrintable(QString::number(filmId)));
    }

    void storageModes_data() {
        QTest::addColumn<int>("filmId");
        QTest::addColumn<int>("saveMode");
        QTest::addColumn<QStringList>("fields");
        // The bought-disc case expects the date in ISO form and the price 1234.5 as ¥1,234.50,
        // grouped and with two decimals; fields that belong to other modes stay empty.
        QTest::addColumn<QStringList>("burns");
        // cdName, cdCount, cdLocation, cdDate, cdPrice, burnDiskName, burnCount, hardDiskName
        QTest::newRow("bought disc")
            << DiscFilm << 0
            << QStringList{"D9", "2", "书架二层", "2021-03-04", "¥1,234.50", "", "", ""}
            << QStringList{};
        // The hard-disk case fills only the disk name, taken from HARDDISK row 1.
        QTest::newRow("hard disk")
            << FullFilm << 1 << QStringList{"", "", "", "", "", "", "", "电影盘1"} << QStringList{};
        // Only the burned mode fills the disc type name and count; its disc list is compared
        // through BurnNames.
        QTest::newRow("burned discs")
            << BurnedFilm << 2 << QStringList{"", "", "", "", "", "DVD-R", "3", ""}
            << QStringList{"Disc A||", "Disc B|盒1|", "Disc C||坏道"};
    }
    void storageModes() {
        QFETCH(int, filmId);
        QFETCH(int, saveMode);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, burns);
        const std::optional<TCopyStorage> storage = LoadCopyStorage(m_cat->db(), filmId);
        QVERIFY(storage);
        QCOMPARE(storage->saveMode, saveMode);
        QCOMPARE((QStringList{storage->cdName, storage->cdCount, storage->cdLocation,
                              storage->cdDate, storage->cdPrice, storage->burnDiskName,
                              storage->burnCount, storage->hardDiskName}),
                 fields);
        QCOMPARE(BurnNames(*storage), burns);
    }

    void storagePanelCaptions() {
        QCOMPARE(StoragePanelCaption(0), QStringLiteral("我的收藏：购买的光盘"));
        QCOMPARE(StoragePanelCaption(1), QStringLiteral("我的收藏：硬盘保存"));
        QCOMPARE(StoragePanelCaption(2), QStringLiteral("我的收藏：刻录保存"));
        // A mode outside 0..2 falls back to the hard-disk caption.
        QCOMPARE(StoragePanelCaption(7), QStringLiteral("我的收藏：硬盘保存"));
        // Empty values leave their labels empty, not a bare "媒体：".
        const TTitleBarLabels labels = TitleBarLabels(*LoadCopyStorage(m_cat->db(), DiscFilm));
        // DiscFilm's copy has no media, group, capacity or subtitles, so it serves as the
        // all-empty case.
        QVERIFY(labels.media.isEmpty() && labels.group.isEmpty() && labels.capacity.isEmpty() &&
                labels.subtitles.isEmpty());
    }

    // Two copies: no storage panel, while the copy tabs read the first copy.
    void twoCopiesAndNoCopy() {
        // Copies 40 and 41 both exist, so there is no single storage to show; the copy tabs settle
        // on 40, the lower ID, though it was inserted second.
        QVERIFY(!LoadCopyStorage(m_cat->db(), TwoCopyFilm));
        QCOMPARE(LoadCopyNfo(m_cat->db(), TwoCopyFilm), QStringLiteral("first"));
        QCOMPARE(LoadMediaFiles(m_cat->db(), TwoCopyFilm)->collectionId, 40);
        // The only watch record belongs to copy 41, so an empty list shows the loader reads copy
        // 40 alone.
        QVERIFY(LoadWatchRecords(m_cat->db(), TwoCopyFilm).isEmpty());

        QVERIFY(!LoadCopyStorage(m_cat->db(), NoCopyFilm));
        QVERIFY(!LoadMediaData(m_cat->db(), NoCopyFilm));
        QVERIFY(!LoadMediaFiles(m_cat->db(), NoCopyFilm));
        QVERIFY(LoadWatchRecords(m_cat->db(), NoCopyFilm).isEmpty());
        QVERIFY(LoadCopyNotes(m_cat->db(), NoCopyFilm).isEmpty());
    }

    void headers_data() {
        QTest::addColumn<int>("filmId");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("ratings");
        QTest::addColumn<QString>("boxOffice");
        QTest::addColumn<QByteArray>("cover");
        // Zero and NULL box office both show as $0 here, unlike BoxOfficeText, which gives empty
        // text for 0; with no ratings set, IMDb shows "0.0 ()" and Douban "0.0 (0)".
        QTest::newRow("COVERID 0: default picture, box office 0")
            << DiscFilm << true << "购买的片"
            << "0.0 () / 0.0 (0)"
            << "$0" << QByteArray("default picture");
        QTest::newRow("COVERID naming no row") << BurnedFilm << false << ""
                                               << ""
                                               << "" << QByteArray();
        QTest::newRow("two copies: no version or number") << TwoCopyFilm << true << "两份拷贝"
                                                          << "0.0 () / 0.0 (0)"
                                                          << "$0" << QByteArray("default picture");
        QTest::newRow("no such film") << 999 << false << ""
                                      << ""
                                      << "" << QByteArray();
    }
    void headers() {
        QFETCH(int, filmId);
        QFETCH(bool, found);
        const std::optional<TDetailHeader> header =
            LoadDetailHeader(m_cat->db(), filmId, LoadCopyStorage(m_cat->db(), filmId));
        QCOMPARE(header.has_value(), found);
        // A missing header ends the row after the found check, so the other columns of such rows
        // stay blank.
        if (!header)
            return;
        QTEST(header->title, "title");
        QTEST(QString(header->imdbRating + QStringLiteral(" / ") + header->doubanRating),
              "ratings");
        QTEST(header->boxOffice, "boxOffice");
        QTEST(header->cover, "cover");
    }

    // Sizes add up from the media files in binary fractions; the header shows
    // them as the status bar does, two decimals at most.
    void capacityLabels_data() {
        QTest::addColumn<double>("gigabytes");
        QTest::addColumn<QString>("label");
        // 4.8388671875 rounds to two decimals as 4.84; 20.5 and 10.0 drop trailing zeros; 1023.999
        // rounds to 1024 and shows no decimals; zero gives no label.
        QTest::newRow("summed from files") << 4.8388671875 << "容量：4.84G";
        QTest::newRow("one decimal") << 20.5 << "容量：20.5G";
        QTest::newRow("whole") << 10.0 << "容量：10G";
        QTest::newRow("rounds to whole") << 1023.999 << "容量：1024G";
        QTest::newRow("none") << 0.0 << "";
    }
    void capacityLabels() {
        QFETCH(double, gigabytes);
        // A default storage with only its capacity set, so no database is needed.
        TCopyStorage storage;
        storage.capacity = gigabytes;
        QTEST(TitleBarLabels(storage).capacity, "label");
    }

    void boxOfficeTexts_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        // Amounts that round below one dollar, including 0.4 and negatives, give empty text; 999.5
        // rounds half up to $1,000, and thousands are comma-grouped.
        QTest::newRow("zero") << 0.0 << "";
        QTest::newRow("negative") << -5.0 << "";
        QTest::newRow("below one half") << 0.4 << "";
        QTest::newRow("small") << 999.0 << "$999";
        QTest::newRow("rounded up") << 999.5 << "$1,000";
        QTest::newRow("grouped") << 1234567.4 << "$1,234,567";
    }
    void boxOfficeTexts() {
        QFETCH(double, amount);
        QTEST(BoxOfficeText(amount), "text");
    }
};

QTEST_GUILESS_MAIN(TestFilmDetails)
#include "tst_filmdetails.moc"
