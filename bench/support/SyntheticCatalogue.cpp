/*
 * Fills a freshly created catalogue with random but repeatable films for the benchmarks.
 * CreateSyntheticCatalogue first creates the empty catalogue. TGenerator then reads the dictionary
 * ids already present and writes disks, people and optional covers in one transaction. It then
 * writes each film, with its genres, countries, director, actors and one stored copy with files,
 * audio and subtitles, in batches of 5000 films per transaction. Every choice draws from one
 * QRandomGenerator seeded from the options, so the same options repeat the same rows, and running
 * id counters keep child rows unique across batches.
 */
#include "SyntheticCatalogue.h"

#include "db/CatalogueCreator.h"
#include "db/Database.h"
#include "db/Pinyin.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>

namespace {

// Split on single spaces, so each entry is one surname for chineseName to draw.
const QStringList Surnames =
    QString::fromUtf8("王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 高 林 罗 郑 梁 谢 宋 唐 "
                      "许 韩 冯 邓 曹 彭 曾 萧 田 董 袁 潘 于 蒋 蔡 余 杜 叶 程 苏 魏 吕 丁 任 沈")
        .split(u' ');
const QString GivenChars =
    QString::fromUtf8("伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英华玉萍红建国志文斌宇浩然"
                      "子轩梓涵一诺欣怡晨曦雨泽思远嘉怡俊杰");
// chineseTitle cuts a random run of two to six characters out of this one string, so titles are
// fragments that may cross word boundaries.
const QString TitleChars = QString::fromUtf8(
    "爱情星空长夜之城风云天下无间道大话西游霸王别姬花样年华重庆森林春光乍泄英雄少年黑客帝国"
    "指环王盗梦空间星际穿越肖申克的救赎阿甘正传泰坦尼克号教父辛德勒名单海上钢琴师千与千寻龙猫"
    "让子弹飞飞秋菊打官司活着红高粱卧虎藏龙一代宗师功夫喜剧之王");
const QStringList TitleWords =
    QStringLiteral(
        "The Last Night City Star Dark Love Story Return Of King Lost River Blue Dream Secret Game "
        "Shadow Light Road Home War Time Ghost Heart Iron Moon Silent Wild Golden Red Winter "
        "Summer")
        .split(u' ');
// These pools feed the stored copy's media fields; addCopy draws one entry of each per copy.
const QStringList Formats = {QStringLiteral("Matroska"), QStringLiteral("MPEG-4"),
                             QStringLiteral("BDAV"), QStringLiteral("AVI")};
const QStringList Dpis = {QStringLiteral("1920×1080"), QStringLiteral("1280×720"),
                          QStringLiteral("3840×2160"), QStringLiteral("720×480")};
const QStringList VideoCodes = {QStringLiteral("AVC"), QStringLiteral("HEVC"),
                                QStringLiteral("VC-1"), QStringLiteral("MPEG-4 Visual")};
const QStringList AudioFormats = {QStringLiteral("DTS"), QStringLiteral("AC-3"),
                                  QStringLiteral("TrueHD"), QStringLiteral("AAC")};
const QStringList AudioLanguages = {QStringLiteral("英语"), QStringLiteral("国语"),
                                    QStringLiteral("粤语"), QStringLiteral("日语")};

// Call run once on a fresh generator: the id counters and the people list start empty and only
// grow as rows are written.
class TGenerator {
public:
    TGenerator(TDatabase& db, const TSyntheticOptions& options)
        : m_db(db)
        , m_options(options)
        , m_random(options.seed) {}

