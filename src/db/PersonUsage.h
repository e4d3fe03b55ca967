#pragma once

#include <QList>
#include <QString>

class TDatabase;

// Where a person of the person table is used, and deleting one who is not.

// A film that names the person, with the roles the person has in it.
struct TPersonFilmUse {
    int filmId = 0;
    QString title; // FILM.TITLE; empty for a link whose film row is gone
    bool director = false;
    bool actor = false;
    bool operator==(const TPersonFilmUse&) const = default;
};

// The films that name the person as director or actor, by film ID, each once.
// A link whose film row is gone still counts: the person is in use as long
// as any link names them.
QList<TPersonFilmUse> PersonUsage(TDatabase& database, int personId);

// The outcome of DeletePerson.
struct TPersonDeletion {
    enum class Result { Deleted, InUse, Missing };
    Result result = Result::Missing;
    QList<TPersonFilmUse> films; // InUse: where the person is used
    QString message;             // InUse and Missing: why nothing was deleted, for the user
};

// Deletes the person when no film names them as director or actor; otherwise
// deletes nothing and says in which films the person is used. The test and
// the delete run in one transaction, and the delete itself re-checks both
// link tables, so a film linked in between is never left with a missing
// person. The person's awards entries are not the catalogue's rows: the
// awards data names artists by IMDb number in tables of its own.
TPersonDeletion DeletePerson(TDatabase& database, int personId);

// The refusal's text: the films by title with their roles, the first ten of
// them and then how many more.
QString PersonInUseMessage(const QList<TPersonFilmUse>& films);
