// Older catalogues: the schema upgrade chain, the GB2312 → Unicode conversion
// and the two together, on catalogues our historical builder makes.

#include "HistoricalCatalogue.h"
#include "SeededCatalogue.h"

#include "app/UserPrompt.h"
#include "db/CatalogueCreator.h"
#include "db/CatalogueGate.h"
#include "db/CatalogueUpgrade.h"
#include "db/DataFrm.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/GbConversion.h"
#include "db/GbText.h"
#include "db/Query.h"
#include "db/SchemaEditor.h"
#include "db/SchemaUpgrade.h"
#include "db/Transaction.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QtTest>

namespace {

// The stored bytes of a genre name and whether the Unicode mark is there: an
// attach alone already rewrites the file's header, so the file's own bytes
// cannot tell an untouched catalogue.
QByteArray TextState(const QString& path) {
    // Connects with the historical builder's parameters rather than the program's, and reads NAME
    // through bytes(), so the result can be compared byte for byte with what EncodeGbText
    // produces.
    const auto db = TDatabase::open(path, THistoricalCatalogue::RawParams());
    TTransaction transaction(*db, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select NAME, (select count(*) from SYSCFG where ID = 268) as MARK,"
                              " (select CFG from SYSCFG where ID = 1) as VERSION"
                              " from DICT_GENRE where ID = 2"));
    // Without genre 2 the result is empty, which can never equal a real state, because every real
    // state contains two '|' separators.
    if (!query.next())
        return {};
    return query.bytes(QStringLiteral("NAME")) + '|' + query.value(1).toByteArray() + '|' +
           query.bytes(QStringLiteral("VERSION"));
}

// Reads through a connection as the program makes it (UNICODE_FSS).
QStringList Column(const QString& path, const QString& sql, const QVariantHash& params = {}) {
    // Each call opens its own connection and read-only transaction, so it sees only what earlier
    // steps committed, decoded the way the program decodes it.
    const auto db = TDatabase::open(path, TSeededCatalogue::params());
    TTransaction transaction(*db, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(sql, params);
    QStringList values;
    // NULL is written as "<NULL>" so that a NULL can be told apart from an empty string; PYM in
    // the conversion test relies on this difference.
    while (query.next())
        values << (query.value(0).isValid() ? query.value(0).toString() : QStringLiteral("<NULL>"));
    return values;
}

QString Scalar(const QString& path, const QString& sql, const QVariantHash& params = {}) {
    // Takes the first row's first column; a query with no rows gives an empty string, because
    // QStringList::value returns a default string when the index is out of range.
    return Column(path, sql, params).value(0);
}

QString VersionOf(const QString& path) {
    // The catalogue's version string is stored as CFG in SYSCFG row 1, the same row TextState
    // reads.
    return Scalar(path, QStringLiteral("select CFG from SYSCFG where ID = 1"));
}

// The structure of a catalogue as text: every user table's columns with their
// declared types, every named index, every view's name (the film views'
// columns follow the catalogue's own categories).
QStringList Structure(const QString& path) {
    // Each table column becomes one line such as "FILM.TITLE type/length/scale/subtype". The
    // view_blr filter keeps views out of this part. Views count by name only, and indexes by name
    // and RDB$INDEX_TYPE. Indexes whose names start with RDB$, which the engine generates for
    // constraints, are left out. The ordering only makes failure output readable, because callers
    // compare the lines with contains().
    return Column(path,
                  QStringLiteral(
                      "select trim(r.RDB$RELATION_NAME) || '.' || trim(r.RDB$FIELD_NAME) || ' ' ||"
                      " f.RDB$FIELD_TYPE || '/' || f.RDB$FIELD_LENGTH || '/' ||"
                      " coalesce(f.RDB$FIELD_SCALE, 0) || '/' || coalesce(f.RDB$FIELD_SUB_TYPE, 0)"
                      " from RDB$RELATION_FIELDS r join RDB$FIELDS f"
                      " on f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE"
                      " join RDB$RELATIONS t on t.RDB$RELATION_NAME = r.RDB$RELATION_NAME"
                      " where coalesce(t.RDB$SYSTEM_FLAG, 0) = 0 and t.RDB$VIEW_BLR is null"
                      " order by 1")) +
           Column(path,
                  QStringLiteral("select 'view ' || trim(RDB$RELATION_NAME) from RDB$RELATIONS"
                                 " where RDB$VIEW_BLR is not null and"
                                 " coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1")) +
           Column(path, QStringLiteral("select 'index ' || trim(RDB$INDEX_NAME) || ' ' ||"
                                       " coalesce(RDB$INDEX_TYPE, 0) from RDB$INDICES"
                                       " where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and"
                                       " RDB$INDEX_NAME not starting with 'RDB$' order by 1"));
}

} // namespace

