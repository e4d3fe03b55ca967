// Persons in and out of the catalogue through yingxia-cli, and the refusal
// to delete one that a film still names.

#include "CliRunner.h"
#include "SeededCatalogue.h"
#include "TestFiles.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Invalid or non-object output gives an empty object, which then fails the comparisons.
QJsonObject Parsed(const QString& text) {
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Drops the ID so that a person created anew can be compared with the exported one.
QJsonObject WithoutId(QJsonObject json) {
    json.remove(QStringLiteral("ID"));
    return json;
}

} // namespace

class TPersonCliTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Four persons and two films: 陈凯歌 directs 霸王别姬, 张国荣 acts in both
    // films, 葛优 directs and acts in 阳光灿烂, 巩俐 (with every field and a
    // photo) is in none. Every test gets a copy.
    void initTestCase() {
        // Row is an alias of TSeededCatalogue, so Row::Row below names its nested row type.
        m_template = std::make_unique<TSeededCatalogue>();
        using Row = TSeededCatalogue;
        m_template->insert("DICT_PERSON", Row::Row({{"ID", 1},
                                                    {"NAME", QString("陈凯歌")},
                                                    {"ENGLISHNAME", "Kaige Chen"},
                                                    {"IMDBID", "0155280"},
                                                    {"PYM", "CKG"}}));
        m_template->insert("DICT_PERSON", Row::Row({{"ID", 2},
                                                    {"NAME", QString("张国荣")},
                                                    {"ENGLISHNAME", "Leslie Cheung"},
                                                    {"PYM", "ZGR"}}));
        // The person with every column set: an empty DEATHDATE, a two-line biography with curly
        // and straight quotes, and a 30×40 test JPEG. The round-trip test uses this person.
        m_template->insert("DICT_PERSON",
                           Row::Row({{"ID", 3},
                                     {"KVXID", "77012"},
                                     {"IMDBID", "0000084"},
                                     {"NAME", QString("巩俐")},
                                     {"ENGLISHNAME", "Li Gong"},
                                     {"PYM", "GL"},
                                     {"BIRTHDAY", "1965-12-31"},
                                     {"DEATHDATE", ""},
                                     {"BIOGRAPHY", QString("生于沈阳。\n“秋菊”一角 'quoted'")},
                                     {"PHOTO", TestJpeg(30, 40)}}));
        m_template->insert(
            "DICT_PERSON",
            Row::Row(
                {{"ID", 4}, {"NAME", QString("葛优")}, {"ENGLISHNAME", "You Ge"}, {"PYM", "GY"}}));
        m_template->insert("FILM", Row::Row({{"ID", 1}, {"TITLE", QString("霸王别姬")}}));
        m_template->insert("FILM", Row::Row({{"ID", 2}, {"TITLE", QString("阳光灿烂")}}));
        m_template->insert("FILM_DIRECTOR",
                           Row::Row({{"ID", 1}, {"FILMID", 1}, {"SUBID", 1}, {"PERSONID", 1}}));
        m_template->insert("FILM_DIRECTOR",
                           Row::Row({{"ID", 2}, {"FILMID", 2}, {"SUBID", 1}, {"PERSONID", 4}}));
        // Pairs of {film, person}: person 2 acts in films 1 and 2, and person 4 acts in film 2. ID
        // and SUBID run from 1 to 3.
        const int actors[][2] = {{1, 2}, {2, 2}, {2, 4}};
        for (int i = 0; i < 3; ++i)
            m_template->insert("FILM_PERSONATOR", Row::Row({{"ID", i + 1},
                                                            {"FILMID", actors[i][0]},
                                                            {"SUBID", i + 1},
                                                            {"PERSONID", actors[i][1]}}));
        m_template->close();
    }

    // Runs before every test function and every data row, so deletes and imports never carry over.
    void init() {
        m_catalogue = TSeededCatalogue::copyOf(m_template->path());
        m_catalogue->close(); // the command-line program attaches by itself
    }

    // What goes out comes back the same: imported again it is the same person
    // (found by IMDb number, no twin); after the person is deleted it is made
    // anew with the same fields and photo.
    void exportedPersonComesBackTheSame() {
        const QString photo = m_dir.filePath("photo.jpg");
        // --photo-out writes the photo to a file while the JSON goes to standard output.
        TCliResult result = cli({"person", "export", "3", "--photo-out", photo});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        const QJsonObject exported = Parsed(result.out);
        QCOMPARE(exported["Biography"].toString(), QString("生于沈阳。\n“秋菊”一角 'quoted'"));
        QCOMPARE(ReadTestFile(photo), TestJpeg(30, 40));
        const QString json = write("person.json", result.out.toUtf8());

        // The same file is imported again. Standard output is the ID, and it stays 3 with four
        // persons, because the IMDb number 0000084 finds the stored person.
        result = cli({"person", "import", json, "--photo", photo});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QCOMPARE(result.out.trimmed(), QString("3"));
        QCOMPARE(personCount(), 4);
        // A second export equals the first one, ID included, so the import changed nothing.
        QCOMPARE(Parsed(cli({"person", "export", "3"}).out), exported);

        // Allowed because person 3 is in no film.
        QCOMPARE(cli({"person", "delete", "3"}).exitCode, 0);
        result = cli({"person", "import", json, "--photo", photo});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        const QString newId = result.out.trimmed();
        // After the delete, the import makes a new row, and the new ID differs from 3.
        QVERIFY(newId != "3");
        QCOMPARE(WithoutId(Parsed(cli({"person", "export", newId}).out)), WithoutId(exported));
    }

    // Without --replace the person is the stored one with the IMDb number,
    // else the one with both names; the file's non-empty values update them.
    void importFindsTheStoredPerson_data() {
        QTest::addColumn<QJsonObject>("person");
        // Any other value is the ID the import must report.
        QTest::addColumn<int>("storedAs"); // 0: added
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // IMDb number 0155280 belongs to person 1 even though the English name differs. Name_en is
        // updated and Name_cn is kept.
        QTest::newRow("by IMDb number, other names")
            << QJsonObject{{"IMDBID", "0155280"}, {"Name_en", "Chen Kaige"}} << 1 << "Name_en"
            << "Chen Kaige";
        // Person 2 has no IMDb number but both names match, so the birth date is added to person
        // 2.
        QTest::newRow("by both names") << QJsonObject{{"Name_cn", "张国荣"},
                                                      {"Name_en", "Leslie Cheung"},
                                                      {"BirthDate", "1956-09-12"}}
                                       << 2 << "BirthDate"
                                       << "1956-09-12";
        // Only one of the two names matches, so a fifth person is added.
        QTest::newRow("one name differs: another person")
            << QJsonObject{{"Name_cn", "张国荣"}, {"Name_en", "Cheung"}} << 0 << "Name_en"
            << "Cheung";
        // Both names match person 1, but a different IMDb number still makes a new person.
        QTest::newRow("another IMDb number: another person")
            << QJsonObject{{"IMDBID", "9999999"}, {"Name_cn", "陈凯歌"}, {"Name_en", "Kaige Chen"}}
            << 0 << "IMDBID"
            << "9999999";
    }
    void importFindsTheStoredPerson() {
        QFETCH(QJsonObject, person);
        QFETCH(int, storedAs);
        QFETCH(QString, field);
        QFETCH(QString, value);
        const TCliResult result =
            cli({"person", "import", write("p.json", QJsonDocument(person).toJson())});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        const int id = result.out.trimmed().toInt();
        // Four persons remain when the import found a stored one; five exist after an addition.
        QCOMPARE(personCount(), storedAs ? 4 : 5);
        if (storedAs)
            QCOMPARE(id, storedAs);
        const QJsonObject stored = Parsed(cli({"person", "export", QString::number(id)}).out);
        QCOMPARE(stored[field].toString(), value);
        if (storedAs == 1)
            QCOMPARE(stored["Name_cn"].toString(), QString("陈凯歌")); // not in the file: kept
    }

    // --replace sets every field as the file says; the photo stays unless one is given.
    void replaceSetsEveryField() {
        // The Chinese name carries spaces and is expected back trimmed. Name_en and IMDBID are
        // absent from the file and are expected empty afterwards.
        const QJsonObject person{{"Name_cn", " 巩俐 "}, {"Biography", "新的生平"}};
        TCliResult result =
            cli({"person", "import", write("p.json", QJsonDocument(person).toJson()), "--replace",
                 "3"});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QCOMPARE(result.out.trimmed(), QString("3"));
        const QJsonObject stored = Parsed(cli({"person", "export", "3"}).out);
        QCOMPARE(stored["Name_cn"].toString(), QString("巩俐"));
        // The pinyin initials stay GL even though the file has no pym.
        QCOMPARE(stored["pym"].toString(), QString("GL"));
        QCOMPARE(stored["Name_en"].toString(), QString());
        QCOMPARE(stored["IMDBID"].toString(), QString());
        QCOMPARE(stored["Biography"].toString(), QString("新的生平"));
        // The photo's size still equals the seeded 30×40 JPEG, because no --photo was given.
        QCOMPARE(stored["Photo"].toObject()["size"].toInt(), int(TestJpeg(30, 40).size()));
    }

    // Texts as wide as their columns (which hold UTF-8 bytes) are stored whole.
    void widestTextsFit() {
        // Every value exactly fills its byte limit. 170 three-byte UTF-8 characters plus "ab" make
        // 512 bytes, and 21 three-byte characters plus "1" make 64. The refused rows go one byte
        // over each limit.
        const QJsonObject person{{"KVXID", QString(16, '7')},
                                 {"IMDBID", QString(16, '1')},
                                 {"Name_cn", QString(QString(170, QChar(0x59dc)) + "ab")},
                                 {"Name_en", QString(512, 'e')},
                                 {"BirthDate", QString(QString(21, QChar(0x5e74)) + "1")},
                                 {"DeathDate", QString(64, '2')}};
        TCliResult result =
            cli({"person", "import", write("wide.json", QJsonDocument(person).toJson())});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        result = cli({"person", "export", result.out.trimmed()});
        const QJsonObject stored = Parsed(result.out);
        // Each key is compared in full, so any truncation would show.
        for (const QString& key : person.keys())
            QCOMPARE(stored[key], person[key]);
    }

    // A person still named by a film, as director or as actor, stays, and the
    // message names the films; a person in none is deleted.
    void deleteRefusesAPersonInUse_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("named");
        // The message names each film in 《》 with its roles in （）, and joins two roles with 、.
        QTest::newRow("director only") << "1" << QStringList{"《霸王别姬》（导演）"};
        QTest::newRow("actor only")
            << "2" << QStringList{"《霸王别姬》（演员）", "《阳光灿烂》（演员）"};
        QTest::newRow("director and actor") << "4" << QStringList{"《阳光灿烂》（导演、演员）"};
        QTest::newRow("in no film") << "3" << QStringList{};
        // A missing ID is also refused with exit code 1, and the message names the ID.
        QTest::newRow("no such person") << "99" << QStringList{"99", "不存在"};
    }
    void deleteRefusesAPersonInUse() {
        QFETCH(QString, id);
        QFETCH(QStringList, named);
        // Taken before the command, so a refused delete can be shown to change no person row.
        const QByteArray before = personsChecksum();
        const TCliResult result = cli({"person", "delete", id});
        const bool deleted = named.isEmpty();
        QCOMPARE(result.exitCode, deleted ? 0 : 1);
        for (const QString& text : named)
            QVERIFY2(result.err.contains(text), qPrintable(result.err));
        // The sentence about films still naming the person is required only for persons that
        // exist.
        if (id != "99" && !deleted)
            QVERIFY2(result.err.contains("该人物仍是以下影片的导演或演员"), qPrintable(result.err));
        // Only person 3 can be deleted, which leaves three.
        QCOMPARE(personCount(), deleted ? 3 : 4);
        if (!deleted)
            QCOMPARE(personsChecksum(), before);
    }

    void showNamesTheFilmsAndRoles() {
        const TCliResult result = cli({"person", "show", "4"});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        const QJsonObject shown = Parsed(result.out);
        QCOMPARE(shown["Name_cn"].toString(), QString("葛优"));
        // Film 2 appears once, with both role flags, although person 4 both directs and acts in
        // it.
        QCOMPARE(shown["Films"].toArray(),
                 (QJsonArray{QJsonObject{
                     {"ID", 2}, {"Title", "阳光灿烂"}, {"Director", true}, {"Actor", true}}}));
    }

    // Files that cannot become the person they say are refused whole.
    void refusedImportsWriteNothing_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        // Adds or overrides fields on a valid base person. insert replaces a key already there, so
        // the "no name" row overrides both names.
        const auto person = [](const QJsonObject& fields) {
            QJsonObject json{{"Name_cn", "姜文"}, {"Name_en", "Wen Jiang"}};
            for (auto it = fields.begin(); it != fields.end(); ++it)
                json.insert(it.key(), it.value());
            return QJsonDocument(json).toJson();
        };
        // Cut-off JSON; the message must mention JSON.
        QTest::newRow("not JSON") << QByteArray("{\"Name_cn\": ") << QStringList{} << "JSON";
        // A misspelled key is refused by name instead of being ignored.
        QTest::newRow("unknown field") << person({{"Nmae_cn", "x"}}) << QStringList{} << "Nmae_cn";
        QTest::newRow("number for a text")
            << person({{"BirthDate", 1963}}) << QStringList{} << "BirthDate";
        // The "nm" prefix and letters are both refused, and the message starts with the field name
        // followed by a full-width colon.
        QTest::newRow("IMDb number with nm")
            << person({{"IMDBID", "nm0001403"}}) << QStringList{} << "IMDBID：";
        QTest::newRow("IMDb number with letters")
            << person({{"IMDBID", "00014a3"}}) << QStringList{} << "IMDBID：";
        QTest::newRow("IMDb number of 17 digits")
            << person({{"IMDBID", QString(17, '1')}}) << QStringList{} << "IMDBID：";
        QTest::newRow("service number of 17 bytes")
            << person({{"KVXID", QString(17, '1')}}) << QStringList{} << "KVXID：";
        QTest::newRow("English name of 513 bytes")
            << person({{"Name_en", QString(513, 'a')}}) << QStringList{} << "Name_en：";
        // 171 three-byte characters make 513 bytes, one over the limit that 170 characters plus
        // "ab" reach.
        QTest::newRow("Chinese name of 513 bytes")
            << person({{"Name_cn", QString(171, QChar(0x59dc))}}) << QStringList{} << "Name_cn：";
        QTest::newRow("birthday of 65 bytes")
            << person({{"BirthDate", QString(65, '1')}}) << QStringList{} << "BirthDate：";
        // A blank Chinese name together with an empty English name counts as no name.
        QTest::newRow("no name") << person({{"Name_cn", " "}, {"Name_en", ""}}) << QStringList{}
                                 << "Name_cn：";
        // Initials "ABC" that differ from those of the base person's name are refused.
        QTest::newRow("pinyin of another name")
            << person({{"pym", "ABC"}}) << QStringList{} << "pym：";
        // "text" is a placeholder that refusedImportsWriteNothing replaces with the path of a
        // plain text file.
        QTest::newRow("photo that is no picture")
            << person({}) << QStringList{"--photo", "text"} << "照片";
        QTest::newRow("replacing a missing person")
            << person({}) << QStringList{"--replace", "99"} << "99";
    }
    void refusedImportsWriteNothing() {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        // value(1) returns an empty string when there is no second option, so only the photo row
        // is rewritten.
        if (options.value(1) == "text")
            options[1] = write("photo.txt", "not a picture\n");
        const QByteArray before = personsChecksum();
        const TCliResult result =
            cli(QStringList{"person", "import", write("bad.json", json)} + options);
        QVERIFY2(result.exitCode == 1, qPrintable(result.err));
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        // The person table, photos included, must hash the same as before, so a refused import
        // writes no part of the person.
        QCOMPARE(personsChecksum(), before);
    }

    // The list finds by pinyin initials, Chinese or English name in any
    // letter case, with each person's film count (a film once, whatever the roles).
    void listFindsByName_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QList<int>>("films");
        // Film counts per person in ID order. Person 4 counts film 2 once even though it both
        // directs and acts in it, and person 3 counts 0.
        QTest::newRow("all") << QStringList{} << QList<int>{1, 2, 3, 4} << QList<int>{1, 2, 0, 1};
        // "zg" matches the initials ZGR of person 2.
        QTest::newRow("pinyin, lower case")
            << QStringList{"--name", "zg"} << QList<int>{2} << QList<int>{2};
        QTest::newRow("English name, other case")
            << QStringList{"--name", "kAIGE"} << QList<int>{1} << QList<int>{1};
        QTest::newRow("Chinese name")
            << QStringList{"--name", "葛"} << QList<int>{4} << QList<int>{1};
        // No name contains '%', so the empty result shows it is matched as a plain character.
        QTest::newRow("a wildcard is a character")
            << QStringList{"--name", "%"} << QList<int>{} << QList<int>{};
        // A filter longer than any column still succeeds with an empty list instead of an error.
        QTest::newRow("longer than any name")
            << QStringList{"--name", QString(600, 'g')} << QList<int>{} << QList<int>{};
    }
    void listFindsByName() {
        QFETCH(QStringList, args);
        QFETCH(QList<int>, ids);
        QFETCH(QList<int>, films);
        const TCliResult result = cli(QStringList{"person", "list"} + args);
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QList<int> gotIds, gotFilms;
        // The list is a JSON array of rows, each with an ID and a film count.
        for (const QJsonValue& row : QJsonDocument::fromJson(result.out.toUtf8()).array()) {
            gotIds << row["ID"].toInt();
            gotFilms << row["Films"].toInt();
        }
        QCOMPARE(gotIds, ids);
        QCOMPARE(gotFilms, films);
    }

