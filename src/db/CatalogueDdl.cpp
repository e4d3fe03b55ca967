// The catalogue's tables, keys and indexes, written as the engine's DDL.
//
// Besides the named keys and indexes of the catalogue format, the child tables
// get an index on their owner's ID (FILM_DIRECTOR_IDX_FILMID, ..._IDX_COLLID) and
// people one on their IMDb number: loading one film must not scan every row of a
// collection of tens of thousands. The large tables also get a descending
// index on ID (..._IDDESC): new rows take the largest ID + 1, and the
// engine reads a maximum from a descending index only; without it every save
// scanned the cast table of the whole collection.
//
// Text columns carry no character set: the program keeps UTF-8 bytes in them
// (older catalogues held GB2312 bytes and are converted once). IDs are given by
// the program (largest ID + 1); there are no declared foreign keys, and the
// program deletes dependent rows itself. The one sequence and the triggers
// below belong to the quick search's change log, not to the data.

#include "db/CatalogueSchema.h"

// CreateSchema splits this text into statements and runs it before the fixed views and the
// triggers. The views select from these tables, and the triggers insert into QUICKSEARCH_LOG and
// draw on its sequence, both created here. Seed loading then fills these tables by name: a seed
// file's upper-cased base name must be one of these tables, and its header columns must be columns
// of that table. Because the triggers already exist when the seed loads, every seeded FILM or
// DICT_PERSON row also writes a QUICKSEARCH_LOG entry.
const char* const CatalogueTablesDdl = R"sql(
create table FILM (
    ID integer not null primary key,
    TITLE varchar(512),
    FILMYEAR varchar(16),
    TITLE_CN varchar(1024),
    TITLE_EN varchar(1024),
    PLOTOUTLINE varchar(4096),
    PLOT blob sub_type 1 segment size 80,
    COMPANY varchar(512),
    WEBSITE varchar(512),
    KVXID varchar(16),
    IMDBID varchar(16),
    DOUBANID varchar(16),
    IMDBRATING numeric(3,1),
    IMDBVOTES integer,
    DOUBANRATING decimal(3,1),
    DOUBANVOTES integer,
    RATINGPICID integer,
    RELEASEDATE varchar(64),
    RELEASECOUNTRY varchar(128),
    COUNTRY varchar(512),
    LANGUAGE varchar(1024),
    DIS_GENRE varchar(512),
    FILMRUNTIME varchar(1024),
    ASPECTRATIO varchar(256),
    MPAA_ID varchar(16),
    HONGKONG_ID varchar(16),
    COLOR varchar(512),
    SOUND varchar(512),
    NOTE blob sub_type 1 segment size 80,
    SORTNO integer,
    PYM varchar(512),
    PYM_TITLE varchar(512),
    PYM_TITLE_CN varchar(512),
    COVERID integer,
    DIS_DIRECTOR varchar(2048),
    DIS_PERSONATOR varchar(2048),
    BOXOFFICEURL varchar(512),
    BOXOFFICE numeric(15,0),
    REPETITION integer,
    FLAG_AWARDS integer,
    ID_0001 integer,
    ID_0002 integer,
    ID_0003 integer,
    ID_0004 integer,
    ID_0005 integer
);
create descending index FILM_IDDESC on FILM (ID);
create index FILM_IDX_KVXID on FILM (KVXID);
create index FILM_IDX_IMDBID on FILM (IMDBID);
create index FILM_IDX_PYM on FILM (PYM);
create index FILM_IDX_PYM_TITLE on FILM (PYM_TITLE);
create index FILM_IDX_PYM_TITLE_CN on FILM (PYM_TITLE_CN);
create descending index FILM_IDX_SORTNO on FILM (SORTNO);
-- ours: the film list in ascending sort-number order reads it page by page
create index FILM_IDX_SORTNO_ASC on FILM (SORTNO);
create index FILM_IDX_RATINGPICID on FILM (RATINGPICID);
create index FILM_IDX_COVERID on FILM (COVERID);
create index FILM_IDX_MPAA_ID on FILM (MPAA_ID);
create index FILM_IDX_HONGKONG_ID on FILM (HONGKONG_ID);
create index FILM_IDX_FILMYEAR on FILM (FILMYEAR);
create index FILM_IDX_ID_0001 on FILM (ID_0001);
create index FILM_IDX_ID_0002 on FILM (ID_0002);
create index FILM_IDX_ID_0003 on FILM (ID_0003);
create index FILM_IDX_ID_0004 on FILM (ID_0004);
create index FILM_IDX_ID_0005 on FILM (ID_0005);
-- ours: the box-office bands and the awards mark select films by an index
create index FILM_IDX_BOXOFFICE on FILM (BOXOFFICE);
create index FILM_IDX_FLAG_AWARDS on FILM (FLAG_AWARDS);

