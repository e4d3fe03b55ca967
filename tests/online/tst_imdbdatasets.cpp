// IMDb's data files: the streamed readers on saved real extracts (gzipped and
// plain) and on files made here to show line and buffer edge cases; the
// ratings update of a whole catalogue (rounding, unchanged films not written,
// cancel between batches), its job and its window.

#include "SeededCatalogue.h"
#include "TestFiles.h"

#include "db/Query.h"
#include "db/Transaction.h"
#include "online/ImdbDatasets.h"
#include "online/ImdbRatingsUpdate.h"
#include "online/ImdbRatingsUpdateJob.h"
#include "online/ui/ImdbDatasetsUpdateFrm.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

#include <memory>

namespace {

using TStatus = TImdbRatingsUpdateResult::Status;

// Tests the streamed readers of IMDb's tab-separated files and the ratings update that writes them
// into a seeded catalogue. The helpers above the class build the inputs (gzip made in memory,
// numbered films and matching rating lines) and read results back (a film's rating columns, its
// record version). initTestCase seeds one template catalogue with films 1 to 7, and init gives
// every test a fresh copy of it and a fresh temporary directory, so no test sees another's writes.
// Reader tests go through ReadAll, update tests call UpdateRatingsFromImdbDatasets with batch,
// progress and cancel options, and the window tests drive the same update through
// TImdbDatasetsUpdateFrm and its job.
QString Sample(const char* name) {
    return QStringLiteral(YINGXIA_TEST_DATA_DIR "/pages/imdb-datasets/") +
           QString::fromLatin1(name);
}

// Window bits of 16 + MAX_WBITS make deflate write a gzip header and trailer rather than a zlib
// one. The output is sized from deflateBound plus slack so that one Z_FINISH call compresses
// everything, and it is then cut to total_out. Two results joined end to end form a gzip stream of
// two members, which lineEdgeCases relies on.
QByteArray Gzip(const QByteArray& bytes) {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(bytes.size()))) + 64, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// The first line a ratings file must carry; refusedFiles shows a file with another header being
// refused.
const QByteArray RatingsHeader = "tconst\taverageRating\tnumVotes\n";

struct TFileCounts {
    qint64 rows = 0;
    qint64 malformed = 0;
    qint64 numberSum = 0; // shows every row was read whole, not only counted
    QString error;
};

// When open fails, the loop is skipped but the counts are still taken from the reader, so the open
// error comes back in error and the tests check it there. Summing row.number catches a reader that
// counts lines without filling the row.
template <typename File, typename Row> TFileCounts ReadAll(const QString& path) {
    File file(path);
    TFileCounts counts;
    if (file.open()) {
        Row row;
        while (file.next(row))
            counts.numberSum += row.number;
    }
    counts.rows = file.rowsRead();
    counts.malformed = file.malformedLines();
    counts.error = file.error();
    return counts;
}

// Any kind other than "ratings" or "basics" is read as akas.
TFileCounts ReadFile(const QString& kind, const QString& path) {
    if (kind == u"ratings")
        return ReadAll<TImdbRatingsFile, TImdbRating>(path);
    if (kind == u"basics")
        return ReadAll<TImdbBasicsFile, TImdbTitleBasics>(path);
    return ReadAll<TImdbAkasFile, TImdbAka>(path);
}

// A film's rating columns as text: "IMDBRATING/IMDBVOTES/RATINGPICID".
QString RatingOf(TSeededCatalogue& catalogue, int filmId) {
    // Null columns convert to empty text, so a film that was never rated reads "//", as
    // windowCancel expects.
    TTransaction transaction(catalogue.db(), TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select IMDBRATING, IMDBVOTES, RATINGPICID from FILM where ID = :ID"),
               {{QStringLiteral("ID"), filmId}});
    if (!query.next())
        return QStringLiteral("missing");
    return query.value(0).toString() + u'/' + query.value(1).toString() + u'/' +
           query.value(2).toString();
}

// The transaction that wrote the film's current record.
QString RecordVersion(TSeededCatalogue& catalogue, int filmId) {
    // Comparing this value before and after an update shows whether a row was rewritten, even when
    // the values written were the same.
    return catalogue.scalar(QStringLiteral("select RDB$RECORD_VERSION from FILM where ID = :ID"),
                            {{QStringLiteral("ID"), filmId}});
}