// The three fixtures are built once in m_fixtures, and each test works on its own copy in its own
// temporary folder, so no test sees another test's changes.
class TUpgradeTest : public QObject {
    Q_OBJECT

private:
    // Lives for the whole test run; every fixture path below points into it.
    QTemporaryDir m_fixtures;
    QString m_base; // 1.0.0.0
    QString m_at10; // 1.7.0.10
    QString m_at31; // 1.7.0.31, texts still GBK

    // A fresh copy of a fixture as "sample.fdb" in a folder of its own.
    QString copyOf(const QString& fixture, QTemporaryDir& dir) {
        const QString path = dir.filePath(QStringLiteral("sample.fdb"));
        // If the copy fails, an empty path comes back.
        if (!QFile::copy(fixture, path))
            return {};
        // Makes the copy readable and writable by the owner, whatever mode the fixture file has.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    // The settings file vovo.cfg is placed beside the catalogue, so each test has its own, and the
    // conversion test reads it back. The log lambda keeps the list's address, so the list must
    // outlive every run() of the returned object.
    static TCatalogueUpgrade Upgrade(const QString& path, QStringList* log = nullptr) {
        TCatalogueUpgrade upgrade(path, TSeededCatalogue::params(),
                                  QFileInfo(path).dir().filePath(QStringLiteral("vovo.cfg")));
        if (log)
            upgrade.setLog([log](const QString& line) { log->append(line); });
        return upgrade;
    }

private Q_SLOTS:
    // Create without a version makes the oldest catalogue, 1.0.0.0. The two checks confirm that
    // the builder stamped the versions it was asked for.
    void initTestCase() {
        QVERIFY(m_fixtures.isValid());
        m_base = m_fixtures.filePath(QStringLiteral("v1000.fdb"));
        m_at10 = m_fixtures.filePath(QStringLiteral("v17010.fdb"));
        m_at31 = m_fixtures.filePath(QStringLiteral("v17031.fdb"));
        THistoricalCatalogue::Create(m_base);
        THistoricalCatalogue::Create(m_at10, QStringLiteral("1.7.0.10"));
        THistoricalCatalogue::Create(m_at31, QStringLiteral("1.7.0.31"));
        QCOMPARE(VersionOf(m_at10), QStringLiteral("1.7.0.10"));
        QCOMPARE(VersionOf(m_at31), QStringLiteral("1.7.0.31"));
    }

    // 1.7.0.10 → 1.7.0.31, the conversion, → 1.7.0.42, and what the data
    // steps and the conversion made of the texts.
    void upgradesOldCatalogueThroughConversion() {
        // QTemporaryDir removes the folder, with every backup made in it, when the test ends.
        QTemporaryDir dir;
        const QString path = copyOf(m_at10, dir);
        QStringList log;
        TCatalogueUpgrade upgrade = Upgrade(path, &log);
        upgrade.run();

        // indexOf gives -1 for a missing line. Together with first >= 0, the chain of < tests
        // therefore demands every line, in this order: first half of the steps, then the
        // conversion, then the second half. If the conversion line were missing, conversion would
        // be -1 and endOfFirst < conversion would fail.
        const qsizetype first = log.indexOf(QStringLiteral("1.7.0.10 → 1.7.0.11"));
        const qsizetype endOfFirst = log.indexOf(QStringLiteral("1.7.0.30 → 1.7.0.31"));
        const qsizetype conversion = log.indexOf(QStringLiteral("转换文字编码 GB2312 → Unicode"));
        const qsizetype second = log.indexOf(QStringLiteral("1.7.0.31 → 1.7.0.32"));
        const qsizetype last = log.indexOf(QStringLiteral("1.7.0.41 → 1.7.0.42"));
        QVERIFY2(first >= 0 && first < endOfFirst && endOfFirst < conversion &&
                     conversion < second && second < last,
                 qPrintable(log.join(u'\n')));
        // Rebuilding the film views comes after every step and the conversion.
        QCOMPARE(log.last(), QStringLiteral("重建影片视图"));

        QCOMPARE(VersionOf(path), QStringLiteral("1.7.0.42"));
        QCOMPARE(OpenCatalogue(path, TSeededCatalogue::params()).state.kind,
                 TCatalogueState::Kind::Current);
        QCOMPARE(QFileInfo(upgrade.backupPath()).fileName(),
                 QStringLiteral("sample_1.7.0.10_01.fdb"));
        QCOMPARE(QFileInfo(upgrade.conversionBackupPath()).fileName(),
                 QStringLiteral("sample_GB2312_01.fdb"));
        QCOMPARE(VersionOf(upgrade.backupPath()), QStringLiteral("1.7.0.10"));
        QCOMPARE(VersionOf(upgrade.conversionBackupPath()), QStringLiteral("1.7.0.31"));
        // The working copy made by the conversion is gone after success.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("sample_Unicode.fdb"))));

        // Texts: GB2312 read back as Unicode, quotes, line breaks and NULLs kept.
        const QString films = QStringLiteral("select %1 from FILM order by ID");
        // The fixture holds three films, read in ID order; a third TITLE that is NULL must stay
        // NULL.
        QCOMPARE(Column(path, films.arg("TITLE")),
                 QStringList({"英雄", "O'Brien's \"Day\"", "<NULL>"}));
        // The CR LF line break and both kinds of quote survive the conversion unchanged.
        QCOMPARE(Column(path, films.arg("PLOT")),
                 QStringList({"第一行 'quoted'\r\n第二行 \"双引号\"", "<NULL>", "<NULL>"}));
        QCOMPARE(Column(path, films.arg("NOTE")), QStringList({"<NULL>", "<NULL>", "<NULL>"}));
        QCOMPARE(Column(path, films.arg("DIS_DIRECTOR")),
                 QStringList({"张艺谋  Yimou Zhang", "<NULL>", "<NULL>"}));
        QCOMPARE(Column(path, films.arg("DIS_PERSONATOR")),
                 QStringList({"<NULL>", "奥布莱恩  O'Brien/Tom Hanks", "<NULL>"}));
        QCOMPARE(Column(path, films.arg("REPETITION")), QStringList({"2", "2", "1"}));
        // The third film's PYM is an empty string, not NULL, which Column keeps distinct.
        QCOMPARE(Column(path, films.arg("PYM")), QStringList({"YXYX", "OBRIENSDAY", ""}));
        QCOMPARE(Column(path, films.arg("PYM_TITLE_CN")), QStringList({"YX", "", ""}));
        // Each row reads "film:country"; four rows, including country 0 for film 2.
        QCOMPARE(Column(path, QStringLiteral("select FILMID || ':' || COUNTRYID from FILM_COUNTRY"
                                             " order by ID")),
                 QStringList({"1:2", "1:3", "2:1", "2:0"}));
        QCOMPARE(Column(path, QStringLiteral("select SAVEDIR || '|' || FOLDERNAME || '|' ||"
                                             " DIS_AUDIO from COLLECTION where ID = 1")),
                 QStringList({"D:\\电影\\英雄|英雄|DTS(国语)"}));
        QCOMPARE(Scalar(path, QStringLiteral("select DIS_BURNS from COLLECTION where ID = 2")),
                 QStringLiteral("[盘1 - 柜子 - ]"));
        QCOMPARE(Scalar(path, QStringLiteral("select NOTE from COLLECTION_WATCH")),
                 QStringLiteral("看过'两次'"));
        QCOMPARE(Scalar(path, QStringLiteral("select BIOGRAPHY from DICT_PERSON where ID = 2")),
                 QStringLiteral("生于'都柏林'"));
        QCOMPARE(
            Column(path, QStringLiteral("select NAME from DICT_ARCHIVE order by SORTNO")).first(),
            QStringLiteral("未观赏"));
        QCOMPARE(Scalar(path, QStringLiteral("select NAME from DICT_3D where ID = 1")),
                 QStringLiteral("左右半宽"));
        // After the conversion the Unicode mark, SYSCFG row 268, holds "1".
        QCOMPARE(Scalar(path, QStringLiteral("select CFG from SYSCFG where ID = 268")),
                 QStringLiteral("1"));
        // V_FILM is rebuilt and lists all three films.
        QCOMPARE(Column(path, QStringLiteral("select TITLE from V_FILM order by ID")).size(), 3);
        QCOMPARE(Column(path, QStringLiteral("select NAME from V_FILM_DIRECTOR")),
                 QStringList({"张艺谋"}));
        // The legacy settings went to the settings file.
        const TIniFile settings(dir.filePath(QStringLiteral("vovo.cfg")));
        // The "?" default would show up if the key had not been written.
        QCOMPARE(settings.ReadString("Options", "CheckUpgrade", "?"), QStringLiteral("0"));
        QCOMPARE(settings.ReadString("Backup", "Path", "?"), QStringLiteral("D:\\备份"));
    }

    // From the oldest version the chain ends with the structure a new
    // catalogue is created with.
    void fullChainGivesTheCurrentStructure() {
        // The oldest fixture is upgraded, and a catalogue is created from the mini seed beside it.
        // Their structures are compared as sets in both directions, so every difference appears in
        // the failure message with its side named. Duplicate lines are not counted.
        QTemporaryDir dir;
        const QString path = copyOf(m_base, dir);
        Upgrade(path).run();
        const QString fresh = dir.filePath(QStringLiteral("new.fdb"));
        CreateCatalogue(fresh, TSeededCatalogue::params(), TSeededCatalogue::MiniSeedFolder());
        const QStringList upgraded = Structure(path);
        const QStringList created = Structure(fresh);
        QStringList differences;
        for (const QString& line : upgraded)
            if (!created.contains(line))
                differences << QStringLiteral("upgraded only: ") + line;
        for (const QString& line : created)
            if (!upgraded.contains(line))
                differences << QStringLiteral("new only: ") + line;
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
    }

    // A current catalogue runs no step and takes no backup; its views are
    // re-created.
    void currentCatalogueOnlyGetsItsViews() {
        // Starts from a freshly created, current catalogue rather than from a fixture.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sample.fdb"));
        CreateCatalogue(path, TSeededCatalogue::params(), TSeededCatalogue::MiniSeedFolder());
        // Dropping a view makes its re-creation observable. The connection is a temporary that is
        // gone by the end of the statement.
        TDatabase::open(path, TSeededCatalogue::params())
            ->executeImmediate(QStringLiteral("drop view V_FILM_BYGENRE"));
        QStringList log;
        TCatalogueUpgrade upgrade = Upgrade(path, &log);
        // plan() lists what run() will do before anything runs; here it is only the view rebuild.
        QCOMPARE(upgrade.plan(), QStringList{QStringLiteral("重建影片视图")});
        upgrade.run();
        QCOMPARE(log, QStringList{QStringLiteral("重建影片视图")});
        QVERIFY(upgrade.backupPath().isEmpty());
        // Only sample.fdb is in the folder: no backup and no working copy.
        QCOMPARE(QDir(dir.path()).entryList({"*.fdb"}, QDir::Files), QStringList{"sample.fdb"});
        // The re-created view returns as many rows as FILM_GENRE.
        QCOMPARE(Scalar(path, QStringLiteral("select count(*) from V_FILM_BYGENRE")),
                 Scalar(path, QStringLiteral("select count(*) from FILM_GENRE")));
    }

    // A failure in step k leaves version k (its source) and the next run
    // completes without duplicates, whatever the step committed separately.
    void failedStepResumes_data() {
        // Each row names the source version of the step whose hook throws.
        QTest::addColumn<QString>("step");
        QTest::newRow("first step") << "1.0.0.0";
        QTest::newRow("column, then its data") << "1.5.0.0";
        QTest::newRow("film countries") << "1.7.0.0";
        QTest::newRow("categories and their columns") << "1.7.0.3";
        QTest::newRow("awards tables replaced") << "1.7.0.22";
        QTest::newRow("second half") << "1.7.0.33";
        QTest::newRow("last step") << "1.7.0.41";
    }
    void failedStepResumes() {
        QFETCH(QString, step);
        QTemporaryDir dir;
        const QString path = copyOf(m_base, dir);
        TCatalogueUpgrade failing = Upgrade(path);
        // The hook is called with each step's source version; throwing TDbError there stands in
        // for an engine failure in that step. step is captured by reference from QFETCH.
        failing.setStepHook([&](const QString& from) {
            if (from == step)
                throw TDbError(TDbError::Kind::Engine, QStringLiteral("模拟的故障"));
        });
        QVERIFY_THROWS_EXCEPTION(TDbError, failing.run());
        // The catalogue stops at the failed step's source version.
        QCOMPARE(VersionOf(path), step);
        // A first step that failed changed nothing: its backup is gone again.
        QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral("sample_1.0.0.0_01.fdb"))),
                 step != QLatin1String("1.0.0.0"));

        // A new upgrade object without a hook resumes the chain. The counts that follow check that
        // rows the failed step had already committed were not added twice.
        Upgrade(path).run();
        QCOMPARE(VersionOf(path), QStringLiteral("1.7.0.42"));
        QCOMPARE(Scalar(path, QStringLiteral("select count(*) from DICT_GENRE where ID = 28")),
                 QStringLiteral("1"));
        QCOMPARE(Scalar(path, QStringLiteral("select count(*) from FILM_COUNTRY")),
                 QStringLiteral("4"));
        QCOMPARE(Scalar(path, QStringLiteral("select count(*) from DICT_MYCUSTOM")),
                 QStringLiteral("5"));
        QCOMPARE(Scalar(path, QStringLiteral("select count(*) from DICT_3D")), QStringLiteral("5"));
        QCOMPARE(Scalar(path, QStringLiteral("select TITLE from FILM where ID = 1")),
                 QStringLiteral("英雄"));
    }

    // The conversion's backup takes the first free number; a failing
    // conversion leaves the catalogue, adds no copy and removes its working
    // copy; the next one succeeds.
    void conversionBackupsAndOrderlyEnd() {
        QTemporaryDir dir;
        const QString path = copyOf(m_at31, dir);
        // Copies named sample_GB2312_01 to _09 take up the first nine numbers, so the conversion's
        // backup must be number 10; the "0%1" pattern gives 01 to 09 for n from 1 to 9.
        for (int n = 1; n <= 9; ++n)
            QVERIFY(
                QFile::copy(m_base, dir.filePath(QStringLiteral("sample_GB2312_0%1.fdb").arg(n))));
        // The stale file must not stop the conversion, and must be gone after both the failed and
        // the successful run.
        const QString working = dir.filePath(QStringLiteral("sample_Unicode.fdb"));
        { // a stale working copy of an earlier, interrupted run
            QFile stale(working);
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write("stale");
        }
        // The expected state is the GBK bytes of 武侠, mark 0 and version 1.7.0.31.
        const QByteArray before = TextState(path);
        QCOMPARE(before, EncodeGbText(QStringLiteral("武侠")) + "|0|1.7.0.31");
        TGbConversion failing(path, TSeededCatalogue::params());
        // Throwing when the FILM table is reached makes the conversion fail partway through its
        // tables.
        failing.setTableHook([](const QString& table) {
            if (table == QLatin1String("FILM"))
                throw TDbError(TDbError::Kind::Truncation, QStringLiteral("模拟的故障"));
        });
        QVERIFY_THROWS_EXCEPTION(TDbError, failing.run());
        // After the failure the stored bytes, the mark and the version are all as before.
        QCOMPARE(TextState(path), before);
        QVERIFY(!QFileInfo::exists(working));
        // The failed run leaves no backup under number 10.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("sample_GB2312_10.fdb"))));

        TGbConversion conversion(path, TSeededCatalogue::params());
        QStringList tables;
        // A name is appended only when it differs from the previous one. If a table's reports were
        // split into several blocks, the list would grow longer than TableNames().
        conversion.setProgress([&](const TGbConversion::TProgress& p) {
            if (tables.isEmpty() || tables.last() != p.tableName)
                tables << p.tableName;
        });
        conversion.run();
        QCOMPARE(QFileInfo(conversion.backupPath()).fileName(),
                 QStringLiteral("sample_GB2312_10.fdb"));
        // The backup holds the state from before the conversion.
        QCOMPARE(TextState(conversion.backupPath()), before);
        QVERIFY(!QFileInfo::exists(working));
        QCOMPARE(tables.first(), QStringLiteral("AWARDS"));
        QCOMPARE(tables.size(), TGbConversion::TableNames().size());
        QCOMPARE(Scalar(path, QStringLiteral("select NAME from DICT_GENRE where ID = 2")),
                 QStringLiteral("武侠"));
        QCOMPARE(Scalar(path, QStringLiteral("select CFG from SYSCFG where ID = 268")),
                 QStringLiteral("1"));
        // Views still answer after the conversion; V_HARDDISK gives two rows.
        QCOMPARE(Scalar(path, QStringLiteral("select count(*) from V_HARDDISK")),
                 QStringLiteral("2"));
    }

    // The data module offers the upgrade of an older catalogue: yes brings it
    // to the current format before anything uses it, no keeps it browse-only.
    void dataModuleOffersTheUpgrade_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void dataModuleOffersTheUpgrade() {
        QFETCH(bool, answer);
        QTemporaryDir dir;
        // The catalogue is put in an "app" folder, which is the path handed to TDataFrm; the path
        // ends with '/' so file names can be appended.
        const QString app = dir.filePath(QStringLiteral("app")) + u'/';
        QDir().mkpath(app);
        const QString path = app + QStringLiteral("sample.fdb");
        QVERIFY(QFile::copy(m_at31, path));
        // Queued answers are given to the prompts in order, and every shown prompt is recorded in
        // shown.
        TRecordingPrompt prompt;
        prompt.answers << answer;
        QStringList steps;
        {
            TDataFrm data(app, prompt);
            QVERIFY(data.connected());
            // Exactly one prompt appears, and it is a question.
            QCOMPARE(prompt.shown.size(), 1);
            QCOMPARE(prompt.shown.first().icon, TUserPrompt::Icon::Question);
            QCOMPARE(data.catalogueState().kind,
                     answer ? TCatalogueState::Kind::Current : TCatalogueState::Kind::Older);
        }
        QCOMPARE(VersionOf(path), answer ? QStringLiteral("1.7.0.42") : QStringLiteral("1.7.0.31"));
        QCOMPARE(QFileInfo::exists(app + QStringLiteral("sample_GB2312_01.fdb")), answer);
    }

    // Not a test: with YINGXIA_OLD_CATALOGUE=<file> [YINGXIA_OLD_FILMS=n]
    // writes an old catalogue (version 1.7.0.10, GBK texts) of n films
    // (50,000 by default) for measuring "yingxia-cli upgrade" at scale.
    void writeLargeOldCatalogue() {
        // Normal runs leave the variable unset, so they skip this.
        const QString target = qEnvironmentVariable("YINGXIA_OLD_CATALOGUE");
        if (target.isEmpty())
            QSKIP("YINGXIA_OLD_CATALOGUE not set");
        // An unset, zero or negative value gives 50,000 films.
        const int films = qEnvironmentVariableIntValue("YINGXIA_OLD_FILMS") > 0
                              ? qEnvironmentVariableIntValue("YINGXIA_OLD_FILMS")
                              : 50000;
        THistoricalCatalogue::Create(target);
        const auto db = TDatabase::open(target, THistoricalCatalogue::RawParams());
        {
            // All inserts share one transaction, committed once after the loop.
            TTransaction transaction(*db);
            // The four statements are prepared once and bound again for each film.
            TQuery film(transaction), copy(transaction), file(transaction), director(transaction);
            film.prepare(QStringLiteral("insert into FILM (ID, TITLE, TITLE_CN, TITLE_EN, COUNTRY,"
                                        " IMDBID, PLOT, PYM, SORTNO) values (:ID, :T, :TC, :TE, :C,"
                                        " :I, :P, :Y, :ID)"));
            copy.prepare(QStringLiteral("insert into COLLECTION (ID, FILMID, FORMAT, NOTES)"
                                        " values (:ID, :ID, :F, :N)"));
            file.prepare(QStringLiteral("insert into COLLECTION_FILES (ID, COLLID, SUBID, FILENAME,"
                                        " FULLFILENAME) values (:ID, :ID, 1, :N, :F)"));
            director.prepare(
                QStringLiteral("insert into FILM_DIRECTOR (ID, FILMID, SUBID, PERSONID)"
                               " values (:ID, :ID, 1, :P)"));
            // The plot sentence repeated 20 times gives each film a long GBK text to convert.
            const QString plot = QString(QStringLiteral("一个关于勇气与友情的故事，")).repeated(20);
            // Ids run from 10 to films + 9.
            for (int id = 10; id < films + 10; ++id) {
                const QString title = QStringLiteral("影片第%1部").arg(id);
                // Chinese texts are stored as GBK bytes, while English and ASCII values are bound
                // as plain strings.
                film.bind("ID", id).bind("T", EncodeGbText(title)).bind("TC", EncodeGbText(title));
                film.bind("TE", QStringLiteral("Film %1").arg(id));
                film.bind("C", EncodeGbText(QStringLiteral("美国 中国大陆")));
                // IMDBID is padded with zeros to seven digits: id 42 gives "0000042".
                film.bind("I", QStringLiteral("%1").arg(id, 7, 10, QLatin1Char('0')));
                film.bind("P", EncodeGbText(plot)).bind("Y", QStringLiteral("YP"));
                film.exec();
                copy.bind("ID", id).bind("F", QStringLiteral("Matroska"));
                copy.bind("N", EncodeGbText(QStringLiteral("收藏于书房")));
                copy.exec();
                file.bind("ID", id).bind("N", EncodeGbText(title + QStringLiteral(".mkv")));
                file.bind("F", EncodeGbText(QStringLiteral("E:\\电影\\%1\\%1.mkv").arg(title)));
                file.exec();
                // Directors cycle through persons 1 to 3: id 10 gives person 2.
                director.bind("ID", id).bind("P", 1 + id % 3);
                director.exec();
            }
            film.close();
            transaction.commit();
        }
        // The chain works on the same connection the rows were written through.
        TSchemaUpgrade chain(*db);
        chain.setStopAt(QStringLiteral("1.7.0.10"));
        chain.run(TSchemaUpgrade::Half::First);
        QCOMPARE(chain.version(), QStringLiteral("1.7.0.10"));
    }

    // A 256-character Chinese title fits its column as GBK (512 bytes) but
    // not as UTF-8 (768): the column grows instead of the conversion failing.
    void oversizeTextWidensItsColumn() {
        QTemporaryDir dir;
        const QString path = copyOf(m_at31, dir);
        // 256 copies of U+5F71 take 512 bytes in GBK but 768 in UTF-8, at 3 bytes each.
        const QString title = QString(256, QChar(0x5F71)); // 影
        {
            const auto db = TDatabase::open(path, THistoricalCatalogue::RawParams());
            // InsertGb stores the text values as GBK through the raw connection; the block closes
            // that connection before the conversion opens the file.
            THistoricalCatalogue::InsertGb(*db, QStringLiteral("FILM"),
                                           {{"ID", 4}, {"TITLE", title}, {"SORTNO", 4}});
        }
        TGbConversion conversion(path, TSeededCatalogue::params());
        conversion.run();
        // widened() reports each column it enlarged as "TABLE.COLUMN → new byte length".
        QCOMPARE(conversion.widened(), QStringList{QStringLiteral("FILM.TITLE → 768")});
        QCOMPARE(Scalar(path, QStringLiteral("select TITLE from FILM where ID = 4")), title);
        const auto db = TDatabase::open(path, TSeededCatalogue::params());
        // The declared byte length of the column itself changed to 768.
        QCOMPARE(TSchemaEditor(*db).declaredBytes(QStringLiteral("FILM"), QStringLiteral("TITLE")),
                 768);
    }
};

// Runs the tests without creating a GUI application. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TUpgradeTest)
#include "tst_upgrade.moc"