create table FILM_GENRE (
    ID integer not null primary key,
    FILMID integer,
    SUBID integer,
    GENREID integer
);
create descending index FILM_GENRE_IDDESC on FILM_GENRE (ID);
create index FILM_GENRE_FILMID on FILM_GENRE (FILMID);
create index FILM_GENRE_GENREID on FILM_GENRE (GENREID);

create table FILM_COUNTRY (
    ID integer not null,
    FILMID integer,
    SUBID integer,
    COUNTRYID integer,
    constraint PK_FILM_COUNTRY primary key (ID)
);
create descending index FILM_COUNTRY_IDDESC on FILM_COUNTRY (ID);
create index FILM_COUNTRY_FILMID on FILM_COUNTRY (FILMID);
create index FILM_COUNTRY_COUNTRYID on FILM_COUNTRY (COUNTRYID);

create table FILM_DIRECTOR (
    ID integer not null primary key,
    FILMID integer,
    SUBID integer,
    PERSONID integer
);
create descending index FILM_DIRECTOR_IDDESC on FILM_DIRECTOR (ID);

create index FILM_DIRECTOR_IDX_FILMID on FILM_DIRECTOR (FILMID);
create index FILM_DIRECTOR_IDX_PERSONID on FILM_DIRECTOR (PERSONID);

create table FILM_PERSONATOR (
    ID integer not null primary key,
    FILMID integer,
    SUBID integer,
    PERSONID integer,
    CHARACTERNAME varchar(512)
);
create descending index FILM_PERSONATOR_IDDESC on FILM_PERSONATOR (ID);
create index FILM_PERSONATOR_IDX_FILMID on FILM_PERSONATOR (FILMID);
create index FILM_PERSONATOR_IDX_PERSONID on FILM_PERSONATOR (PERSONID);

create table FILM_COVER (
    ID integer not null primary key,
    COVER blob sub_type 0 segment size 80
);
create descending index FILM_COVER_IDDESC on FILM_COVER (ID);

create table FILM_POSTER (
    ID integer not null,
    FILMID integer,
    SORTNO integer,
    POSTERFILENAME varchar(512),
    constraint PK_FILM_POSTER primary key (ID)
);
create descending index FILM_POSTER_IDDESC on FILM_POSTER (ID);
create index FILM_POSTER_IDX_FILEID on FILM_POSTER (FILMID);

create table COLLECTION (
    ID integer not null primary key,
    FILMID integer,
    VERID integer,
    VERNAME varchar(256),
    NUMBER varchar(128),
    COLLDATE date,
    MEDIAID integer,
    FILMVERSIONID integer,
    GROUPID integer,
    THREEDID smallint,
    CAPACITY double precision,
    MEDIAINFOFILENAME varchar(1280),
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
    FLAG_WATCH integer,
    SAVEDIR varchar(1280),
    FOLDERNAME varchar(1024),
    DIS_AUDIO varchar(1280),
    DIS_BURNS varchar(1280),
    DIS_SUBTITLES varchar(1024),
    FLAG_SELECT integer,
    FLAG_EXIST smallint
);
create descending index COLLECTION_IDDESC on COLLECTION (ID);
create index COLLECTION_IDX_FILMID on COLLECTION (FILMID);
create index COLLECTION_IDX_MEDIAID on COLLECTION (MEDIAID);
create index COLLECTION_IDX_FILMVERSIONID on COLLECTION (FILMVERSIONID);
create index COLLECTION_IDX_SAVEMODE on COLLECTION (SAVEMODE);
create index COLLECTION_IDX_FLAG_WATCH on COLLECTION (FLAG_WATCH);
create index COLLECTION_IDX_GROUPID on COLLECTION (GROUPID);
create index COLLECTION_IDX_HD_HDID on COLLECTION (HD_HDID);
create index COLLECTION_IDX_CDTPYEID on COLLECTION (CD_TYPEID);
create index COLLECTION_IDX_BURNTYPEID on COLLECTION (BURN_TYPEID);
-- ours: the 2D/3D branch of the standard tree asks which values are in use
create index COLLECTION_IDX_THREEDID on COLLECTION (THREEDID);

