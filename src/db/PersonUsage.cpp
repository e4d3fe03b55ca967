/*
 * Finds the films that link a person as director or actor, and deletes a person only when no such
 * link exists. ReadUsage runs one union query over both link tables and folds its rows into one
 * entry per film. PersonUsage wraps it in a read-only transaction, while DeletePerson calls it
 * inside its own read-write transaction before a delete that repeats the check. PersonInUseMessage
 * turns the list into the refusal the user sees.
 */
#include "db/PersonUsage.h"

#include "db/Query.h"
#include "db/QueryHelpers.h"
#include "db/Transaction.h"

#include <QMap>

namespace {

// Bound under this one name by both the usage query and the delete, each of which refers to it
// more than once.
const QString PersonParam = QStringLiteral("PERSONID");

// Role 1 director, 2 actor.
QList<TPersonFilmUse> ReadUsage(TTransaction& transaction, int personId) {
    TQuery query(transaction);
    query.open(
        QStringLiteral("select u.FILMID, f.TITLE, u.ROLE from ("
                       " select FILMID, 1 as ROLE from FILM_DIRECTOR where PERSONID = :PERSONID"
                       " union all"
                       " select FILMID, 2 as ROLE from FILM_PERSONATOR where PERSONID = :PERSONID"
                       ") u left join FILM f on f.ID = u.FILMID order by u.FILMID, u.ROLE"),
        {{PersonParam, personId}});
    // Keyed by film ID, the map merges a film's director row and actor row into one entry and
    // returns entries in ascending film ID. Film 7 with rows (7, role 1) and (7, role 2) ends as
    // one entry with director and actor both true. The left join leaves title empty when the film
    // row is gone.
    QMap<int, TPersonFilmUse> films;
    while (query.next()) {
        const int filmId = query.value(0).toInt();
        TPersonFilmUse& use = films[filmId];
        use.filmId = filmId;
        use.title = query.value(1).toString();
        (query.value(2).toInt() == 1 ? use.director : use.actor) = true;
    }
    return films.values();
}

// Fixed order, director before actor, joined by the Chinese enumeration comma.
QString Roles(const TPersonFilmUse& use) {
    QStringList roles;
    if (use.director)
        roles << QStringLiteral("导演");
    if (use.actor)
        roles << QStringLiteral("演员");
    return roles.join(u'、');
}

} // namespace

QList<TPersonFilmUse> PersonUsage(TDatabase& database, int personId) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    return ReadUsage(transaction, personId);
}

// Names the first ten films only. With 12 films the message lists ten and then adds 12, the total
// rather than the rest. A film with a blank title is named "影片 <id>".
QString PersonInUseMessage(const QList<TPersonFilmUse>& films) {
    constexpr qsizetype Shown = 10;
    QStringList named;
    for (const TPersonFilmUse& use : films.mid(0, Shown)) {
        const QString title = use.title.trimmed().isEmpty()
                                  ? QStringLiteral("影片 %1").arg(use.filmId)
                                  : use.title.trimmed();
        named << QStringLiteral("《%1》（%2）").arg(title, Roles(use));
    }
    QString message = QStringLiteral("该人物仍是以下影片的导演或演员：") + named.join(u'、');
    if (films.size() > Shown)
        message += QStringLiteral("等 %1 部影片").arg(films.size());
    return message + QStringLiteral("，不能删除。");
}

TPersonDeletion DeletePerson(TDatabase& database, int personId) {
    // result starts as Missing, so the early return for an absent ID keeps that outcome and only
    // sets the message.
    TPersonDeletion deletion;
    TTransaction transaction(database);
    if (!ReadSingleRow(transaction, QStringLiteral("select ID from DICT_PERSON where ID = :ID"),
                       {{QStringLiteral("ID"), personId}})) {
        deletion.message = QStringLiteral("人物 %1 不存在").arg(personId);
        return deletion;
    }
    deletion.films = ReadUsage(transaction, personId);
    if (!deletion.films.isEmpty()) {
        deletion.result = TPersonDeletion::Result::InUse;
        deletion.message = PersonInUseMessage(deletion.films);
        return deletion;
    }
    TQuery query(transaction);
    const quint64 deleted = query.exec(
        QStringLiteral(
            "delete from DICT_PERSON where ID = :PERSONID"
            " and not exists (select 1 from FILM_DIRECTOR where PERSONID = :PERSONID)"
            " and not exists (select 1 from FILM_PERSONATOR where PERSONID = :PERSONID)"),
        {{PersonParam, personId}});
    query.close();
    // When the guarded delete removed nothing, the work is rolled back first. The usage is then
    // read again in a fresh read-only transaction, so the message lists the links as they stand
    // now.
    if (deleted == 0) {
        // A film took the person up after the test (read committed sees it now).
        transaction.rollback();
        deletion.films = PersonUsage(database, personId);
        deletion.result = TPersonDeletion::Result::InUse;
        deletion.message = PersonInUseMessage(deletion.films);
        return deletion;
    }
    transaction.commit();
    deletion.result = TPersonDeletion::Result::Deleted;
    return deletion;
}