// Inserts films ID = first … first + count - 1 with IMDb numbers equal to
// their IDs and the rating 5.0 / 10 votes, in one transaction.
void InsertNumberedFilms(TSeededCatalogue& catalogue, int first, int count) {
    TTransaction transaction(catalogue.db());
    TQuery query(transaction);
    // Prepared once and bound per film, with SORTNO reusing the ID. IMDBID is padded to seven
    // digits, so film 1001 gets "0001001", which matches "tt0001001" from NumberedRatings.
    query.prepare(
        QStringLiteral("insert into FILM (ID, TITLE, IMDBID, IMDBRATING, IMDBVOTES, RATINGPICID, "
                       "SORTNO) values (:ID, :TITLE, :IMDBID, 5.0, 10, 5, :ID)"));
    for (int id = first; id < first + count; ++id)
        query.bind(QStringLiteral("ID"), id)
            .bind(QStringLiteral("TITLE"), QStringLiteral("影片%1").arg(id))
            .bind(QStringLiteral("IMDBID"), QStringLiteral("%1").arg(id, 7, 10, QChar(u'0')))
            .exec();
    // A single commit, so the films are either all inserted or none are.
    transaction.commit();
}

// title.ratings lines giving films first … first + count - 1 the rating 8.0
// and 1000 + ID votes.
QByteArray NumberedRatings(int first, int count) {
    QByteArray text = RatingsHeader;
    // For example, id 1001 gives "tt0001001\t8.0\t2001\n". Because the votes differ per film, the
    // tests can find written rows with IMDBVOTES = 1000 + ID.
    for (int id = first; id < first + count; ++id)
        text +=
            QStringLiteral("tt%1\t8.0\t%2\n").arg(id, 7, 10, QChar(u'0')).arg(1000 + id).toUtf8();
    return text;
}

} // namespace

// QTest runs the private slots in declaration order and feeds each test from its _data slot row by
// row. init runs before every test, so m_catalogue and m_dir are replaced each time.
class TestImdbDatasets : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void savedSamples_data();
    void savedSamples();
    void sampleRows();
    void lineEdgeCases_data();
    void lineEdgeCases();
    void refusedFiles_data();
    void refusedFiles();
    void chineseTitles();
    void catalogueNumbers();

    void updateCatalogue_data();
    void updateCatalogue();
    void updateRounding_data();
    void updateRounding();
    void cancelBetweenBatches();
    void fileFailureKeepsWrittenBatches();

    void windowShowsResult();
    void windowCancel();

private:
    QString writeFile(const QString& name, const QByteArray& bytes);

    // Seeded once for the whole run; tests only ever use copies of it.
    std::unique_ptr<TSeededCatalogue> m_template;
    std::unique_ptr<TSeededCatalogue> m_catalogue;
    // Replacing it removes the previous test's directory and everything written there.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Films 1 to 7 for the update (numbers and stored ratings chosen per case).
void TestImdbDatasets::initTestCase() {
    m_template = std::make_unique<TSeededCatalogue>();
    // An empty QVariant stores NULL, which is how film 2 ends up with no rating at all.
    const auto film = [this](int id, const char* imdbId, QVariant rating, QVariant votes,
                             QVariant stars) {
        m_template->insert("FILM",
                           TSeededCatalogue::Row({{"ID", id},
                                                  {"TITLE", QStringLiteral("影片%1").arg(id)},
                                                  {"IMDBID", imdbId},
                                                  {"IMDBRATING", rating},
                                                  {"IMDBVOTES", votes},
                                                  {"RATINGPICID", stars},
                                                  {"SORTNO", id}}));
    };
    film(1, "0000001", "5.8", 1466, 6); // as the file has it: not written
    film(2, "tt0000002", {}, {}, {});   // never rated, number with "tt"
    film(3, "", "7.0", 100, 7);         // no number
    film(4, "0000004", "6.0", 100, 6);  // votes changed only
    film(5, "0000005", "1.0", 1, 1);    // two films with one number
    film(6, "0000005", "6.2", 1797, 6); //   (this one already right)
    film(7, "0999999", "8.0", 500, 8);  // not in the file
    // Closed after seeding; init only copies it by its path.
    m_template->close();
}