create table COLLECTION_FILES (
    ID integer not null primary key,
    COLLID integer,
    SUBID integer,
    FILENAME varchar(1280),
    FULLFILENAME varchar(1280),
    DISPLAYSIZE varchar(128),
    FILESIZE bigint
);
create descending index COLLECTION_FILES_IDDESC on COLLECTION_FILES (ID);
create index COLLECTION_FILES_IDX_COLLID on COLLECTION_FILES (COLLID);

create table COLLECTION_AUDIO (
    ID integer not null primary key,
    COLLID integer,
    SUBID integer,
    LANGUAGE varchar(256),
    FORMAT varchar(256),
    CHANNEL varchar(256),
    BITRATE varchar(256)
);
create descending index COLLECTION_AUDIO_IDDESC on COLLECTION_AUDIO (ID);
create index COLLECTION_AUDIO_IDX_COLLID on COLLECTION_AUDIO (COLLID);

create table COLLECTION_SUBTITLES (
    ID integer not null,
    COLLID integer,
    SUBID integer,
    SUBTITLESID integer,
    constraint PK_COLLECTION_SUBTITLES primary key (ID)
);
create descending index COLLECTION_SUBTITLES_IDDESC on COLLECTION_SUBTITLES (ID);
create index COLLECTION_SUBTITLES_IDX_COLLID on COLLECTION_SUBTITLES (COLLID);
create index COLLECTION_SUBTITLES_IDX_SUBTIT on COLLECTION_SUBTITLES (SUBTITLESID);

create table COLLECTION_BURNS (
    ID integer not null primary key,
    COLLID integer,
    SUBID integer,
    NAME varchar(128),
    LOCATION varchar(256),
    NOTE varchar(512)
);
create descending index COLLECTION_BURNS_IDDESC on COLLECTION_BURNS (ID);
create index COLLECTION_BURNS_IDX_COLLID on COLLECTION_BURNS (COLLID);

create table COLLECTION_WATCH (
    ID integer not null primary key,
    COLLID integer,
    WATCHDATE date,
    NOTE varchar(2048)
);
create descending index COLLECTION_WATCH_IDDESC on COLLECTION_WATCH (ID);
create index COLLECTION_WATCH_IDX_COLLID on COLLECTION_WATCH (COLLID);

create table DICT_PERSON (
    ID integer not null primary key,
    KVXID varchar(16),
    IMDBID varchar(16),
    NAME varchar(512),
    ENGLISHNAME varchar(512),
    BIRTHDAY varchar(64),
    DEATHDATE varchar(64),
    BIOGRAPHY blob sub_type 1 segment size 80,
    PHOTO blob sub_type 0 segment size 80,
    PYM varchar(256)
);
create descending index DICT_PERSON_IDDESC on DICT_PERSON (ID);
create index DICT_PERSON_KVXID on DICT_PERSON (KVXID);
create index DICT_PERSON_IDX_IMDBID on DICT_PERSON (IMDBID);

create table DICT_GENRE (
    ID integer not null primary key,
    NAME varchar(256),
    ENGLISHNAME varchar(256),
    SORTNO integer,
    FLAG integer
);

create table DICT_COUNTRY (
    ID integer not null primary key,
    NAME varchar(512),
    ENGLISHNAME varchar(512),
    SORTNO integer
);

create table DICT_LANGUAGE (
    ID integer not null primary key,
    NAME varchar(256),
    ENGLISHNAME varchar(256),
    SORTNO integer
);

create table DICT_COMPANY (
    ID integer not null primary key,
    NAME varchar(512),
    IMDBID varchar(16),
    ENGLISHNAME varchar(512),
    SORTNO integer
);

create table DICT_COLOR (
    ID integer not null primary key,
    NAME varchar(256),
    ENGLISHNAME varchar(256),
    SORTNO integer
);

create table DICT_SOUND (
    ID integer not null primary key,
    NAME varchar(256),
    SORTNO integer
);

create table DICT_MPAA (
    ID integer not null primary key,
    NAME varchar(64),
    SORTNO integer
);

