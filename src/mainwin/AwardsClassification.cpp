/*
 * Answers the award classification's queries and marks the films it lists. Choices() runs each
 * lookup in a read-only transaction and keeps columns 0 and 1 as id and name. AwardGridRows builds
 * a period or category query on V_AWARDS_BYFILM, filtered by win or nomination.
 * AwardRowClassification then collects the film numbers of one grid row, sets FILM.FLAG_AWARDS on
 * those films alone, and returns the film-list query for the marked films.
 */
#include "mainwin/AwardsClassification.h"

#include "mainwin/ClassificationSql.h"

#include "db/Query.h"
#include "db/Transaction.h"

#include <QStringList>

namespace {

// CATEGORIES.FLAG: 0 a win, 1 a nomination.
int CategoryFlag(TAwardsKind kind) {
    // Callers pass only Won or Nominated, because All is filtered out before any call.
    return kind == TAwardsKind::Won ? 0 : 1;
}

QList<TAwardsChoice> Choices(TDatabase& database, const QString& sql, const QVariantHash& params) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(sql, params);
    QList<TAwardsChoice> choices;
    while (query.next())
        choices.append({query.value(0).toInt(), query.value(1).toString()});
    return choices;
}

} // namespace

QString AwardsKindText(TAwardsKind kind) {
    switch (kind) {
    case TAwardsKind::Won:
        return QStringLiteral("获奖");
    case TAwardsKind::Nominated:
        return QStringLiteral("提名");
    default:
        return QStringLiteral("获奖+提名");
    }
}

QList<TAwardsChoice> AwardChoices(TDatabase& database) {
    return Choices(database,
                   QStringLiteral("select ID, AWARDSNAME from AWARDS order by SORTNO, ID"), {});
}

QList<TAwardsChoice> AwardPeriods(TDatabase& database, int awardId) {
    return Choices(database,
                   QStringLiteral("select ID, PERIODNAME from PERIOD where AWARDSID = :AWARD"
                                  " order by SORTNO desc"),
                   {{QStringLiteral("AWARD"), awardId}});
}

QList<TAwardsChoice> AwardGridRows(TDatabase& database, int awardId, TAwardsView view,
                                   TAwardsKind kind, int periodId) {
    // The award ID is always bound. FLAG and PERIOD are added only when their conditions are
    // appended, so each named parameter has a value.
    QVariantHash params{{QStringLiteral("AWARD"), awardId}};
    QString conditions;
    if (kind != TAwardsKind::All) {
        conditions += QStringLiteral(" and CATEGORIESFLAG = :FLAG");
        params.insert(QStringLiteral("FLAG"), CategoryFlag(kind));
    }
    // The period view ignores periodId and lists every period, latest first by sort number.
    if (view == TAwardsView::ByPeriod)
        return Choices(database,
                       QStringLiteral("select distinct PERIODID, PERIODNAME, PERIODIDSORTNO"
                                      " from V_AWARDS_BYFILM where FLAG_COLL = 1"
                                      " and AWARDSID = :AWARD") +
                           conditions + QStringLiteral(" order by PERIODIDSORTNO desc"),
                       params);
    // Only a positive periodId narrows the categories to one period; 0 lists categories across all
    // periods.
    if (periodId > 0) {
        conditions += QStringLiteral(" and PERIODID = :PERIOD");
        params.insert(QStringLiteral("PERIOD"), periodId);
    }
    return Choices(database,
                   QStringLiteral("select distinct CATEGORIESID, CATEGORIESNAME, CATEGORIESSORTNO"
                                  " from V_AWARDS_BYFILM where FLAG_COLL = 1"
                                  " and AWARDSID = :AWARD") +
                       conditions + QStringLiteral(" order by CATEGORIESSORTNO"),
                   params);
}

TFilmListSql AwardRowClassification(TDatabase& database, int awardId, TAwardsView view,
                                    TAwardsKind kind, int rowId, int periodId,
                                    const QString& caption) {
    QString sql;
    QVariantHash params{{QStringLiteral("AWARD"), awardId}};
    // In the period view rowId is a period ID; in the category view it is a category ID.
    if (view == TAwardsView::ByPeriod) {
        params.insert(QStringLiteral("PERIOD"), rowId);
        // Without a kind filter, films come straight from AWARDSLIST. A win or nomination filter
        // needs the view's CATEGORIESFLAG column.
        if (kind == TAwardsKind::All) {
            sql = QStringLiteral("select distinct FILMID from AWARDSLIST where AWARDSID = :AWARD"
                                 " and PERIODID = :PERIOD");
        } else {
            sql = QStringLiteral("select distinct FILMID from V_AWARDS_BYFILM"
                                 " where AWARDSID = :AWARD and CATEGORIESFLAG = :FLAG"
                                 " and PERIODID = :PERIOD");
            params.insert(QStringLiteral("FLAG"), CategoryFlag(kind));
        }
    } else {
        sql = QStringLiteral("select distinct FILMID from AWARDSLIST where AWARDSID = :AWARD"
                             " and CATEGORIESID = :CATEGORY");
        params.insert(QStringLiteral("CATEGORY"), rowId);
        if (periodId > 0) {
            sql += QStringLiteral(" and PERIODID = :PERIOD");
            params.insert(QStringLiteral("PERIOD"), periodId);
        }
    }

    // Unlike the lookups, this transaction writes, because the flags on FILM are changed below.
    TTransaction transaction(database);
    TQuery numbers(transaction);
    numbers.open(sql, params);
    QStringList imdbIds;
    while (numbers.next()) {
        // The FILMID values are matched against FILM.IMDBID below. Blank values are dropped, so
        // they mark no film.
        const QString number = numbers.value(0).toString().trimmed();
        if (!number.isEmpty())
            imdbIds << number;
    }
    TQuery mark(transaction);
    // Clearing the old marks first leaves only this row's films flagged.
    mark.exec(QStringLiteral("update FILM set FLAG_AWARDS = 0 where FLAG_AWARDS = 1"));
    // The update is prepared once and re-run with each number bound in turn.
    mark.prepare(QStringLiteral("update FILM set FLAG_AWARDS = 1 where IMDBID = :IMDBID"));
    for (const QString& number : imdbIds) {
        mark.bind(QStringLiteral("IMDBID"), number);
        mark.exec();
    }
    // The marks are committed before the returned query reads them.
    transaction.commit();

    return AwardsMarkSql(caption);
}