void TestImdbDatasets::init() {
    // A fresh copy per test, so an update in one test cannot change the stored ratings another
    // test compares against.
    m_catalogue = TSeededCatalogue::copyOf(m_template->path());
    m_dir = std::make_unique<QTemporaryDir>();
}

QString TestImdbDatasets::writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = m_dir->filePath(name);
    // qFatal ends the whole run rather than one test, since nothing after this point can work
    // without the file.
    if (!WriteTestFile(path, bytes))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestImdbDatasets::savedSamples_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("rows");

    // The expected counts are the data lines of each saved extract; the header is not counted as a
    // row.
    QTest::newRow("ratings, gzipped")
        << "ratings" << Sample("cine-b88dc33__title.ratings.tsv.gz") << qint64(999);
    QTest::newRow("ratings, plain")
        << "ratings" << Sample("pimdb__title.ratings.tsv") << qint64(12);
    QTest::newRow("basics, gzipped")
        << "basics" << Sample("cine-b88dc33__title.basics.tsv.gz") << qint64(999);
    QTest::newRow("basics, plain") << "basics" << Sample("pimdb__title.basics.tsv") << qint64(75);
    QTest::newRow("akas, plain") << "akas" << Sample("pimdb__title.akas.tsv") << qint64(240);
}

// Every line of the real extracts is a row: nothing refused, nothing lost.
void TestImdbDatasets::savedSamples() {
    QFETCH(QString, kind);
    QFETCH(QString, file);
    const TFileCounts counts = ReadFile(kind, file);
    QCOMPARE(counts.error, QString());
    // QTEST compares against the "rows" column of the current data row.
    QTEST(counts.rows, "rows");
    QCOMPARE(counts.malformed, qint64(0));
}

void TestImdbDatasets::sampleRows() {
    TImdbRatingsFile ratings(Sample("cine-b88dc33__title.ratings.tsv.gz"));
    QVERIFY(ratings.open());
    TImdbRating rating;
    // The first data line is tt0000001 with 5.8 and 1466 votes, which is also what film 1 stores
    // in the template.
    QVERIFY(ratings.next(rating));
    QCOMPARE(rating.number, 1u);
    QCOMPARE(rating.rating.toString(), "5.8");
    QCOMPARE(rating.votes, qint64(1466));
    // Once next returns false the row still holds the last line read, and the check below relies
    // on that.
    while (ratings.next(rating)) {
    }
    QCOMPARE(rating.number, 2582u); // the file's last line
    // After the whole file has been read, share reports 1.0.
    QCOMPARE(ratings.share(), 1.0);

    TImdbBasicsFile basics(Sample("cine-b88dc33__title.basics.tsv.gz"));
    QVERIFY(basics.open());
    TImdbTitleBasics title;
    QVERIFY(basics.next(title));
    QCOMPARE(title.titleType, "short");
    QCOMPARE(title.primaryTitle, "Carmencita");
    QCOMPARE(title.startYear, 1894);
    QCOMPARE(title.endYear, 0); // "\N"
    QCOMPARE(title.runtimeMinutes, 1);
    QCOMPARE(title.genres, QStringList({"Documentary", "Short"}));
    QVERIFY(basics.next(title));
    QCOMPARE(title.originalTitle, "Le clown et ses chiens");

    // Look-up by number in one pass, non-ASCII text intact.
    TImdbAkasFile akas(Sample("pimdb__title.akas.tsv"));
    QVERIFY(akas.open());
    TImdbAka aka;
    QList<TImdbAka> japanese;
    while (akas.next(aka))
        if (aka.number == 2535470 && aka.region == u"JP")
            japanese << aka;
    QCOMPARE(japanese.size(), 1);
    QCOMPARE(japanese[0].title, QString::fromUtf8("ゾンビマックス！　怒りのデス・ゾンビ"));
    QCOMPARE(japanese[0].language, "ja");
    QCOMPARE(japanese[0].types, QStringList{"imdbDisplay"});

    TImdbBasicsFile plainBasics(Sample("pimdb__title.basics.tsv"));
    QVERIFY(plainBasics.open());
    // Both numbers are looked up in one pass, and the result is keyed by number. Only 10070672 is
    // found in this extract, so the map has one entry.
    const auto found = ReadTitleBasics(plainBasics, {10070672, 1});
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[10070672].primaryTitle, "Favelas");
    QCOMPARE(found[10070672].genres, QStringList{"Talk-Show"});
}