create table DICT_HK (
    ID integer not null primary key,
    NAME varchar(64),
    SORTNO integer
);

create table DICT_RATINGPIC (
    ID integer not null primary key,
    PIC blob sub_type 0 segment size 80,
    SORTNO integer
);

create table DICT_MEDIA (
    ID integer not null primary key,
    NAME varchar(256),
    SORTNO integer
);

create table DICT_FILMVERSION (
    ID integer not null primary key,
    NAME varchar(256),
    SORTNO integer
);

create table DICT_CDTYPE (
    ID integer not null primary key,
    NAME varchar(256),
    SORTNO integer
);

create table DICT_BURNCDTYPE (
    ID integer not null primary key,
    NAME varchar(256),
    SORTNO integer,
    CAPACITY numeric(9,2),
    CAPACITYUNITID integer
);

create table DICT_GROUP (
    ID integer not null primary key,
    NAME varchar(512),
    SORTNO integer
);

create table DICT_3D (
    ID integer not null,
    NAME varchar(64),
    SORTNO integer,
    FLAG integer,
    constraint PK_DICT_3D primary key (ID)
);

create table DICT_ARCHIVE (
    ID integer not null primary key,
    NAME varchar(128),
    SORTNO integer
);

create table DICT_SAVEMODE (
    ID integer not null primary key,
    NAME varchar(128),
    SORTNO integer
);

create table DICT_SUBTITLES (
    ID integer not null,
    NAME varchar(256),
    ABRIDGE varchar(1024),
    SORTNO integer,
    constraint PK_DICT_SUBTITLES primary key (ID)
);

create table DICT_ISO639 (
    ID integer not null,
    NAME varchar(256),
    ABRIDGE varchar(256),
    SORTNO integer,
    constraint PK_DICT_ISO639 primary key (ID)
);

create table DICT_SORT (
    ID integer not null,
    NAME varchar(256),
    DNAME varchar(256),
    FNAME varchar(256),
    CHK integer,
    USECOUNT integer,
    SORTNO integer,
    constraint PK_DICT_SORT primary key (ID)
);

create table DICT_HD_BRAND (
    ID integer not null primary key,
    NAME varchar(512),
    HOMEPAGE varchar(512),
    SORTNO integer
);

create table DICT_HD_UNIT (
    ID integer not null primary key,
    NAME varchar(64),
    CONVERSION double precision,
    SORTNO integer
);

create table DICT_HD_CAPACITY (
    ID integer not null primary key,
    NAME varchar(64),
    UNITID integer,
    SORTNO integer
);

create table DICT_HD_INTERFACETYPE (
    ID integer not null primary key,
    NAME varchar(128),
    SORTNO integer
);

create table HARDDISK (
    ID integer not null primary key,
    NAME varchar(128),
    BRANDID integer,
    CAPACITYID integer,
    PURCHASEDATE date,
    VENDORS varchar(256),
    PRICE numeric(15,2),
    INTERFACETYPEID integer,
    SORTNO integer,
    SN varchar(128),
    PN varchar(128),
    HDTYPE varchar(128),
    WARRANTY varchar(128),
    REMARKS varchar(1024)
);

create table DICT_MYCUSTOM (
    ID integer not null,
    DISNAME varchar(512),
    CLASSIFICATION integer,
    TNAME varchar(512),
    FID varchar(128),
    FNAME varchar(512),
    SORTNO integer,
    PARENTID integer,
    LAYER integer,
    HASCHILDREN smallint,
    constraint PK_DICT_MYCUSTOM primary key (ID)
);

create table DICT_MYCUSTOM_ITEM (
    ID integer not null,
    NAME varchar(512),
    SORTNO integer,
    ITEM integer,
    constraint PK_DICT_MYCUSTOM_ITEM primary key (ID)
);
create index DICT_MYCUSTOM_ITEM_ITEM on DICT_MYCUSTOM_ITEM (ITEM);
create index DICT_MYCUSTOM_ITEM_SORTNO on DICT_MYCUSTOM_ITEM (SORTNO);

create table SYSCFG (
    ID integer not null primary key,
    CFG varchar(1024),
    COMMENT varchar(1024)
);

