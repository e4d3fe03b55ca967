#include "HistoricalCatalogue.h"

#include "TempCatalogue.h"

#include "db/CatalogueSchema.h"
#include "db/Database.h"
#include "db/GbText.h"
#include "db/Query.h"
#include "db/SchemaEditor.h"
#include "db/SchemaUpgrade.h"
#include "db/Transaction.h"

#include <QDate>

namespace {

// Version 1.0.0.0. Columns the chain or the conversion widens are narrower
// here; the rest are declared as the current format declares them.
const char* const BaseTablesDdl = R"sql(
create table FILM (
    ID integer not null primary key,
    TITLE varchar(512),
    FILMYEAR varchar(8),
    TITLE_CN varchar(512),
    TITLE_EN varchar(512),
    PLOTOUTLINE varchar(2048),
    PLOT blob sub_type 1 segment size 80,
    COMPANY varchar(256),
    WEBSITE varchar(256),
    IMDBID varchar(16),
    IMDBRATING numeric(3,1),
    IMDBVOTES integer,
    RATINGPICID integer,
    RELEASEDATE varchar(32),
    RELEASECOUNTRY varchar(64),
    COUNTRY varchar(256),
    LANGUAGE varchar(256),
    DIS_GENRE varchar(64),
    FILMRUNTIME varchar(256),
    ASPECTRATIO varchar(128),
    MPAA_ID varchar(16),
    HONGKONG_ID varchar(16),
    COLOR varchar(256),
    SOUND varchar(256),
    NOTE blob sub_type 1 segment size 80,
    SORTNO integer,
    PYM varchar(256),
    COVERID integer
);
create table FILM_GENRE (ID integer not null primary key, FILMID integer, SUBID integer,
    GENREID integer);
create table FILM_DIRECTOR (ID integer not null primary key, FILMID integer, SUBID integer,
    PERSONID integer);
create table FILM_PERSONATOR (ID integer not null primary key, FILMID integer, SUBID integer,
    PERSONID integer, CHARACTERNAME varchar(512));
create table FILM_COVER (ID integer not null primary key, COVER blob sub_type 0 segment size 80);
create table FILM_PHOTO (ID integer not null primary key, FILMID integer,
    PHOTO blob sub_type 0 segment size 80);
create table COLLECTION (
    ID integer not null primary key,
    FILMID integer,
    VERID integer,
    VERNAME varchar(256),
    NUMBER varchar(128),
    COLLDATE date,
    MEDIAID integer,
    FILMVERSIONID integer,
    CAPACITY double precision,
    MEDIAINFOFILENAME varchar(640),
    FORMAT varchar(256),
    DPI varchar(128),
    OVERALLBITRATE varchar(128),
    OVERALLBITRATE_MAX varchar(128),
    VIDEOCODE varchar(256),
    ASPECTRATIO varchar(128),
    SCANTYPE varchar(128),
    FRAMERATE varchar(128),
    SAVEMODE integer,
    CD_TYPEID integer,
    CD_COUNT integer,
    CD_LOCATION varchar(512),
    CD_DATE date,
    CD_PRICE numeric(15,2),
    HD_HDID integer,
    BURN_TYPEID integer,
    BURN_COUNT integer,
    NOTES blob sub_type 1 segment size 80,
    NFO blob sub_type 1 segment size 80,
    FLAG_WATCH integer
);
create table COLLECTION_FILES (ID integer not null primary key, COLLID integer, SUBID integer,
    FILENAME varchar(640), FULLFILENAME varchar(640), DISPLAYSIZE varchar(64), FILESIZE bigint);
create table COLLECTION_AUDIO (ID integer not null primary key, COLLID integer, SUBID integer,
    LANGUAGE varchar(128), FORMAT varchar(128), CHANNEL varchar(128), BITRATE varchar(128));
create table COLLECTION_BURNS (ID integer not null primary key, COLLID integer, SUBID integer,
    NAME varchar(64), LOCATION varchar(128), NOTE varchar(256));
create table COLLECTION_WATCH (ID integer not null primary key, COLLID integer, WATCHDATE date,
    NOTE varchar(1024));
create table DICT_PERSON (ID integer not null primary key, IMDBID varchar(16),
    NAME varchar(256), ENGLISHNAME varchar(256), BIRTHDAY varchar(32),
    BIOGRAPHY blob sub_type 1 segment size 80, PHOTO blob sub_type 0 segment size 80,
    PYM varchar(128));
create table DICT_GENRE (ID integer not null primary key, NAME varchar(128),
    ENGLISHNAME varchar(128));
create table DICT_COUNTRY (ID integer not null primary key, NAME varchar(256),
    ENGLISHNAME varchar(256), SORTNO integer);
create table DICT_LANGUAGE (ID integer not null primary key, NAME varchar(128),
    ENGLISHNAME varchar(128), SORTNO integer);
create table DICT_COMPANY (ID integer not null primary key, NAME varchar(256),
    IMDBID varchar(16), ENGLISHNAME varchar(256), SORTNO integer);
create table DICT_COLOR (ID integer not null primary key, NAME varchar(128),
    ENGLISHNAME varchar(128), SORTNO integer);
create table DICT_SOUND (ID integer not null primary key, NAME varchar(128), SORTNO integer);
create table DICT_MPAA (ID integer not null primary key, NAME varchar(64), SORTNO integer);
create table DICT_HK (ID integer not null primary key, NAME varchar(64), SORTNO integer);
create table DICT_RATINGPIC (ID integer not null primary key,
    PIC blob sub_type 0 segment size 80, SORTNO integer);
create table DICT_MEDIA (ID integer not null primary key, NAME varchar(128), SORTNO integer);
create table DICT_FILMVERSION (ID integer not null primary key, NAME varchar(128),
    SORTNO integer);
create table DICT_CDTYPE (ID integer not null primary key, NAME varchar(128), SORTNO integer);
create table DICT_BURNCDTYPE (ID integer not null primary key, NAME varchar(128),
    SORTNO integer, CAPACITY numeric(9,2), CAPACITYUNITID integer);
create table DICT_HD_BRAND (ID integer not null primary key, NAME varchar(256),
    HOMEPAGE varchar(256), SORTNO integer);
create table DICT_HD_UNIT (ID integer not null primary key, NAME varchar(64),
    CONVERSION double precision, SORTNO integer);
create table DICT_HD_CAPACITY (ID integer not null primary key, NAME varchar(32),
    UNITID integer, SORTNO integer);
create table DICT_HD_INTERFACETYPE (ID integer not null primary key, NAME varchar(128),
    SORTNO integer);
create table HARDDISK (ID integer not null primary key, NAME varchar(128), BRANDID integer,
    CAPACITYID integer, PURCHASEDATE date, VENDORS varchar(256), PRICE numeric(15,2),
    INTERFACETYPEID integer, SORTNO integer, SN varchar(128), PN varchar(128),
    HDTYPE varchar(128), WARRANTY varchar(128), REMARKS varchar(1024));
create table SYSCFG (ID integer not null primary key, CFG varchar(256), COMMENT varchar(1024));
)sql";