void TestImdbDatasets::lineEdgeCases_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<qint64>("malformed");
    QTest::addColumn<qint64>("numberSum");

    // The valid lines are numbers 1, 7 and 8: that gives 3 rows and a sum of 16. Each of the six
    // bad lines counts as malformed, while the empty line counts as neither a row nor a malformed
    // line.
    QTest::newRow("malformed lines skipped and counted")
        << RatingsHeader + "tt0000001\t5.8\t1466\n"
                           "tt0000002\t6.4\n"            // a field missing
                           "nm0000003\t6.6\t1092\n"      // not a title
                           "tt0000004\tseven\t105\n"     // rating not a number
                           "tt0000005\t6.2\t-3\n"        // negative votes
                           "tt0000006\t5.6\t94\textra\n" // a field too many
                           "tt\t5.6\t94\n"               // no number
                           "\n"                          // an empty line is no line
                           "tt0000007\t5.5\t588\r\n"     // Windows line end
                           "tt0000008\t5.6\t1573"        // no final line end
        << qint64(3) << qint64(6) << qint64(1 + 7 + 8);
    // Lines cross the 1 MB buffer's end many times.
    QByteArray many = RatingsHeader;
    qint64 sum = 0;
    // Each line is about 17 to 22 bytes, so 120000 of them make over 2 MB of text. The expected
    // sum is 120000 × 120001 / 2 = 7,200,060,000, which does not fit in a 32-bit int; hence
    // qint64.
    for (int n = 1; n <= 120000; ++n) {
        many += "tt" + QByteArray::number(n).rightJustified(7, '0') + "\t7.1\t" +
                QByteArray::number(n * 7) + '\n';
        sum += n;
    }
    QTest::newRow("large file") << many << qint64(120000) << qint64(0) << sum;
    // 3 << 20 gives 3 MiB of '9's in the votes field. That line counts as one malformed line, and
    // the reader must recover to read tt0000002, giving 1 row and a sum of 2.
    QByteArray longLine = RatingsHeader + "tt0000001\t7.0\t" + QByteArray(3 << 20, '9') + "\n" +
                          "tt0000002\t7.0\t10\n";
    QTest::newRow("a line longer than the buffer")
        << longLine << qint64(1) << qint64(1) << qint64(2);
}

// The same text read plain, gzipped, and gzipped as two members joined.
void TestImdbDatasets::lineEdgeCases() {
    QFETCH(QByteArray, text);
    // The split falls just after the first line end at or past the middle, so each gzip member
    // holds whole lines. The reader must carry on past the end of the first member.
    const qsizetype half = text.indexOf('\n', text.size() / 2) + 1;
    const QList<std::pair<const char*, QByteArray>> forms = {
        {"plain.tsv", text},
        {"gzipped.tsv.gz", Gzip(text)},
        {"joined.tsv.gz", Gzip(text.first(half)) + Gzip(text.sliced(half))},
    };
    for (const auto& [name, bytes] : forms) {
        const TFileCounts counts = ReadFile("ratings", writeFile(name, bytes));
        // The form's name is the failure message, so a failing run shows which of the three forms
        // broke.
        QVERIFY2(counts.error.isEmpty(), name);
        QTEST(counts.rows, "rows");
        QTEST(counts.malformed, "malformed");
        QTEST(counts.numberSum, "numberSum");
    }
}

void TestImdbDatasets::refusedFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("someRowsFirst");

    QFile sample(Sample("cine-b88dc33__title.ratings.tsv.gz"));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    const QByteArray gzipped = sample.readAll();
    QByteArray corrupt = gzipped;
    // XOR with 0x55 flips bits of one byte in the middle of the compressed data. The lines before
    // it still decode, so rows are read before the failure is noticed.
    corrupt[corrupt.size() / 2] = char(corrupt[corrupt.size() / 2] ^ 0x55);

    // No bytes are written for this case; the test reads a path that does not exist.
    QTest::newRow("missing") << "ratings" << QByteArray() << "无法打开 IMDb 数据文件" << false;
    QTest::newRow("another kind of file")
        << "ratings" << QByteArray("tconst\ttitleType\tprimaryTitle\n")
        << "不是 IMDb 的 title.ratings 数据文件" << false;
    QTest::newRow("ratings as akas")
        << "akas" << gzipped << "不是 IMDb 的 title.akas 数据文件" << false;
    QTest::newRow("empty") << "basics" << QByteArray("") << "不是 IMDb 的 title.basics 数据文件"
                           << false;
    // Two thirds of the gzip file: the stream ends early, after some rows have been read.
    QTest::newRow("cut off") << "ratings" << gzipped.first(gzipped.size() * 2 / 3)
                             << "IMDb 数据文件已损坏或不完整" << true;
    QTest::newRow("damaged") << "ratings" << corrupt << "IMDb 数据文件已损坏或不完整" << true;
}