    // Dictionary ids are read before anything refers to them. People and covers are committed
    // before any film, because addFilm reads m_people, m_personCount and m_coverCount.
    void run() {
        readReferenceIds();
        TTransaction tr(m_db);
        addHardDisks(tr);
        addPeople(tr);
        addCovers(tr);
        tr.commit();
        // With 12,000 films the batches cover ids 1–5000, 5001–10000 and 10001–12000; the inner
        // test id <= films trims the last batch.
        const int batch = 5000;
        for (int first = 1; first <= m_options.films; first += batch) {
            TTransaction filmTr(m_db);
            TStatements s(filmTr);
            for (int id = first; id < first + batch && id <= m_options.films; ++id)
                addFilm(s, id);
            filmTr.commit();
        }
    }

private:
    // The film-level inserts, prepared once per batch on that batch's transaction and reused for
    // every film by binding named parameters. Fixed values such as the aspect ratio, frame rate
    // and flags are written into the SQL itself.
    struct TStatements {
        explicit TStatements(TTransaction& tr)
            : film(tr)
            , copy(tr)
            , genre(tr)
            , country(tr)
            , director(tr)
            , actor(tr)
            , file(tr)
            , audio(tr)
            , subtitle(tr) {
            film.prepare(QStringLiteral(
                "insert into FILM (ID, TITLE, FILMYEAR, TITLE_CN, TITLE_EN, PLOTOUTLINE, KVXID,"
                " IMDBID, DOUBANID, IMDBRATING, IMDBVOTES, DOUBANRATING, DOUBANVOTES, RATINGPICID,"
                " RELEASEDATE, COUNTRY, LANGUAGE, DIS_GENRE, FILMRUNTIME, MPAA_ID, COLOR, SORTNO,"
                " PYM, PYM_TITLE, PYM_TITLE_CN, COVERID, DIS_DIRECTOR, DIS_PERSONATOR, BOXOFFICE,"
                " REPETITION, FLAG_AWARDS) values (:ID, :TITLE, :FILMYEAR, :TITLE_CN, :TITLE_EN,"
                " :PLOTOUTLINE, :KVXID, :IMDBID, :DOUBANID, :IMDBRATING, :IMDBVOTES, :DOUBANRATING,"
                " :DOUBANVOTES, :RATINGPICID, :RELEASEDATE, :COUNTRY, :LANGUAGE, :DIS_GENRE,"
                " :FILMRUNTIME, :MPAA_ID, :COLOR, :SORTNO, :PYM, :PYM_TITLE, :PYM_TITLE_CN,"
                " :COVERID, :DIS_DIRECTOR, :DIS_PERSONATOR, :BOXOFFICE, 1, 0)"));
            copy.prepare(QStringLiteral(
                "insert into COLLECTION (ID, FILMID, NUMBER, COLLDATE, MEDIAID, THREEDID, CAPACITY,"
                " MEDIAINFOFILENAME, FORMAT, DPI, OVERALLBITRATE, VIDEOCODE, ASPECTRATIO, "
                "FRAMERATE,"
                " SAVEMODE, HD_HDID, FLAG_WATCH, SAVEDIR, FOLDERNAME, DIS_AUDIO, DIS_SUBTITLES,"
                " FLAG_SELECT) values (:ID, :FILMID, :NUMBER, :COLLDATE, :MEDIAID, 0, :CAPACITY,"
                " :MEDIAINFOFILENAME, :FORMAT, :DPI, :OVERALLBITRATE, :VIDEOCODE, '16:9', '23.976',"
                " 1, :HD_HDID, :FLAG_WATCH, :SAVEDIR, :FOLDERNAME, :DIS_AUDIO, :DIS_SUBTITLES, "
                "0)"));
            genre.prepare(
                QStringLiteral("insert into FILM_GENRE values (:ID, :FILMID, :SUBID, :REF)"));
            country.prepare(
                QStringLiteral("insert into FILM_COUNTRY values (:ID, :FILMID, :SUBID, :REF)"));
            director.prepare(
                QStringLiteral("insert into FILM_DIRECTOR values (:ID, :FILMID, :SUBID, :REF)"));
            actor.prepare(QStringLiteral(
                "insert into FILM_PERSONATOR values (:ID, :FILMID, :SUBID, :REF, :ROLE)"));
            file.prepare(QStringLiteral(
                "insert into COLLECTION_FILES values (:ID, :COLLID, :SUBID, :FILENAME,"
                " :FULLFILENAME, :DISPLAYSIZE, :FILESIZE)"));
            audio.prepare(QStringLiteral(
                "insert into COLLECTION_AUDIO values (:ID, :COLLID, :SUBID, :LANGUAGE, :FORMAT,"
                " :CHANNEL, :BITRATE)"));
            subtitle.prepare(QStringLiteral(
                "insert into COLLECTION_SUBTITLES values (:ID, :COLLID, :SUBID, :REF)"));
        }
        TQuery film, copy, genre, country, director, actor, file, audio, subtitle;
    };

    // Uniform integer in 0..count-1; m_random is drawn only here, which keeps the whole catalogue
    // repeatable for a given seed.
    int pick(int count) { return static_cast<int>(m_random.bounded(count)); }
    // The list must not be empty; the result refers into the list.
    template <typename T> const T& pickFrom(const QList<T>& list) {
        return list[pick(static_cast<int>(list.size()))];
    }

