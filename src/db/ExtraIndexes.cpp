#include "db/ExtraIndexes.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace {

struct TExtraIndex {
    const char* name;
    const char* ddl;
};

// Newest last; each is also in the catalogue's own DDL.
const TExtraIndex ExtraIndexes[] = {
    {"FILM_IDX_SORTNO_ASC", "create index FILM_IDX_SORTNO_ASC on FILM (SORTNO)"},
};

bool IndexExists(TDatabase& database, const char* name) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = :NAME"),
               {{QStringLiteral("NAME"), QString::fromLatin1(name)}});
    return query.next() && query.value(0).toInt() > 0;
}

} // namespace

QStringList AddMissingExtraIndexes(TDatabase& database) {
    QStringList created;
    for (const TExtraIndex& index : ExtraIndexes) {
        if (IndexExists(database, index.name))
            continue;
        database.executeImmediate(QString::fromLatin1(index.ddl));
        created << QString::fromLatin1(index.name);
    }
    return created;
}
