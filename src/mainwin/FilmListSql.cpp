#include "mainwin/FilmListSql.h"

#include <QStringList>

namespace {

const QString AwardsJoin = QStringLiteral("where a.IMDBID = b.FilmIMDBID");

// IDs come from the catalogue's own integer keys; anything else becomes 0 so
// that no text can reach the statement.
QString NumericId(const QString& id) {
    bool ok = false;
    const qlonglong value = id.trimmed().toLongLong(&ok);
    return QString::number(ok ? value : 0);
}

} // namespace

TFilmListSql AllFilmsSql() {
    // Counted on the two tables whose rows make the view's rows: every other
    // join of V_FILM meets at most one row, and through the view the engine
    // would make all of them for each film only to count it (0.9 s at 50,000
    // films against 0.4 s; the list counts all films faster still).
    return {QStringLiteral(" Select * from v_film"),
            QStringLiteral(" Select Count(*) as FilmSum from FILM"
                           " left join COLLECTION on FILM.ID = COLLECTION.FILMID"),
            QStringLiteral(" Select Sum(CAPACITY) as CAPACITY from Collection"), QString()};
}

QString AddFilmCondition(const QString& sql, const QString& condition) {
    const qsizetype awards = sql.indexOf(AwardsJoin, 0, Qt::CaseInsensitive);
    if (awards >= 0) {
        QString result = sql;
        result.insert(awards + AwardsJoin.size(), QStringLiteral(" and ") + condition + u' ');
        return result;
    }
    if (sql.contains(QStringLiteral("where"), Qt::CaseInsensitive))
        return sql + QStringLiteral(" and ") + condition;
    return sql + QStringLiteral(" where ") + condition;
}

TFilmListSql FilterFilmListSql(TFilmListSql sql, const QString& archiveId,
                               const QString& hardDiskId) {
    // Offered as expressions: as plain columns the engine would combine their
    // index with the film's key and read the filter's whole index for each film.
    QStringList conditions;
    if (!archiveId.isNull())
        conditions << QStringLiteral(" FLAG_WATCH + 0 = ") + NumericId(archiveId);
    if (!hardDiskId.isNull())
        conditions << QStringLiteral(" HD_HDID + 0 = ") + NumericId(hardDiskId);
    for (const QString& condition : conditions) {
        sql.top = AddFilmCondition(sql.top, condition);
        sql.countSum = AddFilmCondition(sql.countSum, condition);
        sql.capacitySum = AddFilmCondition(sql.capacitySum, condition);
        if (!sql.keyRows.isEmpty())
            sql.keyRows = AddFilmCondition(sql.keyRows, condition);
    }
    return sql;
}