void TestImdbDatasets::refusedFiles() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QFETCH(bool, someRowsFirst);
    // Every written case is named .tsv.gz, even plain text. The expected messages show the reader
    // tells plain text and gzip apart by content, not by name.
    const QString path = QTest::currentDataTag() == QByteArray("missing")
                             ? m_dir->filePath("none.tsv")
                             : writeFile("file.tsv.gz", bytes);
    const TFileCounts counts = ReadFile(kind, path);
    // Only the start of the message is fixed, and the full text is shown when the check fails.
    QVERIFY2(counts.error.startsWith(error), qPrintable(counts.error));
    // someRowsFirst separates files refused at their header from files that fail partway through.
    QCOMPARE(counts.rows > 0, someRowsFirst);
}

void TestImdbDatasets::chineseTitles() {
    const QByteArray akas = "titleId\tordering\ttitle\tregion\tlanguage\ttypes\tattributes\t"
                            "isOriginalTitle\n"
                            "tt0111161\t1\tThe Shawshank Redemption\tUS\t\\N\timdbDisplay\t\\N\t0\n"
                            "tt0111161\t2\t肖申克的救赎\tCN\tzh\timdbDisplay\t\\N\t0\n"
                            "tt0111161\t3\t刺激1995\tTW\t\\N\timdbDisplay\x02video\tliteral\t0\n"
                            "tt0111161\t4\t月黑高飛\tHK\t\\N\t\\N\t\\N\t\\N\n"
                            "tt0068646\t1\t教父\tCN\t\\N\t\\N\t\\N\t0\n"
                            "tt0068646\t2\tThe Godfather\t\\N\t\\N\toriginal\t\\N\t1\n";
    // The film asked for has two title lines from other regions, one of them in TW with a \x02
    // inside its types field, and a second film (tt0068646) is not asked for.
    TImdbAkasFile file(writeFile("title.akas.tsv.gz", Gzip(akas)));
    QVERIFY(file.open());
    // Only numbers in the given set are collected: tt0068646 has a CN title but is absent from the
    // result keys.
    const auto titles = ReadChineseTitles(file, {111161});
    QCOMPARE(file.malformedLines(), 0);
    QCOMPARE(titles.keys(), QList<quint32>{111161});
    const QList<TImdbAka>& shawshank = titles[111161];
    QCOMPARE(shawshank.size(), 3); // in file order, the US title left out
    QCOMPARE(shawshank[0].title, "肖申克的救赎");
    QCOMPARE(shawshank[0].language, "zh");
    QCOMPARE(shawshank[1].region, "TW");
    // The \x02 inside the types field splits it into two entries.
    QCOMPARE(shawshank[1].types, QStringList({"imdbDisplay", "video"}));
    QCOMPARE(shawshank[2].title, "月黑高飛");
    // "\N" in isOriginalTitle reads as false.
    QCOMPARE(shawshank[2].original, false);
}

void TestImdbDatasets::catalogueNumbers() {
    // A leading "tt" in any case and surrounding spaces are accepted, and eight digits are fine.
    // Empty text, a bare "tt", an all-zero number, letters, full-width digits and the ten-digit
    // case all give 0.
    const QList<std::pair<QString, quint32>> cases = {
        {"0111161", 111161},
        {"tt0111161", 111161},
        {" TT0111161 ", 111161},
        {"10854062", 10854062},
        {"", 0},
        {"tt", 0},
        {"0000000", 0},
        {"12a", 0},
        {"１２", 0},
        {"1234567890", 0},
    };
    for (const auto& [text, number] : cases)
        QVERIFY2(CatalogueImdbNumber(text) == number, qPrintable(text));
}

