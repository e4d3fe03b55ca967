/*
 * Checks and stores films that come from files rather than from the editor, and converts cover
 * pictures for them. CoverPictureToJpeg checks a picture's byte size, dimensions and complete
 * structure before decoding it, and turns any format other than JPEG into JPEG, laid on white.
 * CheckMovieForImport runs a TImportChecker inside a read-only transaction. The checker gathers
 * every problem as "field：message" instead of stopping at the first, and its checkReplaced must
 * run before checkCover because it sets the stored-cover flag that checkCover reads.
 * StoreImportedMovie saves through Save and then writes KVXID itself, and LoadMovieForExport reads
 * KVXID back alongside the loaded record.
 */
#include "model/MovieImport.h"

#include "db/Database.h"
#include "db/Decimal.h"
#include "db/QueryHelpers.h"
#include "db/Transaction.h"
#include "model/CoverStore.h"
#include "model/MovieLoad.h"
#include "model/MovieSave.h"
#include "model/Movies.h"
#include "platform/RegularFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>

#include <cstring>
#include <limits>

namespace {

// ---- cover pictures ---------------------------------------------------------

std::optional<QByteArray> Refused(QString* error, const QString& message) {
    // The error pointer may be null. The result is always nullopt, so callers can return the call
    // directly.
    if (error)
        *error = message;
    return std::nullopt;
}

// Casts to unsigned, so bytes of 0x80 and above compare as 0xD8, 0xFF and so on instead of as
// negative chars.
quint8 At(const QByteArray& bytes, qsizetype pos) {
    return static_cast<quint8>(bytes.at(pos));
}

// Walks the entropy-coded data after a start-of-scan header up to the next
// marker (stuffed 0xFF00 bytes, restart markers and fill bytes belong to the
// data); gives the marker's position, or -1 when the data runs off the end.
qsizetype SkipScanData(const QByteArray& bytes, qsizetype pos) {
    // Example: for the bytes 12 FF 00 34 FF D9 starting at 0, the stuffed FF 00 at 1 is skipped,
    // and the FF D9 at 4 is a marker, so the result is 4.
    const qsizetype size = bytes.size();
    while (pos < size) {
        const char* next = static_cast<const char*>(
            memchr(bytes.constData() + pos, 0xFF, static_cast<size_t>(size - pos)));
        if (!next)
            return -1;
        pos = next - bytes.constData();
        // An 0xFF as the last byte cannot begin a complete marker.
        if (pos + 1 >= size)
            return -1;
        const quint8 code = At(bytes, pos + 1);
        if (code == 0x00 || (code >= 0xD0 && code <= 0xD7))
            pos += 2;
        else if (code == 0xFF)
            pos += 1;
        else
            return pos;
    }
    return -1;
}

// True when the JPEG's markers lead, segment by segment and scan by scan, to
// an end-of-image marker that is the file's last two bytes. The decoder itself
// makes up the rest of a truncated picture and never looks past its end.
bool JpegEndsAtItsEnd(const QByteArray& bytes) {
    const qsizetype size = bytes.size();
    // The data needs at least four bytes, for start-of-image (FF D8) and end-of-image, and must
    // open with FF D8.
    if (size < 4 || At(bytes, 0) != 0xFF || At(bytes, 1) != 0xD8)
        return false;
    qsizetype pos = 2;
    while (pos < size) {
        if (At(bytes, pos) != 0xFF)
            return false;
        // Skips any run of 0xFF fill bytes before the marker code.
        while (pos < size && At(bytes, pos) == 0xFF)
            ++pos;
        if (pos >= size)
            return false;
        const quint8 marker = At(bytes, pos++);
        // End-of-image counts only as the last two bytes, so data after it makes the picture fail.
        if (marker == 0xD9)
            return pos == size;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a segment
        if (pos + 2 > size)
            return false;
        // The big-endian length includes its own two bytes. For example, a length of 16 at pos
        // puts the next marker at pos + 16, and anything below 2 cannot be a valid length.
        const int length = (At(bytes, pos) << 8) | At(bytes, pos + 1);
        if (length < 2 || pos + length > size)
            return false;
        pos += length;
        // After the start-of-scan header, the entropy-coded data is skipped. pos then rests on the
        // next marker's 0xFF, which the loop requires.
        if (marker == 0xDA && (pos = SkipScanData(bytes, pos)) < 0)
            return false;
    }
    // The bytes ran out without an end-of-image marker.
    return false;
}

// The caller must ensure pos + 3 is inside the array. PngEndsAtItsEnd does this by needing 12
// bytes from pos.
quint32 BigEndian32(const QByteArray& bytes, qsizetype pos) {
    return (quint32(At(bytes, pos)) << 24) | (quint32(At(bytes, pos + 1)) << 16) |
           (quint32(At(bytes, pos + 2)) << 8) | quint32(At(bytes, pos + 3));
}

// True when the PNG's chunks lead to its IEND chunk and nothing follows it.
bool PngEndsAtItsEnd(const QByteArray& bytes) {
    // The fixed eight-byte PNG signature comes first, and the chunks start after it.
    if (!bytes.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n")))
        return false;
    qsizetype pos = 8;
    while (pos + 12 <= bytes.size()) {
        // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, hence the 12.
        // The qint64 sum cannot overflow even for a length close to 2^32.
        const qint64 next = pos + 12 + qint64(BigEndian32(bytes, pos));
        if (next > bytes.size())
            return false;
        // IEND carries no data, so its chunk ends at pos + 12, and that must be the end of the
        // bytes.
        if (bytes.mid(pos + 4, 4) == "IEND")
            return next == bytes.size();
        pos = next;
    }
    return false;
}

// Formats whose end can be told from their structure; the others end where
// their decoder stops.
bool EndsAtItsEnd(const QByteArray& format, const QByteArray& bytes) {
    if (format == "jpeg" || format == "jpg")
        return JpegEndsAtItsEnd(bytes);
    if (format == "png")
        return PngEndsAtItsEnd(bytes);
    // For other formats, the full decode and size comparison in CoverPictureToJpeg are the only
    // completeness checks.
    return true;
}

// A JPEG has no transparency: transparent parts are laid on white, as they are
// shown, instead of on whatever colour the transparent pixels happen to hold.
QImage OnWhite(const QImage& picture) {
    if (!picture.hasAlphaChannel())
        return picture;
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    // The temporary QPainter is destroyed at the end of this statement, which ends its painting
    // before flat is returned.
    QPainter(&flat).drawImage(0, 0, picture);
    return flat;
}

// ---- record checks ----------------------------------------------------------

// What a reference ID of the copy may hold besides the ID of an existing row.
enum class TNone {
    Never,          // every value must name a row (the table's seed rows include 0)
    Zero,           // 0 = none
    ZeroOrMinusOne, // 0 or -1 = none
};

// A reference ID of TCollInfo that checkCopy looks up: the field name for messages, the member to
// read, the table holding the rows, the word used in messages, and which values stand for none.
struct TCopyReference {
    const char* field;
    int TCollInfo::*member;
    const char* table;
    const char* what;
    TNone none;
};

// Example: HD_HDID of -1 passes without a lookup, while ThreeDID of 0 must exist as a row in
// DICT_3D.
const TCopyReference CopyReferences[] = {
    {"MediaID", &TCollInfo::MediaID, "DICT_MEDIA", "媒体类型", TNone::Zero},
    {"GroupID", &TCollInfo::GroupID, "DICT_GROUP", "发布组", TNone::Zero},
    {"FilmVerID", &TCollInfo::FilmVerID, "DICT_FILMVERSION", "影片版本", TNone::Zero},
    {"ThreeDID", &TCollInfo::ThreeDID, "DICT_3D", "3D 格式", TNone::Never},
    {"GDID", &TCollInfo::GDID, "DICT_ARCHIVE", "归档状态", TNone::Never},
    {"SAVEMODE", &TCollInfo::SAVEMODE, "DICT_SAVEMODE", "保存方式", TNone::Never},
    {"CD_TYPEID", &TCollInfo::CD_TYPEID, "DICT_CDTYPE", "光盘类型", TNone::Zero},
    {"HD_HDID", &TCollInfo::HD_HDID, "HARDDISK", "硬盘", TNone::ZeroOrMinusOne},
    {"BURN_TYPEID", &TCollInfo::BURN_TYPEID, "DICT_BURNCDTYPE", "刻录盘类型", TNone::Zero},
};

// Largest values of the number columns.
constexpr qint64 MaxBoxOffice = 999'999'999'999'999;  // NUMERIC(15,0), whole dollars
// Counted in cents, the units at scale 2, so the largest price is 9,999,999,999,999.99.
constexpr qint64 MaxPriceCents = 999'999'999'999'999; // NUMERIC(15,2)
// CAPACITY is a double: any size passes the column, so the bound is what the
// copy's files can add up to, 2^63 bytes (FILESIZE is a BIGINT) in gigabytes.
constexpr double MaxCapacityGb = 8589934592.0;
// Counted in UTF-8 bytes, so the limit is 16 ASCII characters but only 5 characters that take
// three bytes each.
constexpr int MaxKvxIdBytes = 16; // FILM.KVXID VARCHAR(16)

// Example: Item("Film_Actors", 2, "ID") gives "Film_Actors[2].ID", and without a field it gives
// "PosterFiles[0]".
QString Item(const QString& list, qsizetype index, const char* field = nullptr) {
    QString path = QStringLiteral("%1[%2]").arg(list).arg(index);
    if (field)
        path += u'.' + QLatin1String(field);
    return path;
}

// Holds a reference to the caller's transaction, so it must not outlive it. Each check adds
// problems and goes on, so one run reports everything wrong with a record.
class TImportChecker {
public:
    TImportChecker(TTransaction& transaction)
        : m_transaction(transaction) {}

    // Each entry is a field path, a full-width colon and the message.
    QStringList problems;

    void refuse(const QString& field, const QString& what) {
        problems << field + QStringLiteral("：") + what;
    }

    // An empty optional is taken to mean that no row matched, and each caller reports it as
    // missing from the library.
    std::optional<QVariantList> row(const QString& sql, const QVariantHash& params) {
        return ReadSingleRow(m_transaction, sql, params);
    }

    // The table and column names are put into the SQL text and come only from literals in this
    // file. The ID is passed as a bound parameter.
    std::optional<QVariantList> rowById(const char* table, const char* columns, int id) {
        return row(QStringLiteral("select %1 from %2 where ID = :ID")
                       .arg(QLatin1String(columns), QLatin1String(table)),
                   {{QStringLiteral("ID"), id}});
    }

    // A display copy of a referenced row: empty (not given) or what the
    // catalogue holds, because the film stores only the reference.
    void sameAsStored(const QString& field, const QString& given, const QVariant& stored) {
        // An empty given value is never refused. Anything else must equal the stored text exactly,
        // with no trimming and case kept.
        const QString held = ValueAsText(stored);
        if (!given.isEmpty() && given != held)
            refuse(field, QStringLiteral("“%1”与影片库中的“%2”不符（这项资料不随影片保存）")
                              .arg(given, held));
    }

    // The message depends on replaceId, because an empty title on a replace would clear the stored
    // film's title.
    void checkTitle(const TFilmInfo& film, int replaceId) {
        if (!film.Title.trimmed().isEmpty())
            return;
        refuse(QStringLiteral("Film_info.Title"),
               replaceId > 0 ? QStringLiteral("片名是空的，替换会清空影片 %1 的片名").arg(replaceId)
                             : QStringLiteral("片名是空的：影片记录没有片名"));
    }

    // A replaceId of 0 or less means a new film, so nothing is looked up. Otherwise this records
    // whether the film being replaced already has a cover (COVERID > 0).
    void checkReplaced(int replaceId) {
        if (replaceId <= 0)
            return;
        const auto stored = rowById("FILM", "COVERID", replaceId);
        if (!stored) {
            refuse(QStringLiteral("--replace"),
                   QStringLiteral("要替换的影片 %1 不在影片库中").arg(replaceId));
            return;
        }
        m_storedCover = stored->value(0).toInt() > 0;
    }

    void checkCover(const TMovies& movie) {
        const bool picture = !movie.Film_CoverPhoto().isEmpty();
        // HavCover without picture bytes is accepted only when the film being replaced already has
        // a stored cover.
        if (movie.Film_info().HavCover && !picture && !m_storedCover)
            refuse(QStringLiteral("Film_info.HavCover"),
                   QStringLiteral("记录说影片有封面，却没有给出封面图片（--cover）"));
    }

    // A rating as the rating columns hold it: 0 to 10, one decimal.
    void checkRating(const char* field, const QString& text) {
        // An empty rating is allowed.
        if (text.isEmpty())
            return;
        const auto value = TDecimal::fromString(text);
        const auto tenths = value ? value->unitsAtScale(1) : std::nullopt;
        // Converting back to one decimal must give the same value. "7.5" is 75 tenths and passes,
        // "7.55" fails the comparison, and "10.5" is 105 tenths, above 100, so it fails.
        if (!tenths || !(TDecimal(*tenths, 1) == *value) || *tenths < 0 || *tenths > 100)
            refuse(QLatin1String(field),
                   QStringLiteral("“%1”不是 0 到 10 之间、最多一位小数的评分").arg(text));
    }

    void checkVotes(const char* field, const QString& text) {
        if (text.isEmpty())
            return;
        bool ok = false;
        // The text is trimmed first, so " 12 " passes, while "1.5", "-3" and anything above the
        // int maximum are refused.
        const int votes = text.trimmed().toInt(&ok);
        if (!ok || votes < 0)
            refuse(QLatin1String(field), QStringLiteral("“%1”不是 0 到 %2 之间的整数")
                                             .arg(text)
                                             .arg(std::numeric_limits<int>::max()));
    }

    // Money of a NUMERIC column: not negative, no more decimals and digits
    // than the column keeps.
    void checkMoney(const QString& field, const TDecimal& value, int scale, qint64 maxUnits) {
        const auto units = value.unitsAtScale(scale);
        // Same round trip as checkRating. With scale 0, a box office of 12.5 is refused. With
        // scale 2, a price of 3.456 is refused.
        if (!units || !(TDecimal(*units, scale) == value) || *units < 0 || *units > maxUnits)
            refuse(field, QStringLiteral("%1 不是 0 到 %2 之间、最多 %3 位小数的金额")
                              .arg(value.toString(), TDecimal(maxUnits, scale).toString())
                              .arg(scale));
    }

    // MPAA_ID / HK_ID: the ID (as text) of a rating row, "0" or empty for none;
    // the name beside it is the row's name.
    void checkRatingBoard(const char* idField, const QString& idText, const char* nameField,
                          const QString& name, const char* table, const QString& what) {
        // Up to nine digits keeps toInt inside int: 999,999,999 is below 2,147,483,647.
        static const QRegularExpression number(QStringLiteral("^[0-9]{1,9}$"));
        QVariant storedName;
        if (!idText.isEmpty()) {
            if (!number.match(idText).hasMatch()) {
                refuse(QLatin1String(idField),
                       QStringLiteral("“%1”不是%2的编号").arg(idText, what));
                return;
            }
            const int id = idText.toInt();
            // An ID of 0 means no rating, so storedName stays an empty QVariant for the name
            // comparison.
            if (id != 0) {
                const auto stored = rowById(table, "NAME", id);
                if (!stored) {
                    refuse(QLatin1String(idField),
                           QStringLiteral("%1 %2 不在影片库中").arg(what).arg(id));
                    return;
                }
                storedName = stored->value(0);
            }
        }
        sameAsStored(QLatin1String(nameField), name, storedName);
    }

    void checkFilm(const TFilmInfo& f) {
        checkRating("Film_info.IMDBRating", f.IMDBRating);
        checkRating("Film_info.DoubanRating", f.DoubanRating);
        checkVotes("Film_info.IMDBVotes", f.IMDBVotes);
        checkVotes("Film_info.DoubanVotes", f.DoubanVotes);
        checkMoney(QStringLiteral("Film_info.BoxOffice"), f.BoxOffice, 0, MaxBoxOffice);
        checkRatingBoard("Film_info.MPAA_ID", f.MPAA_ID, "Film_info.MPAA_Name", f.MPAA_Name,
                         "DICT_MPAA", QStringLiteral("MPAA 分级"));
        checkRatingBoard("Film_info.HK_ID", f.HK_ID, "Film_info.HK_Name", f.HK_Name, "DICT_HK",
                         QStringLiteral("香港分级"));
        // The limit is in bytes, so the text is measured after UTF-8 encoding.
        if (f.KVXID.toUtf8().size() > MaxKvxIdBytes)
            refuse(QStringLiteral("Film_info.KVXID"),
                   QStringLiteral("“%1”超过 %2 个字节").arg(f.KVXID).arg(MaxKvxIdBytes));
        // A film-level nfo is refused rather than dropped without notice, because only the copy's
        // nfo is stored.
        if (!f.nfo.isEmpty())
            refuse(QStringLiteral("Film_info.nfo"),
                   QStringLiteral("影片一级的 nfo 文字无处保存，请放在 Coll_Info.nfo"));
    }

    void checkPeople(const QString& list, const TPersonList& people) {
        for (qsizetype i = 0; i < people.size(); ++i) {
            const TPerson& p = people[i];
            // A person with no ID and no PhotoURL is accepted if it has a name or an IMDb number.
            // Any other person, including one with a PhotoURL, must match an existing row.
            if (p.PhotoURL.isEmpty() && p.ID == 0) {
                // Without an ID the person is found (or made) when the film is
                // saved: by IMDb number, else by both names.
                if (p.Name_cn.trimmed().isEmpty() && p.Name_en.trimmed().isEmpty() &&
                    p.IMDBID.trimmed().isEmpty())
                    refuse(Item(list, i), QStringLiteral("人物既没有编号，也没有名字或 IMDB 编号"));
                continue;
            }
            const auto stored = rowById("DICT_PERSON",
                                        "NAME, ENGLISHNAME, IMDBID, KVXID, PYM, BIRTHDAY, "
                                        "DEATHDATE, BIOGRAPHY",
                                        p.ID);
            if (!stored) {
                refuse(Item(list, i, "ID"), QStringLiteral("人物 %1 不在影片库中").arg(p.ID));
                continue;
            }
            // texts and fields follow the order of the selected columns, so stored->value(f) is
            // the column for fields[f]. The loop's 8 must match all three.
            const QString texts[] = {p.Name_cn, p.Name_en,   p.IMDBID,    p.KVXID,
                                     p.pym,     p.BirthDate, p.DeathDate, p.Biography};
            const char* fields[] = {"Name_cn", "Name_en",   "IMDBID",    "KVXID",
                                    "pym",     "BirthDate", "DeathDate", "Biography"};
            for (int f = 0; f < 8; ++f)
                sameAsStored(Item(list, i, fields[f]), texts[f], stored->value(f));
            if (!p.PhotoURL.isEmpty())
                refuse(Item(list, i, "PhotoURL"),
                       QStringLiteral("影片库不保存人物的照片地址（照片在人物资料中）"));
        }
    }

    // Genres are stored by their Chinese name, which must name exactly one.
    void checkGenres(const TGenreList& genres) {
        const QString list = QStringLiteral("Film_Genres");
        for (qsizetype i = 0; i < genres.size(); ++i) {
            const TGenre& g = genres[i];
            const auto stored =
                row(QStringLiteral("select ID, ENGLISHNAME from DICT_GENRE where NAME = :NAME"),
                    {{QStringLiteral("NAME"), g.Genre_cn}});
            if (!stored) {
                refuse(Item(list, i, "Genre_cn"),
                       QStringLiteral("影片类型“%1”不在影片库中").arg(g.Genre_cn));
                continue;
            }
            if (g.ID != 0 && g.ID != stored->value(0).toInt())
                refuse(Item(list, i, "ID"), QStringLiteral("%1 不是影片类型“%2”的编号 %3")
                                                .arg(g.ID)
                                                .arg(g.Genre_cn)
                                                .arg(stored->value(0).toInt()));
            sameAsStored(Item(list, i, "Genre_en"), g.Genre_en, stored->value(1));
        }
    }

    void checkCountries(const TCountryList& countries) {
        const QString list = QStringLiteral("Film_Countrys");
        for (qsizetype i = 0; i < countries.size(); ++i) {
            const TCountry& c = countries[i];
            // Countries are matched by ID. The two names are only display copies and must be empty
            // or equal the stored ones.
            const auto stored = rowById("DICT_COUNTRY", "NAME, ENGLISHNAME", c.ID);
            if (!stored) {
                refuse(Item(list, i, "ID"), QStringLiteral("国家地区 %1 不在影片库中").arg(c.ID));
                continue;
            }
            sameAsStored(Item(list, i, "Country_cn"), c.Country_cn, stored->value(0));
            sameAsStored(Item(list, i, "Country_en"), c.Country_en, stored->value(1));
        }
    }

    void checkSubtitles(const TSubList& subtitles) {
        const QString list = QStringLiteral("Coll_SubTitles");
        for (qsizetype i = 0; i < subtitles.size(); ++i) {
            // Subtitles are matched by ID, and the name is checked only when the row exists.
            const auto stored = rowById("DICT_SUBTITLES", "NAME", subtitles[i].ID);
            if (!stored)
                refuse(Item(list, i, "ID"),
                       QStringLiteral("字幕 %1 不在影片库中").arg(subtitles[i].ID));
            else
                sameAsStored(Item(list, i, "Name"), subtitles[i].Name, stored->value(0));
        }
    }

    // An item of a leaf category, each category once: the film has one
    // column per category, so a second item would overwrite the first.
    void checkMyCategories(const TMyCustomList& entries) {
        const QString list = QStringLiteral("MyCustom");
        QSet<int> classes;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const TMyCustom& e = entries[i];
            // The item must belong to the given class, and the class must have no children. A
            // mismatched pair or a parent class both count as missing.
            const auto stored =
                row(QStringLiteral("select c.DISNAME, i.NAME from DICT_MYCUSTOM_ITEM i"
                                   " join DICT_MYCUSTOM c on c.ID = i.ITEM"
                                   " where i.ID = :ITEM and c.ID = :CLASS and c.HASCHILDREN = 0"),
                    {{QStringLiteral("ITEM"), e.ID_Item}, {QStringLiteral("CLASS"), e.ID_Class}});
            if (!stored) {
                refuse(Item(list, i, "ID_Item"),
                       QStringLiteral("我的分类 %1 中没有条目 %2").arg(e.ID_Class).arg(e.ID_Item));
                continue;
            }
            // The duplicate test comes after the row lookup, so only valid items count. The second
            // item of a class is refused, and the first is kept.
            if (classes.contains(e.ID_Class))
                refuse(Item(list, i, "ID_Class"),
                       QStringLiteral("我的分类 %1 已有条目，每个分类只能选一个").arg(e.ID_Class));
            classes.insert(e.ID_Class);
            sameAsStored(Item(list, i, "Dis_Class"), e.Dis_Class, stored->value(0));
            sameAsStored(Item(list, i, "Dis_Item"), e.Dis_Item, stored->value(1));
        }
    }

    void checkCopy(const TMovies& movie) {
        const TCollInfo& c = movie.Coll_Info();
        for (const TCopyReference& ref : CopyReferences) {
            const int id = c.*ref.member;
            // Example: HD_HDID of -1 or 0 counts as none, CD_TYPEID of 0 counts as none, and GDID
            // of 0 is still looked up.
            const bool none = (ref.none != TNone::Never && id == 0) ||
                              (ref.none == TNone::ZeroOrMinusOne && id == -1);
            if (!none && !rowById(ref.table, "ID", id))
                refuse(QStringLiteral("Coll_Info.") + QLatin1String(ref.field),
                       QStringLiteral("%1 %2 不在影片库中").arg(ref.what).arg(id));
        }
        // The test is written in negated form so that NaN, for which every comparison is false, is
        // refused as well.
        if (!(c.Capacity >= 0 && c.Capacity <= MaxCapacityGb))
            refuse(QStringLiteral("Coll_Info.Capacity"),
                   QStringLiteral("%1 不是 0 到 %2 GB 之间的容量")
                       .arg(c.Capacity)
                       .arg(MaxCapacityGb, 0, 'f', 0));
        checkMoney(QStringLiteral("Coll_Info.CD_Price"), c.CD_Price, 2, MaxPriceCents);
        if (c.CD_COUNT < 0)
            refuse(QStringLiteral("Coll_Info.CD_COUNT"), QStringLiteral("光盘数不能是负数"));
        if (c.BURN_COUNT < 0)
            refuse(QStringLiteral("Coll_Info.BURN_COUNT"), QStringLiteral("刻录盘数不能是负数"));
        const TMediaFileList& files = movie.Coll_MediaFiles();
        for (qsizetype i = 0; i < files.size(); ++i)
            if (files[i].FileSize < 0)
                refuse(Item(QStringLiteral("Coll_MediaFiles"), i, "FileSize"),
                       QStringLiteral("文件大小 %1 是负数").arg(files[i].FileSize));
    }

    // Posters are listed by file name (the pictures are in the poster
    // folder), each name once.
    void checkPosters(const QStringList& posters) {
        QSet<QString> seen;
        for (qsizetype i = 0; i < posters.size(); ++i) {
            const QString& name = posters[i];
            const QString field = Item(QStringLiteral("PosterFiles"), i);
            // The name is inserted even when refused, so a name listed three times gives two
            // duplicate messages. An empty name is reported each time it appears.
            if (name.trimmed().isEmpty())
                refuse(field, QStringLiteral("海报文件名是空的"));
            else if (name.contains(u'/') || name.contains(u'\\'))
                refuse(field, QStringLiteral("“%1”应为海报文件夹中的文件名，不带文件夹").arg(name));
            else if (seen.contains(name))
                refuse(field, QStringLiteral("海报“%1”列了两次").arg(name));
            seen.insert(name);
        }
    }

private:
    TTransaction& m_transaction;
    // Set only by checkReplaced, and read by checkCover.
    bool m_storedCover = false;
};

} // namespace

