/*
 * Converts a catalogue's texts from GB bytes to UTF-8 without touching the live file until the
 * end. run takes a checked backup, copies the catalogue to a working copy, converts that copy and
 * renames it over the catalogue; on a TDbError before the rename, both copies are removed. On the
 * working copy, the dependent views are dropped. Then, for each entry of Tables, a
 * TTableConversion widens the VARCHAR columns and then rewrites the non-ASCII values in one
 * transaction. Afterwards some views are made again and SYSCFG row 268 is set. Connections use
 * parameters whose character set is cleared, so values travel as raw bytes.
 */
#include "db/GbConversion.h"

#include "db/CatalogueSchema.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/GbText.h"
#include "db/Query.h"
#include "db/SchemaEditor.h"
#include "db/Transaction.h"
#include "platform/FileWriter.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <map>
#include <memory>

namespace {

// The tables and their text columns as of version 1.7.0.31, in the order they
// are converted; "COLUMN:n" are the widths of the current format, which the
// columns are given first. FILM_GENRE, FILM_COUNTRY, FILM_DIRECTOR,
// FILM_PERSONATOR, COLLECTION_SUBTITLES, FILM_COVER and DICT_RATINGPIC hold
// no text.
struct TConvertedTable {
    const char* name;
    const char* columns;
    const char* widths;
};

// This is the conversion order, and also the order of TableNames and of the progress numbers. A
// table the catalogue lacks is skipped but still counted, so each table keeps its number out of
// the total.
const TConvertedTable Tables[] = {
    {"AWARDS", "AWARDSNAME", ""},
    {"AWARDSARTISTS", "IMDBID NAME_CN NAME_EN PYM", "NAME_CN:512"},
    {"AWARDSFILM", "IMDBID TITLE_CN TITLE_EN PYM", ""},
    {"AWARDSLIST", "FILMID ARTIST NOTES", "ARTIST:512"},
    {"AWARDSLIST_ARTIST", "ARTISTID", ""},
    {"CATEGORIES", "CATEGORIESNAME", ""},
    {"COLLECTION",
     "VERNAME NUMBER MEDIAINFOFILENAME FORMAT DPI OVERALLBITRATE OVERALLBITRATE_MAX VIDEOCODE "
     "ASPECTRATIO SCANTYPE FRAMERATE CD_LOCATION SAVEDIR DIS_AUDIO DIS_BURNS DIS_SUBTITLES "
     "FOLDERNAME NOTES NFO",
     "MEDIAINFOFILENAME:1280 SAVEDIR:1280 DIS_AUDIO:1280 DIS_BURNS:1280 DIS_SUBTITLES:1024 "
     "FOLDERNAME:1024"},
    {"COLLECTION_AUDIO", "LANGUAGE FORMAT CHANNEL BITRATE",
     "LANGUAGE:256 FORMAT:256 CHANNEL:256 BITRATE:256"},
    {"COLLECTION_BURNS", "NAME LOCATION NOTE", "NAME:128 LOCATION:256 NOTE:512"},
    {"COLLECTION_FILES", "FILENAME FULLFILENAME DISPLAYSIZE",
     "FILENAME:1280 FULLFILENAME:1280 DISPLAYSIZE:128"},
    {"COLLECTION_WATCH", "NOTE", ""},
    {"DICT_ARCHIVE", "NAME", ""},
    {"DICT_BURNCDTYPE", "NAME", "NAME:256"},
    {"DICT_CDTYPE", "NAME", "NAME:256"},
    {"DICT_COLOR", "NAME ENGLISHNAME", "NAME:256 ENGLISHNAME:256"},
    {"DICT_COMPANY", "IMDBID NAME ENGLISHNAME", "NAME:512 ENGLISHNAME:512"},
    {"DICT_COUNTRY", "ENGLISHNAME NAME", "ENGLISHNAME:512 NAME:512"},
    {"DICT_FILMVERSION", "NAME", "NAME:256"},
    {"DICT_GENRE", "ENGLISHNAME NAME", "ENGLISHNAME:256 NAME:256"},
    {"DICT_GROUP", "NAME", "NAME:512"},
    {"DICT_HD_BRAND", "NAME HOMEPAGE", "NAME:512 HOMEPAGE:512"},
    {"DICT_HD_CAPACITY", "NAME", "NAME:64"},
    {"DICT_HD_INTERFACETYPE", "NAME", ""},
    {"DICT_HD_UNIT", "NAME", ""},
    {"DICT_HK", "NAME", ""},
    {"DICT_ISO639", "NAME ABRIDGE", "NAME:256 ABRIDGE:256"},
    {"DICT_LANGUAGE", "NAME ENGLISHNAME", "NAME:256 ENGLISHNAME:256"},
    {"DICT_MEDIA", "NAME", "NAME:256"},
    {"DICT_MPAA", "NAME", ""},
    {"DICT_MYCUSTOM", "DISNAME TNAME FID FNAME", "DISNAME:512 TNAME:512 FID:128 FNAME:512"},
    {"DICT_MYCUSTOM_ITEM", "NAME", "NAME:512"},
    {"DICT_PERSON", "IMDBID NAME BIRTHDAY ENGLISHNAME PYM BIOGRAPHY",
     "IMDBID:16 NAME:512 BIRTHDAY:64 ENGLISHNAME:512 PYM:256"},
    {"DICT_SAVEMODE", "NAME", ""},
    {"DICT_SORT", "DNAME FNAME", "DNAME:256 FNAME:256"},
    {"DICT_SOUND", "NAME", "NAME:256"},
    {"FILM",
     "TITLE FILMYEAR TITLE_CN TITLE_EN PLOTOUTLINE COMPANY WEBSITE IMDBID RELEASEDATE "
     "RELEASECOUNTRY COUNTRY LANGUAGE DIS_GENRE FILMRUNTIME ASPECTRATIO MPAA_ID HONGKONG_ID COLOR "
     "SOUND PYM BOXOFFICEURL DOUBANID DIS_DIRECTOR DIS_PERSONATOR PLOT NOTE",
     "TITLE:512 FILMYEAR:16 TITLE_CN:1024 TITLE_EN:1024 PLOTOUTLINE:4096 COMPANY:512 WEBSITE:512 "
     "RELEASEDATE:64 RELEASECOUNTRY:128 COUNTRY:512 LANGUAGE:1024 DIS_GENRE:512 FILMRUNTIME:1024 "
     "ASPECTRATIO:256 COLOR:512 SOUND:512 PYM:512 BOXOFFICEURL:512 DIS_DIRECTOR:2048 "
     "DIS_PERSONATOR:2048"},
    {"DICT_SUBTITLES", "NAME ABRIDGE", "NAME:256 ABRIDGE:1024"},
    {"FILM_POSTER", "POSTERFILENAME", ""},
    {"HARDDISK", "NAME VENDORS SN PN HDTYPE WARRANTY REMARKS", ""},
    {"PERIOD", "PERIODNAME", ""},
    {"SYSCFG", "CFG COMMENT", ""},
};

// Views that read the columns re-declared, dropped first (dependants first)
// and made again afterwards; the film views come back with the upgrade.
const char* const DroppedViews[] = {"V_AWARDS_BYFILM", "V_AWARDS_BYARTIST", "V_AWARDS",
                                    "V_FILM",          "V_FILM_BYDIRECTOR", "V_FILM_BYARTORS",
                                    "V_FILM_BYGENRE",  "V_FILM_BYCOUNTRY",  "V_FILM_BYSUBTITLES",
                                    "V_FILM_GENRE",    "V_HARDDISK",        "V_DICT_HD_CAPACITY",
                                    "V_FILM_DIRECTOR", "V_FILM_PERSONATOR"};
// These are made again after every table is converted; the other dropped views are not made in
// this step.
const char* const RecreatedViews[] = {"V_AWARDS_BYFILM",    "V_AWARDS_BYARTIST", "V_FILM_GENRE",
                                      "V_DICT_HD_CAPACITY", "V_HARDDISK",        "V_FILM_DIRECTOR",
                                      "V_FILM_PERSONATOR"};

// The engine's limit for one VARCHAR column.
constexpr int MaxVarcharBytes = 32765;
// Progress is reported every 500 rows read and once at the end: 1234 rows give calls at 500, 1000
// and 1234.
constexpr int ProgressEvery = 500;

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Only the character set is cleared; the rest of the account is kept.
TConnectParams RawParams(TConnectParams params) {
    params.charSet.clear();
    return params;
}

// The backup check compares this count before and after copying. It returns -1 when the query
// yields no row.
qint64 CountFilms(const QString& path, const TConnectParams& params) {
    const auto db = TDatabase::open(path, params);
    TTransaction transaction(*db, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select count(*) from FILM"));
    return query.next() ? query.value(0).toLongLong() : -1;
}

// Puts the insert between stem and extension in the catalogue's folder: /data/Films.fdb with
// _Unicode gives /data/Films_Unicode.fdb. A name without an extension just gets the insert
// appended.
QString StemPlus(const QString& cataloguePath, const QString& insert) {
    const QFileInfo info(cataloguePath);
    const QString suffix = info.suffix();
    const QString ext = suffix.isEmpty() ? QString() : u'.' + suffix;
    QString name = info.fileName();
    const qsizetype at = ext.isEmpty() ? -1 : name.indexOf(ext, 0, Qt::CaseInsensitive);
    const QString stem = at < 0 ? name : name.left(at);
    return info.absoluteDir().filePath(stem + insert + ext);
}

// One table of the working copy.
class TTableConversion {
public:
    // Only the listed columns the table really has are kept, so an older catalogue lacking some is
    // still converted. The widths string "NAME:512 NOTE:256" becomes NAME→512 and NOTE→256; an
    // empty one gives no entries.
    TTableConversion(TDatabase& db, const TConvertedTable& table)
        : m_db(db)
        , m_editor(db)
        , m_table(QString::fromLatin1(table.name)) {
        for (const QString& column : QString::fromLatin1(table.columns).split(u' '))
            if (m_editor.hasColumn(m_table, column))
                m_columns << column;
        for (const QString& item :
             QString::fromLatin1(table.widths).split(u' ', Qt::SkipEmptyParts))
            m_widths.insert(item.section(u':', 0, 0), item.section(u':', 1).toInt());
    }

    // Gives every VARCHAR column at least the width of the current format,
    // and more where a converted text would not fit. Returns what grew beyond.
    QStringList widen() {
        QList<QPair<QString, int>> widths;
        QStringList beyond;
        for (const QString& column : std::as_const(m_columns)) {
            const int declared = m_editor.declaredBytes(m_table, column);
            if (declared == 0)
                continue; // a text blob: no width
            // A column absent from m_widths counts as 0 there, so its declared width stands.
            const int usual = std::max(declared, m_widths.value(column));
            const int needed = longestConverted(column, usual);
            int width = usual;
            if (needed > usual) {
                // The width is rounded up to a multiple of 64 and capped at the engine limit. For
                // example, usual 1024 and needed 1100 give (1100 + 63) / 64 * 64 = 1152, reported
                // as "FILM.TITLE_CN → 1152".
                width = std::min(MaxVarcharBytes, (needed + 63) / 64 * 64);
                beyond << QStringLiteral("%1.%2 → %3").arg(m_table, column).arg(width);
            }
            // Only columns that actually grow go to the editor.
            if (width > declared)
                widths.append({column, width});
        }
        // All of the table's widenings are applied before convert writes any longer text.
        m_editor.widen(m_table, widths);
        return beyond;
    }

    // Reads every row with its record key, and writes back only non-ASCII values, so ASCII texts
    // and NULLs are never rewritten. The whole table is done in one transaction, committed at the
    // end.
    void convert(const std::function<void(qint64, qint64)>& progress) {
        if (m_columns.isEmpty())
            return;
        const qint64 rows = countRows();
        TTransaction transaction(m_db);
        TQuery read(transaction);
        read.open(QStringLiteral("select RDB$DB_KEY as ROW_KEY, %1 from %2")
                      .arg(m_columns.join(QStringLiteral(", ")), m_table));
        std::map<quint64, std::unique_ptr<TQuery>> updates;
        qint64 row = 0;
        while (read.next()) {
            if (++row % ProgressEvery == 0)
                progress(row, rows);
            // Bit i marks m_columns[i] as changed in this row. converted holds the new bytes in
            // column order and is matched back by walking the same bits.
            quint64 mask = 0;
            QList<QByteArray> converted;
            for (qsizetype i = 0; i < m_columns.size(); ++i) {
                const QString& column = m_columns[i];
                if (read.isNull(column))
                    continue;
                const QByteArray raw = read.bytes(column);
                // Bytes below 0x80 read the same in GB18030 and UTF-8.
                if (IsAsciiText(raw))
                    continue;
                mask |= quint64(1) << i;
                converted << DecodeGbText(raw).toUtf8();
            }
            if (mask == 0)
                continue;
            // Rows with the same set of changed columns share one prepared UPDATE.
            TQuery& update = updateFor(transaction, updates, mask);
            qsizetype next = 0;
            for (qsizetype i = 0; i < m_columns.size(); ++i)
                if (mask & (quint64(1) << i))
                    update.bind(QStringLiteral("C%1").arg(i), converted[next++]);
            update.bind(QStringLiteral("ROW_KEY"), read.value(0));
            update.exec();
        }
        progress(rows, rows);
        // The cached UPDATE statements and then the reading cursor are released before the
        // transaction commits.
        updates.clear();
        read.close();
        transaction.commit();
    }

    const QString& table() const { return m_table; }

private:
    qint64 countRows() {
        TTransaction transaction(m_db, TTransaction::Access::ReadOnly);
        TQuery query(transaction);
        query.open(QStringLiteral("select count(*) from %1").arg(m_table));
        return query.next() ? query.value(0).toLongLong() : 0;
    }

    // The longest UTF-8 form of the column's texts, looking only at those
    // whose stored bytes could outgrow the width (a stored byte gives at most
    // three in UTF-8).
    int longestConverted(const QString& column, int width) {
        // Width 1024 gives LIMIT 341: a 341-byte text reaches at most 1023 bytes, so only longer
        // ones are measured. The result is 0 when none qualifies, which leaves the width
        // unchanged.
        TTransaction transaction(m_db, TTransaction::Access::ReadOnly);
        TQuery query(transaction);
        query.open(QStringLiteral("select %1 from %2 where octet_length(%1) > :LIMIT")
                       .arg(column, m_table),
                   {{QStringLiteral("LIMIT"), width / 3}});
        int longest = 0;
        while (query.next()) {
            const QByteArray raw = query.bytes(column);
            const int length =
                int(IsAsciiText(raw) ? raw.size() : DecodeGbText(raw).toUtf8().size());
            longest = std::max(longest, length);
        }
        return longest;
    }

    // Rows are addressed by their record key: old tables do not all have a
    // unique ID, and a repeated one must not give two rows one text.
    TQuery& updateFor(TTransaction& transaction, std::map<quint64, std::unique_ptr<TQuery>>& cache,
                      quint64 mask) {
        // The first time a mask is seen, operator[] makes an empty slot, and the statement is
        // prepared then and reused afterwards. Its parameters are named C<i> by column index,
        // matching the binds in convert.
        auto& slot = cache[mask];
        if (!slot) {
            QStringList sets;
            for (qsizetype i = 0; i < m_columns.size(); ++i)
                if (mask & (quint64(1) << i))
                    sets << QStringLiteral("%1 = :C%2").arg(m_columns[i]).arg(i);
            slot = std::make_unique<TQuery>(transaction);
            slot->prepare(QStringLiteral("update %1 set %2 where RDB$DB_KEY = :ROW_KEY")
                              .arg(m_table, sets.join(QStringLiteral(", "))));
        }
        return *slot;
    }

    TDatabase& m_db;
    TSchemaEditor m_editor;
    QString m_table;
    QStringList m_columns;
    QHash<QString, int> m_widths;
};

// This is the trimmed CFG of SYSCFG row 1, and it is empty when that row is missing.
QString CatalogueVersion(TDatabase& db) {
    TTransaction transaction(db, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select CFG from SYSCFG where ID = 1"));
    return query.next() ? QString::fromUtf8(query.bytes(QStringLiteral("CFG"))).trimmed()
                        : QString();
}

} // namespace

// Stores an absolute path, so the backup and working copy names land beside the catalogue whatever
// the current folder is.
TGbConversion::TGbConversion(QString cataloguePath, TConnectParams params)
    : m_path(QFileInfo(cataloguePath).absoluteFilePath())
    , m_params(RawParams(std::move(params))) {}

// Tries numbers from 1 upward, zero-padded to two digits. If Films_GB2312_01.fdb and _02 exist,
// the result is Films_GB2312_03.fdb.
QString TGbConversion::BackupPath(const QString& cataloguePath) {
    for (int number = 1;; ++number) {
        const QString path = StemPlus(
            cataloguePath, QStringLiteral("_GB2312_%1").arg(number, 2, 10, QLatin1Char('0')));
        if (!QFileInfo::exists(path))
            return path;
    }
}

QString TGbConversion::WorkingCopyPath(const QString& cataloguePath) {
    return StemPlus(cataloguePath, QStringLiteral("_Unicode"));
}

QStringList TGbConversion::TableNames() {
    QStringList names;
    for (const TConvertedTable& table : Tables)
        names << QString::fromLatin1(table.name);
    return names;
}

// The check given to CopyWholeFile reopens the copy and returns an empty string only when its film
// count matches. A copy that does not open is logged and fails the check. m_backupPath is set only
// after a successful write, which run's cleanup relies on.
void TGbConversion::makeBackup() {
    const qint64 films = CountFilms(m_path, m_params);
    const QString target = BackupPath(m_path);
    const TFileWriteResult written =
        CopyWholeFile(m_path, target, [&](const QString& copy) -> QString {
            try {
                if (CountFilms(copy, m_params) == films)
                    return {};
            } catch (const TDbError& e) {
                qWarning().noquote() << "conversion backup does not open:" << e.message();
            }
            return QStringLiteral("备份副本没有通过检查");
        });
    if (!written)
        throw TDbError(
            TDbError::Kind::Usage,
            QStringLiteral("无法写入备份副本 %1：%2").arg(Shown(target), written.error()));
    m_backupPath = target;
}

void TGbConversion::convertWorkingCopy(const QString& workingCopy) {
    const auto db = TDatabase::open(workingCopy, m_params);
    TSchemaEditor editor(*db);
    for (const char* view : DroppedViews)
        editor.dropView(QLatin1String(view));
    int number = 0;
    const int count = int(std::size(Tables));
    for (const TConvertedTable& converted : Tables) {
        ++number;
        const QString name = QString::fromLatin1(converted.name);
        // The hook runs even for a table the catalogue lacks.
        if (m_hook)
            m_hook(name);
        if (!editor.hasTable(name))
            continue;
        TTableConversion table(*db, converted);
        const auto report = [&](qint64 row, qint64 rows) {
            if (m_progress)
                m_progress({number, count, name, row, rows});
        };
        // The table's start is reported as row 0 of 0, before widening.
        report(0, 0);
        m_widened << table.widen();
        table.convert(report);
    }
    for (const char* view : RecreatedViews)
        editor.createView(QLatin1String(view));
    // A catalogue of the current format gets its film views back now; an
    // older one with the rest of its upgrade.
    if (CatalogueVersion(*db) == QLatin1String(CatalogueSchemaVersion))
        RecreateFilmViews(*db);
    TTransaction transaction(*db);
    TQuery mark(transaction);
    // Written in its own transaction after all tables, so the mark appears only once every table
    // is converted.
    mark.exec(QStringLiteral("update or insert into SYSCFG (ID, CFG) values (268, '1')"
                             " matching (ID)"));
    mark.close();
    transaction.commit();
    // The attachment is closed before run renames the file over the catalogue.
    db->close();
}

void TGbConversion::run() {
    m_backupPath.clear();
    m_widened.clear();
    const QString workingCopy = WorkingCopyPath(m_path);
    // This stays false until the rename succeeds; before that, a failure also removes this
    // attempt's backup.
    bool replaced = false;
    try {
        makeBackup();
        if (const TFileWriteResult copied = CopyWholeFile(m_path, workingCopy); !copied)
            throw TDbError(
                TDbError::Kind::Usage,
                QStringLiteral("无法写入工作副本 %1：%2").arg(Shown(workingCopy), copied.error()));
        convertWorkingCopy(workingCopy);
        std::error_code error;
        // The error_code overload reports failure through error instead of throwing.
        std::filesystem::rename(workingCopy.toStdU16String(), m_path.toStdU16String(), error);
        if (error)
            throw TDbError(TDbError::Kind::Usage,
                           QStringLiteral("无法用转换好的副本替换影片库：%1")
                               .arg(QString::fromLocal8Bit(error.message())));
        replaced = true;
    } catch (const TDbError& e) {
        QFile::remove(workingCopy);
        // The catalogue is untouched: the copy taken for this attempt is the
        // same file again.
        if (!replaced && !m_backupPath.isEmpty())
            QFile::remove(m_backupPath);
        m_backupPath.clear();
        // Kind, engine code and statement are kept; only the message gains the catalogue path.
        throw TDbError(e.kind(),
                       QStringLiteral("影片库的文字没有转换为 Unicode，影片库保持原样（%1）。\n%2")
                           .arg(Shown(m_path), e.message()),
                       e.engineCode())
            .setStatement(e.statement());
    }
}