    QList<int> ids(const QString& table) {
        TTransaction tr(m_db, TTransaction::Access::ReadOnly);
        TQuery q(tr);
        q.open(QStringLiteral("select ID from %1 order by ID").arg(table));
        QList<int> result;
        while (q.next())
            result << q.value(0).toInt();
        return result;
    }

    QList<QPair<int, QString>> idNames(const QString& table) {
        TTransaction tr(m_db, TTransaction::Access::ReadOnly);
        TQuery q(tr);
        q.open(QStringLiteral("select ID, NAME from %1 order by ID").arg(table));
        QList<QPair<int, QString>> result;
        while (q.next())
            result.append({q.value(0).toInt(), q.value(1).toString()});
        return result;
    }

    // An empty dictionary table gets a single placeholder with id 0, so pickFrom always has an
    // entry and every film still gets each reference.
    void readReferenceIds() {
        m_genres = idNames(QStringLiteral("DICT_GENRE"));
        m_countries = idNames(QStringLiteral("DICT_COUNTRY"));
        m_subtitles = idNames(QStringLiteral("DICT_SUBTITLES"));
        m_media = ids(QStringLiteral("DICT_MEDIA"));
        m_mpaa = ids(QStringLiteral("DICT_MPAA"));
        if (m_genres.isEmpty())
            m_genres.append({0, QStringLiteral("剧情")});
        if (m_countries.isEmpty())
            m_countries.append({0, QStringLiteral("美国")});
        if (m_subtitles.isEmpty())
            m_subtitles.append({0, QStringLiteral("简")});
        if (m_media.isEmpty())
            m_media << 0;
        if (m_mpaa.isEmpty())
            m_mpaa << 0;
    }

    // Creates disks HD001 to HD040 with SORTNO equal to the id; addCopy builds its folder path
    // from the same three-digit number, so HD_HDID and SAVEDIR name the same disk.
    void addHardDisks(TTransaction& tr) {
        TQuery q(tr);
        q.prepare(
            QStringLiteral("insert into HARDDISK (ID, NAME, SORTNO) values (:ID, :NAME, :ID2)"));
        for (int id = 1; id <= DiskCount; ++id)
            q.bind(QStringLiteral("ID"), id)
                .bind(QStringLiteral("NAME"), QStringLiteral("HD%1").arg(id, 3, 10, QChar(u'0')))
                .bind(QStringLiteral("ID2"), id)
                .exec();
    }

    // A surname followed by one or two given-name characters, each drawn on its own, so the same
    // character can appear twice.
    QString chineseName() {
        QString name = pickFrom(Surnames);
        const int given = 1 + pick(2);
        for (int i = 0; i < given; ++i)
            name += GivenChars[pick(static_cast<int>(GivenChars.size()))];
        return name;
    }

    // Half as many people as films, but at least 100: 50,000 films give 25,000 people, and 10
    // films give 100. Ids run from 1 and names are appended in that order, so m_people[id - 1] is
    // person id's name.
    void addPeople(TTransaction& tr) {
        m_personCount = std::max(100, m_options.films / 2);
        TQuery q(tr);
        q.prepare(QStringLiteral("insert into DICT_PERSON (ID, IMDBID, NAME, ENGLISHNAME, PYM)"
                                 " values (:ID, :IMDBID, :NAME, :ENGLISHNAME, :PYM)"));
        m_people.reserve(m_personCount);
        for (int id = 1; id <= m_personCount; ++id) {
            const QString name = chineseName();
            const QString english = pickFrom(TitleWords) + u' ' + pickFrom(TitleWords) + u"son";
            m_people << name;
            q.bind(QStringLiteral("ID"), id)
                .bind(QStringLiteral("IMDBID"), QStringLiteral("%1").arg(id, 7, 10, QChar(u'0')))
                .bind(QStringLiteral("NAME"), name)
                .bind(QStringLiteral("ENGLISHNAME"), english)
                .bind(QStringLiteral("PYM"), PinyinInitials(name))
                .exec();
        }
    }

