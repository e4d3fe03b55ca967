// Films in and out of the catalogue as JSON through yingxia-cli.

#include "CliRunner.h"
#include "SeededCatalogue.h"
#include "TestFiles.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "app/LoginPassword.h"
#include "db/Query.h"
#include "db/SysCfg.h"
#include "db/Transaction.h"
#include "model/CoverStore.h"

namespace {

// Drives the film import and export verbs of yingxia-cli against copies of a seeded catalogue and
// checks both the printed JSON and the database rows. initTestCase builds a template catalogue
// with three people and one hard disk, then imports the sample film with a cover through the CLI
// to get m_storedId; init gives each test a fresh copy, so no test sees another's writes. Refusal
// tests hash the whole catalogue with catalogueChecksum before and after the run and require the
// two hashes to be equal. Helpers in the anonymous namespace build inputs: Patched changes one
// value by path, and NoisyPicture with Encoded makes covers in several formats.
QByteArray TestFile(const char* name) {
    QFile file(QStringLiteral(YINGXIA_TEST_DATA_DIR "/film/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A film with something in every list, written as a user would script it.
QByteArray SampleFilm() {
    return TestFile("sample.json");
}

// A film that gives every field the export writes, each as the export writes it.
QJsonObject EveryFieldFilm() {
    return QJsonDocument::fromJson(TestFile("every-field.json")).object();
}

// Only the top-level "ID" key is removed; keys of that name inside sections or list elements stay
// and still take part in the comparison.
QJsonObject WithoutIds(QJsonObject json) {
    json.remove("ID");
    return json;
}

// The document with one value set: "Section.Key", "List[i].Key" or "List[i]"
// (an index one past the end adds an element).
QJsonObject Patched(QJsonObject json, const QString& path, const QJsonValue& value) {
    // A word for the section, an optional [digits] index, an optional .key: "Coll_Info.SAVEMODE"
    // gives section Coll_Info and key SAVEMODE; "Film_Actors[1].ID" gives index 1 and key ID;
    // "PosterFiles[0]" gives index 0 and no key.
    static const QRegularExpression form(QStringLiteral("^(\\w+)(?:\\[(\\d+)\\])?(?:\\.(\\w+))?$"));
    const auto match = form.match(path);
    // Q_ASSERT is compiled out in release builds; there a path that does not match leaves all
    // captures empty, and the value is written under an empty key in an empty-named section.
    Q_ASSERT(match.hasMatch());
    const QString section = match.captured(1), key = match.captured(3);
    // No index: the section is treated as an object, and a missing section becomes an empty object
    // that gets the key.
    if (match.captured(2).isEmpty()) {
        QJsonObject object = json[section].toObject();
        object[key] = value;
        json[section] = object;
        return json;
    }
    QJsonArray list = json[section].toArray();
    const qsizetype index = match.captured(2).toInt();
    // Appending when the index equals the size: with two actors, "Film_Actors[2].Name_cn" adds an
    // empty object and then sets Name_cn in it.
    if (index == list.size())
        list.append(key.isEmpty() ? QJsonValue() : QJsonObject());
    if (key.isEmpty()) {
        // No key: the element is replaced whole, as the "person without ID" row does with {"ID":
        // 0}.
        list[index] = value;
    } else {
        QJsonObject element = list[index].toObject();
        element[key] = value;
        list[index] = element;
    }
    // QJsonArray and QJsonObject are values, so the changed copy has to be stored back into the
    // document.
    json[section] = list;
    return json;
}

// Encodes into a QBuffer over a local byte array with quality 70 for every format; each format's
// writer applies that number in its own way.
QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 70);
    return bytes;
}

// A picture with detail everywhere, so that its encoded data runs through the
// whole file (a cut anywhere cuts picture data).
QImage NoisyPicture(int width, int height, bool alpha = false) {
    // ARGB32 when alpha is wanted, so PNG keeps the transparency; otherwise RGB32 with opaque
    // pixels.
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A fixed seed gives the same pixels on each run, so encoded sizes and the cut points taken
    // from them do not change between runs.
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // One linear congruential step, reduced modulo 2^32 by quint32 wraparound; qRgba keeps
            // the low eight bits of each argument, so red, green and blue are the seed's top three
            // bytes.
            seed = seed * 1103515245 + 12345;
            // With alpha, transparency ramps from 0 to 255 across each run of 256 columns.
            image.setPixel(x, y, qRgba(seed >> 24, seed >> 16, seed >> 8, alpha ? x % 256 : 255));
        }
    return image;
}

} // namespace

