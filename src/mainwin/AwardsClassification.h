#pragma once

#include "mainwin/FilmListSql.h"

#include <QList>
#include <QString>

class TDatabase;

// The "获奖影片" classification: films of the collection by award, period and
// category. Every value reaches the statements as a bound parameter.

struct TAwardsChoice {
    int id = 0;
    QString name;
};

enum class TAwardsView { ByPeriod = 0, ByCategory = 1 };
enum class TAwardsKind { All = 0, Won = 1, Nominated = 2 }; // "获奖+提名", "获奖", "提名"

// The awards by their order; the periods of one award, latest first.
QList<TAwardsChoice> AwardChoices(TDatabase& database);
QList<TAwardsChoice> AwardPeriods(TDatabase& database, int awardId);

// The grid's rows: the periods, or the categories (of one period when
// periodId > 0), in which films of the collection won or were nominated.
QList<TAwardsChoice> AwardGridRows(TDatabase& database, int awardId, TAwardsView view,
                                   TAwardsKind kind, int periodId);

// Marks the films of one grid row (FILM.FLAG_AWARDS, committed) and returns
// the classification that lists the marked films, with its caption.
TFilmListSql AwardRowClassification(TDatabase& database, int awardId, TAwardsView view,
                                    TAwardsKind kind, int rowId, int periodId,
                                    const QString& caption);

// The kind's caption ("获奖+提名", "获奖", "提名").
QString AwardsKindText(TAwardsKind kind);
