/*
 * Decides whether a catalogue file may be opened, first by reading the raw file and only then by
 * asking the engine. CheckCatalogueFile checks that the file exists, is a regular file and can be
 * read. CheckHeader then parses the first 1024 bytes for page type, page size and structure
 * version, and CheckPageInventory walks the inventory pages to confirm that every page they mark
 * as used is present. Write permission is tested only after the header passes. OpenCatalogue
 * attaches only on a Current result, reads version and Unicode mark read-only, maps engine errors
 * to states, and drops the database for anything not browsable.
 */
#include "db/CatalogueGate.h"

#include "app/TextOps.h"
#include "db/CatalogueSchema.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

using Kind = TCatalogueState::Kind;

// The engine generation this program runs (Firebird 3) writes on-disk
// structure 12; 11 and older are Firebird 2.x and before, 13 is Firebird 4.
constexpr int kOwnDiskStructure = 12;
// The high bit marks a Firebird structure number; the number itself is the remaining bits, so
// 0x800C gives 12.
constexpr quint16 kFirebirdDiskStructureFlag = 0x8000;
constexpr int kHeaderPageType = 1;
constexpr int kInventoryPageType = 2;
// Layout of the pages read here: a 16-byte page header, then the header
// page's page size and structure version; an inventory page's count of pages
// in use, and the offset of its bitmap.
constexpr int kPageSizeOffset = 16;
constexpr int kDiskStructureOffset = 18;
constexpr int kInventoryUsedOffset = 24;
constexpr int kInventoryBitsOffset = 28;