create table TMP_COPY (
    ID integer not null,
    FILMFROM varchar(1024),
    FILMTO varchar(1024),
    SUMSIZE numeric(18,0),
    FILMID integer,
    FLAG1 integer,
    constraint PK_TMP_COPY primary key (ID)
);

create table AWARDS (
    ID integer not null,
    AWARDSNAME varchar(128),
    SORTNO integer,
    TYPEID integer,
    constraint PK_AWARDS primary key (ID)
);

create table CATEGORIES (
    ID integer not null,
    AWARDSID integer,
    CATEGORIESNAME varchar(255),
    SORTNO integer,
    FLAG integer,
    GROUPID integer,
    constraint PK_CATEGORIES primary key (ID)
);

create table PERIOD (
    ID integer not null,
    AWARDSID integer,
    PERIODNAME varchar(255),
    SORTNO integer,
    constraint PK_PERIOD primary key (ID)
);

create table AWARDSLIST (
    ID integer not null,
    AWARDSID integer,
    CATEGORIESID integer,
    PERIODID integer,
    FILMID varchar(7),
    ARTIST varchar(512),
    NOTES varchar(512),
    constraint PK_AWARDSLIST primary key (ID)
);
create index AWARDSLIST_IDX_AWARDSID on AWARDSLIST (AWARDSID);
create index AWARDSLIST_IDX_CATEGORIESID on AWARDSLIST (CATEGORIESID);
create index AWARDSLIST_IDX_PERIODID on AWARDSLIST (PERIODID);
create index AWARDSLIST_IDX_FILMID on AWARDSLIST (FILMID);

create table AWARDSLIST_ARTIST (
    ID integer not null,
    AWARDSLISTID integer,
    ARTISTID varchar(7),
    constraint PK_AWARDSLIST_ARTIST primary key (ID)
);

create table AWARDSFILM (
    IMDBID varchar(7) not null,
    TITLE_CN varchar(512),
    TITLE_EN varchar(512),
    PYM varchar(512),
    FLAG_COLL smallint,
    constraint PK_AWARDSFILM primary key (IMDBID)
);
create index AWARDSFILM_IDX_FLAG_COLL on AWARDSFILM (FLAG_COLL);

create table AWARDSARTISTS (
    IMDBID varchar(7) not null,
    NAME_CN varchar(512),
    NAME_EN varchar(128),
    PYM varchar(128),
    constraint PK_AWARDSARTISTS primary key (IMDBID)
);

-- ours: the films and people whose searched texts changed, written by the
-- triggers below, read by the quick search's in-memory index (KIND 0 film,
-- 1 person; ROW_ID the film's or person's ID)
create table QUICKSEARCH_LOG (
    ID bigint not null primary key,
    KIND smallint not null,
    ROW_ID integer not null
);
create sequence QUICKSEARCH_LOG_SEQ;

-- ours: the quick search's texts are kept in a file of the program folder
-- for the next process (KIND 0 films, 1 people): the file is as of log entry
-- LOG_POSITION and carries TOKEN, so a file of another catalogue or of an
-- older state of this one is never taken for it. KIND 2 (no TOKEN) holds the
-- highest log entry deleted so far: a copy older than it is stale.
create table QUICKSEARCH_STORE (
    KIND smallint not null primary key,
    LOG_POSITION bigint not null,
    TOKEN varchar(40)
);
)sql";

// Every writer (window, command line, imports) logs its saves through the
// engine itself, so the quick search's index cannot miss one. Whole
// statements: their bodies hold ";".
const char* const CatalogueTriggersDdl[] = {
    R"sql(create trigger FILM_QUICKSEARCH_LOG for FILM active after insert or update or delete
as
begin
    if (deleting or (updating and (new.ID is distinct from old.ID
            or new.SORTNO is distinct from old.SORTNO or new.PYM is distinct from old.PYM
            or new.TITLE is distinct from old.TITLE or new.TITLE_CN is distinct from old.TITLE_CN
            or new.TITLE_EN is distinct from old.TITLE_EN or new.IMDBID is distinct from old.IMDBID
            or new.DOUBANID is distinct from old.DOUBANID))) then
        insert into QUICKSEARCH_LOG (ID, KIND, ROW_ID)
            values (next value for QUICKSEARCH_LOG_SEQ, 0, old.ID);
    if (inserting or (updating and new.ID is distinct from old.ID)) then
        insert into QUICKSEARCH_LOG (ID, KIND, ROW_ID)
            values (next value for QUICKSEARCH_LOG_SEQ, 0, new.ID);
end)sql",
    R"sql(create trigger DICT_PERSON_QUICKSEARCH_LOG for DICT_PERSON active
