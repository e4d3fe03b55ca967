/*
 * Tests the service layer in three groups: the plain-text element readers, the building of request
 * addresses and posted forms with their day-bound tokens, and the reading of whole service
 * documents into records, some mapped through a seeded catalogue. Fixture documents come from the
 * test data folder, and the Dump overloads flatten each record kind into "key: value" lines that
 * CompareWithReferenceFile checks against expected text files. Every Dump writes at least one line
 * even for an empty record, so AllReaders lets hostile or huge inputs pass through every reader
 * with a non-empty result required. The catalogue is opened once in initTestCase and shared by all
 * tests.
 */
#include "ReferenceFile.h"
#include "SeededCatalogue.h"

#include "app/Settings.h"
#include "online/ServiceDocument.h"
#include "online/ServiceRecords.h"
#include "online/ServiceRequests.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Aborts the whole run with qFatal when a fixture is missing, rather than letting a test read
// empty text; the file is decoded as UTF-8.
QString ServiceDocument(const QString& name) {
    QFile file(QStringLiteral(YINGXIA_TEST_DATA_DIR "/service/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing service document %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

// Each field ends with its own line break, so the pieces join into one line per field.
QString Line(const QString& key, const QString& value) {
    return key + u": " + DumpValue(value) + u'\n';
}

// Indented two spaces so each person sits under the "director:" or "actor:" line written before
// it.
QString Dump(const TPerson& person) {
    return Line(u"  KVXID"_s, person.KVXID) + Line(u"  IMDBID"_s, person.IMDBID) +
           Line(u"  PhotoURL"_s, person.PhotoURL) + Line(u"  Name_cn"_s, person.Name_cn) +
           Line(u"  Name_en"_s, person.Name_en) + Line(u"  BirthDate"_s, person.BirthDate) +
           Line(u"  DeathDate"_s, person.DeathDate) + Line(u"  Biography"_s, person.Biography);
}

// The order here fixes the layout of the reference files; reordering or adding a field changes
// every expected film dump.
QString Dump(const TServiceFilm& film) {
    const TFilmInfo& info = film.info;
    QString text = Line(u"statusID"_s, QString::number(film.statusID)) +
                   Line(u"statusInfo"_s, film.statusInfo) + Line(u"logID"_s, film.logID) +
                   Line(u"internetSourceID"_s, film.internetSourceID) +
                   Line(u"internetFilmID"_s, film.internetFilmID) +
                   Line(u"coverURL"_s, film.coverURL) +
                   Line(u"releaseCountry_en"_s, film.releaseCountry_en);
    const QList<std::pair<QString, QString>> fields{
        {u"KVXID"_s, info.KVXID},
        {u"IMDBID"_s, info.IMDBID},
        {u"DouBanID"_s, info.DouBanID},
        {u"Title"_s, info.Title},
        {u"Title_cn"_s, info.Title_cn},
        {u"Title_en"_s, info.Title_en},
        {u"plot"_s, info.plot},
        {u"PlotOutLine"_s, info.PlotOutLine},
        {u"WebSite"_s, info.WebSite},
        {u"FilmYear"_s, info.FilmYear},
        {u"Runtime"_s, info.Runtime},
        {u"IMDBRating"_s, info.IMDBRating},
        {u"IMDBVotes"_s, info.IMDBVotes},
        {u"DoubanRating"_s, info.DoubanRating},
        {u"DoubanVotes"_s, info.DoubanVotes},
        {u"MPAA_ID"_s, info.MPAA_ID},
        {u"MPAA_Name"_s, info.MPAA_Name},
        {u"HK_ID"_s, info.HK_ID},
        {u"HK_Name"_s, info.HK_Name},
        {u"ReleaseDate"_s, info.ReleaseDate},
        {u"ReleaseCountry"_s, info.ReleaseCountry},
        {u"AspectRatio"_s, info.AspectRatio},
        {u"Sound"_s, info.Sound},
        {u"color"_s, info.color},
        {u"Language"_s, info.Language},
        {u"company"_s, info.company},
        {u"Genre"_s, info.Genre},
        {u"Country"_s, info.Country},
        {u"DIS_DIRECTOR"_s, info.DIS_DIRECTOR},
        {u"DIS_PERSONATOR"_s, info.DIS_PERSONATOR},
    };
    for (const auto& [key, value] : fields)
        text += Line(key, value);
    // Each genre and country line gives the ID first, so an ID of 0 in a reference file shows a
    // name the catalogue did not know.
    for (const TGenre& genre : film.genres)
        text += u"genre: "_s + QString::number(genre.ID) + u' ' + genre.Genre_en + u' ' +
                genre.Genre_cn + u'\n';
    for (const TCountry& country : film.countries)
        text += u"country: "_s + QString::number(country.ID) + u' ' + country.Country_en + u' ' +
                country.Country_cn + u'\n';
    for (const TPerson& person : film.directors)
        text += u"director:\n"_s + Dump(person);
    for (const TPerson& person : film.actors)
        text += u"actor:\n"_s + Dump(person);
    return text;
}

QString Dump(const TServiceCustom& custom) {
    return Line(u"statusID"_s, QString::number(custom.statusID)) +
           Line(u"statusInfo"_s, custom.statusInfo) + Line(u"coverURL"_s, custom.coverURL) +
           Line(u"KVXID"_s, custom.KVXID) + Line(u"IMDBRating"_s, custom.IMDBRating) +
           Line(u"IMDBVotes"_s, custom.IMDBVotes) + Line(u"DoubanRating"_s, custom.DoubanRating) +
           Line(u"DoubanVotes"_s, custom.DoubanVotes);
}

// The count line is written even for no results.
QString Dump(const TFilmSearchResultList& results) {
    QString text = Line(u"count"_s, QString::number(results.size()));
    for (const TFilmSearchResult& result : results)
        text += u"result:\n"_s + Line(u"  ID"_s, result.ID) + Line(u"  KVXID"_s, result.KVXID) +
                Line(u"  IMDBID"_s, result.IMDBID) + Line(u"  DouBanID"_s, result.DouBanID) +
                Line(u"  FilmName"_s, result.FilmName) +
                Line(u"  ByFPID"_s, result.ByFPID ? u"true"_s : u"false"_s);
    return text;
}

QString Dump(const TServicePerson& answer) {
    return Line(u"found"_s, answer.found ? u"true"_s : u"false"_s) + Dump(answer.person);
}

QString Dump(const TServiceTop250& chart) {
    QString text = Line(u"statusID"_s, QString::number(chart.statusID)) +
                   Line(u"statusInfo"_s, chart.statusInfo) +
                   Line(u"updateDate"_s, chart.updateDate);
    for (const TIMDBTop250& row : chart.rows)
        text += u"row:\n"_s + Line(u"  ID"_s, row.ID) + Line(u"  IMDBID"_s, row.IMDBID) +
                Line(u"  Title_en"_s, row.Title_en) + Line(u"  Title_cn"_s, row.Title_cn) +
                Line(u"  Rating"_s, row.Rating) + Line(u"  Votes"_s, row.Votes) +
                Line(u"  Year"_s, row.Year);
    return text;
}

QString Dump(const TServiceBoxOfficeChart& chart) {
    QString text = Line(u"statusID"_s, QString::number(chart.statusID)) +
                   Line(u"statusInfo"_s, chart.statusInfo) +
                   Line(u"updateDate"_s, chart.updateDate);
    for (const TBoxofficelist& row : chart.rows)
        text += u"row:\n"_s + Line(u"  ID"_s, row.ID) + Line(u"  IMDBID"_s, row.IMDBID) +
                Line(u"  Title_en"_s, row.Title_en) + Line(u"  Title_cn"_s, row.Title_cn) +
                Line(u"  Boxoffice"_s, row.Boxoffice) + Line(u"  Year"_s, row.Year);
    return text;
}

// Every reader of a document kind, dumped: what the command line would print.
using TDocumentReader = std::function<QString(const QString&)>;

// Films are read here without a catalogue and searches as plain, not fingerprint, searches; the
// names are the kinds documents() looks up and the labels shown when a hostile input fails.
QList<std::pair<QString, TDocumentReader>> AllReaders() {
    return {
        {u"film"_s, [](const QString& text) { return Dump(ReadServiceFilm(text)); }},
        {u"custom"_s, [](const QString& text) { return Dump(ReadServiceCustom(text)); }},
        {u"search"_s, [](const QString& text) { return Dump(ReadServiceSearch(text, false)); }},
        {u"person"_s, [](const QString& text) { return Dump(ReadServicePerson(text)); }},
        {u"top250"_s, [](const QString& text) { return Dump(ReadServiceTop250(text)); }},
        {u"boxoffice"_s, [](const QString& text) { return Dump(ReadServiceBoxOfficeChart(text)); }},
    };
}

// A fixed day, so the tokens in the expected addresses and forms do not change with the calendar.
const QDate TokenDay(2024, 1, 2);

// The API host first, the web host second; the web host serves the fingerprint submission and the
// awards files.
TServiceHostSettings LoopbackHosts() {
    return {u"http://127.0.0.1:8080"_s, u"http://127.0.0.1:8081"_s};
}

} // namespace

class TServiceDocumentTest : public QObject {
    Q_OBJECT

private slots:
    // Opened from the seed data once; the document tests map names to IDs through it.
    void initTestCase() {
        m_catalogue =
            std::make_unique<TSeededCatalogue>(QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/seed"));
    }

    // --- element readers -----------------------------------------------------

    void elementAndCDATA_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("cdata");
        // Blanks, tabs and CR LF around the text are trimmed; with no CDATA section,
        // ReadCDATAElement gives nothing.
        QTest::newRow("plain, trimmed") << u"<Title> \r\n\tThe Matrix \n</Title>"_s << u"Title"_s
                                        << u"The Matrix"_s << QString();
        // ReadElement returns the CDATA section with its markers, ReadCDATAElement only what lies
        // inside.
        QTest::newRow("cdata") << u"<Title><![CDATA[黑客帝国]]></Title>"_s << u"Title"_s
                               << u"<![CDATA[黑客帝国]]>"_s << u"黑客帝国"_s;
        // Blanks outside the section are trimmed, those inside kept, and markup and entities
        // inside come back untouched.
        QTest::newRow("cdata keeps inner blanks and markup")
            << u"<Title> <![CDATA[ a <b>&amp; </b> ]]> </Title>"_s << u"Title"_s
            << u"<![CDATA[ a <b>&amp; </b> ]]>"_s << u" a <b>&amp; </b> "_s;
        // Only the first element of a name is read.
        QTest::newRow("first occurrence")
            << u"<Year>1999</Year><Year>2003</Year>"_s << u"Year"_s << u"1999"_s << QString();
        // The start tag must match "<Year>" whole, so "<FilmYear>" does not count.
        QTest::newRow("name is not a prefix")
            << u"<FilmYear>1999</FilmYear>"_s << u"Year"_s << QString() << QString();
        // A start tag with attributes is not "<Title>", so nothing is found.
        QTest::newRow("attributes: not found")
            << u"<Title lang=\"en\">The Matrix</Title>"_s << u"Title"_s << QString() << QString();
        QTest::newRow("case-sensitive")
            << u"<title>The Matrix</title>"_s << u"Title"_s << QString() << QString();
        // Without an end tag both readers give empty text, even around a complete CDATA section.
        QTest::newRow("no end tag")
            << u"<Title><![CDATA[The Matrix]]>"_s << u"Title"_s << QString() << QString();
        // The end tag is searched for only after the start tag, so one before it does not count.
        QTest::newRow("end tag before start only")
            << u"</Title><Title>x"_s << u"Title"_s << QString() << QString();
        // An unclosed CDATA section comes back raw from ReadElement and as nothing from
        // ReadCDATAElement.
        QTest::newRow("cdata without end") << u"<Title><![CDATA[The Matrix</Title>"_s << u"Title"_s
                                           << u"<![CDATA[The Matrix"_s << QString();
        // An end marker before the start marker is no section either.
        QTest::newRow("cdata markers reversed")
            << u"<Title>]]>x<![CDATA[</Title>"_s << u"Title"_s << u"]]>x<![CDATA["_s << QString();
        QTest::newRow("empty element")
            << u"<Title></Title>"_s << u"Title"_s << QString() << QString();
        // An empty section gives its markers to ReadElement and empty text to ReadCDATAElement.
        QTest::newRow("empty cdata")
            << u"<Title><![CDATA[]]></Title>"_s << u"Title"_s << u"<![CDATA[]]>"_s << QString();
    }
    void elementAndCDATA() {
        QFETCH(QString, document);
        QFETCH(QString, name);
        QFETCH(QString, element);
        QFETCH(QString, cdata);
        QCOMPARE(ReadElement(document, name), element);
        QCOMPARE(ReadCDATAElement(document, name), cdata);
    }

    void lists_data() {
        QTest::addColumn<QString>("container");
        QTest::addColumn<QStringList>("items");
        // Each item runs from the last start tag before an end tag up to that end tag, in document
        // order.
        QTest::newRow("two items in order")
            << u"<G>a</G>\n<G>b</G>"_s << QStringList{u"a"_s, u"b"_s};
        // A trailing piece without end tag is dropped.
        QTest::newRow("text after the last end tag dropped")
            << u"<G>a</G><G>b"_s << QStringList{u"a"_s};
        // A piece with no start tag is taken whole: "x" before the first "</G>".
        QTest::newRow("piece without start tag kept whole")
            << u"x</G><G>b</G>"_s << QStringList{u"x"_s, u"b"_s};
        // The empty piece before the first "</G>" is one empty item; "<G>a" after it has no end
        // tag and is dropped.
        QTest::newRow("end tag first") << u"</G><G>a"_s << QStringList{QString()};
        QTest::newRow("no end tag") << u"<G>a<G>b"_s << QStringList{};
        // Unlike ReadElement, items keep their blanks.
        QTest::newRow("not trimmed") << u"<G> a </G>"_s << QStringList{u" a "_s};
        // Neither "<Gs>" nor "</Gs>" counts as a "G" tag, so the one item is "a".
        QTest::newRow("container tag is not an item tag")
            << u"<Gs><G>a</G></Gs>"_s << QStringList{u"a"_s};
    }
    void lists() {
        QFETCH(QString, container);
        QFETCH(QStringList, items);
        QCOMPARE(ReadList(container, u"G"), items);
    }

    // Items are gathered from every Directors container in document order, C after A and B,
    // skipping the Actors block between them; a container that never occurs gives an empty list.
    void nestedListsJoinContainersAndKeepOrder() {
        const QString document =
            u"<Directors><Director><name_en>A</name_en></Director>"
            u"<Director><name_en>B</name_en></Director></Directors>"
            u"<Actors><Actor><name_en>X</name_en></Actor></Actors>"
            u"<Directors><Director><name_en>C</name_en></Director></Directors>"_s;
        const QStringList directors = ReadNestedList(document, u"Directors", u"Director");
        QCOMPARE(directors.size(), 3);
        QCOMPARE(ReadElement(directors[0], u"name_en"), u"A"_s);
        QCOMPARE(ReadElement(directors[1], u"name_en"), u"B"_s);
        QCOMPARE(ReadElement(directors[2], u"name_en"), u"C"_s);
        QVERIFY(ReadNestedList(document, u"Genres", u"Genre").isEmpty());
    }

    // The text is trimmed and any integer kept as it is; a missing, empty or non-numeric status
    // reads as 2.
    void statusID_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("status");
        QTest::newRow("0") << u"<StatusID> 0 </StatusID>"_s << 0;
        QTest::newRow("1") << u"<StatusID>1</StatusID>"_s << 1;
        QTest::newRow("other number kept") << u"<StatusID>7</StatusID>"_s << 7;
        QTest::newRow("missing") << u"<StatusInfo>x</StatusInfo>"_s << 2;
        QTest::newRow("unreadable") << u"<StatusID>ok</StatusID>"_s << 2;
        QTest::newRow("empty") << u"<StatusID></StatusID>"_s << 2;
    }
    void statusID() {
        QFETCH(QString, document);
        QFETCH(int, status);
        QCOMPARE(ReadStatusID(document), status);
    }

    // --- requests ------------------------------------------------------------

    void filmNumberChoice_data() {
        QTest::addColumn<QString>("kvx");
        QTest::addColumn<QString>("imdb");
        QTest::addColumn<QString>("douban");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("number");
        QTest::newRow("KVX before IMDb")
            << u"K012345"_s << u"0133093"_s << u"1291843"_s << u"kvxid"_s << u"K012345"_s;
        QTest::newRow("empty KVX: IMDb")
            << QString() << u"0133093"_s << u"1291843"_s << u"imdbid"_s << u"0133093"_s;
        QTest::newRow("6-character KVX: IMDb")
            << u"K01234"_s << u"0133093"_s << QString() << u"imdbid"_s << u"0133093"_s;
        QTest::newRow("8-digit Douban")
            << QString() << QString() << u"26752088"_s << u"doubanid"_s << u"26752088"_s;
        QTest::newRow("6-digit IMDb not used")
            << QString() << u"133093"_s << u"1291843"_s << u"doubanid"_s << u"1291843"_s;
        // With nothing usable, key and number are empty.
        QTest::newRow("nothing usable")
            << QString() << u"133093"_s << u"123456789"_s << QString() << QString();
    }
    void filmNumberChoice() {
        QFETCH(QString, kvx);
        QFETCH(QString, imdb);
        QFETCH(QString, douban);
        QFETCH(QString, key);
        QFETCH(QString, number);
        const TServiceFilmNumber choice = ChooseServiceFilmNumber(kvx, imdb, douban);
        QCOMPARE(choice.key, key);
        QCOMPARE(choice.number, number);
        // An unusable choice yields an invalid QUrl for both requests instead of an address
        // without a number.
        QCOMPARE(ServiceFilmUrl(LoopbackHosts(), choice, 8, TokenDay).isValid(), !key.isEmpty());
        QCOMPARE(ServiceCustomUrl(LoopbackHosts(), choice, TokenDay).isValid(), !key.isEmpty());
    }

    // The addresses as sent. The tokens were computed independently:
    // MD5 of "yingxia|20240102|" + subject.
    void requestUrls_data() {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("expected");
        const TServiceHostSettings hosts = LoopbackHosts();
        // Query items come in the order number, ActorCount, apikey.
        QTest::newRow("movie.asp by KVX")
            << ServiceFilmUrl(hosts, {u"kvxid"_s, u"K012345"_s}, 8, TokenDay)
            << u"http://127.0.0.1:8080/movie.asp?kvxid=K012345&ActorCount=8"
               u"&apikey=72c0698c0fa3ab8b3f5257909cca602a"_s;
        // The actor count passed in goes out as given.
        QTest::newRow("movie.asp by IMDb, 20 actors")
            << ServiceFilmUrl(hosts, ChooseServiceFilmNumber({}, u"0133093"_s, {}), 20, TokenDay)
            << u"http://127.0.0.1:8080/movie.asp?imdbid=0133093&ActorCount=20"
               u"&apikey=cf9cb85b5988e3c0169e01216513d1d8"_s;
        // The custom request carries no ActorCount.
        QTest::newRow("custom.asp by Douban")
            << ServiceCustomUrl(hosts, ChooseServiceFilmNumber({}, {}, u"26752088"_s), TokenDay)
            << u"http://127.0.0.1:8080/custom.asp?doubanid=26752088"
               u"&apikey=b1ba981fed4cc7cac2bf8130ee698733"_s;
        // The title is trimmed and its space becomes "+", which the encoded address carries as
        // %2B; searches carry no apikey.
        QTest::newRow("search.asp") << ServiceSearchUrl(hosts, u" The Matrix "_s)
                                    << u"http://127.0.0.1:8080/search.asp?Searchkey=The%2BMatrix"_s;
        QTest::newRow("searchbyfpid.asp")
            << ServiceFingerprintSearchUrl(hosts, u"A1B2C3D4E5F60718293A4B5C6D7E8F90"_s)
            << u"http://127.0.0.1:8080/searchbyfpid.asp?fpid=A1B2C3D4E5F60718293A4B5C6D7E8F90"_s;
        // The person request names its number IMDBID in upper case, unlike the film requests.
        QTest::newRow("person.asp") << ServicePersonUrl(hosts, u"0000206"_s, TokenDay)
                                    << u"http://127.0.0.1:8080/person.asp?IMDBID=0000206"
                                       u"&apikey=16ec87abaac1772ff7a2297097447691"_s;
        QTest::newRow("IMDBTop250.asp")
            << ServiceTop250Url(hosts, TokenDay)
            << u"http://127.0.0.1:8080/IMDBTop250.asp?apikey=25a524ff0f48dd90321b50b01b6bf70c"_s;
        QTest::newRow("IMDBTopBoxoffice.asp") << ServiceBoxOfficeChartUrl(hosts, TokenDay)
                                              << u"http://127.0.0.1:8080/IMDBTopBoxoffice.asp"
                                                 u"?apikey=d1249569581aa4490b0891a8cba52c6b"_s;
        QTest::newRow("speed.asp")
            << ServiceSpeedUrl(hosts) << u"http://127.0.0.1:8080/speed.asp"_s;
        // Submission and awards files come from the web host on port 8081, the other requests from
        // the API host.
        QTest::newRow("fingerprint submission on the web host")
            << FingerprintSubmissionUrl(hosts)
            << u"http://127.0.0.1:8081/film/Submit/FPofFile.asp"_s;
        QTest::newRow("awards archive")
            << AwardsArchiveUrl(hosts) << u"http://127.0.0.1:8081/Upgrader/Awards/Awards2.zip"_s;
        QTest::newRow("awards version")
            << AwardsVersionUrl(hosts) << u"http://127.0.0.1:8081/Upgrader/awards/awards2.inf"_s;
        // Blanks are trimmed, http is assumed when no scheme is given, and a single slash stays
        // before the file name.
        QTest::newRow("host with path, bare name and final slash")
            << ServiceSpeedUrl({u" mirror.example:81/kvx/ "_s, {}})
            << u"http://mirror.example:81/kvx/speed.asp"_s;
        QTest::newRow("https host") << ServiceSpeedUrl({u"https://api.example"_s, {}})
                                    << u"https://api.example/speed.asp"_s;
        // The characters &, = and # are percent-encoded, so the number stays one query value; the
        // token is computed over the raw number.
        QTest::newRow("a number cannot add query keys")
            << ServiceFilmUrl(hosts, ChooseServiceFilmNumber({}, u"1&x=2#3"_s, {}), 8, TokenDay)
            << u"http://127.0.0.1:8080/movie.asp?imdbid=1%26x%3D2%233&ActorCount=8&apikey="_s +
                   ServiceToken(u"1&x=2#3"_s, TokenDay);
    }
    void requestUrls() {
        QFETCH(QUrl, url);
        QFETCH(QString, expected);
        QVERIFY(url.isValid());
        // The fully encoded form is compared, so even the case of percent-encoded hex digits
        // matters here.
        QCOMPARE(QString::fromLatin1(url.toEncoded()), expected);
    }

    // Each of these gives an invalid QUrl, which a caller can test with isValid instead of sending
    // a broken request.
    void unusableRequests_data() {
        QTest::addColumn<QUrl>("url");
        QTest::newRow("empty host") << ServiceSpeedUrl({QString(), {}});
        QTest::newRow("other scheme") << ServiceSpeedUrl({u"ftp://api.example"_s, {}});
        QTest::newRow("host with a query") << ServiceSpeedUrl({u"http://api.example/?a=1"_s, {}});
        QTest::newRow("empty web host") << FingerprintSubmissionUrl({u"http://a.example"_s, {}});
        QTest::newRow("empty search key") << ServiceSearchUrl(LoopbackHosts(), u" \t\r\n"_s);
        QTest::newRow("empty fingerprint") << ServiceFingerprintSearchUrl(LoopbackHosts(), {});
        QTest::newRow("empty person number") << ServicePersonUrl(LoopbackHosts(), u" "_s, TokenDay);
    }
    void unusableRequests() {
        QFETCH(QUrl, url);
        QVERIFY(!url.isValid());
    }

    void titleSearchKey_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("key");
        // Hex digits are lower case and text is encoded as UTF-8; the space between the words
        // becomes "+" and then "%2b".
        QTest::newRow("two Chinese words")
            << u"黑客 帝国"_s << u"%e9%bb%91%e5%ae%a2%2b%e5%b8%9d%e5%9b%bd"_s;
        // The ideographic space U+3000 is trimmed at the ends and treated like a space inside.
        QTest::newRow("ideographic space, trimmed") << u"  Ocean\u3000s "_s << u"Ocean%2bs"_s;
        // These characters pass unencoded.
        QTest::newRow("characters sent as they are")
            << u"AZaz09!$'()*-.@_"_s << u"AZaz09!$'()*-.@_"_s;
        // The other punctuation here, "~" included, is escaped.
        QTest::newRow("everything else encoded")
            << u"a+b&c=d%e/f?g#h~i,j:k"_s << u"a%2bb%26c%3dd%25e%2ff%3fg%23h%7ei%2cj%3ak"_s;
        // A character outside the BMP is its four UTF-8 bytes, one escape each.
        QTest::newRow("outside the BMP") << u"\U0001F3AC"_s << u"%f0%9f%8e%ac"_s;
    }
    void titleSearchKey() {
        QFETCH(QString, title);
        QFETCH(QString, key);
        QCOMPARE(EncodeTitleSearchKey(title), key);
        // The address carries the same bytes, whatever case QUrl gives the hex digits.
        const QUrl url = ServiceSearchUrl(LoopbackHosts(), title);
        QCOMPARE(QUrlQuery(url).queryItemValue(u"Searchkey"_s, QUrl::FullyDecoded),
                 QUrl::fromPercentEncoding(key.toLatin1()));
    }

    void hostsAndActorCountFromSettings() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"vovo.cfg"_s);
        // No file: the placeholder hosts, 8 actors.
        QCOMPARE(ReadServiceHostSettings(path).apiHost, u"http://api.yingxia.example"_s);
        QCOMPARE(ReadServiceHostSettings(path).webHost, u"http://www.yingxia.example"_s);
        const TServiceFilmNumber number{u"imdbid"_s, u"0133093"_s};
        QCOMPARE(QUrlQuery(ServiceFilmUrl(ReadServiceHostSettings(path), number,
                                          ReadDownloadSettings(path).actorsCount, TokenDay))
                     .queryItemValue(u"ActorCount"_s),
                 u"8"_s);

        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Section and key names are matched whatever their case, a host without scheme gets http,
        // and the web host's final slash is not doubled in the address.
        file.write("[service]\r\napihost=127.0.0.1:9000\r\nWebHost=http://127.0.0.1:9001/\r\n"
                   "[DownloadFilmInfo]\r\nActorsCount=15\r\n");
        file.close();
        const TServiceHostSettings hosts = ReadServiceHostSettings(path);
        const QUrl film =
            ServiceFilmUrl(hosts, number, ReadDownloadSettings(path).actorsCount, TokenDay);
        QCOMPARE(film.toString(QUrl::RemoveQuery), u"http://127.0.0.1:9000/movie.asp"_s);
        // ActorsCount 15 in the file goes out as ActorCount=15.
        QCOMPARE(QUrlQuery(film).queryItemValue(u"ActorCount"_s), u"15"_s);
        QCOMPARE(FingerprintSubmissionUrl(hosts).toString(),
                 u"http://127.0.0.1:9001/film/Submit/FPofFile.asp"_s);

        // A value emptied by hand means the default, not "no service".
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // An empty value falls back to the default host.
        file.write("[Service]\r\nAPIHost=\r\n");
        file.close();
        QCOMPARE(ReadServiceHostSettings(path).apiHost, u"http://api.yingxia.example"_s);
    }

    void postedForms() {
        // The speed form is sent as given, without token.
        QCOMPARE(ServiceSpeedForm(u"20481"_s, u"0.35"_s), QByteArray("LogID=20481&Speed=0.35"));
        TFingerprintSubmission submission;
        submission.fingerprint = u"A1B2C3D4E5F60718293A4B5C6D7E8F90"_s;
        submission.imdbId = u"0133093"_s;
        submission.doubanId = u"1291843"_s;
        submission.title = u"黑客帝国 The Matrix"_s;
        submission.fileName = u"The.Matrix.1999 [1080p]&more.mkv"_s;
        submission.dpi = u"1920x1080"_s;
        // Here spaces become %20, not "+" as in the search key, brackets and & are escaped with
        // lower-case hex, and the key field is spelt APIKey.
        QCOMPARE(FingerprintSubmissionForm(submission, TokenDay),
                 QByteArray("FPID=A1B2C3D4E5F60718293A4B5C6D7E8F90&IMDBID=0133093&DoubanID=1291843"
                            "&FilmTitle=%e9%bb%91%e5%ae%a2%e5%b8%9d%e5%9b%bd%20The%20Matrix"
                            "&FilmFileName=The.Matrix.1999%20%5b1080p%5d%26more.mkv"
                            "&FilmDPI=1920x1080&APIKey=ccfbeed6c556d72b2b17e28628447369"));
        // The token belongs to its day and its subject.
        QVERIFY(ServiceToken(u"0133093"_s, TokenDay) !=
                ServiceToken(u"0133093"_s, TokenDay.addDays(1)));
        QVERIFY(ServiceToken(u"0133093"_s, TokenDay) != ServiceToken(u"0133094"_s, TokenDay));
    }

    // --- documents to records --------------------------------------------------

    void filmDocumentThroughTheCatalogue() {
        // With the catalogue, rating names, release country, genres and countries are looked up by
        // name and get catalogue IDs and Chinese names.
        const TServiceFilm film =
            ReadServiceFilm(ServiceDocument(u"film.xml"_s), m_catalogue->db());
        const TFilmInfo& info = film.info;
        QCOMPARE(film.statusID, ServiceStatusData);
        QCOMPARE(info.MPAA_ID, u"4"_s); // R
        QCOMPARE(info.HK_ID, u"3"_s);   // IIB
        QCOMPARE(info.ReleaseCountry, u"美国"_s);
        QCOMPARE(film.genres.size(), 3);
        QCOMPARE(film.genres[0], (TGenre{1, u"Action"_s, u"动作"_s}));
        // A genre missing from the catalogue stays in the list with ID 0.
        QCOMPARE(film.genres[2].ID, 0); // a genre the catalogue lacks
        QCOMPARE(film.countries[0], (TCountry{1, u"USA"_s, u"美国"_s}));
        // Genre joins the Chinese names of all three genres with spaces, the unknown one included.
        QCOMPARE(info.Genre, u"动作 科幻 赛博朋克"_s);
        QCOMPARE(film.directors.size(), 2);
        QCOMPARE(film.directors[1].Name_en, u"Lana Wachowski"_s);
        // Directors are joined with "/", each written as its Chinese name followed by its English
        // one when both exist.
        QCOMPARE(info.DIS_DIRECTOR, u"莉莉·沃卓斯基 Lilly Wachowski/Lana Wachowski"_s);
        QCOMPARE(film.actors[0].DeathDate, QString()); // actors carry no death date
        QCOMPARE(film.actors.size(), 3);
        CompareWithReferenceFile(Dump(film), u"service/expected/film.txt"_s);
    }

    void filmMappingNeedsTheCatalogue() {
        TServiceFilm film = ReadServiceFilm(ServiceDocument(u"film.xml"_s));
        // Without a catalogue nothing is mapped: no rating ID, the English release country and
        // genre IDs of 0.
        QCOMPARE(film.info.MPAA_ID, QString());
        QCOMPARE(film.info.ReleaseCountry, u"USA"_s);
        QCOMPARE(film.genres[0].ID, 0);
        MapServiceFilmThroughCatalogue(film, m_catalogue->db());
        // Mapping a second time changes nothing, and the result equals reading with the catalogue
        // in one call.
        const TServiceFilm once = film;
        MapServiceFilmThroughCatalogue(film, m_catalogue->db());
        QCOMPARE(Dump(film), Dump(once));
        QCOMPARE(film.info,
                 ReadServiceFilm(ServiceDocument(u"film.xml"_s), m_catalogue->db()).info);
    }

    void filmDocumentWithoutDictionaryRows() {
        TServiceFilm film =
            ReadServiceFilm(u"<StatusID>0</StatusID><MPAA>PG-15</MPAA><HK></HK>"
                            u"<ReleaseCountry>Atlantis</ReleaseCountry>"
                            u"<Countrys><Country><name_en>O'Brien's Land</name_en></Country>"
                            u"</Countrys>"_s,
                            m_catalogue->db());
        // A rating the catalogue lacks and an empty HK rating both map to "0", while an unknown
        // release country keeps its text.
        QCOMPARE(film.info.MPAA_ID, u"0"_s);
        QCOMPARE(film.info.HK_ID, u"0"_s);
        QCOMPARE(film.info.ReleaseCountry, u"Atlantis"_s);
        QCOMPARE(film.countries.size(), 1);
        QCOMPARE(film.countries[0].ID, 0);
        // A document without outline gets "……" as PlotOutLine.
        QCOMPARE(film.info.PlotOutLine, u"……"_s);
    }

    void documents_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reference");
        QTest::newRow("film from the web") << u"film-web.xml"_s << u"film"_s << u"film-web"_s;
        QTest::newRow("custom") << u"custom.xml"_s << u"custom"_s << u"custom"_s;
        QTest::newRow("search") << u"search.xml"_s << u"search"_s << u"search"_s;
        // The same fixture read as a fingerprint search has its own reference.
        QTest::newRow("search by fingerprint")
            << u"search.xml"_s << u"fpsearch"_s << u"search-fp"_s;
        QTest::newRow("person") << u"person.xml"_s << u"person"_s << u"person"_s;
        QTest::newRow("top250") << u"top250.xml"_s << u"top250"_s << u"top250"_s;
        QTest::newRow("boxoffice") << u"boxoffice.xml"_s << u"boxoffice"_s << u"boxoffice"_s;
    }
    void documents() {
        QFETCH(QString, fixture);
        QFETCH(QString, kind);
        QFETCH(QString, reference);
        const QString document = ServiceDocument(fixture);
        // "fpsearch" has no entry in AllReaders, so it is read here with the fingerprint flag set.
        const QString dump = kind == u"fpsearch" ? Dump(ReadServiceSearch(document, true))
                                                 : ReaderOf(kind)(document);
        CompareWithReferenceFile(dump, u"service/expected/"_s + reference + u".txt"_s);
    }

    // A result list needs SearchResultInfo exactly "success", case included, and a non-empty Items
    // container; otherwise it is empty.
    void searchNeedsSuccessAndItems_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("count");
        const QString items = u"<Items><Item><KVXID>K1</KVXID></Item></Items>"_s;
        QTest::newRow("success") << u"<SearchResultInfo>success</SearchResultInfo>"_s + items << 1;
        QTest::newRow("other status")
            << u"<SearchResultInfo>fail</SearchResultInfo>"_s + items << 0;
        QTest::newRow("status case-sensitive")
            << u"<SearchResultInfo>Success</SearchResultInfo>"_s + items << 0;
        QTest::newRow("no status") << items << 0;
        QTest::newRow("no Items element")
            << u"<SearchResultInfo>success</SearchResultInfo><Item><KVXID>K1</KVXID></Item>"_s << 0;
        QTest::newRow("empty Items")
            << u"<SearchResultInfo>success</SearchResultInfo><Items></Items>"_s << 0;
    }
    void searchNeedsSuccessAndItems() {
        QFETCH(QString, document);
        QFETCH(int, count);
        QCOMPARE(ReadServiceSearch(document, false).size(), count);
    }

    // Found only when the trimmed StatusID text is "0": unlike ReadStatusID, "00" does not count,
    // and when not found the person's name stays empty although the document holds one.
    void personFoundOnlyByTheTextZero_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("found");
        QTest::newRow("0") << u"<StatusID>0</StatusID>"_s << true;
        QTest::newRow("0 with blanks") << u"<StatusID> 0\r\n</StatusID>"_s << true;
        QTest::newRow("00") << u"<StatusID>00</StatusID>"_s << false;
        QTest::newRow("1") << u"<StatusID>1</StatusID>"_s << false;
        QTest::newRow("missing") << QString() << false;
    }
    void personFoundOnlyByTheTextZero() {
        QFETCH(QString, status);
        QFETCH(bool, found);
        const TServicePerson answer =
            ReadServicePerson(status + u"<Name_en><![CDATA[Keanu Reeves]]></Name_en>"_s);
        QCOMPARE(answer.found, found);
        QCOMPARE(answer.person.Name_en, found ? u"Keanu Reeves"_s : QString());
    }

    // --- hostile input -----------------------------------------------------------

    void hostileDocuments_data() {
        QTest::addColumn<QString>("document");
        const QString film = ServiceDocument(u"film.xml"_s);
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << u" \r\n\t "_s;
        QTest::newRow("an HTML page")
            << u"<html><head><title>503</title></head><body>Service Unavailable</body></html>"_s;
        // The film fixture cut at several lengths, each clipped to the text's size, so elements
        // and CDATA sections end midway.
        for (const qsizetype length : {1, 40, 300, 1500, 2500, 3000})
            QTest::addRow("film cut at %d", int(length))
                << film.first(std::min(length, film.size()));
        QTest::newRow("end tags before start tags")
            << u"</Film></Actors></Actor></Title></StatusID><StatusID>0<Actors><Actor>"
               u"<Title><![CDATA[x"_s;
        QTest::newRow("lists inside out")
            << u"<Actor><Actors></Actor><name_en>a</name_en></Actors></Actor>"_s;
        // NUL and other control characters inside the elements.
        QTest::newRow("stray nulls and controls")
            << u"<StatusID>"_s + QChar(0) + QChar(1) + u"0</StatusID><Title>"_s + QChar(0);
        // A search document read by every reader, the film reader included.
        QTest::newRow("another kind: search as film") << ServiceDocument(u"search.xml"_s);
    }
    void hostileDocuments() {
        QFETCH(QString, document);
        for (const auto& [kind, read] : AllReaders())
            QVERIFY2(!read(document).isEmpty(), qPrintable(kind)); // read, never thrown or hung
        const TServiceFilm film = ReadServiceFilm(document);
        // Actor items need an end tag, so without one the list stays empty.
        if (!document.contains(u"</Actor>"))
            QVERIFY(film.actors.isEmpty());
        // With no StatusID end tag the status cannot be read and is the error status.
        if (!document.contains(u"</StatusID>"))
            QCOMPARE(film.statusID, ServiceStatusError);
    }

    void hostileFilmDocumentsThroughTheCatalogue() {
        // Quotes, SQL and markup in the looked-up names stay values.
        const TServiceFilm film = ReadServiceFilm(
            u"<MPAA>R' or '1'='1</MPAA><ReleaseCountry>'; drop table FILM; --</ReleaseCountry>"
            u"<Genres><Genre><name_en>Action' --</name_en></Genre></Genres>"_s,
            m_catalogue->db());
        QCOMPARE(film.info.MPAA_ID, u"0"_s);
        QCOMPARE(film.info.ReleaseCountry, u"'; drop table FILM; --"_s);
        QCOMPARE(film.genres[0].ID, 0);
        // The genre table still has rows after the lookups.
        QVERIFY(m_catalogue->scalar(u"select count(*) from DICT_GENRE"_s).toInt() > 0);
    }

    // 5 MB documents read in linear time: a quadratic scan would take hours here.
    void largeDocuments() {
        const int actorCount = 50'000;
        QString many = u"<StatusID>0</StatusID><Actors>"_s;
        for (int i = 0; i < actorCount; ++i)
            many +=
                u"<Actor><KVXID>P%1</KVXID><name_en>Actor %1</name_en>"
                u"<Biography>......................................</Biography></Actor>"_s.arg(i);
        many += u"</Actors>"_s;
        // size() counts UTF-16 units of two bytes each, so the text passes 5,000,000 bytes.
        QVERIFY(many.size() * 2 > 5'000'000);
        const TServiceFilm film = ReadServiceFilm(many);
        QCOMPARE(film.actors.size(), actorCount);
        QCOMPARE(film.actors.last().Name_en, u"Actor 49999"_s);

        const QList<QString> junk{
            u"<Title>"_s.repeated(700'000), // start tags, no end tag
            u"<Title><![CDATA["_s.repeated(300'000) + u"</Title>"_s,
            u"<Actors>"_s + u"</Actor>"_s.repeated(300'000) + u"</Actors>"_s, // empty items
            u"</Actors>"_s.repeated(300'000), // containers without start
            u"<SearchResultInfo>success</SearchResultInfo><Items>"_s +
                u"<Item>"_s.repeated(200'000) + u"</Item>"_s.repeated(200'000) + u"</Items>"_s,
        };
        for (const QString& document : junk) {
            for (const auto& [kind, read] : AllReaders())
                QVERIFY2(!read(document).isEmpty(), qPrintable(kind));
        }
        // Each "</Actor>" closes an item, so 300,000 empty actors are read.
        QCOMPARE(ReadServiceFilm(junk[2]).actors.size(), 300'000);
        // 700,000 start tags with no end tag give no title.
        QCOMPARE(ReadServiceFilm(junk[0]).info.Title, QString());
        // The first "</Item>" closes the empty piece after the last "<Item>"; the other 199,999
        // pieces have no start tag and are kept whole, also empty, giving 200,000 results.
        QCOMPARE(ReadServiceSearch(junk[4], false).size(), 200'000);
    }

private:
    // A linear lookup by name; an unknown kind gives an empty function, so documents() passes only
    // kinds listed in AllReaders and reads "fpsearch" itself.
    static TDocumentReader ReaderOf(const QString& kind) {
        for (const auto& [name, read] : AllReaders())
            if (name == kind)
                return read;
        return {};
    }

    std::unique_ptr<TSeededCatalogue> m_catalogue;
};

// GUI-less main: nothing here opens a window.
QTEST_GUILESS_MAIN(TServiceDocumentTest)
#include "tst_servicedocument.moc"