// Names only; the loop in Create hands each name to TSchemaEditor::createView after every table
// exists.
const char* const BaseViews[] = {"V_FILM_GENRE", "V_DICT_HD_CAPACITY", "V_HARDDISK",
                                 "V_FILM_DIRECTOR", "V_FILM_PERSONATOR"};

// Converts a name/value list into a QVariantHash with Latin-1 keys. A repeated name keeps its last
// value, because insert replaces.
QVariantHash Row(std::initializer_list<std::pair<const char*, QVariant>> values) {
    QVariantHash row;
    for (const auto& [name, value] : values)
        row.insert(QString::fromLatin1(name), value);
    return row;
}

} // namespace

// Starts from the TTempCatalogue parameters and clears charSet, so the file is created and filled
// over a connection that names no character set.
TConnectParams THistoricalCatalogue::RawParams() {
    TConnectParams params = TTempCatalogue::params();
    params.charSet.clear();
    return params;
}

// Builds, for example, "insert into SYSCFG (ID,CFG) values (:ID,:CFG)". The column list comes from
// row.keys() and the markers from iterating the same unchanged hash, so both follow the same order
// and each marker lines up with its column. QString values are replaced by the result of
// EncodeGbText, and any other type, such as an integer or a QDate, is bound unchanged.
void THistoricalCatalogue::InsertGb(TDatabase& db, const QString& table, const QVariantHash& row) {
    QStringList markers;
    QVariantHash values;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        markers << u':' + it.key();
        values.insert(it.key(), it.value().typeId() == QMetaType::QString
                                    ? QVariant(EncodeGbText(it.value().toString()))
                                    : it.value());
    }
    // Each row runs in a transaction of its own and is committed before the call returns.
    TTransaction transaction(db);
    TQuery query(transaction);
    query.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                   .arg(table, row.keys().join(u','), markers.join(u',')),
               values);
    query.close();
    transaction.commit();
}

