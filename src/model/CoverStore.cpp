/*
 * Decodes and encodes JPEG covers, writes a picture blob to disk only when it decodes, takes the
 * first decodable .jpg below a folder as a record's cover, and stores a film's cover in the
 * catalogue. The transaction form of StoreFilmCover chains the local helpers in a fixed order: it
 * reads the film's current COVERID, deletes that row when it is positive, picks the next ID from
 * max(ID), inserts the picture and repoints FILM. The database overload wraps the same steps in a
 * transaction of its own and commits only when a positive ID came back.
 */
#include "model/CoverStore.h"

#include "app/FileOps.h"
#include "db/Query.h"
#include "db/QueryHelpers.h"
#include "db/Transaction.h"
#include "model/Movies.h"
#include "platform/FileWriter.h"
#include "platform/PathUtils.h"
#include "platform/RegularFile.h"

#include <QBuffer>
#include <QFile>

namespace {

// A non-empty result from OpenRegularFile is treated as a failure and gives empty bytes, which
// IsJpegPicture then refuses.
QByteArray ReadFileBytes(const QString& path) {
    QFile file;
    if (!OpenRegularFile(file, ToSlashSeparators(path)).isEmpty())
        return QByteArray();
    return file.readAll();
}

// The cover the film points at; nullopt when the film does not exist.
std::optional<int> FilmCoverId(TTransaction& transaction, int filmId) {
    const auto row =
        ReadSingleRow(transaction, QStringLiteral("select COVERID from FILM where ID = :ID"),
                      {{QStringLiteral("ID"), filmId}});
    // No row means no such film. A film whose COVERID is 0 gives 0, which is kept distinct from
    // nullopt.
    if (!row)
        return std::nullopt;
    return row->value(0).toInt();
}

int NextCoverId(TTransaction& transaction) {
    const auto row = ReadSingleRow(transaction, QStringLiteral("select max(ID) from FILM_COVER"));
    // A null max (no rows) reads as 0, so the first ID is 1. With rows 0, 3 and 7 the next ID is
    // 8.
    return (row ? row->value(0).toInt() : 0) + 1;
}

} // namespace

QImage DecodeJpeg(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return QImage();
    return QImage::fromData(bytes, "JPEG");
}

bool IsJpegPicture(const QByteArray& bytes) {
    return !DecodeJpeg(bytes).isNull();
}

QByteArray BitmapToJpeg(const QImage& bitmap) {
    if (bitmap.isNull())
        return QByteArray();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    // The buffer writes straight into jpeg and has to be open for writing before save() can use
    // it.
    buffer.open(QIODevice::WriteOnly);
    // A failed encode gives empty bytes, never a partial picture.
    if (!bitmap.save(&buffer, "JPEG", JpegQuality))
        return QByteArray();
    return jpeg;
}

QByteArray ResizeJpeg(const QByteArray& jpeg, int width, int height) {
    const QImage picture = DecodeJpeg(jpeg);
    // The original bytes come back untouched, not re-encoded. With IgnoreAspectRatio a 400x300
    // picture asked for at 100x150 is stretched to exactly 100x150.
    if (picture.isNull() || width <= 0 || height <= 0)
        return jpeg;
    return BitmapToJpeg(
        picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

bool SaveBlobPicture(const QString& path, const QByteArray& blob, QString* error) {
    // The decode check comes before any file is touched, so an existing file is left alone for a
    // broken blob.
    if (!IsJpegPicture(blob)) {
        if (error)
            *error = QStringLiteral("图片为空或无法识别，没有保存");
        return false;
    }
    const TFileWriteResult written = WriteWholeFile(ToSlashSeparators(path), blob);
    if (error)
        *error = written.error();
    return written.ok();
}

bool LoadCoverFromFolder(const QString& folder, TMovies& movie) {
    // A broken or unreadable picture is passed over rather than taken as a cover
    // that would then be stored and shown as nothing.
    for (const QString& path : ListFilesRecursive(folder, QStringLiteral(".jpg"))) {
        const QByteArray jpeg = ReadFileBytes(path);
        if (IsJpegPicture(jpeg)) {
            // The picture is set before the flag. When no file decodes, only the flag changes and
            // the old picture stays.
            movie.SetFilm_CoverPhoto(jpeg);
            movie.SetFilm_HavCover(true);
            return true;
        }
    }
    movie.SetFilm_HavCover(false);
    return false;
}

int StoreFilmCover(TTransaction& transaction, int filmId, const QByteArray& jpeg) {
    if (jpeg.isEmpty())
        return 0;
    // Without its film a new cover row would belong to nobody and never be removed.
    const std::optional<int> oldCoverId = FilmCoverId(transaction, filmId);
    // Returning here stops before any delete or insert, so a missing film leaves FILM_COVER
    // unchanged.
    if (!oldCoverId)
        return 0;
    TQuery query(transaction);
    // Only positive IDs are deleted, so a film pointing at the default row 0 never removes it.
    if (*oldCoverId > 0)
        query.exec(QStringLiteral("delete from FILM_COVER where ID = :ID"),
                   {{QStringLiteral("ID"), *oldCoverId}});
    // The ID is taken after the delete, so it can reuse the old ID. With rows 0, 3 and 5 and the
    // film at 5, deleting 5 leaves max 3 and the new ID is 4.
    const int newCoverId = NextCoverId(transaction);
    query.exec(QStringLiteral("insert into FILM_COVER (ID, COVER) values (:ID, :COVER)"),
               {{QStringLiteral("ID"), newCoverId}, {QStringLiteral("COVER"), jpeg}});
    query.exec(QStringLiteral("update FILM set COVERID = :COVERID where ID = :ID"),
               {{QStringLiteral("COVERID"), newCoverId}, {QStringLiteral("ID"), filmId}});
    query.close();
    return newCoverId;
}

int StoreFilmCover(TDatabase& database, int filmId, const QByteArray& jpeg) {
    TTransaction transaction(database);
    const int coverId = StoreFilmCover(transaction, filmId, jpeg);
    // A result of 0 means nothing was written, and no commit is made.
    if (coverId > 0)
        transaction.commit();
    return coverId;
}
