#include "db/ExtraIndexes.h"

#include "db/CatalogueSchema.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/QuickSearchLog.h"
#include "db/Transaction.h"

namespace {

struct TExtraIndex {
    const char* name;
    const char* ddl;
};

// Newest last; each is also in the catalogue's own DDL.
const TExtraIndex ExtraIndexes[] = {
    {"FILM_IDX_SORTNO_ASC", "create index FILM_IDX_SORTNO_ASC on FILM (SORTNO)"},
    {"COLLECTION_IDX_THREEDID", "create index COLLECTION_IDX_THREEDID on COLLECTION (THREEDID)"},
    {"FILM_IDX_BOXOFFICE", "create index FILM_IDX_BOXOFFICE on FILM (BOXOFFICE)"},
    {"FILM_IDX_FLAG_AWARDS", "create index FILM_IDX_FLAG_AWARDS on FILM (FLAG_AWARDS)"},
};

bool Exists(TDatabase& database, const QString& sql, const char* name) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(sql, {{QStringLiteral("NAME"), QString::fromLatin1(name)}});
    return query.next() && query.value(0).toInt() > 0;
}

bool IndexExists(TDatabase& database, const char* name) {
    return Exists(database,
                  QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = :NAME"),
                  name);
}

bool TableExists(TDatabase& database, const char* name) {
    return Exists(
        database,
        QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = :NAME"), name);
}

// The quick search's change log (see CatalogueDdl.cpp): its table and
// sequence, then its triggers.
void AddQuickSearchLog(TDatabase& database, QStringList& created) {
    if (!TableExists(database, "QUICKSEARCH_LOG")) {
        database.executeImmediate(QStringLiteral("create table QUICKSEARCH_LOG ("
                                                 " ID bigint not null primary key,"
                                                 " KIND smallint not null,"
                                                 " ROW_ID integer not null)"));
        created << QStringLiteral("QUICKSEARCH_LOG");
    }
    if (!Exists(database,
                QStringLiteral("select count(*) from RDB$GENERATORS"
                               " where RDB$GENERATOR_NAME = :NAME"),
                "QUICKSEARCH_LOG_SEQ")) {
        database.executeImmediate(QStringLiteral("create sequence QUICKSEARCH_LOG_SEQ"));
        created << QStringLiteral("QUICKSEARCH_LOG_SEQ");
    }
    if (!TableExists(database, "QUICKSEARCH_STORE")) {
        database.executeImmediate(QStringLiteral("create table QUICKSEARCH_STORE ("
                                                 " KIND smallint not null primary key,"
                                                 " LOG_POSITION bigint not null,"
                                                 " TOKEN varchar(40))"));
        created << QStringLiteral("QUICKSEARCH_STORE");
    }
    for (const char* const* trigger = CatalogueTriggersDdl; *trigger; ++trigger) {
        // "create trigger NAME for ...": the name is the third word.
        const QByteArray name = QByteArray(*trigger).simplified().split(' ').value(2);
        if (Exists(database,
                   QStringLiteral("select count(*) from RDB$TRIGGERS"
                                  " where RDB$TRIGGER_NAME = :NAME"),
                   name.constData()))
            continue;
        database.executeImmediate(QString::fromUtf8(*trigger));
        created << QString::fromLatin1(name);
    }
}

// At start no index of this process is alive yet: the log need only keep the
// entries the kept copies of the quick search's texts still apply (all when
// none is kept).
void PruneQuickSearchLog(TDatabase& database) {
    TTransaction transaction(database);
    TQuickSearchLog::prune(transaction);
    transaction.commit();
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
    AddQuickSearchLog(database, created);
    PruneQuickSearchLog(database);
    return created;
}