std::optional<QByteArray> CoverPictureToJpeg(const QByteArray& bytes, QString* error) {
    // The cheap checks come first. The format and size calls read only the header, so a large or
    // malformed picture is refused before any decoding.
    if (bytes.isEmpty())
        return Refused(error, QStringLiteral("文件是空的，不是图片"));
    if (bytes.size() > MaxCoverBytes)
        return Refused(error, QStringLiteral("图片超过 %1 MB").arg(MaxCoverBytes >> 20));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format.isEmpty())
        return Refused(error, QStringLiteral("不是可以识别的图片"));
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return Refused(error, QStringLiteral("读不出图片的尺寸"));
    if (size.width() > MaxCoverSide || size.height() > MaxCoverSide)
        return Refused(error, QStringLiteral("图片 %1×%2 像素，每边最多 %3 像素")
                                  .arg(size.width())
                                  .arg(size.height())
                                  .arg(MaxCoverSide));
    // The structural end check runs before decoding, because the decoder makes up the rest of a
    // truncated picture.
    if (!EndsAtItsEnd(format, bytes))
        return Refused(error, QStringLiteral("图片不完整，或结尾之后还有多余的数据"));
    // Within the side limit a picture may need more than the readers' default
    // allowance (10,000 × 10,000 at 4 bytes a pixel is 400 MB); the allowance
    // is process-wide and only ever raised here.
    const qint64 needMb = qint64(size.width()) * size.height() * 4 / (1024 * 1024) + 1;
    if (needMb > QImageReader::allocationLimit())
        QImageReader::setAllocationLimit(int(needMb));
    const QImage picture = reader.read();
    // A decoded size different from the header's size is treated as an incomplete decode.
    if (picture.isNull() || picture.size() != size)
        return Refused(error, QStringLiteral("图片无法完整解码"));
    // A JPEG is returned as its original bytes, not encoded again.
    if (format == "jpeg" || format == "jpg")
        return bytes;
    const QByteArray jpeg = BitmapToJpeg(OnWhite(picture));
    if (jpeg.isEmpty())
        return Refused(error, QStringLiteral("图片无法转换为 JPEG"));
    return jpeg;
}