    // When coverShare is zero or below, m_coverCount stays 0 and no film gets a cover.
    void addCovers(TTransaction& tr) {
        if (m_options.coverShare <= 0)
            return;
        TQuery q(tr);
        q.prepare(QStringLiteral("insert into FILM_COVER (ID, COVER) values (:ID, :COVER)"));
        QList<QByteArray> pictures;
        // Only 32 JPEG pictures are encoded and shared among all cover rows, so the image work
        // does not grow with the film count.
        for (int i = 0; i < 32; ++i) {
            QImage image(135, 190, QImage::Format_RGB32);
            const QColor top = QColor::fromHsv(i * 11 % 360, 120, 200);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    image.setPixelColor(x, y, top.darker(100 + y / 2 + (x * i) % 40));
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "JPG", 70);
            pictures << bytes;
        }
        // Truncated toward zero: 50,000 films at 0.3 give covers 1..15000, each using picture id %
        // 32.
        const int covers = static_cast<int>(m_options.films * m_options.coverShare);
        for (int id = 1; id <= covers; ++id)
            q.bind(QStringLiteral("ID"), id)
                .bind(QStringLiteral("COVER"), pictures[id % 32])
                .exec();
        m_coverCount = covers;
    }

    // Length is 2..6 and start is 0..size-length-1, so the cut never runs past the end; length 4
    // with start 10 takes characters 10 to 13.
    QString chineseTitle() {
        const int length = 2 + pick(5);
        const int start = pick(static_cast<int>(TitleChars.size()) - length);
        return TitleChars.mid(start, length);
    }

    // Builds a title such as "The Star River": "The" plus one to three random words.
    QString englishTitle() {
        QString title = QStringLiteral("The");
        const int words = 1 + pick(3);
        for (int i = 0; i < words; ++i)
            title += u' ' + pickFrom(TitleWords);
        return title;
    }

    // Child rows for genres, countries, director and actors come first, and their names are
    // collected for the FILM row's display columns. Then the FILM row is written, then its copy.
    void addFilm(TStatements& s, int id) {
        const QString titleCn = chineseTitle();
        const QString titleEn = englishTitle();
        // About seven in ten films take the Chinese title as TITLE.
        const QString title = pick(10) < 7 ? titleCn : titleEn;
        const int year = 1930 + pick(96);
        // Rating in tenths, 10..99: 74 becomes "7.4". RATINGPICID rounds it, so (74 + 5) / 10 = 7
        // and (75 + 5) / 10 = 8, giving 1..10.
        const int rating10 = 10 + pick(90);
        const QString rating = QStringLiteral("%1.%2").arg(rating10 / 10).arg(rating10 % 10);

        QStringList genreNames, countryNames, actorNames;
        const int genreCount = 1 + pick(3);
        // SUBID numbers one film's children from 1. The same genre can be drawn twice and then
        // appears twice in DIS_GENRE.
        for (int sub = 1; sub <= genreCount; ++sub) {
            const auto& genre = pickFrom(m_genres);
            genreNames << genre.second;
            addChild(s.genre, ++m_genreId, id, sub, genre.first);
        }
        const int countryCount = 1 + pick(2);
        for (int sub = 1; sub <= countryCount; ++sub) {
            const auto& country = pickFrom(m_countries);
            countryNames << country.second;
            addChild(s.country, ++m_countryId, id, sub, country.first);
        }
        // Person ids start at 1, hence 1 + pick; the director may also be drawn as an actor.
        const int directorId = 1 + pick(m_personCount);
        addChild(s.director, ++m_directorId, id, 1, directorId);
        const int actorCount = 4 + pick(5);
        for (int sub = 1; sub <= actorCount; ++sub) {
            const int person = 1 + pick(m_personCount);
            actorNames << m_people[person - 1];
            // ROLE is bound on the shared statement before addChild binds the rest and executes.
            s.actor.bind(QStringLiteral("ROLE"), QStringLiteral("角色%1").arg(sub));
            addChild(s.actor, ++m_actorId, id, sub, person);
        }

        // The release day stops at 28, so every month gives a valid date; COVERID is 0 for films
        // past the cover count.
        s.film.bind(QStringLiteral("ID"), id)
            .bind(QStringLiteral("TITLE"), title)
            .bind(QStringLiteral("FILMYEAR"), QString::number(year))
            .bind(QStringLiteral("TITLE_CN"), titleCn)
            .bind(QStringLiteral("TITLE_EN"), titleEn)
            .bind(QStringLiteral("PLOTOUTLINE"), titleCn + QStringLiteral("讲述了一个关于") +
                                                     chineseTitle() + QStringLiteral("的故事。"))
            .bind(QStringLiteral("KVXID"), QStringLiteral("K%1").arg(id, 6, 10, QChar(u'0')))
            .bind(QStringLiteral("IMDBID"),
                  QStringLiteral("%1").arg(id + 100000, 7, 10, QChar(u'0')))
            .bind(QStringLiteral("DOUBANID"), QString::number(1000000 + id))
            .bind(QStringLiteral("IMDBRATING"), rating)
            .bind(QStringLiteral("IMDBVOTES"), pick(2000000))
            .bind(QStringLiteral("DOUBANRATING"), rating)
            .bind(QStringLiteral("DOUBANVOTES"), pick(800000))
            .bind(QStringLiteral("RATINGPICID"), (rating10 + 5) / 10)
            .bind(QStringLiteral("RELEASEDATE"), QStringLiteral("%1-%2-%3")
                                                     .arg(year)
                                                     .arg(1 + pick(12), 2, 10, QChar(u'0'))
                                                     .arg(1 + pick(28), 2, 10, QChar(u'0')))
            .bind(QStringLiteral("COUNTRY"), countryNames.join(u' '))
            .bind(QStringLiteral("LANGUAGE"), QStringLiteral("英语"))
            .bind(QStringLiteral("DIS_GENRE"), genreNames.join(u' '))
            .bind(QStringLiteral("FILMRUNTIME"), QStringLiteral("%1 分钟").arg(80 + pick(100)))
            .bind(QStringLiteral("MPAA_ID"), QString::number(pickFrom(m_mpaa)))
            .bind(QStringLiteral("COLOR"), QStringLiteral("彩色"))
            .bind(QStringLiteral("SORTNO"), id)
            .bind(QStringLiteral("PYM"), PinyinInitials(title + titleCn))
            .bind(QStringLiteral("PYM_TITLE"), PinyinInitials(title))
            .bind(QStringLiteral("PYM_TITLE_CN"), PinyinInitials(titleCn))
            .bind(QStringLiteral("COVERID"), id <= m_coverCount ? id : 0)
            .bind(QStringLiteral("DIS_DIRECTOR"), m_people[directorId - 1])
            .bind(QStringLiteral("DIS_PERSONATOR"), actorNames.join(u' '))
            .bind(QStringLiteral("BOXOFFICE"), qint64(pick(900000)) * 1000)
            .exec();
        // The copy reuses the film id, so each film has exactly one stored copy.
        addCopy(s, id, title, year);
    }

