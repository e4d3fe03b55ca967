#include "cli/CliVerbs.h"

#include "db/QuickSearchLog.h"
#include "mainwin/ProgramFolders.h"
#include "mainwin/QuickSearch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonValue CapacityJson(const QVariant& capacity) {
    return capacity.isValid() ? QJsonValue(capacity.toDouble()) : QJsonValue(QJsonValue::Null);
}

QJsonArray FilmRowsJson(const QList<TFilmSearchRow>& rows) {
    QJsonArray array;
    for (const TFilmSearchRow& row : rows)
        array.append(QJsonObject{{QStringLiteral("id"), row.id},
                                 {QStringLiteral("sortNo"), row.sortNo},
                                 {QStringLiteral("title"), row.title},
                                 {QStringLiteral("titleCn"), row.titleCn},
                                 {QStringLiteral("filmYear"), row.filmYear},
                                 {QStringLiteral("media"), row.media},
                                 {QStringLiteral("capacity"), CapacityJson(row.capacity)},
                                 {QStringLiteral("hdName"), row.hdName},
                                 {QStringLiteral("filmVersion"), row.filmVersion}});
    return array;
}

QJsonArray PersonRowsJson(const QList<TPersonSearchRow>& rows) {
    QJsonArray array;
    for (const TPersonSearchRow& row : rows)
        array.append(QJsonObject{{QStringLiteral("id"), row.id},
                                 {QStringLiteral("name"), row.name},
                                 {QStringLiteral("englishName"), row.englishName}});
    return array;
}

} // namespace

// The quick search of the film page: films by title, pinyin initials, IMDb or
// Douban number, or with --directors / --actors the people by name. Directors
// and actors are found in the same list of people, as in the window.
int RunSearchVerb(TCliContext& context, const QStringList& args) {
    QStringList rest = args;
    const bool people = !rest.isEmpty() && (rest.front() == QLatin1String("--directors") ||
                                            rest.front() == QLatin1String("--actors"));
    if (people)
        rest.removeFirst();
    if (rest.size() != 1)
        return context.fail(QStringLiteral("用法: yingxia-cli search [--directors|--actors] 文字"));
    auto db = context.openCatalogue();
    // A process that starts cold reads the copy of the searched texts kept in
    // the program folder (the first search of a catalogue reads the tables and
    // keeps one); without the log to keep it right, the engine scans the tables.
    std::optional<TQuickSearchIndex> index;
    if (TQuickSearchLog::exists(*db))
        index = TQuickSearchIndex::open(*db, QuickSearchFolder(context.home), !people, people);
    const TQuickSearchIndex* searched = index ? &*index : nullptr;
    const QJsonArray rows = people ? PersonRowsJson(SearchPeople(*db, rest.front(), searched))
                                   : FilmRowsJson(SearchFilms(*db, rest.front(), searched));
    context.out() << QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Indented));
    context.out().flush();
    return 0;
}