private:
    // Every call names the scratch folder as home and the catalogue copy for the current test.
    TCliResult cli(const QStringList& args) {
        return RunCli(QStringList{"--home", m_dir.path(), "--catalogue", m_catalogue->path()} +
                      args);
    }

    // Returns the path whether or not WriteTestFile succeeded.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        WriteTestFile(path, bytes);
        return path;
    }

    // Counts the rows through a new TSeededCatalogue obtained from copyOf.
    int personCount() {
        auto db = TSeededCatalogue::copyOf(m_catalogue->path());
        return db->scalar("select count(*) from DICT_PERSON").toInt();
    }

    // Every person row, photo included, hashed.
    QByteArray personsChecksum() {
        auto db = TSeededCatalogue::copyOf(m_catalogue->path());
        // One text per row, fields joined by '|'. Nulls become '-', an absent photo becomes -1 and
        // an absent biography becomes 0. The photo and biography enter through the database's
        // hash(). Rows are ordered by ID, so equal tables give equal lists.
        const QStringList rows = db->column(
            "select ID || '|' || coalesce(KVXID, '-') || '|' || coalesce(IMDBID, '-') || '|' ||"
            " coalesce(NAME, '-') || '|' || coalesce(ENGLISHNAME, '-') || '|' ||"
            " coalesce(BIRTHDAY, '-') || '|' || coalesce(DEATHDATE, '-') || '|' ||"
            " coalesce(PYM, '-') || '|' || coalesce(hash(PHOTO), -1) || '|' ||"
            " coalesce(hash(BIOGRAPHY), 0) from DICT_PERSON order by ID");
        // SHA-256 over the rows joined by newlines, so any change to any row changes the digest.
        return QCryptographicHash::hash(rows.join('\n').toUtf8(), QCryptographicHash::Sha256);
    }

    // Home folder and scratch files shared by every test function of this object.
    QTemporaryDir m_dir;
    std::unique_ptr<TSeededCatalogue> m_template;
    std::unique_ptr<TSeededCatalogue> m_catalogue;
};

QTEST_GUILESS_MAIN(TPersonCliTest)
#include "tst_person.moc"
