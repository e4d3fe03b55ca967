#include "mainwin/QuickSearch.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace {

// The pattern is bound, never written into the statement, so quotes in it need
// no doubling. It is cast to a wide text of the catalogue's own (byte) character
// set: compared with a narrow column such as IMDBID it would otherwise take that
// column's width and a longer pattern would be refused.
constexpr int PatternBytes = 4000;

QString BoundPattern() {
    return QStringLiteral("cast(:PATTERN as varchar(%1))").arg(PatternBytes);
}

const QString& FilmSearchSql() {
    static const QString sql =
        QStringLiteral("select a.ID, a.SORTNO, a.TITLE, a.FILMYEAR, a.TITLE_CN, b.CAPACITY,"
                       " c.NAME as MEDIA, d.NAME as FILMVERSION, e.NAME as HDNAME"
                       " from FILM a"
                       " left join COLLECTION b on a.ID = b.FILMID"
                       " left join DICT_MEDIA c on b.MEDIAID = c.ID"
                       " left join DICT_FILMVERSION d on b.FILMVERSIONID = d.ID"
                       " left join HARDDISK e on b.HD_HDID = e.ID"
                       " where upper(a.PYM) like upper(%1)"
                       " or upper(a.TITLE) like upper(%1)"
                       " or upper(a.TITLE_CN) like upper(%1)"
                       " or upper(a.TITLE_EN) like upper(%1)"
                       " or a.IMDBID like %1"
                       " or a.DOUBANID like %1"
                       " order by a.SORTNO")
            .arg(BoundPattern());
    return sql;
}

const QString& PersonSearchSql() {
    static const QString sql = QStringLiteral("select ID, NAME, ENGLISHNAME from DICT_PERSON"
                                              " where upper(PYM) like upper(%1)"
                                              " or upper(ENGLISHNAME) like upper(%1)"
                                              " or NAME like %1"
                                              " order by ID")
                                   .arg(BoundPattern());
    return sql;
}

// A pattern wider than the cast cannot be bound; it is also far wider than any
// searched column, so treating it as "no match" loses nothing a user could want.
bool IsSearchable(const QString& pattern) {
    return !pattern.isEmpty() && pattern.toUtf8().size() <= PatternBytes;
}

template <typename Row, typename ReadRow>
QList<Row> Search(TDatabase& database, const QString& sql, const QString& text, ReadRow readRow) {
    const QString pattern = QuickSearchPattern(text);
    if (!IsSearchable(pattern))
        return {};
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.prepare(sql);
    query.bind(QStringLiteral("PATTERN"), pattern);
    query.open();
    QList<Row> rows;
    while (query.next())
        rows.append(readRow(query));
    return rows;
}

} // namespace

QString QuickSearchPattern(const QString& text) {
    QString core = text.trimmed();
    if (core.isEmpty())
        return {};
    for (const QChar wildcard : {u'.', u'_', u'-'})
        core.replace(wildcard, u'%');
    return u'%' + core + u'%';
}

QList<TFilmSearchRow> SearchFilms(TDatabase& database, const QString& text) {
    return Search<TFilmSearchRow>(database, FilmSearchSql(), text, [](const TQuery& query) {
        TFilmSearchRow row;
        row.id = query.value(QStringLiteral("ID")).toInt();
        row.sortNo = query.value(QStringLiteral("SORTNO")).toInt();
        row.title = query.value(QStringLiteral("TITLE")).toString();
        row.titleCn = query.value(QStringLiteral("TITLE_CN")).toString();
        row.filmYear = query.value(QStringLiteral("FILMYEAR")).toString();
        row.media = query.value(QStringLiteral("MEDIA")).toString();
        row.filmVersion = query.value(QStringLiteral("FILMVERSION")).toString();
        row.hdName = query.value(QStringLiteral("HDNAME")).toString();
        row.capacity = query.value(QStringLiteral("CAPACITY"));
        return row;
    });
}

QList<TPersonSearchRow> SearchPeople(TDatabase& database, const QString& text) {
    return Search<TPersonSearchRow>(database, PersonSearchSql(), text, [](const TQuery& query) {
        return TPersonSearchRow{query.value(QStringLiteral("ID")).toInt(),
                                query.value(QStringLiteral("NAME")).toString(),
                                query.value(QStringLiteral("ENGLISHNAME")).toString()};
    });
}
