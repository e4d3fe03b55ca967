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

QStringList HardDiskChoices(TDatabase& database) {
    return Names(database, QStringLiteral("select h.NAME from HARDDISK h where exists"
                                          " (select 1 from COLLECTION c where c.HD_HDID = h.ID)"
                                          " order by h.SORTNO, h.ID"));
}