// What the tests rely on:
// - film 1 英雄: two countries, a director, a Blu-ray copy whose first file
//   lies in ...\BDMV\STREAM, an audio track, a plot with quotes and CR LF,
//   no note (NULL), IMDb number shared with film 2;
// - film 2 O'Brien's "Day": an actor named O'Brien, a burned disc;
// - film 3: no title at all;
// - SYSCFG: version, rows 998/999 (deleted by the first step), legacy
//   settings 7, 13 and 18.
void THistoricalCatalogue::AddSampleRows(TDatabase& db) {
    // Every sample row goes through InsertGb, so all of its text is stored through EncodeGbText.
    const auto add = [&db](const char* table, const QVariantHash& row) {
        InsertGb(db, QLatin1String(table), row);
    };
    add("SYSCFG",
        Row({{"ID", 1}, {"CFG", QString("1.0.0.0")}, {"COMMENT", QString("数据库版本")}}));
    add("SYSCFG", Row({{"ID", 998}, {"CFG", QString("x")}}));
    add("SYSCFG", Row({{"ID", 999}, {"CFG", QString("y")}}));
    add("SYSCFG", Row({{"ID", 7}, {"CFG", QString("0")}}));
    // The doubled backslash in the source is a single backslash in the stored setting.
    add("SYSCFG", Row({{"ID", 13}, {"CFG", QString("D:\\备份")}}));
    add("SYSCFG", Row({{"ID", 18}, {"CFG", QString("1")}}));
    add("DICT_GENRE",
        Row({{"ID", 1}, {"NAME", QString("剧情")}, {"ENGLISHNAME", QString("Drama")}}));
    add("DICT_GENRE",
        Row({{"ID", 2}, {"NAME", QString("武侠")}, {"ENGLISHNAME", QString("Wuxia")}}));
    // The country NAME values are the words that films list, separated by spaces, in FILM.COUNTRY.
    add("DICT_COUNTRY", Row({{"ID", 1},
                             {"NAME", QString("美国")},
                             {"ENGLISHNAME", QString("USA")},
                             {"SORTNO", 1}}));
    add("DICT_COUNTRY", Row({{"ID", 2},
                             {"NAME", QString("中国大陆")},
                             {"ENGLISHNAME", QString("China")},
                             {"SORTNO", 2}}));
    add("DICT_COUNTRY", Row({{"ID", 3},
                             {"NAME", QString("香港")},
                             {"ENGLISHNAME", QString("Hong Kong")},
                             {"SORTNO", 3}}));
    add("DICT_PERSON", Row({{"ID", 1},
                            {"NAME", QString("张艺谋")},
                            {"ENGLISHNAME", QString("Yimou Zhang")},
                            {"IMDBID", QString("0955443")}}));
    add("DICT_PERSON", Row({{"ID", 2},
                            {"NAME", QString("奥布莱恩")},
                            {"ENGLISHNAME", QString("O'Brien")},
                            {"BIOGRAPHY", QString("生于'都柏林'")}}));
    // Person 3 has only an English name, so NAME stays NULL.
    add("DICT_PERSON", Row({{"ID", 3}, {"ENGLISHNAME", QString("Tom Hanks")}}));
    // COUNTRY names two words, both present in DICT_COUNTRY as rows 2 and 3.
    add("FILM", Row({{"ID", 1},
                     {"TITLE", QString("英雄")},
                     {"TITLE_CN", QString("英雄")},
                     {"TITLE_EN", QString("Hero")},
                     {"COUNTRY", QString("中国大陆 香港")},
                     {"IMDBID", QString("0299977")},
                     {"PLOT", QString("第一行 'quoted'\r\n第二行 \"双引号\"")},
                     {"PYM", QString("YX")},
                     {"SORTNO", 1}}));
    // Of the two country words, only 美国 has a row in DICT_COUNTRY.
    add("FILM", Row({{"ID", 2},
                     {"TITLE", QString("O'Brien's \"Day\"")},
                     {"COUNTRY", QString("美国 火星")},
                     {"IMDBID", QString("0299977")},
                     {"SORTNO", 2}}));
    // Only ID and SORTNO are set, so every text column of film 3 is NULL.
    add("FILM", Row({{"ID", 3}, {"SORTNO", 3}}));
    // Person 1 directs film 1, and persons 2 and 3 act in film 2 in SUBID order.
    add("FILM_DIRECTOR", Row({{"ID", 1}, {"FILMID", 1}, {"SUBID", 1}, {"PERSONID", 1}}));
    add("FILM_PERSONATOR", Row({{"ID", 1}, {"FILMID", 2}, {"SUBID", 1}, {"PERSONID", 2}}));
    add("FILM_PERSONATOR", Row({{"ID", 2}, {"FILMID", 2}, {"SUBID", 2}, {"PERSONID", 3}}));
    // Film 1 is linked to genre 2.
    add("FILM_GENRE", Row({{"ID", 1}, {"FILMID", 1}, {"SUBID", 1}, {"GENREID", 2}}));
    // COLLDATE is a QDate, so InsertGb binds it without encoding, while NOTES is encoded like any
    // other string.
    add("COLLECTION", Row({{"ID", 1},
                           {"FILMID", 1},
                           {"FORMAT", QString("BDAV")},
                           {"NOTES", QString("备注")},
                           {"COLLDATE", QDate(2009, 5, 1)}}));
    // Collection 2 has only its film set, and its burned disc is added below.
    add("COLLECTION", Row({{"ID", 2}, {"FILMID", 2}}));
    // FULLFILENAME is a Windows path that passes through BDMV\STREAM.
    add("COLLECTION_FILES",
        Row({{"ID", 1},
             {"COLLID", 1},
             {"SUBID", 1},
             {"FILENAME", QString("00001.m2ts")},
             {"FULLFILENAME", QString("D:\\电影\\英雄\\BDMV\\STREAM\\00001.m2ts")}}));
    add("COLLECTION_AUDIO", Row({{"ID", 1},
                                 {"COLLID", 1},
                                 {"SUBID", 1},
                                 {"LANGUAGE", QString("国语")},
                                 {"FORMAT", QString("DTS")}}));
    add("COLLECTION_BURNS", Row({{"ID", 1},
                                 {"COLLID", 2},
                                 {"SUBID", 1},
                                 {"NAME", QString("盘1")},
                                 {"LOCATION", QString("柜子")}}));
    add("COLLECTION_WATCH", Row({{"ID", 1}, {"COLLID", 1}, {"NOTE", QString("看过'两次'")}}));
    // Inserted in one order but sorted in the other, since SORTNO 5 comes before 3.
    add("HARDDISK", Row({{"ID", 1}, {"NAME", QString("电影盘")}, {"SORTNO", 5}}));
    add("HARDDISK", Row({{"ID", 2}, {"NAME", QString("备份盘")}, {"SORTNO", 3}}));
}

void THistoricalCatalogue::Create(const QString& path, const QString& version) {
    auto db = TDatabase::create(path, RawParams());
    // SplitSqlStatements cuts the DDL into single statements, each executed immediately.
    for (const QString& sql : SplitSqlStatements(QString::fromUtf8(BaseTablesDdl)))
        db->executeImmediate(sql);
    TSchemaEditor editor(*db);
    for (const char* view : BaseViews)
        editor.createView(QLatin1String(view));
    AddSampleRows(*db);
    if (version.isEmpty() || version == QLatin1String("1.0.0.0"))
        return;
    // setStopAt halts the chain at the requested version. The second half runs only when the first
    // half ended short of that version, so a version reached within the first half never runs the
    // second.
    TSchemaUpgrade chain(*db);
    chain.setStopAt(version);
    chain.run(TSchemaUpgrade::Half::First);
    if (chain.version() != version)
        chain.run(TSchemaUpgrade::Half::Second);
}
