/*
 * Carries films between the catalogue and JSON. Export loads one film and prints it as indented
 * JSON with its number; import reads a JSON file, and optionally a cover picture, into a film and
 * stores it as a new film or over the one --replace names. RunFilmVerb only picks the action from
 * its first argument and hands the rest on.
 */
#include "cli/CliVerbs.h"

#include "db/Lookups.h"
#include "model/MovieImport.h"
#include "model/MovieJson.h"

#include <QFile>
#include <QJsonDocument>

namespace {

int ExportFilm(TCliContext& context, const QStringList& args) {
    bool ok = false;
    // With no arguments value(0) is empty and toInt fails, so missing, extra or non-positive
    // numbers all print the usage.
    const int filmId = args.value(0).toInt(&ok);
    if (args.size() != 1 || !ok || filmId <= 0)
        return context.fail(QStringLiteral("用法: yingxia-cli film export 影片编号"));
    auto db = context.openCatalogue();
    if (!FilmExists(*db, filmId))
        return context.fail(QStringLiteral("影片 %1 不存在").arg(filmId));
    QJsonObject json = MovieToJson(LoadMovieForExport(*db, filmId));
    // Inserted after conversion, so it replaces any ID key the conversion produced.
    json.insert(QStringLiteral("ID"), filmId);
    context.out() << QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Indented));
    context.out().flush();
    return 0;
}

// Reads and checks everything before the catalogue is touched, so a mistake
// in the file writes nothing.
int ImportFilm(TCliContext& context, const QStringList& args) {
    const auto parsed = ParseImportArgs(args, QStringLiteral("--cover"));
    if (!parsed)
        return context.fail(QStringLiteral(
            "用法: yingxia-cli film import 文件.json [--replace 影片编号] [--cover 封面图片]"));
    const std::optional<QJsonObject> document = context.readJsonObject(parsed->jsonFile);
    // readJsonObject has already printed why, so only the exit code is returned.
    if (!document)
        return 1;
    QString error;
    std::optional<TMovies> movie = MovieFromJson(*document, &error);
    if (!movie)
        return context.fail(QStringLiteral("%1：%2").arg(parsed->jsonFile, error));
    if (!parsed->pictureFile.isEmpty()) {
        const std::optional<QByteArray> jpeg = ReadCoverPicture(parsed->pictureFile, &error);
        if (!jpeg)
            return context.fail(
                QStringLiteral("封面图片 %1：%2，影片未导入").arg(parsed->pictureFile, error));
        // The cover flag is set together with the picture so the two agree.
        movie->SetFilm_CoverPhoto(*jpeg);
        movie->SetFilm_HavCover(true);
    }
    // The catalogue is opened for change only after the JSON and the picture passed, so a refused
    // catalogue or password is met last.
    auto db = context.openCatalogueForChange();
    // Each problem is printed on its own indented line, and nothing is stored while any remains.
    const QStringList problems = CheckMovieForImport(*db, *movie, parsed->replaceId);
    if (!problems.isEmpty())
        return context.fail(QStringLiteral("%1 中有 %2 处问题，影片未导入：\n  %3")
                                .arg(parsed->jsonFile, QString::number(problems.size()),
                                     problems.join(QStringLiteral("\n  "))));
    // Prints the number of the stored film, new or replaced.
    const int filmId = StoreImportedMovie(*db, *movie, parsed->replaceId);
    context.out() << filmId << Qt::endl;
    return 0;
}

} // namespace

// yingxia-cli film export ID | film import FILE.json [--replace ID] [--cover PICTURE]
int RunFilmVerb(TCliContext& context, const QStringList& args) {
    const QString action = args.value(0);
    if (action == QLatin1String("export"))
        return ExportFilm(context, args.mid(1));
    if (action == QLatin1String("import"))
        return ImportFilm(context, args.mid(1));
    return context.fail(QStringLiteral(
        "用法: yingxia-cli film export 影片编号 | film import 文件.json [--replace 影片编号] "
        "[--cover 封面图片]"));
}