// Every message names the absolute path with native separators, so a relative path from the
// settings still shows the full location.
QString Shown(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// A refusal leaves version empty; detail is filled only when the engine supplied text.
TCatalogueState Refused(Kind kind, const QString& message, const QString& detail = {}) {
    TCatalogueState state;
    state.kind = kind;
    state.message = message;
    state.detail = detail;
    return state;
}

TCatalogueState Passed() {
    TCatalogueState state;
    state.kind = Kind::Current;
    return state;
}

TCatalogueState DamagedFile(const QString& path, const QString& cause, const QString& detail = {}) {
    return Refused(
        Kind::Damaged,
        QStringLiteral("影片库文件已损坏：%1\n%2\n文件没有被修改，请用备份的影片库代替它。")
            .arg(Shown(path), cause),
        detail);
}

// Accepts exactly the powers of two from 1024 to 32768: 4096 passes, 3000 and 65536 do not.
bool IsPageSize(int size) {
    for (int candidate = 1024; candidate <= 32768; candidate *= 2)
        if (size == candidate)
            return true;
    return false;
}

bool WritableByUser(const QFileInfo& info) {
    // The superuser may write anything; a file the collector marked read-only
    // still says so through its owner's write bit.
    return info.isWritable() && info.permission(QFileDevice::WriteOwner);
}

// Reads one whole page; false when the file ends before it.
bool ReadPage(QFile& file, qint64 page, int pageSize, QByteArray& bytes) {
    // The offset is computed in qint64 because page is qint64; page 3 with 4096-byte pages starts
    // at byte 12288.
    if (!file.seek(page * pageSize))
        return false;
    bytes = file.read(pageSize);
    // A read cut short by the end of the file returns fewer bytes, which counts as a missing page.
    return bytes.size() == pageSize;
}

// Every page the inventory pages count as in use must be in the file: a file
// cut short loses pages from its end, and the engine would write into what is
// left of it before noticing.
TCatalogueState CheckPageInventory(QFile& file, const QString& path, int pageSize) {
    const qint64 filePages = file.size() / pageSize;
    // Each inventory page holds one bit per page after its bitmap offset: with 4096-byte pages
    // that is (4096 - 28) * 8 = 32544 pages.
    const qint64 pagesPerInventory = qint64(pageSize - kInventoryBitsOffset) * 8;
    QByteArray page;
    for (qint64 n = 0;; ++n) {
        // The first inventory page is page 1; later ones sit at pagesPerInventory * n - 1, so with
        // 4096-byte pages the second is page 32543.
        const qint64 inventoryPage = n == 0 ? 1 : pagesPerInventory * n - 1;
        // An inventory page past the end of the file means the file never grew that far, so the
        // earlier counts already covered it.
        if (inventoryPage >= filePages)
            return Passed();
        if (!ReadPage(file, inventoryPage, pageSize, page))
            return DamagedFile(path, QStringLiteral("无法读取文件的页面清单。"));
        // A wrong page type here means the bitmap cannot be trusted, so the file is refused rather
        // than guessed at.
        if (static_cast<unsigned char>(page[0]) != kInventoryPageType)
            return DamagedFile(path, QStringLiteral("文件的页面清单已损坏。"));
        const qint64 used = qFromLittleEndian<quint32>(page.constData() + kInventoryUsedOffset);
        // The first inventory page counts from page 0; each later one counts from its own
        // position.
        const qint64 rangeStart = n == 0 ? 0 : inventoryPage;
        // For example, 500 used pages on the first inventory against a 480-page file is reported
        // as 500 expected and 480 present.
        if (rangeStart + used > filePages)
            return DamagedFile(path, QStringLiteral("文件不完整：应有 %1 页，只有 %2 页。")
                                         .arg(rangeStart + used)
                                         .arg(filePages));
        // A partly filled inventory page is the last one in use, so later positions are not read.
        if (used < pagesPerInventory)
            return Passed();
    }
}

TCatalogueState CheckHeader(QFile& file, const QString& path) {
    // The file was just opened, so this reads from offset 0. 1024 is the smallest page size, so
    // every header field read here lies inside it.
    const QByteArray header = file.read(1024);
    const QString notOurs =
        QStringLiteral("%1 不是影片库文件（不是 Firebird 数据库）。").arg(Shown(path));
    if (header.size() < 1024)
        return Refused(Kind::NotFirebird, notOurs);
    const int pageType = static_cast<unsigned char>(header[0]);
    const int pageSize = qFromLittleEndian<quint16>(header.constData() + kPageSizeOffset);
    const quint16 structure = qFromLittleEndian<quint16>(header.constData() + kDiskStructureOffset);
    if (pageType != kHeaderPageType || !IsPageSize(pageSize) ||
        !(structure & kFirebirdDiskStructureFlag))
        return Refused(Kind::NotFirebird, notOurs);
    // With the flag cleared, only the structure number is left for comparison with the engine's
    // own.
    const int major = structure & ~kFirebirdDiskStructureFlag;
    if (major < kOwnDiskStructure)
        return Refused(
            Kind::OldEngine,
            QStringLiteral(
                "%1 是旧版 Firebird 2 引擎的数据库（磁盘结构 %2），本程序的 Firebird 3 "
                "引擎不能打开它。\n"
                "请在装有 Firebird 2.5 的电脑上用 gbak 备份它（gbak -b 影片库.fdb 影片库.fbk），"
                "再用 Firebird 3 的 gbak 恢复成新文件（gbak -c 影片库.fbk 新影片库.fdb），"
                "然后打开新文件。")
                .arg(Shown(path))
                .arg(major));
    if (major > kOwnDiskStructure)
        return Refused(Kind::NewerEngine,
                       QStringLiteral("%1 由更新版本的 Firebird 引擎写成（磁盘结构 %2），"
                                      "本程序的引擎不能打开它。")
                           .arg(Shown(path))
                           .arg(major));
    // This is checked before the inventory walk so that filePages, which rounds down, is exact
    // there.
    if (file.size() % pageSize != 0)
        return DamagedFile(path, QStringLiteral("文件长度不是整页（文件被截断）。"));
    return CheckPageInventory(file, path, pageSize);
}

// A version equal to the program's yields Current when marked and Unmarked otherwise. An empty
// version, or one that differs without comparing higher, yields Older and is shown as unknown when
// empty. A higher version returns Newer straight away with its own message.
TCatalogueState VersionState(const QString& path, const QString& version, bool unicodeMark) {
    const QString own = QString::fromLatin1(CatalogueSchemaVersion);
    TCatalogueState state;
    state.version = version;
    if (version == own) {
        state.kind = unicodeMark ? Kind::Current : Kind::Unmarked;
    } else if (!version.isEmpty() && CompareVersions(version, own) > 0) {
        state.kind = Kind::Newer;
        state.message = QStringLiteral("影片库 %1 的版本（%2）比本程序能处理的版本（%3）新，"
                                       "请用新版的影匣打开它。")
                            .arg(Shown(path), version, own);
        return state;
    } else {
        state.kind = Kind::Older;
    }
    if (state.kind == Kind::Older)
        state.message =
            QStringLiteral("影片库 %1 的版本是 %2，本程序的版本是 %3。\n"
                           "升级之前只能浏览，不能修改。")
                .arg(Shown(path), version.isEmpty() ? QStringLiteral("（未知）") : version, own);
    else if (state.kind == Kind::Unmarked)
        state.message = QStringLiteral("影片库 %1 的文字还是 GB2312 编码，需要转换为 Unicode。\n"
                                       "转换之前只能浏览，不能修改。")
                            .arg(Shown(path));
    return state;
}

// Counts matching rows in the engine's table of relations, so a missing table gives 0 rather than
// an error.
bool HasTable(TTransaction& transaction, const QString& name) {
    TQuery query(transaction);
    query.open(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = :NAME"),
               {{QStringLiteral("NAME"), name}});
    return query.next() && query.value(0).toInt() > 0;
}

// The read-only transaction keeps even an older catalogue unwritten. A file without SYSCFG is
// refused, and a missing row 1 leaves the version empty, which VersionState treats as Older.
TCatalogueState ReadCatalogueState(TDatabase& database, const QString& path) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    if (!HasTable(transaction, QStringLiteral("SYSCFG")))
        return Refused(Kind::NotCatalogue,
                       QStringLiteral("%1 是 Firebird 数据库，但不是影片库。").arg(Shown(path)));
    TQuery query(transaction);
    query.open(QStringLiteral("select CFG from SYSCFG where ID = 1"));
    const QString version = query.next() ? query.value(0).toString().trimmed() : QString();
    // Only whether row 268 exists matters; its content is not read.
    query.open(QStringLiteral("select count(*) from SYSCFG where ID = 268"));
    const bool marked = query.next() && query.value(0).toInt() > 0;
    return VersionState(path, version, marked);
}