after insert or update or delete
as
begin
    if (deleting or (updating and (new.ID is distinct from old.ID
            or new.PYM is distinct from old.PYM or new.NAME is distinct from old.NAME
            or new.ENGLISHNAME is distinct from old.ENGLISHNAME))) then
        insert into QUICKSEARCH_LOG (ID, KIND, ROW_ID)
            values (next value for QUICKSEARCH_LOG_SEQ, 1, old.ID);
    if (inserting or (updating and new.ID is distinct from old.ID)) then
        insert into QUICKSEARCH_LOG (ID, KIND, ROW_ID)
            values (next value for QUICKSEARCH_LOG_SEQ, 1, new.ID);
end)sql",
    nullptr,
};

// The views that do not change with the user's categories.
const char* const CatalogueSmallViewsDdl = R"sql(
create view V_AWARDS_BYFILM (ID, AWARDSID, AWARDSTYPEID, CATEGORIESID, PERIODID, FILMID,
    AWARDSNAME, AWARDSSORTNO, PERIODNAME, PERIODIDSORTNO, CATEGORIESNAME, CATEGORIESSORTNO,
    CATEGORIESFLAG, CATEGORIESGROUPID, FILMIMDBID, FILMTITLECN, FILMTITLEEN, FLAG_COLL, ARTIST, NOTES)
as select AWARDSLIST.ID, AWARDSLIST.AWARDSID, AWARDS.TYPEID, AWARDSLIST.CATEGORIESID,
    AWARDSLIST.PERIODID, AWARDSLIST.FILMID, AWARDS.AWARDSNAME, AWARDS.SORTNO, PERIOD.PERIODNAME,
    PERIOD.SORTNO, CATEGORIES.CATEGORIESNAME, CATEGORIES.SORTNO, CATEGORIES.FLAG,
    CATEGORIES.GROUPID, AWARDSFILM.IMDBID, AWARDSFILM.TITLE_CN, AWARDSFILM.TITLE_EN,
    AWARDSFILM.FLAG_COLL, AWARDSLIST.ARTIST, AWARDSLIST.NOTES
from AWARDSLIST
    left join AWARDS on AWARDSLIST.AWARDSID = AWARDS.ID
    left join PERIOD on AWARDSLIST.PERIODID = PERIOD.ID
    left join CATEGORIES on AWARDSLIST.CATEGORIESID = CATEGORIES.ID
    left join AWARDSFILM on AWARDSLIST.FILMID = AWARDSFILM.IMDBID;

create view V_AWARDS_BYARTIST (ID, AWARDSID, AWARDSTYPEID, CATEGORIESID, PERIODID, FILMID,
    AWARDSNAME, AWARDSSORTNO, PERIODNAME, PERIODIDSORTNO, CATEGORIESNAME, CATEGORIESSORTNO,
    CATEGORIESFLAG, CATEGORIESGROUPID, FILMIMDBID, FILMTITLECN, FILMTITLEEN, FLAG_COLL, ARTIST,
    ARTISTIMDBID, ARTISTNAMECN, ARTISTNAMEEN, NOTES)
as select AWARDSLIST.ID, AWARDSLIST.AWARDSID, AWARDS.TYPEID, AWARDSLIST.CATEGORIESID,
    AWARDSLIST.PERIODID, AWARDSLIST.FILMID, AWARDS.AWARDSNAME, AWARDS.SORTNO, PERIOD.PERIODNAME,
    PERIOD.SORTNO, CATEGORIES.CATEGORIESNAME, CATEGORIES.SORTNO, CATEGORIES.FLAG,
    CATEGORIES.GROUPID, AWARDSFILM.IMDBID, AWARDSFILM.TITLE_CN, AWARDSFILM.TITLE_EN,
    AWARDSFILM.FLAG_COLL, AWARDSLIST.ARTIST, AWARDSARTISTS.IMDBID, AWARDSARTISTS.NAME_CN,
    AWARDSARTISTS.NAME_EN, AWARDSLIST.NOTES