void TestImdbDatasets::updateCatalogue_data() {
    QTest::addColumn<QByteArray>("ratings");

    // Both rows expect the same result, so the update must not depend on the order of lines in the
    // file.
    QTest::newRow("in number order, as IMDb writes it")
        << RatingsHeader + "tt0000001\t5.8\t1466\n"
                           "tt0000002\t6.4\t176\n"
                           "tt0000003\t6.6\t1092\n" // film 3 has no number
                           "tt0000004\t6.0\t105\n"
                           "tt0000005\t6.2\t1797\n"
                           "bad line\n";
    QTest::newRow("out of order") << RatingsHeader + "tt0000004\t6.0\t105\n"
                                                     "bad line\n"
                                                     "tt0000002\t6.4\t176\n"
                                                     "tt0000005\t6.2\t1797\n"
                                                     "tt0000003\t6.6\t1092\n"
                                                     "tt0000001\t5.8\t1466\n";
}

void TestImdbDatasets::updateCatalogue() {
    QFETCH(QByteArray, ratings);
    const QString file = writeFile("title.ratings.tsv.gz", Gzip(ratings));
    const QString unchangedVersion = RecordVersion(*m_catalogue, 1);
    const QString alreadyRightVersion = RecordVersion(*m_catalogue, 6);
    QList<TImdbRatingsProgress> reports;
    TImdbRatingsUpdateOptions options;
    // Tiny batches and frequent progress reports make even six lines span several batches and
    // reports.
    options.batchSize = 2;
    options.progressLines = 2;
    options.progress = [&reports](const TImdbRatingsProgress& p) { reports << p; };

    const TImdbRatingsUpdateResult result =
        UpdateRatingsFromImdbDatasets(m_catalogue->db(), file, options);

    QCOMPARE(result.status, TStatus::Done);
    QCOMPARE(result.error, QString());
    QCOMPARE(result.rowsRead, qint64(5));
    QCOMPARE(result.malformedLines, qint64(1));
    QCOMPARE(result.filmsWithNumber, 6);
    QCOMPARE(result.filmsMatched, 5);
    QCOMPARE(result.filmsUpdated, 3);
    QCOMPARE(RatingOf(*m_catalogue, 1), "5.8/1466/6");
    // 6.4 gives 6 stars; film 2's NULLs are filled in.
    QCOMPARE(RatingOf(*m_catalogue, 2), "6.4/176/6");
    QCOMPARE(RatingOf(*m_catalogue, 3), "7.0/100/7");
    QCOMPARE(RatingOf(*m_catalogue, 4), "6.0/105/6");
    QCOMPARE(RatingOf(*m_catalogue, 5), "6.2/1797/6");
    QCOMPARE(RatingOf(*m_catalogue, 6), "6.2/1797/6");
    QCOMPARE(RatingOf(*m_catalogue, 7), "8.0/500/8");
    // Films whose values were right already were not written at all.
    QCOMPARE(RecordVersion(*m_catalogue, 1), unchangedVersion);
    QCOMPARE(RecordVersion(*m_catalogue, 6), alreadyRightVersion);

    // Progress is reported every two lines and once more at the end, which is why the last report
    // shows the full totals and a share of 1.0.
    QVERIFY(reports.size() >= 3);
    QCOMPARE(reports.last().rowsRead, qint64(5));
    QCOMPARE(reports.last().filmsUpdated, 3);
    QCOMPARE(reports.last().fileShare, 1.0);
    // rowsRead never goes backwards from one report to the next.
    for (qsizetype i = 1; i < reports.size(); ++i)
        QVERIFY(reports[i].rowsRead >= reports[i - 1].rowsRead);

    // A second run finds nothing to change.
    QCOMPARE(UpdateRatingsFromImdbDatasets(m_catalogue->db(), file).filmsUpdated, 0);
}