// Returns the raw 16-byte digest, not hex, of the whole file, or an empty array when the file
// cannot be opened; used to compare a catalogue file byte for byte.
QByteArray FileMd5(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&file);
    return hash.result();
}

class TFilmCliTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One catalogue with the people of the test films, a hard disk and one
    // stored film (m_storedId, with a cover); every test gets a copy of it.
    void initTestCase() {
        m_template =
            std::make_unique<TSeededCatalogue>(QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/seed"));
        // Person 1 has IMDb number 0155280, which peopleWithoutIdAreFoundOrMade matches by number;
        // persons 2 and 3 have none, so they can only be matched by names.
        const std::tuple<int, const char*, const char*, const char*> people[] = {
            {1, "陈凯歌", "Kaige Chen", "0155280"},
            {2, "张国荣", "Leslie Cheung", ""},
            {3, "巩俐", "Li Gong", ""}};
        for (const auto& [id, name, english, imdbId] : people)
            m_template->insert("DICT_PERSON", TSeededCatalogue::Row({{"ID", id},
                                                                     {"NAME", QString(name)},
                                                                     {"ENGLISHNAME", english},
                                                                     {"IMDBID", imdbId}}));
        m_template->insert("HARDDISK",
                           TSeededCatalogue::Row({{"ID", 1}, {"NAME", "HD001"}, {"SORTNO", 1}}));
        // Closed so that the CLI can attach to the template file in the next step.
        m_template->close();
        // Uses the overload that takes a path, because m_catalogue is only made in init; the
        // stored film ends up in the template and therefore in every copy. The import prints the
        // new film's ID on stdout.
        const TCliResult stored =
            cli(m_template->path(), {"film", "import", write("sample.json", SampleFilm()),
                                     "--cover", write("stored.jpg", TestJpeg(60, 90))});
        QVERIFY2(stored.exitCode == 0, qPrintable(stored.err));
        m_storedId = stored.out.trimmed();
    }

    void init() {
        // Each test gets its own copy of the template, so imports in one test never change the
        // counts or checksums seen by another.
        m_catalogue = TSeededCatalogue::copyOf(m_template->path());
        m_catalogue->close(); // the command-line program attaches by itself
    }

    // Nothing the export writes is lost on the way in: the film comes out as
    // it went in, and again after a second round.
    void everyFieldSurvivesTheRoundTrip() {
        const QJsonObject film = EveryFieldFilm();
        const QString cover = write("cover.jpg", TestJpeg(60, 90));
        TCliResult result =
            cli({"film", "import", write("every.json", QJsonDocument(film).toJson()), "--cover",
                 cover});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        result = cli({"film", "export", result.out.trimmed()});
        QCOMPARE(result.exitCode, 0);
        const QJsonObject first = QJsonDocument::fromJson(result.out.toUtf8()).object();

        // For each section, every key the export writes must be in the test film with an equal
        // value; a key the file has but the export leaves out is not caught by this loop.
        for (const char* section : {"Film_info", "Coll_Info"}) {
            const QJsonObject given = film[section].toObject();
            const QJsonObject exported = first[section].toObject();
            for (const QString& key : exported.keys()) {
                QVERIFY2(given.contains(key), qPrintable(key + " is not in the test film"));
                QVERIFY2(given[key] == exported[key],
                         qPrintable(QString("%1.%2").arg(section, key)));
            }
        }
        // Each top-level array must come back equal, element by element and in the same order.
        for (const QString& list : film.keys())
            if (film[list].isArray())
                QVERIFY2(film[list] == first[list], qPrintable(list));
        // The cover's MD5 is reported as upper-case hex of the given JPEG's own bytes, so a JPEG
        // cover is stored unchanged.
        QCOMPARE(first["Film_CoverPhoto"].toObject()["md5"].toString(),
                 QString(QCryptographicHash::hash(TestJpeg(60, 90), QCryptographicHash::Md5)
                             .toHex()
                             .toUpper()));

        // Second round: the first export is imported again as a new film, and its export must
        // equal the first one apart from the top-level ID.
        result =
            cli({"film", "import", write("first.json", result.out.toUtf8()), "--cover", cover});
        QCOMPARE(result.exitCode, 0);
        result = cli({"film", "export", result.out.trimmed()});
        QCOMPARE(WithoutIds(QJsonDocument::fromJson(result.out.toUtf8()).object()),
                 WithoutIds(first));
    }

    void replaceKeepsTheFilmsId() {
        const int before = filmCount();
        QJsonObject json = QJsonDocument::fromJson(SampleFilm()).object();
        QJsonObject film = json["Film_info"].toObject();
        film["Title"] = "霸王别姬（修复版）";
        film["KVXID"] = "20931";
        json["Film_info"] = film;
        const QString changed = write("changed.json", QJsonDocument(json).toJson());
        // --replace takes the stored film's ID; the same ID is printed back and the film count
        // stays the same, so the row is updated, not added.
        TCliResult result = cli({"film", "import", changed, "--replace", m_storedId});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QCOMPARE(result.out.trimmed(), m_storedId);
        result = cli({"film", "export", m_storedId});
        const QJsonObject exported =
            QJsonDocument::fromJson(result.out.toUtf8()).object()["Film_info"].toObject();
        QCOMPARE(exported["Title"].toString(), QString("霸王别姬（修复版）"));
        QCOMPARE(exported["KVXID"].toString(), QString("20931"));
        QCOMPARE(exported["HavCover"].toBool(), true); // no picture given: the stored one stays
        QCOMPARE(filmCount(), before);
    }

    // Whole files that cannot become a film, or a film that is not to be replaced.
    void refusedFilesWriteNothing_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("replace"); // "stored": the stored film
        QTest::addColumn<QString>("message");
        // Each variant is made by text replacement on sample.json, so it depends on the file's
        // exact spelling and spacing, e.g. "\"SAVEMODE\": 1" with a single space; if nothing
        // matches, the row runs on the unchanged sample.
        QByteArray misspelt = SampleFilm();
        misspelt.replace("\"FilmYear\"", "\"FilmYaer\"");
        QByteArray wrongType = SampleFilm();
        wrongType.replace("\"SAVEMODE\": 1", "\"SAVEMODE\": \"1\"");
        QByteArray untitled = SampleFilm();
        untitled.replace("\"Title\": \"霸王别姬\"", "\"Title\": \"  \"");
        // Cut-off JSON; the error must mention JSON.
        QTest::newRow("not json") << QByteArray("{ \"Film_info\": ") << ""
                                  << "JSON";
        QTest::newRow("misspelt field") << misspelt << ""
                                        << "FilmYaer";
        QTest::newRow("wrong type") << wrongType << ""
                                    << "Coll_Info.SAVEMODE";
        QTest::newRow("blank film") << QByteArray("{}") << ""
                                    << "Film_info.Title";
        QTest::newRow("replace with a blank film") << QByteArray("{}") << "stored"
                                                   << "Film_info.Title";
        QTest::newRow("replace blanking the title") << untitled << "stored"
                                                    << "Film_info.Title";
        // 9999 is taken as an ID with no film in the copy; the message has to name it.
        QTest::newRow("replace a missing film") << SampleFilm() << "9999"
                                                << "9999";
    }
    void refusedFilesWriteNothing() {
        QFETCH(QByteArray, json);
        QFETCH(QString, replace);
        QFETCH(QString, message);
        QStringList args{"film", "import", write("bad.json", json)};
        // The marker "stored" becomes m_storedId; any other non-empty value is passed as the ID
        // itself.
        if (!replace.isEmpty())
            args << "--replace" << (replace == "stored" ? m_storedId : replace);
        const QByteArray before = catalogueChecksum();
        const TCliResult result = cli(args);
        QVERIFY2(result.exitCode == 1, qPrintable(result.err));
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QCOMPARE(catalogueChecksum(), before);
    }

    // One value of a good film made wrong: the import names the field and
    // writes nothing.
    void refusedValuesWriteNothing_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QJsonValue>("value");
        // Each copy reference gets 9999, an ID not in the catalogue; rows are named "unknown
        // <key>".
        const QString copyReferences[] = {"HD_HDID", "MediaID",  "GroupID",   "FilmVerID",
                                          "GDID",    "ThreeDID", "CD_TYPEID", "BURN_TYPEID"};
        for (const QString& key : copyReferences)
            QTest::addRow("unknown %s", qPrintable(key)) << "Coll_Info." + key << QJsonValue(9999);
        QTest::newRow("save mode 77") << "Coll_Info.SAVEMODE" << QJsonValue(77);
        QTest::newRow("hard disk -2") << "Coll_Info.HD_HDID" << QJsonValue(-2);
        // 1e308 is a finite double far beyond any disc capacity; the next row gives a negative
        // fraction.
        QTest::newRow("capacity 1e308") << "Coll_Info.Capacity" << QJsonValue(1e308);
        QTest::newRow("negative capacity") << "Coll_Info.Capacity" << QJsonValue(-0.5);
        // Prices, ratings, votes and box office are given as strings in the film file; the numbers
        // are checked after they are read.
        QTest::newRow("negative price") << "Coll_Info.CD_Price" << QJsonValue("-1");
        // "1.005" has one decimal more than a price in cents can hold.
        QTest::newRow("price in tenths of cents") << "Coll_Info.CD_Price" << QJsonValue("1.005");
        QTest::newRow("negative disc count") << "Coll_Info.CD_COUNT" << QJsonValue(-1);
        QTest::newRow("negative file size") << "Coll_MediaFiles[0].FileSize" << QJsonValue("-5");
        QTest::newRow("rating in words") << "Film_info.IMDBRating" << QJsonValue("ten");
        QTest::newRow("rating above 10") << "Film_info.IMDBRating" << QJsonValue("10.5");
        QTest::newRow("rating below 0") << "Film_info.DoubanRating" << QJsonValue("-0.1");
        QTest::newRow("rating of two decimals") << "Film_info.DoubanRating" << QJsonValue("7.25");
        // 3000000000 is above 2147483647, the largest 32-bit signed integer.
        QTest::newRow("votes beyond integer") << "Film_info.IMDBVotes" << QJsonValue("3000000000");
        QTest::newRow("votes in words") << "Film_info.DoubanVotes" << QJsonValue("许多");
        QTest::newRow("negative votes") << "Film_info.DoubanVotes" << QJsonValue("-3");
        QTest::newRow("negative box office") << "Film_info.BoxOffice" << QJsonValue("-1");
        // A 16-digit box office is refused for its length alone, as is a value with cents in the
        // next row.
        QTest::newRow("box office of 16 digits")
            << "Film_info.BoxOffice" << QJsonValue("1000000000000000");
        QTest::newRow("box office in cents") << "Film_info.BoxOffice" << QJsonValue("10.5");
        QTest::newRow("unknown MPAA rating") << "Film_info.MPAA_ID" << QJsonValue("9999");
        QTest::newRow("MPAA rating by name") << "Film_info.MPAA_ID" << QJsonValue("R");
        // An MPAA name is refused without a matching MPAA_ID.
        QTest::newRow("MPAA name without rating") << "Film_info.MPAA_Name" << QJsonValue("R");
        QTest::newRow("unknown HK rating") << "Film_info.HK_ID" << QJsonValue("9999");
        QTest::newRow("film-level nfo") << "Film_info.nfo" << QJsonValue("nfo text");
        QTest::newRow("KVXID too long") << "Film_info.KVXID" << QJsonValue("12345678901234567");
        // HavCover true while no --cover picture is given.
        QTest::newRow("cover without picture") << "Film_info.HavCover" << QJsonValue(true);
        QTest::newRow("unknown person") << "Film_Actors[1].ID" << QJsonValue(99);
        // The second actor is replaced by an object with only ID 0, so there is no name and no
        // IMDb number left to look the person up by.
        QTest::newRow("person without ID, names or number")
            << "Film_Actors[1]" << QJsonValue(QJsonObject{{"ID", 0}});
        // An ID together with a Chinese name that differs from the stored person's.
        QTest::newRow("person of another name") << "Film_Actors[1].Name_cn" << QJsonValue("梅兰芳");
        QTest::newRow("person's photo address")
            << "Film_Directors[0].PhotoURL" << QJsonValue("http://example.org/p.jpg");
        QTest::newRow("unknown genre") << "Film_Genres[1].Genre_cn" << QJsonValue("不存在的类型");
        // The English name must agree with the genre's stored one.
        QTest::newRow("genre of another English name")
            << "Film_Genres[0].Genre_en" << QJsonValue("Comedy");
        QTest::newRow("unknown country") << "Film_Countrys[0].ID" << QJsonValue(9999);
        QTest::newRow("unknown subtitle") << "Coll_SubTitles[0].ID" << QJsonValue(9999);
        QTest::newRow("subtitle of another name") << "Coll_SubTitles[0].Name" << QJsonValue("繁");
        QTest::newRow("unknown category item") << "MyCustom[0].ID_Item" << QJsonValue(9999);
        // A poster file name must have no folder part.
        QTest::newRow("poster with a folder") << "PosterFiles[0]" << QJsonValue("/tmp/a.jpg");
    }
    // Each film is the sample with one value changed through Patched, written to a file and
    // imported without a cover.
    void refusedValuesWriteNothing() {
        QFETCH(QString, field);
        QFETCH(QJsonValue, value);
        const QJsonObject json =
            Patched(QJsonDocument::fromJson(SampleFilm()).object(), field, value);
        const QByteArray before = catalogueChecksum();
        const TCliResult result =
            cli({"film", "import", write("bad.json", QJsonDocument(json).toJson())});
        QVERIFY2(result.exitCode == 1, qPrintable(result.err));
        // The message must contain the field path followed by a full-width colon, e.g.
        // "Coll_Info.SAVEMODE：", so the path has to appear as the subject of the error.
        QVERIFY2(result.err.contains(field + "："), qPrintable(result.err));
        QCOMPARE(catalogueChecksum(), before);
    }

    // People named without an ID are found or made when the film is stored:
    // by IMDb number, else by both names; a film can be scripted in whole.
    void peopleWithoutIdAreFoundOrMade() {
        QJsonObject json = QJsonDocument::fromJson(SampleFilm()).object();
        // ID 0 marks a person given without an ID, to be found or made during the import.
        const auto person = [](const char* name, const char* english, const char* imdbId) {
            return QJsonObject{{"ID", 0},
                               {"Name_cn", QString::fromUtf8(name)},
                               {"Name_en", english},
                               {"IMDBID", imdbId}};
        };
        // The director has no Chinese name and an English name unlike the stored "Kaige Chen", but
        // IMDb number 0155280 matches person 1.
        json.insert("Film_Directors", QJsonArray{person("", "Kaige C.", "0155280")});
        // Zhang Guorong has no number and matches person 2 by both names; Ge You's number is not
        // in the catalogue, so a new person is made.
        json.insert("Film_Actors", QJsonArray{person("张国荣", "Leslie Cheung", ""),
                                              person("葛优", "You Ge", "0308993")});
        const TCliResult result =
            cli({"film", "import", write("new.json", QJsonDocument(json).toJson())});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        const QString filmId = result.out.trimmed();
        auto db = TDatabase::open(m_catalogue->path(), TSeededCatalogue::params());
        // Each call opens its own read-only transaction and binds :F to the film ID only when the
        // SQL contains that parameter.
        const auto column = [&](const QString& sql) {
            QStringList values;
            TTransaction transaction(*db, TTransaction::Access::ReadOnly);
            TQuery query(transaction);
            query.open(sql,
                       sql.contains(":F") ? QVariantHash{{"F", filmId.toInt()}} : QVariantHash{});
            while (query.next())
                values << query.value(0).toString();
            return values;
        };
        QCOMPARE(column("select PERSONID from FILM_DIRECTOR where FILMID = :F"), QStringList{"1"});
        const QStringList actors =
            column("select PERSONID from FILM_PERSONATOR where FILMID = :F order by SUBID");
        QCOMPARE(actors.size(), 2);
        QCOMPARE(actors[0], "2"); // both names
        QCOMPARE(column("select NAME || '/' || IMDBID from DICT_PERSON where ID = " + actors[1]),
                 QStringList{"葛优/0308993"}); // made
        // The stored director keeps his Chinese name: the file had none.
        QCOMPARE(column("select NAME from DICT_PERSON where ID = 1"), QStringList{"陈凯歌"});
    }

    // Any picture the program reads becomes a JPEG cover of the same size; a
    // JPEG is kept byte for byte.
    void coversOfAnyFormat_data() {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<bool>("keptAsItIs");
        // keptAsItIs: only the JPEG must be stored byte for byte; the other formats are stored as
        // JPEG, so their bytes differ.
        QTest::newRow("JPEG") << TestJpeg(64, 96) << true;
        QTest::newRow("PNG") << Encoded(NoisyPicture(64, 96), "PNG") << false;
        QTest::newRow("PNG with transparency")
            << Encoded(NoisyPicture(64, 96, true), "PNG") << false;
        QTest::newRow("BMP") << Encoded(NoisyPicture(64, 96), "BMP") << false;
    }
    void coversOfAnyFormat() {
        QFETCH(QByteArray, picture);
        QFETCH(bool, keptAsItIs);
        const TCliResult result = cli({"film", "import", write("sample.json", SampleFilm()),
                                       "--cover", write("cover.picture", picture)});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        const QByteArray stored = storedCover(result.out.trimmed().toInt());
        // The stored cover has to decode as a JPEG of the same 64×96 size, whatever format was
        // given.
        QCOMPARE(DecodeJpeg(stored).size(), QSize(64, 96));
        QCOMPARE(stored == picture, keptAsItIs);
    }

    void refusedCoversWriteNothing_data() {
        QTest::addColumn<QByteArray>("picture");
        // A positive value grows the file with zero bytes up to that many bytes; the message
        // column is a piece the error must contain.
        QTest::addColumn<qint64>("zeroPaddedTo"); // 0: as it is
        QTest::addColumn<QString>("message");
        const QByteArray jpeg = Encoded(NoisyPicture(64, 96), "JPEG");
        const QByteArray png = Encoded(NoisyPicture(64, 96), "PNG");
        // A small valid JPEG grown to 200 MiB; the refusal has to name the 20 MB limit.
        QTest::newRow("200 MB of zeros after a small JPEG")
            << TestJpeg(8, 8) << qint64(200) * 1024 * 1024 << "20 MB";
        // Padding to the JPEG's size plus 4096 leaves 4096 zero bytes after its end.
        QTest::newRow("zeros after a JPEG's end") << jpeg << qint64(jpeg.size() + 4096) << "结尾";
        QTest::newRow("garbage after a JPEG's end") << jpeg + "GARBAGE" << qint64(0) << "结尾";
        QTest::newRow("truncated JPEG") << jpeg.left(jpeg.size() * 2 / 3) << qint64(0) << "不完整";
        // chopped(2) takes off the last two bytes, where a complete JPEG has its end-of-image
        // marker.
        QTest::newRow("JPEG cut before its end marker") << jpeg.chopped(2) << qint64(0) << "不完整";
        QTest::newRow("truncated PNG") << png.left(png.size() / 2) << qint64(0) << "不完整";
        QTest::newRow("garbage after a PNG's end") << png + "GARBAGE" << qint64(0) << "结尾";
        // 10001 × 2 pixels: one column past a width of 10000, which the message names.
        QTest::newRow("10,001 pixels wide")
            << Encoded(NoisyPicture(10001, 2), "PNG") << qint64(0) << "10000";
        QTest::newRow("text") << QByteArray("not a picture\n") << qint64(0) << "识别";
        // An empty file is refused for being empty, with its own message.
        QTest::newRow("empty file") << QByteArray() << qint64(0) << "空";
    }
    void refusedCoversWriteNothing() {
        QFETCH(QByteArray, picture);
        QFETCH(qint64, zeroPaddedTo);
        QFETCH(QString, message);
        QFile cover(write("bad.picture", picture));
        // The padding is done on the file that will be passed as --cover.
        if (zeroPaddedTo > 0)
            QVERIFY(cover.resize(zeroPaddedTo)); // sparse: no 200 MB are written
        const QByteArray before = catalogueChecksum();
        const TCliResult result = cli(
            {"film", "import", write("sample.json", SampleFilm()), "--cover", cover.fileName()});
        QVERIFY2(result.exitCode == 1, qPrintable(result.err));
        // The error must name the cover file as well as the reason.
        QVERIFY2(result.err.contains("bad.picture") && result.err.contains(message),
                 qPrintable(result.err));
        QCOMPARE(catalogueChecksum(), before);
    }

    void exportOfAMissingFilmFails() {
        // 42 is taken as an ID with no film in the copy; stdout must stay empty, so no partial
        // JSON is printed.
        const TCliResult result = cli({"film", "export", "42"});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.err.contains("42"));
        QVERIFY(result.out.isEmpty());
    }

    // A file the gate refuses is left byte for byte as it was, whatever the verb.
    void truncatedCatalogueIsLeftAlone() {
        const QString path = m_catalogue->path();
        // Cuts the file to half its size, rounded down to a multiple of 16384 bytes: 1,000,000
        // bytes becomes 500,000, which gives 30 × 16384 = 491,520.
        QVERIFY(QFile::resize(path, QFileInfo(path).size() / 2 / 16384 * 16384));
        const QByteArray before = FileMd5(path);
        // A reading verb and a writing verb must both refuse; the MD5 is checked once after both
        // have run.
        for (const QStringList& args :
             {QStringList{"film", "export", m_storedId},
              QStringList{"film", "import", write("t.json", SampleFilm())}}) {
            const TCliResult result = cli(args);
            QCOMPARE(result.exitCode, 1);
            QVERIFY2(result.err.contains("损坏"), qPrintable(result.err));
        }
        QCOMPARE(FileMd5(path), before);
    }

    // An older catalogue is read, never changed, until it is upgraded.
    void olderCatalogueIsOnlyRead() {
        {
            auto db = TDatabase::open(m_catalogue->path(), TSeededCatalogue::params());
            WriteSysCfg(*db, 1, QStringLiteral("1.7.0.30"));
        }
        const int before = filmCount();
        // Export still works and names the version on stderr; import is refused and the film count
        // stays.
        TCliResult result = cli({"film", "export", m_storedId});
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.err.contains("1.7.0.30"));
        result = cli({"film", "import", write("old.json", SampleFilm())});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains("没有执行"), qPrintable(result.err));
        QCOMPARE(filmCount(), before);
    }

    // With a login password, verbs that change the catalogue need it; reading
    // needs none.
    void loginPasswordGuardsChanges_data() {
        QTest::addColumn<QStringList>("password");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Without --password and with no terminal to ask on, the import fails and the message
        // points to --password.
        QTest::newRow("none given, no terminal") << QStringList{} << 1 << "--password";
        QTest::newRow("wrong") << QStringList{"--password", "guess"} << 1 << "密码错误";
        // The password is set without blanks, so the CLI has to accept it with blanks around it.
        QTest::newRow("right, with blanks") << QStringList{"--password", " 芝麻开门 "} << 0 << "";
    }
    void loginPasswordGuardsChanges() {
        QFETCH(QStringList, password);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        {
            auto db = TDatabase::open(m_catalogue->path(), TSeededCatalogue::params());
            SetLoginPassword(*db, QStringLiteral("芝麻开门"), false);
        }
        // Export runs without any password.
        QCOMPARE(cli({"film", "export", m_storedId}).exitCode, 0);
        const int before = filmCount();
        // --password is placed among the global options, before the film verb.
        const TCliResult result =
            RunCli(QStringList{"--home", m_dir.path(), "--catalogue", m_catalogue->path()} +
                   password + QStringList{"film", "import", write("p.json", SampleFilm())});
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        // Only a run that succeeds may add a film, and then exactly one.
        QCOMPARE(filmCount(), before + (exitCode == 0 ? 1 : 0));
    }

