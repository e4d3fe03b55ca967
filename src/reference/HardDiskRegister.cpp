/*
 * Keeps the HARDDISK register: grid rows come from V_HARDDISK joined back to HARDDISK, and ReadRow
 * turns each row into a THardDiskRow. Every public call opens its own transaction. Reads are
 * read-only, while save and remove commit before they return. save checks its input before any
 * transaction opens, so a TRefusal leaves nothing written. remove refuses while COLLECTION rows
 * still point at the disk, and renumbers SORTNO in the same transaction as the delete.
 * BrandHomePageUrl turns a brand's typed home page into an http or https address, or gives empty.
 */
#include "reference/HardDiskRegister.h"

#include "db/Decimal.h"
#include "db/Query.h"
#include "db/QueryHelpers.h"
#include "db/Transaction.h"
#include "reference/Refusal.h"
#include "reference/SortOrder.h"

#include <QUrl>

namespace {

const QString Table = QStringLiteral("HARDDISK");

// Reads a column by name and passes it through ValueAsText.
QString Text(const TQuery& query, const char* column) {
    return ValueAsText(query.value(QLatin1String(column)));
}

// Columns are read by name, so their order in RowSql does not matter. A null BRANDID or
// INTERFACETYPEID reads as 0 through toInt, which THardDisk treats as "none chosen".
THardDiskRow ReadRow(const TQuery& query) {
    THardDiskRow row;
    THardDisk& disk = row.disk;
    disk.id = query.value(QStringLiteral("ID")).toInt();
    disk.name = Text(query, "NAME");
    disk.brandId = query.value(QStringLiteral("BRANDID")).toInt();
    disk.capacityId = query.value(QStringLiteral("CAPACITYID")).toInt();
    disk.interfaceId = query.value(QStringLiteral("INTERFACETYPEID")).toInt();
    disk.purchaseDate = query.value(QStringLiteral("PURCHASEDATE")).toDate();
    disk.price = Text(query, "PRICE");
    disk.vendors = Text(query, "VENDORS");
    disk.model = Text(query, "HDTYPE");
    disk.warranty = Text(query, "WARRANTY");
    disk.sn = Text(query, "SN");
    disk.pn = Text(query, "PN");
    disk.remarks = Text(query, "REMARKS");
    disk.sortNo = query.value(QStringLiteral("SORTNO")).toInt();
    row.brand = Text(query, "BRAND");
    row.capacity = Text(query, "CAPACITY");
    row.unit = Text(query, "CAPACITYUNIT");
    row.interfaceType = Text(query, "INTERFACETYPE");
    row.homePage = Text(query, "HOMEPAGE");
    return row;
}

// The view's names with the disk's own IDs, which the view leaves out.
const QString RowSql = QStringLiteral(
    "select v.ID, v.NAME, v.BRAND, v.CAPACITY, v.CAPACITYUNIT, v.INTERFACETYPE, v.PURCHASEDATE,"
    " v.PRICE, v.VENDORS, v.HOMEPAGE, v.SORTNO, v.SN, v.PN, v.HDTYPE, v.WARRANTY, v.REMARKS,"
    " h.BRANDID, h.CAPACITYID, h.INTERFACETYPEID from V_HARDDISK v join HARDDISK h on h.ID = v.ID");

// Formats with two decimals, then strips trailing zeros and a trailing dot while a dot remains:
// 1500.00 gives "1500", 1.50 gives "1.5", 0.25 stays "0.25". The dot test keeps zeros of the whole
// part, so "1500" is never chopped.
QString FormatNumber(double value) {
    QString text = QString::number(value, 'f', 2);
    while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.')))
        text.chop(1);
    return text;
}

// Any ID of 0 or below is stored as SQL null, not as 0.
QVariant IdOrNull(int id) {
    return id > 0 ? QVariant(id) : QVariant();
}

} // namespace

// The total capacity drops needless decimals through FormatNumber, while the money always shows
// two decimals.
QStringList THardDiskTotals::panels() const {
    return {QStringLiteral("硬盘数量：%1个").arg(count),
            QStringLiteral("总容量：%1GB").arg(FormatNumber(gigabytes)),
            QStringLiteral("总花费：￥%1").arg(spent, 0, 'f', 2)};
}

