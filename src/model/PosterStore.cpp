/*
 * Keeps a poster folder of content-named picture files and the FILM_POSTER rows that list them per
 * film. StorePosterFile is the one path into the folder. It names a picture by the MD5 of its
 * bytes plus its extension and keeps an existing file only when size and MD5 match. Otherwise it
 * copies through CopyWholeFile and checks the copy's MD5. ImportFolderPosters fills a film
 * record's list, and AddPosterFile adds one row in its own transaction. Counting reads rows and
 * checks files, exporting copies files out, and DeletePoster removes only the row.
 */
#include "model/PosterStore.h"

#include "app/FileOps.h"
#include "app/UserPrompt.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/QueryHelpers.h"
#include "db/Transaction.h"
#include "model/Movies.h"
#include "platform/FileWriter.h"
#include "platform/PathUtils.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {

bool IsFile(const QString& path) {
    return QFileInfo(ToSlashSeparators(path)).isFile();
}

// A file already stored under the picture's name is trusted only when it holds
// the same bytes: a copy cut short by a full disk or a crash has the right name
// and the wrong content.
bool HoldsSamePicture(const QString& stored, const QString& sourceFile, const QString& md5) {
    // Sizes are compared first, so a shortened copy is refused without hashing; only files of the
    // same size are hashed.
    const QFileInfo info(ToSlashSeparators(stored));
    return info.isFile() && info.size() == QFileInfo(ToSlashSeparators(sourceFile)).size() &&
           MD5OfFile(stored) == md5;
}

QStringList ListedPosters(TDatabase& database, int filmId) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select POSTERFILENAME from FILM_POSTER where FILMID = :FILMID"
                              " order by SORTNO, ID"),
               {{QStringLiteral("FILMID"), filmId}});
    QStringList names;
    // The names come in display order, by SORTNO with ID breaking ties.
    for (const QVariant& name : query.firstColumn())
        names << name.toString();
    return names;
}

bool IsListed(TTransaction& transaction, int filmId, const QString& name) {
    const auto row =
        ReadSingleRow(transaction,
                      QStringLiteral("select count(*) from FILM_POSTER"
                                     " where FILMID = :FILMID and POSTERFILENAME = :NAME"),
                      {{QStringLiteral("FILMID"), filmId}, {QStringLiteral("NAME"), name}});
    // count(*) returns one row even when nothing matches; the row check only guards the helper's
    // optional result.
    return row && row->value(0).toInt() > 0;
}

int MaxOf(TTransaction& transaction, const QString& sql, const QVariantHash& params = {}) {
    const auto row = ReadSingleRow(transaction, sql, params);
    // No row, or a NULL maximum over an empty set, reads as 0.
    return row ? row->value(0).toInt() : 0;
}

} // namespace

QString StorePosterFile(const QString& sourceFile, const QString& posterFolder, QString* error) {
    // Cleared first, so a message left in the string from an earlier call is not mistaken for this
    // call's failure.
    if (error)
        error->clear();
    const QString md5 = MD5OfFile(sourceFile, error);
    // An unreadable source gives an empty name, with MD5OfFile's reason left in error.
    if (md5.isEmpty())
        return QString();
    // Only the hash and the extension form the name, so the same bytes added from two folders end
    // up as one file.
    const QString name = md5 + FileExtension(sourceFile);
    const QString target = JoinPath(posterFolder, name);
    if (HoldsSamePicture(target, sourceFile, md5))
        return name;
    // The check runs on the finished copy. The lambda returns an empty string to accept it and a
    // message to refuse it, and that message becomes the copy's error.
    const TFileWriteResult copied = CopyWholeFile(
        ToSlashSeparators(sourceFile), ToSlashSeparators(target), [&](const QString& copy) {
            return MD5OfFile(copy) == md5 ? QString()
                                          : QStringLiteral("复制出的内容与源文件不一致");
        });
    if (!copied) {
        qWarning().noquote() << copied.error();
        if (error)
            *error = copied.error();
    }
    return name;
}

QString PosterFolder(const QString& programFolder) {
    return JoinPath(programFolder, QStringLiteral("Poster"));
}

bool EnsurePosterFolder(const QString& posterFolder, TUserPrompt& prompt) {
    // mkpath also returns true when the folder already exists, so the message appears only when
    // creation fails.
    if (QDir().mkpath(ToSlashSeparators(posterFolder)))
        return true;
    prompt.showMessage(TUserPrompt::Icon::Error, QStringLiteral("提示"),
                       QStringLiteral("无法创建文件夹：") + ToPlatformSeparators(posterFolder) +
                           QStringLiteral("，请确认您具有对软件所在目录的权限！"));
    return false;
}

