/*
 * Reads and replaces the cover stored under ID 0 of FILM_COVER, checking on read that the bytes
 * form a JPEG.
 */
#include "online/NoCoverPicture.h"

#include "db/QueryHelpers.h"
#include "model/CoverStore.h"

QByteArray ReadNoCoverPicture(TDatabase& database) {
    const auto row =
        ReadSingleRow(database, QStringLiteral("select COVER from FILM_COVER where ID = 0"));
    const QByteArray jpeg = row ? row->value(0).toByteArray() : QByteArray();
    return IsJpegPicture(jpeg) ? jpeg : QByteArray();
}

void StoreNoCoverPicture(TDatabase& database, const QByteArray& jpeg) {
    // "update or insert … matching (ID)" lets one statement serve catalogues that have row 0 and
    // those that lack it.
    ExecuteCommitted(
        database,
        QStringLiteral("update or insert into FILM_COVER (ID, COVER) values (0, :COVER)"
                       " matching (ID)"),
        {{QStringLiteral("COVER"), jpeg}});
}
