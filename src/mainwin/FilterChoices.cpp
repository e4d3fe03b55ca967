#include "mainwin/FilterChoices.h"

#include "db/Query.h"
#include "db/Transaction.h"

namespace {

QStringList Names(TDatabase& database, const QString& sql) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(sql);
    QStringList names;
    for (const QVariant& name : query.firstColumn())
        names << name.toString();
    return names;
}

} // namespace

QStringList ArchiveChoices(TDatabase& database) {
    return Names(database, QStringLiteral("select NAME from DICT_ARCHIVE order by SORTNO, ID"));
}

// The engine answers `exists` over an index by first collecting every
// matching entry: every copy on the disk, so the whole catalogue for all
// disks (13 ms at 200,000 films, before the first page). Walking the index in
// its order stops at the first copy.
QStringList HardDiskChoices(TDatabase& database) {
    return Names(database, QStringLiteral(
                               "select h.NAME from HARDDISK h where"
                               " (select first 1 c.HD_HDID from COLLECTION c where c.HD_HDID = h.ID"
                               " order by c.HD_HDID) is not null"
                               " order by h.SORTNO, h.ID"));
}