void TestImdbDatasets::updateRounding_data() {
    QTest::addColumn<QByteArray>("line"); // for film 1 (stored 5.8/1466/6)
    QTest::addColumn<QString>("stored");

    // Stars are the rating rounded half away from zero: 6.5 gives 7 and 6.4 gives 6.
    QTest::newRow("tenths kept") << QByteArray("7.5\t2000") << "7.5/2000/8";
    QTest::newRow("half star away from zero") << QByteArray("6.5\t2000") << "6.5/2000/7";
    QTest::newRow("below half") << QByteArray("6.4\t2000") << "6.4/2000/6";
    // The rating is stored to tenths (7.45 becomes 7.5), but the stars come from 7.45 itself,
    // which is below 7.5, so they are 7.
    QTest::newRow("hundredths rounded") << QByteArray("7.45\t2000") << "7.5/2000/7";
    QTest::newRow("whole number") << QByteArray("10\t2000") << "10.0/2000/10";
    // A rating of 0, no votes, or a rating above 10 leaves the stored values as they were, while
    // the run still ends Done.
    QTest::newRow("rating 0 changes nothing") << QByteArray("0.0\t2000") << "5.8/1466/6";
    QTest::newRow("no votes changes nothing") << QByteArray("7.5\t0") << "5.8/1466/6";
    QTest::newRow("above 10 changes nothing") << QByteArray("10.1\t2000") << "5.8/1466/6";
}

// The rounding of the catalogue service's ratings update.
void TestImdbDatasets::updateRounding() {
    QFETCH(QByteArray, line);
    // The file is plain and named .tsv, so this test also covers the ungzipped path of the update.
    const QString file =
        writeFile("title.ratings.tsv", RatingsHeader + "tt0000001\t" + line + '\n');
    const TImdbRatingsUpdateResult result = UpdateRatingsFromImdbDatasets(m_catalogue->db(), file);
    QCOMPARE(result.status, TStatus::Done);
    QTEST(RatingOf(*m_catalogue, 1), "stored");
}

// Cancelled after 120 lines with batches of 50: the two batches written stay,
// whole; the 20 films read after them are not written.
void TestImdbDatasets::cancelBetweenBatches() {
    InsertNumberedFilms(*m_catalogue, 1001, 300);
    const QString file = writeFile("title.ratings.tsv.gz", Gzip(NumberedRatings(1001, 300)));
    std::atomic_bool cancel = false;
    TImdbRatingsUpdateOptions options;
    options.batchSize = 50;
    options.progressLines = 40;
    options.cancel = &cancel;
    int reports = 0;
    // The flag is assigned on every report but becomes true only when reports reaches 3.
    options.progress = [&](const TImdbRatingsProgress&) { cancel = ++reports == 3; };

    const TImdbRatingsUpdateResult result =
        UpdateRatingsFromImdbDatasets(m_catalogue->db(), file, options);

    QCOMPARE(result.status, TStatus::Cancelled);
    QCOMPARE(result.rowsRead, qint64(120));
    // Only whole batches were written, the films of the lines read first
    // (how many depends on when the catalogue's films were ready: the lines
    // before that wait for them, and the cancel drops them with the batch).
    const int written = result.filmsUpdated;
    QVERIFY(written == 0 || written == 50 || written == 100);
    const QStringList updated = m_catalogue->column(
        "select ID from FILM where ID > 1000 and IMDBRATING = 8.0 and RATINGPICID = 8 and "
        "IMDBVOTES = 1000 + ID order by ID");
    // The written films must be the first ones in file order without gaps: 1001 up to 1000 +
    // written.
    QCOMPARE(updated.size(), written);
    if (written > 0) {
        QCOMPARE(updated.first(), "1001");
        QCOMPARE(updated.last(), QString::number(1000 + written));
    }
    // Every other numbered film still has the rating it was inserted with: 300 − written of them.
    QCOMPARE(m_catalogue->scalar("select count(*) from FILM where ID > 1000 and IMDBRATING = 5.0 "
                                 "and IMDBVOTES = 10 and RATINGPICID = 5"),
             QString::number(300 - written));
}