from AWARDSLIST_ARTIST
    left join AWARDSLIST on AWARDSLIST_ARTIST.AWARDSLISTID = AWARDSLIST.ID
    left join AWARDS on AWARDSLIST.AWARDSID = AWARDS.ID
    left join PERIOD on AWARDSLIST.PERIODID = PERIOD.ID
    left join CATEGORIES on AWARDSLIST.CATEGORIESID = CATEGORIES.ID
    left join AWARDSFILM on AWARDSLIST.FILMID = AWARDSFILM.IMDBID
    left join AWARDSARTISTS on AWARDSLIST_ARTIST.ARTISTID = AWARDSARTISTS.IMDBID;

create view V_FILM_GENRE (ID, FILMID, SUBID, GENREID, NAME, ENGLISHNAME)
as select FILM_GENRE.ID, FILM_GENRE.FILMID, FILM_GENRE.SUBID, FILM_GENRE.GENREID,
    DICT_GENRE.NAME, DICT_GENRE.ENGLISHNAME
from FILM_GENRE left join DICT_GENRE on FILM_GENRE.GENREID = DICT_GENRE.ID;

create view V_DICT_HD_CAPACITY (ID, NAME, UNIT, CONVERSION, SORTNO)
as select DICT_HD_CAPACITY.ID, DICT_HD_CAPACITY.NAME, DICT_HD_UNIT.NAME,
    DICT_HD_UNIT.CONVERSION, DICT_HD_CAPACITY.SORTNO
from DICT_HD_CAPACITY left join DICT_HD_UNIT on DICT_HD_CAPACITY.UNITID = DICT_HD_UNIT.ID
order by DICT_HD_CAPACITY.SORTNO;

create view V_HARDDISK (ID, NAME, BRAND, CAPACITY, CAPACITYUNIT, CONVERSION, INTERFACETYPE,
    PURCHASEDATE, PRICE, VENDORS, HOMEPAGE, SORTNO, SN, PN, HDTYPE, WARRANTY, REMARKS)
as select HARDDISK.ID, HARDDISK.NAME, DICT_HD_BRAND.NAME, V_DICT_HD_CAPACITY.NAME,
    V_DICT_HD_CAPACITY.UNIT, V_DICT_HD_CAPACITY.CONVERSION, DICT_HD_INTERFACETYPE.NAME,
    HARDDISK.PURCHASEDATE, HARDDISK.PRICE, HARDDISK.VENDORS, DICT_HD_BRAND.HOMEPAGE,
    HARDDISK.SORTNO, HARDDISK.SN, HARDDISK.PN, HARDDISK.HDTYPE, HARDDISK.WARRANTY,
    HARDDISK.REMARKS
from HARDDISK
    left join DICT_HD_BRAND on HARDDISK.BRANDID = DICT_HD_BRAND.ID
    left join V_DICT_HD_CAPACITY on HARDDISK.CAPACITYID = V_DICT_HD_CAPACITY.ID
    left join DICT_HD_INTERFACETYPE on HARDDISK.INTERFACETYPEID = DICT_HD_INTERFACETYPE.ID
order by HARDDISK.SORTNO;

create view V_FILM_DIRECTOR (ID, FILMID, SUBID, PERSONID, IMDBID, NAME, ENGLISHNAME)
as select FILM_DIRECTOR.ID, FILM_DIRECTOR.FILMID, FILM_DIRECTOR.SUBID, FILM_DIRECTOR.PERSONID,
    DICT_PERSON.IMDBID, DICT_PERSON.NAME, DICT_PERSON.ENGLISHNAME
from FILM_DIRECTOR left join DICT_PERSON on FILM_DIRECTOR.PERSONID = DICT_PERSON.ID;

create view V_FILM_PERSONATOR (ID, FILMID, SUBID, PERSONID, IMDBID, NAME, ENGLISHNAME,
    CHARACTERNAME)
as select FILM_PERSONATOR.ID, FILM_PERSONATOR.FILMID, FILM_PERSONATOR.SUBID,
    FILM_PERSONATOR.PERSONID, DICT_PERSON.IMDBID, DICT_PERSON.NAME, DICT_PERSON.ENGLISHNAME,
    FILM_PERSONATOR.CHARACTERNAME
from FILM_PERSONATOR left join DICT_PERSON on FILM_PERSONATOR.PERSONID = DICT_PERSON.ID;
)sql";