// Only in-use and permission errors get their own kinds; any other engine error is reported as a
// damaged file, and the engine's text is kept as detail.
TCatalogueState EngineRefusal(const TDbError& e, const QString& path,
                              const TConnectParams& params) {
    switch (e.kind()) {
    case TDbError::Kind::InUse:
        return Refused(
            Kind::InUse,
            QStringLiteral("影片库已被另一个程序打开，请先关闭它。\n%1").arg(Shown(path)),
            e.message());
    case TDbError::Kind::Permission:
        return Refused(Kind::NoPermission,
                       QStringLiteral("账户“%1”没有读取影片库 %2 的权限。\n"
                                      "请检查 vovo.cfg 中 [DBSettings] 的 UserName 和 Password。")
                           .arg(params.userName, Shown(path)),
                       e.message());
    default:
        return DamagedFile(path, QStringLiteral("数据库引擎无法读取它。"), e.message());
    }
}

} // namespace

// The header is checked before write permission, so a read-only file that is not a database is
// reported as not a database.
TCatalogueState CheckCatalogueFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return Refused(Kind::Missing, QStringLiteral("数据库文件不存在！\n%1").arg(Shown(path)));
    if (!info.isFile())
        return Refused(
            Kind::NotAFile,
            QStringLiteral("%1 不是普通文件（是文件夹、管道或设备），不能作为影片库打开。")
                .arg(Shown(path)));
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return Refused(
            Kind::Unreadable,
            QStringLiteral("无法读取影片库文件 %1：%2").arg(Shown(path), file.errorString()));
    // Any state other than Current from the header or inventory checks is the final answer.
    TCatalogueState state = CheckHeader(file, path);
    if (state.kind != Kind::Current)
        return state;
    if (!WritableByUser(info))
        return Refused(Kind::ReadOnly,
                       QStringLiteral("影片库文件 %1 是只读的。\n"
                                      "请去掉它的只读属性，或把它复制到可以写入的位置再打开。")
                           .arg(Shown(path)));
    return state;
}

TGatedCatalogue OpenCatalogue(const QString& path, const TConnectParams& params) {
    TGatedCatalogue result;
    // The file is checked before the engine attaches, so a refused file is never opened by the
    // engine.
    result.state = CheckCatalogueFile(path);
    if (result.state.kind != Kind::Current)
        return result;
    try {
        result.database = TDatabase::open(path, params);
        result.state = ReadCatalogueState(*result.database, path);
    } catch (const TDbError& e) {
        // Only TDbError is caught, whether thrown by open or by the queries in ReadCatalogueState.
        result.state = EngineRefusal(e, path, params);
    }
    // Older and Unmarked keep their connection for browsing; Newer, NotCatalogue and engine
    // refusals lose it.
    if (!result.state.canBrowse())
        result.database.reset();
    return result;
}
