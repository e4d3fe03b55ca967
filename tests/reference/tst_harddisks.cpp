// The register of the collector's hard disks: its order, its totals, the
// values it keeps empty, and which brand home pages may be opened.

#include "SeededCatalogue.h"

#include "reference/HardDiskRegister.h"
#include "reference/Refusal.h"

#include <QtTest>

// Each test builds its own seeded catalogue and seven disks, so the moves and totals start from a
// known order 盘1 … 盘7.
class TestHardDisks : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TSeededCatalogue> m_cat;

    // Disk names in SORTNO order, which is how the order checks below read the register.
    QStringList Order() { return m_cat->column("select NAME from HARDDISK order by SORTNO"); }

private Q_SLOTS:
    // Seven disks, all on capacity id 5. Disk 1 has price "0" and the others have "100.5", which
    // the totals depend on. The tests assume the disks get ids 1 to 7 in this order.
    void init() {
        m_cat = std::make_unique<TSeededCatalogue>(QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/seed"));
        THardDiskRegister disks(m_cat->db());
        for (int i = 1; i <= 7; ++i) {
            THardDisk disk;
            disk.name = QString("盘%1").arg(i);
            disk.capacityId = 5; // 640GB
            disk.price = i == 1 ? "0" : "100.5";
            disks.save(disk);
        }
    }
    void cleanup() { m_cat.reset(); }

    void aDiskMovesToAnyPlace() {
        THardDiskRegister disks(m_cat->db());
        // 盘5 goes to place 2, and 盘2 to 盘4 each shift down one.
        disks.moveTo(5, 2);
        QCOMPARE(Order(), QStringList({"盘1", "盘5", "盘2", "盘3", "盘4", "盘6", "盘7"}));
        disks.moveTo(1, 7); // the last place moves it to the end
        QCOMPARE(Order().last(), QString("盘1"));
        QCOMPARE(m_cat->column("select SORTNO from HARDDISK order by SORTNO"),
                 QStringList({"1", "2", "3", "4", "5", "6", "7"}));
        try {
            // Place 8 is beyond the seven disks, so the move is refused with the count in the
            // message.
            disks.moveTo(3, 8);
            QFAIL("not refused");
        } catch (const TRefusal& refusal) {
            QCOMPARE(refusal.text(), QString("目标序号必须小等于7！  "));
        }
        // From 盘5, 盘2, 盘3, 盘4, 盘6, 盘7, 盘1, moving 盘3 up gives 盘5, 盘3, 盘2, …. Removing 盘2 then
        // leaves six disks, numbered 1 to 6.
        disks.move(3, true);
        disks.remove(2);
        QCOMPARE(Order(), QStringList({"盘5", "盘3", "盘4", "盘6", "盘7", "盘1"}));
        QCOMPARE(m_cat->scalar("select max(SORTNO) from HARDDISK"), QString("6"));
    }

    void theTotalsLeaveOutWhatIsNotThere() {
        THardDiskRegister disks(m_cat->db());
        // A price of 0 is kept as none, so it costs nothing.
        QCOMPARE(m_cat->scalar("select count(*) from HARDDISK where PRICE is null"), QString("1"));
        // 7 disks × 640GB = 4480GB. Six prices of 100.5 make 603.00, and the null price adds
        // nothing.
        QCOMPARE(disks.totals().panels(),
                 QStringList({"硬盘数量：7个", "总容量：4480GB", "总花费：￥603.00"}));
        // A capacity whose unit is gone counts nothing.
        m_cat->exec("update DICT_HD_CAPACITY set UNITID = 99 where ID = 5");
        QCOMPARE(disks.totals().panels().at(1), QString("总容量：0GB"));
    }

    void onlyWebAddressesOpen_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("url");
        QTest::newRow("https") << "https://www.seagate.com/"
                               << "https://www.seagate.com/";
        QTest::newRow("bare host") << " www.wdc.com "
                                   << "http://www.wdc.com";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "";
        QTest::newRow("script") << "javascript:alert(1)"
                                << "";
        QTest::newRow("program") << "C:\\Windows\\notepad.exe"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void onlyWebAddressesOpen() {
        QFETCH(QString, page);
        QFETCH(QString, url);
        QCOMPARE(BrandHomePageUrl(page), url);
    }
};

QTEST_GUILESS_MAIN(TestHardDisks)
#include "tst_harddisks.moc"