QString PosterFileName(const QString& sourceFile) {
    const QString md5 = MD5OfFile(sourceFile);
    if (md5.isEmpty())
        return QString();
    return md5 + FileExtension(sourceFile);
}

bool ImportFolderPosters(const QString& folder, TMovies& movie, const QString& posterFolder,
                         TUserPrompt& prompt) {
    if (!EnsurePosterFolder(posterFolder, prompt))
        return false;
    QStringList names;
    for (const QString& path : ListFilesRecursive(folder, QStringLiteral(".jpg"))) {
        // An unreadable file gives an empty name and is skipped, while a file whose copy failed is
        // still listed.
        const QString name = StorePosterFile(path, posterFolder);
        // Identical pictures share one file; listing it twice would show it twice.
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    if (!names.isEmpty())
        movie.Set_PosterFiles(names);
    return true;
}

bool AddPosterFile(TDatabase& database, int filmId, const QString& posterFolder,
                   const QString& sourceFile) {
    // The file is stored before the transaction opens, so the copy runs outside it. The file stays
    // in the folder even if the row is then refused.
    const QString name = StorePosterFile(sourceFile, posterFolder);
    if (name.isEmpty())
        return false;
    TTransaction transaction(database);
    // Already listed: returns before any write, leaving the transaction uncommitted.
    if (IsListed(transaction, filmId, name))
        return false;
    // The new sort number is one past the film's highest. A film with posters numbered 1 to 3 gets
    // 4, and a film without posters gets 1.
    const int sortNo = MaxOf(
        transaction, QStringLiteral("select max(SORTNO) from FILM_POSTER where FILMID = :FILMID"),
        {{QStringLiteral("FILMID"), filmId}});
    // The ID is the maximum over the whole table plus one, not per film.
    const int id = MaxOf(transaction, QStringLiteral("select max(ID) from FILM_POSTER")) + 1;
    TQuery query(transaction);
    query.exec(QStringLiteral("insert into FILM_POSTER (ID, FILMID, SORTNO, POSTERFILENAME)"
                              " values (:ID, :FILMID, :SORTNO, :POSTERFILENAME)"),
               {{QStringLiteral("ID"), id},
                {QStringLiteral("FILMID"), filmId},
                {QStringLiteral("SORTNO"), sortNo + 1},
                {QStringLiteral("POSTERFILENAME"), name}});
    query.close();
    transaction.commit();
    return true;
}

int CountExistingPosters(TDatabase& database, int filmId, const QString& posterFolder) {
    int count = 0;
    // Each listed row whose file is present counts, so a name listed twice counts twice.
    for (const QString& name : ListedPosters(database, filmId))
        if (IsFile(JoinPath(posterFolder, name)))
            ++count;
    return count;
}

bool ExportPosters(TDatabase& database, int filmId, const QString& posterFolder,
                   const QString& targetFolder, TUserPrompt& prompt) {
    // When the target folder cannot be made, nothing is copied and no message is shown.
    if (!QDir().mkpath(ToSlashSeparators(targetFolder)))
        return false;
    bool allCopied = true;
    for (const QString& name : ListedPosters(database, filmId)) {
        const QString source = JoinPath(posterFolder, name);
        // Missing source files are skipped and do not make the result false.
        if (!IsFile(source))
            continue;
        // Only the file name: a listed name never places a file outside the target.
        const TFileWriteResult copied =
            CopyWholeFile(ToSlashSeparators(source),
                          ToSlashSeparators(JoinPath(targetFolder, LastPathComponent(name))));
        // A failed copy is logged and the loop goes on, so the remaining posters are still
        // exported.
        if (!copied) {
            qWarning().noquote() << copied.error();
            allCopied = false;
        }
    }
    if (allCopied)
        prompt.hint(QStringLiteral("导出完成！"));
    return allCopied;
}

int DeletePoster(TDatabase& database, int filmId, const QString& posterFileName) {
    try {
        return static_cast<int>(ExecuteCommitted(
            database,
            QStringLiteral("delete from FILM_POSTER where FILMID = :FILMID"
                           " and POSTERFILENAME = :NAME"),
            {{QStringLiteral("FILMID"), filmId}, {QStringLiteral("NAME"), posterFileName}}));
    } catch (const TDbError& e) {
        // A name longer than the column can hold is listed for no film.
        if (e.kind() == TDbError::Kind::Truncation)
            return 0;
        // Every other database error is rethrown unchanged.
        throw;
    }
}