// A file that breaks off midway: the batches before stay, the one being
// collected is dropped, and the failure is told.
void TestImdbDatasets::fileFailureKeepsWrittenBatches() {
    InsertNumberedFilms(*m_catalogue, 1001, 3000);
    const QByteArray gzipped = Gzip(NumberedRatings(1001, 3000));
    // Only half of the gzip bytes are written, so the stream ends partway through the 3000 lines.
    const QString file = writeFile("title.ratings.tsv.gz", gzipped.first(gzipped.size() / 2));
    TImdbRatingsUpdateOptions options;
    options.batchSize = 100;

    const TImdbRatingsUpdateResult result =
        UpdateRatingsFromImdbDatasets(m_catalogue->db(), file, options);

    QCOMPARE(result.status, TStatus::Failed);
    QVERIFY2(result.error.startsWith("IMDb 数据文件已损坏或不完整"), qPrintable(result.error));
    QVERIFY(result.filmsUpdated > 0);
    // Written counts come in whole batches of 100; the batch in progress when the file failed is
    // lost.
    QCOMPARE(result.filmsUpdated % 100, 0);
    // Exactly filmsUpdated rows carry the new 8.0, so nothing of the partial batch reached the
    // catalogue.
    QCOMPARE(m_catalogue->scalar("select count(*) from FILM where ID > 1000 and IMDBRATING = 8.0"),
             QString::number(result.filmsUpdated));
}

void TestImdbDatasets::windowShowsResult() {
    const QString file = writeFile(
        "title.ratings.tsv.gz", Gzip(RatingsHeader + "tt0000002\t6.4\t176\ntt0000004\t6.0\t105\n"));
    // The stamp is taken before the window exists, so a higher value later shows the catalogue's
    // connection learned of the write.
    const quint64 stamp = m_catalogue->db().changeStamp();
    TImdbDatasetsUpdateFrm window(m_catalogue->db(), file);
    auto* cancel = window.findChild<QPushButton*>("btn_Cancel");
    auto* close = window.findChild<QPushButton*>("btn_Close");
    QVERIFY(cancel && close);
    QCOMPARE(cancel->text(), "取消");
    window.show();
    // The spy is attached before start so a finished signal emitted early is not missed.
    QSignalSpy finished(&window.job(), &TImdbRatingsUpdateJob::finished);
    window.start();
    // Waits up to 20 s for the worker; the checks below only hold once it has finished.
    QVERIFY(finished.wait(20000));

    // Once finished, Close is shown in place of Cancel.
    QVERIFY(close->isVisible());
    QVERIFY(!cancel->isVisible());
    QCOMPARE(window.findChild<QProgressBar*>("pb_Progress")->text(), "已读取 2 行");
    const QString text = window.findChild<QLabel*>("lbl_Result")->text();
    // Films 2 and 4 both differ from the file, which gives the "2" in the result text.
    QVERIFY2(text.startsWith("评分更新完成：") && text.contains("更新 2 部"), qPrintable(text));
    QCOMPARE(RatingOf(*m_catalogue, 2), "6.4/176/6");
    // Written through the worker's attachment: this one is told.
    QVERIFY(m_catalogue->db().changeStamp() > stamp);
    QTest::mouseClick(close, Qt::LeftButton);
    // Close ends the dialog as accepted.
    QCOMPARE(window.result(), int(QDialog::Accepted));
}

// "取消" at once: the worker stops at its first check, nothing is written,
// and the window stays open to say so.
void TestImdbDatasets::windowCancel() {
    const QString file = writeFile("title.ratings.tsv.gz", Gzip(NumberedRatings(1, 5)));
    TImdbDatasetsUpdateFrm window(m_catalogue->db(), file);
    // Set before start, so the worker reports after each line.
    window.job().progressLines = 1;
    window.show();
    QSignalSpy finished(&window.job(), &TImdbRatingsUpdateJob::finished);
    window.start();
    // Clicked straight after start, before finished is waited for.
    QTest::mouseClick(window.findChild<QPushButton*>("btn_Cancel"), Qt::LeftButton);
    // Cancelling does not close the window; it stays to show the outcome.
    QVERIFY(window.isVisible());
    QVERIFY(finished.wait(20000));

    QCOMPARE(window.job().result().status, TStatus::Cancelled);
    const QString text = window.findChild<QLabel*>("lbl_Result")->text();
    QVERIFY2(text.startsWith("已取消"), qPrintable(text));
    // Film 2 is still never rated, even though the file gives tt0000002 the rating 8.0.
    QCOMPARE(RatingOf(*m_catalogue, 2), "//");
    // Once the job is over, Escape closes the window.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

// QTEST_MAIN supplies main; the window tests need a widget application for it.
QTEST_MAIN(TestImdbDatasets)
#include "tst_imdbdatasets.moc"
