#include "cli/CliVerbs.h"

#include "app/Settings.h"
#include "db/Lookups.h"
#include "mainwin/FilmPage.h"
#include "platform/FileWriter.h"

#include <QDir>
#include <QFileInfo>

// Writes a film's page as the page view shows it: the program folder's
// template (or the built-in one), the IMDb site of its settings file, and the
// cover in an "Image" folder beside the page, where the page looks for it.

namespace {

struct TPageArgs {
    int filmId = 0;
    QString outFile;
};

std::optional<TPageArgs> ParsePageArgs(const QStringList& args) {
    TPageArgs parsed;
    QString id;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            parsed.outFile = args[++i];
        else if (id.isEmpty() && !args[i].startsWith(QLatin1String("--")))
            id = args[i];
        else
            return std::nullopt;
    }
    bool ok = false;
    parsed.filmId = id.toInt(&ok);
    if (!ok || parsed.filmId <= 0 || parsed.outFile.isEmpty())
        return std::nullopt;
    return parsed;
}

} // namespace

int RunPageVerb(TCliContext& context, const QStringList& args) {
    const auto parsed = ParsePageArgs(args);
    if (!parsed)
        return context.fail(QStringLiteral("用法: yingxia-cli page 影片编号 --out 文件.htm"));
    auto db = context.openCatalogue();
    if (!FilmExists(*db, parsed->filmId))
        return context.fail(QStringLiteral("影片 %1 不存在").arg(parsed->filmId));

    const QString imdbSite = ReadWebSiteSettings(context.home + QStringLiteral("vovo.cfg")).imdb;
    const QString page =
        BuildFilmPage(*db, parsed->filmId, LoadPageTemplate(context.home), imdbSite);
    const QFileInfo out(parsed->outFile);
    if (!out.absoluteDir().mkpath(QStringLiteral(".")))
        return context.fail(QStringLiteral("无法创建文件夹 %1").arg(out.absolutePath()));
    const TFileWriteResult written = WriteWholeFile(out.absoluteFilePath(), page.toUtf8());
    if (!written)
        return context.fail(written.error());

    // A film without a cover picture still gets its page.
    const QDir pictures(out.absoluteDir().filePath(QStringLiteral("Image")));
    if (pictures.mkpath(QStringLiteral(".")))
        WriteFilmCoverPicture(
            *db, parsed->filmId,
            pictures.filePath(QString::number(parsed->filmId) + QStringLiteral(".jpg")));
    context.out() << out.absoluteFilePath() << Qt::endl;
    return 0;
}
