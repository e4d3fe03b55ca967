#include "cli/CliVerbs.h"

#include "db/Lookups.h"
#include "mainwin/ClassificationNumbers.h"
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
    TClassificationNumbers numbers;
};

// The root counts all films its own way, through the film list.
TClassNodeNumbers RootNumbers(TDatabase& database) {
    const TFilmListSql sql = AllFilmsSql();
    TFilmListQuery query(database);
    query.setClassification(sql);
    query.open();
    return {query.filmCount(), FormatCapacity(database, sql.capacitySum)};
}

// The standard tree's nodes take their numbers from their branch's grouped
// statement; the user's own tree is small and asks each node's statements.
std::optional<TClassNodeNumbers> NodeNumbers(TTreeWalk& walk, const TClassNode* parent,
                                             int parentLevel, const TClassNode& node) {
    if (!parent)
        return RootNumbers(walk.database);
    if (!walk.custom)
        return walk.numbers.standardNode(parent->text, node.text);
    const auto sql = CustomClassificationSql(walk.database, parent->text, parentLevel, node.text,
                                             parentLevel + 1, !node.category);
    if (!sql)
        return std::nullopt;
    return StatementNumbers(walk.database, *sql);
}

QJsonObject NodeJson(TTreeWalk& walk, const TClassNode* parent, int parentLevel,
                     const TClassNode& node) {
    QJsonObject json{{QStringLiteral("text"), node.text},
                     {QStringLiteral("category"), node.category}};
    if (const auto numbers = NodeNumbers(walk, parent, parentLevel, node)) {
        json.insert(QStringLiteral("films"), numbers->films);
        json.insert(QStringLiteral("capacity"), numbers->capacity);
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
    TTreeWalk walk{*db, custom, TClassificationNumbers(*db)};
    // The root's parent level is -1, so the root itself is level 0.
    const QJsonObject json = NodeJson(walk, nullptr, -1, root);
    context.out() << QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Indented));
    context.out().flush();
    return 0;
}