std::optional<QByteArray> ReadCoverPicture(const QString& path, QString* error) {
    QFile file;
    // OpenRegularFile returns problem text, and empty text means the file is open.
    if (const QString problem = OpenRegularFile(file, path); !problem.isEmpty())
        return Refused(error, problem);
    if (file.size() > MaxCoverBytes)
        return Refused(error, QStringLiteral("文件有 %1 MB，封面图片最多 %2 MB")
                                  .arg(double(file.size()) / (1024 * 1024), 0, 'f', 1)
                                  .arg(MaxCoverBytes >> 20));
    // Reading one byte past the limit means a file that grew after the size check is still refused
    // by CoverPictureToJpeg.
    return CoverPictureToJpeg(file.read(MaxCoverBytes + 1), error);
}

// Everything runs in one read-only transaction, so all lookups see the same state of the library.
// checkReplaced must come before checkCover. An empty list means the film can be stored.
QStringList CheckMovieForImport(TDatabase& database, const TMovies& movie, int replaceId) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TImportChecker checker(transaction);
    checker.checkTitle(movie.Film_info(), replaceId);
    checker.checkReplaced(replaceId);
    checker.checkCover(movie);
    checker.checkFilm(movie.Film_info());
    checker.checkPeople(QStringLiteral("Film_Directors"), movie.Film_Directors());
    checker.checkPeople(QStringLiteral("Film_Actors"), movie.Film_Actors());
    checker.checkGenres(movie.Film_Genres());
    checker.checkCountries(movie.Film_Countrys());
    checker.checkCopy(movie);
    checker.checkSubtitles(movie.Coll_SubTitles());
    checker.checkMyCategories(movie.MyCustom());
    checker.checkPosters(movie.PosterFiles());
    return checker.problems;
}