private:
    // m_dir is the home for every run; the catalogue is given by path so that initTestCase can use
    // the template before any copy exists.
    TCliResult cli(const QString& catalogue, const QStringList& args) {
        return RunCli(QStringList{"--home", m_dir.path(), "--catalogue", catalogue} + args);
    }
    TCliResult cli(const QStringList& args) { return cli(m_catalogue->path(), args); }

    // Files go to m_dir, and a second write with the same name replaces the first; if opening
    // fails, nothing is written but the path is still returned.
    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(m_dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return file.fileName();
    }

    // Opens its own connection on each call, and the connection is closed when it goes out of
    // scope, so no handle stays open while the CLI runs.
    int filmCount() {
        auto db = TDatabase::open(m_catalogue->path(), TSeededCatalogue::params());
        TTransaction tr(*db);
        TQuery q(tr);
        q.open("select count(*) from FILM");
        q.next();
        return q.value(0).toInt();
    }

    // Follows FILM.COVERID to the FILM_COVER row; returns an empty array when the film or its
    // cover row is missing.
    QByteArray storedCover(int filmId) {
        auto db = TDatabase::open(m_catalogue->path(), TSeededCatalogue::params());
        TTransaction tr(*db);
        TQuery q(tr);
        q.open("select c.COVER from FILM f join FILM_COVER c on c.ID = f.COVERID where f.ID = :ID",
               {{"ID", filmId}});
        return q.next() ? q.value(0).toByteArray() : QByteArray();
    }

    // Every row of every table of the catalogue, hashed: equal before and
    // after means nothing was written anywhere.
    QByteArray catalogueChecksum() {
        auto db = TDatabase::open(m_catalogue->path(), TSeededCatalogue::params());
        TTransaction tr(*db, TTransaction::Access::ReadOnly);
        TQuery q(tr);
        // User tables only (system flag 0 or null) and no views, sorted by name so that the tables
        // are hashed in the same order each time.
        q.open("select trim(RDB$RELATION_NAME) from RDB$RELATIONS"
               " where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null order by 1");
        QStringList tables;
        for (const QVariant& name : q.firstColumn())
            tables << name.toString();
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const QString& table : tables) {
            TQuery rows(tr);
            rows.open("select * from " + table);
            QStringList lines;
            while (rows.next()) {
                QStringList values;
                for (int i = 0; i < rows.fieldCount(); ++i) {
                    const QVariant value = rows.value(i);
                    // Blob values are hashed as hex, and all other values as their string form.
                    values << (value.metaType() == QMetaType::fromType<QByteArray>()
                                   ? QString::fromLatin1(value.toByteArray().toHex())
                                   : value.toString());
                }
                lines << values.join(u'\t');
            }
            // Rows are sorted because "select *" has no order, so the same rows give the same hash
            // whatever order they come back in.
            lines.sort();
            // Each table adds its name and then its rows, so an empty table still changes the
            // hash.
            hash.addData((table + u'\n' + lines.join(u'\n') + u'\n').toUtf8());
        }
        // Hex of a SHA-256 digest, 64 characters.
        return hash.result().toHex();
    }

    // Shared scratch folder and CLI home for all tests; it lasts as long as the test object.
    QTemporaryDir m_dir;
    std::unique_ptr<TSeededCatalogue> m_template;
    std::unique_ptr<TSeededCatalogue> m_catalogue;
    // The stored film's ID as the import printed it, kept as a string to pass back as a CLI
    // argument.
    QString m_storedId;
};

QTEST_GUILESS_MAIN(TFilmCliTest)
#include "tst_film.moc"