// Rows come in SORTNO order, with ties broken by ID.
QList<THardDiskRow> THardDiskRegister::rows() {
    TTransaction transaction(m_db, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(RowSql + QStringLiteral(" order by v.SORTNO, v.ID"));
    QList<THardDiskRow> rows;
    while (query.next())
        rows << ReadRow(query);
    return rows;
}

// Gives nullopt when no disk has this ID.
std::optional<THardDiskRow> THardDiskRegister::row(int id) {
    TTransaction transaction(m_db, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(RowSql + QStringLiteral(" where v.ID = :ID"), {{QStringLiteral("ID"), id}});
    if (!query.next())
        return std::nullopt;
    return ReadRow(query);
}

// All three figures are read in one read-only transaction. The count comes from HARDDISK itself,
// while capacity and price come from the view.
THardDiskTotals THardDiskRegister::totals() {
    THardDiskTotals totals;
    TTransaction transaction(m_db, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select count(*) from HARDDISK"));
    totals.count = query.next() ? query.value(0).toInt() : 0;
    // A capacity that is not a number counts 0, as does a unit that is gone.
    query.open(QStringLiteral("select CAPACITY, CONVERSION from V_HARDDISK"));
    // Each row adds CAPACITY × CONVERSION / 1024: a CAPACITY of "500" with a CONVERSION of 1024
    // adds 500.
    while (query.next())
        totals.gigabytes +=
            query.value(0).toString().trimmed().toDouble() * query.value(1).toDouble() / 1024.0;
    // sum() gives null when no disk has a price, and a null QVariant reads as 0.
    query.open(QStringLiteral("select sum(PRICE) from V_HARDDISK"));
    totals.spent = query.next() ? query.value(0).toDouble() : 0;
    return totals;
}

// Takes the first column as the ID and the second as the text, for whatever SQL it is given.
QList<std::pair<int, QString>> THardDiskRegister::idTexts(const QString& sql) {
    TTransaction transaction(m_db, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(sql);
    QList<std::pair<int, QString>> list;
    while (query.next())
        list.append({query.value(0).toInt(), query.value(1).toString()});
    return list;
}

QList<std::pair<int, QString>> THardDiskRegister::brands() {
    return idTexts(QStringLiteral("select ID, NAME from DICT_HD_BRAND order by SORTNO, ID"));
}

QList<std::pair<int, QString>> THardDiskRegister::capacities() {
    // coalesce keeps a capacity with no unit: "500" and "GB" give "500GB", and "500" with a null
    // unit gives "500".
    return idTexts(QStringLiteral("select ID, trim(NAME) || coalesce(trim(UNIT), '')"
                                  " from V_DICT_HD_CAPACITY order by SORTNO, ID"));
}

QList<std::pair<int, QString>> THardDiskRegister::interfaces() {
    return idTexts(
        QStringLiteral("select ID, NAME from DICT_HD_INTERFACETYPE order by SORTNO, ID"));
}

int THardDiskRegister::save(const THardDisk& disk) {
    const QString name = disk.name.trimmed();
    if (name.isEmpty())
        throw TRefusal(QStringLiteral("为了便于管理，请输入您给该块硬盘的编号！"),
                       QStringLiteral("NAME"));
    if (disk.capacityId <= 0)
        throw TRefusal(QStringLiteral("为了便于统计，请选择该块硬盘的容量！"),
                       QStringLiteral("CAPACITYID"));
    // An empty price stores null, and text TDecimal cannot parse is refused. A parsed value whose
    // units() is 0 or less is also stored as null.
    QVariant price;
    if (!disk.price.trimmed().isEmpty()) {
        const auto number = TDecimal::fromString(disk.price.trimmed());
        if (!number)
            throw TRefusal(QStringLiteral("请输入正确的价格！"), QStringLiteral("PRICE"));
        if (number->units() > 0)
            price = QVariant::fromValue(*number);
    }
    // Text fields are stored trimmed, and an unchosen brand, interface or date is stored as null.
    QVariantHash values{
        {QStringLiteral("NAME"), name},
        {QStringLiteral("BRANDID"), IdOrNull(disk.brandId)},
        {QStringLiteral("CAPACITYID"), disk.capacityId},
        {QStringLiteral("INTERFACETYPEID"), IdOrNull(disk.interfaceId)},
        {QStringLiteral("PURCHASEDATE"),
         disk.purchaseDate.isValid() ? QVariant(disk.purchaseDate) : QVariant()},
        {QStringLiteral("PRICE"), price},
        {QStringLiteral("VENDORS"), disk.vendors.trimmed()},
        {QStringLiteral("HDTYPE"), disk.model.trimmed()},
        {QStringLiteral("WARRANTY"), disk.warranty.trimmed()},
        {QStringLiteral("SN"), disk.sn.trimmed()},
        {QStringLiteral("PN"), disk.pn.trimmed()},
        {QStringLiteral("REMARKS"), disk.remarks.trimmed()},
    };
    TTransaction transaction(m_db);
    TQuery query(transaction);
    int id = disk.id;
    // A new disk takes MAX(ID)+1 and MAX(SORTNO)+1, both read inside this transaction, so it lands
    // at the end of the list. Column names and markers come from the same unchanged hash, so they
    // line up.
    if (id <= 0) {
        id = MaxIDIn(transaction, Table) + 1;
        values.insert(QStringLiteral("SORTNO"), MaxSortNOIn(transaction, Table) + 1);
        values.insert(QStringLiteral("ID"), id);
        QStringList markers;
        for (const QString& column : values.keys())
            markers << u':' + column;
        query.exec(
            QStringLiteral("insert into HARDDISK (%1) values (%2)")
                .arg(values.keys().join(QStringLiteral(", ")), markers.join(QStringLiteral(", "))),
            values);
    } else {
        // The SET list is built before ID is added, so ID appears only in the WHERE clause.
        QStringList sets;
        for (const QString& column : values.keys())
            sets << QStringLiteral("%1 = :%1").arg(column);
        values.insert(QStringLiteral("ID"), id);
        // When no row matched, the refusal leaves the transaction uncommitted.
        if (query.exec(QStringLiteral("update HARDDISK set %1 where ID = :ID")
                           .arg(sets.join(QStringLiteral(", "))),
                       values) == 0)
            throw TRefusal(QStringLiteral("编号为 %1 的硬盘不存在！").arg(id));
    }
    query.close();
    transaction.commit();
    return id;
}

// Counts the COLLECTION rows whose HD_HDID names this disk.
int THardDiskRegister::filmsOnDisk(int id) {
    return ReadScalar(m_db, QStringLiteral("select count(*) from COLLECTION where HD_HDID = :ID"),
                      {{QStringLiteral("ID"), id}})
        .toInt();
}

// The existence check and the film count each run in their own transaction before the delete.
// RenumberSortNOIn shares the delete's transaction, so both commit together.
void THardDiskRegister::remove(int id) {
    const auto found = row(id);
    if (!found)
        throw TRefusal(QStringLiteral("编号为 %1 的硬盘不存在！").arg(id));
    if (const int films = filmsOnDisk(id); films > 0)
        throw TRefusal(QStringLiteral("卷标为“%1”的硬盘上保存着 %2 部影片，请勿删除！")
                           .arg(found->disk.name)
                           .arg(films));
    TTransaction transaction(m_db);
    TQuery query(transaction);
    query.exec(QStringLiteral("delete from HARDDISK where ID = :ID"), {{QStringLiteral("ID"), id}});
    query.close();
    RenumberSortNOIn(transaction, Table);
    transaction.commit();
}

void THardDiskRegister::move(int id, bool up) {
    const auto all = rows();
    for (qsizetype i = 0; i < all.size(); ++i)
        if (all[i].disk.id == id) {
            // A row at index i holds place i+1. Up targets place i and down targets place i+2.
            // With three disks, the second moves to 1 or 3, the first refuses up (0) and the last
            // refuses down (4). An unknown ID does nothing.
            const qsizetype target = up ? i : i + 2; // places count from 1
            if (target >= 1 && target <= all.size())
                MoveToSortNO(m_db, Table, id, int(target));
            return;
        }
}

void THardDiskRegister::moveTo(int id, int position) {
    // The position goes to MoveToSortNO unchecked, unlike in move.
    MoveToSortNO(m_db, Table, id, position);
}

QString BrandHomePageUrl(const QString& homePage) {
    QString text = homePage.trimmed();
    if (text.isEmpty())
        return {};
    if (!text.contains(QLatin1String("://")))
        text.prepend(QLatin1String("http://"));
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return {};
    return url.toString();
}