namespace {

// People named without an ID are stored with the film (PersonStore.h).
TPersonList WithNewPeopleMarked(TPersonList people) {
    // Overwrites Downloaded on every person: true exactly for those without an ID.
    for (TPerson& person : people)
        person.Downloaded = person.ID == 0;
    return people;
}

} // namespace

int StoreImportedMovie(TDatabase& database, const TMovies& imported, int replaceId) {
    // Works on a copy, so the caller's record keeps its own Downloaded flags.
    TMovies movie = imported;
    movie.Set_Film_Directors(WithNewPeopleMarked(movie.Film_Directors()));
    movie.Set_Film_Actors(WithNewPeopleMarked(movie.Film_Actors()));
    const TSaveOptions options;
    // Save returns the film's ID, which the KVXID update uses next.
    const int filmId = replaceId > 0 ? Save(database, movie, SaveReplaceFilm, replaceId, options)
                                     : Save(database, movie, SaveNewFilm, 0, options);
    // Save leaves the number to the service updates; a film from a file
    // brings its own (checked to fit the column beforehand).
    const QString kvxid = movie.Film_info().KVXID;
    // An empty KVXID is stored as NULL rather than as an empty string.
    ExecuteCommitted(database, QStringLiteral("update FILM set KVXID = :KVXID where ID = :ID"),
                     {{QStringLiteral("KVXID"), kvxid.isEmpty() ? QVariant() : QVariant(kvxid)},
                      {QStringLiteral("ID"), filmId}});
    return filmId;
}

TMovies LoadMovieForExport(TDatabase& database, int filmId) {
    TMovies movie;
    // The KVXID is read separately from GetInfoOnDB, so an exported film carries the number that
    // StoreImportedMovie writes.
    GetInfoOnDB(database, filmId, movie);
    const auto row =
        ReadSingleRow(database, QStringLiteral("select KVXID from FILM where ID = :ID"),
                      {{QStringLiteral("ID"), filmId}});
    // An empty string is used when no row comes back.
    movie.Film_info().KVXID = row ? ValueAsText(row->value(0)) : QString();
    return movie;
}
