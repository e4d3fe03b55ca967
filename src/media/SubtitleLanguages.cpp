/*
 * Finds a film folder's subtitle languages from the names of its subtitle files. The paths are
 * uppercased once. Each row of DICT_SUBTITLES is then kept when any path contains one of its
 * dotted ABRIDGE tokens, and each ID is kept only once, in query order.
 */
#include "media/SubtitleLanguages.h"

#include "app/FileOps.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QStringList>

#include <algorithm>

namespace {

QStringList SubtitleFilesBelow(const QString& folder) {
    // Each extension is listed on its own, and the file lists are appended one after another.
    static const QStringList extensions = {QStringLiteral(".srt"), QStringLiteral(".sub"),
                                           QStringLiteral(".ssa"), QStringLiteral(".smi"),
                                           QStringLiteral(".ass")};
    QStringList files;
    for (const QString& extension : extensions)
        files << ListFilesRecursive(folder, extension);
    return files;
}

// "chs / gb" -> {".CHS.", ".GB."}
QStringList DottedTokens(const QString& abridge) {
    QStringList tokens;
    for (const QString& piece : abridge.split(QLatin1Char('/'))) {
        const QString code = piece.trimmed();
        // Dots on both sides make "chs" match ".CHS." but not "ECHS." or ".CHSX"; empty pieces
        // from "a//b" are dropped.
        if (!code.isEmpty())
            tokens << QLatin1Char('.') + code.toUpper() + QLatin1Char('.');
    }
    return tokens;
}

bool AnyHolds(const QStringList& paths, const QStringList& tokens) {
    // A token may match anywhere in the full path, including a folder name such as
    // "FILM.CHS/a.srt".
    return std::any_of(paths.cbegin(), paths.cend(), [&tokens](const QString& path) {
        return std::any_of(tokens.cbegin(), tokens.cend(),
                           [&path](const QString& token) { return path.contains(token); });
    });
}

bool HasID(const TSubList& subtitles, int id) {
    return std::any_of(subtitles.cbegin(), subtitles.cend(),
                       [id](const TSubTitle& subtitle) { return subtitle.ID == id; });
}

} // namespace

TSubList DetectSubtitleLanguages(TDatabase& catalogue, const QString& folder) {
    QStringList paths = SubtitleFilesBelow(folder);
    // The tokens are uppercase, so uppercasing the paths makes the match ignore case.
    for (QString& path : paths)
        path = path.toUpper();
    TSubList found;
    // With no subtitle files, the catalogue is never queried.
    if (paths.isEmpty())
        return found;
    TTransaction transaction(catalogue, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select ID, NAME, ABRIDGE from DICT_SUBTITLES"));
    while (query.next()) {
        const int id = query.value(QStringLiteral("ID")).toInt();
        // A row whose ID is already found is skipped; an empty ABRIDGE gives no tokens, so its row
        // never matches.
        if (HasID(found, id) ||
            !AnyHolds(paths, DottedTokens(query.value(QStringLiteral("ABRIDGE")).toString())))
            continue;
        found << TSubTitle{id, query.value(QStringLiteral("NAME")).toString()};
    }
    return found;
}
