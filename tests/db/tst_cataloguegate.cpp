// The catalogue gate: what it answers for each kind of file, and that a file
// it refuses is never written to.

#include "SeededCatalogue.h"

#include "db/CatalogueCreator.h"
#include "db/CatalogueGate.h"
#include "db/Database.h"
#include "db/QueryHelpers.h"
#include "db/SysCfg.h"

#include <QCryptographicHash>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using Kind = TCatalogueState::Kind;
// Registers the enum with Qt's meta-type system so the data columns below can carry a Kind and
// QFETCH can read it back.
Q_DECLARE_METATYPE(TCatalogueState::Kind)

namespace {

// Returns the hex MD5 of the whole file, or an empty array when the file cannot be opened; the
// refusal test compares this value before and after the gate runs.
QByteArray Md5Of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&file);
    return hash.result().toHex();
}

// Opens the file read-write without truncating, so only the given bytes change and the file keeps
// its length.
void PatchBytes(const QString& path, qint64 offset, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(offset));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TCatalogueGateTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Path of the catalogue built once in initTestCase; tests only ever copy it, so no row sees
    // another row's changes.
    QString m_original;

    // A fresh copy of the seeded catalogue, changed by `prepare` when given.
    QString copyOfCatalogue(const QString& name) {
        // QFile::copy does not overwrite an existing file, so the copy left by the previous row is
        // removed first; an empty return means the copy failed.
        const QString path = m_dir.filePath(name);
        QFile::remove(path);
        if (!QFile::copy(m_original, path))
            return {};
        // Makes the copy owner read-write, whatever permissions it came with, so a row starting
        // from it can open and change it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    // Opens the file directly rather than through the gate, to change one SYSCFG row: a null value
    // deletes the row, while any other text, including the empty one, is written as given.
    static void setSysCfg(const QString& path, int id, const QString& value) {
        auto db = TDatabase::open(path, TSeededCatalogue::params());
        if (value.isNull())
            ExecuteCommitted(*db, QStringLiteral("delete from SYSCFG where ID = :ID"),
                             {{QStringLiteral("ID"), id}});
        else
            WriteSysCfg(*db, id, value);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_original = m_dir.filePath(QStringLiteral("original.fdb"));
        // Builds, from the mini seed, the one catalogue that every test copies.
        CreateCatalogue(m_original, TSeededCatalogue::params(), TSeededCatalogue::MiniSeedFolder());
    }

    // Catalogues the engine opens: current ones fully, older ones for browsing.
    void opensCatalogues_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("value"); // a null text deletes the row
        QTest::addColumn<Kind>("expected");
        QTest::addColumn<bool>("attached");
        QTest::newRow("current") << 0 << QString() << Kind::Current << true;
        QTest::newRow("older") << 1 << QStringLiteral("1.7.0.30") << Kind::Older << true;
        QTest::newRow("no version") << 1 << QStringLiteral("") << Kind::Older << true;
        QTest::newRow("unmarked") << 268 << QString() << Kind::Unmarked << true;
        // Newer is the only kind in this table that the engine does not attach to.
        QTest::newRow("newer") << 1 << QStringLiteral("1.8.0.0") << Kind::Newer << false;
    }
    void opensCatalogues() {
        QFETCH(int, row);
        QFETCH(QString, value);
        QFETCH(Kind, expected);
        QFETCH(bool, attached);
        const QString path = copyOfCatalogue(QStringLiteral("opens.fdb"));
        if (row != 0)
            setSysCfg(path, row, value);
        const TGatedCatalogue gated = OpenCatalogue(path, TSeededCatalogue::params());
        QCOMPARE(gated.state.kind, expected);
        QCOMPARE(bool(gated.database), attached);
        // Only Current may be changed, and only Current comes with an empty message; every other
        // kind carries a message naming the file.
        QCOMPARE(gated.state.canChange(), expected == Kind::Current);
        QCOMPARE(gated.state.message.isEmpty(), expected == Kind::Current);
        // The path is compared in native separators because that is the form the message shows.
        if (expected != Kind::Current)
            QVERIFY(gated.state.message.contains(QDir::toNativeSeparators(path)));
    }

    // Files the gate refuses before the engine sees them: byte for byte
    // unchanged afterwards.
    void refusesWithoutWriting_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Kind>("expected");
        QTest::newRow("random bytes") << "random" << Kind::NotFirebird;
        QTest::newRow("short file") << "short" << Kind::NotFirebird;
        QTest::newRow("text file") << "text" << Kind::NotFirebird;
        QTest::newRow("Firebird 2.x header") << "ods11" << Kind::OldEngine;
        QTest::newRow("Firebird 4 header") << "ods13" << Kind::NewerEngine;
        QTest::newRow("truncated at a page") << "truncated-page" << Kind::Damaged;
        QTest::newRow("truncated mid-page") << "truncated-mid" << Kind::Damaged;
        QTest::newRow("read-only") << "read-only" << Kind::ReadOnly;
    }
    // Each row damages a fresh copy in one way, then checks that the gate refuses it with no
    // database, no browsing and an unchanged hash.
    void refusesWithoutWriting() {
        QFETCH(QString, kind);
        QFETCH(Kind, expected);
        const QString path = copyOfCatalogue(QStringLiteral("refused.fdb"));
        QVERIFY(!path.isEmpty());
        // Size of the intact copy, needed by the two truncation rows.
        const qint64 size = QFileInfo(path).size();
        if (kind == "random") {
            // Replaces the whole file with 256 KiB of random bytes.
            QByteArray noise(256 * 1024, '\0');
            for (char& c : noise)
                c = char(QRandomGenerator::global()->bounded(256));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(noise);
        } else if (kind == "short") {
            QVERIFY(QFile::resize(path, 600));
        } else if (kind == "text") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray("[DBSettings]\nDBName=sample.fdb\n").repeated(100));
        } else if (kind == "ods11") {
            PatchBytes(path, 18, QByteArray::fromHex("0b80"));
        } else if (kind == "ods13") {
            PatchBytes(path, 18, QByteArray::fromHex("0d80"));
        } else if (kind == "truncated-page") {
            // Half the size, rounded down to a multiple of 16384 by integer division: a
            // 1,000,000-byte file gives 500,000 / 16384 = 30, so 491,520 bytes.
            QVERIFY(QFile::resize(path, (size / 2) / 16384 * 16384));
        } else if (kind == "truncated-mid") {
            // Cuts off the last 1000 bytes, so unlike the row above, the length need not fall on a
            // multiple of 16384.
            QVERIFY(QFile::resize(path, size - 1000));
        } else if (kind == "read-only") {
            // Leaves only read rights; the gate must refuse the file as ReadOnly instead of
            // opening it.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser);
        }
        // Hashed after the damage, so the comparison below sees only what the gate itself did.
        const QByteArray before = Md5Of(path);
        const TGatedCatalogue gated = OpenCatalogue(path, TSeededCatalogue::params());
        QCOMPARE(gated.state.kind, expected);
        QVERIFY(!gated.database);
        QVERIFY(!gated.state.canBrowse());
        QVERIFY(gated.state.message.contains(QDir::toNativeSeparators(path)));
        QCOMPARE(Md5Of(path), before);
        // Gives write access back so the next row can remove this file before copying over it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }

    void refusesWhatIsNoFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Kind>("expected");
        QTest::newRow("missing") << "missing" << Kind::Missing;
        QTest::newRow("folder") << "folder" << Kind::NotAFile;