    // The caller passes the next value of that table's own running id counter.
    void addChild(TQuery& q, int id, int filmId, int sub, int ref) {
        q.bind(QStringLiteral("ID"), id)
            .bind(QStringLiteral("FILMID"), filmId)
            .bind(QStringLiteral("SUBID"), sub)
            .bind(QStringLiteral("REF"), ref)
            .exec();
    }

    // Writes the copy's files, audio and subtitles, then the COLLECTION row whose SAVEDIR is a
    // folder such as /media/HD007/电影/Title (1999).
    void addCopy(TStatements& s, int id, const QString& title, int year) {
        const int disk = 1 + pick(DiskCount);
        const QString folderName = QStringLiteral("%1 (%2)").arg(title).arg(year);
        const QString folder =
            QStringLiteral("/media/HD%1/电影/").arg(disk, 3, 10, QChar(u'0')) + folderName;
        const int fileCount = 1 + pick(2);
        // Every file of a copy has the same size, 700 to 40,699 MiB. CAPACITY is the total in GiB,
        // so two files of 1024 MiB give 2.0.
        const qint64 fileSize = qint64(700 + pick(40000)) * 1024 * 1024;
        const QString fileName = folderName + QStringLiteral(".mkv");
        for (int sub = 1; sub <= fileCount; ++sub) {
            // The first file is named after the folder and doubles as MEDIAINFOFILENAME; a second
            // file is CD2.mkv.
            const QString name = sub == 1 ? fileName : QStringLiteral("CD%1.mkv").arg(sub);
            s.file.bind(QStringLiteral("ID"), ++m_fileId)
                .bind(QStringLiteral("COLLID"), id)
                .bind(QStringLiteral("SUBID"), sub)
                .bind(QStringLiteral("FILENAME"), name)
                .bind(QStringLiteral("FULLFILENAME"), folder + u'/' + name)
                .bind(QStringLiteral("DISPLAYSIZE"),
                      QStringLiteral("%1 MB").arg(fileSize / (1024 * 1024)))
                .bind(QStringLiteral("FILESIZE"), fileSize)
                .exec();
        }
        QStringList audioTexts;
        const int audioCount = 1 + pick(2);
        for (int sub = 1; sub <= audioCount; ++sub) {
            const QString format = pickFrom(AudioFormats);
            const QString language = pickFrom(AudioLanguages);
            // Display text such as "DTS(英语)", joined with spaces into DIS_AUDIO.
            audioTexts << format + u'(' + language + u')';
            s.audio.bind(QStringLiteral("ID"), ++m_audioId)
                .bind(QStringLiteral("COLLID"), id)
                .bind(QStringLiteral("SUBID"), sub)
                .bind(QStringLiteral("LANGUAGE"), language)
                .bind(QStringLiteral("FORMAT"), format)
                .bind(QStringLiteral("CHANNEL"), QStringLiteral("6"))
                .bind(QStringLiteral("BITRATE"), QStringLiteral("1509 Kbps"))
                .exec();
        }
        QStringList subtitleNames;
        // Zero to two subtitles, so some copies get an empty DIS_SUBTITLES.
        const int subtitleCount = pick(3);
        for (int sub = 1; sub <= subtitleCount; ++sub) {
            const auto& subtitle = pickFrom(m_subtitles);
            subtitleNames << subtitle.second;
            s.subtitle.bind(QStringLiteral("ID"), ++m_subtitleId)
                .bind(QStringLiteral("COLLID"), id)
                .bind(QStringLiteral("SUBID"), sub)
                .bind(QStringLiteral("REF"), subtitle.first)
                .exec();
        }
        // COLLDATE falls within 6000 days from 2010-01-01.
        s.copy.bind(QStringLiteral("ID"), id)
            .bind(QStringLiteral("FILMID"), id)
            .bind(QStringLiteral("NUMBER"), QString::number(id))
            .bind(QStringLiteral("COLLDATE"), QDate(2010, 1, 1).addDays(pick(6000)))
            .bind(QStringLiteral("MEDIAID"), pickFrom(m_media))
            .bind(QStringLiteral("CAPACITY"), double(fileSize * fileCount) / (1024.0 * 1024 * 1024))
            .bind(QStringLiteral("MEDIAINFOFILENAME"), folder + u'/' + fileName)
            .bind(QStringLiteral("FORMAT"), pickFrom(Formats))
            .bind(QStringLiteral("DPI"), pickFrom(Dpis))
            .bind(QStringLiteral("OVERALLBITRATE"),
                  QStringLiteral("%1 Kbps").arg(2000 + pick(30000)))
            .bind(QStringLiteral("VIDEOCODE"), pickFrom(VideoCodes))
            .bind(QStringLiteral("HD_HDID"), disk)
            .bind(QStringLiteral("FLAG_WATCH"), pick(2))
            .bind(QStringLiteral("SAVEDIR"), folder)
            .bind(QStringLiteral("FOLDERNAME"), folderName)
            .bind(QStringLiteral("DIS_AUDIO"), audioTexts.join(u' '))
            .bind(QStringLiteral("DIS_SUBTITLES"), subtitleNames.join(u' '))
            .exec();
    }

