// The catalogue layer against a real embedded catalogue file.

#include "TempCatalogue.h"

#include "db/DatabaseServices.h"
#include "db/DbError.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "db/SqlParameters.h"
#include "db/Transaction.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// A table with the column kinds the catalogue uses: text without a character
// set (bytes), exact decimals, 64-bit integers, dates and both kinds of blob.
const char* const CreateSample = "create table SAMPLE ("
                                 " ID integer not null primary key,"
                                 " TITLE varchar(12) character set none,"
                                 " CODE char(4) character set none,"
                                 " RATING numeric(3,1),"
                                 " PRICE numeric(9,2),"
                                 " SHARE decimal(18,4),"
                                 " BIG bigint,"
                                 " ADDED date,"
                                 " STAMP timestamp,"
                                 " PLOT blob sub_type 1 segment size 80 character set none,"
                                 " PICTURE blob sub_type 0)";

// Opens its own transaction and query, so it sees only rows that are committed or otherwise
// visible to a new transaction. The where text is appended after "SAMPLE " as it stands, so it
// must start with a keyword such as "where". The empty default counts every row.
int CountRows(TDatabase& db, const QString& where = {}) {
    TTransaction tr(db);
    TQuery q(tr);
    q.open(QStringLiteral("select count(*) from SAMPLE ") + where);
    q.next();
    return q.value(0).toInt();
}

} // namespace

// Registers the error kind with Qt's meta-type system so that QTest::addColumn and QFETCH can
// carry it as a data column.
Q_DECLARE_METATYPE(TDbError::Kind)

class TFirebirdTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls init before each test and cleanup after it, so every test starts with a fresh
    // temporary catalogue holding an empty SAMPLE table.
    void init() {
        m_catalogue = std::make_unique<TTempCatalogue>();
        m_catalogue->db().executeImmediate(QString::fromLatin1(CreateSample));
    }
    // Releasing the catalogue here means no test ever sees another test's rows.
    void cleanup() { m_catalogue.reset(); }

    // Each row gives a statement, its expected positional form and the parameter names in order of
    // appearance. The cases show that names are upper-cased and a repeated name is listed once per
    // occurrence. Colons inside string literals, quoted identifiers, line comments and block
    // comments are left alone.
    void namedParametersAreRewritten_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("positional");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("plain") << "select * from T where ID = :ID and Name=:name"
                               << "select * from T where ID = ? and Name=?"
                               << QStringList{"ID", "NAME"};
        QTest::newRow("repeated") << "update T set A = :x where B = :X"
                                  << "update T set A = ? where B = ?" << QStringList{"X", "X"};
        QTest::newRow("literal and comments")
            << "select ':no', \"a:b\" from T -- :gone\n where C = :Yes /* :none */"
            << "select ':no', \"a:b\" from T -- :gone\n where C = ? /* :none */"
            << QStringList{"YES"};
        // The doubled quote inside the literal must not end it early, or ":no" would be taken for
        // a parameter.
        QTest::newRow("escaped quote")
            << "select 'it''s :no' from T where D = :d"
            << "select 'it''s :no' from T where D = ?" << QStringList{"D"};
    }
    // A pure parsing check: ParseNamedParameters is called without touching the database.
    void namedParametersAreRewritten() {
        QFETCH(QString, sql);
        const TSqlWithParameters parsed = ParseNamedParameters(sql);
        QFETCH(QString, positional);
        QFETCH(QStringList, names);
        QCOMPARE(parsed.sql, positional);
        QCOMPARE(parsed.names, names);
    }

    // Reads the monitoring table to check the file the catalogue helper created: a 16384-byte page
    // size and SQL dialect 3.
    void newFileHasTheCataloguePageSize() {
        TTransaction tr(db());
        TQuery q(tr);
        q.open("select MON$PAGE_SIZE, MON$SQL_DIALECT from MON$DATABASE");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 16384);
        QCOMPARE(q.value(1).toInt(), 3);
    }

    void chineseTextRoundTripsAsUtf8Bytes() {
        // TITLE is varchar(12) with no character set, so its limit counts bytes. Four characters
        // of three UTF-8 bytes each make 12.
        const QString title = QStringLiteral("霸王别姬"); // 12 bytes in UTF-8: exactly the width
        {
            TTransaction tr(db());
            TQuery q(tr);
            // Names are matched without regard to case: ":id", ":TITLE" and ":code" are bound by
            // "ID", "title" and "Code".
            q.exec("insert into SAMPLE (ID, TITLE, CODE) values (:id, :TITLE, :code)",
                   {{"ID", 1}, {"title", title}, {"Code", "ab"}});
            tr.commit();
        }
        // The values must survive a commit and a fresh attachment before they are read back.
        m_catalogue->reopen();
        TTransaction tr(db());
        TQuery q(tr);
        q.open("select TITLE, CODE from SAMPLE where TITLE = :t", {{"t", title}});
        QVERIFY(q.next());
        // value() gives the column as UTF-8 text, while bytes() returns the stored bytes
        // unchanged. CODE is char(4), so getting "ab" back from value() shows that the blank
        // padding is dropped on read.
        QCOMPARE(q.value("title").toString(), title);
        QCOMPARE(q.bytes("TITLE"), title.toUtf8()); // raw bytes, as a later recoding needs
        QCOMPARE(q.value("CODE").toString(), QStringLiteral("ab"));
        QVERIFY(!q.next());
    }

    // Bytes that are not UTF-8 must bind as a QByteArray and come back unchanged through bytes().
    // No commit is needed because the read uses the same transaction.
    void legacyBytesAreReadableRaw() {
        const QByteArray gb2312("\xB0\xD4\xCD\xF5\xB1\xF0\xBC\xA7", 8); // 霸王别姬 in GB2312
        TTransaction tr(db());
        TQuery q(tr);
        q.exec("insert into SAMPLE (ID, TITLE) values (1, :t)", {{"t", gb2312}});
        q.open("select TITLE from SAMPLE");
        QVERIFY(q.next());
        QCOMPARE(q.bytes("TITLE"), gb2312);
    }

    // Each row names an input, the column it goes into and the text the stored TDecimal must
    // print. A double such as 0.3 or 19.99 must land as the exact decimal at the column's scale,
    // not as its binary approximation.
    void decimalsAreExact_data() {
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::newRow("7.5 text") << QVariant("7.5") << "RATING"
                                  << "7.5";
        QTest::newRow("0.3 double") << QVariant(0.3) << "PRICE"
                                    << "0.30";
        QTest::newRow("19.99 double") << QVariant(19.99) << "PRICE"
                                      << "19.99";
        QTest::newRow("19.99 text") << QVariant("19.99") << "SHARE"
                                    << "19.9900";
        QTest::newRow("negative") << QVariant("-0.05") << "PRICE"
                                  << "-0.05";
        QTest::newRow("decimal") << QVariant::fromValue(TDecimal(1999, 2)) << "SHARE"
                                 << "19.9900";
        // 0.125 into numeric(9,2) must become 0.13, so a half rounds away from zero. Rounding to
        // even would give 0.12.
        QTest::newRow("rounds half away") << QVariant("0.125") << "PRICE"
                                          << "0.13";
        // An integer gains the column's one decimal place: 8 prints as "8.0".
        QTest::newRow("integer") << QVariant(8) << "RATING"
                                 << "8.0";
    }
    void decimalsAreExact() {
        QFETCH(QVariant, input);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        TTransaction tr(db());
        TQuery q(tr);
        // Only the value is bound; the column name is spliced into the SQL text.
        q.exec(QString("insert into SAMPLE (ID, %1) values (1, :v)").arg(column), {{"v", input}});
        q.open(QString("select %1 from SAMPLE").arg(column));
        QVERIFY(q.next());
        const QVariant value = q.value(0);
        // Each exact numeric column must come back as a TDecimal, never as a double.
        QCOMPARE(value.metaType(), QMetaType::fromType<TDecimal>());
        QCOMPARE(value.toString(), stored);
        // Comparing in SQL proves the stored value itself is exact.
        q.open(QString("select count(*) from SAMPLE where %1 = %2").arg(column, stored));
        QVERIFY(q.next());
        // For example, PRICE = 0.30 as a literal must match exactly one row.
        QCOMPARE(q.value(0).toInt(), 1);
    }

    void otherTypesKeepTheirValues() {
        // This is 2^53 + 1. A double would round it to 2^53, so any trip through double would fail
        // the comparison.
        const qint64 big = Q_INT64_C(9007199254740993); // not representable as a double
        const QDate added(2008, 2, 29);
        // The date is a leap day and the timestamp carries milliseconds, so both the day handling
        // and sub-second time must survive.
        const QDateTime stamp(QDate(2026, 12, 13), QTime(15, 8, 30, 250));
        TTransaction tr(db());
        TQuery q(tr);
        q.exec("insert into SAMPLE (ID, BIG, ADDED, STAMP) values (1, :b, :a, :s)",
               {{"b", big}, {"a", added}, {"s", stamp}});
        q.open("select BIG, ADDED, STAMP from SAMPLE");
        QVERIFY(q.next());
        QCOMPARE(q.value("BIG").toLongLong(), big);
        QCOMPARE(q.value("ADDED").toDate(), added);
        QCOMPARE(q.value("STAMP").toDateTime(), stamp);
    }

    // An empty string and a null QVariant must stay distinct. The first is stored as '' and read
    // back as a valid empty string. The second is stored as SQL NULL and read back as an invalid
    // QVariant.
    void nullIsNotEmpty() {
        TTransaction tr(db());
        TQuery q(tr);
        q.exec("insert into SAMPLE (ID, TITLE) values (1, :t)", {{"t", QString("")}});
        q.exec("insert into SAMPLE (ID, TITLE) values (2, :t)", {{"t", QVariant()}});
        q.open("select ID, TITLE from SAMPLE order by ID");
        QVERIFY(q.next());
        QVERIFY(!q.isNull("TITLE"));
        QVERIFY(q.value("TITLE").isValid());
        QCOMPARE(q.value("TITLE").toString(), QString(""));
        QVERIFY(q.next());
        QVERIFY(q.isNull("TITLE"));
        QVERIFY(!q.value("TITLE").isValid());
        // Counting in SQL shows that only the second row is NULL in the table itself, not just in
        // how it is read.
        q.open("select count(*) from SAMPLE where TITLE is null");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }

    void blobsRoundTrip() {
        // Fills 200 KiB of bytes from a fixed seed, so the content is the same on every run and
        // may hold any byte value.
        QByteArray picture(200 * 1024, Qt::Uninitialized);
        QRandomGenerator generator(42);
        for (char& byte : picture)
            byte = static_cast<char>(generator.bounded(256));
        // Ten characters repeated 500 times give 5000 characters, or 15000 UTF-8 bytes. That is
        // far more than the 80-byte segment size declared for PLOT.
        const QString plot = QStringLiteral("一位京剧演员的一生。").repeated(500);
        {
            TTransaction tr(db());
            TQuery q(tr);
            q.exec("insert into SAMPLE (ID, PICTURE, PLOT) values (1, :p, :plot)",
                   {{"p", picture}, {"plot", plot}});
            tr.commit();
        }
        m_catalogue->reopen();
        TTransaction tr(db());
        TQuery q(tr);
        q.open("select PICTURE, PLOT from SAMPLE");
        QVERIFY(q.next());
        // The binary blob must come back as the same QByteArray, and the text blob as the same
        // QString.
        QCOMPARE(q.value("PICTURE").toByteArray(), picture);
        QCOMPARE(q.value("PLOT").toString(), plot);
    }

    // Covers both ways of ending without a commit: an explicit rollback, and destroying an
    // uncommitted transaction.
    void rollbackUndoes() {
        {
            TTransaction tr(db());
            TQuery q(tr);
            q.exec("insert into SAMPLE (ID) values (1)");
            tr.rollback();
        }
        {
            TTransaction tr(db());
            TQuery q(tr);
            q.exec("insert into SAMPLE (ID) values (2)");
            // Leaving the scope without a commit keeps nothing either.
        }
        // CountRows uses a new transaction, so it sees only committed rows.
        QCOMPARE(CountRows(db()), 0);
    }

    // Each failure says what kind it was and which statement failed, without
    // the values bound to it.
    void errorsNameTheirKindAndStatement_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantHash>("params");
        QTest::addColumn<TDbError::Kind>("kind");
        // The second SQL line is a comment that the reported statement must leave out. The bound
        // value carries a marker that the error message must never contain.
        QTest::newRow("text too long, bound")
            << "insert into SAMPLE (ID, TITLE) values (1, :T)\n-- second line"
            << QVariantHash{{"T", "secret-value-too-long"}} << TDbError::Kind::Truncation;
        // The seeded row holds 'abc'. Appending 16 characters makes 19 bytes for a 12-byte column,
        // so the engine itself refuses the update.
        QTest::newRow("text too long, by the engine")
            << "update SAMPLE set TITLE = TITLE || 'abcdefghijklmnop'" << QVariantHash{}
            << TDbError::Kind::Truncation;
        // 1e308 is far beyond 99.9, the largest value numeric(3,1) can hold.
        QTest::newRow("number out of range, bound")
            << "insert into SAMPLE (ID, RATING) values (1, :R)" << QVariantHash{{"R", 1e308}}
            << TDbError::Kind::Overflow;
        QTest::newRow("number out of range, by the engine")
            << "select cast(99999 as numeric(3,1)) from RDB$DATABASE" << QVariantHash{}
            << TDbError::Kind::Overflow;
        QTest::newRow("not a number, bound")
            << "insert into SAMPLE (ID, RATING) values (1, :R)" << QVariantHash{{"R", "ten"}}
            << TDbError::Kind::Conversion;
        QTest::newRow("not a number, by the engine")
            << "select cast('ten' as integer) from RDB$DATABASE" << QVariantHash{}
            << TDbError::Kind::Conversion;
    }
    void errorsNameTheirKindAndStatement() {
        QFETCH(QString, sql);
        QFETCH(QVariantHash, params);
        QFETCH(TDbError::Kind, kind);
        {
            TTransaction tr(db());
            TQuery q(tr);
            q.exec(QStringLiteral("insert into SAMPLE (ID, TITLE) values (7, 'abc')"));
            tr.commit();
        }
        TTransaction tr(db());
        TQuery q(tr);
        try {
            // A select may fail only once it is opened or fetched, so this branch does both. Other
            // statements are expected to fail in exec.
            if (sql.startsWith("select"))
                q.open(sql, params), q.next();
            else
                q.exec(sql, params);
            QFAIL("the statement did not fail");
        } catch (const TDbError& e) {
            QCOMPARE(e.kind(), kind);
            // Only the first line of the SQL, trimmed, may appear as the statement.
            QCOMPARE(e.statement(), sql.section(u'\n', 0, 0).trimmed());
            QVERIFY(!e.message().contains("secret-value"));
        }
    }

    // Attaches to the same file as the user GUEST with a read-only transaction. Reading SAMPLE
    // must then throw a Permission error instead of returning a count.
    void strangersMayNotRead() {
        const QString path = m_catalogue->path();
        TConnectParams guest = TTempCatalogue::params();
        guest.userName = QStringLiteral("GUEST");
        // A second attachment from this process is expected to succeed, unlike the one made by the
        // separate process in secondProcessIsRefused.
        auto other = TDatabase::open(path, guest);
        TTransaction tr(*other, TTransaction::Access::ReadOnly);
        TQuery q(tr);
        try {
            q.open(QStringLiteral("select count(*) from SAMPLE"));
            QFAIL("a stranger read the table");
        } catch (const TDbError& e) {
            QCOMPARE(e.kind(), TDbError::Kind::Permission);
        }
    }

    void tooLongTextIsRefused() {
        TTransaction tr(db());
        TQuery q(tr);
        // Calling prepare, then bind, then exec with no arguments is the stepwise alternative to
        // passing the parameters to exec.
        q.prepare("insert into SAMPLE (ID, TITLE) values (1, :t)");
        // The exclamation mark adds one byte to the twelve taken by the four characters.
        q.bind("t", QStringLiteral("霸王别姬!")); // 13 bytes into 12
        try {
            q.exec();
            QFAIL("a too long text was accepted");
        } catch (const TDbError& e) {
            QCOMPARE(e.kind(), TDbError::Kind::Truncation);
            QVERIFY(e.message().contains("T"));
        }
        // Written literally, the engine refuses it too.
        QVERIFY_THROWS_EXCEPTION(TDbError, q.exec("insert into SAMPLE (ID, TITLE) values (2, "
                                                  "'abcdefghijklm')"));
        // Committing after both refusals and then counting zero rows shows that neither insert
        // left anything behind.
        tr.commit();
        QCOMPARE(CountRows(db()), 0);
    }

    void parameterMistakesAreErrors() {
        TTransaction tr(db());
        TQuery q(tr);
        q.prepare("select ID from SAMPLE where ID = :ID and TITLE = :Title");
        // Binding "id" fills :ID despite the different case.
        q.bind("id", 1);
        QVERIFY_THROWS_EXCEPTION(TDbError, q.open()); // :Title left unbound
        // A name the statement does not contain is refused at bind time, not ignored.
        QVERIFY_THROWS_EXCEPTION(TDbError, q.bind("Titel", "x"));
        q.bind("TITLE", "x");
        q.open();
        QVERIFY(!q.next());
        // next() returned false, so there is no current row, and reading a column throws instead
        // of giving an empty value.
        QVERIFY_THROWS_EXCEPTION(TDbError, q.value("ID")); // no current row
        // bind returns the query, which allows the chained open. A text bound where an integer is
        // compared must fail when the query is opened.
        QVERIFY_THROWS_EXCEPTION(TDbError, q.bind("ID", "not a number").open());
    }

    // Two open transactions update the same committed row. The second must get a LockConflict
    // error instead of waiting for the first, which never commits before the test ends.
    void lockConflictEndsInsteadOfHanging() {
        {
            TTransaction tr(db());
            TQuery(tr).exec("insert into SAMPLE (ID, BIG) values (1, 0)");
            tr.commit();
        }
        TTransaction first(db());
        // This transaction stays open and uncommitted for the rest of the test, so it keeps
        // holding the row.
        TQuery(first).exec("update SAMPLE set BIG = 1 where ID = 1");
        TTransaction second(db());
        TQuery q(second);
        try {
            q.exec("update SAMPLE set BIG = 2 where ID = 1");
            QFAIL("the second writer was not stopped");
        } catch (const TDbError& e) {
            QCOMPARE(e.kind(), TDbError::Kind::LockConflict);
        }
    }

    // Copies 50 committed rows through the services API while the test still holds its attachment.
    // Copying again onto the same target must replace the earlier copy.
    void consistentCopyOfAnOpenCatalogue() {
        {
            TTransaction tr(db());
            TQuery q(tr);
            for (int id = 1; id <= 50; ++id)
                q.exec("insert into SAMPLE (ID, TITLE) values (:id, :t)",
                       {{"id", id}, {"t", QStringLiteral("影片%1").arg(id)}});
            tr.commit();
        }
        const QString copy = m_catalogue->folder() + "/bak_01.fdb";
        TDatabaseServices services(TTempCatalogue::params());
        services.copyCatalogue(m_catalogue->path(), copy); // while attached
        services.copyCatalogue(m_catalogue->path(), copy); // replacing the earlier copy
        auto copied = TDatabase::open(copy, TTempCatalogue::params());
        QCOMPARE(CountRows(*copied), 50);
        TTransaction tr(*copied);
        TQuery q(tr);
        // The pattern is bound, and its non-ASCII prefix must match all 50 titles, so the text
        // bytes survive the copy.
        q.open("select count(*) from SAMPLE where TITLE like :pattern", {{"pattern", "影片%"}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 50);
    }

    // Runs this same binary as a child with --open-catalogue while this process keeps the file
    // attached. main returns 3 only when that open fails with an InUse error, and the message it
    // prints must contain the expected text.
    void secondProcessIsRefused() {
        QProcess other;
        other.start(QCoreApplication::applicationFilePath(),
                    {"--open-catalogue", m_catalogue->path()});
        // Allows the child up to 60 seconds to start, try to attach and exit.
        QVERIFY(other.waitForFinished(60000));
        const QString output = QString::fromUtf8(other.readAllStandardOutput());
        // If the check fails, the child's printed output is shown with it.
        QVERIFY2(other.exitCode() == 3, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("已被另一个程序打开")), qPrintable(output));
    }

private:
    // Valid only between init and cleanup, while m_catalogue is set.
    TDatabase& db() { return m_catalogue->db(); }
    std::unique_ptr<TTempCatalogue> m_catalogue;
};

// "--open-catalogue FILE" makes this program the second process of
// secondProcessIsRefused: it tries to attach and reports what happened.
int main(int argc, char* argv[]) {
    // Child mode needs exactly two arguments; any other command line runs the tests.
    if (argc == 3 && QByteArray(argv[1]) == "--open-catalogue") {
        QCoreApplication app(argc, argv);
        try {
            // A successful open exits with 0, and the attachment lasts only until the return.
            auto db = TDatabase::open(QString::fromLocal8Bit(argv[2]), TTempCatalogue::params());
            return 0;
        } catch (const TDbError& e) {
            QTextStream(stdout) << e.message();
            // 3 means the file was in use and 4 means any other database error. Exceptions of
            // other types are not caught here.
            return e.kind() == TDbError::Kind::InUse ? 3 : 4;
        }
    }
    // QProcess and applicationFilePath in the tests rely on this application object existing.
    QCoreApplication app(argc, argv);
    TFirebirdTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_firebird.moc"