#ifdef Q_OS_UNIX
        // The pipe and device rows exist only where mkfifo and /dev/zero do.
        QTest::newRow("pipe") << "fifo" << Kind::NotAFile;
        QTest::newRow("device") << "device" << Kind::NotAFile;
#endif
    }
    void refusesWhatIsNoFile() {
        QFETCH(QString, kind);
        QFETCH(Kind, expected);
        // For "missing", nothing is ever created at this path.
        QString path = m_dir.filePath(QStringLiteral("nofile-") + kind);
        if (kind == "folder")
            QVERIFY(QDir().mkpath(path));
#ifdef Q_OS_UNIX
        if (kind == "fifo")
            QCOMPARE(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
        if (kind == "device")
            path = QStringLiteral("/dev/zero");
#endif
        const TGatedCatalogue gated = OpenCatalogue(path, TSeededCatalogue::params());
        QCOMPARE(gated.state.kind, expected);
        QVERIFY(!gated.database);
        // Only a non-empty message is required here, not one naming the path.
        QVERIFY(!gated.state.message.isEmpty());
    }

    void refusesDatabasesThatAreNoCatalogue() {
        const QString path = m_dir.filePath(QStringLiteral("plain.fdb"));
        // Made with TDatabase::create rather than CreateCatalogue, so it is a database without the
        // seeded catalogue content, and the gate must answer NotCatalogue.
        TDatabase::create(path, TSeededCatalogue::params());
        const TGatedCatalogue gated = OpenCatalogue(path, TSeededCatalogue::params());
        QCOMPARE(gated.state.kind, Kind::NotCatalogue);
        QVERIFY(!gated.database);
    }

    void namesTheAccountThatMayNotRead() {
        const QString path = copyOfCatalogue(QStringLiteral("guest.fdb"));
        TConnectParams guest = TSeededCatalogue::params();
        // Same catalogue, but connecting as GUEST; the refusal must name that account and give a
        // non-empty detail.
        guest.userName = QStringLiteral("GUEST");
        const TGatedCatalogue gated = OpenCatalogue(path, guest);
        QCOMPARE(gated.state.kind, Kind::NoPermission);
        QVERIFY(!gated.database);
        QVERIFY(gated.state.message.contains(QStringLiteral("GUEST")));
        QVERIFY(!gated.state.detail.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TCatalogueGateTest)
#include "tst_cataloguegate.moc"