    static constexpr int DiskCount = 40;
    TDatabase& m_db;
    TSyntheticOptions m_options;
    QRandomGenerator m_random;
    QList<QPair<int, QString>> m_genres, m_countries, m_subtitles;
    QList<int> m_media, m_mpaa;
    QStringList m_people;
    int m_personCount = 0;
    int m_coverCount = 0;
    // Each counter is incremented before use, so its rows start at 1 and stay unique across
    // batches.
    int m_genreId = 0, m_countryId = 0, m_directorId = 0, m_actorId = 0;
    int m_fileId = 0, m_audioId = 0, m_subtitleId = 0;
};

} // namespace

// Every create and open of a synthetic catalogue in the benchmarks uses these parameters; only the
// password differs from the defaults.
TConnectParams SyntheticConnectParams() {
    TConnectParams params;
    params.password = QStringLiteral("quillfern");
    return params;
}

// createMs covers creating the empty catalogue. fillMs runs from then to the end of filling,
// including opening and releasing the database.
TSyntheticResult CreateSyntheticCatalogue(const QString& path, const TSyntheticOptions& options) {
    TSyntheticResult result;
    QElapsedTimer timer;
    timer.start();
    CreateCatalogue(path, SyntheticConnectParams());
    result.createMs = timer.restart();
    {
        auto db = TDatabase::open(path, SyntheticConnectParams());
        TGenerator(*db, options).run();
    }
    result.fillMs = timer.elapsed();
    result.fileBytes = QFileInfo(path).size();
    return result;
}
