#include "mainwin/StandardTree.h"

#include "db/Query.h"
#include "db/Transaction.h"

#include <QStringList>

// "In use" is asked of each reference row with an exists over the indexed
// foreign key rather than with a distinct over the film tables: the same rows,
// in the reference table's order, without reading every film.

namespace {

TClassNode Leaf(const QString& text) {
    return {text, false, {}};
}

TClassNode Category(const QString& text, QList<TClassNode> children = {}) {
    return {text, true, std::move(children)};
}

// The first column of every row, as text, each text once (the first time it
// comes), NULL rows left out.
QStringList Texts(TTransaction& transaction, const QString& sql) {
    TQuery query(transaction);
    query.open(sql);
    QStringList texts;
    while (query.next()) {
        const QVariant value = query.value(0);
        if (value.isValid() && !texts.contains(value.toString()))
            texts << value.toString();
    }
    return texts;
}

// The same, without folding equal texts: one node per reference row, as the
// rows are told apart by ID (two disks may carry one name).
QStringList RowNames(TTransaction& transaction, const QString& sql) {
    TQuery query(transaction);
    query.open(sql);
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

QList<TClassNode> Leaves(const QStringList& texts) {
    QList<TClassNode> nodes;
    for (const QString& text : texts)
        nodes << Leaf(text);
    return nodes;
}

// Names of a reference table's rows that a child table uses, in the reference
// table's order.
QString InUseSql(const QString& table, const QString& user, const QString& key) {
    return QStringLiteral("select b.NAME from %1 b where exists (select 1 from %2 a where a.%3 = "
                          "b.ID) order by b.SORTNO, b.ID")
        .arg(table, user, key);
}

TClassNode GenreBranch(TTransaction& transaction) {
    return Category(QStringLiteral("影片类型"),
                    Leaves(RowNames(transaction, InUseSql(QStringLiteral("DICT_GENRE"),
                                                          QStringLiteral("FILM_GENRE"),
                                                          QStringLiteral("GENREID")))));
}

bool SaveModeInUse(TTransaction& transaction, int mode) {
    TQuery query(transaction);
    query.open(QStringLiteral("select 1 from RDB$DATABASE where exists"
                              " (select 1 from COLLECTION where SAVEMODE = :MODE)"),
               {{QStringLiteral("MODE"), mode}});
    return query.next();
}

TClassNode SaveModeBranch(TTransaction& transaction) {
    struct TMode {
        const char16_t* text;
        const char16_t* table;
        const char16_t* key;
    };
    // Indexed by the stored SAVEMODE value.
    const TMode modes[] = {{u"购买的光盘", u"DICT_CDTYPE", u"CD_TYPEID"},
                           {u"硬盘保存", u"HARDDISK", u"HD_HDID"},
                           {u"刻录保存", u"DICT_BURNCDTYPE", u"BURN_TYPEID"}};
    TClassNode branch = Category(QStringLiteral("收藏方式"));
    for (int mode = 0; mode < 3; ++mode) {
        if (!SaveModeInUse(transaction, mode))
            continue;
        const TMode& m = modes[mode];
        const QString sql = InUseSql(QString::fromUtf16(m.table), QStringLiteral("COLLECTION"),
                                     QString::fromUtf16(m.key));
        branch.children << Category(QString::fromUtf16(m.text), Leaves(RowNames(transaction, sql)));
    }
    return branch;
}

TClassNode CopyBranch(TTransaction& transaction, const QString& text, const QString& sql,
                      const QString& noneText = {}) {
    TClassNode branch = Category(text, Leaves(Texts(transaction, sql)));
    if (!noneText.isEmpty())
        branch.children << Leaf(noneText);
    return branch;
}

TClassNode GroupBranch(TTransaction& transaction) {
    TClassNode branch =
        Category(QStringLiteral("制作组"),
                 Leaves(RowNames(transaction, InUseSql(QStringLiteral("DICT_GROUP"),
                                                       QStringLiteral("COLLECTION"),
                                                       QStringLiteral("GROUPID")))));
    branch.children << Leaf(QStringLiteral("无制作组信息"));
    return branch;
}

// The distinct values of an indexed FILM column, smallest first, read by
// stepping through the index from one value to the next instead of a distinct
// over every film (a film record is wide: 130 ms at 50,000 films against a
// few milliseconds). Each step must start past the previous value: from ">"
// alone the engine starts at the value itself and reads every film that has
// it. `read` is the column as the step reads it (its value is bound back as
// :V), `past` the step's condition on :V.
QVariantList IndexedValues(TTransaction& transaction, const QString& column, const QString& read,
                           const QString& past) {
    TQuery step(transaction);
    step.open(QStringLiteral("select first 1 %1 from FILM where %2 is not null order by %2")
                  .arg(read, column));
    QVariant value = step.next() ? step.value(0) : QVariant();
    step.prepare(
        QStringLiteral("select first 1 %1 from FILM where %2 order by %3").arg(read, past, column));
    QVariantList values;
    while (value.isValid() && !value.isNull() && !values.contains(value)) {
        values << value;
        step.bind(QStringLiteral("V"), value);
        step.open();
        value = step.next() ? step.value(0) : QVariant();
    }
    return values;
}

QStringList IntegersDesc(TTransaction& transaction, const QString& column) {
    QStringList texts;
    for (const QVariant& value :
         IndexedValues(transaction, column, column, column + QStringLiteral(" >= :V + 1")))
        texts.prepend(QString::number(value.toLongLong()));
    return texts;
}

// Years are read and bound back as their stored bytes. Texts compare as if
// padded with spaces, so within the column's 16 bytes the smallest text above
// V is V padded to 15 bytes followed by "!" (the first byte above a space). A
// value of all 16 bytes has no such successor; from it the step is "<>" alone
// (slow, but such a year is no real one).
QStringList YearsDesc(TTransaction& transaction) {
    const QString v = QStringLiteral("cast(:V as varchar(16) character set none)");
    const QString trimmed = QStringLiteral("trim(trailing from %1)").arg(v);
    const QString past = QStringLiteral("FILMYEAR >= iif(octet_length(%1) < 16,"
                                        " rpad(%1, 15) || '!', %2) and FILMYEAR <> %2")
                             .arg(trimmed, v);
    const QString read = QStringLiteral("cast(FILMYEAR as varchar(16) character set octets)");
    QStringList texts;
    for (const QVariant& value : IndexedValues(transaction, QStringLiteral("FILMYEAR"), read, past))
        texts.prepend(QString::fromUtf8(value.toByteArray()));
    return texts;
}

// An empty year stands as "无年代信息" in its place in the order. A film whose
// year is NULL is not selected by that node (it selects the empty text), so a
// NULL year makes no node.
TClassNode YearBranch(TTransaction& transaction) {
    TClassNode branch = Category(QStringLiteral("影片年代"));
    for (const QString& year : YearsDesc(transaction))
        branch.children << Leaf(year.isEmpty() ? QString::fromUtf16(NoYearText) : year);
    return branch;
}

// One node per country name: the reference table keeps some countries under
// two spellings (USA / United States are both 美国), which the user sees as
// one country.
TClassNode CountryBranch(TTransaction& transaction) {
    return Category(
        QStringLiteral("影片地区"),
        Leaves(Texts(transaction, QStringLiteral("select b.NAME from DICT_COUNTRY b where exists"
                                                 " (select 1 from FILM_COUNTRY a"
                                                 " where a.COUNTRYID = b.ID)"
                                                 " group by b.NAME order by b.NAME"))));
}

TClassNode RatingPicBranch(TTransaction& transaction) {
    return Category(QStringLiteral("IMDB评分"),
                    Leaves(IntegersDesc(transaction, QStringLiteral("RATINGPICID"))));
}

// The film keeps its rating IDs as text; compared as text so that an empty
// one only fails to match. ID 0 means "no rating": such films, and those whose
// text names no row, are all under "无分级信息".
TClassNode RatingSystem(TTransaction& transaction, const QString& text, const QString& table,
                        const QString& column) {
    const QString sql = QStringLiteral("select b.NAME from %1 b where b.ID <> 0 and exists"
                                       " (select 1 from FILM a"
                                       " where a.%2 = cast(b.ID as varchar(16)))"
                                       " order by b.SORTNO, b.ID")
                            .arg(table, column);
    TClassNode node = Category(text, Leaves(Texts(transaction, sql)));
    node.children << Leaf(QStringLiteral("无分级信息"));
    return node;
}

TClassNode BoxOfficeBranch() {
    return Category(
        QStringLiteral("影片票房"),
        Leaves({QStringLiteral("5亿以上"), QStringLiteral("3亿以上"), QStringLiteral("1亿以上"),
                QStringLiteral("5千万以上"), QStringLiteral("1千万以上"),
                QStringLiteral("1千万以下"), QStringLiteral("无票房信息")}));
}

} // namespace

TClassNode BuildStandardTree(TDatabase& database) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TClassNode root = Category(QString::fromUtf16(AllFilmsText));
    root.children << GenreBranch(transaction) << SaveModeBranch(transaction)
                  << CopyBranch(transaction, QStringLiteral("媒体类型"),
                                InUseSql(QStringLiteral("DICT_MEDIA"), QStringLiteral("COLLECTION"),
                                         QStringLiteral("MEDIAID")),
                                QStringLiteral("无媒体类型"))
                  << CopyBranch(transaction, QStringLiteral("2D/3D"),
                                InUseSql(QStringLiteral("DICT_3D"), QStringLiteral("COLLECTION"),
                                         QStringLiteral("THREEDID")))
                  << CopyBranch(transaction, QStringLiteral("字幕"),
                                InUseSql(QStringLiteral("DICT_SUBTITLES"),
                                         QStringLiteral("COLLECTION_SUBTITLES"),
                                         QStringLiteral("SUBTITLESID")),
                                QStringLiteral("无字幕"))
                  << GroupBranch(transaction) << YearBranch(transaction)
                  << CountryBranch(transaction) << RatingPicBranch(transaction)
                  << Category(
                         QStringLiteral("影片分级"),
                         {RatingSystem(transaction, QStringLiteral("MPAA分级"),
                                       QStringLiteral("DICT_MPAA"), QStringLiteral("MPAA_ID")),
                          RatingSystem(transaction, QStringLiteral("香港分级"),
                                       QStringLiteral("DICT_HK"), QStringLiteral("HONGKONG_ID"))})
                  << BoxOfficeBranch();
    transaction.commit();
    return root;
}
