#include "db/ExtraIndexes.h"

#include "db/CatalogueSchema.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/QuickSearchLog.h"
#include "db/Transaction.h"

#include <QSet>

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

// The names of the catalogue's indexes, tables, sequences and triggers, read
// at once (this runs at every start; a statement per name cost more).
class TSchemaNames {
public:
    explicit TSchemaNames(TDatabase& database) {
        TTransaction transaction(database, TTransaction::Access::ReadOnly);
        TQuery query(transaction);
        query.open(QStringLiteral("select trim(RDB$INDEX_NAME) from RDB$INDICES"
                                  " union all select trim(RDB$RELATION_NAME) from RDB$RELATIONS"
                                  " union all select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS"
                                  " union all select trim(RDB$TRIGGER_NAME) from RDB$TRIGGERS"));
        while (query.next())
            m_names.insert(query.value(0).toString());
    }
    // The names sought are used by one kind of object each, so one set serves.
    bool has(const char* name) const { return m_names.contains(QString::fromLatin1(name)); }

private:
    QSet<QString> m_names;
};

// The quick search's change log (see CatalogueDdl.cpp): its table and
// sequence, then its triggers.
void AddQuickSearchLog(TDatabase& database, const TSchemaNames& names, QStringList& created) {
    if (!names.has("QUICKSEARCH_LOG")) {
        database.executeImmediate(QStringLiteral("create table QUICKSEARCH_LOG ("
                                                 " ID bigint not null primary key,"
                                                 " KIND smallint not null,"
                                                 " ROW_ID integer not null)"));
        created << QStringLiteral("QUICKSEARCH_LOG");
    }
    if (!names.has("QUICKSEARCH_LOG_SEQ")) {
        database.executeImmediate(QStringLiteral("create sequence QUICKSEARCH_LOG_SEQ"));
        created << QStringLiteral("QUICKSEARCH_LOG_SEQ");
    }
    if (!names.has("QUICKSEARCH_STORE")) {
        database.executeImmediate(QStringLiteral("create table QUICKSEARCH_STORE ("
                                                 " KIND smallint not null primary key,"
                                                 " LOG_POSITION bigint not null,"
                                                 " TOKEN varchar(40))"));
        created << QStringLiteral("QUICKSEARCH_STORE");
    }
    for (const char* const* trigger = CatalogueTriggersDdl; *trigger; ++trigger) {
        // "create trigger NAME for ...": the name is the third word.
        const QByteArray name = QByteArray(*trigger).simplified().split(' ').value(2);
        if (names.has(name.constData()))
            continue;
        database.executeImmediate(QString::fromUtf8(*trigger));
        created << QString::fromLatin1(name);
    }
}

} // namespace

QStringList AddMissingExtraIndexes(TDatabase& database) {
    QStringList created;
    const TSchemaNames names(database);
    for (const TExtraIndex& index : ExtraIndexes) {
        if (names.has(index.name))
            continue;
        database.executeImmediate(QString::fromLatin1(index.ddl));
        created << QString::fromLatin1(index.name);
    }
    AddQuickSearchLog(database, names, created);
    // At start no index of this process is alive yet: the log need only keep
    // the entries the kept copies of the quick search's texts still apply.
    TQuickSearchLog::prune(database);
    return created;
}
