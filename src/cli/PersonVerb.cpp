// Persons of the catalogue from the command line: list, show, export, import
// and delete, through the same core as the artist editor and the film saves.

#include "cli/CliVerbs.h"

#include "db/PersonUsage.h"
#include "model/PersonJson.h"
#include "model/PersonRecords.h"
#include "platform/FileWriter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Shown for every malformed action, including an unknown or missing action.
const QString Usage =
    QStringLiteral("用法: yingxia-cli person list [--name 文字] | person show 编号 | "
                   "person export 编号 [--photo-out 文件] | "
                   "person import 文件.json [--replace 编号] [--photo 图片] | person delete 编号");

// Always returns 0 so callers can return it as the exit code.
int Print(TCliContext& context, const QJsonDocument& document) {
    context.out() << QString::fromUtf8(document.toJson(QJsonDocument::Indented));
    context.out().flush();
    return 0;
}

// Only a positive whole number is an ID. "0", "-3" and text give nullopt, as does the empty string
// args.value(0) returns for an empty list.
std::optional<int> PersonId(const QString& text) {
    bool ok = false;
    const int id = text.toInt(&ok);
    return ok && id > 0 ? std::optional<int>(id) : std::nullopt;
}

// Takes either no arguments or exactly "--name" and a text; anything else is a usage error.
int List(TCliContext& context, const QStringList& args) {
    QString text;
    if (args.size() == 2 && args[0] == u"--name")
        text = args[1];
    else if (!args.isEmpty())
        return context.fail(Usage);
    auto db = context.openCatalogue();
    QJsonArray rows;
    for (const TPersonListRow& row : ListPersons(*db, text))
        rows.append(QJsonObject{{QStringLiteral("ID"), row.id},
                                {QStringLiteral("Name_cn"), row.name},
                                {QStringLiteral("Name_en"), row.englishName},
                                {QStringLiteral("IMDBID"), row.imdbId},
                                {QStringLiteral("Films"), row.films}});
    return Print(context, QJsonDocument(rows));
}

// One object per film that names the person, with the Director and Actor values of that use.
QJsonArray FilmsJson(const QList<TPersonFilmUse>& films) {
    QJsonArray array;
    for (const TPersonFilmUse& use : films)
        array.append(QJsonObject{{QStringLiteral("ID"), use.filmId},
                                 {QStringLiteral("Title"), use.title},
                                 {QStringLiteral("Director"), use.director},
                                 {QStringLiteral("Actor"), use.actor}});
    return array;
}

// show: the person and the films that name them; export: the person as
// import takes it back, the photo optionally into a file of its own.
int ShowOrExport(TCliContext& context, const QStringList& args, bool show) {
    const std::optional<int> id = PersonId(args.value(0));
    // --photo-out is taken only by export and only as exactly three arguments: ID, flag, file.
    const bool withPhoto = !show && args.size() == 3 && args[1] == u"--photo-out";
    if (!id || (args.size() != 1 && !withPhoto))
        return context.fail(Usage);
    const QString photoOut = withPhoto ? args[2] : QString();
    auto db = context.openCatalogue();
    const std::optional<TPerson> person = LoadPerson(*db, *id);
    if (!person)
        return context.fail(QStringLiteral("人物 %1 不存在").arg(*id));
    QJsonObject json = PersonToJson(*person);
    if (show)
        json.insert(QStringLiteral("Films"), FilmsJson(PersonUsage(*db, *id)));
    if (!photoOut.isEmpty()) {
        // A person without a photo is not an error: a warning goes to standard error and the JSON
        // is still printed with exit code 0.
        if (person->Photo.isEmpty()) {
            context.err()
                << QStringLiteral("yingxia-cli: 人物 %1 没有照片，未写入 %2").arg(*id).arg(photoOut)
                << Qt::endl;
        } else if (const TFileWriteResult written = WriteWholeFile(photoOut, person->Photo);
                   !written) {
            return context.fail(
                QStringLiteral("无法写入照片 %1：%2").arg(photoOut, written.error()));
        }
    }
    return Print(context, QJsonDocument(json));
}

// Everything is read and checked before the catalogue is touched, so a
// mistake in the files writes nothing.
int Import(TCliContext& context, const QStringList& args) {
    const std::optional<TImportArgs> parsed = ParseImportArgs(args, QStringLiteral("--photo"));
    if (!parsed)
        return context.fail(Usage);
    const std::optional<QJsonObject> document = context.readJsonObject(parsed->jsonFile);
    // Returns 1 without a message of its own.
    if (!document)
        return 1;
    QString error;
    std::optional<TPerson> person = PersonFromJson(*document, &error);
    if (!person)
        return context.fail(QStringLiteral("%1：%2").arg(parsed->jsonFile, error));
    const QStringList problems = CheckPersonFields(*person);
    if (!problems.isEmpty())
        return context.fail(QStringLiteral("%1 中有 %2 处问题，人物未导入：\n  %3")
                                .arg(parsed->jsonFile, QString::number(problems.size()),
                                     problems.join(QStringLiteral("\n  "))));
    // A photo file given with --photo replaces whatever photo the JSON carried.
    if (!parsed->pictureFile.isEmpty()) {
        const std::optional<QByteArray> jpeg = ReadPersonPhoto(parsed->pictureFile, &error);
        if (!jpeg)
            return context.fail(
                QStringLiteral("照片 %1：%2，人物未导入").arg(parsed->pictureFile, error));
        person->Photo = *jpeg;
    }
    // The catalogue is opened for change only after every check above has passed.
    auto db = context.openCatalogueForChange();
    // A replaceId above 0 asks for replacement, so that person must already exist.
    if (parsed->replaceId > 0 && !LoadPerson(*db, parsed->replaceId))
        return context.fail(QStringLiteral("人物 %1 不存在，人物未导入").arg(parsed->replaceId));
    // Prints what StoreImportedPerson returns.
    context.out() << StoreImportedPerson(*db, *person, parsed->replaceId) << Qt::endl;
    return 0;
}

int Delete(TCliContext& context, const QStringList& args) {
    const std::optional<int> id = PersonId(args.value(0));
    if (!id || args.size() != 1)
        return context.fail(Usage);
    auto db = context.openCatalogueForChange();
    const TPersonDeletion deletion = DeletePerson(*db, *id);
    // Any result other than Deleted fails with the deletion's own message, exit code from
    // context.fail.
    if (deletion.result != TPersonDeletion::Result::Deleted)
        return context.fail(deletion.message);
    return 0;
}

} // namespace

// Dispatches on the first argument; the action's own arguments follow it.
int RunPersonVerb(TCliContext& context, const QStringList& args) {
    const QString action = args.value(0);
    const QStringList rest = args.mid(1);
    if (action == u"list")
        return List(context, rest);
    if (action == u"show" || action == u"export")
        return ShowOrExport(context, rest, action == u"show");
    if (action == u"import")
        return Import(context, rest);
    if (action == u"delete")
        return Delete(context, rest);
    return context.fail(Usage);
}
