#include "cli/CliVerbs.h"

#include "db/Lookups.h"
#include "mainwin/ClassificationSql.h"
#include "mainwin/CustomTree.h"
#include "mainwin/FilmListQuery.h"
#include "mainwin/StandardTree.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Prints a classification tree as JSON with, for every node that selects
// films, the film count and the capacity the status bar would show for it.

namespace {

struct TTreeWalk {
    TDatabase& database;
    bool custom = false;
};

std::optional<TFilmListSql> NodeSql(TTreeWalk& walk, const TClassNode* parent, int parentLevel,
                                    const TClassNode& node) {
    if (!parent)
        return AllFilmsSql();
    if (walk.custom)
        return CustomClassificationSql(walk.database, parent->text, parentLevel, node.text,
                                       parentLevel + 1, !node.category);
    return StandardClassificationSql(walk.database, parent->text, node.text);
}

// The count the status bar shows. Only the root's goes through the film list
// (it counts all films its own way); opening the list for every node would
// also read each capacity a second time.
int FilmCount(TDatabase& database, const TFilmListSql& sql, bool root) {
    if (!root)
        return QueryFilmSum(database, sql.countSum);
    TFilmListQuery query(database);
    query.setClassification(sql);
    query.open();
    return query.filmCount();
}

QJsonObject NodeJson(TTreeWalk& walk, const TClassNode* parent, int parentLevel,
                     const TClassNode& node) {
    QJsonObject json{{QStringLiteral("text"), node.text},
                     {QStringLiteral("category"), node.category}};
    if (const auto sql = NodeSql(walk, parent, parentLevel, node)) {
        json.insert(QStringLiteral("films"), FilmCount(walk.database, *sql, !parent));
        json.insert(QStringLiteral("capacity"), FormatCapacity(walk.database, sql->capacitySum));
    }
    QJsonArray children;
    for (const TClassNode& child : node.children)
        children.append(NodeJson(walk, &node, parentLevel + 1, child));
    json.insert(QStringLiteral("children"), children);
    return json;
}

} // namespace

int RunTreeVerb(TCliContext& context, const QStringList& args) {
    const bool custom = args == QStringList{QStringLiteral("--custom")};
    if (!args.isEmpty() && !custom)
        return context.fail(QStringLiteral("用法: yingxia-cli tree [--custom]"));
    auto db = context.openCatalogue();
    const TClassNode root = custom ? BuildCustomTree(*db) : BuildStandardTree(*db);
    TTreeWalk walk{*db, custom};
    // The root's parent level is -1, so the root itself is level 0.
    const QJsonObject json = NodeJson(walk, nullptr, -1, root);
    context.out() << QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Indented));
    context.out().flush();
    return 0;
}
